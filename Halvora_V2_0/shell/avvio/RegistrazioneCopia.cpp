/*
 * Writes and checks the desktop entries that start the program. The menu entry text is built from
 * the executable, and Exec= names either the executable or, when its path cannot stand plainly
 * there, a private link to it. The handler line is merged into the mimeapps text. aggiorna chains
 * these steps: it saves the entry only when its bytes differ, merges the handler, refreshes the
 * database when needed and registers the login item again. rimuoviVociInsicure reads entries back
 * through programmaDiExec and deletes those whose program lies outside a safe place.
 */
#include "avvio/RegistrazioneCopia.h"

#include "avvio/AvvioAlLoginXdg.h"
#include "CartellaSicura.h"
#include "SalvataggioSicuro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace RegistrazioneCopia {

namespace {

// Compared against the trimmed line, so an indented header still matches; this exact spelling is
// what gets appended when the group is missing.
const QString kGruppoPredefinite = QStringLiteral("[Default Applications]");

// A missing or unreadable file reads as empty bytes, so callers treat it like an empty file: no
// entry, no handler line, no Exec= found.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the desktop database already names our entry for the links.
bool databaseAggiornato(const QString& cartellaVoci)
{
    // A line counts when it starts with the scheme key and names the entry anywhere after it, so
    // 'x-scheme-handler/halvora=other.desktop;halvora.desktop;' is accepted.
    const QByteArray cache = leggi(QDir(cartellaVoci).filePath(QStringLiteral("mimeinfo.cache")));
    for (const QByteArray& riga : cache.split('\n'))
        if (riga.startsWith(QByteArray(kSchema) + '=') && riga.contains(kVoce))
            return true;
    return false;
}

} // namespace

Cartelle Cartelle::perUtente()
{
    // The link folder sits beside the entries folder under the user's data location; mimeapps.list
    // sits under the config location.
    const QString dati = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {dati + QStringLiteral("/applications"), dati + QStringLiteral("/Halvora"),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list")};
}

QString copiaDaAvviare(const NotchGeometry::Posizione& posizione)
{
    // The installed copy is the destination folder joined with the running executable's file name;
    // it is chosen only when it exists and is executable, otherwise the running copy is.
    const QString installata =
        QDir(posizione.destinazione()).filePath(QFileInfo(posizione.eseguibile).fileName());
    return QFileInfo(installata).isExecutable() ? installata : posizione.eseguibile;
}

QString voce(const QString& eseguibile, const QString& avvio)
{
    // The icon is named by its path: a bundle copied anywhere brings its own.
    QString icona = QFileInfo(eseguibile).dir().filePath(QString::fromLatin1(kIcona));
    // Backslashes are doubled because the desktop-entry format reads a backslash in a string value
    // as the start of an escape.
    icona.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // Exec= gets the quoted start path, which is the link when one is given and otherwise the
    // executable, followed by %u so that the desktop passes the opened URL.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Halvora\n"
                          "Comment=A panel hanging from the top edge of the screen\n"
                          "Comment[it]=Un pannello appeso al bordo superiore dello schermo\n"
                          "Comment[es]=Un panel colgado del borde superior de la pantalla\n"
                          "Icon=%1\n"
                          "Exec=%2 %u\n"
                          "MimeType=%3;\n"
                          "Categories=Utility;\n"
                          "Terminal=false\n")
        .arg(icona, AvvioAlLoginXdg::comandoExec(avvio.isEmpty() ? eseguibile : avvio), QString::fromLatin1(kSchema));
}

QString conGestorePredefinito(const QString& testo)
{
    const QString chiave = QString::fromLatin1(kSchema) + QLatin1Char('=');
    const QString riga = chiave + QString::fromLatin1(kVoce) + QLatin1Char(';');
    QStringList righe = testo.split(QLatin1Char('\n'));
    // A trailing newline splits into a final empty item; dropping it keeps the join below from
    // doubling it, so 'a\n' stays 'a\n'.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    qsizetype gruppo = -1;
    bool nelGruppo = false;
    // Each header switches whether we are inside the defaults group, and a repeated group counts
    // too. The first matching key found inside it is replaced in place, and every other line is
    // kept.
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString r = righe[i].trimmed();
        if (r.startsWith(QLatin1Char('['))) {
            nelGruppo = r == kGruppoPredefinite;
            if (nelGruppo && gruppo < 0)
                gruppo = i;
        } else if (nelGruppo && r.startsWith(chiave)) {
            righe[i] = riga;
            return righe.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    // With no key found, the line goes right after the first defaults header. With no such group,
    // the header and the line are appended, so empty text gives '[Default Applications]' and then
    // 'x-scheme-handler/halvora=halvora.desktop;'.
    if (gruppo >= 0)
        righe.insert(gruppo + 1, riga);
    else
        righe << kGruppoPredefinite << riga;
    return righe.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString percorsoPerVoce(const QString& eseguibile, const QString& cartella)
{
    // A path that Exec= can hold plainly is used as is; otherwise the link's own path must be
    // plain and its folder creatable, or the executable is returned unchanged.
    if (AvvioAlLoginXdg::percorsoSemplice(eseguibile))
        return eseguibile;
    const QString collegamento = QDir(cartella).filePath(QStringLiteral("halvora"));
    if (!AvvioAlLoginXdg::percorsoSemplice(collegamento) || !QDir().mkpath(cartella))
        return eseguibile;
    ::chmod(QFile::encodeName(cartella).constData(), 0700);
    // A link already pointing at the executable's absolute path is reused, so repeated calls
    // change nothing on disk.
    if (QFileInfo(collegamento).symLinkTarget() == QFileInfo(eseguibile).absoluteFilePath())
        return collegamento;
    // Made beside and renamed over the old one: the link is never missing.
    const QString nuovo = collegamento + QStringLiteral(".nuovo");
    // A leftover link from an interrupted call would make symlink fail, so it is removed first.
    QFile::remove(nuovo);
    if (::symlink(QFile::encodeName(eseguibile).constData(), QFile::encodeName(nuovo).constData()) != 0
        || ::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(collegamento).constData()) != 0) {
        // On either failure the half-made link is removed, and the entry falls back to the
        // executable's own path.
        QFile::remove(nuovo);
        return eseguibile;
    }
    return collegamento;
}

QString programmaDiExec(const QString& valore)
{
    // The file format's escapes first, then the quoting of the argument.
    QString testo;
    // Undoes \s, \n, \t and \r, and keeps any other escaped character literally, so 'a\sb' becomes
    // 'a b'; a lone trailing backslash is kept.
    for (qsizetype i = 0; i < valore.size(); ++i) {
        if (valore[i] == QLatin1Char('\\') && i + 1 < valore.size()) {
            const QChar c = valore[++i];
            testo += c == QLatin1Char('s') ? QChar(' ') : c == QLatin1Char('n') ? QChar('\n')
                   : c == QLatin1Char('t') ? QChar('\t') : c == QLatin1Char('r') ? QChar('\r') : c;
        } else {
            testo += valore[i];
        }
    }
    testo = testo.trimmed();
    if (!testo.startsWith(QLatin1Char('"')))
        return testo.section(QLatin1Char(' '), 0, 0);
    QString programma;
    // Quoted, characters run to the next unescaped quote, and each backslash is dropped so the
    // character after it is taken literally; without a closing quote the rest of the text is
    // taken.
    for (qsizetype i = 1; i < testo.size() && testo[i] != QLatin1Char('"'); ++i) {
        if (testo[i] == QLatin1Char('\\') && i + 1 < testo.size())
            ++i;
        programma += testo[i];
    }
    return programma;
}

void rimuoviVociInsicure(const Cartelle& cartelle, const QString& voceLogin)
{
    const QString collegamento = QDir(cartelle.collegamento).filePath(QStringLiteral("halvora"));
    // The menu entry and the login entry are checked alike. A file with no Exec= line, missing or
    // unreadable, is skipped; with several Exec= lines, the last one is used.
    for (const QString& voce : {QDir(cartelle.voci).filePath(QString::fromLatin1(kVoce)), voceLogin}) {
        QString exec;
        for (const QString& riga : QString::fromUtf8(leggi(voce)).split(QLatin1Char('\n')))
            if (riga.startsWith(QLatin1String("Exec=")))
                exec = riga.mid(5);
        if (exec.isEmpty())
            continue;
        QString programma = programmaDiExec(exec);
        // An entry that starts through the private link is judged by where the link points; a
        // dangling link gives an empty target, so the entry is removed.
        if (programma == collegamento)
            programma = QFileInfo(collegamento).symLinkTarget();
        if (!programma.isEmpty() && CartellaSicura::sicura(programma))
            continue;
        QFile::remove(voce);
        // The resolved program differs from the raw one only when the entry started through the
        // link, so only then is the link removed as well.
        if (programma != programmaDiExec(exec))
            QFile::remove(collegamento);
    }
}

std::optional<QString> aggiorna(const QString& eseguibile, const Cartelle& cartelle, AvvioAlLogin& avvio)
{
    std::optional<QString> errore;
    // The entry text names the executable or its link, so the comparison below also notices a copy
    // that moved or a link that is new.
    const QByteArray testo = voce(eseguibile, percorsoPerVoce(eseguibile, cartelle.collegamento)).toUtf8();
    const QString percorso = QDir(cartelle.voci).filePath(QString::fromLatin1(kVoce));
    // A cut-off save's temporary ends in .desktop too: the menu could list it.
    SalvataggioSicuro::scartaAvanzi(percorso);
    bool cambiata = false;
    // Saving only when the bytes differ leaves cambiata false when nothing moved, which spares the
    // database refresh.
    if (leggi(percorso) != testo) {
        QDir().mkpath(cartelle.voci);
        if (const auto e = SalvataggioSicuro::salva(percorso, testo))
            errore = e->testo();
        else
            cambiata = true;
    }
    // The handler of the links, for xdg-open and the desktops that read
    // mimeapps.list; the database, for those that read only that.
    const QString mime = QString::fromUtf8(leggi(cartelle.mimeapps));
    // The mimeapps file is saved only when the merge changed it, and its error is kept only if the
    // entry's save did not fail first.
    if (const QString nuovo = conGestorePredefinito(mime); nuovo != mime) {
        QDir().mkpath(QFileInfo(cartelle.mimeapps).path());
        if (const auto e = SalvataggioSicuro::salva(cartelle.mimeapps, nuovo.toUtf8()); e && !errore)
            errore = e->testo();
    }
    // The refresh runs when the entry changed or the cache lacks our line, and only if the tool is
    // found on PATH; its exit status never reaches errore.
    if ((cambiata || !databaseAggiornato(cartelle.voci))
        && !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        QProcess::execute(QStringLiteral("update-desktop-database"), {cartelle.voci});
    // The item names the program that registers it: registering again moves it there.
    if (avvio.registrato())
        if (auto e = avvio.registra(); e && !errore)
            errore = e;
    // Errors are kept in step order (entry, mimeapps, login item), and only the first of them is
    // returned.
    return errore;
}

} // namespace RegistrazioneCopia
