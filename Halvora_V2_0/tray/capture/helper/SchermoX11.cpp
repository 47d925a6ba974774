/*
 * Reads the X server through XCB on a connection opened in the constructor and closed in the
 * destructor. Each query yields an empty result when there is no connection or the server's reply
 * is missing. leggi turns a Z-pixmap GetImage of a drawable into a QImage, using the pixmap format
 * and visual of that drawable, which is either the root or a window's composite pixmap. finestre
 * walks the stacking list from the top and filters windows by EWMH type, state and pid. It then
 * climbs to each window's root child to take the frame's geometry.
 */
#include "capture/helper/SchermoX11.h"

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace {

// XCB replies are malloc'd and owned by the caller. This pointer releases them with std::free on
// every return path.
template <class T>
using Risposta = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Risposta<T> risposta(T* r)
{
    return Risposta<T>(r, &std::free);
}

// The position of the lowest set bit and the width of a channel mask.
int spostamento(uint32_t maschera)
{
    // For example, mask 0xf800 gives shift 11 and width 5, and mask 0xff00 gives shift 8 and width
    // 8.
    int s = 0;
    while (maschera && !(maschera & 1)) {
        maschera >>= 1;
        ++s;
    }
    return s;
}

int ampiezza(uint32_t maschera)
{
    int n = 0;
    for (; maschera; maschera >>= 1)
        n += maschera & 1;
    return n;
}

// One channel scaled to 0..255.
int canale(uint32_t pixel, uint32_t maschera)
{
    const int n = ampiezza(maschera);
    if (n == 0)
        return 0;
    const uint32_t v = (pixel & maschera) >> spostamento(maschera);
    // A channel of 8 or more bits keeps its top 8 bits. A narrower one is scaled to the full
    // range: for a 5-bit channel, 31 becomes 255 and 16 becomes 16*255/31 = 131.
    return n >= 8 ? int(v >> (n - 8)) : int(v * 255 / ((1u << n) - 1));
}

} // namespace

SchermoX11::SchermoX11()
{
    int numero = 0;
    // numero receives the screen number from $DISPLAY. The loop below advances the roots iterator
    // to that screen.
    xcb_connection_t* c = xcb_connect(nullptr, &numero);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < numero && it.rem; ++i)
        xcb_screen_next(&it);
    // If the screen number is beyond the listed roots, the connection is dropped, so connesso()
    // reports false.
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    conn_ = c;
    root_ = it.data->root;
    profondita_ = it.data->root_depth;
    visuale_ = it.data->root_visual;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_composite_id);
    if (ext && ext->present) {
        auto v = risposta(xcb_composite_query_version_reply(conn_, xcb_composite_query_version(conn_, 0, 2), nullptr));
        // NameWindowPixmap requires Composite 0.2, so both the extension and at least that version
        // must be present.
        composite_ = v && (v->major_version > 0 || v->minor_version >= 2);
    }
}

SchermoX11::~SchermoX11()
{
    if (conn_)
        xcb_disconnect(conn_);
}

QRect SchermoX11::radice() const
{
    if (!conn_)
        return {};
    auto g = risposta(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, root_), nullptr));
    // A failed query gives a null rectangle, and cattura then returns a null image.
    return g ? QRect(0, 0, g->width, g->height) : QRect();
}

QImage SchermoX11::cattura(const QRect& area) const
{
    // The area is clipped to the root first, so an area entirely off screen yields a null image
    // without asking the server.
    const QRect a = area.intersected(radice());
    if (!conn_ || a.isEmpty())
        return {};
    return leggi(root_, a, profondita_, visuale_);
}

QImage SchermoX11::catturaFinestra(uint32_t cornice) const
{
    if (!conn_ || !composite_ || !cornice)
        return {};
    auto attr = risposta(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, cornice), nullptr));
    auto g = risposta(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, cornice), nullptr));
    if (!attr || !g || attr->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    // Refused (a match error) when no compositor redirects the window.
    const xcb_pixmap_t pixmap = xcb_generate_id(conn_);
    // The checked request makes the error arrive here, synchronously. Without it the server's
    // refusal would go unseen and GetImage would read an unnamed pixmap.
    if (auto* errore = xcb_request_check(conn_, xcb_composite_name_window_pixmap_checked(conn_, cornice, pixmap))) {
        std::free(errore);
        return {};
    }
    // The pixmap holds the border too.
    const QRect tutta(0, 0, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    QImage img = leggi(pixmap, tutta, g->depth, attr->visual);
    // The pixmap can be freed here because the GetImage reply has already been received in full.
    xcb_free_pixmap(conn_, pixmap);
    return img;
}

QImage SchermoX11::leggi(uint32_t disegnabile, const QRect& a, uint8_t profondita, uint32_t idVisuale) const
{
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    int bpp = 0, riempimento = 0;
    // If no format matches the depth, bpp stays 0 and the check below refuses the drawable.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == profondita) {
            bpp = f.data->bits_per_pixel;
            riempimento = f.data->scanline_pad;
        }
    const xcb_visualtype_t* visuale = nullptr;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem && !visuale; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !visuale; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == idVisuale) {
                    visuale = v.data;
                    break;
                }
    // True-colour visuals of 16, 24 or 32 bits per pixel: what servers offer today.
    if (!visuale || visuale->_class != XCB_VISUAL_CLASS_TRUE_COLOR || (bpp != 16 && bpp != 24 && bpp != 32)
        || riempimento <= 0)
        return {};

    auto r = risposta(xcb_get_image_reply(
        conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, disegnabile, int16_t(a.x()), int16_t(a.y()),
                             uint16_t(a.width()), uint16_t(a.height()), ~0u),
        nullptr));
    if (!r)
        return {};
    // Each row is padded to scanline_pad bits. For example, width 101 at 24 bpp with pad 32: 2424
    // bits round up to 2432, so the row is 304 bytes.
    const int riga = ((a.width() * bpp + riempimento - 1) / riempimento) * riempimento / 8;
    const uint8_t* dati = xcb_get_image_data(r.get());
    // A reply shorter than rows times height is refused rather than read past its end.
    if (xcb_get_image_data_length(r.get()) < riga * a.height())
        return {};
    const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const int byte = bpp / 8;
    const uint32_t rm = visuale->red_mask, gm = visuale->green_mask, bm = visuale->blue_mask;
    // In this layout the assembled value already matches QImage's 32-bit ARGB/RGB word, so it is
    // copied with no per-channel work.
    const bool diretto = bpp == 32 && lsb && rm == 0xff0000 && gm == 0xff00 && bm == 0xff;
    // A 32-bit window keeps premultiplied alpha in the bits the colours leave.
    const bool alfa = diretto && profondita == 32;

    QImage img(a.size(), alfa ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* sorgente = dati + y * riga;
        auto* dest = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < a.width(); ++x, sorgente += byte) {
            uint32_t p = 0;
            for (int b = 0; b < byte; ++b)
                p |= uint32_t(sorgente[b]) << (lsb ? 8 * b : 8 * (byte - 1 - b));
            // The opaque path forces alpha to 0xff. Any other layout goes through the masks one
            // channel at a time.
            dest[x] = alfa ? p : diretto ? (p | 0xff000000u) : qRgb(canale(p, rm), canale(p, gm), canale(p, bm));
        }
    }
    return img;
}

uint32_t SchermoX11::atomo(const char* nome) const
{
    // only_if_exists is set, so a name the server does not know gives atom 0, and proprieta then
    // returns an empty list.
    auto r = risposta(xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 1, uint16_t(qstrlen(nome)), nome), nullptr));
    return r ? r->atom : 0;
}

QList<uint32_t> SchermoX11::proprieta(uint32_t finestra, uint32_t nome, uint32_t tipo) const
{
    QList<uint32_t> valori;
    if (!nome)
        return valori;
    auto r = risposta(
        xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, finestra, nome, tipo, 0, 16384), nullptr));
    // Only 32-bit values of the requested type are accepted. Anything else reads as an absent
    // property.
    if (!r || r->format != 32 || r->type != tipo)
        return valori;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    // The value length is in bytes, so dividing by 4 gives the number of 32-bit values.
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i)
        valori << v[i];
    return valori;
}

uint32_t SchermoX11::cornice(uint32_t finestra) const
{
    // Bounded: a broken tree must not keep us here.
    for (int passi = 0; passi < 64; ++passi) {
        auto t = risposta(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, finestra), nullptr));
        if (!t)
            return 0;
        // The ancestor whose parent is the root is the frame. A window with no parent is returned
        // as it is.
        if (t->parent == root_ || t->parent == 0)
            return finestra;
        finestra = t->parent;
    }
    // After 64 steps 0 is returned, and finestre skips that window.
    return 0;
}

QList<SchermoX11::Cornice> SchermoX11::finestre(qint64 pidEscluso) const
{
    QList<Cornice> cornici;
    if (!conn_)
        return cornici;
    const uint32_t tipo = atomo("_NET_WM_WINDOW_TYPE"), desktop = atomo("_NET_WM_WINDOW_TYPE_DESKTOP"),
                   dock = atomo("_NET_WM_WINDOW_TYPE_DOCK"), stato = atomo("_NET_WM_STATE"),
                   nascosta = atomo("_NET_WM_STATE_HIDDEN"), pid = atomo("_NET_WM_PID");
    // Bottom to top, as the window manager stacks its clients.
    QList<uint32_t> pila = proprieta(root_, atomo("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // gestite records whether a window manager publishes its list. With one, frames are found
    // through cornice. Without one, override-redirect windows are skipped.
    const bool gestite = !pila.isEmpty();
    if (!gestite) {
        // No window manager: the root's children are the windows, in stacking order.
        auto t = risposta(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
        if (t) {
            const xcb_window_t* figli = xcb_query_tree_children(t.get());
            pila = QList<uint32_t>(figli, figli + xcb_query_tree_children_length(t.get()));
        }
    }
    const QRect r = radice();
    // The list is walked in reverse so that the result is top-most first, which is the order
    // finestraSotto relies on.
    for (auto it = pila.crbegin(); it != pila.crend(); ++it) {
        const uint32_t w = *it;
        const QList<uint32_t> tipi = proprieta(w, tipo, XCB_ATOM_ATOM);
        if (tipi.contains(desktop) || tipi.contains(dock) || proprieta(w, stato, XCB_ATOM_ATOM).contains(nascosta))
            continue;
        const QList<uint32_t> p = proprieta(w, pid, XCB_ATOM_CARDINAL);
        // The pid is compared only for a window that publishes _NET_WM_PID.
        if (pidEscluso > 0 && !p.isEmpty() && qint64(p.first()) == pidEscluso)
            continue;
        const uint32_t f = gestite ? cornice(w) : w;
        if (!f)
            continue;
        auto attr = risposta(
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, f), nullptr));
        if (!attr || attr->map_state != XCB_MAP_STATE_VIEWABLE || attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY
            || (!gestite && attr->override_redirect))
            continue;
        auto g = risposta(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, f), nullptr));
        if (!g)
            continue;
        // A root child's geometry is in root coordinates. A frame lying fully outside the root
        // clips to empty and is dropped.
        const QRect fuori = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width)
                                .intersected(r);
        if (!fuori.isEmpty())
            cornici << Cornice{f, fuori};
    }
    return cornici;
}
