/*
 * Pulls named parts out of a ZIP package held in memory with libarchive, and builds formatted text
 * from the body, styles and numbering parts. `parti` reads the entries once, in archive order.
 * `parte` and `leggi` are both built on it. `leggiXml` skips the package and hands the XML
 * straight to `CorpoDocx` with the parsed styles and numbering.
 */
#include "documents/LettoreDocx.h"

#include "documents/CorpoDocx.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace {

// A package with more entries than this is not a document.
constexpr int kMassimoVoci = 20000;

} // namespace

std::optional<QHash<QByteArray, QByteArray>> LettoreDocx::parti(const QByteArray& pacchetto, const QList<QByteArray>& nomi,
                                                                 qsizetype massimo)
{
    // The deleter frees the libarchive reader on every return path, including the early failures
    // inside the loop.
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_memory(a.get(), pacchetto.constData(), size_t(pacchetto.size())) != ARCHIVE_OK)
        return std::nullopt;
    QHash<QByteArray, QByteArray> trovate;
    archive_entry* voce = nullptr;
    // The loop stops once every requested name has been found, so later entries are never
    // decompressed. It also stops after kMassimoVoci headers.
    for (int n = 0; n < kMassimoVoci && trovate.size() < nomi.size(); ++n) {
        const int r = archive_read_next_header(a.get(), &voce);
        if (r == ARCHIVE_EOF)
            break;
        // A warning still lets the entry be read. Any other status fails the whole call rather
        // than only that part.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return std::nullopt;
        const char* percorso = archive_entry_pathname(voce);
        // When an entry name repeats in the package, only its first copy is kept.
        if (!percorso || !nomi.contains(QByteArray(percorso)) || trovate.contains(percorso))
            continue;
        QByteArray dati;
        char blocco[65536];
        for (;;) {
            const la_ssize_t letti = archive_read_data(a.get(), blocco, sizeof blocco);
            // The cap is checked before appending. A part of exactly `massimo` bytes passes, while
            // one byte more fails the whole call, not just that part.
            if (letti < 0 || dati.size() + letti > massimo)
                return std::nullopt;
            if (letti == 0)
                break;
            dati.append(blocco, letti);
        }
        trovate.insert(percorso, dati);
    }
    // A requested name the package lacks is simply absent from the hash, so callers must check for
    // it.
    return trovate;
}

std::optional<QByteArray> LettoreDocx::parte(const QByteArray& pacchetto, const QByteArray& nome, qsizetype massimo)
{
    const auto trovate = parti(pacchetto, {nome}, massimo);
    // Nothing is returned both when the package cannot be read and when it has no such part.
    if (!trovate || !trovate->contains(nome))
        return std::nullopt;
    return trovate->value(nome);
}

std::optional<TestoFormattato> LettoreDocx::leggi(const QByteArray& pacchetto)
{
    // The compressed size is capped before any decompression starts. Each part is then capped
    // separately at kMassimoXml.
    if (pacchetto.size() > kMassimoPacchetto)
        return std::nullopt;
    const auto trovate = parti(pacchetto, {"word/document.xml", "word/styles.xml", "word/numbering.xml"}, kMassimoXml);
    if (!trovate || !trovate->contains("word/document.xml"))
        return std::nullopt;
    // `value()` gives an empty array for a missing styles or numbering part, so those readers get
    // an empty part.
    return leggiXml(trovate->value("word/document.xml"), trovate->value("word/styles.xml"),
                    trovate->value("word/numbering.xml"));
}

std::optional<TestoFormattato> LettoreDocx::leggiXml(const QByteArray& xml, const QByteArray& stili,
                                                     const QByteArray& numerazione)
{
    return CorpoDocx(xml, StiliDocx::leggi(stili), NumerazioneDocx::leggi(numerazione)).leggi();
}
