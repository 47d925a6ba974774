/*
 * Maps the symbol names the interface uses to SVG pictures shipped as resources under :/simboli,
 * and renders them as pixmaps in one colour. The table is built once, on first use; esiste, nomi
 * and percorso only read it, and icona is built from pixmap. pixmap renders the SVG into a
 * transparent image at device-pixel size, recolours each pixel by its darkness and alpha, and
 * keeps the result in QPixmapCache under the name, side, colour and ratio. preparaTema is a
 * separate path: it points QIcon's theme lookup at the desktop's icon folders, once per process.
 */
#include "Simboli.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace {

// The symbols the interface names, each drawn for it in simboli/ (a
// variant drawn alike points at its twin's picture): a symbol means the
// same whatever icon theme the desktop has.
const QHash<QString, QString>& tabella()
{
    // A function-local static, so the table is built on the first call only and every later call
    // returns the same one.
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> t;
        for (const char* nome : {
             "arrow.counterclockwise", "arrow.down.app.fill", "arrow.down.circle.fill", "arrow.up.forward.app",
             "arrow.up.left.and.arrow.down.right", "backward.fill", "battery.100.bolt", "battery.50", "bell",
             "bell.fill", "bounds.size.width", "bubble.left.fill", "calendar", "calendar.badge.checkmark", "camera.fill",
             "camera.viewfinder", "checklist", "checkmark", "checkmark.circle.fill", "checkmark.shield.fill",
             "chevron.up", "circle", "clock", "doc.on.clipboard", "doc.on.clipboard.fill", "exclamationmark.triangle",
             "exclamationmark.triangle.fill", "forward.fill", "gearshape.fill", "globe", "hand.raised",
             "hand.raised.fill", "lock.circle", "lock.shield", "macwindow", "magnifyingglass", "mic.fill",
             "minus.circle", "music.note", "music.note.list", "note.txt", "pause.circle.fill", "pause.fill", "pencil",
             "person.badge.key", "person.fill.viewfinder", "pip.enter", "play.circle.fill", "play.fill",
             "play.rectangle.fill", "playpause.fill", "plus.circle", "power", "power.circle.fill", "powerplug.fill",
             "questionmark.circle", "repeat", "slider.horizontal.3", "sparkles", "speaker.slash.fill",
             "square.and.arrow.up", "square.dashed", "square.fill", "square.on.square", "stop.circle.fill",
             "text.viewfinder", "timer", "transform.rotation.z", "transform.scale.y", "trash",
             "tray.and.arrow.down.fill", "tray.fill", "video.fill", "video.slash", "video.slash.fill", "wand.and.rays",
             "waveform", "waveform.circle.fill", "xmark", "xmark.circle.fill",
             })
            t.insert(QString::fromLatin1(nome), QString::fromLatin1(nome));
        // Aliases map one name to another name's picture: percorso("stop.fill") gives
        // ":/simboli/square.fill.svg".
        t.insert(QStringLiteral("applelogo"), QStringLiteral("computer"));
        t.insert(QStringLiteral("arrow.2.squarepath"), QStringLiteral("repeat"));
        t.insert(QStringLiteral("doc.on.doc"), QStringLiteral("square.on.square"));
        t.insert(QStringLiteral("stop.fill"), QStringLiteral("square.fill"));
        return t;
    }();
    return t;
}

void assicuraTema()
{
    // The lambda runs only on the first call, so the search paths and theme names are set once per
    // process and later calls do nothing.
    static const bool fatto = [] {
        // Without a desktop session Qt knows neither the theme nor where themes live.
        QStringList percorsi = QIcon::themeSearchPaths();
        // Each "icons" folder found under the generic data locations that Qt's list lacks goes
        // after Qt's own entries, so Qt's order comes first.
        for (const QString& p : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory))
            if (!percorsi.contains(p))
                percorsi << p;
        QIcon::setThemeSearchPaths(percorsi);
        // Files' and applications' icons that the theme lacks come from Adwaita.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        // Set even when the desktop's theme name is kept, so names that theme lacks are looked up
        // in Adwaita.
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)fatto;
}

} // namespace

namespace Simboli {

bool esiste(const QString& nome) { return tabella().contains(nome); }

QStringList nomi()
{
    // QHash keys come in no set order, hence the sort; alias names are included.
    QStringList n = tabella().keys();
    n.sort();
    return n;
}

QString percorso(const QString& nome)
{
    const QString file = tabella().value(nome);
    // An unknown name gives a null string rather than a path to a file that is not there.
    return file.isEmpty() ? QString() : QStringLiteral(":/simboli/%1.svg").arg(file);
}

void preparaTema() { assicuraTema(); }

QIcon icona(const QString& nome)
{
    if (!esiste(nome))
        return {};
    QIcon i;
    // Always black, at 16, 32 and 64 pixels; QIcon picks among these when another size is asked.
    for (int lato : {16, 32, 64})
        i.addPixmap(pixmap(nome, lato, Qt::black));
    return i;
}

QPixmap pixmap(const QString& nome, int lato, const QColor& colore, qreal dpr)
{
    // Kept: every paint of a view asks again, and each new one would
    // render its picture anew.
    const QString chiave = QStringLiteral("halvora-simbolo|%1|%2|%3|%4")
                               .arg(nome)
                               .arg(lato)
                               .arg(colore.rgba64().toArgb32(), 0, 16)
                               .arg(dpr);
    // A pixmap cached for the same name, side, colour and ratio is returned as it is; the colour
    // enters the key as ARGB32 in hex, so opaque red is ffff0000.
    QPixmap risultato;
    if (QPixmapCache::find(chiave, &risultato))
        return risultato;
    // Device pixels: lato 16 at dpr 1.5 gives a 24×24 image.
    const QSize pixel = QSize(lato, lato) * dpr;
    QImage img(pixel, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // An unknown name gives an empty path and an invalid renderer: the fully transparent image is
    // still returned and cached.
    QSvgRenderer svg(percorso(nome));
    if (svg.isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixel)));
        p.end();
        // Drawn black on transparent, white where a mark is cut out of a
        // filled shape: what is dark and opaque takes the colour.
        const QRgb tinta = colore.rgb();
        for (int y = 0; y < img.height(); ++y) {
            auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = riga[x];
                // Darkness from the mean of the channels: 255 for black, 0 for white, 127 for a
                // grey of 128.
                const int scuro = 255 - (qRed(c) + qGreen(c) + qBlue(c)) / 3;
                // Alpha is source alpha × darkness × colour alpha, each scaled back to 0–255 by
                // integer division: opaque black under an opaque colour keeps 255, white cut-outs
                // turn transparent, and every pixel takes the colour's RGB.
                riga[x] = qRgba(qRed(tinta), qGreen(tinta), qBlue(tinta), qAlpha(c) * scuro / 255 * colore.alpha() / 255);
            }
        }
    }
    risultato = QPixmap::fromImage(std::move(img));
    // With the ratio set, the 24-pixel image of the example is laid out at 16 logical pixels.
    risultato.setDevicePixelRatio(dpr);
    QPixmapCache::insert(chiave, risultato);
    return risultato;
}

} // namespace Simboli
