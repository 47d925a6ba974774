#include "CartellaSicura.h"

#include "CasaReale.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace CartellaSicura {

namespace {

// Emptied at boot or by the system's cleaners, writable by every user.
const QStringList kTemporanee{QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")};
// Where the desktop mounts what is plugged in.
const QStringList kRimovibili{QStringLiteral("/media"), QStringLiteral("/run/media")};

bool sotto(const QString& percorso, const QString& cartella)
{
    return percorso == cartella || percorso.startsWith(cartella + QLatin1Char('/'));
}

// The kernel's word on the disk a file lies on (or on the disk of its partition).
bool discoRimovibile(dev_t disco)
{
    const QString base = QStringLiteral("/sys/dev/block/%1:%2").arg(major(disco)).arg(minor(disco));
    for (const QString& f : {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

} // namespace

std::optional<QString> motivo(const QString& percorso, uid_t utente)
{
    const QString assoluto = percorsoRisolto(percorso);
    for (const QString& t : kTemporanee)
        if (sotto(assoluto, t) || sotto(QDir::cleanPath(percorso), t))
            return QStringLiteral("temporary folder %1").arg(t);
    for (const QString& r : kRimovibili)
        if (sotto(assoluto, r))
            return QStringLiteral("removable media under %1").arg(r);
    // Each folder from the root down, and the file itself.
    QString parziale;
    std::optional<dev_t> disco;
    const QStringList parti = assoluto.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = -1; i < parti.size(); ++i) {
        parziale = i < 0 ? QStringLiteral("/") : QDir(parziale).filePath(parti[i]);
        struct stat s {};
        if (::lstat(QFile::encodeName(parziale).constData(), &s) != 0)
            break; // what is missing is judged by what holds it
        if (s.st_uid != utente && s.st_uid != 0)
            return QStringLiteral("%1 belongs to another user").arg(parziale);
        // A group may be the user's own; everyone never is, unless the
        // sticky bit keeps them from replacing what is not theirs.
        if ((s.st_uid != utente && (s.st_mode & (S_IWGRP | S_IWOTH)))
            || ((s.st_mode & S_IWOTH) && !(s.st_mode & S_ISVTX)))
            return QStringLiteral("others may write in %1").arg(parziale);
        disco = s.st_dev;
    }
    if (disco && discoRimovibile(*disco))
        return QStringLiteral("removable media");
    return std::nullopt;
}

std::optional<QString> motivo(const QString& percorso)
{
    return motivo(percorso, ::getuid());
}

} // namespace CartellaSicura
