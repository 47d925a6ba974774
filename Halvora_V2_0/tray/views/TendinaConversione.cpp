/*
 * Builds the "Converti" popup and runs its entries through DropManager::esegui. apri closes any
 * menu still open and builds a new one of disabled section titles and entries, each entry bound to
 * converti. The menu deletes itself on close, which sets the QPointer menu_ to null.
 * onMenuConversione is told true on opening and false when the menu hides. Destroying this object
 * hides an open menu, so the false call still happens.
 */
#include "views/TendinaConversione.h"

#include "drops/DropManager.h"
#include "Pasteboard.h"
#include "views/RichiamiVassoio.h"

#include <QMenu>

TendinaConversione::TendinaConversione(DropManager& dropManager, const RichiamiVassoio& richiami, QWidget& vista)
    : dropManager_(dropManager), richiami_(richiami), vista_(vista)
{
}

TendinaConversione::~TendinaConversione()
{
    // Hiding emits aboutToHide, so onMenuConversione(false) runs before this object is gone.
    if (menu_)
        menu_->hide();
}

void TendinaConversione::converti(const MenuConversione::Voce& voce) const
{
    // The callbacks are copied into the result lambda. A later change to the referenced callbacks
    // therefore does not affect an operation already started.
    const RichiamiVassoio r = richiami_;
    const OperazioneVassoio op = voce.operazione;
    dropManager_.esegui(
        op, voce.file,
        [r, op](const DropManager::EsitoConversione& esito) {
            // The text is copied whether or not it could be saved as a file.
            if (op == OperazioneVassoio::estraiTesto && !esito.testo.isEmpty() && r.appunti)
                r.appunti->setString(esito.testo);
            // The title depends on the operation, the number of files produced and whether text
            // came back. When there is no title, no completion is reported.
            const auto titolo = MenuConversione::titoloEsito(op, esito.file.size(), !esito.testo.isEmpty());
            if (titolo && r.onConversioneCompletata)
                r.onConversioneCompletata(*titolo, esito.file.first());
        },
        voce.conversione);
}

QMenu* TendinaConversione::apri(const QList<MenuConversione::Sezione>& sezioni, const QPoint& punto)
{
    // The old menu has WA_DeleteOnClose, so closing it also frees it.
    if (menu_)
        menu_->close();
    // Parented to the view, so the menu is also destroyed with the view.
    auto* menu = new QMenu(&vista_);
    menu_ = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #2a2a2c; color: white; border: 1px solid #3a3a3c; border-radius: 8px; padding: 4px; }"
        "QMenu::item { padding: 4px 16px; border-radius: 4px; }"
        "QMenu::item:selected { background: rgb(88, 86, 214); }"
        "QMenu::item:disabled { color: rgba(255, 255, 255, 128); font-weight: bold; }"
        "QMenu::separator { height: 1px; background: #3a3a3c; margin: 4px 8px; }"));
    bool prima = true;
    for (const MenuConversione::Sezione& sezione : sezioni) {
        if (!prima)
            menu->addSeparator();
        prima = false;
        // A plain text header, as the style may draw no section titles.
        menu->addAction(sezione.titolo)->setEnabled(false);
        for (const MenuConversione::Voce& voce : sezione.voci)
            connect(menu->addAction(voce.etichetta), &QAction::triggered, this, [this, voce] { converti(voce); });
    }
    const RichiamiVassoio r = richiami_;
    if (r.onMenuConversione) {
        r.onMenuConversione(true);
        // This captures the copied callbacks rather than this object, so the false call does not
        // read richiami_.
        connect(menu, &QMenu::aboutToHide, this, [r] { r.onMenuConversione(false); });
    }
    // popup does not block. The menu is returned so the caller can track it.
    menu->popup(punto);
    return menu;
}
