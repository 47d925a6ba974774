// GIO's headers first: GLib names a struct field `signals`, which Qt's
// headers would turn into a keyword.
#include <gio/gio.h>

#include "OsservatoreBanner.h"

#include <QMetaObject>
#include <QTimer>

#include <mutex>
#include <thread>

namespace {

// Compared with each message's interface in the filter; the match rules in collega use the same
// name.
const char* const kInterfaccia = "org.freedesktop.Notifications";

} // namespace

// Shared with the thread that connects and with GDBus's own, where the
// filter runs: the watcher may be gone by the time either looks.
struct OsservatoreBanner::Monitor {
    // Guards every field, both the pointer read by aOsservatore and the fields that collega writes
    // from its thread.
    std::mutex m;
    // Set by the constructor and cleared under the lock by the destructor. A queued call that is
    // already posted is dropped by Qt if its context object is deleted.
    OsservatoreBanner* osservatore = nullptr;
    GDBusConnection* connessione = nullptr;
    guint filtro = 0;
    bool attivo = false;

    // Runs when the last shared owner, the watcher or collega's thread, lets go; the filter's weak
    // pointer does not keep it. Removing the filter frees its Debole through the destroy notify.
    ~Monitor()
    {
        if (!connessione)
            return;
        g_dbus_connection_remove_filter(connessione, filtro);
        g_object_unref(connessione);
    }

    // Reads the pointer under the lock and queues f onto the watcher's thread, where it runs
    // later.
    template<class F>
    void aOsservatore(F f)
    {
        std::lock_guard bloccato(m);
        if (osservatore)
            QMetaObject::invokeMethod(osservatore, [o = osservatore, f] { f(*o); }, Qt::QueuedConnection);
    }
};

namespace {

using Debole = std::weak_ptr<OsservatoreBanner::Monitor>;

// Takes every message the bus shows us, so that GDBus answers none of them:
// a monitor that sends anything is cut off.
GDBusMessage* filtro(GDBusConnection*, GDBusMessage* messaggio, gboolean entrante, gpointer dati)
{
    const auto tipo = g_dbus_message_get_message_type(messaggio);
    // The answer to our own call to become a monitor.
    if (!entrante || tipo == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || tipo == G_DBUS_MESSAGE_TYPE_ERROR)
        return messaggio;
    // Empty once both the watcher and the connecting thread have released the Monitor; the message
    // is still swallowed.
    const auto monitor = static_cast<Debole*>(dati)->lock();
    const char* interfaccia = g_dbus_message_get_interface(messaggio);
    const char* membro = g_dbus_message_get_member(messaggio);
    if (monitor && interfaccia && membro && g_str_equal(interfaccia, kInterfaccia)) {
        if (tipo == G_DBUS_MESSAGE_TYPE_METHOD_CALL && g_str_equal(membro, "Notify")) {
            GVariant* corpo = g_dbus_message_get_body(messaggio);
            // Normal urgency is assumed; g_variant_lookup leaves it unchanged when the hint is
            // absent. 2 is critical under the notification spec.
            guchar urgenza = 1;
            // Checking the full Notify signature first makes child 6 surely the a{sv} hints.
            if (corpo && g_variant_is_of_type(corpo, G_VARIANT_TYPE("(susssasa{sv}i)"))) {
                GVariant* suggerimenti = g_variant_get_child_value(corpo, 6);
                g_variant_lookup(suggerimenti, "urgency", "y", &urgenza);
                g_variant_unref(suggerimenti);
            }
            monitor->aOsservatore([critica = urgenza >= 2](OsservatoreBanner& o) { o.notifica(critica); });
        } else if (tipo == G_DBUS_MESSAGE_TYPE_SIGNAL
                   && (g_str_equal(membro, "NotificationClosed") || g_str_equal(membro, "ActionInvoked"))) {
            monitor->aOsservatore([](OsservatoreBanner& o) { o.chiusa(); });
        }
    }
    // The filter holds a reference to each message; returning null drops it, so it must be
    // released here.
    g_object_unref(messaggio);
    return nullptr;
}

void collega(const std::shared_ptr<OsservatoreBanner::Monitor>& monitor, const QByteArray& indirizzo)
{
    GError* errore = nullptr;
    // With no address given, the session bus's address is looked up.
    gchar* bus = indirizzo.isEmpty() ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &errore)
                                     : g_strdup(indirizzo.constData());
    // A private connection rather than the shared one, since a monitoring connection can do
    // nothing else. The message-bus flag makes GDBus register with Hello.
    GDBusConnection* c =
        bus ? g_dbus_connection_new_for_address_sync(
                  bus,
                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                       | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                  nullptr, nullptr, &errore)
            : nullptr;
    g_free(bus);
    g_clear_error(&errore);
    if (!c)
        return;
    // The filter goes in before BecomeMonitor so no message after the switch reaches GDBus's own
    // handling. The Debole is heap-allocated and deleted by the destroy notify.
    const guint f = g_dbus_connection_add_filter(c, filtro, new Debole(monitor),
                                                 [](gpointer d) { delete static_cast<Debole*>(d); });
    const gchar* regole[] = {
        "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
        "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'",
        "type='signal',interface='org.freedesktop.Notifications',member='ActionInvoked'",
        nullptr,
    };
    // Only the three rules are watched; the call waits at most 5000 ms.
    GVariant* risposta = g_dbus_connection_call_sync(
        c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
        g_variant_new("(^asu)", regole, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &errore);
    const bool preso = risposta != nullptr;
    if (risposta)
        g_variant_unref(risposta);
    g_clear_error(&errore);
    {
        // The connection is stored even when the bus refused, so ~Monitor still releases it.
        std::lock_guard bloccato(monitor->m);
        monitor->connessione = c;
        monitor->filtro = f;
        monitor->attivo = preso;
    }
    // Emitted on success and failure alike, so a reader of attivo sees the outcome either way.
    monitor->aOsservatore([](OsservatoreBanner& o) { emit o.attivoChanged(); });
}

} // namespace

OsservatoreBanner::OsservatoreBanner(const QString& indirizzo, QObject* parent)
    : QObject(parent), monitorCondiviso_(std::make_shared<Monitor>()), scadenza_(new QTimer(this))
{
    scadenza_->setSingleShot(true);
    connect(scadenza_, &QTimer::timeout, this, [this] { setVisibile(false); });
    // Set before the thread starts, so the first messages already find the watcher.
    monitorCondiviso_->osservatore = this;
    // Connecting waits on the bus: never on the caller's thread.
    std::thread([m = monitorCondiviso_, a = indirizzo.toUtf8()] { collega(m, a); }).detach();
}

OsservatoreBanner::~OsservatoreBanner()
{
    std::lock_guard bloccato(monitorCondiviso_->m);
    // The Monitor may outlive the watcher, in the thread or the filter; only the pointer is
    // cleared.
    monitorCondiviso_->osservatore = nullptr;
}

bool OsservatoreBanner::attivo() const
{
    std::lock_guard bloccato(monitorCondiviso_->m);
    return monitorCondiviso_->attivo;
}

// Each new notification restarts the timer, extending the banner's time; a critical one gets
// 120000 ms.
void OsservatoreBanner::notifica(bool critica)
{
    setVisibile(true);
    scadenza_->start(critica ? kDurataCriticaMs : kDurataBannerMs);
}

// Any close or action hides the banner, even if it concerned an older notification.
void OsservatoreBanner::chiusa()
{
    scadenza_->stop();
    setVisibile(false);
}

// Visibility changes only through here, so visibileChanged fires only on a real change.
void OsservatoreBanner::setVisibile(bool v)
{
    if (v == visibile_)
        return;
    visibile_ = v;
    emit visibileChanged();
}
