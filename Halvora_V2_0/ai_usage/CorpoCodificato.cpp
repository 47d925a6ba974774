#include "CorpoCodificato.h"

#include <brotli/decode.h>
#include <zlib.h>

namespace CorpoCodificato {

namespace {

// One inflate of the whole body with zlib's window bits `bit`.
std::optional<QByteArray> infla(QByteArrayView corpo, int bit, qsizetype massimo)
{
    z_stream z{};
    if (inflateInit2(&z, bit) != Z_OK)
        return std::nullopt;
    // One byte more than allowed: a body that fills it is too large.
    QByteArray uscita(massimo + 1, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(corpo.data()));
    z.avail_in = static_cast<uInt>(corpo.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = static_cast<uInt>(uscita.size());
    const int esito = inflate(&z, Z_FINISH);
    const qsizetype scritti = static_cast<qsizetype>(z.total_out);
    inflateEnd(&z);
    if (esito != Z_STREAM_END || scritti < 1 || scritti > massimo)
        return std::nullopt;
    uscita.truncate(scritti);
    return uscita;
}

} // namespace

std::optional<QByteArray> inflaZlib(QByteArrayView corpo, bool gzip, qsizetype massimo)
{
    if (corpo.isEmpty())
        return std::nullopt;
    if (gzip)
        return infla(corpo, 16 + MAX_WBITS, massimo);
    if (auto r = infla(corpo, MAX_WBITS, massimo))
        return r;
    return infla(corpo, -MAX_WBITS, massimo);
}

std::optional<QByteArray> decomprimiBrotli(QByteArrayView corpo, qsizetype massimo)
{
    if (corpo.isEmpty())
        return std::nullopt;
    QByteArray uscita(massimo, Qt::Uninitialized);
    size_t scritti = static_cast<size_t>(massimo);
    // Anything but a whole stream that fits (corrupt, cut off, too large) is refused.
    if (BrotliDecoderDecompress(static_cast<size_t>(corpo.size()), reinterpret_cast<const uint8_t*>(corpo.data()),
                                &scritti, reinterpret_cast<uint8_t*>(uscita.data()))
            != BROTLI_DECODER_RESULT_SUCCESS
        || scritti < 1)
        return std::nullopt;
    uscita.truncate(static_cast<qsizetype>(scritti));
    return uscita;
}

} // namespace CorpoCodificato
