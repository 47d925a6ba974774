/*
 * Builds the language row: a globe label, a combo box listing every interface language, and a note
 * under them, all kept in step with LinguaManager. Picking an entry only calls setScelta on the
 * manager. The box's current entry, its enabled state and the note are all set by aggiorna, which
 * runs at construction and on each change of the choice or of the restart-in-progress state. Two
 * private classes draw what the style sheet leaves out: the box's up-and-down chevron, and list
 * entries with a tick beside the language in use.
 */
#include "impostazioni/RigaLingua.h"

#include "finestra/Disegno.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "servizi/LinguaManager.h"
#include "impostazioni/Riquadro.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Impostazioni;

namespace {

// The language menu, with a chevron that the dark style sheet leaves out.
class MenuLingua final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The chevron is drawn over the base painting, inside the 20 pixels of right padding the
        // style sheet reserves, and takes a dimmer colour when the box is disabled.
        QComboBox::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(isEnabled() ? Disegno::secondario() : Riquadro::terziario(), 1.4, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        // Up and down, as a menu that opens over its current entry.
        const QPolygonF su({QPointF(-3, -1.5), QPointF(0, -4.5), QPointF(3, -1.5)});
        // Centred 10 pixels in from the right edge; the down chevron is the up one mirrored
        // vertically about that centre.
        const QPointF centro(width() - 10, height() / 2.0);
        p.drawPolyline(su.translated(centro));
        p.drawPolyline(QTransform::fromScale(1, -1).map(su).translated(centro));
    }
};

// The menu's entries, the language in use ticked before its name: the
// style sheet's list marks only the entry under the pointer.
class VoceLingua final : public QStyledItemDelegate {
public:
    explicit VoceLingua(QComboBox* menu) : QStyledItemDelegate(menu), menu_(menu) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem o(opzione);
        initStyleOption(&o, indice);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Hovered or selected rows get a solid fill. The tick and text are always white, on that
        // fill or on the list's dark background.
        if (o.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(o.rect, QColor(0x00, 0x7a, 0xff));
        const QRectF r = o.rect;
        // The tick marks the box's current entry, not the hovered one, inside the 24-pixel indent
        // left of the text.
        if (indice.row() == menu_->currentIndex()) {
            p->setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF c(r.left() + 8, r.center().y());
            p->drawPolyline(QPolygonF({c + QPointF(0, 0.5), c + QPointF(3, 3.5), c + QPointF(8.5, -3.5)}));
        }
        p->setPen(Qt::white);
        p->setFont(o.font);
        p->drawText(r.adjusted(kRientro, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const QSize s = QStyledItemDelegate::sizeHint(o, i);
        // The width adds the 24-pixel indent and the 6-pixel right inset used in paint; the height
        // is at least 24.
        return {s.width() + kRientro + 6, std::max(s.height(), 24)};
    }

private:
    static constexpr int kRientro = 24;
    QComboBox* menu_;
};

} // namespace

RigaLingua::RigaLingua(LinguaManager& lingua, QWidget* parent) : QWidget(parent), lingua_(lingua)
{
    auto* l = colonna(4);
    setLayout(l);
    auto* riga = rigaOrizzontale(8);
    riga->addWidget(new Etichetta({QStringLiteral("globe"), tr("Lingua"), Riquadro::carattere(Riquadro::kCorpo),
                                   Disegno::primario(), 13},
                                  this));
    riga->addStretch(1);
    sceltaLingua_ = new MenuLingua(this);
    sceltaLingua_->setObjectName(QStringLiteral("sceltaLingua"));
    sceltaLingua_->setFont(Riquadro::carattere(Riquadro::kSottotitolo));
    sceltaLingua_->setStyleSheet(QStringLiteral(
        "QComboBox { color: white; background: rgba(255,255,255,0.12); border: none; border-radius: 5px;"
        " padding: 2px 20px 2px 8px; }"
        "QComboBox:disabled { color: rgba(255,255,255,0.35); }"
        "QComboBox::drop-down { border: none; width: 16px; }"
        "QComboBox QAbstractItemView { background: #2a2a2e; color: white; selection-background-color: #007aff;"
        " border: none; outline: none; }"));
    // The popup's own frame, which draws light bars above and below the
    // list unless it is given a background of its own.
    sceltaLingua_->view()->parentWidget()->setStyleSheet(QStringLiteral("background: #2a2a2e;"));

    sceltaLingua_->setItemDelegate(new VoceLingua(sceltaLingua_));
    // Each entry stores its language's enum value as item data, so lookups go by value, not by
    // position in the list.
    for (LinguaInterfaccia l : Lingue::tutte())
        sceltaLingua_->addItem(Lingue::etichetta(l), static_cast<int>(l));
    // activated fires only on user choice, not on setCurrentIndex, so aggiorna reflecting the
    // manager never writes back to it.
    connect(sceltaLingua_, &QComboBox::activated, this, [this](int indice) {
        lingua_.setScelta(static_cast<LinguaInterfaccia>(sceltaLingua_->itemData(indice).toInt()));
    });
    riga->addWidget(sceltaLingua_);
    l->addLayout(riga);
    notaLingua_ = Riquadro::testo({}, didascalia(), Disegno::secondario(), this);
    notaLingua_->setObjectName(QStringLiteral("notaLingua"));
    l->addWidget(notaLingua_);
    connect(&lingua_, &LinguaManager::sceltaChanged, this, &RigaLingua::aggiorna);
    connect(&lingua_, &LinguaManager::riavvioInCorsoChanged, this, &RigaLingua::aggiorna);
    aggiorna();
}

void RigaLingua::aggiorna()
{
    // If the choice is not among the entries, findData gives -1 and the box shows no current
    // entry.
    sceltaLingua_->setCurrentIndex(sceltaLingua_->findData(static_cast<int>(lingua_.scelta())));
    // The box is locked while a restart is under way.
    sceltaLingua_->setEnabled(!lingua_.riavvioInCorso());
    // Note priority: a restart in progress first, then an explicit language, whose change reopens
    // the app, then the system language, named by the manager.
    if (lingua_.riavvioInCorso())
        notaLingua_->setText(tr("Riapertura in corso…"));
    else if (lingua_.scelta() != LinguaInterfaccia::sistema)
        notaLingua_->setText(tr("Cambiando lingua l'app si riapre da sola."));
    else
        notaLingua_->setText(tr("Segue la lingua del Mac: ") + LinguaManager::nomeLinguaDelSistema() + QLatin1Char('.'));
}
