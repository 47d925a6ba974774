/*
 * Draws the rounded, translucent box of a settings section and stacks its rows in a vertical
 * layout that the box owns, with a one-pixel Divisore widget as the separator between rows. The
 * static helpers build the page's fonts, plain-text labels and fill colours, so every section and
 * row draws with the same values. leggibile derives a readable text colour from the alpha of the
 * regular material fill.
 */
#include "impostazioni/Riquadro.h"

#include "finestra/Disegno.h"
#include "SchedaChiusa.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Corner radius, in pixels, of the box's fill path.
constexpr double kRaggio = 12;

class Divisore final : public QWidget {
public:
    // The fixed height of 1 keeps the divider a hairline whatever height the layout offers it.
    explicit Divisore(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The dark interface's separator colour (white at a quarter), faded to 40 %.
        QPainter(this).fillRect(rect(), Disegno::primario(0.25 * 0.4));
    }
};

} // namespace

Riquadro::Riquadro(QWidget* parent) : QWidget(parent), righe_(new QVBoxLayout(this))
{
    righe_->setContentsMargins(10, 12, 10, 12);
    righe_->setSpacing(10);
    // Rows keep their own size and sit at the top-left instead of spreading over any extra height.
    righe_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void Riquadro::aggiungi(QWidget* riga)
{
    righe_->addWidget(riga);
}

void Riquadro::aggiungi(QLayout* riga)
{
    righe_->addLayout(riga);
}

void Riquadro::aggiungiDivisore()
{
    righe_->addWidget(new Divisore(this));
}

QFont Riquadro::carattere(int pixel, QFont::Weight peso)
{
    QFont f;
    f.setPixelSize(pixel);
    f.setWeight(peso);
    return f;
}

QLabel* Riquadro::testo(const QString& testo, const QFont& font, const QColor& colore, QWidget* parent)
{
    auto* l = new QLabel(testo, parent);
    l->setFont(font);
    l->setWordWrap(true);
    // Plain text, so any markup in a name or message is shown literally instead of being
    // interpreted.
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colore);
    l->setPalette(pal);
    return l;
}

QColor Riquadro::terziario()
{
    return AspettoScheda::terziario();
}

QColor Riquadro::leggibile(const QColor& colore)
{
    // The readable colour is worked out against the alpha of materialeRegolare, the fill behind
    // boxes and buttons.
    return AspettoScheda::leggibileSulPannello(colore, materialeRegolare().alphaF());
}

QColor Riquadro::materialeUltraSottile()
{
    return Disegno::primario(0.06);
}

QColor Riquadro::materialeRegolare()
{
    return Disegno::primario(0.12);
}

void Riquadro::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is only a fill with no border, rounded to kRaggio on every corner.
    p.fillPath(Disegno::rettangoloContinuo(QRectF(rect()), kRaggio), materialeUltraSottile());
}
