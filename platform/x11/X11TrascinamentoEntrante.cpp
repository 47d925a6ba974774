/*
 * Watches, without consuming them, the XDND client messages other programs send to our windows. A
 * position update marks a drag as under way and stores its point, and a leave or drop ends it
 * once. Atoms are looked up on a short-lived connection of its own, and without the position atom
 * the filter is never installed.
 */
#include "X11TrascinamentoEntrante.h"

#include "X11Connessione.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

X11TrascinamentoEntrante::X11TrascinamentoEntrante(QObject* parent) : QObject(parent)
{
    const X11Connessione x = X11Connessione::apri();
    if (!x.conn)
        return;
    // Atoms are the server's: any connection names them alike.
    posizioneAtomo_ = X11Connessione::atomo(x.conn, "XdndPosition");
    usciteAtomo_ = X11Connessione::atomo(x.conn, "XdndLeave");
    rilascioAtomo_ = X11Connessione::atomo(x.conn, "XdndDrop");
    xcb_disconnect(x.conn);
    if (posizioneAtomo_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11TrascinamentoEntrante::~X11TrascinamentoEntrante()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11TrascinamentoEntrante::nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr*)
{
    if (tipo != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(messaggio);
    // The high bit marks an event sent by another client, as drag messages are, so it is masked
    // off before comparing.
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* m = static_cast<const xcb_client_message_event_t*>(messaggio);
    if (m->format != 32)
        return false;
    // The toolkit answers them all the same: this only listens.
    if (m->type == posizioneAtomo_) {
        // The point packs x in the high 16 bits and y in the low ones: 0x00640032 gives (100, 50).
        const uint32_t punto = m->data.data32[2];
        inCorso_ = true;
        posizione_ = QPoint(int(punto >> 16), int(punto & 0xffff));
        emit sopra();
    } else if ((m->type == usciteAtomo_ || m->type == rilascioAtomo_) && inCorso_) {
        inCorso_ = false;
        emit finito(m->type == rilascioAtomo_);
    }
    // False on every path, so the toolkit still handles each message itself.
    return false;
}
