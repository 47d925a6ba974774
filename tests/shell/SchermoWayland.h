#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// The whole screen of the Wayland session the test runs in, native windows
// and all: grim under sway (wlroots' screencopy), KWin's own screenshot
// interface under KWin, which answers only a client the session grants it
// (scripts/con-kwin.sh lifts the check, as a Plasma desktop file would for
// its screenshot tool). A null image when the compositor gives none.
namespace SchermoWayland {

inline bool suKWin() { return qEnvironmentVariableIsEmpty("SWAYSOCK"); }

inline QImage daKWin()
{
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0)
        return {};
    QVariantMap risposta;
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                                        QStringLiteral("org.kde.KWin.ScreenShot2"),
                                                        QStringLiteral("CaptureWorkspace"));
        m.setArguments({QVariantMap{{QStringLiteral("native-resolution"), true}},
                        QVariant::fromValue(QDBusUnixFileDescriptor(tubo[1]))});
        ::close(tubo[1]);
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
        if (r.type() == QDBusMessage::ReplyMessage)
            risposta = qdbus_cast<QVariantMap>(r.arguments().value(0));
        else
            qWarning("KWin gave no screenshot: %s", qPrintable(r.errorMessage()));
    } // every copy of the writing end closed: the read below ends with KWin's
    QByteArray dati;
    char blocco[65536];
    for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        dati.append(blocco, n);
    }
    ::close(tubo[0]);
    const int w = risposta.value(QStringLiteral("width")).toInt(), h = risposta.value(QStringLiteral("height")).toInt();
    const int riga = risposta.value(QStringLiteral("stride")).toInt();
    const auto formato = static_cast<QImage::Format>(risposta.value(QStringLiteral("format")).toInt());
    if (w <= 0 || h <= 0 || dati.size() < qsizetype(riga) * h)
        return {};
    return QImage(reinterpret_cast<const uchar*>(dati.constData()), w, h, riga, formato).convertToFormat(QImage::Format_RGB32);
}

inline QImage schermo()
{
    if (suKWin())
        return daKWin();
    QTemporaryDir d;
    QProcess::execute(QStringLiteral("grim"), {d.filePath(QStringLiteral("s.png"))});
    return QImage(d.filePath(QStringLiteral("s.png")));
}

} // namespace SchermoWayland
