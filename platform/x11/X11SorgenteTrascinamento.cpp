/*
 * Keeps a copy of one drag's data and gives it to X programs that ask for the XdndSelection. The
 * constructor splits the data into plain text and the other formats, opens its own X connection,
 * looks up the selection atom and installs itself as a native event filter on the application.
 * Each SelectionRequest for that selection gets either the list of targets or the bytes of one
 * target, written as a property on the requestor's window, then a SelectionNotify. Atom names are
 * cached both ways in nomi_. The destructor removes the filter and closes the connection.
 */
#include "X11SorgenteTrascinamento.h"

#include "X11Connessione.h"

#include <QCoreApplication>
#include <QMimeData>
#include <xcb/xcb.h>

namespace {
// The text forms X programs ask for, UTF-8 all but STRING (Latin-1).
const QList<QByteArray> kTesto = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};
} // namespace

X11SorgenteTrascinamento::X11SorgenteTrascinamento(const QMimeData& dati)
    : testo_(dati.text()), conTesto_(dati.hasText())
{
    // text/plain is left out because obiettivi() already lists it among kTesto, and datiPer()
    // serves those names from testo_ before it searches the stored formats.
    for (const QString& f : dati.formats())
        if (f != QLatin1String("text/plain"))
            formati_.append({f, dati.data(f)});
    const X11Connessione x = X11Connessione::apri();
    conn_ = x.conn;
    // Without a connection no filter is installed, so no request is ever answered; the destructor
    // skips its cleanup on the same test.
    if (!conn_)
        return;
    selezione_ = X11Connessione::atomo(conn_, "XdndSelection");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11SorgenteTrascinamento::~X11SorgenteTrascinamento()
{
    if (!conn_)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    xcb_disconnect(conn_);
}

// The X targets the drag's data can be given as.
QList<QByteArray> X11SorgenteTrascinamento::obiettivi() const
{
    QList<QByteArray> lista{"TARGETS"};
    for (const auto& [formato, byte] : formati_)
        lista << formato.toUtf8();
    if (conTesto_)
        lista << kTesto;
    return lista;
}

// The bytes for the X target named `nome`; empty when the drag has none.
QByteArray X11SorgenteTrascinamento::datiPer(const QByteArray& nome) const
{
    if (kTesto.contains(nome))
        return nome == "STRING" ? testo_.toLatin1() : testo_.toUtf8();
    for (const auto& [formato, byte] : formati_)
        if (formato.toUtf8() == nome)
            return byte;
    return {};
}

QByteArray X11SorgenteTrascinamento::nomeAtomo(uint32_t a)
{
    if (const auto it = nomi_.constFind(a); it != nomi_.cend())
        return *it;
    X11Risposta<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(conn_, xcb_get_atom_name(conn_, a), nullptr));
    const QByteArray nome = r ? QByteArray(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()))
                              : QByteArray();
    // A failed lookup is cached as an empty name too, so the server is asked only once per atom.
    nomi_.insert(a, nome);
    return nome;
}

uint32_t X11SorgenteTrascinamento::atomo(const QByteArray& nome)
{
    for (auto it = nomi_.cbegin(); it != nomi_.cend(); ++it)
        if (it.value() == nome)
            return it.key();
    const uint32_t a = X11Connessione::atomo(conn_, nome.constData());
    nomi_.insert(a, nome);
    return a;
}

bool X11SorgenteTrascinamento::nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*)
{
    if (tipo != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(messaggio);
    if ((e->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* r = static_cast<const xcb_selection_request_event_t*>(messaggio);
    if (r->selection != selezione_)
        return false;
    // An old client names no property: the target is the property then.
    const uint32_t proprieta = r->property ? r->property : r->target;
    const QByteArray nome = nomeAtomo(r->target);
    bool dato = false;
    if (nome == "TARGETS") {
        QList<uint32_t> atomi;
        for (const QByteArray& o : obiettivi())
            atomi << atomo(o);
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r->requestor, proprieta, XCB_ATOM_ATOM, 32,
                            uint32_t(atomi.size()), atomi.constData());
        dato = true;
    } else if (const QByteArray byte = datiPer(nome); !byte.isEmpty()) {
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, r->requestor, proprieta, r->target, 8,
                            uint32_t(byte.size()), byte.constData());
        dato = true;
    }
    xcb_selection_notify_event_t risposta{};
    risposta.response_type = XCB_SELECTION_NOTIFY;
    risposta.time = r->time;
    risposta.requestor = r->requestor;
    risposta.selection = r->selection;
    risposta.target = r->target;
    // Property None tells the requestor the conversion failed.
    risposta.property = dato ? proprieta : XCB_NONE;
    xcb_send_event(conn_, false, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&risposta));
    xcb_flush(conn_);
    return true; // answered: the toolkit would refuse it
}
