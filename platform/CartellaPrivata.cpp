#include "CartellaPrivata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CartellaPrivata {

bool prepara(const QString& cartella)
{
    if (cartella.isEmpty())
        return false;
    const QString pulita = QDir::cleanPath(QDir(cartella).absolutePath());
    // Missing folders are made top down, each 0700 whatever the umask.
    QString fatto;
    for (const QString& parte : pulita.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        fatto += QLatin1Char('/') + parte;
        const QByteArray p = QFile::encodeName(fatto);
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // O_NOFOLLOW: a link put in its place is never opened up.
    const int fd = ::open(QFile::encodeName(pulita).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QFileInfo(pulita).isDir(); // a link the user made to her own folder stays hers to set
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, st.st_mode & 07700) == 0;
    ::close(fd);
    return ok;
}

QString temporanei()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    const QString cartella = base + QStringLiteral("/halvora-temporanei");
    return prepara(cartella) ? cartella : QString();
}

} // namespace CartellaPrivata
