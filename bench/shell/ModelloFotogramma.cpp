/*
 * Rebuilds the colour a recorded frame should show at a pixel from pictures at rest, so it can be
 * compared with the recording. `scarto` measures two colours by their largest channel difference.
 * `maschera` turns a shape into a judging area: the shape moved into frame coordinates, inset,
 * clipped to the frame, and cut at its bottom corners. `atteso` starts from the material colour
 * `m` and adds each visible source's difference from `m`, scaled by its opacity. A source is the
 * open picture faded by the opening, or each module of a tab change placed where the claim says.
 */
#include "ModelloFotogramma.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AnalisiMoto {

namespace {
// Inside the shape but off its edge and its rounded bottom corners, whose
// antialiasing and rim the pictures at rest do not model.
constexpr int kMargine = 3;
constexpr int kAngolo = 40;
} // namespace

int scarto(const Colore& a, const Colore& b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

bool Maschera::contiene(int x, int y) const
{
    if (!r.contains(x, y))
        return false;
    // A pixel in the last `kAngolo` rows above `basso` and within `kAngolo` of either side is cut.
    // For example, with `r.left()` = 10, x < 50 is excluded in that band.
    const bool angolo = y > basso - kAngolo && (x < r.left() + kAngolo || x > r.right() - kAngolo);
    return !angolo;
}

Maschera maschera(const QRectF& forma, QPoint origine, const Vista& v)
{
    // Subtracting `origine` moves the shape into frame coordinates, and `toAlignedRect` rounds it
    // outward.
    const QRect f = forma.translated(-origine).toAlignedRect();
    Maschera m;
    m.basso = f.bottom() - kMargine;
    // The clip to the view keeps `contiene` from accepting pixels outside the frame.
    m.r = f.adjusted(kMargine, kMargine, -kMargine, -kMargine).intersected(QRect(0, 0, v.larghezza, v.altezza));
    return m;
}

const ModelloFotogramma::Sorgente* ModelloFotogramma::sorgente(const QString& tab) const
{
    for (const Sorgente& s : sorgenti)
        if (s.tab == tab)
            return &s;
    return nullptr;
}

ModelloFotogramma::Atteso ModelloFotogramma::atteso(const Quadro& q, int x, int y) const
{
    Atteso a{m, 0, 0};
    auto aggiungi = [&](const Colore& riposo, double opacita) {
        const Colore d{riposo[0] - m[0], riposo[1] - m[1], riposo[2] - m[2]};
        // For example, a difference of (20, −50, 10) at opacity 0.5 gives a strength of 25.
        const int forza = int(opacita * std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])}));
        // Only contributions stronger than 6 count as a source.
        if (forza > 6)
            ++a.sorgenti;
        a.forza = std::max(a.forza, forza);
        for (int j = 0; j < 3; ++j)
            a.c[j] += int(std::lround(opacita * d[j]));
    };
    if (tipo != Tipo::cambio) {
        if (formaAperta.contiene(x, y))
            aggiungi(aperta.at(x, y), std::clamp(q.apertura, 0.0, 1.0));
        return a;
    }
    // Before the change the old module rests where it stands, after it the new one.
    QList<Modulo> moduli = q.moduli;
    // When the claim lists no module, the whole old source is used before `inizioCambio` and the
    // whole new one from then on, each fully opaque at its rest place.
    if (moduli.isEmpty() && !sorgenti.isEmpty()) {
        const Sorgente& s = q.us < inizioCambio ? sorgenti.first() : sorgenti.last();
        moduli.append({s.tab, QRectF(s.dove).translated(origine), 1.0});
    }
    for (const Modulo& mod : std::as_const(moduli)) {
        const Sorgente* s = sorgente(mod.tab);
        if (!s)
            continue;
        const QRectF dove = mod.dove.translated(-origine);
        // Maps the frame pixel into the source's rest picture: its offset from the module's
        // rounded current top-left, plus the rest top-left.
        const int sx = x - int(std::lround(dove.left())) + s->dove.left();
        const int sy = y - int(std::lround(dove.top())) + s->dove.top();
        if (!s->dove.contains(sx, sy) || !s->forma.contiene(sx, sy))
            continue;
        aggiungi(s->riposo.at(sx, sy), mod.opacita);
    }
    return a;
}

} // namespace AnalisiMoto
