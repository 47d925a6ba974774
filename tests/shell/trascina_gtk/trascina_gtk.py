#!/usr/bin/python3
# A GTK 3 window standing in for a GTK file manager in the drag tests:
#   trascina_gtk.py X Y [FILE [piena]]
# shows a 300x300 window at X, Y (maximized with "piena": a native Wayland
# window cannot place itself) and prints "pronta". It takes drops of
# files, printing "offerti <types>" and "uri <uris>" for each. With FILE, a
# press on it drags that file as a URL list, as Nautilus offers it, and
# prints "finito" at the end, after "annullato" when no one took it.
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    finestra = Gtk.Window(title='trascina-gtk')
    finestra.set_default_size(300, 300)
    finestra.move(int(sys.argv[1]), int(sys.argv[2]))
    finestra.drag_dest_set(Gtk.DestDefaults.ALL, [], Gdk.DragAction.COPY)
    finestra.drag_dest_add_uri_targets()

    def ricevuti(_w, contesto, _x, _y, dati, _info, _t):
        print('offerti', ' '.join(str(t) for t in contesto.list_targets()), flush=True)
        print('uri', ' '.join(dati.get_uris()), flush=True)

    finestra.connect('drag-data-received', ricevuti)
    if len(sys.argv) > 3:
        uri = GLib.filename_to_uri(sys.argv[3])
        finestra.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
        finestra.drag_source_add_uri_targets()
        finestra.connect('drag-data-get', lambda _w, _c, dati, _i, _t: dati.set_uris([uri]))
        finestra.connect('drag-end', lambda *_: print('finito', flush=True))
        finestra.connect('drag-failed', lambda *_: print('annullato', flush=True))
    finestra.connect('map-event', lambda *_: print('pronta', flush=True))
    finestra.connect('destroy', Gtk.main_quit)
    if len(sys.argv) > 4 and sys.argv[4] == 'piena':
        finestra.maximize()
    finestra.show_all()
    Gtk.main()


main()
