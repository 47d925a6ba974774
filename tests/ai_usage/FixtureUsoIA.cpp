/*
 * Builds byte-exact test inputs for the usage readers, written to disk with chosen modification
 * times. One group of helpers compresses bodies with zstd, zlib or brotli and wraps them in a
 * cache entry made of a 24-byte header, the key, the body and a tail. Another group emits compact
 * JSON usage answers and JSONL session-log lines, which scriviLog places under a dated folder
 * tree. Every writer goes through scrivi, which sets the file's time last so the readers' change
 * checks see the chosen value.
 */
#include "FixtureUsoIA.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <sys/time.h>
#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

namespace FixtureUsoIA {

QByteArray zstd(const QByteArray& dati, bool conDimensione)
{
    // Output space is the library bound plus a margin of 64 bytes, so one call fits the whole
    // frame.
    QByteArray out(static_cast<qsizetype>(ZSTD_compressBound(static_cast<size_t>(dati.size()))) + 64, '\0');
    if (conDimensione) {
        // The one-shot call at level 3 records the content size in the frame header.
        const size_t n = ZSTD_compress(out.data(), static_cast<size_t>(out.size()), dati.constData(),
                                       static_cast<size_t>(dati.size()), 3);
        out.truncate(static_cast<qsizetype>(n));
        return out;
    }
    ZSTD_CCtx* c = ZSTD_createCCtx();
    // Turning off the content-size flag makes the frame header leave the size out.
    ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, 0);
    ZSTD_inBuffer in{dati.constData(), static_cast<size_t>(dati.size()), 0};
    ZSTD_outBuffer o{out.data(), static_cast<size_t>(out.size()), 0};
    // ZSTD_e_end keeps flushing, and a return of 0 means the frame is complete.
    while (ZSTD_compressStream2(c, &o, &in, ZSTD_e_end) != 0) {
    }
    ZSTD_freeCCtx(c);
    out.truncate(static_cast<qsizetype>(o.pos));
    return out;
}

QByteArray zlib(const QByteArray& dati, int bit)
{
    z_stream z{};
    // A positive bit count of 15 adds zlib's wrapper, 31 (15 + 16) writes gzip, and a negative
    // count writes raw deflate.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, bit, 9, Z_DEFAULT_STRATEGY);
    QByteArray uscita(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(dati.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = static_cast<uInt>(dati.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = static_cast<uInt>(uscita.size());
    ::deflate(&z, Z_FINISH);
    // total_out is the exact compressed length, so the unused space is cut off.
    uscita.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return uscita;
}

QByteArray brotli(const QByteArray& dati)
{
    // n starts as the worst-case size. BrotliEncoderCompress then overwrites it with the real
    // length, which truncate uses.
    size_t n = BrotliEncoderMaxCompressedSize(static_cast<size_t>(dati.size()));
    QByteArray uscita(static_cast<qsizetype>(n), '\0');
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                          static_cast<size_t>(dati.size()), reinterpret_cast<const uint8_t*>(dati.data()), &n,
                          reinterpret_cast<uint8_t*>(uscita.data()));
    uscita.truncate(static_cast<qsizetype>(n));
    return uscita;
}

QByteArray voce(const Voce& v)
{
    // chiaveGrezza replaces the key bytes exactly as given; otherwise the key is written as UTF-8.
    const QByteArray chiave = v.chiaveGrezza.value_or(v.chiave.toUtf8());
    QByteArray b(24, '\0');
    // Header layout in little-endian: an 8-byte magic number, a 32-bit 5 at offset 8, the key
    // length at 12, a fixed 32-bit value at 16, and zeros at 20–23.
    qToLittleEndian<quint64>(v.magia.value_or(0xFCFB6D1BA7725C30ULL), b.data());
    qToLittleEndian<quint32>(5, b.data() + 8);
    // An override of lunghezzaChiave changes only the header, so the stated length can disagree
    // with the key bytes that follow.
    qToLittleEndian<quint32>(v.lunghezzaChiave.value_or(static_cast<quint32>(chiave.size())), b.data() + 12);
    qToLittleEndian<quint32>(0xABCD1234u, b.data() + 16);
    return b + chiave + v.corpo + v.coda;
}

void tocca(const QString& file, const QDateTime& modifica)
{
    const qint64 ms = modifica.toMSecsSinceEpoch();
    timeval t[2];
    // Splits milliseconds into seconds and microseconds, so 1500 ms becomes 1 second and 500000
    // µs. Access and modification times get the same value.
    t[0].tv_sec = t[1].tv_sec = ms / 1000;
    t[0].tv_usec = t[1].tv_usec = (ms % 1000) * 1000;
    utimes(QFile::encodeName(file).constData(), t);
}

QString scrivi(const QString& cartella, const QString& nome, const QByteArray& dati, const QDateTime& modifica)
{
    // Creates any missing parent folders, so tests can write into cache paths that do not exist
    // yet.
    QDir().mkpath(cartella);
    const QString percorso = cartella + QLatin1Char('/') + nome;
    QFile f(percorso);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dati);
    f.close();
    // The time is set after close so the write cannot move it afterwards.
    tocca(percorso, modifica);
    return percorso;
}

QByteArray rispostaNominata(double cinqueOre, double setteGiorni, const QString& azzeraCinque,
                            const QString& azzeraSette)
{
    QJsonObject cinque{{"utilization", cinqueOre}};
    if (!azzeraCinque.isEmpty())
        cinque.insert("resets_at", azzeraCinque);
    QJsonObject sette{{"utilization", setteGiorni}};
    if (!azzeraSette.isEmpty())
        sette.insert("resets_at", azzeraSette);
    // extra_usage is always present as JSON null, while resets_at appears only when a non-empty
    // text is given.
    return QJsonDocument(QJsonObject{{"five_hour", cinque}, {"seven_day", sette}, {"extra_usage", QJsonValue()}})
        .toJson(QJsonDocument::Compact);
}

namespace {

QJsonObject finestra(const Finestra& f)
{
    // used_percent is always written; the other three keys appear only when their optional holds a
    // value.
    QJsonObject o{{"used_percent", f.usata}};
    if (f.minuti)
        o.insert("window_minutes", *f.minuti);
    if (f.azzeraAlle)
        o.insert("resets_at", *f.azzeraAlle);
    if (f.azzeraFra)
        o.insert("resets_in_seconds", *f.azzeraFra);
    return o;
}

} // namespace

QByteArray rigaCodex(const QString& timestamp, std::optional<Finestra> primaria, std::optional<Finestra> secondaria,
                     std::optional<QString> limitId)
{
    // rate_limits is always inserted, even as an empty object when nothing is set.
    QJsonObject limiti;
    if (limitId)
        limiti.insert("limit_id", *limitId);
    if (primaria)
        limiti.insert("primary", finestra(*primaria));
    if (secondaria)
        limiti.insert("secondary", finestra(*secondaria));
    QJsonObject riga{{"type", "event_msg"},
                     {"payload", QJsonObject{{"type", "token_count"}, {"rate_limits", limiti}}}};
    if (!timestamp.isEmpty())
        riga.insert("timestamp", timestamp);
    return QJsonDocument(riga).toJson(QJsonDocument::Compact);
}

QByteArray rigaSenzaLimiti(const QString& testo)
{
    return QJsonDocument(QJsonObject{{"type", "response_item"}, {"payload", QJsonObject{{"text", testo}}}})
        .toJson(QJsonDocument::Compact);
}

QString scriviLog(const QString& radice, const QDate& giorno, const QString& nome, const QList<QByteArray>& righe,
                  const QDateTime& modifica, qint64 riempimento)
{
    QByteArray dati;
    if (riempimento > 0) {
        // Filler is made of whole lines, each a 200-character non-limit line. Trailing spaces then
        // bring the size to exactly riempimento bytes, with no line feed after them, so they run
        // into the first of righe.
        const QByteArray r = rigaSenzaLimiti(QString(200, QLatin1Char('x'))) + '\n';
        dati.reserve(riempimento + 4096);
        while (dati.size() + r.size() <= riempimento)
            dati += r;
        // Covers the remainder that is shorter than one filler line.
        dati += QByteArray(riempimento - dati.size(), ' ');
    }
    for (const QByteArray& r : righe)
        dati += r + '\n';
    const QString cartella =
        radice + QLatin1Char('/') + QString::asprintf("%04d/%02d/%02d", giorno.year(), giorno.month(), giorno.day());
    return scrivi(cartella, nome, dati, modifica);
}

} // namespace FixtureUsoIA
