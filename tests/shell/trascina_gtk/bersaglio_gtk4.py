#!/usr/bin/python3
# A GTK 4 window standing in for Nautilus as a drop target: maximized, it
# reads the dragged files while the drag still moves over it, as Nautilus
# does to pick its action, and prints "in volo N" with how many it got
# (0 for none or an empty list: where Nautilus crashed), then "lasciati
# <uris>" for a drop. Prints "pronta" once shown.
import gi

gi.require_version('Gtk', '4.0')
gi.require_version('Gdk', '4.0')
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    app = Gtk.Application(application_id='org.halvora.BersaglioGtk4')

    def attiva(_a):
        finestra = Gtk.ApplicationWindow(application=app, title='bersaglio-gtk4')
        finestra.set_default_size(400, 300)
        bersaglio = Gtk.DropTarget.new(Gdk.FileList, Gdk.DragAction.COPY)
        bersaglio.set_preload(True)

        def valore(b, _p):
            v = b.get_value()
            if v is not None:
                print('in volo', len(v.get_files()), flush=True)

        def lasciato(_b, v, _x, _y):
            print('lasciati', ' '.join(f.get_uri() for f in (v.get_files() if v else [])), flush=True)
            return True

        bersaglio.connect('notify::value', valore)
        bersaglio.connect('drop', lasciato)
        finestra.add_controller(bersaglio)
        finestra.maximize()
        finestra.present()
        GLib.timeout_add(300, lambda: print('pronta', flush=True) and False)

    app.connect('activate', attiva)
    app.run([])


main()
