/*
 * Builds the Privacy section: a transcription switch with the recognition language and, only when
 * a clipboard manager is given, a group listing the apps the user keeps out of the clipboard
 * history. The list is rebuilt from the manager each time its exclusions change. Each row's remove
 * button and the in-page SceltaApp chooser call back into the manager, whose change signal then
 * rebuilds the rows. The add button opens the chooser, a second press closes it, and chiudiScelta
 * destroys it.
 */
#include "impostazioni/SezionePrivacy.h"

#include "AppIcons.h"
#include "clipboard/ClipboardManager.h"
#include "Colori.h"
#include "DesktopEntries.h"
#include "finestra/Disegno.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "PulsanteSimbolo.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/Riquadro.h"
#include "impostazioni/SceltaApp.h"
#include "TestoEsterno.h"
#include "TrascrittoreAudio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using namespace Impostazioni;

namespace {

// Side, in pixels, of the icon drawn in each excluded-app row.
constexpr int kLatoIcona = 14;

// One application the user keeps out of the clipboard history: its icon
// (the symbol of a user's exclusion when it has none), its name and its
// remove button.
class RigaApp final : public QWidget {
public:
    RigaApp(const QString& id, const QString& nome, const std::optional<QIcon>& icona, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("rigaApp"));
        // The row and its remove button both carry the app id, so they can be found by id.
        setProperty("idApp", id);
        auto* riga = new QHBoxLayout(this);
        riga->setContentsMargins(0, 0, 0, 0);
        riga->setSpacing(6);
        // An entry with an icon shows it; one without shows the symbol for a user's exclusion
        // instead.
        if (icona) {
            auto* immagine = new QLabel(this);
            immagine->setObjectName(QStringLiteral("iconaApp"));
            immagine->setFixedSize(kLatoIcona, kLatoIcona);
            // The pixmap is made at the widget's device pixel ratio, so the 14 px icon stays sharp
            // on high-density screens.
            immagine->setPixmap(icona->pixmap(QSize(kLatoIcona, kLatoIcona), devicePixelRatioF()));
            riga->addWidget(immagine);
        } else {
            riga->addWidget(new Etichetta({QStringLiteral("person.badge.key"), {}, {}, Disegno::secondario(), 11}, this));
        }
        riga->addWidget(new Etichetta({{}, nome, Riquadro::carattere(Riquadro::kDidascalia), Disegno::primario(), 0,
                                       Qt::AlignLeft, true},
                                      this),
                        1);
        rimuovi_ = new PulsanteSimbolo(QStringLiteral("minus.circle"), 11, Disegno::secondario(), this);
        rimuovi_->setAccessibleName(id);
        riga->addWidget(rimuovi_);
    }
    QAbstractButton* rimuovi() const { return rimuovi_; }

private:
    QAbstractButton* rimuovi_ = nullptr;
};

} // namespace

SezionePrivacy::SezionePrivacy(SettingsManager& settings, ClipboardManager* clipboard,
                               const DesktopEntries& applicazioni, QWidget* parent)
    : SezioneImpostazioni(tr("Privacy"), 8, parent), clipboard_(clipboard), applicazioni_(applicazioni)
{
    Riquadro* box = riquadro();
    auto* trascrizione = colonna(4);
    trascrizione->addWidget(interruttore(
        settings, tr("Trascrizione solo sul Mac"),
        tr("L'audio non lascia il computer, ma il riconoscimento offline sbaglia molto di piu'. Da spento, la "
           "trascrizione passa dai server di Apple come la dettatura di sistema."),
        "trascrizioneSoloSulMac"));
    // The recognition language is read once when the section is built, and the label is not
    // updated afterwards.
    auto* lingua = new Etichetta({QStringLiteral("globe"), tr("Lingua: ") + TrascrittoreAudio::nomeLinguaRiconoscimento(),
                                  didascalia(), Riquadro::terziario(), 10},
                                 this);
    lingua->setObjectName(QStringLiteral("linguaRiconoscimento"));
    trascrizione->addWidget(lingua);
    box->aggiungi(trascrizione);
    // creaAppunti and the slots it connects run only when clipboard_ is set; without one the group
    // is never built.
    if (clipboard_)
        box->aggiungi(creaAppunti());
}

QLayout* SezionePrivacy::creaAppunti()
{
    auto* l = colonna(6);
    // Kept so the chooser can later be appended to this column, below the add button.
    appunti_ = l;
    l->addWidget(new Etichetta({QStringLiteral("lock.shield"), tr("Privacy degli appunti"),
                                Riquadro::carattere(12, QFont::DemiBold), Disegno::primario(), 12},
                               this));
    l->addWidget(Riquadro::testo(
        tr("La cronologia non registra i contenuti che il sistema marca come riservati, ne' nulla di copiato mentre in "
           "primo piano c'e' una di queste app. Ogni copia viene inoltre confermata con una seconda lettura, perche' "
           "durante una scrittura il pasteboard puo' mostrarsi privo di marcatori."),
        didascalia(), Disegno::secondario(), this));
    auto* elenco = new QWidget(this);
    elenco->setObjectName(QStringLiteral("elencoApp"));
    // The rows live as direct children of this widget, which is how aggiornaAppEscluse finds them
    // again to remove them.
    elencoApp_ = new QVBoxLayout(elenco);
    elencoApp_->setContentsMargins(0, 0, 0, 0);
    elencoApp_->setSpacing(4);
    l->addWidget(elenco);
    auto* aggiungi = new Pulsante({QStringLiteral("plus.circle"), tr("Aggiungi un'app…"), didascalia(),
                                   Riquadro::leggibile(Colori::accento()), 11},
                                  this);
    aggiungi->setObjectName(QStringLiteral("aggiungiApp"));
    connect(aggiungi, &QAbstractButton::clicked, this, &SezionePrivacy::aggiungiApp);
    l->addWidget(aggiungi, 0, Qt::AlignLeft);
    // Any change to the user's exclusions, including adds and removals made from this section,
    // rebuilds the whole list.
    connect(clipboard_, &ClipboardManager::appEscluseUtenteChanged, this, &SezionePrivacy::aggiornaAppEscluse);
    aggiornaAppEscluse();
    return l;
}

void SezionePrivacy::aggiornaAppEscluse()
{
    QWidget* elenco = elencoApp_->parentWidget();
    // Taken out of the tree now, deleted later: the row whose button is
    // being clicked may be among them.
    for (QWidget* vecchia : elenco->findChildren<QWidget*>(QStringLiteral("rigaApp"), Qt::FindDirectChildrenOnly)) {
        vecchia->hide();
        vecchia->setParent(nullptr);
        vecchia->deleteLater();
    }
    // The password managers excluded always are not listed: the explanation
    // above names them. The user's own by the name and icon of their entry.
    for (const QString& id : clipboard_->appEscluseUtente()) {
        // An id with no desktop entry is listed by its raw id and with the exclusion symbol,
        // because it has no icon.
        const auto voce = applicazioni_.perId(id);
        // The name is taken in the current locale's language, with bidirectional controls removed.
        const QString nome = voce ? TestoEsterno::senzaControlliBidi(DesktopEntries::nomeIn(*voce, QLocale().name())) : id;
        auto* riga = new RigaApp(id, nome, voce ? AppIcons::iconaDi(*voce) : std::nullopt, elenco);
        // The id is captured by value, so each button removes its own app even after the list is
        // rebuilt.
        connect(riga->rimuovi(), &QAbstractButton::clicked, this, [this, id] {
            if (clipboard_)
                clipboard_->rimuoviAppEsclusa(id);
        });
        elencoApp_->addWidget(riga);
    }
}

void SezionePrivacy::aggiungiApp()
{
    // A second press on the add button closes the open chooser instead of opening another.
    if (sceltaApp_) {
        chiudiScelta();
        return;
    }
    // Drawn in the page itself: a window of its own would close the panel.
    sceltaApp_ = new SceltaApp(SceltaApp::voci(applicazioni_, QLocale().name(), clipboard_->appEscluseUtente()), this);
    // Appended at the end of the clipboard group, under the add button.
    appunti_->addWidget(sceltaApp_);
    // Adding the exclusion triggers the manager's change signal, which rebuilds the rows; the
    // chooser then closes.
    connect(sceltaApp_, &SceltaApp::scelta, this, [this](const QString& id) {
        if (clipboard_)
            clipboard_->aggiungiAppEsclusa(id);
        chiudiScelta();
    });
    connect(sceltaApp_, &SceltaApp::annullata, this, &SezionePrivacy::chiudiScelta);
    // Focus goes to the filter so typing narrows the list at once.
    sceltaApp_->filtro()->setFocus();
}

void SezionePrivacy::chiudiScelta()
{
    // Its own signal may be running: it goes later.
    if (SceltaApp* s = sceltaApp_) {
        s->hide();
        // Removed from the layout now, so the group shrinks back immediately rather than when the
        // widget is deleted.
        appunti_->removeWidget(s);
        s->deleteLater();
    }
    // Cleared outside the if, so the next press of the add button always builds a fresh chooser.
    sceltaApp_ = nullptr;
}
