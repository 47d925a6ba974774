#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class QUrl;

// The panel runs with umask 077, so that all it records is its user's
// alone; the programs it starts for her (her browser, her file manager,
// her calendar) get her own umask back, so what she saves there is as she
// chose.
namespace ProgrammiUtente {

// First thing at start, before any thread: remembers the user's umask and
// makes the process's 077.
void rendiPrivato();
// The umask the user started the panel with.
mode_t mascheraUtente();

// Starts a program for the user, detached, with her umask.
bool avvia(const QString& programma, const QStringList& argomenti);
// Opens `url` with the desktop's choice (xdg-open), with her umask.
bool apri(const QUrl& url);

} // namespace ProgrammiUtente
