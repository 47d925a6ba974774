/*
 * Follows sway over its IPC socket: once connected it subscribes to window and workspace events
 * and asks for the tree, and each event that can move the focus, a full screen or a workspace asks
 * for it again. Bytes gather in a buffer that SwayIpc splits into whole messages, and leggiAlbero
 * reduces each tree to the full-screen outputs, the focused app and the visible workspaces' areas.
 * A signal fires only for the part that differs from the previous tree. At most one tree request
 * is outstanding; any asked meanwhile collapse into a single follow-up.
 */
#include "DesktopSway.h"

#include "SwayIpc.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

namespace {

// Tiled children first, then floating ones; a node lacking both keys gives an empty list.
QList<QJsonObject> figli(const QJsonObject& nodo)
{
    QList<QJsonObject> lista;
    for (const char* chiave : {"nodes", "floating_nodes"})
        for (const QJsonValue& f : nodo.value(QLatin1String(chiave)).toArray())
            lista << f.toObject();
    return lista;
}

QString tipo(const QJsonObject& n)
{
    return n.value(QLatin1String("type")).toString();
}

// Windows and their containers; sway gives workspaces a mode of their own.
bool contenitore(const QJsonObject& n)
{
    return tipo(n) == QLatin1String("con") || tipo(n) == QLatin1String("floating_con");
}

QRect rettangolo(const QJsonObject& n)
{
    // A missing rect or field reads as 0.
    const QJsonObject r = n.value(QLatin1String("rect")).toObject();
    return QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                 r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt());
}

// The full-screen mode of the windows under `nodo`: 0 none, 1 its output, 2 all outputs.
int modoSchermoIntero(const QJsonObject& nodo)
{
    // Outputs and workspaces add 0 themselves; the highest mode below wins, so one window in mode
    // 2 makes the result 2 even beside a window in mode 1.
    int modo = contenitore(nodo) ? nodo.value(QLatin1String("fullscreen_mode")).toInt() : 0;
    for (const QJsonObject& f : figli(nodo))
        modo = std::max(modo, modoSchermoIntero(f));
    return modo;
}

// The focused node under `nodo`, if any.
std::optional<QJsonObject> focus(const QJsonObject& nodo)
{
    // Depth first, so the first focused node in tree order is returned.
    if (nodo.value(QLatin1String("focused")).toBool())
        return nodo;
    for (const QJsonObject& f : figli(nodo))
        if (auto trovato = focus(f))
            return trovato;
    return std::nullopt;
}

// Window changes after which the focused window, its mode or its place may be another.
bool cambiaIlFocus(const QString& cambio)
{
    static const QStringList cambi = {"focus", "fullscreen_mode", "new", "close", "move", "floating"};
    return cambi.contains(cambio);
}

} // namespace

DesktopSway::DesktopSway(const QString& socket, QObject* parent) : StatoDesktop(parent), socket_(new QLocalSocket(this))
{
    connect(socket_, &QLocalSocket::readyRead, this, &DesktopSway::leggi);
    connect(socket_, &QLocalSocket::connected, this, [this] {
        // Subscribing and asking for the tree together means events arriving before the reply
        // still trigger another request.
        socket_->write(SwayIpc::messaggio(SwayIpc::iscrizione, R"(["window","workspace"])"));
        chiediAlbero();
    });
    connect(socket_, &QLocalSocket::errorOccurred, this, &DesktopSway::finisciAttesa);
    connect(socket_, &QLocalSocket::disconnected, this, [this] {
        // Clears the state and emits all three signals so listeners read it as empty;
        // finisciAttesa then emits nothing more.
        inArrivo_ = false;
        iscritto_ = false;
        albero_ = {};
        emit schermoInteroCambiato();
        emit appAttivaCambiata();
        emit areeDiLavoroCambiate();
    });
    // After 3 s the wait ends even without a tree; if a tree, an error or the socket's end ended
    // it first, nothing is emitted.
    QTimer::singleShot(3000, this, &DesktopSway::finisciAttesa);
    // With no socket path there is nothing to wait for.
    if (socket.isEmpty())
        inArrivo_ = false;
    else
        socket_->connectToServer(socket);
}

void DesktopSway::finisciAttesa()
{
    if (std::exchange(inArrivo_, false))
        emit appAttivaCambiata();
}

DesktopSway::Albero DesktopSway::leggiAlbero(const QJsonObject& radice)
{
    Albero a;
    QList<QRect> uscite;
    bool ovunque = false;
    for (const QJsonObject& uscita : figli(radice)) {
        const QString nome = uscita.value(QLatin1String("name")).toString();
        if (tipo(uscita) != QLatin1String("output") || nome == QLatin1String("__i3"))
            continue;
        uscite << rettangolo(uscita);
        const QString visibile = uscita.value(QLatin1String("current_workspace")).toString();
        for (const QJsonObject& spazio : figli(uscita)) {
            if (spazio.value(QLatin1String("name")).toString() != visibile)
                continue;
            a.aree << rettangolo(spazio);
            const int modo = modoSchermoIntero(spazio);
            // Mode 1 adds just this output; mode 2 on any output later replaces the list with
            // every output, e.g. outputs A and B with a mode-2 window on B give both rects.
            if (modo == 1)
                a.schermiInteri << rettangolo(uscita);
            ovunque = ovunque || modo == 2;
        }
    }
    if (ovunque)
        a.schermiInteri = uscite;
    // A workspace in focus has no window in front.
    if (const auto f = focus(radice); f && contenitore(*f)) {
        QString id = f->value(QLatin1String("app_id")).toString();
        // Windows without an app id fall back to their class.
        if (id.isEmpty())
            id = f->value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")).toString();
        // A missing pid reads as 0.
        a.app = AppAttiva{id, f->value(QLatin1String("pid")).toInteger()};
    }
    return a;
}

void DesktopSway::chiediAlbero()
{
    // The reply already on its way is not recent enough, so one more is asked after it.
    if (alberoInArrivo_) {
        alberoDaRichiedere_ = true;
        return;
    }
    alberoInArrivo_ = true;
    socket_->write(SwayIpc::messaggio(SwayIpc::albero));
}

void DesktopSway::leggi()
{
    // A partial message stays in buffer_ until the rest arrives.
    buffer_ += socket_->readAll();
    while (auto m = SwayIpc::estrai(buffer_))
        evento(m->first, m->second);
}

void DesktopSway::evento(uint32_t tipo, const QByteArray& corpo)
{
    const QJsonObject o = QJsonDocument::fromJson(corpo).object();
    switch (tipo) {
    case SwayIpc::iscrizione:
        iscritto_ = o.value(QLatin1String("success")).toBool();
        break;
    case SwayIpc::albero: {
        alberoInArrivo_ = false;
        const Albero prima = std::exchange(albero_, leggiAlbero(o));
        // The follow-up goes out only after this reply is applied, keeping one request in flight.
        if (std::exchange(alberoDaRichiedere_, false))
            chiediAlbero();
        if (albero_.schermiInteri != prima.schermiInteri)
            emit schermoInteroCambiato();
        // The first tree always emits so waiters learn the wait ended; prima.app is dereferenced
        // only when both sides hold an app, since the has_value comparison above short-circuits
        // otherwise.
        if (std::exchange(inArrivo_, false) || albero_.app.has_value() != prima.app.has_value()
            || (albero_.app && (albero_.app->id != prima.app->id || albero_.app->pid != prima.app->pid)))
            emit appAttivaCambiata();
        if (albero_.aree != prima.aree)
            emit areeDiLavoroCambiate();
        break;
    }
    case SwayIpc::eventoFinestra:
        if (cambiaIlFocus(o.value(QLatin1String("change")).toString()))
            chiediAlbero();
        break;
    case SwayIpc::eventoSpazio:
        // Every workspace event asks for the tree; only a focus change also emits desktopCambiato
        // at once.
        if (o.value(QLatin1String("change")).toString() == QLatin1String("focus"))
            emit desktopCambiato();
        chiediAlbero();
        break;
    default:
        break;
    }
}
