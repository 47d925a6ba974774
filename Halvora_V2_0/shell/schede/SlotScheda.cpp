/*
 * Holds the one card widget under the notch and swaps it. When the parent is visible, a leaving
 * card and an entering card are shown as TransizioneScheda pictures in the parent. `imposta` first
 * ends any running transitions. It then uses or drops the card made ready by `prepara`, and hands
 * the old card to `riponi_` or deletes it. `disponi` alone turns `area_`, `centroX_` and `sotto_`
 * into geometry, so `posiziona`, `aggiornaArea` and `imposta` all end in it. The real card stays
 * hidden until its entering picture finishes.
 */
#include "schede/SlotScheda.h"

#include "schede/VistaAreaScheda.h"

#include <utility>

SlotScheda::SlotScheda(QWidget* parent) : QWidget(parent), marcatore_(new VistaAreaScheda(kDistacco, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    marcatore_->lower();
    hide();
}

void SlotScheda::imposta(QWidget* scheda, QRectF area, TransizioneScheda::Posa ingresso, CostantiMolla molla)
{
    // Snapping running transitions to their end keeps at most one entering and one leaving picture
    // alive. A finishing entrance shows the card it was for before that card is replaced below.
    completaTransizioni();
    QPixmap pronta;
    // The prepared picture is reused only when the same widget is set. Any other prepared card is
    // deleted later.
    if (scheda && scheda == pronta_)
        pronta = std::exchange(immaginePronta_, QPixmap());
    else if (pronta_)
        pronta_->deleteLater();
    pronta_ = nullptr;
    immaginePronta_ = QPixmap();
    // Off screen (renders, a panel not yet shown) cards change at once.
    const bool animata = parentWidget() && parentWidget()->isVisible();
    if (scheda_ && scheda_ != scheda) {
        // A leaving picture is made only while the slot itself shows, and it is grabbed before the
        // card is hidden.
        if (animata && isVisible()) {
            uscita_ = new TransizioneScheda(scheda_->grab(), QRect(mapToParent(scheda_->pos()), scheda_->size()),
                                            TransizioneScheda::kPiena, TransizioneScheda::kUscita, molla,
                                            parentWidget());
            uscita_->setSotto(sopra_);
            // Clearing the pointer on `finita` makes `inTransizione` false at once, not only when
            // the picture is deleted later.
            connect(uscita_, &TransizioneScheda::finita, this, [this] { uscita_ = nullptr; });
            uscita_->avvia();
        }
        scheda_->hide();
        // A card that `riponi_` keeps stays a hidden child of the slot.
        if (!riponi_ || !riponi_(scheda_))
            scheda_->deleteLater();
    }
    scheda_ = scheda;
    area_ = area;
    if (scheda_) {
        scheda_->setParent(this);
        // Placing the card first makes `mapToParent(scheda_->pos())` its resting spot in parent
        // coordinates.
        disponi();
        if (animata) {
            scheda_->hide(); // else showing the slot would show it at once
            scheda_->ensurePolished();
            entrata_ = new TransizioneScheda(pronta.isNull() ? scheda_->grab() : pronta,
                                             QRect(mapToParent(scheda_->pos()), scheda_->size()), ingresso,
                                             TransizioneScheda::kPiena, molla, parentWidget());
            entrata_->setSotto(sopra_);
            connect(entrata_, &TransizioneScheda::finita, this, [this] {
                entrata_ = nullptr;
                if (scheda_)
                    scheda_->show();
            });
            entrata_->avvia();
        } else {
            scheda_->show();
        }
    }
    disponi();
    // An empty slot hides.
    setVisible(scheda_ != nullptr);
}

void SlotScheda::prepara(QWidget* scheda)
{
    // Preparing the same card again only grabs it again. A different card replaces the previous
    // one, which is deleted.
    if (pronta_ && pronta_ != scheda)
        pronta_->deleteLater();
    pronta_ = scheda;
    immaginePronta_ = QPixmap();
    if (!scheda)
        return;
    // Under the slot, as it will be drawn there.
    scheda->setParent(this);
    scheda->hide();
    scheda->ensurePolished();
    immaginePronta_ = scheda->grab();
}

void SlotScheda::aggiornaArea(QRectF area)
{
    area_ = area;
    disponi();
}

void SlotScheda::completaTransizioni()
{
    if (entrata_)
        entrata_->completa();
    if (uscita_)
        uscita_->completa();
}

QList<TransizioneScheda*> SlotScheda::transizioni() const
{
    QList<TransizioneScheda*> l;
    for (TransizioneScheda* t : {entrata_.data(), uscita_.data()})
        if (t)
            l << t;
    return l;
}

bool SlotScheda::inTransizione() const
{
    return entrata_ || uscita_;
}

void SlotScheda::posiziona(double centroX, double sotto)
{
    centroX_ = centroX;
    sotto_ = sotto;
    disponi();
}

QRectF SlotScheda::rettangoloCarta() const
{
    if (!scheda_)
        return {};
    // For example, with `centroX_` 200, `sotto_` 100 and a 300×80 area, the card lies at (50, 108,
    // 300, 80).
    return QRectF(centroX_ - area_.width() / 2, sotto_ + kDistacco, area_.width(), area_.height());
}

void SlotScheda::disponi()
{
    if (!scheda_)
        return;
    // The slot is the card widget plus the gap above the card; the marker
    // covers gap and card, and gives up the gap again through its top offset.
    const QSize dim = scheda_->size();
    // With `area_.top()` 4 and `sotto_` 100: `sopra` is 4, and the slot's top is 100 + 8 − 4 − 4 =
    // 100. The card sits at y 4, so its area starts at parent y 108. With top 12: `sopra` is 0,
    // the slot's top is 96, and the area again starts at 108.
    const double sopra = std::max(0.0, kDistacco - area_.top());
    // Subtracting the area's centre centres the card, not the widget, on `centroX_`.
    const QRectF geometria(centroX_ - area_.center().x(), sotto_ + kDistacco - area_.top() - sopra, dim.width(),
                           dim.height() + sopra);
    setGeometry(geometria.toAlignedRect());
    scheda_->move(0, qRound(sopra));
    // The marker starts `kDistacco` above the card's area. In the top-12 example that is slot y 4,
    // which is parent y 100, i.e. `sotto_`.
    marcatore_->setGeometry(QRectF(area_.left(), sopra + area_.top() - kDistacco, area_.width(),
                                   area_.height() + kDistacco)
                                .toAlignedRect());
}
