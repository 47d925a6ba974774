#include "ArchivioAgenda.h"

#include "ProgrammiUtente.h"
#include "Testi.h"

#include <QDir>

#include <QUrl>

bool ArchivioAgenda::apriImpostazioni() const
{
    // There is no privacy pane: the folder is what the user can put right.
    const QString c = cartella();
    return !c.isEmpty() && ProgrammiUtente::apri(QUrl::fromLocalFile(c));
}

QString ArchivioAgenda::senzaImpostazioni() const
{
    return Testi::tr("Nessuna app apre le cartelle: i calendari sono in %1").arg(QDir::toNativeSeparators(cartella()));
}
