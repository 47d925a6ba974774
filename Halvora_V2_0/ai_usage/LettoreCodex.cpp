/*
 * Keeps a short list of the newest session logs and reads only their tails. leggiUso rescans the
 * whole tree at most every kRiscansione seconds, or every kRiscansioneVuota seconds while no file
 * is known. On every call it adds today's and yesterday's day folders and keeps the kFileRecenti
 * newest files by modification time. It returns a reading only when the newest file's time has
 * changed since the last call that read the files. dimentica resets that state, so the next call
 * rescans and reads again.
 */
#include "LettoreCodex.h"

#include "AnalisiRigaCodex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

bool eLog(const QString& nome)
{
    return nome.endsWith(QLatin1String(".jsonl"));
}

} // namespace

QString LettoreCodex::radicePredefinita()
{
    // Codex keeps its sessions under CODEX_HOME when that is set.
    const QString codex = qEnvironmentVariable("CODEX_HOME");
    if (!codex.isEmpty())
        return QDir(codex).absoluteFilePath(QStringLiteral("sessions"));
    return cartellaCasaReale() + QStringLiteral("/.codex/sessions");
}

// ultimaScansione_ starts far in the past, so the first leggiUso always scans.
LettoreCodex::LettoreCodex(Orologio ora, QString radice)
    : ora_(std::move(ora)), radice_(QDir::cleanPath(radice)), ultimaScansione_(passatoRemoto())
{
}

void LettoreCodex::dimentica()
{
    fileNoti_.clear();
    ultimaScansione_ = passatoRemoto();
    ultimaModificaLetta_.reset();
}

std::optional<LetturaUsoIA> LettoreCodex::leggiUso()
{
    const QDateTime adesso = ora_();
    // A clock that goes backward gives a negative age and no rescan.
    const double eta = ultimaScansione_.msecsTo(adesso) / 1000.0;
    if (eta > (fileNoti_.isEmpty() ? kRiscansioneVuota : kRiscansione)) {
        fileNoti_ = fileRecenti();
        ultimaScansione_ = adesso;
        // Cleared after a rescan, so the files are read even if the newest time did not change.
        ultimaModificaLetta_.reset();
    }
    QSet<QString> candidati(fileNoti_.begin(), fileNoti_.end());
    // The day folders are listed on every call, so a log created since the last scan is seen
    // without waiting for a rescan. The set drops paths that are found both ways.
    for (const QString& f : fileDelGiorno(adesso, 0) + fileDelGiorno(adesso, 1))
        candidati.insert(f);
    auto datati = dateDiModifica(QStringList(candidati.begin(), candidati.end()));
    // Newest first; the path breaks ties so that the order is repeatable.
    std::sort(datati.begin(), datati.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (datati.size() > static_cast<size_t>(kFileRecenti))
        datati.resize(kFileRecenti);
    fileNoti_.clear();
    for (const auto& d : datati)
        fileNoti_.append(d.first);
    // An unchanged newest time means nothing new, so none is returned instead of repeating the
    // last reading.
    if (datati.empty() || ultimaModificaLetta_ == datati.front().second)
        return std::nullopt;
    ultimaModificaLetta_ = datati.front().second;

    std::optional<LetturaUsoIA> migliore;
    for (const auto& [file, modifica] : datati) {
        // Snapshots are stamped before the file's last write: an older
        // file cannot hold a newer one.
        if (migliore && modifica <= migliore->scrittaIl)
            break;
        auto lettura = leggiFile(file, modifica);
        // A reading replaces the best one only when it is strictly newer; the first usable reading
        // always beats passatoRemoto().
        if (lettura && lettura->scrittaIl > (migliore ? migliore->scrittaIl : passatoRemoto()))
            migliore = lettura;
    }
    return migliore;
}

QStringList LettoreCodex::fileRecenti() const
{
    std::vector<std::pair<QString, QDateTime>> trovati;
    QDirIterator it(radice_, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (eLog(info.fileName()) && info.isFile() && info.lastModified().isValid())
            trovati.emplace_back(info.filePath(), info.lastModified());
    }
    const auto n = std::min<size_t>(trovati.size(), kFileRecenti);
    // Only the n newest files are put in order; the rest stay unsorted.
    std::partial_sort(trovati.begin(), trovati.begin() + static_cast<std::ptrdiff_t>(n), trovati.end(),
                      [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList risultato;
    for (size_t i = 0; i < n; ++i)
        risultato.append(trovati[i].first);
    return risultato;
}

QStringList LettoreCodex::fileDelGiorno(const QDateTime& adesso, int giorniFa) const
{
    // Day folders follow the local date, zero-padded: year 7, month 3, day 9 gives "0007/03/09".
    const QDate giorno = adesso.toLocalTime().date().addDays(-giorniFa);
    if (!giorno.isValid())
        return {};
    const QString cartella = radice_ + QLatin1Char('/')
                             + QString::asprintf("%04d/%02d/%02d", giorno.year(), giorno.month(), giorno.day());
    QStringList risultato;
    const QDir dir(cartella);
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (eLog(nome))
            risultato.append(cartella + QLatin1Char('/') + nome);
    return risultato;
}

std::optional<LetturaUsoIA> LettoreCodex::leggiFile(const QString& file, const QDateTime& modifica)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The counter grows for every file opened, even one that yields nothing.
    ++fileAperti_;
    const qint64 dimensione = f.size();
    // Seeks to the last kCoda bytes; a smaller file is read whole from offset 0.
    if (dimensione <= 0 || !f.seek(std::max<qint64>(0, dimensione - kCoda)))
        return std::nullopt;
    const QByteArray coda = f.read(kCoda);
    if (coda.isEmpty())
        return std::nullopt;
    // The tail is marked as cut only when the file is larger than kCoda, so only then is its first
    // line dropped.
    return RigaCodex::analizzaCoda(coda, dimensione > kCoda, modifica);
}
