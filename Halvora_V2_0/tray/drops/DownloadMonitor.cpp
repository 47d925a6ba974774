/*
 * Watches one folder through inotify and publishes, as a file URL in `ultimoArrivo_`, one newly
 * arrived entry after each quiet spell. The constructor opens the inotify descriptor, adds a watch
 * and hangs a socket notifier on it; if any step fails, no notifier exists and nothing ever
 * happens. `leggiEventi` drains the kernel's records into `arrivati_`, adding names that came in
 * and dropping names that went away. It then asks `scheduleRescan` for a `rescan` `kAttesa`
 * seconds later. `rescan` empties `arrivati_`, filters out hidden, partial, vanished and empty
 * entries, and hands the greatest remaining name to `setUltimoArrivo`.
 */
#include "drops/DownloadMonitor.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

DownloadMonitor::DownloadMonitor(Clock& clock, QString cartella, QObject* parent)
    : QObject(parent), clock_(clock), cartella_(std::move(cartella))
{
    if (cartella_.isEmpty())
        return;
    // Non-blocking, so the read loop in `leggiEventi` ends with a failed read once the queue is
    // drained instead of waiting; close-on-exec keeps the descriptor out of child processes.
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0)
        return;
    // IN_ONLYDIR makes the watch fail when the path is not a directory, so a missing or non-folder
    // path leaves the monitor inert.
    if (::inotify_add_watch(inotify_, QFile::encodeName(cartella_).constData(),
                            IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR)
        < 0) {
        ::close(std::exchange(inotify_, -1));
        return;
    }
    notifica_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, &DownloadMonitor::leggiEventi);
}

DownloadMonitor::~DownloadMonitor()
{
    // The notifier goes before the descriptor it listens on is closed.
    delete notifica_;
    if (inotify_ >= 0)
        ::close(inotify_);
}

QString DownloadMonitor::cartellaPredefinita()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DownloadMonitor::setUltimoArrivo(std::optional<QUrl> url)
{
    // An unchanged value emits nothing, so clearing an already empty arrival gives no second
    // signal.
    if (url == ultimoArrivo_)
        return;
    ultimoArrivo_ = std::move(url);
    emit ultimoArrivoChanged();
}

bool DownloadMonitor::estensioneSaltata(const QString& nome)
{
    static const QSet<QString> saltate{QStringLiteral("download"), QStringLiteral("crdownload"),
                                       QStringLiteral("part"), QStringLiteral("partial"), QStringLiteral("tmp")};
    // A name with no dot, or only a leading one such as ".part", is never treated as a partial
    // download by this test; "a.PART" gives "part" and is skipped.
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    if (punto <= 0)
        return false;
    return saltate.contains(nome.mid(punto + 1).toLower());
}

void DownloadMonitor::leggiEventi()
{
    // Aligned so each record can be read in place as an `inotify_event`.
    alignas(inotify_event) char buffer[16 * 1024];
    bool qualcosa = false;
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Each record is a header followed by `e->len` bytes of name; the loop stops when a whole
        // header no longer fits in what was read.
        for (ssize_t i = 0; i + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
            i += ssize_t(sizeof(inotify_event) + e->len);
            // Even records without a name mark the batch, so they still cause a rescan.
            qualcosa = true;
            if (e->len == 0)
                continue;
            const QString nome = QFile::decodeName(e->name);
            // A name created and then deleted before the rescan cancels out, and one removed and
            // moved back in counts again.
            if (e->mask & (IN_CREATE | IN_MOVED_TO))
                arrivati_.insert(nome);
            else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                arrivati_.remove(nome);
        }
    }
    if (qualcosa)
        scheduleRescan();
}

void DownloadMonitor::scheduleRescan()
{
    attesa_ = clock_.singleShot(kAttesa, [this] { rescan(); });
}

void DownloadMonitor::rescan()
{
    QStringList nomi;
    // The set is emptied as it is taken, so each name is judged once and later events start a
    // fresh set.
    for (const QString& nome : std::exchange(arrivati_, {})) {
        // Hidden names and partial downloads are never arrivals; nor is the
        // empty placeholder a browser makes before the download is renamed over it.
        if (nome.startsWith(QLatin1Char('.')) || estensioneSaltata(nome))
            continue;
        // `lstat` judges a symbolic link itself, not its target; a name already gone fails here
        // and is dropped. Only empty regular files are excluded, so folders and links pass.
        struct stat st {};
        if (::lstat(QFile::encodeName(QDir(cartella_).filePath(nome)).constData(), &st) != 0
            || (S_ISREG(st.st_mode) && st.st_size == 0))
            continue;
        nomi << nome;
    }
    if (nomi.isEmpty())
        return;
    // One file per look: the name that sorts last.
    const QString nome = *std::max_element(nomi.cbegin(), nomi.cend());
    // `setUltimoArrivo` emits only when this URL differs from the one already published.
    setUltimoArrivo(QUrl::fromLocalFile(QDir(cartella_).filePath(nome)));
}
