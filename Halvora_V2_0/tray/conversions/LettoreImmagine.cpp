/*
 * Decodes an image file's first frame into a QImage, only after checking that the pixels it will
 * hold fit the memory budget. HEIF files, recognised by their header, go through libheif at full
 * size and are then scaled. Other files go through QImageReader, which is asked directly for the
 * wanted size. The three public readers differ only in the lambda passed to leggiCon, which turns
 * the file's declared size into the size to decode at. entraInMemoria is the single check on that
 * size, against kByteMassimi and half of MemAvailable.
 */
#include "conversions/LettoreImmagine.h"

#include <QFile>
#include <QImageReader>
#include <QtMath>

#include <limits>

#include <libheif/heif.h>
#include <memory>

namespace {

// Wraps a C release function as a unique_ptr deleter, so every libheif object is freed on each
// early return below.
template <typename T, void (*libera)(T*)>
struct Liberatore {
    void operator()(T* p) const { libera(p); }
};
using ContestoHeif = std::unique_ptr<heif_context, Liberatore<heif_context, heif_context_free>>;
using ManigliaHeif = std::unique_ptr<heif_image_handle, Liberatore<const heif_image_handle, heif_image_handle_release>>;
using ImmagineHeif = std::unique_ptr<heif_image, Liberatore<const heif_image, heif_image_release>>;

// Matches the four bytes of RGBA8888 and ARGB32, the formats decoded here.
constexpr qint64 kBytePerPixel = 4;

// MemAvailable of /proc/meminfo, in bytes; unknown counts as plenty.
qint64 memoriaDisponibile()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return std::numeric_limits<qint64>::max();
    // readLine returns an empty array at end of file or on error, which ends the loop.
    for (QByteArray riga = f.readLine(); !riga.isEmpty(); riga = f.readLine()) {
        if (riga.startsWith("MemAvailable:")) {
            bool ok = false;
            // "MemAvailable:" is 13 characters. A line such as "MemAvailable:   8123456 kB" gives
            // 8123456, which becomes 8123456 * 1024 bytes.
            const qint64 kb = riga.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : std::numeric_limits<qint64>::max();
        }
    }
    return std::numeric_limits<qint64>::max();
}

bool eHeif(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // 64 bytes of header are enough for heif_check_filetype; a shorter file is checked on what it
    // has.
    const QByteArray testa = f.read(64);
    const heif_filetype_result r =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(testa.constData()), int(testa.size()));
    // A HEIF that libheif reports as unsupported falls through to Qt's reader.
    return r == heif_filetype_yes_supported;
}

// libheif decodes at full size only: the picture must fit the limit whatever is asked.
std::optional<QImage> leggiHeif(const QString& percorso)
{
    ContestoHeif ctx(heif_context_alloc());
    if (!ctx || heif_context_read_from_file(ctx.get(), QFile::encodeName(percorso).constData(), nullptr).code)
        return std::nullopt;
    heif_image_handle* m = nullptr;
    if (heif_context_get_primary_image_handle(ctx.get(), &m).code)
        return std::nullopt;
    ManigliaHeif maniglia(m);
    // Held in qint64 so that 2 * w * h cannot overflow int.
    const qint64 w = heif_image_handle_get_width(m), h = heif_image_handle_get_height(m);
    // Twice: libheif's own planes, then the copy.
    if (w <= 0 || h <= 0 || !LettoreImmagine::entraInMemoria(2 * w * h))
        return std::nullopt;
    heif_image* i = nullptr;
    if (heif_decode_image(m, &i, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code)
        return std::nullopt;
    ImmagineHeif decodificata(i);
    int passo = 0;
    const uint8_t* dati = heif_image_get_plane_readonly(i, heif_channel_interleaved, &passo);
    const int larga = heif_image_get_width(i, heif_channel_interleaved);
    const int alta = heif_image_get_height(i, heif_channel_interleaved);
    if (!dati || larga <= 0 || alta <= 0)
        return std::nullopt;
    // Copied out: the plane goes with the libheif image.
    QImage img = QImage(dati, larga, alta, passo, QImage::Format_RGBA8888).copy();
    if (img.isNull())
        return std::nullopt;
    return img;
}

// `richiesta(dimensione)` says the size to decode at, from the size the file declares.
template <typename Richiesta>
std::optional<LettoreImmagine::Immagine> leggiCon(const QString& percorso, Richiesta richiesta)
{
    if (eHeif(percorso)) {
        auto img = leggiHeif(percorso);
        if (!img)
            return std::nullopt;
        // The wanted size is asked from the decoded size, since libheif cannot decode smaller.
        const QSize voluta = richiesta(img->size());
        if (voluta.isEmpty())
            return std::nullopt;
        if (voluta != img->size())
            *img = img->scaled(voluta, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return LettoreImmagine::Immagine{*img, QByteArrayLiteral("heif")};
    }
    // Qt's allocation limit holds for the whole process: raised once, from
    // its 256 MiB, to ours.
    static const bool limite = [] {
        QImageReader::setAllocationLimit(int(LettoreImmagine::kByteMassimi >> 20));
        return true;
    }();
    (void)limite;
    QImageReader lettore(percorso);
    lettore.setAutoTransform(false);
    const QSize propria = lettore.size();
    // Formats that cannot tell their size first are decoded as they come, within Qt's own limit.
    if (propria.isValid()) {
        const QSize voluta = richiesta(propria);
        if (voluta.isEmpty())
            return std::nullopt;
        // What decoding holds: a JPEG decodes scaled by eighths to at most
        // twice the size asked for; other formats decode whole, then scale.
        const qint64 tutti = qint64(propria.width()) * propria.height();
        const qint64 voluti = qint64(voluta.width()) * voluta.height();
        // Worked case: an 8000x6000 picture (48M pixels) asked at 2000x1500 (3M). As a JPEG it
        // holds min(48M, 12M) + 3M = 15M pixels; as a PNG it holds 48M + 3M = 51M.
        qint64 tenuti = tutti;
        if (voluta != propria) {
            lettore.setScaledSize(voluta);
            tenuti = lettore.format() == "jpeg" ? qMin(tutti, 4 * voluti) + voluti : tutti + voluti;
        }
        if (!LettoreImmagine::entraInMemoria(tenuti))
            return std::nullopt;
    }
    const QByteArray formato = lettore.format();
    QImage img = lettore.read();
    // A decode failure, or Qt's allocation limit being hit, leaves a null image.
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return std::nullopt;
    return LettoreImmagine::Immagine{img, formato};
}

} // namespace

bool LettoreImmagine::entraInMemoria(qint64 pixel)
{
    // A 16384x16384 picture gives exactly kByteMassimi bytes and passes. Zero or negative pixel
    // counts always fail. When memory is unknown, half of the maximum qint64 imposes no real
    // bound.
    const qint64 byte = pixel * kBytePerPixel;
    return pixel > 0 && byte <= kByteMassimi && byte <= memoriaDisponibile() / 2;
}

QSize LettoreImmagine::dimensione(const QString& percorso)
{
    // Uses Qt's reader only, so a file no Qt plugin reads gives an invalid size.
    QImageReader lettore(percorso);
    return lettore.size();
}

std::optional<LettoreImmagine::Immagine> LettoreImmagine::leggi(const QString& percorso)
{
    // The file's own size is kept, so only the memory check can refuse it.
    return leggiCon(percorso, [](QSize propria) { return propria; });
}

std::optional<LettoreImmagine::Immagine> LettoreImmagine::leggiEntro(const QString& percorso, qint64 pixel)
{
    return leggiCon(percorso, [pixel](QSize propria) {
        const qint64 tutti = qint64(propria.width()) * propria.height();
        if (tutti <= pixel)
            return propria;
        // Example: 10000x10000 (100M pixels) under 67,108,864 gives f ≈ 0.819 and 8191x8191 =
        // 67,092,481. Truncating with int keeps the result at or below the limit.
        const double f = qSqrt(double(pixel) / double(tutti));
        // qMax keeps a very thin picture at least one pixel wide and high.
        return QSize(qMax(1, int(propria.width() * f)), qMax(1, int(propria.height() * f)));
    });
}

std::optional<LettoreImmagine::Immagine> LettoreImmagine::leggiA(const QString& percorso, QSize dimensione)
{
    // An empty dimensione makes leggiCon return nothing.
    return leggiCon(percorso, [dimensione](QSize) { return dimensione; });
}
