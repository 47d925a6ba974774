/*
 * Draws the current notice as a tinted capsule: a symbol, a bold title, then an optional dimmer
 * detail, laid out left to right with fixed margins and gaps. imposta stores the notice, shows or
 * hides the widget and repaints. larghezzaPer measures the same layout that paintEvent draws, so
 * the parent can size the capsule before painting.
 */
#include "pannello/AvvisoAperto.h"

#include "Colori.h"
#include "finestra/Disegno.h"
#include "SchedaChiusa.h"
#include "Simboli.h"

#include <QPainter>

namespace {
// Shared by larghezzaPer and paintEvent, so changing one constant changes both the measured width
// and the drawn positions.
constexpr int kMargine = 8;
constexpr int kLatoSimbolo = 13;
constexpr int kSpazio = 6;
} // namespace

AvvisoAperto::AvvisoAperto(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It stays hidden until imposta receives a notice.
    hide();
}

QFont AvvisoAperto::fontTitolo() const
{
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont AvvisoAperto::fontDettaglio() const
{
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

// The accessible name reads "title: detail", or just the title when there is no detail, and is
// cleared when the notice is none.
void AvvisoAperto::imposta(const std::optional<AttivitaNotch>& attivita)
{
    attivita_ = attivita;
    setVisible(attivita_.has_value());
    setAccessibleName(attivita_ ? attivita_->titolo + (attivita_->dettaglio ? QStringLiteral(": ") + *attivita_->dettaglio
                                                                            : QString())
                                : QString());
    update();
}

// Example: a 40 px title with no detail gives 8+13+6+40+8 = 75, returned when massima is larger. A
// detail adds a 6 px gap plus its width. With no notice the width is 0.
int AvvisoAperto::larghezzaPer(int massima) const
{
    if (!attivita_)
        return 0;
    double w = kMargine + kLatoSimbolo + kSpazio + QFontMetricsF(fontTitolo()).horizontalAdvance(attivita_->titolo)
               + kMargine;
    if (attivita_->dettaglio)
        w += kSpazio + QFontMetricsF(fontDettaglio()).horizontalAdvance(*attivita_->dettaglio);
    return std::min(massima, int(std::ceil(w)));
}

void AvvisoAperto::paintEvent(QPaintEvent*)
{
    if (!attivita_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 0.5 px outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A notice without its own tint uses the accent colour. The fill is that tint at 22% opacity.
    const QColor tinta = attivita_->tinta.value_or(Colori::accento());
    QColor fondo = tinta;
    fondo.setAlphaF(0.22f);
    p.setPen(QPen(Disegno::primario(0.16), 0.5));
    p.setBrush(fondo);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const QPixmap simbolo = Simboli::pixmap(attivita_->simbolo, kLatoSimbolo, tinta, devicePixelRatioF());
    p.drawPixmap(QPointF(kMargine, (height() - kLatoSimbolo) / 2.0), simbolo);

    double x = kMargine + kLatoSimbolo + kSpazio;
    const double fine = width() - kMargine;
    const QFontMetricsF mt(fontTitolo());
    p.setFont(fontTitolo());
    p.setPen(Disegno::primario());
    // The title is shortened to the space after the symbol. The detail starts after the drawn
    // title plus a gap, so when the title fills the capsule x reaches fine and the detail is
    // skipped.
    const QString titolo = AspettoScheda::accorcia(attivita_->titolo, fontTitolo(), fine - x);
    p.drawText(QRectF(x, 0, fine - x, height()), Qt::AlignLeft | Qt::AlignVCenter, titolo);
    x += mt.horizontalAdvance(titolo) + kSpazio;
    if (attivita_->dettaglio && x < fine) {
        const QFontMetricsF md(fontDettaglio());
        p.setFont(fontDettaglio());
        p.setPen(Disegno::secondario());
        p.drawText(QRectF(x, 0, fine - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   AspettoScheda::accorcia(*attivita_->dettaglio, fontDettaglio(), fine - x));
    }
}
