/*
 * Walks one drop through a chain of asynchronous steps for each provider, and every step resumes
 * on the GUI thread through sulThreadGui. For each item it tries a local file URL, then any URL,
 * then the first registered format's representation, then a copy of the URL (a local file or a web
 * link), then text (saved as a link when it reads as a web URL), and last the image. Each callback
 * holds a shared_ptr to the object, which keeps it alive between steps. The QPointer to the
 * manager ends the chain without a word once the manager is gone. fine lists each result and then
 * calls prossimo, so providers are handled strictly one after another.
 */
#include "drops/IngestioneRilascio.h"

#include "drops/DropManager.h"
#include "drops/PersistenzaVassoio.h"
#include "SalvataggioSicuro.h"
#include "drops/SulThreadGui.h"

#include <QImage>
#include <QStringDecoder>
#include <QThreadPool>
#include <QUrl>

namespace {

std::optional<QUrl> comeURL(const QVariant& v)
{
    QUrl u;
    // Accepts a QUrl, encoded bytes or a string. The bytes are trimmed, so a trailing newline from
    // a URL list is ignored. Any other type, or an invalid or empty URL, gives nothing.
    if (v.typeId() == QMetaType::QUrl)
        u = v.toUrl();
    else if (v.typeId() == QMetaType::QByteArray)
        u = QUrl::fromEncoded(v.toByteArray().trimmed());
    else if (v.typeId() == QMetaType::QString)
        u = QUrl(v.toString());
    if (!u.isValid() || u.isEmpty())
        return std::nullopt;
    return u;
}

std::optional<QString> comeTesto(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // A stateless decoder decodes the whole buffer on its own. Bytes that are not valid UTF-8 set
    // the error, are not taken as text, and the item moves on to the image step.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(v.toByteArray());
    if (utf8.hasError())
        return std::nullopt;
    return s;
}

// Image bytes, or a local image file; decoded on the worker.
QImage comeImmagine(const QVariant& v)
{
    // Bytes are decoded by their content and a local file URL is read from disk. A remote URL or
    // any other type gives a null image, for which the writer makes no file.
    if (v.typeId() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    if (v.typeId() == QMetaType::QUrl && v.toUrl().isLocalFile())
        return QImage(v.toUrl().toLocalFile());
    return {};
}

} // namespace

// When both fields are empty the item produced nothing and failed with no reason: it is skipped
// without counting as a failure.
struct IngestioneRilascio::Scritto {
    std::optional<QString> file;
    std::optional<SalvataggioSicuro::Errore> errore;
};

void IngestioneRilascio::avvia(DropManager& dm, QThreadPool& lavoro, Fornitori fornitori, std::function<void()> fatto)
{
    // Nothing keeps a reference here: the object lives only through the shared_ptrs its pending
    // callbacks hold.
    std::make_shared<IngestioneRilascio>(dm, lavoro, std::move(fornitori), std::move(fatto))->prossimo();
}

IngestioneRilascio::IngestioneRilascio(DropManager& dm, QThreadPool& lavoro, Fornitori fornitori,
                                       std::function<void()> fatto)
    : dm_(&dm), lavoro_(lavoro), fornitori_(std::move(fornitori)), fatto_(std::move(fatto))
{
}

void IngestioneRilascio::prossimo()
{
    // Once the manager is gone the chain stops, and `fatto` is never called.
    if (!dm_)
        return;
    // `indice_` starts at -1, so the first call takes provider 0. Past the last provider, the
    // failures are reported once and then `fatto` runs.
    if (++indice_ >= fornitori_.size()) {
        if (nonRiusciti_ > 0)
            emit dm_->rilascioNonRiuscito(nonRiusciti_, motivo_);
        if (fatto_)
            fatto_();
        return;
    }
    if (corrente().conforme(Tipo::fileURL))
        caricaURL(Tipo::fileURL, [self = shared_from_this()](std::optional<QUrl> u) { self->dopoURLFile(u); });
    else
        dopoURLFile(std::nullopt);
}

void IngestioneRilascio::caricaURL(Tipo tipo, std::function<void(std::optional<QUrl>)> poi)
{
    corrente().caricaElemento(tipo, sulThreadGui<QVariant>(dm_.data(), [poi](QVariant v) { poi(comeURL(v)); }));
}

void IngestioneRilascio::dopoURLFile(std::optional<QUrl> url)
{
    // A local file URL that could not be read falls back to any URL the item offers.
    if (!url && corrente().conforme(Tipo::url))
        caricaURL(Tipo::url, [self = shared_from_this()](std::optional<QUrl> u) { self->dopoURL(u); });
    else
        dopoURL(url);
}

// A representation of the first registered format comes before the
// URL's copy, the text and the image.
void IngestioneRilascio::dopoURL(std::optional<QUrl> url)
{
    const QStringList tipi = corrente().tipiRegistrati();
    if (tipi.isEmpty()) {
        // An item without registered formats goes on as if its representation had produced
        // nothing.
        dopoRappresentazione(url, Scritto{});
        return;
    }
    const QString nome = corrente().nomeSuggerito().value_or(QString());
    auto poi = sulThreadGui<Scritto>(
        dm_.data(), [self = shared_from_this(), url](Scritto scritto) { self->dopoRappresentazione(url, scritto); });
    // The copy happens while the provider's temporary file still exists.
    corrente().caricaRappresentazione(tipi.first(), [nome, poi](std::optional<QString> temporaneo) {
        // This runs on the provider's thread while the temporary file still exists, so the copy is
        // written here rather than on the drop worker.
        Scritto s;
        if (temporaneo) {
            SalvataggioSicuro::Errore errore;
            s.file = PersistenzaVassoio::persistRappresentazione(*temporaneo, nome, DropManager::trayFolder(), &errore);
            // Only an error with a nonzero code is kept. Without one, the item falls through to
            // the URL, text and image steps.
            if (!s.file && errore.codice)
                s.errore = errore;
        }
        poi(s);
    });
}

void IngestioneRilascio::dopoRappresentazione(std::optional<QUrl> url, const Scritto& scritto)
{
    // A representation that could not be written for want of room is
    // told, not tried again as text or as an image.
    if (scritto.file || scritto.errore)
        return fine(scritto);
    // Once there is a URL, the chain ends with its copy whatever the writer gives. Text and image
    // are not tried for that item.
    if (url) {
        const QUrl u = *url;
        if (u.isLocalFile())
            inBackground([u](auto* e) { return PersistenzaVassoio::persistFileURL(u, DropManager::trayFolder(), e); },
                         fineCon());
        else
            inBackground([u](auto* e) { return PersistenzaVassoio::persistWebLink(u, DropManager::trayFolder(), e); },
                         fineCon());
        return;
    }
    if (corrente().conforme(Tipo::testo)) {
        auto poi = [self = shared_from_this()](QVariant v) { self->dopoTesto(v); };
        corrente().caricaElemento(Tipo::testo, sulThreadGui<QVariant>(dm_.data(), poi));
        return;
    }
    // With no text to read, an empty value sends the item straight to the image step.
    dopoTesto(QVariant());
}

void IngestioneRilascio::dopoTesto(const QVariant& v)
{
    if (const auto testo = comeTesto(v)) {
        const QString s = *testo;
        if (const auto link = PersistenzaVassoio::webURL(s))
            inBackground(
                [l = *link](auto* e) { return PersistenzaVassoio::persistWebLink(l, DropManager::trayFolder(), e); },
                fineCon());
        else
            inBackground(
                [s](auto* e) { return PersistenzaVassoio::persistTesto(s, DropManager::trayFolder(), e); }, fineCon());
        return;
    }
    // An item with neither text nor image is skipped without counting as a failure.
    if (!corrente().conforme(Tipo::immagine))
        return fine(Scritto{});
    corrente().caricaElemento(Tipo::immagine,
                              sulThreadGui<QVariant>(dm_.data(), [self = shared_from_this()](QVariant dati) {
                                  // The image is decoded on the drop worker as well, not on the
                                  // GUI thread.
                                  self->inBackground(
                                      [dati](auto* e) {
                                          const QImage img = comeImmagine(dati);
                                          if (img.isNull())
                                              return std::optional<QString>();
                                          return PersistenzaVassoio::persistImage(img, DropManager::trayFolder(), e);
                                      },
                                      self->fineCon());
                              }));
}

std::function<void(IngestioneRilascio::Scritto)> IngestioneRilascio::fineCon()
{
    return [self = shared_from_this()](const Scritto& s) { self->fine(s); };
}

void IngestioneRilascio::fine(const Scritto& scritto)
{
    if (!dm_)
        return;
    // addToTray ignores a file already listed. Each failure raises the count, but only the first
    // one's reason is kept: three failed items give a count of 3 and the first item's reason.
    if (scritto.file)
        dm_->addToTray(QUrl::fromLocalFile(*scritto.file));
    else if (scritto.errore && nonRiusciti_++ == 0)
        motivo_ = scritto.errore->testo();
    prossimo();
}

void IngestioneRilascio::inBackground(std::function<std::optional<QString>(SalvataggioSicuro::Errore*)> lavoro,
                                      std::function<void(Scritto)> poi)
{
    // When the manager is gone, the writer is not started and the chain ends.
    if (!dm_)
        return;
    auto risposta = sulThreadGui<Scritto>(dm_.data(), std::move(poi));
    lavoro_.start([lavoro = std::move(lavoro), risposta] {
        Scritto s;
        SalvataggioSicuro::Errore errore;
        s.file = lavoro(&errore);
        if (!s.file && errore.codice)
            s.errore = errore;
        risposta(s);
    });
}
