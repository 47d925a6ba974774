#include "TrascinamentoUscente.h"

#include "X11SorgenteTrascinamento.h"

#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
// The last drag's data, on offer until the next drag, or a minute.
X11SorgenteTrascinamento* ultima = nullptr;
void ritira()
{
    delete std::exchange(ultima, nullptr);
}
} // namespace

namespace TrascinamentoUscente {

Qt::DropAction esegui(QDrag& drag, Qt::DropActions azioni)
{
    static QTimer* scadenza = nullptr;
    if (!scadenza) {
        scadenza = new QTimer(QCoreApplication::instance());
        scadenza->setSingleShot(true);
        QObject::connect(scadenza, &QTimer::timeout, ritira);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, ritira);
    }
    ritira();
    const QMimeData* dati = drag.mimeData();
    if (!dati)
        return Qt::IgnoreAction;
    // Native programs ask for the data while the drag still moves, and
    // through KWin only after the drop.
    ultima = new X11SorgenteTrascinamento(*dati);
    const QSizeF lato = drag.pixmap().deviceIndependentSize();
    drag.setHotSpot(QPoint(int(lato.width() / 2), int(lato.height() / 2)));
    const Qt::DropAction fatta = drag.exec(azioni);
    scadenza->start(60000);
    // Qt keeps the drag icon's window, hidden, until the next drag: its
    // native window goes now, so none is left behind on the display.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->inherits("QShapedPixmapWindow") && !w->isVisible())
            w->destroy();
    return fatta;
}

} // namespace TrascinamentoUscente
