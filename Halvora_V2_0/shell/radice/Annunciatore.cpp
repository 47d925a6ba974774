/*
 * Turns the features' events into notices of the notch. Each notice is built by Reazioni and shown
 * through AttivitaManager::mostra with one of Reazioni's durations: kDurataAvviso for ordinary
 * news, kDurataErrore for failures and kDurataLimite for a limit reset. The constructor makes
 * every connection at once and skips any optional manager that is null (download, drop, calendar,
 * usage monitor). It also tells at once about a settings file that was put aside while reading at
 * start. The public annuncia methods each build one notice from a single event, and the usage ring
 * is pushed into the open panel on every change of the usage monitor.
 */
#include "radice/Annunciatore.h"

#include "AttivitaManager.h"
#include "servizi/BatteriaMonitor.h"
#include "CalendarioManager.h"
#include "drops/DownloadMonitor.h"
#include "drops/DropManager.h"
#include "NotchStateManager.h"
#include "views/MenuConversione.h"
#include "NotificheApp.h"
#include "pannello/PannelloAperto.h"
#include "radice/Reazioni.h"
#include "servizi/SettingsManager.h"
#include "UserDefaults.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

Annunciatore::Annunciatore(Fonti f)
    : vista_(f.vista), stato_(f.stato), attivita_(f.attivita), pannello_(f.pannello), impostazioni_(f.impostazioni),
      g_(f.gestori)
{
    // The handler receives the power state before the change. Reazioni compares it with the
    // current one and returns an optional notice; when it returns none, nothing is shown.
    connect(&g_.batteria, &BatteriaMonitor::statoChanged, this,
            [this](const std::optional<StatoAlimentazione>& prima) {
                if (auto a = Reazioni::avvisoAlimentazione(prima, g_.batteria.stato()))
                    attivita_.mostra(*a, Reazioni::kDurataAvviso);
            });
    // A finished pomodoro session with the timer card off opens the notch on
    // the pomodoro tab and brings the application forward.
    connect(&NotificheApp::shared(), &NotificheApp::focusTimerDidExpire, this, [this] {
        // With the timer card shown, an expired session opens nothing here.
        if (g_.impostazioni.mostraSchedaTimer())
            return;
        stato_.setState(NotchState::expanded);
        stato_.setActiveTab(NotchTab::pomodoro);
        // Only a window that exists and is visible is activated; the notch is expanded on the
        // pomodoro tab either way.
        if (QWidget* finestra = vista_.window(); finestra && finestra->isVisible())
            finestra->activateWindow();
    });
    if (g_.download) {
        // Announced once, then cleared for the next arrival.
        connect(g_.download, &DownloadMonitor::ultimoArrivoChanged, this, [this] {
            const auto arrivo = g_.download->ultimoArrivo();
            // An empty arrival, such as the one the clearing below leaves, is ignored, so a
            // clearing never announces anything.
            if (!arrivo)
                return;
            annunciaFileScaricato(arrivo);
            g_.download->setUltimoArrivo(std::nullopt);
        });
    }
    if (g_.drop) {
        connect(g_.drop, &DropManager::conversioneSenzaEsito, this,
                [this](OperazioneVassoio, const QList<QUrl>& file) {
                    attivita_.mostra(Reazioni::avvisoConversioneMancata(MenuConversione::titoloSenzaEsito(), file),
                                     Reazioni::kDurataAvviso);
                });
        connect(g_.drop, &DropManager::screenshotNonSalvato, this, [this](const QString& motivo) {
            attivita_.mostra(Reazioni::avvisoScreenshotNonSalvato(motivo), Reazioni::kDurataErrore);
        });
        connect(g_.drop, &DropManager::rilascioNonRiuscito, this, [this](int quanti, const QString& motivo) {
            attivita_.mostra(Reazioni::avvisoRilascioNonRiuscito(quanti, motivo), Reazioni::kDurataErrore);
        });
        // The panel is hidden during a capture: its failure is told as a notice too.
        connect(g_.drop, &DropManager::catturaFallita, this, [this] {
            const auto modi = g_.drop->modiCattura();
            // Only a known but empty list of capture modes picks the other notice variant; an
            // unknown list (nullopt) or a non-empty one gets the ordinary one.
            attivita_.mostra(Reazioni::avvisoCatturaNonRiuscita(modi && modi->isEmpty()), Reazioni::kDurataErrore);
        });
    }
    if (g_.calendario)
        connect(g_.calendario, &CalendarioManager::messiDaParte, this, [this](const QStringList& copie) {
            // Each put-aside copy gets a notice of its own, one per entry of the list.
            for (const QString& copia : copie)
                attivita_.mostra(Reazioni::avvisoPromemoriaMessiDaParte(copia), Reazioni::kDurataErrore);
        });
    // A setting that holds for this run only, and settings read in part at start.
    UserDefaults& impostazioni = impostazioni_;
    connect(&impostazioni, &UserDefaults::salvataggioFallito, this, [this](const QString& motivo) {
        attivita_.mostra(Reazioni::avvisoImpostazioneNonSalvata(motivo), Reazioni::kDurataErrore);
    });
    // Read once here, after the failure signal is connected, so a file put aside during the
    // start-up read is still told.
    if (const auto copia = impostazioni.fileMessoDaParte())
        attivita_.mostra(Reazioni::avvisoImpostazioniMesseDaParte(*copia), Reazioni::kDurataErrore);
    if (g_.usoIA) {
        connect(g_.usoIA, &UsoIAMonitor::diNuovoDisponibile, this, &Annunciatore::annunciaLimiteAzzerato);
        connect(g_.usoIA, &UsoIAMonitor::cambiato, this, &Annunciatore::aggiornaAnelloUsoIA);
        // Called once now, so the ring matches the monitor's present state before any change
        // signal arrives.
        aggiornaAnelloUsoIA();
    }
}

void Annunciatore::aggiornaAnelloUsoIA()
{
    pannello_.setUsoIA(g_.usoIA ? g_.usoIA->statoPerPannello() : std::nullopt);
}

void Annunciatore::annunciaFileScaricato(const std::optional<QUrl>& file)
{
    // The user's setting goes in with the file, and Reazioni decides from both whether any notice
    // comes at all.
    if (auto a = Reazioni::avvisoFileScaricato(file, g_.impostazioni.annunciaFileScaricati()))
        attivita_.mostra(*a, Reazioni::kDurataAvviso);
}

void Annunciatore::annunciaScreenshot(const QUrl& file)
{
    // The picture is decoded off the GUI thread; the notice follows it.
    auto promessa = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> futuro = promessa->future();
    promessa->start();
    // The path is taken as a local file before the task starts, so the worker thread only sees a
    // QString. The promise is shared so that it outlives this call until the task finishes it.
    QThreadPool::globalInstance()->start([promessa, percorso = file.toLocalFile()] {
        promessa->addResult(Reazioni::leggiAnteprima(percorso));
        promessa->finish();
    });
    // With this object as context, the continuation runs on this object's thread, where the notice
    // can be shown.
    futuro.then(this, [this](const QImage& anteprima) {
        attivita_.mostra(Reazioni::avvisoScreenshot(anteprima), Reazioni::kDurataAvviso);
    });
}

void Annunciatore::annunciaConversione(const QString& titolo, const QUrl& file)
{
    attivita_.mostra(Reazioni::avvisoConversione(titolo, file), Reazioni::kDurataAvviso);
}

void Annunciatore::annunciaLimiteAzzerato(const UsoIAMonitor::DiNuovoDisponibile& evento)
{
    attivita_.mostra(Reazioni::avvisoLimiteAzzerato(evento), Reazioni::kDurataLimite);
}
