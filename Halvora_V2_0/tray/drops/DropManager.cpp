/*
 * Keeps the tray's list of file URLs: `draggedFiles_` holds the order shown, `elencati_` the same
 * URLs as a set for membership tests. Every change goes through `listaCambiata`, which arms a
 * one-second single-shot timer that writes the order, as names of tray entries, to a hidden file
 * beside the tray folder. Filesystem work is spread across three pools: `lavoro_` (one thread)
 * runs start-up cleanup and restore and then drop ingestion, `cura_` (one thread) does trashing,
 * vanished-file checks and order writes one after another, and `conversioni_` runs conversions.
 * Conversions wait on `avanziScartati_` until cleanup has run, and each carries an `Interruzione`
 * tied to `stop_`. Results and progress come back to the GUI thread by queued calls guarded by
 * `QPointer`.
 */
#include "drops/DropManager.h"

#include "CartellaPrivata.h"
#include "Controfigure.h"
#include "drops/IngestioneRilascio.h"
#include "drops/InvioVicino.h"
#include "conversions/NomeLibero.h"
#include "conversions/OperazioniVassoio.h"
#include "drops/PersistenzaVassoio.h"
#include "SalvataggioSicuro.h"
#include "drops/SulThreadGui.h"
#include "drops/TipiVassoio.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Cleaning the path makes "/a/./b" and "/a/b" the same entry in `elencati_`; non-local URLs pass
// unchanged.
QUrl standardizza(const QUrl& u)
{
    return u.isLocalFile() ? QUrl::fromLocalFile(QDir::cleanPath(u.toLocalFile())) : u;
}

// The rows' order is written down at most this often while they change.
constexpr int kAttesaOrdineMs = 1000;
// The order of the rows, written beside the tray folder, which holds only its items.
QString fileOrdine(const QString& tray) { return QFileInfo(tray).path() + QStringLiteral("/.ordine-vassoio"); }

// A UUID in the form the tray's folders are named by.
bool eUuid(const QString& nome)
{
    // Only upper-case hex matches, so a lower-case UUID name is treated as an ordinary entry.
    static const QRegularExpression forma(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return forma.match(nome).hasMatch();
}

// The tray's own entry that holds `file`: its UUID folder, or the file
// itself when it lies directly in the tray; nothing outside the tray.
std::optional<QString> voceDelVassoio(const QString& tray, const QString& file)
{
    const QString cartella = QDir(tray).canonicalPath();
    // Only the parent folder is resolved, so the file itself need not exist and a symbolic link in
    // the tray is judged by where the link lies, not by its target.
    const QString percorso = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() + QLatin1Char('/')
                             + QFileInfo(file).fileName();
    // The added slash keeps "/x/Tray2/f" from counting as inside "/x/Tray".
    if (cartella.isEmpty() || !percorso.startsWith(cartella + QLatin1Char('/')))
        return std::nullopt;
    const QStringList parti = percorso.mid(cartella.size() + 1).split(QLatin1Char('/'));
    // "Tray/UUID/f.pdf" gives the UUID folder, and "Tray/f.pdf" gives the file itself.
    // "Tray/UUID/a/b.pdf" or "Tray/other/f.pdf" give nothing.
    if (parti.size() == 2 && eUuid(parti.first()))
        return cartella + QLatin1Char('/') + parti.first();
    if (parti.size() == 1)
        return percorso;
    return std::nullopt;
}

// Moves `percorso` to the trash as `nome`: renamed first inside a hidden
// folder of its own, where nothing lists it.
void cestinaCome(const QString& tray, const QString& percorso, const QString& nome)
{
    // The staging folder carries the partial prefix, so if the process stops mid-way,
    // `ripulisciAvanzi` finds it at the next start.
    const QString appoggio = tray + QLatin1Char('/') + QLatin1String(PersistenzaVassoio::kPrefissoParziale)
                             + PersistenzaVassoio::nuovoUuid();
    const QString via = appoggio + QLatin1Char('/') + nome;
    // If there is no name, or staging fails at either step, the file goes to the trash under its
    // current name instead; `rmdir` removes the staging folder only if it is empty.
    if (nome.isEmpty() || !QDir().mkdir(appoggio) || !QFile::rename(percorso, via)) {
        QDir().rmdir(appoggio);
        if (!QFile::moveToTrash(percorso))
            qWarning("Avanzo del vassoio non spostato nel cestino: %s", qPrintable(percorso));
        return;
    }
    if (!QFile::moveToTrash(via))
        qWarning("Avanzo del vassoio non spostato nel cestino: %s", qPrintable(via));
    QDir().rmdir(appoggio);
}

} // namespace

// Runs once at start, from `ripristina` on `lavoro_`, before the tray is listed.
void DropManager::ripulisciAvanzi(const QString& tray)
{
    const QDir dir(tray);
    for (const QString& nome : dir.entryList({QLatin1String(PersistenzaVassoio::kPrefissoParziale) + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString cartella = dir.filePath(nome);
        // O_NOFOLLOW refuses a symbolic link that carries the prefix; the descriptor is needed
        // only to take the lock.
        const int presa = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (presa < 0)
            continue;
        // A folder whose lock is held elsewhere is still being written and is left alone; only
        // unlocked ones are leftovers.
        const bool libera = ::flock(presa, LOCK_EX | LOCK_NB) == 0;
        if (libera) {
            const QStringList dentro = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            // The copy goes by its own name; anything more, in its folder.
            const QString via = dentro.size() == 1 ? cartella + QLatin1Char('/') + dentro.first() : cartella;
            if (!dentro.isEmpty() && !QFile::moveToTrash(via))
                qWarning("Avanzo del vassoio non spostato nel cestino: %s", qPrintable(via));
            // This succeeds only once the contents have gone to the trash.
            QDir().rmdir(cartella);
        }
        ::close(presa);
    }
    // Each unfinished safe-save in the tray goes to the trash under the name of the file it was
    // meant to become.
    for (const SalvataggioSicuro::Avanzo& a : SalvataggioSicuro::avanzi(tray))
        cestinaCome(tray, a.percorso, QFileInfo(a.destinazione).fileName());
    // A conversion's pieces are worth nothing without the rest.
    NomeLibero::scartaAvanzi(tray);
    // The rows' order is written down again from the list.
    for (const SalvataggioSicuro::Avanzo& a : SalvataggioSicuro::avanzi(QFileInfo(tray).path()))
        if (a.destinazione == fileOrdine(tray))
            QFile::remove(a.percorso);
}

DropManager::DropManager(InvioVicino& invio, std::unique_ptr<CatturaSchermo> cattura, QObject* parent)
    : QObject(parent), invio_(invio), cattura_(std::move(cattura))
{
    // One thread keeps the start-up restore ahead of every drop ingestion queued after it.
    lavoro_.setMaxThreadCount(1);
    // Half the cores, held between 2 and 4: 12 gives 4, 6 gives 3, 2 gives 2.
    conversioni_.setMaxThreadCount(qBound(2, QThread::idealThreadCount() / 2, 4));
    // One thread keeps trash moves, vanished-file checks and order writes in the order they were
    // asked for.
    cura_.setMaxThreadCount(1);
    salvaOrdine_.setSingleShot(true);
    salvaOrdine_.setInterval(kAttesaOrdineMs);
    // The list is copied when the timer fires on the GUI thread, so the writer never reads the
    // list while the GUI changes it.
    connect(&salvaOrdine_, &QTimer::timeout, this,
            [this] { cura_.start([tray = trayFolder(), files = draggedFiles_] { scriviOrdine(tray, files); }); });
    if (cattura_)
        connect(cattura_.get(), &CatturaSchermo::modiNoti, this, &DropManager::statoCatturaChanged);
    ripristina();
}

// The order matters: stop, drop queued tasks that have not started, release waiting conversions,
// then wait for every pool.
DropManager::~DropManager()
{
    // Writers still running finish here, so none is cut off half way;
    // conversions give up at their next step and leave no partial file.
    stop_->richiedi();
    conversioni_.clear();
    lavoro_.clear();
    // `lavoro_.clear()` may have dropped the restore task before it set this flag; setting it here
    // wakes conversions blocked in `esegui`, which would otherwise keep `waitForDone` waiting for
    // ever.
    avanziScartati_->test_and_set();
    avanziScartati_->notify_all();
    conversioni_.waitForDone();
    lavoro_.waitForDone();
    cura_.waitForDone();
    // A pending order write is done here directly, since the timer will not fire again.
    if (salvaOrdine_.isActive())
        scriviOrdine(trayFolder(), draggedFiles_);
}

// The folder is "<AppData>/Documents/Tray", or "Tray" in the temporary folder when there is no app
// data location. `CartellaPrivata::prepara` runs on every call.
QString DropManager::trayFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    base = base.isEmpty() ? QDir::tempPath() : base + QStringLiteral("/Documents");
    const QString tray = base + QStringLiteral("/Tray");
    CartellaPrivata::prepara(tray);
    return tray;
}

// Rows missing from the new list are trashed if they are tray copies. The new list is taken as
// given, without `standardizza`, and duplicates stay in the list though the set holds each URL
// once.
void DropManager::setDraggedFiles(const QList<QUrl>& files)
{
    const QSet<QUrl> nuovi(files.cbegin(), files.cend());
    QList<QUrl> via;
    for (const QUrl& u : std::as_const(draggedFiles_))
        if (!nuovi.contains(u))
            via << u;
    draggedFiles_ = files;
    elencati_ = nuovi;
    emit draggedFilesChanged();
    cestina(via);
    listaCambiata();
}

// The URL is cleaned before the duplicate check, so a path already listed in another spelling is
// ignored.
void DropManager::addToTray(const QUrl& file)
{
    const QUrl u = standardizza(file);
    if (elencati_.contains(u))
        return;
    draggedFiles_.append(u);
    elencati_.insert(u);
    emit aggiunto(u);
    emit draggedFilesChanged();
    listaCambiata();
}

// `draggedFilesChanged` is emitted even when the URL was absent; only a present row is trashed and
// triggers an order write.
void DropManager::remove(const QUrl& file)
{
    const bool presente = draggedFiles_.removeAll(file) > 0;
    elencati_.remove(file);
    emit draggedFilesChanged();
    if (presente) {
        cestina({file});
        listaCambiata();
    }
}

// Existence is checked on `cura_`, so it follows any trashing already queued there. Only local
// URLs are checked, and a dangling symbolic link still counts as present.
void DropManager::togliScomparsi()
{
    QPointer<DropManager> io(this);
    cura_.start([io, files = draggedFiles_, tray = trayFolder()] {
        QList<QUrl> via;
        for (const QUrl& u : files) {
            struct stat st {};
            if (!u.isLocalFile() || ::lstat(QFile::encodeName(u.toLocalFile()).constData(), &st) == 0)
                continue;
            via << u;
            Controfigure::ritira(u.toLocalFile());
            // The UUID folder the file was in, left empty.
            if (const auto voce = voceDelVassoio(tray, u.toLocalFile()); voce && *voce != u.toLocalFile())
                QDir().rmdir(*voce);
        }
        if (via.isEmpty())
            return;
        QMetaObject::invokeMethod(
            io.data(),
            [io, via] {
                // The manager may have been destroyed while the check ran.
                if (!io)
                    return;
                for (const QUrl& u : via) {
                    io->draggedFiles_.removeAll(u);
                    io->elencati_.remove(u);
                }
                emit io->draggedFilesChanged();
                io->listaCambiata();
            },
            Qt::QueuedConnection);
    });
}

// An armed timer is not restarted: with changes at 0, 0.5 and 0.9 s, the order is written once, at
// 1 s.
void DropManager::listaCambiata()
{
    if (!salvaOrdine_.isActive())
        salvaOrdine_.start();
}

// Files outside the tray are left out, and only the first path part is kept: "Tray/UUID/f.pdf" is
// written as "UUID".
void DropManager::scriviOrdine(const QString& tray, const QList<QUrl>& files)
{
    // One line per row: the name of its entry in the tray, percent-encoded.
    QByteArray testo;
    const QString prefisso = tray + QLatin1Char('/');
    for (const QUrl& u : files) {
        const QString p = u.toLocalFile();
        if (p.startsWith(prefisso))
            testo += p.mid(prefisso.size()).section(QLatin1Char('/'), 0, 0).toUtf8().toPercentEncoding() + '\n';
    }
    if (const auto errore = SalvataggioSicuro::salva(fileOrdine(tray), testo))
        qWarning("Ordine del vassoio non salvato: %s", qPrintable(errore->testo()));
}

// Only local URLs are considered, and the work runs on `cura_` after anything already queued
// there.
void DropManager::cestina(const QList<QUrl>& files)
{
    QStringList percorsi;
    for (const QUrl& u : files)
        if (u.isLocalFile())
            percorsi << u.toLocalFile();
    if (percorsi.isEmpty())
        return;
    cura_.start([percorsi, tray = trayFolder()] {
        for (const QString& p : percorsi) {
            const auto voce = voceDelVassoio(tray, p);
            if (!voce)
                continue; // not ours: the user's own files are never touched
            // A UUID folder goes whole, unless someone put more in it.
            const bool cartella = *voce != p
                                  && QDir(*voce).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() == 1;
            const QString via = cartella ? *voce : p;
            // A path already gone is skipped without a warning.
            if (QFileInfo::exists(via) && !QFile::moveToTrash(via))
                qWarning("Copia del vassoio non spostata nel cestino: %s", qPrintable(via));
            Controfigure::ritira(p);
        }
    });
}

// Entries named in the order file come first, in written order, and the rest follow; ties are
// broken by change time. With lines "B" and "A" and entries A, B and C, the positions are A=1, B=0
// and C=2, giving B, A, C. Without QDir::Hidden, hidden entries are not listed.
QList<QUrl> DropManager::copieNelVassoio(const QString& tray)
{
    struct Copia {
        QString nome;
        qint64 posizione; // in the written order, or after all of it
        qint64 secondi, nanosecondi;
    };
    QHash<QString, qint64> ordine;
    {
        QFile f(fileOrdine(tray));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& riga : f.readAll().split('\n'))
                if (!riga.isEmpty())
                    ordine.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(riga)), ordine.size());
    }
    std::vector<Copia> copie;
    const QDir dir(tray);
    for (const QString& nome : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        // Every item becomes visible by one rename or link, which stamps its change time.
        struct stat st {};
        if (::lstat(QFile::encodeName(dir.filePath(nome)).constData(), &st) != 0)
            continue;
        // An entry missing from the order file gets a position past every written line.
        copie.push_back({nome, ordine.value(nome, ordine.size()), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)});
    }
    std::stable_sort(copie.begin(), copie.end(), [](const Copia& a, const Copia& b) {
        return std::tie(a.posizione, a.secondi, a.nanosecondi) < std::tie(b.posizione, b.secondi, b.nanosecondi);
    });
    QList<QUrl> urls;
    for (const Copia& c : copie) {
        QString percorso = dir.filePath(c.nome);
        // An empty UUID folder is skipped; with one entry its URL is that file, and with more it
        // is the folder itself.
        if (eUuid(c.nome) && QFileInfo(percorso).isDir()) {
            const QStringList dentro =
                QDir(percorso).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            if (dentro.isEmpty())
                continue;
            if (dentro.size() == 1)
                percorso += QLatin1Char('/') + dentro.first();
        }
        urls << QUrl::fromLocalFile(percorso);
    }
    return urls;
}

// Queued on `lavoro_`, so it runs before any drop ingestion queued later on that single thread.
void DropManager::ripristina()
{
    QPointer<DropManager> io(this);
    const QString tray = trayFolder();
    lavoro_.start([io, tray, scartati = avanziScartati_] {
        ripulisciAvanzi(tray);
        // Set right after cleanup, so conversions may start as soon as leftovers are gone, without
        // waiting for the listing.
        scartati->test_and_set();
        scartati->notify_all();
        Controfigure::ripulisci();
        QList<QUrl> copie = copieNelVassoio(tray);
        // An empty tray posts nothing back.
        if (copie.isEmpty())
            return;
        QMetaObject::invokeMethod(
            io.data(),
            [io, copie = std::move(copie)] {
                if (!io)
                    return;
                // Before anything that came in meanwhile, which is newer.
                QList<QUrl> elenco;
                QSet<QUrl> visti;
                // Duplicates from both sources are dropped, keeping the first occurrence.
                for (const QUrl& u : copie)
                    if (!visti.contains(u)) {
                        visti.insert(u);
                        elenco << u;
                    }
                for (const QUrl& u : std::as_const(io->draggedFiles_))
                    if (!visti.contains(u)) {
                        visti.insert(u);
                        elenco << u;
                    }
                io->draggedFiles_ = elenco;
                io->elencati_ = visti;
                emit io->draggedFilesChanged();
                io->listaCambiata();
            },
            Qt::QueuedConnection);
    });
}

QVariantList DropManager::sharingItems(const QList<QUrl>& files)
{
    QVariantList elementi;
    for (const QUrl& u : files)
        elementi << QVariant(u);
    return elementi;
}

void DropManager::handleProviderDrop(const Fornitori& fornitori, std::function<void()> fatto)
{
    // Ingestion shares `lavoro_`, so a drop is never handled before the start-up restore.
    IngestioneRilascio::avvia(*this, lavoro_, fornitori, std::move(fatto));
}

QStringList DropManager::esistenti(const QList<QUrl>& files)
{
    QStringList percorsi;
    for (const QUrl& u : files)
        if (u.isLocalFile() && QFileInfo::exists(u.toLocalFile()))
            percorsi << u.toLocalFile();
    return percorsi;
}

void DropManager::puoInviareConAirDrop(const QList<QUrl>& files, std::function<void(bool)> risposta)
{
    const QStringList percorsi = esistenti(files);
    // With no existing local file, the answer is given at once, on this call.
    if (percorsi.isEmpty()) {
        risposta(false);
        return;
    }
    invio_.puoInviare(percorsi, std::move(risposta));
}

void DropManager::inviaConAirDrop(const QList<QUrl>& files)
{
    const QStringList percorsi = esistenti(files);
    if (!percorsi.isEmpty())
        invio_.invia(percorsi);
}

void DropManager::captureScreenshot(CaptureMode mode, std::function<void()> beforeCapture,
                                    std::function<void(std::optional<QUrl>)> fatto)
{
    // The empty answer is posted as a queued call, so `fatto` is never called before this method
    // returns.
    auto nulla = [this, fatto] {
        QMetaObject::invokeMethod(
            this,
            [fatto] {
                if (fatto)
                    fatto(std::nullopt);
            },
            Qt::QueuedConnection);
    };
    // There is nothing to do when there is no capture object or a capture is still running.
    if (!cattura_ || cattura_->inCorso())
        return nulla();
    if (beforeCapture)
        beforeCapture();
    const QString nome = QStringLiteral("screenshot_")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    // The screenshot is written straight into the tray folder under a fresh upper-case UUID name.
    const QUrl file = standardizza(QUrl::fromLocalFile(QDir(trayFolder()).filePath(nome)));
    // Refused only when `beforeCapture` itself began another capture.
    const bool avviata = cattura_->cattura(mode, file.toLocalFile(), [this, file, fatto](ContrattoCattura::Esito e) {
        const bool salvato = e == ContrattoCattura::salvato;
        if (salvato)
            addToTray(file);
        // A capture that was not written reports its error text only if the capture object has
        // one; a failed one sets the failure mark and its two signals.
        if (e == ContrattoCattura::nonScritto) {
            if (const auto& errore = cattura_->erroreScrittura())
                emit screenshotNonSalvato(errore->testo());
        } else if (e == ContrattoCattura::fallito) {
            catturaNonRiuscita_ = true;
            emit statoCatturaChanged();
            emit catturaFallita();
        }
        if (fatto)
            fatto(salvato ? std::optional<QUrl>(file) : std::nullopt);
    });
    if (!avviata)
        return nulla();
    // A capture that started clears any earlier failure mark, with a signal only if the mark was
    // set.
    if (std::exchange(catturaNonRiuscita_, false))
        emit statoCatturaChanged();
}

std::optional<QList<DropManager::CaptureMode>> DropManager::modiCattura() const
{
    // With no capture object, the answer is an empty list of modes, not "unknown".
    return cattura_ ? cattura_->modi() : std::optional(QList<CaptureMode>());
}

void DropManager::chiediModiCattura()
{
    if (cattura_)
        cattura_->chiediModi();
}

// Keeps the local files that the operation accepts; an archive takes any local file.
QStringList DropManager::ingressi(OperazioneVassoio operazione, const QList<QUrl>& files)
{
    bool (*prova)(const QString&) = nullptr;
    switch (operazione) {
    case OperazioneVassoio::converti:
    case OperazioneVassoio::immaginiInPDF:
    case OperazioneVassoio::estraiTesto:
        prova = TipiVassoio::eImmagine;
        break;
    case OperazioneVassoio::pdfInImmagini:
    case OperazioneVassoio::unisciPDF:
    case OperazioneVassoio::pdfInWord:
        prova = TipiVassoio::ePdf;
        break;
    case OperazioneVassoio::documentiInPDF:
        prova = TipiVassoio::eDocumento;
        break;
    case OperazioneVassoio::creaArchivio:
        break;
    }
    QStringList scelti;
    for (const QUrl& u : files)
        if (u.isLocalFile() && (!prova || prova(u.toLocalFile())))
            scelti << u.toLocalFile();
    return scelti;
}

void DropManager::esegui(OperazioneVassoio operazione, const QList<QUrl>& files, Poi<EsitoConversione> fatto,
                         Conversione conversione)
{
    const QStringList scelti = ingressi(operazione, files);
    QList<QUrl> presi;
    for (const QString& s : scelti)
        presi << QUrl::fromLocalFile(s);
    // Merging needs at least two PDFs; with none, or only one, nothing runs.
    const bool nienteDaFare = scelti.isEmpty() || (operazione == OperazioneVassoio::unisciPDF && scelti.size() < 2);
    if (nienteDaFare) {
        QMetaObject::invokeMethod(
            this,
            [this, operazione, presi = presi.isEmpty() ? files : presi, fatto] {
                emit conversioneSenzaEsito(operazione, presi);
                if (fatto)
                    fatto({{}, {}, int(presi.size())});
            },
            Qt::QueuedConnection);
        return;
    }
    const QString cartella = trayFolder();
    // Its own stop, raised by the user's or by the quit's, and its steps told here.
    QPointer<DropManager> io(this);
    // The progress callback is called off the GUI thread, so each step is posted back and stored
    // in `avanzamento_`.
    auto lavoro = std::make_shared<Interruzione>(stop_, [io](int fatti, int totale) {
        if (io)
            QMetaObject::invokeMethod(
                io.data(),
                [io, fatti, totale] {
                    if (io) {
                        io->avanzamento_ = Avanzamento{fatti, totale};
                        emit io->avanzamentoChanged();
                    }
                },
                Qt::QueuedConnection);
    });
    // Only weak references are kept, so `fermaConversioni` reaches running jobs without keeping
    // finished ones alive.
    lavori_.append(lavoro);
    auto risposta = sulThreadGui<EsitoVassoio>(this, [this, operazione, presi, fatto,
                                                     debole = std::weak_ptr<Interruzione>(lavoro)](EsitoVassoio esito) {
        // This job's entry goes, together with any whose job has already ended.
        lavori_.removeIf([&](const std::weak_ptr<Interruzione>& l) { return l.expired() || l.lock() == debole.lock(); });
        if (std::exchange(avanzamento_, std::nullopt))
            emit avanzamentoChanged();
        // Each output file is added to the tray and returned as a URL.
        EsitoConversione fatti{{}, esito.testo, esito.nonConvertiti};
        for (const QString& f : std::as_const(esito.file)) {
            fatti.file << QUrl::fromLocalFile(f);
            addToTray(fatti.file.last());
        }
        // With no file and no text at all, every input is reported; with partial success, only the
        // inputs that gave nothing.
        if (fatti.file.isEmpty() && fatti.testo.isEmpty()) {
            emit conversioneSenzaEsito(operazione, presi);
        } else if (!esito.senzaEsito.isEmpty()) {
            // Some gave something, these nothing: they are named too.
            QList<QUrl> mancati;
            for (const QString& f : std::as_const(esito.senzaEsito))
                mancati << QUrl::fromLocalFile(f);
            emit conversioneSenzaEsito(operazione, mancati);
        }
        if (fatto)
            fatto(fatti);
    });
    conversioni_.start([operazione, scelti, conversione, cartella, lavoro, risposta, scartati = avanziScartati_] {
        // A conversion writes into the tray only after start-up cleanup is done, so the cleanup
        // never takes its files as leftovers.
        scartati->wait(false);
        risposta(OperazioniVassoio::esegui(operazione, scelti, conversione, cartella, *lavoro));
    });
}

void DropManager::fermaConversioni()
{
    // Only jobs still alive are asked to stop.
    for (const std::weak_ptr<Interruzione>& l : std::as_const(lavori_))
        if (const auto lavoro = l.lock())
            lavoro->richiedi();
}

namespace {

std::optional<QUrl> primo(const QList<QUrl>& file)
{
    return file.isEmpty() ? std::nullopt : std::optional<QUrl>(file.first());
}

} // namespace

void DropManager::converti(const QList<QUrl>& files, Conversione con, Poi<QList<QUrl>> fatto)
{
    esegui(OperazioneVassoio::converti, files, [fatto](EsitoConversione e) { if (fatto) fatto(e.file); }, con);
}

void DropManager::creaArchivio(const QList<QUrl>& files, Poi<std::optional<QUrl>> fatto)
{
    esegui(OperazioneVassoio::creaArchivio, files, [fatto](EsitoConversione e) { if (fatto) fatto(primo(e.file)); });
}

void DropManager::immaginiInPDF(const QList<QUrl>& files, Poi<std::optional<QUrl>> fatto)
{
    esegui(OperazioneVassoio::immaginiInPDF, files, [fatto](EsitoConversione e) { if (fatto) fatto(primo(e.file)); });
}

void DropManager::pdfInImmagini(const QList<QUrl>& files, Poi<QList<QUrl>> fatto)
{
    esegui(OperazioneVassoio::pdfInImmagini, files, [fatto](EsitoConversione e) { if (fatto) fatto(e.file); });
}

void DropManager::unisciPDF(const QList<QUrl>& files, Poi<std::optional<QUrl>> fatto)
{
    esegui(OperazioneVassoio::unisciPDF, files, [fatto](EsitoConversione e) { if (fatto) fatto(primo(e.file)); });
}

void DropManager::estraiTesto(const QList<QUrl>& files, Poi<std::optional<EsitoConversione>> fatto)
{
    // An extraction that yields no text answers with nothing rather than with an empty result.
    esegui(OperazioneVassoio::estraiTesto, files, [fatto](EsitoConversione e) {
        if (fatto)
            fatto(e.testo.isEmpty() ? std::nullopt : std::optional<EsitoConversione>(e));
    });
}

void DropManager::pdfInWord(const QList<QUrl>& files, Poi<QList<QUrl>> fatto)
{
    esegui(OperazioneVassoio::pdfInWord, files, [fatto](EsitoConversione e) { if (fatto) fatto(e.file); });
}

void DropManager::documentiInPDF(const QList<QUrl>& files, Poi<QList<QUrl>> fatto)
{
    esegui(OperazioneVassoio::documentiInPDF, files, [fatto](EsitoConversione e) { if (fatto) fatto(e.file); });
}
