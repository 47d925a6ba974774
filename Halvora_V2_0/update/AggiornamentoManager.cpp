/*
 * Decides whether a newer release should be offered and carries an accepted one through download,
 * installation and relaunch. A repeating timer, and each wake-up when a Risveglio is given, run
 * controllaSeDovuto, which starts a check only if none succeeded within a day.
 * controllaAggiornamenti asks LettoreFeed, gestisciRisposta decodes the answer and records the
 * date, and valuta publishes the version and URLs. scaricaEInstalla hands the package to a lazily
 * built InstallazioneAggiornamento, whose step and end callbacks feed the step, error and
 * installed state. Each asynchronous callback holds a QPointer so it does nothing once the manager
 * is gone.
 */
#include "AggiornamentoManager.h"

#include "LettoreFeed.h"
#include "ProgrammiUtente.h"
#include "PulitoreQuarantena.h"
#include "Risveglio.h"
#include "Trasloco.h"
#include "UserDefaults.h"

#include <QCoreApplication>

// Keys in the user defaults: the date of the last decoded answer, and the version the user chose
// to skip.
const QString AggiornamentoManager::kChiaveUltimaVerifica = QStringLiteral("ultimaVerificaAggiornamento");
const QString AggiornamentoManager::kChiaveVersioneIgnorata = QStringLiteral("versioneAggiornamentoIgnorata");

AggiornamentoManager::AggiornamentoManager(UserDefaults& defaults, Clock& clock, LettoreFeed& lettore,
                                           Risveglio* risveglio, Opzioni opzioni, QObject* parent)
    : QObject(parent), defaults_(defaults), clock_(clock), lettore_(lettore), risveglio_(risveglio),
      opzioni_(std::move(opzioni))
{
    // Missing hooks fall back to the platform helpers. rilancia has no fallback, and its absence
    // is handled where it is used.
    if (!opzioni_.apriURL)
        opzioni_.apriURL = [](const QUrl& url) { ProgrammiUtente::apri(url); };
    if (!opzioni_.pulisci)
        opzioni_.pulisci = [](const QString& bundle, Opzioni::Risposta r) {
            PulitoreQuarantena::pulisci(bundle, std::move(r));
        };
    if (!opzioni_.marcata)
        opzioni_.marcata = &Trasloco::isQuarantinedAppBundle;
    // Fires every kIntervalloControllo, and the day rule in controllaSeDovuto keeps each firing
    // from fetching.
    orologio_ = clock_.repeating(kIntervalloControllo, [this] { controllaSeDovuto(); });
    if (risveglio_)
        connect(risveglio_, &Risveglio::risvegliato, this, [this] {
            // After a wake, one delayed check runs under the same day rule.
            dopoRisveglio_ = clock_.singleShot(kAttesaDopoRisveglio, [this] { controllaSeDovuto(); });
        });
}

AggiornamentoManager::~AggiornamentoManager() = default;

QString AggiornamentoManager::versioneCorrente()
{
    // The application's own word first: a test build is the version its bundle says.
    QString v = QCoreApplication::applicationVersion();
    // Falls back to the build's macro, then to a question mark when both are empty.
    if (v.isEmpty())
        v = QStringLiteral(HALVORA_VERSIONE);
    return v.isEmpty() ? QStringLiteral("?") : v;
}

void AggiornamentoManager::controllaSeDovuto()
{
    // Written only after a successful decode, so failed checks do not delay the next try.
    const QDateTime ultima = defaults_.value(kChiaveUltimaVerifica).toDateTime();
    if (ultima.isValid()) {
        // Seconds since the last check, negative if it lies ahead. A check 3 hours ago gives
        // 10800, inside the day, so nothing runs. A date 2 days ahead falls outside, so a check
        // starts.
        const double trascorso = ultima.msecsTo(clock_.now()) / 1000.0;
        // A date more than a day ahead (a clock set back, a hand-edited
        // file) would stop the checks for good: it counts as no date.
        if (trascorso < kGiorno && trascorso >= -kGiorno)
            return;
    }
    controllaAggiornamenti(false);
}

void AggiornamentoManager::controllaAggiornamenti(bool manuale)
{
    // One check at a time. A manual request during a running check is dropped, and the running one
    // reports as automatic, with no message.
    if (verificaInCorso_)
        return;
    impostaVerifica(true);
    // A manual check clears the last message so none is shown while it runs.
    if (manuale)
        impostaEsito({});
    QPointer<AggiornamentoManager> io(this);
    lettore_.richiedi([io, manuale](std::optional<QByteArray> corpo) {
        if (io)
            io->gestisciRisposta(corpo, manuale);
    });
}

void AggiornamentoManager::gestisciRisposta(const std::optional<QByteArray>& corpo, bool manuale)
{
    impostaVerifica(false);
    // A missing body and an undecodable body are both failures.
    const auto risposta = corpo ? FeedAggiornamenti::decodifica(*corpo) : std::nullopt;
    if (!risposta) {
        // An automatic check stores nothing, so the next firing or wake tries again.
        if (manuale)
            impostaEsito(QCoreApplication::translate("Halvora", "Impossibile controllare ora."));
        return;
    }
    // Recorded before judging, so an answer with nothing new still counts as a check.
    defaults_.setValue(kChiaveUltimaVerifica, clock_.now());
    valuta(*risposta, manuale);
}

void AggiornamentoManager::valuta(const FeedAggiornamenti::Risposta& r, bool manuale)
{
    // Offered only if newer than the version in use and the system meets the release's minimum;
    // otherwise any current offer is cleared.
    const bool nuova = versionePrecede(opzioni_.versioneInUso, r.versione);
    const bool adatta = FeedAggiornamenti::sistemaAdatto(r.minimoMacOS, opzioni_.sistemaAlmeno);
    if (!nuova || !adatta) {
        impostaVersione({});
        if (manuale)
            impostaEsito(QCoreApplication::translate("Halvora", "Sei già aggiornato."));
        return;
    }
    if (manuale) {
        impostaEsito({});
    } else {
        const QVariant ignorata = defaults_.value(kChiaveVersioneIgnorata);
        // A skipped version blocks only automatic checks, and only by exact string. A later
        // version, or a stored value that is not a string, lets the offer through.
        if (ignorata.typeId() == QMetaType::QString && ignorata.toString() == r.versione)
            return;
    }
    // A URL that urlSicuro rejects becomes empty, which turns apriPaginaDownload or
    // scaricaEInstalla into a no-op.
    urlDownload_ = FeedAggiornamenti::urlSicuro(r.download).value_or(QUrl());
    emit urlDownloadChanged();
    urlPacchetto_ = r.pacchetto ? FeedAggiornamenti::urlSicuro(*r.pacchetto).value_or(QUrl()) : QUrl();
    emit urlPacchettoChanged();
    // Set after the URLs, so listeners of versioneDisponibileChanged already see them.
    impostaVersione(r.versione);
}

void AggiornamentoManager::apriPaginaDownload()
{
    if (urlDownload_.isEmpty())
        return;
    opzioni_.apriURL(urlDownload_);
    // Opening the page ends the offer.
    impostaVersione({});
}

void AggiornamentoManager::ignoraVersione()
{
    // With no offer, nothing is stored, and the offer is cleared either way.
    if (!versioneDisponibile_.isEmpty())
        defaults_.setValue(kChiaveVersioneIgnorata, versioneDisponibile_);
    impostaVersione({});
}

void AggiornamentoManager::impostaVersione(const QString& v)
{
    versioneDisponibile_ = v;
    // Emits even when the value is unchanged, as do the other setters.
    emit versioneDisponibileChanged();
}

void AggiornamentoManager::impostaVerifica(bool v)
{
    verificaInCorso_ = v;
    emit verificaInCorsoChanged();
}

void AggiornamentoManager::impostaEsito(const QString& testo)
{
    esitoVerificaManuale_ = testo;
    emit esitoVerificaManualeChanged();
}

// Builds the installation object if it does not exist yet.
QString AggiornamentoManager::destinazione() { return installazione().destinazione(); }

InstallazioneAggiornamento& AggiornamentoManager::installazione()
{
    // Its thread starts with the first installation, not with every run.
    if (!installazione_)
        installazione_ = std::make_unique<InstallazioneAggiornamento>(opzioni_.installazione);
    return *installazione_;
}

void AggiornamentoManager::scaricaEInstalla()
{
    // Needs a package URL and an offer, and does nothing while a step is shown, which refuses a
    // second start during an installation.
    if (urlPacchetto_.isEmpty() || versioneDisponibile_.isEmpty() || !passoAggiornamento_.isEmpty())
        return;
    // Clears an earlier failure before the first step text appears.
    impostaErrore(std::nullopt);
    impostaPasso(QCoreApplication::translate("Halvora", "Scarico…"));
    QPointer<AggiornamentoManager> io(this);
    installazione().avvia(
        urlPacchetto_, versioneDisponibile_,
        [io](const QString& passo) {
            if (io)
                io->impostaPasso(passo);
        },
        [io](std::optional<QString> errore) {
            if (io)
                io->installazioneFinita(errore);
        });
}

void AggiornamentoManager::installazioneFinita(const std::optional<QString>& errore)
{
    if (errore) {
        // The step is cleared before the error is set, so the card leaves its spinner for the
        // error state.
        impostaPasso({});
        impostaErrore(errore);
        return;
    }
    // Only the installed copy decides, not the service's answer.
    const QString bundle = destinazione();
    QPointer<AggiornamentoManager> io(this);
    opzioni_.pulisci(bundle, [io, bundle](bool) {
        if (!io)
            return;
        // If the copy is still marked, or no relaunch hook exists, the card waits for the user to
        // open it.
        if (io->opzioni_.marcata(bundle) || !io->opzioni_.rilancia) {
            io->inAttesaDiApertura();
            return;
        }
        // On success this instance quits, still showing "Installo…".
        io->opzioni_.rilancia(bundle, [io](bool avviata) {
            // A failed relaunch also falls back to waiting for the user.
            if (io && !avviata)
                io->inAttesaDiApertura();
        });
    });
}

void AggiornamentoManager::inAttesaDiApertura()
{
    impostaPasso({});
    // The step is cleared first, then installata_ lets the card show the open action.
    installata_ = true;
    emit installataChanged();
}

void AggiornamentoManager::apriVersioneNuova()
{
    QPointer<AggiornamentoManager> io(this);
    auto fallita = [io] {
        if (io)
            io->impostaErrore(QCoreApplication::translate("Halvora", "Non si è aperta: avviala da Applicazioni."));
    };
    // Without a relaunch hook, the failure is reported at once.
    if (!opzioni_.rilancia) {
        fallita();
        return;
    }
    // fallita holds its own QPointer, so a late answer after destruction does nothing.
    opzioni_.rilancia(destinazione(), [fallita](bool avviata) {
        if (!avviata)
            fallita();
    });
}

void AggiornamentoManager::impostaPasso(const QString& testo)
{
    passoAggiornamento_ = testo;
    emit passoAggiornamentoChanged();
}

void AggiornamentoManager::impostaErrore(const std::optional<QString>& testo)
{
    erroreAggiornamento_ = testo;
    emit erroreAggiornamentoChanged();
}
