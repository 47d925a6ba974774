/*
 * Works out where the closed notch strip sits and how big it is from a ScreenInfo, and classifies
 * the running copy's location from its path strings. Posizione::corrente gathers the process
 * paths, resolves their links and marks whether the executable lies in a safe folder. The is…
 * tests then compare those paths as text. Only isTranslocatedFromApplications touches the file
 * system, through stat.
 */
#include "NotchGeometry.h"

#include "CartellaSicura.h"
#include "CasaReale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace NotchGeometry {

ScreenInfo sottoPannelloSuperiore(const ScreenInfo& s)
{
    // With a camera notch, or with no menu bar height, the screen is used as it is. Otherwise its
    // top edge drops to where the work area starts.
    if (s.haTacca() || s.altezzaBarraMenu() <= 0)
        return s;
    ScreenInfo sotto = s;
    sotto.frame.setTop(s.visibleFrame.top());
    return sotto;
}

QSizeF notchRect(const ScreenInfo& s)
{
    const double menuBar = s.altezzaBarraMenu();
    // Without a notch the strip is 180 wide and at least 32 tall, or taller if the menu bar is.
    if (!s.haTacca())
        return {180, std::max(32.0, menuBar)};
    const double h = std::max(s.insettoSuperiore, s.areaSuperioreSinistra->height());
    // The notch is what the two usable top areas leave of the screen's width. For example, 1512 −
    // 664 − 664 = 184, drawn 180 wide.
    const double w = s.frame.width() - s.areaSuperioreSinistra->width() - s.areaSuperioreDestra->width();
    // The drawn strip is slightly narrower and lower than the cut-out.
    return {w - 4, h - 1.5};
}

double centroTacca(const ScreenInfo& s)
{
    if (!s.haTacca())
        return s.frame.center().x();
    const double fineSinistra = s.frame.left() + s.areaSuperioreSinistra->width();
    const double inizioDestra = s.frame.right() - s.areaSuperioreDestra->width();
    // The midpoint of the gap between the end of the left area and the start of the right area, in
    // the frame's coordinates.
    return (fineSinistra + inizioDestra) / 2;
}

Posizione Posizione::risolta() const
{
    // A linked ~/Applications or home folder: the running bundle comes
    // resolved by the system, so the other side must be too.
    return {percorsoRisolto(bundle), percorsoRisolto(eseguibile), percorsoRisolto(home), percorsoRisolto(applicazioni),
            sicura};
}

QString Posizione::destinazione() const
{
    // cleanPath drops a trailing slash, so fileName gives the bundle folder's own name, which is
    // then joined to the Applications folder.
    return QDir(applicazioni).filePath(QFileInfo(QDir::cleanPath(bundle)).fileName());
}

Posizione Posizione::corrente(const QString& applicazioni)
{
    Posizione p;
    p.eseguibile = QCoreApplication::applicationFilePath();
    p.bundle = QCoreApplication::applicationDirPath();
    p.home = QDir::homePath();
    p.applicazioni = applicazioni.isEmpty() ? cartellaApplicazioni() : applicazioni;
    // Links are resolved before the safety check so it looks at the real executable path. The
    // sicura value that risolta copied is replaced here.
    p = p.risolta();
    p.sicura = CartellaSicura::sicura(p.eseguibile);
    return p;
}

namespace {
const QString kTraslocazione = QStringLiteral("/AppTranslocation/");
const QString kVolumi = QStringLiteral("/Volumes/");
} // namespace

bool isTranslocatedFromApplications(const Posizione& p)
{
    if (!p.bundle.contains(kTraslocazione))
        return false;
    // The path the executable would have inside the installed bundle of the same name.
    const QString installata = QStringLiteral("%1/%2/Contents/MacOS/%3")
                                   .arg(p.applicazioni, QFileInfo(p.bundle).fileName(),
                                        QFileInfo(p.eseguibile).fileName());
    // Matching inode and size mean the translocated executable is the installed file seen under
    // another path. If either stat fails, the answer is false.
    struct stat a {}, b {};
    if (::stat(QFile::encodeName(installata).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(p.eseguibile).constData(), &b) != 0)
        return false;
    return a.st_ino == b.st_ino && a.st_size == b.st_size;
}

bool isRunningFromBadLocation(const Posizione& p)
{
    // A translocated copy of the installed app is accepted. Any other translocation, or any copy
    // on a mounted volume, counts as bad.
    if (p.bundle.contains(kTraslocazione) && !isTranslocatedFromApplications(p))
        return true;
    return p.bundle.startsWith(kVolumi);
}

bool isRunningFromTemporaryLocation(const Posizione& p)
{
    return p.bundle.contains(kTraslocazione) || p.bundle.startsWith(kVolumi);
}

bool isInApplications(const Posizione& p)
{
    // An empty home skips the per-user test.
    return p.bundle.startsWith(QStringLiteral("/Applications/")) ||
           (!p.home.isEmpty() && p.bundle.startsWith(p.home + QStringLiteral("/Applications/"))) ||
           p.bundle.startsWith(p.applicazioni + QLatin1Char('/'));
}

} // namespace NotchGeometry
