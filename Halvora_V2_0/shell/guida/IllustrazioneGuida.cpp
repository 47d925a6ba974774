/*
 * Draws the small guide pictures. tipoPagina maps a page number to one of four picture kinds, and
 * evidenzaPagina gives each chip in the module row a highlight weight. disegna wraps the chosen
 * drawing routine in a saved painter state, with scaled opacity and antialiasing. The module row
 * blends each chip between a dim neutral look and its tab colour by that weight, so values between
 * 0 and 1 give a partial highlight. The other three pictures are fixed compositions laid out
 * around the centre of the area and ignore the weights.
 */
#include "guida/IllustrazioneGuida.h"

#include "pannello/BarraSchede.h"
#include "Colori.h"
#include "finestra/Disegno.h"
#include "LetturaUsoIA.h"
#include "Simboli.h"
#include "UsoIACardView.h"

#include <QPainter>
#include <cmath>

namespace IllustrazioneGuida {

namespace {

// Chip size for the module row, reused for the bell chip between the agents' rings so both
// pictures share one chip shape.
constexpr QSizeF kChip{34, 22};
constexpr double kSpazioChip = 8;
constexpr double kSimboloSpento = 13;
constexpr double kSimboloAcceso = 16;

// Linear blend per RGBA channel in floating point: t 0 gives a, t 1 gives b, t 0.5 the midpoint. t
// is not clamped here, so callers pass values already in 0..1.
QColor mescola(const QColor& a, const QColor& b, double t)
{
    auto m = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()),
                            m(a.alphaF(), b.alphaF()));
}

// Falls back to 1 when the painter has no device, so symbol pixmaps are still rendered at some
// resolution.
qreal dprDi(const QPainter& p)
{
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

// A symbol of `lato` pixels centred on `centro`.
void simbolo(QPainter& p, const QString& nome, QPointF centro, double lato, const QColor& colore)
{
    // The side is rounded to whole pixels and kept at least 1, e.g. 14.5 becomes 15 (lround rounds
    // halves away from zero) and 0.3 becomes 1. The top-left corner uses the rounded side, so the
    // pixmap stays centred on `centro`.
    const int l = std::max(1, static_cast<int>(std::lround(lato)));
    p.drawPixmap(QPointF(centro.x() - l / 2.0, centro.y() - l / 2.0), Simboli::pixmap(nome, l, colore, dprDi(p)));
}

void disegnaModuli(QPainter& p, const QRectF& area, const Evidenza& evidenza)
{
    // The row is centred horizontally: n chips 34 wide with gaps of 8 take 34n + 8(n-1), e.g. 4
    // chips take 160, so x starts 80 left of centre. n is the size of Evidenza, which matches
    // kTutteLeSchede, so chip i is tab i.
    const int n = static_cast<int>(evidenza.size());
    const double larghezza = n * kChip.width() + (n - 1) * kSpazioChip;
    double x = area.center().x() - larghezza / 2;
    const double y = area.center().y() - kChip.height() / 2;
    for (int i = 0; i < n; ++i, x += kChip.width() + kSpazioChip) {
        const NotchTab tab = kTutteLeSchede[i];
        // The weight is clamped to 0..1. The fill goes from a faint neutral at 0 to the tab colour
        // at alpha 0.2 at 1, and the symbol grows from 13 to 16 pixels, e.g. to 14.5 at a weight
        // of 0.5.
        const double e = std::clamp(evidenza[i], 0.0, 1.0);
        const QRectF chip(QPointF(x, y), kChip);
        QColor velo = BarraSchede::colore(tab);
        velo.setAlphaF(static_cast<float>(0.2 * e));
        p.setPen(Qt::NoPen);
        p.setBrush(mescola(Disegno::primario(0.08), velo, e));
        p.drawPath(Disegno::rettangoloContinuo(chip, 7));
        const QColor colore = mescola(Disegno::primario(0.3), BarraSchede::colore(tab), e);
        simbolo(p, BarraSchede::simbolo(tab), chip.center(),
                kSimboloSpento + (kSimboloAcceso - kSimboloSpento) * e, colore);
    }
}

// The closed strip with a music card hanging under it.
void disegnaSottoTacca(QPainter& p, const QRectF& area)
{
    const double cx = area.center().x();
    // A 96 by 12 black strip sits one pixel below the top edge. Its outline is stroked on a copy
    // inset by half a pixel at the sides and bottom and raised by one at the top, so the 1-pixel
    // line lands on pixel centres.
    const QRectF striscia(cx - 48, area.top() + 1, 96, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(Disegno::rettangoloContinuo(striscia, 0, 5));
    p.setPen(QPen(Disegno::primario(0.12), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Disegno::rettangoloContinuo(striscia.adjusted(0.5, -1, -0.5, -0.5), 0, 5));

    // The card is 140 by 22, centred under the strip with a 4-pixel gap; its contents are placed
    // by offsets from its left edge.
    const QRectF scheda(cx - 70, striscia.bottom() + 4, 140, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Disegno::primario(0.1));
    p.drawPath(Disegno::rettangoloContinuo(scheda, 8));
    simbolo(p, QStringLiteral("music.note"), QPointF(scheda.left() + 13, scheda.center().y()), 12, Colori::rosa());
    // Title and artist as two soft lines.
    p.setBrush(Disegno::primario(0.6));
    p.drawRoundedRect(QRectF(scheda.left() + 25, scheda.top() + 6, 58, 4), 2, 2);
    p.setBrush(Disegno::primario(0.3));
    p.drawRoundedRect(QRectF(scheda.left() + 25, scheda.top() + 13, 38, 3), 1.5, 1.5);
    // A few wave bars at the trailing end.
    const double altezze[] = {6, 11, 8, 13, 7};
    // Five bars 3 wide, stepping by 5, start 34 from the card's right edge and end 11 from it.
    // Each bar is centred vertically on the card.
    double x = scheda.right() - 34;
    p.setBrush(Colori::rosa());
    for (double h : altezze) {
        p.drawRoundedRect(QRectF(x, scheda.center().y() - h / 2, 3, h), 1.5, 1.5);
        x += 5;
    }
}

// The two agents' usage rings with a bell between them.
void disegnaAgenti(QPainter& p, const QRectF& area)
{
    // Two 34-pixel rings are centred 56 pixels left and right of the centre, each with a fixed
    // sample percentage, and each provider symbol is a 16-pixel square centred in its ring.
    const double lato = 34;
    const double cy = area.center().y();
    const double cx = area.center().x();
    const struct {
        FornitoreIA fornitore;
        qint64 percentuale;
        double dx;
    } anelli[] = {{FornitoreIA::claude, 35, -56}, {FornitoreIA::codex, 62, 56}};
    for (const auto& a : anelli) {
        const QRectF q(cx + a.dx - lato / 2, cy - lato / 2, lato, lato);
        AnelloUsoIA::disegna(p, q, LimiteIA{a.percentuale, std::nullopt, false}, 3);
        SimboloFornitore::disegna(p, QRectF(q.center() - QPointF(8, 8), QSizeF(16, 16)), a.fornitore);
    }
    // The bell chip uses the module chip size, centred exactly on the area's centre.
    const QRectF chip(cx - kChip.width() / 2, cy - kChip.height() / 2, kChip.width(), kChip.height());
    p.setPen(Qt::NoPen);
    p.setBrush(Disegno::primario(0.08));
    p.drawPath(Disegno::rettangoloContinuo(chip, 7));
    simbolo(p, QStringLiteral("bell.fill"), chip.center(), 14, Disegno::primario(0.85));
}

void disegnaImpostazioni(QPainter& p, const QRectF& area)
{
    const double cy = area.center().y();
    QColor rosso = Colori::rosso();
    rosso.setAlphaF(0.8f);
    // Two 24-pixel symbols, centred 20 pixels either side of the centre: the gear in the secondary
    // colour and the power symbol in red at 0.8 alpha.
    simbolo(p, QStringLiteral("gearshape.fill"), QPointF(area.center().x() - 20, cy), 24, Disegno::secondario());
    simbolo(p, QStringLiteral("power.circle.fill"), QPointF(area.center().x() + 20, cy), 24, rosso);
}

} // namespace

Tipo tipoPagina(int pagina)
{
    // Only pages 8, 9 and 10 have their own pictures; every other page number, negative ones
    // included, falls back to the module row.
    switch (pagina) {
    case 8: return Tipo::sottoTacca;
    case 9: return Tipo::agenti;
    case 10: return Tipo::impostazioni;
    default: return Tipo::moduli;
    }
}

Evidenza evidenzaPagina(int pagina, std::optional<NotchTab> modulo)
{
    Evidenza e{};
    // Each weight is 1 or 0: all 1 on page 0 whatever `modulo` holds, otherwise 1 only where the
    // tab equals `modulo`. An empty `modulo` compares unequal to every tab, so a page other than 0
    // with no module gives an all-dim row.
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = pagina == 0 || modulo == kTutteLeSchede[i] ? 1.0 : 0.0;
    return e;
}

void disegna(QPainter& p, Tipo tipo, const QRectF& area, const Evidenza& evidenza, double opacita)
{
    // Zero or negative opacity draws nothing. Values above 1 are capped, and the result multiplies
    // the painter's existing opacity, so a painter already at 0.5 given 0.6 draws at 0.3.
    if (opacita <= 0)
        return;
    // save and restore bracket the opacity, the antialiasing hint and the pens and brushes the
    // routines set, so the caller's painter comes back unchanged.
    p.save();
    p.setOpacity(p.opacity() * std::min(opacita, 1.0));
    p.setRenderHint(QPainter::Antialiasing);
    switch (tipo) {
    case Tipo::moduli: disegnaModuli(p, area, evidenza); break;
    case Tipo::sottoTacca: disegnaSottoTacca(p, area); break;
    case Tipo::agenti: disegnaAgenti(p, area); break;
    case Tipo::impostazioni: disegnaImpostazioni(p, area); break;
    }
    p.restore();
}

} // namespace IllustrazioneGuida
