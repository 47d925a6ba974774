/*
 * Asks the desktop portal for a screenshot over the session bus and waits for the answer, which
 * arrives later as a Response signal on a request object. disponibile reads the interface's
 * version property; that call also starts the portal through activation. chiedi subscribes to the
 * request path before calling Screenshot. If the portal replies with a different path, the
 * subscription moves there. It then runs a local event loop until the answer arrives or a timeout
 * ends it, and returns a status plus the local file the portal wrote.
 */
#include "capture/helper/PortaleScreenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

namespace {

const QString kServizio = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kOggetto = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterfaccia = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRichiesta = QStringLiteral("org.freedesktop.portal.Request");

// Starting the portal and its backend takes seconds on a loaded machine.
constexpr int kAvvioMs = 25000;
// Without a picker the answer is a matter of seconds; with one, of the user.
constexpr int kSenzaSceltaMs = 60000;
constexpr int kConSceltaMs = 15 * 60000;

// Receives the request's Response signal.
class Ricevitore : public QObject {
    Q_OBJECT
public:
    QEventLoop ciclo;
    bool arrivata = false;
    // The starting value is neither 0 (success) nor 1 (cancelled), so an answer that never came
    // can never read as either.
    uint codice = 2;
    QVariantMap risultati;

public slots:
    void risposta(uint c, const QVariantMap& r)
    {
        arrivata = true;
        codice = c;
        risultati = r;
        // Quitting a loop that is not running has no effect, because exec resets it. That is why
        // chiedi checks arrivata rather than relying on this quit.
        ciclo.quit();
    }
};

bool ascolta(QDBusConnection& bus, const QString& percorso, Ricevitore& r)
{
    return bus.connect(kServizio, percorso, kRichiesta, QStringLiteral("Response"), &r,
                       SLOT(risposta(uint, QVariantMap)));
}

} // namespace

namespace PortaleScreenshot {

bool disponibile()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(kServizio, kOggetto, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << kInterfaccia << QStringLiteral("version");
    // Any reply other than a normal one counts as unavailable, including an error or no answer
    // within kAvvioMs.
    return bus.call(m, QDBus::Block, kAvvioMs).type() == QDBusMessage::ReplyMessage;
}

Risposta chiedi(bool interattiva)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    // The request's path is known before the call, so its answer cannot be missed.
    const QString gettone = QStringLiteral("halvora%1").arg(QRandomGenerator::global()->generate());
    // The portal builds the request path from the caller's unique name without its leading ':' and
    // with '.' replaced by '_', followed by the handle token. For example, ":1.42" gives
    // ".../request/1_42/halvora<n>".
    QString mittente = bus.baseService().mid(1);
    mittente.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString atteso = kOggetto + QStringLiteral("/request/") + mittente + QLatin1Char('/') + gettone;
    Ricevitore r;
    ascolta(bus, atteso, r);

    QDBusMessage m = QDBusMessage::createMethodCall(kServizio, kOggetto, kInterfaccia, QStringLiteral("Screenshot"));
    // The empty string is the parent-window identifier. interactive asks the portal for its
    // picker.
    m << QString() << QVariantMap{{QStringLiteral("handle_token"), gettone},
                                  {QStringLiteral("interactive"), interattiva},
                                  {QStringLiteral("modal"), true}};
    // The method reply carries only the request's object path. The picture comes later, in
    // Response.
    const QDBusMessage risposta = bus.call(m, QDBus::Block, kAvvioMs);
    if (risposta.type() != QDBusMessage::ReplyMessage || risposta.arguments().isEmpty()) {
        std::fprintf(stderr, "cattura: il portale non risponde: %s\n", qPrintable(risposta.errorMessage()));
        return {};
    }
    // An older portal answers on a path of its own choosing.
    const QString percorso = risposta.arguments().first().value<QDBusObjectPath>().path();
    // An empty path keeps the subscription on the predicted path.
    if (percorso != atteso && !percorso.isEmpty()) {
        bus.disconnect(kServizio, atteso, kRichiesta, QStringLiteral("Response"), &r, SLOT(risposta(uint, QVariantMap)));
        ascolta(bus, percorso, r);
    }
    if (!r.arrivata) {
        // The wait is 15 minutes when the user picks and 60 s otherwise. The timer is parented to
        // the loop, so it cannot fire after chiedi returns.
        QTimer::singleShot(interattiva ? kConSceltaMs : kSenzaSceltaMs, &r.ciclo, &QEventLoop::quit);
        r.ciclo.exec();
    }
    // After a timeout arrivata is still false, and the default Risposta means fallito.
    if (!r.arrivata) {
        std::fputs("cattura: il portale non ha dato la risposta\n", stderr);
        return {};
    }
    if (r.codice == 1)
        return {ContrattoCattura::annullato, {}};
    const QUrl uri(r.risultati.value(QStringLiteral("uri")).toString());
    // Any code other than 0 or 1, or a URI that is not a local file, counts as a failure.
    if (r.codice != 0 || !uri.isLocalFile()) {
        std::fprintf(stderr, "cattura: il portale non ha fatto la foto (%u)\n", r.codice);
        return {};
    }
    // The file belongs to the portal's request. The caller reads it and removes it.
    return {ContrattoCattura::salvato, uri.toLocalFile()};
}

} // namespace PortaleScreenshot

#include "PortaleScreenshot.moc"
