/*
 * Looks up and fetches album artwork away from the GUI thread. The public object builds and vets
 * addresses on the caller's thread, then posts the work to a Rete object moved onto its own
 * QThread. Rete runs the search, takes the artwork address from the JSON reply, downloads it or
 * reads a local file, decodes it, and emits finito, which is queued back out as trovata. Each
 * request carries the caller's key unchanged, so late answers can be told apart. Input that is
 * rejected up front still gets a null image, through a queued call rather than from inside cerca
 * or scarica.
 */
#include "CercaCopertina.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lives on the worker thread with its own network access manager.
class Rete final : public QObject {
    Q_OBJECT
public:
    // Two steps. The search reply is capped at kMassimoRisposta and parsed for an artwork address.
    // That address comes from the reply, so it is vetted again before being handed to immagine.
    // Any failure answers with a null image.
    void cerca(const QString& chiave, const QUrl& indirizzo)
    {
        scarica(indirizzo, CercaCopertina::kMassimoRisposta, [this, chiave](std::optional<QByteArray> dati) {
            const auto url = dati ? CercaCopertina::indirizzoDaRisposta(*dati) : std::nullopt;
            if (!url || !CercaCopertina::indirizzoAmmesso(*url)) {
                emit finito(chiave, {});
                return;
            }
            immagine(chiave, *url);
        });
    }

    // Reads synchronously on the worker thread. An unreadable or rejected file, or bytes that do
    // not decode, yield a null image.
    void locale(const QString& chiave, const QString& percorso)
    {
        const auto dati = CercaCopertina::leggiLocale(percorso);
        emit finito(chiave, dati ? CercaCopertina::decodifica(*dati) : QImage());
    }

    void immagine(const QString& chiave, const QUrl& indirizzo)
    {
        scarica(indirizzo, CercaCopertina::kMassimoImmagine, [this, chiave](std::optional<QByteArray> dati) {
            emit finito(chiave, dati ? CercaCopertina::decodifica(*dati) : QImage());
        });
    }

signals:
    void finito(const QString& chiave, const QImage& immagine);

private:
    // Starts a GET and calls fatto from finished, with the body or with nullopt on error, abort,
    // oversize or an empty body. The network manager is created here, lazily, so that it is born
    // on the worker thread where this object lives after moveToThread.
    void scarica(const QUrl& indirizzo, qint64 massimo, std::function<void(std::optional<QByteArray>)> fatto)
    {
        if (!rete_)
            rete_ = new QNetworkAccessManager(this);
        QNetworkRequest richiesta(indirizzo);
        richiesta.setTransferTimeout(CercaCopertina::kAttesaMs);
        // Redirects may not leave http and https either.
        richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        richiesta.setMaximumRedirectsAllowed(5);
        QNetworkReply* r = rete_->get(richiesta);
        // Shared by the size check and the finished handler, so an oversize abort is reported as
        // failure without relying on error(); it also keeps abort from being called twice.
        auto troppo = std::make_shared<bool>(false);
        auto controlla = [r, massimo, troppo](qint64 ricevuti) {
            if (ricevuti > massimo && !*troppo) {
                *troppo = true;
                r->abort();
            }
        };
        // Content-Length is checked as soon as the headers arrive, so a reply announcing more than
        // the limit is dropped before its body is read. A missing header converts to 0 and passes,
        // which leaves downloadProgress to catch it.
        connect(r, &QNetworkReply::metaDataChanged, r, [r, controlla] {
            controlla(r->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
        connect(r, &QNetworkReply::downloadProgress, r, [controlla](qint64 ricevuti, qint64) { controlla(ricevuti); });
        // Every redirect hop is checked, not only the first address.
        connect(r, &QNetworkReply::redirected, r, [r](const QUrl& verso) {
            if (!CercaCopertina::indirizzoAmmesso(verso))
                r->abort();
        });
        // Connected with this as context, so the handler runs on the worker thread. deleteLater
        // frees the reply after the handler returns.
        connect(r, &QNetworkReply::finished, this, [r, troppo, fatto = std::move(fatto)] {
            r->deleteLater();
            if (*troppo || r->error() != QNetworkReply::NoError) {
                fatto(std::nullopt);
                return;
            }
            const QByteArray dati = r->readAll();
            fatto(dati.isEmpty() ? std::nullopt : std::optional<QByteArray>(dati));
        });
    }

    QNetworkAccessManager* rete_ = nullptr;
};

} // namespace

// Rete has no parent so that it can be moved to thread_. It is scheduled for deletion when the
// thread finishes, which the destructor brings about with quit and wait.
CercaCopertina::CercaCopertina(QUrl base, QObject* parent) : QObject(parent), base_(std::move(base)), rete_(new Rete)
{
    thread_.setObjectName(QStringLiteral("Halvora.MediaManager.copertine"));
    rete_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, rete_, &QObject::deleteLater);
    // Queued, so trovata is emitted on this object's own thread.
    connect(static_cast<Rete*>(rete_), &Rete::finito, this, &CercaCopertina::trovata, Qt::QueuedConnection);
    thread_.start();
}

// Stopping and joining the worker here keeps thread_ from being destroyed while it still runs.
CercaCopertina::~CercaCopertina()
{
    thread_.quit();
    thread_.wait();
}

// Builds and vets the search address on the caller's thread, so only an acceptable address reaches
// the worker.
void CercaCopertina::cerca(const QString& chiave, const QString& titolo, const QString& artista)
{
    const QUrl indirizzo = indirizzoRicerca(base_, titolo, artista);
    if (!indirizzo.isValid() || !indirizzoAmmesso(indirizzo)) {
        // Queued rather than emitted directly, so a slot connected to trovata is not re-entered
        // from inside cerca.
        QMetaObject::invokeMethod(this, [this, chiave] { emit trovata(chiave, {}); }, Qt::QueuedConnection);
        return;
    }
    auto* rete = static_cast<Rete*>(rete_);
    QMetaObject::invokeMethod(rete, [rete, chiave, indirizzo] { rete->cerca(chiave, indirizzo); });
}

void CercaCopertina::scarica(const QString& chiave, const QUrl& indirizzo)
{
    auto* rete = static_cast<Rete*>(rete_);
    // Local files are tested first, because indirizzoAmmesso would refuse the file scheme.
    if (fileLocale(indirizzo)) {
        QMetaObject::invokeMethod(rete, [rete, chiave, p = indirizzo.toLocalFile()] { rete->locale(chiave, p); });
        return;
    }
    if (!indirizzoAmmesso(indirizzo)) {
        QMetaObject::invokeMethod(this, [this, chiave] { emit trovata(chiave, {}); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(rete, [rete, chiave, indirizzo] { rete->immagine(chiave, indirizzo); });
}

QUrl CercaCopertina::indirizzoRicerca(const QUrl& base, const QString& titolo, const QString& artista)
{
    // What a query may hold unencoded, except the four that would split it.
    const QByteArray termine = QUrl::toPercentEncoding(artista + QLatin1Char(' ') + titolo, "!$'()*,;:@/");
    // termine always holds at least the encoded space, so it is the trimmed check that catches
    // blank input; cerca then answers with a null image.
    if (termine.isEmpty() || (artista + titolo).trimmed().isEmpty())
        return {};
    QByteArray testo = base.toEncoded(QUrl::StripTrailingSlash);
    testo += "/search?term=" + termine + "&entity=song&limit=1";
    // StrictMode makes a malformed base produce an invalid URL instead of a repaired one.
    return QUrl::fromEncoded(testo, QUrl::StrictMode);
}

bool CercaCopertina::indirizzoAmmesso(const QUrl& indirizzo)
{
    const QString schema = indirizzo.scheme().toLower();
    return indirizzo.isValid() && !indirizzo.host().isEmpty()
           && (schema == QLatin1String("http") || schema == QLatin1String("https"));
}

bool CercaCopertina::fileLocale(const QUrl& indirizzo)
{
    return indirizzo.isValid() && indirizzo.isLocalFile()
           && (indirizzo.host().isEmpty() || indirizzo.host() == QLatin1String("localhost"));
}

std::optional<QByteArray> CercaCopertina::leggiLocale(const QString& percorso)
{
    // Non-blocking: a pipe in its place must not hold the worker.
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const auto chiudi = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    // Only a picture of the user's own: another user's file could change under it or be anything.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size <= 0
        || st.st_size > kMassimoImmagine)
        return std::nullopt;
    // The size comes from fstat, which has already been capped at kMassimoImmagine, so this
    // allocation is bounded.
    QByteArray dati(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype letti = 0;
    while (letti < dati.size()) {
        const ssize_t n = ::read(fd, dati.data() + letti, size_t(dati.size() - letti));
        // A read interrupted by a signal is retried. Any other error, or end of file, stops the
        // loop and keeps what was read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        letti += n;
    }
    // A file that shrank to nothing, or an immediate error, yields nullopt rather than an empty
    // array. A file that grows is cut at the size fstat reported.
    if (letti == 0)
        return std::nullopt;
    dati.truncate(letti);
    return dati;
}

// Only the first result is used. Its "100x100bb" size token is swapped for "600x600bb", so
// ".../100x100bb.jpg" becomes ".../600x600bb.jpg"; an address without the token passes unchanged.
// The caller still applies indirizzoAmmesso to the result.
std::optional<QUrl> CercaCopertina::indirizzoDaRisposta(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue risultati = doc.object().value(QLatin1String("results"));
    if (!risultati.isArray() || risultati.toArray().isEmpty() || !risultati.toArray().first().isObject())
        return std::nullopt;
    const QJsonValue url = risultati.toArray().first().toObject().value(QLatin1String("artworkUrl100"));
    if (!url.isString())
        return std::nullopt;
    QString testo = url.toString();
    testo.replace(QLatin1String("100x100bb"), QLatin1String("600x600bb"));
    const QUrl r(testo, QUrl::StrictMode);
    if (!r.isValid() || r.isEmpty())
        return std::nullopt;
    return r;
}

// QImageReader::size reads only the header, so the dimensions are checked before any pixel buffer
// is allocated: 4096×4096 passes and 4097×4096 is refused. A format whose header gives no size is
// refused as well.
QImage CercaCopertina::decodifica(const QByteArray& dati)
{
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lettore(&buffer);
    const QSize lato = lettore.size();
    // Refuse before decoding what a small file could blow up into.
    if (!lato.isValid() || qint64(lato.width()) * lato.height() > kMassimoPixel)
        return {};
    QImage img;
    if (!lettore.read(&img))
        return {};
    return img;
}

#include "CercaCopertina.moc"
