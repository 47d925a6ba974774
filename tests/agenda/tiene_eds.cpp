// Holds the calendar store's names on the session bus and serves nothing:
// GDBus refuses every call, and each one is told on standard output as
// "chiamata <method>". "pronto" once both names are held.
#include <gio/gio.h>
#include <cstdio>
#include <initializer_list>

namespace {

GDBusMessage* guarda(GDBusConnection*, GDBusMessage* messaggio, gboolean entrante, gpointer)
{
    if (entrante && g_dbus_message_get_message_type(messaggio) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        std::printf("chiamata %s\n", g_dbus_message_get_member(messaggio));
        std::fflush(stdout);
    }
    return messaggio;
}

} // namespace

int main()
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return 1;
    g_dbus_connection_add_filter(bus, guarda, nullptr, nullptr);
    for (const char* nome : {"org.gnome.evolution.dataserver.Sources5", "org.gnome.evolution.dataserver.Calendar8"}) {
        GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", nome, 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        guint esito = 0;
        if (r) {
            g_variant_get(r, "(u)", &esito);
            g_variant_unref(r);
        }
        if (esito != 1) // not the primary owner
            return 1;
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
