/*
 * Starts the notch application and holds its parts. These are a state manager and an activity
 * manager sharing the clock, installation and cleanup helpers, the main panel with its router and
 * root view, an optional second panel for cards, and the tracker that refreshes when the panels
 * take input. applicationDidFinishLaunching builds the panel first. It then wires state, settings,
 * drag notifications and screen changes to reposition the panels or refresh the tracker, checks
 * the install location and copies, and registers the hotkey. Setting HALVORA_DIAGNOSTICA adds a
 * mode that writes one line to standard output per observed change. Workspace changes and
 * activation of another application close the notch at once.
 */
#include "avvio/AppDelegate.h"

#include "AggiornamentoManager.h"
#include "avvio/DiagnosticaDati.h"
#include "finestra/GeometriaPannello.h"
#include "servizi/MonitorSchermoIntero.h"
#include "avvio/NotchAccessRouter.h"
#include "finestra/NotchPanel.h"
#include "NotificheApp.h"
#include "OsservatoreBanner.h"
#include "radice/RootNotchView.h"
#include "Puntatore.h"
#include "Screens.h"
#include "avvio/SpiaFotogrammi.h"
#include "servizi/ScorciatoiaTacca.h"
#include "SessioneDesktop.h"
#include "finestra/TracciamentoPannello.h"
#include "UserDefaults.h"
#include "VideoNotchManager.h"
#include "X11Desktop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {
// Settings key recording that the one-time location warning has been scheduled.
const QString kAvvisoPosizioneMostrato = QStringLiteral("avvisoPosizioneMostrato");

// Calls `dopo` once the event loop has finished the paint `quando` approves.
class SpiaDisegno final : public QObject {
public:
    // Parented to the view, so the filter goes away with it; the predicate is evaluated on every
    // paint the view receives.
    SpiaDisegno(QWidget* vista, std::function<bool()> quando, std::function<void()> dopo)
        : QObject(vista), quando_(std::move(quando)), dopo_(std::move(dopo))
    {
        vista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The zero-delay timer runs dopo after the paint event has been handled, not inside it.
        if (e->type() == QEvent::Paint && quando_())
            QTimer::singleShot(0, this, dopo_);
        // Returns false so the paint always reaches the view.
        return false;
    }

private:
    std::function<bool()> quando_;
    std::function<void()> dopo_;
};
} // namespace

// When no relaunch function is injected, the installation gets one that reports failure at once,
// so its callers always receive an answer.
AppDelegate::AppDelegate(Dipendenze d, QObject* parent)
    : QObject(parent), d_(std::move(d)), stateManager_(d_.clock), attivitaManager_(d_.clock),
      installazione_(std::make_unique<Installazione>(Installazione::Dipendenze{
          d_.clock, d_.impostazioni, d_.posizione,
          d_.rilancia ? d_.rilancia : [](const QString&, std::function<void(bool)> avviata) { avviata(false); }})),
      // Made before the launch writes anything: it notes what earlier runs left.
      pulizia_(std::make_unique<PuliziaAvvio>(PuliziaAvvio::Dipendenze{d_.clock, d_.impostazioni, d_.posizione}))
{
}

// The tracker was built with a reference to the main panel, so it is dropped before either panel
// is deleted.
AppDelegate::~AppDelegate()
{
    // The panel is a top-level window: it does not go with this object by itself.
    tracciamento_.reset();
    // The root view takes the card slot from the cards' window with it.
    delete window_;
    delete finestraSchede_;
}

NotchPanel* AppDelegate::window() const
{
    return window_;
}

NotchPanel* AppDelegate::finestraSchede() const
{
    return finestraSchede_;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Notifications show while the application is active without help on
    // this desktop, so there is no presentation delegate to install.
    creaPannello();
    // Every later step may use the panel, router or tracker, so the panel is created first.
    // posizionaPannello in particular calls the tracker without checking it.
    collegaStato();
    installaMonitorMouse();
    connect(&d_.schermi, &Screens::changed, this, &AppDelegate::posizionaPannello);
    osservaImpostazioni();
    osservaTrascinamento();
    programmaAvvisoPosizione();
    controllaTrasloco();
    registraScorciatoia();
    controllaRinominaECopie();
    // Diagnostics are wired last, once the router, root view and banner observer exist.
    if (qEnvironmentVariableIsSet("HALVORA_DIAGNOSTICA"))
        attivaDiagnostica();
}

void AppDelegate::attivaDiagnostica()
{
    // One line per change on standard output, for scripted checks of a running copy.
    auto scrivi = [](const QString& riga) {
        // Flushed per line so a script reading the pipe sees each change as it happens.
        std::fputs(qPrintable(riga + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    connect(&stateManager_, &NotchStateManager::currentStateChanged, this, [this, scrivi] {
        scrivi(stateManager_.currentState() == NotchState::expanded ? QStringLiteral("stato aperta")
                                                                     : QStringLiteral("stato chiusa"));
    });
    connect(&attivitaManager_, &AttivitaManager::correnteChanged, this, [this, scrivi] {
        const auto& c = attivitaManager_.corrente();
        scrivi(QStringLiteral("attivita ") + (c ? c->titolo : QStringLiteral("nessuna")));
    });
    // The banner observer is looked up among this object's children; collegaStato creates it only
    // on GNOME.
    if (auto* banner = findChild<OsservatoreBanner*>()) {
        connect(banner, &OsservatoreBanner::visibileChanged, this, [banner, scrivi] {
            scrivi(banner->visibile() ? QStringLiteral("banner sì") : QStringLiteral("banner no"));
        });
        connect(banner, &OsservatoreBanner::attivoChanged, this, [banner, scrivi] {
            scrivi(banner->attivo() ? QStringLiteral("banner osservati") : QStringLiteral("banner non osservati"));
        });
    }
    connect(&stateManager_, &NotchStateManager::catturaInCorsoChanged, this, [this, scrivi] {
        scrivi(stateManager_.catturaInCorso() ? QStringLiteral("cattura iniziata") : QStringLiteral("cattura finita"));
    });
    auto scorciatoia = [this, scrivi] {
        scrivi(d_.scorciatoia.occupata() ? QStringLiteral("scorciatoia occupata")
                                         : QStringLiteral("scorciatoia libera"));
    };
    connect(&d_.scorciatoia, &ScorciatoiaTacca::occupataChanged, this, scorciatoia);
    connect(&d_.scorciatoia, &ScorciatoiaTacca::presa, this, [scrivi] { scrivi(QStringLiteral("scorciatoia presa")); });
    // Prints the hotkey state once now, then on each change.
    scorciatoia();
    if (const auto& c = attivitaManager_.corrente())
        scrivi(QStringLiteral("attivita ") + c->titolo);
    // Falls back to the shared X11 desktop when none was injected.
    StatoDesktop& desktop = d_.desktop ? *d_.desktop : X11Desktop::shared();
    connect(&desktop, &StatoDesktop::desktopCambiato, this, [scrivi] { scrivi(QStringLiteral("spazio cambiato")); });
    // The first frame of each opening that shows the notch grown.
    if (RootNotchView* root = router_ ? router_->root() : nullptr) {
        // The full-screen monitor, tab changes, video states and the open-frame spy all come from
        // the root view, so none are reported without one.
        MonitorSchermoIntero& schermoIntero = root->monitorSchermoIntero();
        connect(&schermoIntero, &MonitorSchermoIntero::attivoChanged, this, [&schermoIntero, scrivi] {
            scrivi(schermoIntero.attivo() ? QStringLiteral("schermo intero sì") : QStringLiteral("schermo intero no"));
        });
        connect(root, &RootNotchView::schedaCambiata, this, [root, scrivi] {
            static const char* const nomi[] = {"nessuna", "video",       "propostaVideo", "installazione",
                                               "aggiornamento", "attivita", "promemoria", "registrazione",
                                               "timer",   "impegno",     "usoIA",         "musica"};
            scrivi(QStringLiteral("scheda ") + QLatin1String(nomi[static_cast<int>(root->schedaCorrente())]));
        });
        if (VideoNotchManager* video = root->videoNotch()) {
            connect(video, &VideoNotchManager::statoChanged, this, [video, scrivi] {
                static const char* const nomi[] = {"chiuso", "attesaPermesso", "errore", "caricamento", "inRiproduzione",
                                                   "inPausa"};
                const auto& s = video->stato();
                scrivi((QStringLiteral("video ") + QLatin1String(nomi[static_cast<int>(s.tipo)]) + QLatin1Char(' ')
                        + s.testo)
                           .trimmed());
            });
        }
        // segnata is cleared on every open or close, so at most one line is written per opening.
        auto segnata = std::make_shared<bool>(false);
        connect(&stateManager_, &NotchStateManager::currentStateChanged, this, [segnata] { *segnata = false; });
        new SpiaDisegno(
            root,
            [this, root, segnata] {
                // The notch counts as open only once the state is expanded and the drawn notch is
                // more than one unit wider than the compact size. Frames still at the closed width
                // are therefore skipped.
                const bool aperta = stateManager_.currentState() == NotchState::expanded
                                    && root->rettangoloTacca().width() > stateManager_.dimensioneCompatta().width() + 1;
                // std::exchange sets the flag and returns its old value, so the first qualifying
                // paint returns true and later ones return false until the state changes again.
                return aperta && !std::exchange(*segnata, true);
            },
            [scrivi] { scrivi(QStringLiteral("disegnata aperta")); });
        attivaDiagnosticaDati(*root, stateManager_, scrivi);
    }
    SpiaFotogrammi::installa(scrivi);
    scrivi(QStringLiteral("versione ") + AggiornamentoManager::versioneCorrente());
    // Written after every connection above, so a script may start watching from this line.
    scrivi(QStringLiteral("pronta"));
}

void AppDelegate::creaPannello()
{
    window_ = new NotchPanel(kCanvas);
    StatoDesktop& desktop = d_.desktop ? *d_.desktop : X11Desktop::shared();
    // The router is parented to the panel and receives the state and activity managers, the canvas
    // size and the injected services.
    router_ = new NotchAccessRouter(stateManager_, attivitaManager_, kCanvas,
                                    {d_.clock, d_.impostazioni, desktop, d_.posizione, d_.riavvio, d_.fabbrica,
                                     &d_.scorciatoia, installazione_.get()},
                                    window_);
    tracciamento_ = std::make_unique<TracciamentoPannello>(stateManager_, d_.puntatore, d_.clock, *window_);
    // The panels' gesture callbacks may run after this object is gone; the QPointer turns them
    // into no-ops then.
    QPointer<AppDelegate> guardia(this);
    window_->setAlTermineDelGesto([guardia] {
        if (guardia && guardia->tracciamento_)
            guardia->tracciamento_->aggiornaInterattivita();
    });
    window_->impostaContenuto(router_);
    // The root view's material region and path are forwarded to the panel, and the current region
    // is applied at once.
    if (RootNotchView* root = router_->root()) {
        // The root view fills the canvas.
        connect(root, &RootNotchView::regioneMaterialeCambiata, window_, &NotchPanel::impostaRegioneMateriale);
        connect(root, &RootNotchView::percorsoCambiato, window_, &NotchPanel::impostaPercorso);
        window_->impostaRegioneMateriale(root->regioneMateriale());
    }
    window_->mostra();
    // The pointer is told to follow each panel window.
    d_.puntatore.seguiFinestra(window_->winId());
    RootNotchView* root = router_->root();
    // When the main panel is narrow, a second panel of the same canvas size takes over the root
    // view's card slot on a blank widget. That panel is then shown, followed by the pointer and
    // added to the tracker.
    if (window_->finestraStretta() && root) {
        finestraSchede_ = new NotchPanel(kCanvas);
        finestraSchede_->setObjectName(QStringLiteral("FinestraSchede"));
        finestraSchede_->setAlTermineDelGesto([guardia] {
            if (guardia && guardia->tracciamento_)
                guardia->tracciamento_->aggiornaInterattivita();
        });
        auto* tela = new QWidget(finestraSchede_);
        tela->resize(kCanvas);
        finestraSchede_->impostaContenuto(tela);
        root->spostaSlot(tela);
        finestraSchede_->mostra();
        d_.puntatore.seguiFinestra(finestraSchede_->winId());
        tracciamento_->aggiungiFinestraSchede(*finestraSchede_);
    }
    // Places the panels on the first screen now that they exist.
    posizionaPannello();
}

// On a GNOME session the tracker also receives a banner observer, parented to this object, but
// only when the tracker exists.
void AppDelegate::collegaStato()
{
    // Both panels hide for the length of a capture and come back when it ends.
    connect(&stateManager_, &NotchStateManager::catturaInCorsoChanged, this, [this] {
        if (window_)
            window_->nascondiPerCattura(stateManager_.catturaInCorso());
        if (finestraSchede_)
            finestraSchede_->nascondiPerCattura(stateManager_.catturaInCorso());
    });
    connect(&stateManager_, &NotchStateManager::cambiato, this, [this] {
        if (tracciamento_)
            tracciamento_->aggiornaInterattivita();
    });
    // GNOME shows its banners at the top centre, under the strip.
    if (SessioneDesktop::tipo() == SessioneDesktop::Tipo::gnome && tracciamento_)
        tracciamento_->cediAiBanner(*new OsservatoreBanner({}, this));
}

void AppDelegate::installaMonitorMouse()
{
    // The tracker listens to the pointer itself: moves anywhere and clicks elsewhere.
}

void AppDelegate::osservaImpostazioni()
{
    // Any settings change reapplies both the panel position and the hotkey.
    connect(&d_.impostazioni, &UserDefaults::changed, this, [this] {
        posizionaPannello();
        registraScorciatoia();
    });
}

void AppDelegate::osservaTrascinamento()
{
    // Drag notifications from anywhere in the app start and end the tracker's drag watch.
    connect(&NotificheApp::shared(), &NotificheApp::trascinamentoAvviato, this, [this] {
        if (tracciamento_)
            tracciamento_->avviaVigilanzaTrascinamento();
    });
    connect(&NotificheApp::shared(), &NotificheApp::trascinamentoFinito, this, [this] {
        if (tracciamento_)
            tracciamento_->concludiTrascinamento();
    });
}

void AppDelegate::posizionaPannello()
{
    const auto primo = d_.schermi.primo();
    // Does nothing before the panel exists or when there is no screen.
    if (!window_ || !primo)
        return;
    // Geometry comes from the first screen as seen below its top panel. That screen gives the
    // notch flag, the compact notch rectangle and the panel frame, whose top-left places the
    // canvas.
    const ScreenInfo schermo = NotchGeometry::sottoPannelloSuperiore(*primo);
    stateManager_.setHaTaccaFisica(schermo.haTacca());
    stateManager_.setDimensioneCompatta(NotchGeometry::notchRect(schermo));
    // The discreet-tab setting defaults to off.
    stateManager_.setLinguettaAttiva(d_.impostazioni.boolValue(QStringLiteral("taccaDiscreta"), false));
    window_->posizionaTela(GeometriaPannello::framePannello(schermo).topLeft().toPoint());
    // The card panel aligns its canvas with the main panel's canvas frame.
    if (finestraSchede_)
        finestraSchede_->posizionaTela(window_->frameTela().topLeft());
    tracciamento_->aggiornaInterattivita();
}

void AppDelegate::programmaAvvisoPosizione()
{
    // There are three cases. A bad location always schedules the warning. A location that is not
    // bad and is inside applications schedules none. Any other location schedules it once, with
    // the flag written before the timer starts.
    const bool lontano = NotchGeometry::isRunningFromBadLocation(d_.posizione);
    if (!lontano && NotchGeometry::isInApplications(d_.posizione))
        return;
    if (!lontano) {
        if (d_.impostazioni.boolValue(kAvvisoPosizioneMostrato, false))
            return;
        d_.impostazioni.setValue(kAvvisoPosizioneMostrato, true);
    }
    // After kRitardoAvvisoPosizione the state manager is told the installation needs attention;
    // the timer handle is kept in avvisoPosizione_.
    avvisoPosizione_ = d_.clock.singleShot(kRitardoAvvisoPosizione,
                                           [this] { stateManager_.setInstallazioneDaSistemare(true); });
}

void AppDelegate::controllaTrasloco()
{
    // Interrupted copies are removed before the relocation check runs.
    installazione_->rimuoviCopieInterrotte();
    installazione_->checkRelocationAtLaunch();
}

void AppDelegate::controllaRinominaECopie()
{
    pulizia_->controllaRinominaECopie(attivitaManager_);
}

void AppDelegate::registraScorciatoia()
{
    QPointer<AppDelegate> guardia(this);
    // Called again on each settings change; the QPointer guard keeps the hotkey from reaching a
    // deleted delegate.
    d_.scorciatoia.imposta([guardia] {
        if (guardia)
            guardia->stateManager_.toggleFromHotKey();
    });
}

void AppDelegate::apriURL(const QList<QUrl>& urls)
{
    SchemaURL::instradaURL(urls, attivitaManager_, d_.contestoURL);
}

void AppDelegate::activeSpaceDidChange()
{
    // Switching workspace closes the notch without animation delay.
    stateManager_.chiudiSubito();
}

void AppDelegate::anotherAppDidActivate(std::optional<qint64> pid)
{
    // Activation of this same process is ignored, so the panel taking focus does not close the
    // notch.
    if (pid && *pid == QCoreApplication::applicationPid())
        return;
    // A manager may count no window active while the panel, which it does
    // not manage, has the keyboard.
    if (!pid && window_ && window_->haTastiera())
        return;
    // Any other activation closes the notch at once.
    stateManager_.chiudiSubito();
}
