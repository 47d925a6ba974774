/*
 * Implements the TrayDisegno helpers: fonts at a pixel size, symbol pixmaps centred at the
 * device's pixel ratio, a cached dashed outline, showing and hiding help text, and file icons from
 * the icon theme. Drawing with a painter that has no device falls back to a ratio of 1.0.
 */
#include "views/TrayDisegno.h"

#include "Simboli.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>
#include <QIcon>
#include <QMimeDatabase>

namespace TrayDisegno {

QFont carattere(const QFont& base, int pixel, QFont::Weight peso, qreal spaziatura)
{
    QFont f = base;
    f.setPixelSize(pixel);
    f.setWeight(peso);
    if (spaziatura > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spaziatura);
    return f;
}

void simbolo(QPainter& p, const QString& nome, const QRectF& dove, int lato, const QColor& colore)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = Simboli::pixmap(nome, lato, colore, dpr);
    // The square of side `lato` is centred on `dove`. For dove (0,0,40,40) and lato 16 it is
    // (12,12,16,16). The whole pixmap is the source, so its physical pixels map into that logical
    // square.
    const QRectF r(dove.center().x() - lato / 2.0, dove.center().y() - lato / 2.0, lato, lato);
    p.drawPixmap(r, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

namespace {
void tratteggia(QPainter& p, const QRectF& dove, const QColor& colore)
{
    QPen penna(colore, 2.0, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths are in units of the pen width.
    penna.setDashPattern({4.0, 2.0});
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(penna);
    p.setBrush(Qt::NoBrush);
    // Inset by 1 so the 2 px line stays inside `dove`.
    p.drawRoundedRect(dove.adjusted(1, 1, -1, -1), 16, 16);
    p.restore();
}
} // namespace

void bordoTratteggiato(QPainter& p, const QRectF& dove, const QColor& colore)
{
    // Kept as a picture: stroking the dashes again costs a good part of
    // every paint of the tray.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRect intero = dove.toAlignedRect();
    // The cached picture is used only on whole-pixel rectangles under at most a translation.
    // Otherwise the stored bitmap would land off-grid or be scaled, so the outline is stroked
    // directly.
    if (QRectF(intero) != dove || p.worldTransform().type() > QTransform::TxTranslate) {
        tratteggia(p, dove, colore);
        return;
    }
    // The key holds size, colour and pixel ratio, so each different outline gets its own pixmap.
    const QString chiave = QStringLiteral("halvora-tratteggio|%1x%2|%3|%4")
                               .arg(intero.width())
                               .arg(intero.height())
                               .arg(colore.rgba64().toArgb32(), 0, 16)
                               .arg(dpr);
    QPixmap bordo;
    if (!QPixmapCache::find(chiave, &bordo)) {
        // The pixmap is allocated in physical pixels. Setting its ratio makes it draw at the
        // logical size.
        bordo = QPixmap(intero.size() * dpr);
        bordo.setDevicePixelRatio(dpr);
        bordo.fill(Qt::transparent);
        QPainter q(&bordo);
        tratteggia(q, QRectF(QPointF(0, 0), intero.size()), colore);
        q.end();
        // The cache may evict the entry; the outline is then drawn again on a later paint.
        QPixmapCache::insert(chiave, bordo);
    }
    p.drawPixmap(intero.topLeft(), bordo);
}

void mostraAiuto(QWidget* w, const QHelpEvent* evento, const QString& testo)
{
    // Empty text hides any help already shown instead of showing an empty tip.
    if (testo.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(evento->globalPos(), testo, w);
}

QIcon iconaFile(const QString& percorso)
{
    Simboli::preparaTema();
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(percorso);
    // Tries the type's own icon, then its generic icon, then a plain text icon, and returns the
    // first one the theme has. It returns a null icon when none is found.
    for (const QString& nome : {tipo.iconName(), tipo.genericIconName(), QStringLiteral("text-x-generic")}) {
        const QIcon i = QIcon::fromTheme(nome);
        if (!i.isNull())
            return i;
    }
    return {};
}

} // namespace TrayDisegno
