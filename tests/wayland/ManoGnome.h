// GNOME Shell's pointer, keyboard and screen for tests in its headless
// session (scripts/con-gnome.sh): one remote-desktop session of Mutter's
// for the whole test (a new one may leave XWayland without a pointer), and
// the Shell's screenshots, which it gives only to the owner of
// org.gnome.Screenshot.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPoint>
#include <QSize>
#include <QThread>

class ManoGnome {
public:
    // The virtual monitor's size; false when Mutter refuses a session.
    bool avvia(QSize schermo = {1920, 1080})
    {
        schermo_ = schermo;
        bus_.registerService(QStringLiteral("org.gnome.Screenshot"));
        const QDBusMessage r = bus_.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession")));
        if (r.type() != QDBusMessage::ReplyMessage)
            return false;
        sessione_ = r.arguments().value(0).value<QDBusObjectPath>().path();
        return chiama(QStringLiteral("Start"), {});
    }

    // Only relative motion works without a screencast: from the bottom-left
    // corner (the top-left one is the hot corner), which Mutter clamps to.
    bool muovi(QPoint p)
    {
        return relativo(-10000, 10000) && relativo(-10000, 0) && relativo(p.x(), p.y() - (schermo_.height() - 1));
    }
    bool clic()
    {
        const bool premuto = pulsante(true);
        QThread::msleep(50);
        return pulsante(false) && premuto;
    }
    // The left button held down and let go, apart: a drag between them.
    bool premi() { return pulsante(true); }
    bool rilascia() { return pulsante(false); }
    // From where the pointer is now.
    bool sposta(double dx, double dy) { return relativo(dx, dy); }
    // Presses the keysyms in order and releases them the other way round.
    bool tasti(const QList<uint>& simboli)
    {
        bool ok = true;
        for (uint s : simboli)
            ok = chiama(QStringLiteral("NotifyKeyboardKeysym"), {s, true}) && ok;
        for (auto s = simboli.crbegin(); s != simboli.crend(); ++s)
            ok = chiama(QStringLiteral("NotifyKeyboardKeysym"), {*s, false}) && ok;
        return ok;
    }
    // The whole screen, as the Shell draws it, into `file` (a full path).
    bool schermata(const QString& file)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell.Screenshot"),
                                                        QStringLiteral("/org/gnome/Shell/Screenshot"),
                                                        QStringLiteral("org.gnome.Shell.Screenshot"),
                                                        QStringLiteral("Screenshot"));
        m.setArguments({false, false, file});
        const QDBusMessage r = bus_.call(m);
        return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
    }

private:
    bool relativo(double dx, double dy) { return chiama(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy}); }
    bool pulsante(bool premuto) { return chiama(QStringLiteral("NotifyPointerButton"), {272, premuto}); } // BTN_LEFT
    bool chiama(const QString& metodo, const QVariantList& argomenti)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), sessione_,
                                                        QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), metodo);
        m.setArguments(argomenti);
        return bus_.call(m).type() == QDBusMessage::ReplyMessage;
    }

    QDBusConnection bus_ = QDBusConnection::sessionBus();
    QString sessione_;
    QSize schermo_;
};
