/*
 * Paints a fixed-size activity card: a rounded card with an optional outer shadow, a tinted
 * gradient, an icon that is either a preview image or a symbol, and a title with an optional
 * detail line. The widget is larger than the card by a shadow margin on every side. Painting is
 * laid out from the card rectangle inside that margin. The optional tint colours the shadow and
 * the gradient, and it sets what the symbol must stand out against.
 */
#include "schede/AttivitaCardView.h"

#include "Colori.h"
#include "finestra/Disegno.h"
#include "SchedaChiusa.h"
#include "Simboli.h"

#include <QLinearGradient>
#include <QPainter>

AttivitaCardView::AttivitaCardView(AttivitaNotch attivita, QWidget* parent)
    : QWidget(parent), attivita_(std::move(attivita))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Translucent so the margin around the card shows what lies beneath; each axis is the card's
    // size plus the margin twice.
    setFixedSize(QSizeF(kDimensione.width() + 2 * kMargineOmbra, kDimensione.height() + 2 * kMargineOmbra).toSize());
}

QRectF AttivitaCardView::rettangoloScheda() const
{
    return QRectF(QPointF(kMargineOmbra, kMargineOmbra), kDimensione);
}

void AttivitaCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF scheda = rettangoloScheda();
    const QPainterPath forma = Disegno::rettangoloContinuo(scheda, 16);

    // The soft shadow takes the tint at 0.28 alpha, black without one; a tight one-pixel shadow at
    // alpha 26 of 255 sits under it.
    if (AspettoScheda::ombreFuori()) {
        QColor ombraTinta = attivita_.tinta.value_or(QColor(Qt::black));
        ombraTinta.setAlphaF(0.28f);
        Disegno::ombra(p, forma, ombraTinta, 18, {0, 8});
        Disegno::ombra(p, forma, QColor(0, 0, 0, 26), 3, {0, 1});
    }

    p.fillPath(forma, Disegno::materiale());
    // A bright tint is deepened until the detail, the faintest text, reads
    // on it at its strongest.
    const std::optional<QColor> fondoTinta =
        attivita_.tinta ? std::optional(AspettoScheda::tintaSottoTesto(*attivita_.tinta, 0.75, Disegno::secondario()))
                        : std::nullopt;
    // The tint runs diagonally from 0.75 alpha at the top left to 0.25 at the bottom right, over
    // the material fill.
    if (fondoTinta) {
        QLinearGradient g(scheda.topLeft(), scheda.bottomRight());
        QColor a = *fondoTinta, b = *fondoTinta;
        a.setAlphaF(0.75f);
        b.setAlphaF(0.25f);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillPath(forma, g);
    }
    p.setPen(QPen(Disegno::primario(0.16), 0.5));
    p.drawPath(forma);

    // Icon, 30 by 30, 10 from the leading edge.
    const QRectF icona(scheda.left() + 10, scheda.center().y() - 15, 30, 30);
    const QPainterPath formaIcona = Disegno::rettangoloContinuo(icona, 7);
    // A non-null preview is clipped to the icon's rounded shape and given a hairline edge;
    // otherwise a symbol is drawn on a faint plate.
    if (attivita_.anteprima && !attivita_.anteprima->isNull()) {
        p.save();
        p.setClipPath(formaIcona);
        p.drawImage(icona, *attivita_.anteprima);
        p.restore();
        p.setPen(QPen(Disegno::primario(0.12), 0.5));
        p.drawPath(formaIcona);
    } else {
        p.fillPath(formaIcona, Disegno::primario(0.08));
        const int lato = 16;
        // The tint at the icon lies under the symbol too: the symbol is lit
        // towards white as far as it takes to stand out of it (a grey tick
        // on a grey card).
        const QColor tinta = attivita_.tinta.value_or(Colori::accento());
        const QColor sotto = fondoTinta ? AspettoScheda::conOpacita(*fondoTinta, 0.75) : QColor(Qt::transparent);
        // The symbol's colour is judged against the composite under it: the 8% plate over the tint
        // at 0.75 over the text background. Without a tint, the transparent layer leaves only the
        // plate over the text background.
        const QColor colore = AspettoScheda::leggibile(
            tinta, AspettoScheda::composto(Disegno::primario(0.08),
                                           AspettoScheda::composto(sotto, AspettoScheda::fondoTesti())));
        const QPixmap simbolo = Simboli::pixmap(attivita_.simbolo, lato, colore, devicePixelRatioF());
        // The 16-pixel symbol sits at the icon's centre minus 8 on each axis.
        p.drawPixmap(QPointF(icona.center().x() - lato / 2.0, icona.center().y() - lato / 2.0), simbolo);
    }

    // Title and the optional detail, one line each.
    const double x = icona.right() + 8;
    // The text starts 8 right of the icon, 48 from the card's left edge (10 + 30 + 8), and stops
    // 10 before its right edge.
    const double larghezza = scheda.right() - 10 - x;
    QFont titolo = font();
    titolo.setPixelSize(11);
    titolo.setWeight(QFont::DemiBold);
    QFont dettaglio = font();
    dettaglio.setPixelSize(9);
    dettaglio.setWeight(QFont::Medium);
    const QFontMetricsF mt(titolo), md(dettaglio);
    const bool conDettaglio = attivita_.dettaglio.has_value();
    // The block's height is the title's, plus a 1-pixel gap and the detail's height when there is
    // a detail; the block is centred on the card.
    const double altezza = mt.height() + (conDettaglio ? 1 + md.height() : 0);
    double y = scheda.center().y() - altezza / 2;
    p.setFont(titolo);
    p.setPen(Disegno::primario());
    // The title is shortened to the column width, so long titles stay on one line.
    p.drawText(QRectF(x, y, larghezza, mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
               AspettoScheda::accorcia(attivita_.titolo, titolo, larghezza));
    if (conDettaglio) {
        y += mt.height() + 1;
        p.setFont(dettaglio);
        p.setPen(Disegno::secondario());
        p.drawText(QRectF(x, y, larghezza, md.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   AspettoScheda::accorcia(*attivita_.dettaglio, dettaglio, larghezza));
    }
}
