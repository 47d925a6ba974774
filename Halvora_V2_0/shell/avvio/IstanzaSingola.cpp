/*
 * Keeps one running copy per user and display by pairing an exclusive flock on a lock file with
 * local sockets. Socket names come from `nomiPredefiniti`: one in the runtime folder when only the
 * user can reach it, and one in a private cache folder that carries the host's name. A later
 * launch tries each name in turn and writes NUL-ended UTF-8 texts to the first peer of the same
 * user. A launch that reaches none takes the lock beside the last name and listens on every name.
 * `accetta` gathers each connection's bytes until it closes, then splits them back into texts and
 * emits them.
 */
#include "avvio/IstanzaSingola.h"

#include "CasaReale.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a folder of the user's alone, not reached through a link, may hold
// the sockets: anyone else who could put one there would get the links.
bool cartellaSoloMia(const QString& cartella)
{
    // lstat does not follow a link, so a link fails S_ISDIR; the folder must also be the caller's
    // and carry no group or other permission bits.
    struct stat s {};
    return ::lstat(QFile::encodeName(cartella).constData(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == ::getuid()
           && (s.st_mode & 077) == 0;
}

bool stessoUtente(qintptr descrittore)
{
    // SO_PEERCRED gives the credentials of the process at the other end; false when the call fails
    // or the uid differs.
    ucred pari{};
    socklen_t l = sizeof pari;
    return ::getsockopt(static_cast<int>(descrittore), SOL_SOCKET, SO_PEERCRED, &pari, &l) == 0
           && pari.uid == ::getuid();
}

QString nomeMacchina()
{
    // Zeroed, with the last byte never written, so the name stays NUL-ended even when gethostname
    // truncates it.
    char nome[256] = {};
    ::gethostname(nome, sizeof nome - 1);
    return QString::fromLocal8Bit(nome);
}

QString pulito(QString testo)
{
    // Every character outside letters, digits, dot, underscore and hyphen becomes an underscore:
    // "my host:1" gives "my_host_1".
    static const QRegularExpression altro(QStringLiteral("[^A-Za-z0-9._-]"));
    return testo.replace(altro, QStringLiteral("_"));
}

} // namespace

IstanzaSingola::IstanzaSingola(QStringList nomi, QObject* parent) : QObject(parent), nomi_(std::move(nomi)) {}

IstanzaSingola::~IstanzaSingola()
{
    rilascia();
}

std::optional<QString> IstanzaSingola::chiaveDisplay(const QString& display, const QString& wayland)
{
    if (!display.isEmpty()) {
        // [host]:number[.screen]; "unix" and no host are this machine.
        const qsizetype dueP = display.lastIndexOf(QLatin1Char(':'));
        if (dueP >= 0) {
            QString host = display.first(dueP);
            const QString numero = display.sliced(dueP + 1).section(QLatin1Char('.'), 0, 0);
            bool ok = false;
            numero.toUInt(&ok);
            if (ok) {
                if (host.endsWith(QLatin1String("/unix")))
                    host.chop(5);
                return host.isEmpty() || host == QLatin1String("unix")
                           ? QString::number(numero.toUInt())
                           : pulito(host) + QLatin1Char('-') + QString::number(numero.toUInt());
            }
        }
        return QStringLiteral("x-") + pulito(display);
    }
    if (!wayland.isEmpty())
        return QStringLiteral("wl-") + pulito(QFileInfo(wayland).fileName());
    return std::nullopt;
}

std::optional<QString> IstanzaSingola::cartellaPrivata(const QString& base)
{
    // An empty or relative base is refused.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return std::nullopt;
    const QString cartella = QDir(base).filePath(QStringLiteral("halvora"));
    // Results of mkpath and mkdir are not checked; the lstat below decides whether the folder can
    // be used.
    QDir().mkpath(base);
    ::mkdir(QFile::encodeName(cartella).constData(), 0700);
    struct stat s {};
    if (::lstat(QFile::encodeName(cartella).constData(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid())
        return std::nullopt;
    // A folder of the user's that is open to others is narrowed to 0700; if chmod fails it is
    // refused.
    if ((s.st_mode & 077) != 0 && ::chmod(QFile::encodeName(cartella).constData(), 0700) != 0)
        return std::nullopt;
    return cartella;
}

QStringList IstanzaSingola::nomiPredefiniti()
{
    const auto chiave = chiaveDisplay(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    // Launches with no display all share the name ending in "nessuno".
    const QString nome = QStringLiteral("halvora-") + chiave.value_or(QStringLiteral("nessuno"));
    QStringList nomi;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && cartellaSoloMia(runtime))
        nomi << QDir(runtime).filePath(nome);
    // The user's cache folder as the user database has it unless the
    // environment names another; the host in the name, since a home folder
    // may be shared by machines.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative cache path is ignored as well as a missing one.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = cartellaCasaReale() + QStringLiteral("/.cache");
    if (const auto privata = cartellaPrivata(cache))
        nomi << QDir(*privata).filePath(nome + QLatin1Char('-') + pulito(nomeMacchina()));
    return nomi;
}

bool IstanzaSingola::consegnaAllaPrimaIstanza(const QStringList& testi, int attesaMs)
{
    // Each text in UTF-8 ended by a NUL; the end of the connection ends the message.
    QByteArray dati;
    for (const QString& t : testi)
        dati += t.toUtf8() + '\0';
    for (const QString& nome : std::as_const(nomi_)) {
        QLocalSocket s;
        s.connectToServer(nome);
        // A name nobody listens on is skipped for the next.
        if (!s.waitForConnected(attesaMs))
            continue;
        // A listener owned by another user is skipped without being sent anything.
        if (!stessoUtente(s.socketDescriptor()))
            continue;
        s.write(dati);
        // Once a peer is reached a write that fails returns false without trying further names;
        // with no texts there is nothing to wait for.
        if (!dati.isEmpty() && !s.waitForBytesWritten(attesaMs))
            return false;
        s.disconnectFromServer();
        // Waiting for the close lets the peer see the end of the connection, which ends the
        // message.
        if (s.state() != QLocalSocket::UnconnectedState)
            s.waitForDisconnected(attesaMs);
        return true;
    }
    return false;
}

bool IstanzaSingola::diventaPrima()
{
    if (inAscolto())
        return true;
    if (nomi_.isEmpty())
        return false;
    // Reset on each call, so it only ever describes the latest attempt.
    occupata_ = false;
    // A lock still held from an earlier call is kept rather than taken again.
    if (blocco_ < 0) {
        const QByteArray percorso = QFile::encodeName(nomi_.last() + QStringLiteral(".lock"));
        // O_NOFOLLOW makes open fail when a link sits at the lock path.
        blocco_ = ::open(percorso.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (blocco_ < 0)
            return false;
        if (::flock(blocco_, LOCK_EX | LOCK_NB) != 0) {
            // Only EWOULDBLOCK means another copy holds the lock; any other flock error leaves
            // `occupata_` false.
            occupata_ = errno == EWOULDBLOCK;
            ::close(blocco_);
            blocco_ = -1;
            return false;
        }
    }
    bool ascolta = false;
    for (const QString& nome : std::as_const(nomi_)) {
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, [this, server] { accetta(server); });
        // The lock is ours, so what lies at the name is left over from a
        // copy that died: take its place.
        QLocalServer::removeServer(nome);
        // One name listening is enough; names that fail are dropped.
        if (server->listen(nome)) {
            server_ << server;
            ascolta = true;
        } else {
            delete server;
        }
    }
    if (!ascolta)
        rilascia();
    return ascolta;
}

void IstanzaSingola::rilascia()
{
    for (QLocalServer* s : std::as_const(server_)) {
        s->close();
        delete s;
    }
    server_.clear();
    // Closing the descriptor releases the flock.
    if (blocco_ >= 0) {
        ::close(blocco_);
        blocco_ = -1;
    }
}

bool IstanzaSingola::inAscolto() const
{
    return std::any_of(server_.begin(), server_.end(), [](QLocalServer* s) { return s->isListening(); });
}

void IstanzaSingola::accetta(QLocalServer* server)
{
    // Drains every pending connection, since one signal may stand for several.
    while (QLocalSocket* s = server->nextPendingConnection()) {
        if (!stessoUtente(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Shared by both handlers below and freed in the disconnected one.
        auto* dati = new QByteArray;
        connect(s, &QLocalSocket::readyRead, s, [s, dati] {
            *dati += s->readAll();
            // Past the limit the buffer is emptied and the connection cut.
            if (dati->size() > kMassimoByte) {
                dati->clear();
                s->abort(); // not a launch of ours: drop it
            }
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s, dati] {
            *dati += s->readAll();
            QStringList testi;
            if (dati->size() <= kMassimoByte) {
                // "a\0b\0" splits into "a", "b" and "", giving two texts; with "a\0b" only "a" is
                // kept.
                const QList<QByteArray> parti = dati->split('\0');
                for (qsizetype i = 0; i + 1 < parti.size(); ++i) // the part after the last NUL is not a text
                    testi << QString::fromUtf8(parti[i]);
            }
            delete dati;
            s->deleteLater();
            // A connection that carried no whole text emits nothing.
            if (!testi.isEmpty())
                emit testiRicevuti(testi);
        });
    }
}
