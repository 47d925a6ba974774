/*
 * Draws a fixed-size card for one AI usage limit: a ring filled by the percentage with the
 * provider's mark at its centre, a title naming the provider and the period, the percentage at the
 * right, and an optional reset line under the title. ColoriUsoIA turns the band from fasciaUso
 * into the ring, percentage and accent colours. The ring and the mark each have a static disegna,
 * so the card paints them straight into its own painter, while AnelloUsoIA and SimboloFornitore
 * can also stand alone as widgets. The card keeps its blurred glow cached per device pixel ratio
 * and uses the Clock to refresh its reset text every minute.
 */
#include "UsoIACardView.h"

#include "Colori.h"
#include "LogoClaude.h"
#include "SchedaChiusa.h"
#include "Simboli.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ColoriUsoIA {

// Plain white at the given alpha, the base of the other colours here.
QColor primario(double opacita)
{
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(opacita));
    return c;
}

QColor secondario()
{
    return primario(0.55);
}

// The alta and avviso bands take the palette's red and orange. The normale band leaves the switch
// and falls through to white at 0.7, so every band reaches a return.
QColor arco(FasciaUso f)
{
    switch (f) {
    case FasciaUso::alta:
        return Colori::rosso();
    case FasciaUso::avviso:
        return Colori::arancione();
    case FasciaUso::normale:
        break;
    }
    return primario(0.7);
}

// In the normal band the percentage stays full white. In warning bands it takes the ring colour so
// the number and the arc match.
QColor percentuale(FasciaUso f)
{
    return f == FasciaUso::normale ? primario() : arco(f);
}

// A warning band overrides the provider. Otherwise Claude gets its own colour and every other
// provider gets grey.
QColor accento(FasciaUso f, FornitoreIA fornitore)
{
    if (f != FasciaUso::normale)
        return arco(f);
    return fornitore == FornitoreIA::claude ? coloreClaude() : Colori::grigio();
}

} // namespace ColoriUsoIA

namespace {

// Scales the existing alpha instead of replacing it, so a colour at alpha 0.5 with a = 0.4 ends at
// 0.2.
QColor conOpacita(QColor c, double a)
{
    c.setAlphaF(static_cast<float>(c.alphaF() * a));
    return c;
}

// The size is in pixels, rounded and kept at least 1, so a tiny or zero size still gives a valid
// font.
QFont carattere(double pixel, QFont::Weight peso)
{
    QFont f;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel))));
    f.setWeight(peso);
    return f;
}

// Three box passes approximate a Gaussian blur of the given radius.
void sfoca(QImage& img, int raggio)
{
    // Each box has half-width r = raggio / 2, and at least 1. For example, raggio 18 gives r = 9,
    // which is a 19-pixel window on each pass.
    const int r = std::max(1, raggio / 2);
    const int w = img.width(), h = img.height();
    // One scratch line holds the four channels of a row or a column. It is sized for the longer
    // side so both directions can reuse it.
    std::vector<int> riga(static_cast<size_t>(std::max(w, h)) * 4);
    // Works along rows when orizzontale and along columns otherwise. In both cases px maps the
    // k-th pixel of line l into the image, reading it as a 32-bit QRgb, which matches the ARGB32
    // premultiplied images that ombra passes in.
    auto passata = [&](bool orizzontale) {
        const int n = orizzontale ? w : h, linee = orizzontale ? h : w;
        for (int l = 0; l < linee; ++l) {
            auto px = [&](int k) -> QRgb& {
                return orizzontale ? reinterpret_cast<QRgb*>(img.scanLine(l))[k]
                                   : reinterpret_cast<QRgb*>(img.scanLine(k))[l];
            };
            // The line is copied first because the sliding sum must read the original values while
            // px writes blurred values over the same pixels.
            for (int k = 0; k < n; ++k) {
                const QRgb c = px(k);
                riga[k * 4] = qRed(c), riga[k * 4 + 1] = qGreen(c), riga[k * 4 + 2] = qBlue(c),
                riga[k * 4 + 3] = qAlpha(c);
            }
            // Seeds the window centred on pixel 0, counting only indices that fall inside the
            // line.
            int somma[4] = {0, 0, 0, 0};
            for (int k = -r; k <= r; ++k)
                if (k >= 0 && k < n)
                    for (int c = 0; c < 4; ++c)
                        somma[c] += riga[k * 4 + c];
            // Always divides by the full window, so pixels past either end count as zero and the
            // edges fade toward transparent.
            const int d = 2 * r + 1;
            for (int k = 0; k < n; ++k) {
                px(k) = qRgba(somma[0] / d, somma[1] / d, somma[2] / d, somma[3] / d);
                // After pixel k is written, the window slides by one: the value r behind drops out
                // and the value r + 1 ahead comes in, each only if it lies inside the line.
                const int esce = k - r, entra = k + r + 1;
                for (int c = 0; c < 4; ++c) {
                    if (esce >= 0)
                        somma[c] -= riga[esce * 4 + c];
                    if (entra < n)
                        somma[c] += riga[entra * 4 + c];
                }
            }
        }
    };
    // Horizontal then vertical, three times over, so the spread is the same along both axes.
    for (int i = 0; i < 3; ++i) {
        passata(true);
        passata(false);
    }
}

} // namespace

// --- AnelloUsoIA ---

AnelloUsoIA::AnelloUsoIA(const LimiteIA& limite, double diametro, double spessore, QWidget* parent)
    : QWidget(parent), limite_(limite), spessore_(spessore)
{
    // The widget is square, its side rounded up from the diameter, and it lets clicks through to
    // what lies beneath.
    const int lato = static_cast<int>(std::ceil(diametro));
    setFixedSize(lato, lato);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnelloUsoIA::disegna(QPainter& p, const QRectF& quadrato, const LimiteIA& limite, double spessore)
{
    // Inset by half the pen width so the stroke stays inside quadrato.
    const QRectF cerchio = quadrato.adjusted(spessore / 2, spessore / 2, -spessore / 2, -spessore / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The faint full track goes down first, with flat caps. The arc drawn over it uses round caps.
    p.setPen(QPen(ColoriUsoIA::primario(0.15), spessore, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(cerchio);
    // The percentage is clamped to 0..100. At 0 only the track is drawn, and at 100 or more a
    // whole ellipse replaces the arc.
    const double frazione = std::clamp(static_cast<double>(limite.percentuale) / 100.0, 0.0, 1.0);
    if (frazione > 0) {
        p.setPen(QPen(ColoriUsoIA::arco(fasciaUso(limite)), spessore, Qt::SolidLine, Qt::RoundCap));
        // Spans are in sixteenths of a degree. For example, percentuale 25 gives frazione 0.25 and
        // a span of -lround(0.25 × 5760) = -1440, which is a quarter turn.
        if (frazione >= 1.0)
            p.drawEllipse(cerchio);
        else // from 12 o'clock, clockwise (negative spans turn clockwise)
            p.drawArc(cerchio, 90 * 16, -static_cast<int>(std::lround(frazione * 360 * 16)));
    }
    // Restores the caller's pen, brush and hints, because the card goes on painting with the same
    // painter.
    p.restore();
}

void AnelloUsoIA::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    disegna(p, rect(), limite_, spessore_);
}

// --- SimboloFornitore ---

SimboloFornitore::SimboloFornitore(FornitoreIA fornitore, double lato, QWidget* parent)
    : QWidget(parent), fornitore_(fornitore)
{
    // Square like the ring, and it also lets clicks through.
    const int l = static_cast<int>(std::ceil(lato));
    setFixedSize(l, l);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Claude gets its vector logo filled in its own colour. Another provider gets its icon image when
// iconaFornitore has one, and otherwise a generic bubble symbol at 72% of the side.
void SimboloFornitore::disegna(QPainter& p, const QRectF& q, FornitoreIA fornitore)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double lato = std::min(q.width(), q.height());
    if (fornitore == FornitoreIA::claude) {
        QPainterPath logo = LogoClaude::percorso(q);
        logo.setFillRule(Qt::WindingFill);
        p.fillPath(logo, coloreClaude());
        // This early return still has to balance the save above.
        p.restore();
        return;
    }
    if (const std::optional<QImage> icona = iconaFornitore(fornitore)) {
        // The icon's own margin is transparent: a quarter larger fills the mark.
        const double l = lato * 1.25;
        p.drawImage(QRectF(q.center().x() - l / 2, q.center().y() - l / 2, l, l), *icona);
    } else {
        // The bubble pixmap is rendered at the target's pixel ratio. A painter without a device
        // falls back to 1.
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const int l = std::max(1, static_cast<int>(std::lround(lato * 0.72)));
        const QPixmap bolla = Simboli::pixmap(QStringLiteral("bubble.left.fill"), l, ColoriUsoIA::primario(0.8), dpr);
        p.drawPixmap(QRectF(q.center().x() - l / 2.0, q.center().y() - l / 2.0, l, l), bolla, bolla.rect());
    }
    p.restore();
}

void SimboloFornitore::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    disegna(p, rect(), fornitore_);
}

// --- UsoIACardView ---

UsoIACardView::UsoIACardView(const LimiteIA& limite, bool settimanale, FornitoreIA fornitore, Clock& clock,
                             QWidget* parent)
    : QWidget(parent), limite_(limite), settimanale_(settimanale), fornitore_(fornitore), clock_(clock)
{
    // Translucent, so the rounded card and its glow show over whatever is behind.
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget is the card plus kMargini on every side. The margins hold the glow, which spreads
    // past the card.
    setFixedSize(kScheda.width() + kMargini.left() + kMargini.right(),
                 kScheda.height() + kMargini.top() + kMargini.bottom());
    // Fills the reset line at once so the first paint has it without waiting for the timer.
    aggiornaRiga();
    // The reset line moves on once a minute, counted from the card's making.
    ticchettio_ = clock_.repeating(60.0, [this] {
        aggiornaRiga();
        update();
    });
}

// The card's rectangle inside the widget, offset by the top and left margins.
QRect UsoIACardView::rettangoloScheda() const
{
    return QRect(QPoint(kMargini.left(), kMargini.top()), kScheda);
}

// "<provider> · settimana" or "· sessione" depending on settimanale, translated under the Halvora
// context.
QString UsoIACardView::titolo() const
{
    return settimanale_ ? QCoreApplication::translate("Halvora", "%1 · settimana").arg(nomeFornitore(fornitore_))
                        : QCoreApplication::translate("Halvora", "%1 · sessione").arg(nomeFornitore(fornitore_));
}

void UsoIACardView::aggiornaRiga()
{
    // When testoAzzeramento gives no text, value_or leaves an empty string, and paintEvent then
    // lays out the title alone.
    rigaAzzeramento_ = testoAzzeramento(limite_, clock_.now()).value_or(QString());
}

QImage UsoIACardView::ombra(qreal dpr) const
{
    // The cached image is reused while its pixel ratio matches the requested one. Any other ratio
    // rebuilds it.
    if (!ombra_.isNull() && qFuzzyCompare(ombra_.devicePixelRatio(), dpr))
        return ombra_;
    const QColor accento = ColoriUsoIA::accento(fasciaUso(limite_), fornitore_);
    // Sized in device pixels for the whole widget, margins included, so the glow can reach past
    // the card.
    QImage img((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    // Each layer is the card's rounded shape, shifted down by giu and filled with one colour, then
    // blurred with a radius scaled to device pixels.
    auto strato = [&](const QColor& colore, double raggio, double giu) {
        QImage s(img.size(), QImage::Format_ARGB32_Premultiplied);
        s.setDevicePixelRatio(dpr);
        s.fill(Qt::transparent);
        {
            QPainter p(&s);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forma;
            forma.addRoundedRect(QRectF(rettangoloScheda()).translated(0, giu), 16, 16);
            p.fillPath(forma, colore);
        }
        sfoca(s, static_cast<int>(std::lround(raggio * dpr)));
        return s;
    };
    img.fill(Qt::transparent);
    QPainter p(&img);
    // First a wide accent glow (alpha × 0.22, blur 18, 8 down), then a tight dark contact shadow
    // (blur 3, 1 down) drawn over it.
    p.drawImage(QPointF(), strato(conOpacita(accento, 0.22), 18, 8));
    p.drawImage(QPointF(), strato(QColor(0, 0, 0, 26), 3, 1));
    // The painter must end before its image is stored and returned.
    p.end();
    ombra_ = img;
    return ombra_;
}

void UsoIACardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const FasciaUso fascia = fasciaUso(limite_);
    const QColor accento = ColoriUsoIA::accento(fascia, fornitore_);
    const QRectF scheda = rettangoloScheda();

    // The glow follows the shadow switch in AspettoScheda that the other cards share.
    if (AspettoScheda::ombreFuori())
        p.drawImage(QPointF(), ombra(devicePixelRatioF()));
    QPainterPath forma;
    forma.addRoundedRect(scheda, 16, 16);
    // A dark translucent fill stands for the frosted material.
    p.fillPath(forma, QColor(28, 28, 30, 200));
    // An accent gradient, stronger at the top left (0.4) than at the bottom right (0.12), laid
    // over the dark fill inside the same shape.
    QLinearGradient sfumatura(scheda.topLeft(), scheda.bottomRight());
    sfumatura.setColorAt(0, conOpacita(accento, 0.4));
    sfumatura.setColorAt(1, conOpacita(accento, 0.12));
    p.fillPath(forma, sfumatura);
    // A hairline white border, 0.5 wide, around the shape.
    p.setPen(QPen(QColor(255, 255, 255, 41), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);

    // The content row is the card's full height with 12 px taken off each side.
    const QRectF contenuto = scheda.adjusted(12, 0, -12, 0);
    // A 28-px ring sits at the left, centred vertically, and the provider's mark sits in a 14-px
    // square at its middle.
    const QRectF anello(contenuto.left(), scheda.center().y() - 14, 28, 28);
    AnelloUsoIA::disegna(p, anello, limite_, 3);
    SimboloFornitore::disegna(p, QRectF(anello.center() - QPointF(7, 7), QSizeF(14, 14)), fornitore_);

    // The percentage is measured first so the title gets whatever width is left between the ring
    // and the number.
    const QString percento = QString::number(limite_.percentuale) + QLatin1Char('%');
    const QFont fontPercento = carattere(15, QFont::Bold);
    const double larghezzaPercento = QFontMetricsF(fontPercento).horizontalAdvance(percento);
    const QRectF zonaPercento(contenuto.right() - larghezzaPercento, scheda.top(), larghezzaPercento, scheda.height());
    p.setFont(fontPercento);
    p.setPen(ColoriUsoIA::percentuale(fascia));
    p.drawText(zonaPercento, Qt::AlignVCenter | Qt::AlignRight, percento);

    // The title column starts 10 px after the ring and ends 10 px before the percentage.
    const double sinistra = anello.right() + 10;
    const double larghezza = zonaPercento.left() - 10 - sinistra;
    QFont fontTitolo = carattere(12, QFont::DemiBold);
    QString testoTitolo = titolo();
    // One line: shrink to 0.85 first, then cut.
    if (QFontMetricsF(fontTitolo).horizontalAdvance(testoTitolo) > larghezza) {
        // 12 × 0.85 rounds to a 10-px font. elidedText returns the title unchanged if it now fits.
        fontTitolo = carattere(12 * 0.85, QFont::DemiBold);
        testoTitolo = QFontMetricsF(fontTitolo).elidedText(testoTitolo, Qt::ElideRight, larghezza);
    }
    const QFont fontRiga = carattere(9, QFont::Medium);
    const QFontMetricsF mt(fontTitolo), mr(fontRiga);
    // The title and the reset line are centred as one block: the title's height, plus a 1-px gap
    // and the line's height when there is reset text.
    const double altezza = mt.height() + (rigaAzzeramento_.isEmpty() ? 0 : 1 + mr.height());
    double y = scheda.center().y() - altezza / 2;
    p.setFont(fontTitolo);
    p.setPen(ColoriUsoIA::primario());
    p.drawText(QRectF(sinistra, y, larghezza, mt.height()), Qt::AlignLeft | Qt::AlignVCenter, testoTitolo);
    if (!rigaAzzeramento_.isEmpty()) {
        y += mt.height() + 1;
        p.setFont(fontRiga);
        p.setPen(ColoriUsoIA::secondario());
        // The reset line is elided to the same width as the title.
        p.drawText(QRectF(sinistra, y, larghezza, mr.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mr.elidedText(rigaAzzeramento_, Qt::ElideRight, larghezza));
    }
}
