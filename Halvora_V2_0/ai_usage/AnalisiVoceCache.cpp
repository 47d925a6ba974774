/*
 * Turns one cache entry file into a usage reading. chiaveVoce reads the URL key after the header,
 * and filtraURLUso keeps only the usage endpoint. flussiVoce finds the body and the stored
 * response by walking back from the end of the file through two end records. codificheContenuto
 * takes the content encodings from the response headers, decodifica undoes them within
 * kUscitaMassima, and analizzaRisposta turns the JSON into session and weekly limits. analizzaVoce
 * runs these in that order, and any step that returns none ends the chain.
 */
#include "AnalisiVoceCache.h"

#include "AnalisiUsoIA.h"
#include "CorpoCodificato.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <zstd.h>

namespace VoceCache {

namespace {

// analizzaVoce compares a body's first four bytes with these when the entry has no end records.
const char kMagiaZstd[] = {'\x28', '\xB5', '\x2F', '\xFD'};
// The record that ends each stream of an entry; when its flags say so, the
// last one follows a SHA-256 of the key.
constexpr quint64 kMagiaFine = 0xF4FA6F45970D41D8ULL;
// Each end record is 24 bytes, as flussiVoce reads it: an 8-byte magic at offset 0, 32-bit flags
// at offset 8 and a 32-bit stream length at offset 16.
constexpr qsizetype kRecordFine = 24;
// Flag bit meaning that 32 bytes of hash sit between the stream and its end record.
constexpr quint32 kConSha256 = 2;
constexpr qsizetype kSha256 = 32;

// The little-endian 32-bit value at offset 12 of the header. Callers must have checked that those
// bytes exist; chiaveVoce checks for at least 25.
quint32 lunghezzaChiave(QByteArrayView byte)
{
    return qFromLittleEndian<quint32>(byte.data() + 12);
}

// Only a JSON number counts: a string such as "42", or null, gives none.
std::optional<qint64> percentuale(const QJsonValue& v)
{
    return v.isDouble() ? percentualeArrotondata(v.toDouble()) : std::nullopt;
}

} // namespace

// The header plus at least one key byte are needed before the magic and the key length are read.
std::optional<QString> chiaveVoce(QByteArrayView byte)
{
    if (byte.size() < kIntestazione + 1)
        return std::nullopt;
    if (qFromLittleEndian<quint64>(byte.data()) != kMagia)
        return std::nullopt;
    const quint32 n = lunghezzaChiave(byte);
    // A length of 0, a length above kChiaveMassima, or a key running past the bytes read is
    // refused. For example, with 100 bytes read, n = 80 fails because 24 + 80 > 100.
    if (n < 1 || n > kChiaveMassima || byte.size() < kIntestazione + static_cast<qsizetype>(n))
        return std::nullopt;
    // A stateless decoder, so hasError reports any invalid UTF-8 in this key alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString chiave = utf8(byte.sliced(kIntestazione, n));
    if (utf8.hasError())
        return std::nullopt;
    return chiave;
}

bool filtraURLUso(const QString& chiave, const QStringList& domini)
{
    // At least one non-empty domain must appear in the key. An empty list, or one holding only
    // empty strings, rejects every key.
    if (std::none_of(domini.begin(), domini.end(),
                     [&](const QString& d) { return !d.isEmpty() && chiave.contains(d); }))
        return false;
    static const QString percorso = QStringLiteral("/api/organizations/");
    // Only the first occurrence of the path is checked.
    const qsizetype inizio = chiave.indexOf(percorso);
    if (inizio < 0)
        return false;
    QStringView resto = QStringView(chiave).sliced(inizio + percorso.size());
    qsizetype taglio = resto.size();
    // The rest is cut at whichever of '?' or '#' comes first.
    for (QChar c : {QChar('?'), QChar('#')}) {
        const qsizetype k = resto.indexOf(c);
        if (k >= 0)
            taglio = std::min(taglio, k);
    }
    // "…/api/organizations/abc/usage?x=1" leaves "abc/usage", which is two parts and is accepted.
    // "abc/usage/" gives three parts and is refused.
    const auto pezzi = resto.first(taglio).split(QChar('/'));
    return pezzi.size() == 2 && !pezzi[0].isEmpty() && pezzi[1] == QLatin1String("usage");
}

std::optional<Flussi> flussiVoce(QByteArrayView byte, qsizetype inizioCorpo)
{
    // There must be room after the key for both end records.
    if (inizioCorpo < kIntestazione || byte.size() < inizioCorpo + 2 * kRecordFine)
        return std::nullopt;
    // The response's end record is always the last 24 bytes of the file.
    const qsizetype fineRisposta = byte.size() - kRecordFine;
    if (qFromLittleEndian<quint64>(byte.data() + fineRisposta) != kMagiaFine)
        return std::nullopt;
    const quint32 opzioni = qFromLittleEndian<quint32>(byte.data() + fineRisposta + 8);
    const qint64 lunghezza = qFromLittleEndian<quint32>(byte.data() + fineRisposta + 16);
    // Working back from the end: the optional hash, then the response stream, then the body's end
    // record. For a 1000-byte file with length 200 and the hash flag set: fineRisposta is 976,
    // inizioRisposta is 976 − 32 − 200 = 744, and fineCorpo is 720.
    const qint64 inizioRisposta = fineRisposta - ((opzioni & kConSha256) ? kSha256 : 0) - lunghezza;
    const qint64 fineCorpo = inizioRisposta - kRecordFine;
    // The bound test runs first. A length too large for the file therefore fails here and never
    // reads before the body's start.
    if (fineCorpo < inizioCorpo || qFromLittleEndian<quint64>(byte.data() + fineCorpo) != kMagiaFine)
        return std::nullopt;
    return Flussi{byte.sliced(inizioCorpo, fineCorpo - inizioCorpo), byte.sliced(inizioRisposta, lunghezza)};
}

QList<QByteArray> codificheContenuto(QByteArrayView risposta)
{
    // The header lines are kept as one text, its length before it, each
    // line ended by a NUL; the first is the status line.
    static const QByteArray stato = QByteArrayLiteral("HTTP/");
    // Each "HTTP/" counts as a candidate only if 4 bytes before it can hold the length. The first
    // candidate whose length fits wins, even if it names no encoding; candidates that run past the
    // end are skipped.
    for (qsizetype da = risposta.indexOf(stato); da >= 4; da = risposta.indexOf(stato, da + 1)) {
        const qint64 n = qFromLittleEndian<quint32>(risposta.data() + da - 4);
        if (n > risposta.size() - da)
            continue;
        QList<QByteArray> codifiche;
        const QList<QByteArray> righe = risposta.sliced(da, n).toByteArray().split('\0');
        for (const QByteArray& riga : righe) {
            const qsizetype dueP = riga.indexOf(':');
            // The header name is matched case-insensitively after trimming.
            if (dueP < 0 || riga.first(dueP).trimmed().toLower() != "content-encoding")
                continue;
            // "gzip, br" appends both, in order. Repeated Content-Encoding lines also append in
            // order. Empty items and "identity" are dropped.
            for (const QByteArray& c : riga.sliced(dueP + 1).split(','))
                if (const QByteArray t = c.trimmed().toLower(); !t.isEmpty() && t != "identity")
                    codifiche.append(t);
        }
        return codifiche;
    }
    return {};
}

std::optional<QByteArray> decodifica(QByteArrayView corpo, const QList<QByteArray>& codifiche)
{
    constexpr auto massimo = static_cast<qsizetype>(kUscitaMassima);
    if (codifiche.isEmpty()) {
        // With no encoding the body is copied as it is. An empty body, or one over the bound,
        // still gives none.
        if (corpo.isEmpty() || corpo.size() > massimo)
            return std::nullopt;
        return corpo.toByteArray();
    }
    // The last encoding applied is undone first.
    QByteArray dati = corpo.toByteArray();
    // For ["gzip", "br"], br is undone first and gzip second. An unknown name leaves passo empty,
    // which ends the decoding with none.
    for (auto c = codifiche.crbegin(); c != codifiche.crend(); ++c) {
        std::optional<QByteArray> passo;
        if (*c == "zstd")
            passo = decomprimiZstd(dati);
        else if (*c == "gzip" || *c == "x-gzip")
            passo = CorpoCodificato::inflaZlib(dati, true, massimo);
        else if (*c == "deflate")
            passo = CorpoCodificato::inflaZlib(dati, false, massimo);
        else if (*c == "br")
            passo = CorpoCodificato::decomprimiBrotli(dati, massimo);
        if (!passo)
            return std::nullopt;
        dati = std::move(*passo);
    }
    return dati;
}

std::optional<QByteArray> decomprimiZstd(QByteArrayView corpo)
{
    // Only the first frame is used; any bytes after it are ignored.
    const size_t lunghezza = ZSTD_findFrameCompressedSize(corpo.data(), static_cast<size_t>(corpo.size()));
    if (ZSTD_isError(lunghezza) || lunghezza < 1 || lunghezza > static_cast<size_t>(corpo.size()))
        return std::nullopt;
    // A frame that declares its size is refused before any work when it
    // cannot fit; one that does not is decoded into the bounded buffer,
    // which the decoder never writes past.
    const unsigned long long dichiarata = ZSTD_getFrameContentSize(corpo.data(), lunghezza);
    if (dichiarata == ZSTD_CONTENTSIZE_ERROR)
        return std::nullopt;
    if (dichiarata != ZSTD_CONTENTSIZE_UNKNOWN && dichiarata > kUscitaMassima)
        return std::nullopt;
    // A buffer of the full bound is allocated before decoding.
    QByteArray uscita(static_cast<qsizetype>(kUscitaMassima), '\0');
    const size_t scritti = ZSTD_decompress(uscita.data(), kUscitaMassima, corpo.data(), lunghezza);
    // An empty output counts as a failure.
    if (ZSTD_isError(scritti) || scritti < 1)
        return std::nullopt;
    uscita.truncate(static_cast<qsizetype>(scritti));
    return uscita;
}

std::optional<LimiteIA> analizzaFinestra(const QJsonValue& valore)
{
    if (!valore.isObject())
        return std::nullopt;
    const QJsonObject o = valore.toObject();
    if (o.isEmpty())
        return std::nullopt;
    const auto n = percentuale(o.value(QLatin1String("utilization")));
    if (!n)
        return std::nullopt;
    // The shown percentage is clamped, but the critical flag uses the raw value: 130 shows 100 and
    // is critical.
    return LimiteIA{std::clamp<qint64>(*n, 0, 100), dataAzzeramento(o.value(QLatin1String("resets_at"))), *n >= 100};
}

std::optional<LetturaUsoIA> analizzaRisposta(const QByteArray& json, const QDateTime& scrittaIl)
{
    QJsonParseError errore{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &errore);
    if (errore.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject radice = doc.object();
    // The provider is fixed, and the date is the one passed in; both windows start empty.
    LetturaUsoIA lettura{FornitoreIA::claude, std::nullopt, std::nullopt, scrittaIl};

    QJsonArray limiti;
    if (const QJsonValue v = radice.value(QLatin1String("limits")); v.isArray()) {
        limiti = v.toArray();
        // One element that is not an object spoils the whole list.
        if (!std::all_of(limiti.begin(), limiti.end(), [](const QJsonValue& e) { return e.isObject(); }))
            limiti = {};
    }
    // A later element of the same kind overwrites an earlier one. Elements without a numeric
    // "percent" or a string "kind" are skipped.
    for (const QJsonValue& e : std::as_const(limiti)) {
        const QJsonObject o = e.toObject();
        if (o.isEmpty())
            continue;
        const auto n = percentuale(o.value(QLatin1String("percent")));
        if (!n)
            continue;
        const LimiteIA limite{std::clamp<qint64>(*n, 0, 100), dataAzzeramento(o.value(QLatin1String("resets_at"))),
                              o.value(QLatin1String("severity")) == QJsonValue(QStringLiteral("critical"))};
        const QJsonValue tipo = o.value(QLatin1String("kind"));
        if (!tipo.isString())
            continue;
        if (tipo.toString() == QLatin1String("session"))
            lettura.sessione = limite;
        else if (tipo.toString() == QLatin1String("weekly_all"))
            lettura.settimana = limite;
    }
    // The "limits" list wins. The top-level objects only fill a window that the list left empty.
    if (!lettura.sessione)
        lettura.sessione = analizzaFinestra(radice.value(QLatin1String("five_hour")));
    if (!lettura.settimana)
        lettura.settimana = analizzaFinestra(radice.value(QLatin1String("seven_day")));
    // A reading needs at least one window.
    if (!lettura.sessione && !lettura.settimana)
        return std::nullopt;
    return lettura;
}

std::optional<LetturaUsoIA> analizzaVoce(QByteArrayView byte, const QDateTime& scrittaIl, const QStringList& domini)
{
    const auto chiave = chiaveVoce(byte);
    if (!chiave || !filtraURLUso(*chiave, domini))
        return std::nullopt;
    // The body starts right after the key, whose length chiaveVoce has already checked.
    const qsizetype inizioCorpo = kIntestazione + static_cast<qsizetype>(lunghezzaChiave(byte));
    std::optional<QByteArray> risposta;
    if (const auto flussi = flussiVoce(byte, inizioCorpo))
        risposta = decodifica(flussi->corpo, codificheContenuto(flussi->risposta));
    // An entry still being written has no end records yet: only a zstd
    // frame tells where it ends by itself.
    else if (byte.size() > inizioCorpo + 4 && byte.sliced(inizioCorpo, 4) == QByteArrayView(kMagiaZstd, 4))
        risposta = decomprimiZstd(byte.sliced(inizioCorpo));
    // None when neither layout applies or when decoding failed.
    if (!risposta)
        return std::nullopt;
    return analizzaRisposta(*risposta, scrittaIl);
}

} // namespace VoceCache
