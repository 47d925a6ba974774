/*
 * Builds drag-out proxies. per() puts each drag's replica of a local file in a fresh subfolder of
 * a per-file folder, named by hashing the absolute path, and a symbolic link in that folder names
 * the source. originale() follows that link back to the kept file, and ritira() removes a file's
 * whole folder. ripulisci() removes folders whose link is unreadable or dangling.
 */
#include "Controfigure.h"

#include "CartellaPrivata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each stand-in folder holds this link to the file it stands for: what
// tells, at start, whether that file is still there.
constexpr char kOrigine[] = ".origine";

// Made absolute and cleaned so that relative or untidy spellings of one path hash to the same
// folder.
QString assoluto(const QString& percorso) { return QDir::cleanPath(QFileInfo(percorso).absoluteFilePath()); }

// The folder of one file's stand-ins, named after its path.
QString cartellaDi(const QString& sorgente)
{
    const QByteArray impronta = QCryptographicHash::hash(QFile::encodeName(sorgente), QCryptographicHash::Sha256);
    // 32 hex digits (the first 128 bits of the hash) keep names short, and the same path always
    // gives the same folder.
    return Controfigure::cartella() + QLatin1Char('/') + QString::fromLatin1(impronta.toHex().left(32));
}

QByteArray destinazioneLink(const QByteArray& link)
{
    QByteArray dove(PATH_MAX, Qt::Uninitialized);
    // readlink does not terminate its result, so only its n bytes are kept. A failure or an empty
    // target yields an empty array, which callers read as no link.
    const ssize_t n = ::readlink(link.constData(), dove.data(), size_t(dove.size()));
    return n > 0 ? dove.left(n) : QByteArray();
}

bool copia(const QByteArray& da, const QByteArray& a)
{
    return QFile::copy(QFile::decodeName(da), QFile::decodeName(a));
}

// `a` made as `da` again: files hard-linked (copied where the file system
// cannot link them), folders walked, links made anew; pipes and sockets
// left out. Never follows a link.
bool replica(const QByteArray& da, const QByteArray& a)
{
    struct stat st {};
    if (::lstat(da.constData(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode))
        return ::link(da.constData(), a.constData()) == 0 || (errno != EEXIST && copia(da, a));
    if (S_ISLNK(st.st_mode)) {
        const QByteArray dove = destinazioneLink(da);
        return !dove.isEmpty() && ::symlink(dove.constData(), a.constData()) == 0;
    }
    if (!S_ISDIR(st.st_mode))
        return true;
    // The owner always gets rwx so entries can be created inside even when the source folder is
    // read-only.
    if (::mkdir(a.constData(), (st.st_mode & 07777) | S_IRWXU) != 0)
        return false;
    DIR* dir = ::opendir(da.constData());
    if (!dir)
        return false;
    bool ok = true;
    while (const dirent* voce = ::readdir(dir)) {
        const QByteArray nome(voce->d_name);
        if (nome == "." || nome == "..")
            continue;
        // Stops at the first failing entry; per() then removes the partial tree.
        if (!(ok = replica(da + '/' + nome, a + '/' + nome)))
            break;
    }
    ::closedir(dir);
    return ok;
}

} // namespace

namespace Controfigure {

QString cartella()
{
    const QString dati = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!dati.isEmpty())
        return dati + QStringLiteral("/Trascinati");
    const QString temporanei = CartellaPrivata::temporanei();
    return temporanei.isEmpty() ? QString() : temporanei + QStringLiteral("/trascinati");
}

QUrl per(const QUrl& file)
{
    if (!file.isLocalFile())
        return file;
    const QString sorgente = assoluto(file.toLocalFile());
    const QByteArray s = QFile::encodeName(sorgente);
    struct stat st {};
    // lstat, not stat, so a dangling symbolic link still gets a proxy, which is itself a link.
    if (::lstat(s.constData(), &st) != 0 || cartella().isEmpty() || !CartellaPrivata::prepara(cartella()))
        return file;
    const QString propria = cartellaDi(sorgente);
    const QByteArray p = QFile::encodeName(propria);
    const QByteArray origine = p + '/' + kOrigine;
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return file;
    // The origin link is rewritten only when it is missing or points somewhere else.
    if (destinazioneLink(origine) != s) {
        ::unlink(origine.constData());
        if (::symlink(s.constData(), origine.constData()) != 0)
            return file;
    }
    // Stand-ins a target moved away leave their folder empty.
    QDir qui(propria);
    // rmdir removes only empty folders, so proxies that still hold their file stay.
    for (const QString& vuota : qui.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        qui.rmdir(vuota);
    QByteArray posto = p + "/XXXXXX";
    // mkdtemp gives every drag its own subfolder, so the replica can keep the file's own name
    // inside.
    if (!::mkdtemp(posto.data()))
        return file;
    const QString nome = QFileInfo(sorgente).fileName();
    const QByteArray a = posto + '/' + QFile::encodeName(nome);
    if (!replica(s, a)) {
        qWarning("Controfigura non creata per %s", qPrintable(sorgente));
        QDir(QFile::decodeName(posto)).removeRecursively();
        return file;
    }
    return QUrl::fromLocalFile(QFile::decodeName(a));
}

QString originale(const QString& percorso)
{
    const QString base = cartella() + QLatin1Char('/');
    const QString p = assoluto(percorso);
    if (cartella().isEmpty() || !p.startsWith(base))
        return percorso;
    // <key>/<drag>/<name>[/inside the stand-in]
    const QStringList parti = p.mid(base.size()).split(QLatin1Char('/'));
    // For example, <key>/<drag>/notes/a.txt gives the parts key, drag, notes and a.txt, so the
    // result is the link's target plus /a.txt.
    if (parti.size() < 3)
        return percorso;
    const QByteArray dove = destinazioneLink(QFile::encodeName(base + parti[0] + QLatin1Char('/') + QLatin1String(kOrigine)));
    if (dove.isEmpty())
        return percorso;
    const QStringList dentro = parti.mid(3);
    return QFile::decodeName(dove) + (dentro.isEmpty() ? QString() : QLatin1Char('/') + dentro.join(QLatin1Char('/')));
}

void ritira(const QString& file)
{
    if (!cartella().isEmpty())
        QDir(cartellaDi(assoluto(file))).removeRecursively(); // links inside are removed, never followed
}

void ripulisci()
{
    const QDir base(cartella());
    if (cartella().isEmpty() || !base.exists())
        return;
    for (const QString& nome : base.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QByteArray origine = QFile::encodeName(base.filePath(nome) + QLatin1Char('/') + QLatin1String(kOrigine));
        struct stat st {};
        // stat follows the link, so a source that was deleted or moved makes its folder go.
        if (destinazioneLink(origine).isEmpty() || ::stat(origine.constData(), &st) != 0)
            QDir(base.filePath(nome)).removeRecursively();
    }
}

} // namespace Controfigure
