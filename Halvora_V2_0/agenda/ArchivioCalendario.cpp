/*
 * Keeps reminders and events in a folder of iCalendar files. Each read goes through
 * leggiCalendari: accesso first recovers leftovers from interrupted saves and creates the folder
 * with a first list if needed. The .ics files are then parsed through carica, which caches each
 * parse by the file's stat fingerprint. Writes never use that cache: modifica and crea reread the
 * file, check that it is whole, change it, and write it all back through SalvataggioSicuro::salva.
 * The default list for new reminders is a file name kept in the folder's archivio.ini.
 */
#include "ArchivioCalendario.h"
#include "CartellaPrivata.h"
#include "Ical.h"
#include "Testi.h"
#include "VociIcal.h"

#include "Colori.h"
#include "FileIni.h"
#include "SalvataggioSicuro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kImpostazioni = QStringLiteral("archivio.ini");
// A leftover larger than this is no calendar of ours.
constexpr qint64 kCalendarioMassimo = 256 * 1024 * 1024;
const QString kChiavePredefinito = QStringLiteral("elencoPredefinito");


// What tells a changed file from the one already parsed: a write through a
// temporary file and a rename gives a new inode even within one tick.
struct Impronta {
    // These are the inode, size and modification time in seconds and nanoseconds; two fingerprints
    // match only when all four fields match.
    qint64 inode = -1, dimensione = -1, secondi = 0, nanosecondi = 0;
    bool operator==(const Impronta&) const = default;
};

// There is no fingerprint when stat fails, for example after the file has been removed.
std::optional<Impronta> improntaDi(const QString& percorso)
{
    struct stat s {};
    if (::stat(QFile::encodeName(percorso).constData(), &s) != 0)
        return std::nullopt;
    return Impronta{qint64(s.st_ino), qint64(s.st_size), qint64(s.st_mtim.tv_sec), qint64(s.st_mtim.tv_nsec)};
}

// The first COLOR that parses as a valid color, taken from the file's calendars in order, wins. A
// file with no valid color gets indigo.
QColor coloreDel(icalcomponent* calendario)
{
    for (icalcomponent* c : Ical::calendari(calendario))
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_COLOR_PROPERTY)) {
            QColor colore(QString::fromUtf8(icalproperty_get_color(p)).trimmed());
            if (colore.isValid())
                return colore;
        }
    return Colori::indaco();
}

// A VCALENDAR ready to hold reminders.
Ical::Componente nuovoCalendario(const QString& nome)
{
    Ical::Componente cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Halvora//Agenda//IT"));
    icalproperty* nomeProp = icalproperty_new_x(nome.toUtf8().constData());
    icalproperty_set_x_name(nomeProp, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), nomeProp);
    return cal;
}

} // namespace

// Cached per path: radice stays empty both for an empty file and for one that could not be parsed.
struct ArchivioCalendario::File {
    Impronta impronta;
    Ical::Componente radice;
    QColor colore;
};

// A file read afresh for a write, and the reminder found in it.
struct ArchivioCalendario::Modifica {
    Ical::Componente radice;
    // Points into radice, which owns it, so it is valid only as long as radice is.
    icalcomponent* todo = nullptr;
};

ArchivioCalendario::ArchivioCalendario(QString cartella) : cartella_(std::move(cartella)) {}

ArchivioCalendario::~ArchivioCalendario() = default;

QString ArchivioCalendario::cartellaPredefinita()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/calendario");
}

void ArchivioCalendario::recuperaAvanzi()
{
    // The flag is set before the work is done, so the leftovers are handled once per object, even
    // when handling them fails.
    avanziVisti_ = true;
    for (const SalvataggioSicuro::Avanzo& a : SalvataggioSicuro::avanzi(cartella_)) {
        // Only a whole calendar is worth keeping: a cut one, or the folder's
        // settings (written again when needed), go.
        QFile f(a.percorso);
        // A leftover with no known destination is also treated as a calendar; it is restored as
        // "Promemoria.ics" in the interface language.
        const bool calendario = a.destinazione.isEmpty() || a.destinazione.endsWith(QLatin1String(".ics"));
        const QByteArray contenuto =
            calendario && f.size() <= kCalendarioMassimo && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        const Ical::Componente radice = contenuto.trimmed().endsWith("END:VCALENDAR") ? Ical::leggi(contenuto)
                                                                                      : Ical::Componente();
        // A leftover that is cut off or unreadable, or one meant for a non-calendar file such as
        // the settings, is deleted.
        if (!radice || !Ical::integro(radice.get())) {
            QFile::remove(a.percorso);
            continue;
        }
        if (SalvataggioSicuro::ripristina(a)) {
            qInfo("Calendario recuperato da un salvataggio interrotto: %s", qPrintable(a.destinazione));
            continue;
        }
        // Its file changed since, or is unknown: kept beside it, where no
        // reading takes it for a calendar of its own.
        const QString base = a.destinazione.isEmpty() ? QDir(cartella_).filePath(Testi::tr("Promemoria") + QStringLiteral(".ics"))
                                                      : a.destinazione;
        QString copia = base + QStringLiteral(".recuperato");
        // When "Promemoria.ics.recuperato" already exists, the next names tried are
        // ".recuperato-2", then "-3" and so on. None of these ends in .ics, so fileCalendari never
        // reads them as calendars.
        for (int n = 2; QFileInfo::exists(copia); ++n)
            copia = base + QStringLiteral(".recuperato-%1").arg(n);
        if (QFile::rename(a.percorso, copia))
            messiDaParte_.append(copia);
    }
}

bool ArchivioCalendario::accesso()
{
    if (!avanziVisti_)
        recuperaAvanzi();
    QFileInfo info(cartella_);
    if (!info.exists()) {
        // The first list is created only when the folder itself was missing. Deleting
        // Promemoria.ics later does not bring it back.
        if (!CartellaPrivata::prepara(cartella_))
            return false;
        creaElencoIniziale();
        info.refresh();
    }
    // The folder must also be searchable (executable), or its files cannot be opened.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

bool ArchivioCalendario::scrivibile() const
{
    // Checks with access() for write and search permission, which crea needs before it rewrites a
    // file.
    return ::access(QFile::encodeName(cartella_).constData(), W_OK | X_OK) == 0;
}

void ArchivioCalendario::creaElencoIniziale()
{
    // The file name stays Italian; only the calendar name shown to the user is translated.
    const QString nome = QStringLiteral("Promemoria.ics");
    Ical::Componente cal = nuovoCalendario(Testi::tr("Promemoria"));
    QString errore;
    if (scrivi(QDir(cartella_).filePath(nome), Ical::comeTesto(cal.get()), &errore))
        impostaElencoPredefinito(nome);
    else
        qWarning("Elenco dei promemoria non creato: %s", qPrintable(errore));
}

QStringList ArchivioCalendario::fileCalendari() const
{
    QDir dir(cartella_);
    QStringList file;
    // Only readable regular files, sorted by name. This list also tells the manager which files to
    // watch.
    for (const QString& nome : dir.entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Readable, QDir::Name))
        file.append(dir.filePath(nome));
    return file;
}

// Returns a pointer owned by file_. It stays valid until carica is called again for the same path
// and replaces or erases that entry.
const ArchivioCalendario::File* ArchivioCalendario::carica(const QString& percorso)
{
    const auto impronta = improntaDi(percorso);
    if (!impronta) {
        file_.erase(percorso);
        return nullptr;
    }
    auto it = file_.find(percorso);
    // An unchanged fingerprint reuses the earlier parse, including a failed one, so an unreadable
    // file is not parsed or logged again.
    if (it != file_.end() && it->second->impronta == *impronta)
        return it->second->radice ? it->second.get() : nullptr;

    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        file_.erase(percorso);
        return nullptr;
    }
    auto nuovo = std::make_unique<File>();
    nuovo->impronta = *impronta;
    const QByteArray contenuto = f.readAll();
    // An empty file is an empty calendar; one we cannot parse is skipped,
    // and remembered so it is not parsed and reported again until it changes.
    if (!contenuto.trimmed().isEmpty()) {
        nuovo->radice = Ical::leggi(contenuto);
        if (nuovo->radice)
            nuovo->colore = coloreDel(nuovo->radice.get());
        else
            qWarning("Calendario illeggibile: %s", qPrintable(percorso));
    }
    // The entry is cached whether or not it parsed; the caller gets nullptr when there is nothing
    // to read.
    const File* letto = (file_[percorso] = std::move(nuovo)).get();
    return letto->radice ? letto : nullptr;
}

template<class T>
Lettura<T> ArchivioCalendario::leggiCalendari(const std::function<void(const File&, QList<T>&)>& leggi)
{
    Ical::aggiornaZonaLocale();
    Lettura<T> lettura;
    lettura.accesso = accesso();
    if (!lettura.accesso)
        return lettura;
    // Unparseable files stay in the list, so they are still watched and get read again once they
    // change.
    lettura.file = fileCalendari();
    // The kept-aside paths are handed over and cleared, so each one is reported in one read only.
    lettura.messiDaParte = std::exchange(messiDaParte_, {});
    for (const QString& percorso : lettura.file)
        if (const File* f = carica(percorso))
            leggi(*f, lettura.elementi);
    return lettura;
}

Lettura<Impegno> ArchivioCalendario::impegni(const QDateTime& da, const QDateTime& a)
{
    return leggiCalendari<Impegno>([&](const File& f, QList<Impegno>& elementi) {
        for (const Ical::Occorrenza& o : Ical::eventiNellaFinestra(f.radice.get(), da, a))
            elementi.append(VociIcal::impegno(o, f.colore));
    });
}

Lettura<Promemoria> ArchivioCalendario::promemoria(const QDateTime& limiteLocale)
{
    // The limit is compared in UTC.
    const QDateTime limite = limiteLocale.toUTC();
    return leggiCalendari<Promemoria>([&](const File& f, QList<Promemoria>& elementi) {
        for (icalcomponent* todo : Ical::componenti(f.radice.get(), ICAL_VTODO_COMPONENT))
            if (auto p = VociIcal::promemoria(todo, limite))
                elementi.append(std::move(*p));
    });
}

std::optional<QString> ArchivioCalendario::elencoPredefinito() const
{
    QSettings impostazioni(QDir(cartella_).filePath(kImpostazioni), QSettings::IniFormat);
    const QString nome = impostazioni.value(kChiavePredefinito).toString();
    // Only a plain file name of this folder: the setting never points outside it.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || !nome.endsWith(QLatin1String(".ics")))
        return std::nullopt;
    const QString percorso = QDir(cartella_).filePath(nome);
    if (!QFileInfo(percorso).isFile())
        return std::nullopt;
    return percorso;
}

bool ArchivioCalendario::impostaElencoPredefinito(const QString& nomeFile)
{
    const QString percorso = QDir(cartella_).filePath(kImpostazioni);
    QVariantMap valori;
    {
        const QSettings letto(percorso, QSettings::IniFormat);
        for (const QString& k : letto.allKeys())
            valori.insert(k, letto.value(k));
    }
    valori.insert(kChiavePredefinito, nomeFile);
    if (const auto errore = SalvataggioSicuro::salva(percorso, FileIni::testo(valori))) {
        qWarning("Elenco predefinito non salvato: %s", qPrintable(errore->testo()));
        return false;
    }
    return true;
}

EsitoCreazione ArchivioCalendario::crea(const NuovoPromemoria& nuovo, const QDateTime& ora)
{
    Ical::aggiornaZonaLocale();
    // A folder that can only be read shows its reminders but takes no new one.
    if (!accesso() || !scrivibile())
        return {EsitoCreazione::Tipo::accessoNegato};
    const auto elenco = elencoPredefinito();
    if (!elenco)
        return {EsitoCreazione::Tipo::nessunElenco};

    QFile f(*elenco);
    if (!f.open(QIODevice::ReadOnly))
        return EsitoCreazione::nonSalvato(f.errorString());
    const QByteArray contenuto = f.readAll();
    // An empty default file gets a new calendar named after the file; for example, "Lavoro.ics"
    // becomes "Lavoro".
    Ical::Componente radice = contenuto.trimmed().isEmpty() ? nuovoCalendario(QFileInfo(*elenco).completeBaseName())
                                                           : Ical::leggi(contenuto);
    // Never rewrite a file we could not understand: that would lose its data.
    if (!radice || !Ical::integro(radice.get()))
        return EsitoCreazione::nonSalvato(Testi::tr("Il file del calendario non è leggibile."));
    // The reminder goes into the first VCALENDAR of the file.
    icalcomponent* calendario = Ical::calendari(radice.get()).value(0);
    if (!calendario)
        return EsitoCreazione::nonSalvato(Testi::tr("Il file del calendario non è leggibile."));

    // The due time is kept to the minute, as a wall-clock time.
    icalcomponent_add_component(calendario, VociIcal::nuovo(nuovo, ora, nullptr).release());

    QString errore;
    if (!scrivi(*elenco, Ical::comeTesto(radice.get()), &errore))
        return EsitoCreazione::nonSalvato(errore);
    return {EsitoCreazione::Tipo::creato};
}

// Uses the cached parses, so it may find a reminder that is no longer there; modifica then rereads
// the file and answers nonTrovato. The first file in name order that holds the UID wins.
std::optional<QString> ArchivioCalendario::fileDelPromemoria(const QString& id)
{
    if (id.isEmpty())
        return std::nullopt;
    const QByteArray uid = id.toUtf8();
    for (const QString& percorso : fileCalendari()) {
        const File* f = carica(percorso);
        if (!f)
            continue;
        for (icalcomponent* todo : Ical::componenti(f->radice.get(), ICAL_VTODO_COMPONENT))
            if (uid == icalcomponent_get_uid(todo))
                return percorso;
    }
    return std::nullopt;
}

EsitoScrittura ArchivioCalendario::modifica(const QString& id, const std::function<void(Modifica&)>& cambia)
{
    Ical::aggiornaZonaLocale();
    const auto percorso = fileDelPromemoria(id);
    if (!percorso)
        return {EsitoScrittura::Tipo::nonTrovato};
    // Read afresh: the copy in memory may be older than the file.
    QFile f(*percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {EsitoScrittura::Tipo::nonSalvato, f.errorString()};
    Modifica m;
    m.radice = Ical::leggi(f.readAll());
    if (!m.radice || !Ical::integro(m.radice.get()))
        return {EsitoScrittura::Tipo::nonSalvato, Testi::tr("Il file del calendario non è leggibile.")};
    const QByteArray uid = id.toUtf8();
    // The first VTODO with the UID is the one changed.
    for (icalcomponent* todo : Ical::componenti(m.radice.get(), ICAL_VTODO_COMPONENT))
        if (uid == icalcomponent_get_uid(todo)) {
            m.todo = todo;
            break;
        }
    if (!m.todo)
        return {EsitoScrittura::Tipo::nonTrovato};
    cambia(m);
    QString errore;
    // The whole file is rewritten, so everything else in it is kept as just read.
    if (!scrivi(*percorso, Ical::comeTesto(m.radice.get()), &errore))
        return {EsitoScrittura::Tipo::nonSalvato, errore};
    return {EsitoScrittura::Tipo::fatto};
}

EsitoScrittura ArchivioCalendario::completa(const QString& id, const QDateTime& ora)
{
    return modifica(id, [&](Modifica& m) { VociIcal::completa(m.todo, ora); });
}

EsitoScrittura ArchivioCalendario::rimanda(const QString& id, const QDateTime& quando)
{
    // A null zone keeps the new time as a wall-clock time, in the same way as crea.
    return modifica(id, [&](Modifica& m) { VociIcal::rimanda(m.todo, quando, nullptr); });
}

bool ArchivioCalendario::scrivi(const QString& percorso, const QByteArray& contenuto, QString* errore)
{
    // salva returns an error only on failure, so an empty optional means the file was written.
    const auto e = SalvataggioSicuro::salva(percorso, contenuto);
    if (e && errore)
        *errore = e->testo();
    return !e;
}
