#include "finestra/Disegno.h"

#include "SchedaChiusa.h"
#include "StratiPulsanti.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>

namespace Disegno {

QColor materiale()
{
    return AspettoScheda::materiale();
}

QColor primario(double opacita)
{
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(opacita));
    return c;
}

QColor secondario()
{
    return primario(0.6);
}

namespace {
// How far along each edge a continuous corner begins, per unit of radius,
// and how far its control points reach towards the vertex: a longer, flatter
// run-in than a circular arc (1 and 0.55), so the curvature starts gently.
constexpr double kEstensione = 1.28;
constexpr double kTensione = 0.68;

void angolo(QPainterPath& path, QPointF vertice, QPointF versoInizio, QPointF versoFine, double r)
{
    // versoInizio/versoFine: unit vectors from the vertex along the two edges.
    const double e = r * kEstensione;
    const QPointF inizio = vertice + versoInizio * e;
    const QPointF fine = vertice + versoFine * e;
    path.lineTo(inizio);
    path.cubicTo(inizio + (vertice - inizio) * kTensione, fine + (vertice - fine) * kTensione, fine);
}
} // namespace

QPainterPath rettangoloContinuo(const QRectF& r, double raggioSopra, double raggioSotto)
{
    const double limite = std::min(r.width(), r.height()) / (2 * kEstensione);
    const double rs = std::clamp(raggioSopra, 0.0, limite);
    const double ri = std::clamp(raggioSotto, 0.0, limite);
    QPainterPath p;
    p.moveTo(r.left() + rs * kEstensione, r.top());
    auto vertice = [&](QPointF v, QPointF a, QPointF b, double raggio) {
        if (raggio <= 0)
            p.lineTo(v);
        else
            angolo(p, v, a, b, raggio);
    };
    vertice(r.topRight(), {-1, 0}, {0, 1}, rs);
    vertice(r.bottomRight(), {0, -1}, {-1, 0}, ri);
    vertice(r.bottomLeft(), {1, 0}, {0, -1}, ri);
    vertice(r.topLeft(), {0, 1}, {1, 0}, rs);
    p.closeSubpath();
    return p;
}

void ombra(QPainter& p, const QPainterPath& forma, const QColor& colore, double raggio, QPointF spostamento)
{
    if (colore.alpha() == 0 || raggio <= 0)
        return;
    // The shape blurred, so the shadow fades from under the shape outwards
    // and follows its corners. A blur this soft loses nothing when made
    // small: its radius 8 pixels (at most half size for the tight ones),
    // stretched back as it is drawn, a frame of a growing panel costs a
    // picture a few hundred pixels large. What its tail leaves past the
    // radius is a level or two: cut there, as the windows' margins cut it.
    const qreal dpr = std::max<qreal>(p.device() ? p.device()->devicePixelRatioF() : 1.0, 1.0);
    const double scala = std::min(0.5, 8 / raggio) * dpr;
    const double margine = raggio + 2;
    const QRectF area = forma.boundingRect().adjusted(-margine, -margine, margine, margine);
    QTransform piccola;
    piccola.scale(scala, scala);
    piccola.translate(-area.left(), -area.top());
    const QPainterPath ridotta = piccola.map(forma);
    // The last few, for the frames of a shape at rest. Each thread its own:
    // the notch's pictures are made on a worker while the GUI thread draws.
    struct Fatta {
        QPainterPath forma;
        QRgb colore;
        double raggio;
        QImage immagine;
    };
    thread_local std::array<Fatta, 4> fatte;
    thread_local size_t prossima = 0;
    const QImage* immagine = nullptr;
    for (const Fatta& f : fatte)
        if (!f.immagine.isNull() && f.colore == colore.rgba() && f.raggio == raggio * scala && f.forma == ridotta)
            immagine = &f.immagine;
    if (!immagine) {
        const QSize lato = (area.size() * scala).toSize() + QSize(2, 2);
        // Stretched once, not as it is drawn: wherever the shape lies, its
        // shadow is the same pixels, as the notch's kept pictures expect.
        QImage piena = ombraSfocata(ridotta, lato, raggio * scala, colore)
                           .scaled((QSizeF(lato) * dpr / scala).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        piena.setDevicePixelRatio(dpr);
        Fatta& f = fatte[prossima++ % fatte.size()];
        f = {ridotta, colore.rgba(), raggio * scala, std::move(piena)};
        immagine = &f.immagine;
    }
    p.drawImage(area.topLeft() + spostamento, *immagine);
}

QPixmap istantanea(QWidget* w, QSize dimensione, qreal dpr)
{
    QPixmap faccia(dimensione * dpr);
    faccia.setDevicePixelRatio(dpr);
    faccia.fill(Qt::transparent);
    if (!w)
        return faccia;
    if (w->layout())
        w->layout()->activate();
    w->render(&faccia, QPoint(), QRegion(), QWidget::DrawChildren);
    return faccia;
}

} // namespace Disegno
