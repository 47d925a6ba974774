/*
 * Paints a settings section title in upper case, in Riquadro's demibold font at size 10 with 1.2
 * letter spacing, and sizes itself to fit that text.
 */
#include "pannello/Intestazione.h"

#include "impostazioni/Riquadro.h"

#include <QPainter>

namespace {
// Added in sizeHint and taken off the painted rect, so the hint covers the drawn text.
constexpr int kRientro = 4;

QFont carattereIntestazione()
{
    QFont f = Riquadro::carattere(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return f;
}
} // namespace

Intestazione::Intestazione(const QString& titolo, QWidget* parent) : QWidget(parent), titolo_(titolo)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(titolo_);
}

QSize Intestazione::sizeHint() const
{
    const QFontMetrics fm(carattereIntestazione());
    // Measures the upper-case text as painted, not the stored title.
    return {kRientro + fm.horizontalAdvance(titolo_.toUpper()), fm.height()};
}

void Intestazione::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(carattereIntestazione());
    p.setPen(Riquadro::terziario());
    p.drawText(rect().adjusted(kRientro, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, titolo_.toUpper());
}
