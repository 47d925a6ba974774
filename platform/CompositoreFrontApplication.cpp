/*
 * Reports the front application from the compositor's state while it is connected, and from the
 * X11 source otherwise. X11 change signals are forwarded only while the compositor is
 * disconnected. current() matches the compositor's app id to a desktop entry, trying it as both WM
 * class and instance, then the executable's file name.
 */
#include "CompositoreFrontApplication.h"

#include "DesktopEntries.h"
#include "StatoDesktop.h"

#include <QFileInfo>

CompositoreFrontApplication::CompositoreFrontApplication(StatoDesktop& compositore, FrontApplication& x11,
                                                         const DesktopEntries& voci, QObject* parent)
    : FrontApplication(parent), compositore_(compositore), x11_(x11), voci_(voci)
{
    connect(&compositore_, &StatoDesktop::appAttivaCambiata, this, &FrontApplication::changed);
    connect(&x11_, &FrontApplication::changed, this, [this] {
        if (!compositore_.connesso())
            emit changed();
    });
}

bool CompositoreFrontApplication::inArrivo() const
{
    return compositore_.appAttivaInArrivo();
}

std::optional<AppInfo> CompositoreFrontApplication::current() const
{
    if (!compositore_.connesso())
        return x11_.current();
    const auto attiva = compositore_.appAttiva();
    if (!attiva)
        return std::nullopt;
    AppInfo info;
    info.pid = attiva->pid;
    info.idFinestra = attiva->id;
    // The executable comes from the /proc/<pid>/exe link. With no pid the name is empty, and
    // perFinestra then skips its Exec pass.
    const QString eseguibile =
        info.pid > 0 ? QFileInfo(QStringLiteral("/proc/%1/exe").arg(info.pid)).symLinkTarget() : QString();
    // An app id is meant to be the name of the application's desktop entry.
    if (auto voce = voci_.perFinestra(attiva->id, attiva->id, QFileInfo(eseguibile).fileName())) {
        info.desktopId = voce->id;
        info.nome = voce->nome;
    } else {
        // With no matching entry the raw app id serves as the name, and desktopId stays empty.
        info.nome = attiva->id;
    }
    return info;
}
