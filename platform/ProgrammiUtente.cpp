#include "ProgrammiUtente.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

namespace ProgrammiUtente {
namespace {
mode_t utente = 022;
bool privato = false;
} // namespace

void rendiPrivato()
{
    utente = ::umask(077);
    privato = true;
}

mode_t mascheraUtente()
{
    if (privato)
        return utente;
    // Read by setting it: briefly stricter, never looser.
    const mode_t m = ::umask(077);
    ::umask(m);
    return m;
}

bool avvia(const QString& programma, const QStringList& argomenti)
{
    // The shell would start even for a program that is not there.
    const QString eseguibile = programma.contains(QLatin1Char('/')) ? programma
                                                                    : QStandardPaths::findExecutable(programma);
    if (eseguibile.isEmpty() || !QFileInfo(eseguibile).isExecutable())
        return false;
    // A detached start runs no child modifier in this Qt: the shell sets
    // the umask, then becomes the program.
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments(QStringList{QStringLiteral("-c"), QStringLiteral("umask \"$0\" && exec \"$@\""),
                               QString::number(mascheraUtente(), 8).rightJustified(4, QLatin1Char('0')), eseguibile}
                   + argomenti);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

bool apri(const QUrl& url)
{
    if (!url.isValid())
        return false;
    // With the user's own umask in place the toolkit's way serves as it is.
    if (!privato)
        return QDesktopServices::openUrl(url);
    return avvia(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace ProgrammiUtente
