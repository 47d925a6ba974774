/*
 * Builds the feature managers from the factory, then the collaborators that share them (the moving
 * shape, the card director, the wirings and the announcer), and hands most public calls through to
 * those collaborators. The constructor's order matters: the managers come first, then the tab bar
 * and the open panel, then the shape, which needs the panel and the slot, and last the director,
 * links and announcer, which get the managers through `gestori()`. The destructor cuts three
 * managers' connections to the view and its collaborators, then deletes the child views while the
 * managers still live. The first show sets clock timers for warming the tabs and for the first-run
 * guide.
 */
#include "radice/RootNotchView.h"

#include "AggiornamentoManager.h"
#include "schede/AttivitaCardView.h"
#include "AttivitaManager.h"
#include "avvio/AvvioAlLoginXdg.h"
#include "pannello/BarraSchede.h"
#include "servizi/BatteriaMonitor.h"
#include "CalendarioManager.h"
#include "CalendarioView.h"
#include "CompositoreConDettatura.h"
#include "CameraManager.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardView.h"
#include "Colori.h"
#include "CompactMediaCard.h"
#include "schede/CostruttoreSchede.h"
#include "drops/DownloadMonitor.h"
#include "drops/DropManager.h"
#include "DesktopEntries.h"
#include "finestra/Disegno.h"
#include "EffettoStrato.h"
#include "guida/GuidaView.h"
#include "MediaManager.h"
#include "MediaPlayerView.h"
#include "MirrorView.h"
#include "servizi/MonitorSchermoIntero.h"
#include "NotchStateManager.h"
#include "pannello/PannelloAperto.h"
#include "radice/Annunciatore.h"
#include "radice/CollegamentiRadice.h"
#include "radice/FormaInMoto.h"
#include "radice/RegiaSchede.h"
#include "PomodoroManager.h"
#include "PomodoroView.h"
#include "PropostaVideoCardView.h"
#include "avvio/RegistrazioneCopia.h"
#include "schede/RotazioneSchede.h"
#include "X11Pasteboard.h"
#include "servizi/SettingsManager.h"
#include "impostazioni/SettingsView.h"
#include "schede/SlotScheda.h"
#include "views/SmartTrayView.h"
#include "UserDefaults.h"
#include "VideoNotchManager.h"
#include "UsoIAMonitor.h"
#include "VoiceManager.h"
#include "VoiceMemoView.h"

#include <algorithm>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStandardPaths>

using namespace CatenaSchede;

// `slot_` is made in the initializer list as a child of this view, so it exists before any
// collaborator receives it.
RootNotchView::RootNotchView(NotchStateManager& stato, AttivitaManager& attivita, QSize canvas, Servizi servizi,
                             QWidget* parent)
    : QWidget(parent), stato_(stato), attivita_(attivita), servizi_(std::move(servizi)), slot_(new SlotScheda(this))
{
    // The widget paints only the notch shape; whatever lies outside that shape stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The notch is dark: feature views draw their labels light.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    resize(canvas);
    // Each manager once, in the fixed order; a missing entry leaves it out.
    auto crea = [](const auto& f) { return f ? f() : nullptr; };
    const FabbricaManager& fabbrica = servizi_.fabbrica;
    dropManager_ = crea(fabbrica.drop);
    voiceManager_ = crea(fabbrica.voice);
    pomodoroManager_ = crea(fabbrica.pomodoro);
    mediaManager_ = crea(fabbrica.media);
    cameraManager_ = crea(fabbrica.camera);
    clipboardManager_ = crea(fabbrica.clipboard);
    // Launch at login starts the installed copy when there is one.
    avvioAlLogin_ =
        std::make_unique<AvvioAlLoginXdg>(AvvioAlLoginXdg::perUtente(RegistrazioneCopia::copiaDaAvviare(servizi_.posizione)));
    // The settings manager holds the login launcher by reference, so `avvioAlLogin_` must be built
    // on the line before it.
    settingsManager_ = std::make_unique<SettingsManager>(servizi_.impostazioni, *avvioAlLogin_, servizi_.posizione);
    linguaManager_ = std::make_unique<LinguaManager>(servizi_.impostazioni, servizi_.riavvio);
    // The pomodoro and voice managers go in as pointers, and either may be null when the factory
    // had no entry for it.
    CollegamentiRadice::passaggioAlRiavvio(servizi_.impostazioni, *linguaManager_, pomodoroManager_.get(),
                                           voiceManager_.get());
    batteriaMonitor_ = std::make_unique<BatteriaMonitor>(servizi_.clock);
    downloadMonitor_ = crea(fabbrica.download);
    calendarioManager_ = crea(fabbrica.calendario);
    aggiornamentoManager_ = crea(fabbrica.aggiornamento);
    monitorSchermoIntero_ = std::make_unique<MonitorSchermoIntero>(servizi_.desktop);
    videoNotch_ = crea(fabbrica.video);
    usoIA_ = crea(fabbrica.usoIA);
    barra_ = std::make_unique<BarraSchede>(stato_, servizi_.clock);
    // The open panel is a raw pointer owned as a Qt child of this view; the destructor deletes it
    // with the other direct children.
    pannelloAperto_ = new PannelloAperto(stato_, *barra_, servizi_.clock, this);
    // The list of steps is rebuilt on each power press, and each step pairs a test with the action
    // that stops that feature.
    pannelloAperto_->setAzionePower([this] { barra_->fermaTutto(passiPower()); });
    // Tab modules are built only when the panel asks for one; a null result leaves that tab's area
    // empty.
    pannelloAperto_->setCostruttoreModulo([this](NotchTab tab) { return creaModulo(tab); });
    pannelloAperto_->setCostruttoreImpostazioni([this] {
        auto* pagina = new SettingsView(*settingsManager_, *linguaManager_, servizi_.scorciatoia,
                                        clipboardManager_.get(), aggiornamentoManager_.get(), appunti(),
                                        applicazioni(), servizi_.clock);
        connect(pagina, &SettingsView::chiudi, this, [this] { setShowSettings(false); });
        connect(pagina, &SettingsView::rivediGuida, this, &RootNotchView::rivediGuida);
        return pagina;
    });
    pannelloAperto_->setCostruttoreGuida([this] {
        auto* guida = new GuidaView(appunti(), servizi_.clock);
        connect(guida, &GuidaView::onFine, this, &RootNotchView::fineGuida);
        return guida;
    });
    // What the open content shows changed while it is drawn as a picture.
    connect(pannelloAperto_, &PannelloAperto::aspettoCambiato, this, [this] {
        // Only an `EffettoStrato` effect is told to redraw its cached picture; with no effect, or
        // another kind, nothing happens.
        if (auto* strato = qobject_cast<EffettoStrato*>(pannelloAperto_->graphicsEffect()))
            strato->invalida();
    });
    // The bar's flag is sent on as this view's own signal, carrying the bar's current value.
    connect(barra_.get(), &BarraSchede::showSettingsChanged, this,
            [this] { emit showSettingsChanged(barra_->showSettings()); });

    forma_ = std::make_unique<FormaInMoto>(*this, stato_, *pannelloAperto_, *slot_);
    connect(forma_.get(), &FormaInMoto::percorsoCambiato, this, &RootNotchView::percorsoCambiato);
    connect(forma_.get(), &FormaInMoto::regioneMaterialeCambiata, this, &RootNotchView::regioneMaterialeCambiata);
    // `gestori()` dereferences the settings, language, battery and full-screen members, so it can
    // only run after they are built.
    regia_ = std::make_unique<RegiaSchede>(RegiaSchede::Fonti{
        .vista = *this,
        .stato = stato_,
        .attivita = attivita_,
        .slot = *slot_,
        .forma = *forma_,
        .clock = servizi_.clock,
        .impostazioni = servizi_.impostazioni,
        .gestori = gestori(),
        .installazione = servizi_.installazione,
    });
    connect(regia_.get(), &RegiaSchede::schedaCambiata, this, &RootNotchView::schedaCambiata);
    // The wirings take the director by reference, so `regia_` has to exist before this line.
    collegamenti_ = std::make_unique<CollegamentiRadice>(CollegamentiRadice::Fonti{
        .stato = stato_,
        .attivita = attivita_,
        .pannello = *pannelloAperto_,
        .barra = *barra_,
        .forma = *forma_,
        .regia = *regia_,
        .gestori = gestori(),
        .frontale = servizi_.fabbrica.frontale,
    });
    annunciatore_ = std::make_unique<Annunciatore>(Annunciatore::Fonti{
        .vista = *this,
        .stato = stato_,
        .attivita = attivita_,
        .pannello = *pannelloAperto_,
        .impostazioni = servizi_.impostazioni,
        .gestori = gestori(),
    });
    // The update check runs only when the factory produced an update manager.
    if (aggiornamentoManager_)
        aggiornamentoManager_->controllaSeDovuto();
    // The rotation is started before the first card is hung. The shape is then laid out with that
    // card already in the slot.
    regia_->rotazione().avvia();
    regia_->aggiorna();
    forma_->disponi();
}

// The collaborators are declared last, so they are destroyed after this body and before the
// managers. Each `disconnect(r)` drops every connection from that manager to that receiver.
RootNotchView::~RootNotchView()
{
    // The managers go before this widget's children: what they announce on
    // the way out must not reach a half-destroyed view.
    for (QObject* m : std::initializer_list<QObject*>{voiceManager_.get(), pomodoroManager_.get(),
                                                       calendarioManager_.get()})
        if (m)
            for (QObject* r : std::initializer_list<QObject*>{this, collegamenti_.get(), annunciatore_.get()})
                m->disconnect(r);
    // The views go while the managers they show are still there: a card (the
    // video's) calls its manager on its way out.
    QList<QPointer<QWidget>> viste;
    // The views are held as `QPointer`, so one already gone when its turn comes is null, and
    // deleting null does nothing.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        viste << w;
    // The card slot in a window of its own goes too (before that window).
    if (slot_->parentWidget() != this)
        viste << slot_;
    for (const QPointer<QWidget>& w : std::as_const(viste))
        delete w.data();
}

// Each step's first lambda reports whether its feature is running, and the second stops it. The
// pomodoro step both pauses the timer and marks the session as paused.
QList<BarraSchede::Passo> RootNotchView::passiPower()
{
    // Media, camera, recording, pomodoro: each stopped only while it runs.
    QList<BarraSchede::Passo> passi;
    if (auto* m = mediaManager_.get())
        passi.append({[m] { return m->isPlaying(); }, [m] { m->togglePlayPause(); }});
    if (auto* c = cameraManager_.get())
        passi.append({[c] { return c->isSessionRunning(); }, [c] { c->fermaSessione(); }});
    if (auto* v = voiceManager_.get())
        passi.append({[v] { return v->isRecording(); }, [v] { v->stopRecording(); }});
    if (auto* p = pomodoroManager_.get())
        passi.append({[p] { return p->isActive(); },
                      [p] {
                          p->pauseTimer();
                          p->setSessionState(PomodoroSessionState::paused);
                      }});
    return passi;
}

// Each call makes a fresh widget for the tab, or null when the manager that tab needs is missing.
QWidget* RootNotchView::creaModulo(NotchTab tab)
{
    // Tabs whose feature has no view here, or no manager, stay empty areas.
    switch (tab) {
    case NotchTab::media:
        return mediaManager_ ? new MediaPlayerView(*mediaManager_, [this] { guardaVideoBrowser(); }) : nullptr;
    case NotchTab::memo:
        return voiceManager_ ? new VoiceMemoView(*voiceManager_) : nullptr;
    case NotchTab::clipboard:
        return clipboardManager_ ? new ClipboardView(*clipboardManager_) : nullptr;
    case NotchTab::tray: {
        if (!dropManager_)
            return nullptr;
        auto* vassoio = new SmartTrayView(*dropManager_);
        vassoio->setRichiami({
            // The panel closes at once and turns invisible, out of the picture.
            .onRequestHideNotch =
                [this] {
                    // The notch closes at once, and the capture flag then keeps it hidden while
                    // the screenshot is taken.
                    stato_.chiudiSubito();
                    stato_.setCatturaInCorso(true);
                },
            .onCatturaCompletata = [this](const QUrl& file) { annunciaScreenshot(file); },
            // A refused second capture must not bring the panel back over the first.
            .onCatturaTerminata = [this] { stato_.setCatturaInCorso(dropManager_->catturaAttiva()); },
            .onConversioneCompletata = [this](const QString& titolo, const QUrl& file) {
                annunciaConversione(titolo, file);
            },
            .onMenuConversione = [this](bool aperto) { stato_.setMenuAperto(aperto); },
            .appunti = &appunti(),
        });
        return vassoio;
    }
    case NotchTab::calendario:
        if (!calendarioManager_)
            return nullptr;
        // The composer is made on the first build of the calendar tab and reused by every later
        // `CalendarioView`.
        if (!compositore_)
            compositore_ = std::make_unique<CompositoreConDettatura>(*calendarioManager_, servizi_.clock,
                                                                     servizi_.impostazioni);
        return new CalendarioView(*calendarioManager_, servizi_.clock, compositore_->compositore());
    case NotchTab::mirror:
        return cameraManager_ ? new MirrorView(*cameraManager_) : nullptr;
    case NotchTab::pomodoro:
        return pomodoroManager_ ? new PomodoroView(*pomodoroManager_, Colori::arancione()) : nullptr;
    }
    // A tab value that no case handles gives an empty area too.
    return nullptr;
}

bool RootNotchView::showSettings() const
{
    return barra_->showSettings();
}

void RootNotchView::setShowSettings(bool mostra)
{
    barra_->setShowSettings(mostra);
}

void RootNotchView::rivediGuida()
{
    // The settings page is dropped before guide mode begins, so the guide starts from the tabs.
    setShowSettings(false);
    stato_.enterGuideMode();
}

void RootNotchView::fineGuida()
{
    // Stored before guide mode ends, so a relaunch right now skips it too.
    servizi_.impostazioni.setValue(QStringLiteral("guidaVista"), true);
    stato_.leaveGuideMode();
}

void RootNotchView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show does this setup; showing the view again after it was hidden returns
    // here.
    if (mostrata_)
        return;
    mostrata_ = true;
    forma_->anticipaForme();
    // Once start-up has settled, every tab's module is built and drawn once,
    // so that the first change to each finds what it needs ready.
    riscaldo_ = servizi_.clock.singleShot(2.0, [this] { pannelloAperto_->areaSchede().riscalda(); });
    // The guide opens by itself on the first run, once the panel is up.
    guidaIniziale_ = servizi_.clock.singleShot(1.2, [this] {
        // The guide opens only when all three hold: it has not been seen, no installation is
        // waiting to be sorted out, and guide mode is not already on. On a first run with an
        // installation pending it stays closed.
        if (!servizi_.impostazioni.boolValue(QStringLiteral("guidaVista"), false)
            && !stato_.installazioneDaSistemare() && !stato_.modalitaGuida())
            stato_.enterGuideMode();
    });
}

Pasteboard& RootNotchView::appunti()
{
    // The factory's clipboard is used when there is one; otherwise an `X11Pasteboard` is made on
    // the first call and the same one is returned on every later call.
    if (servizi_.fabbrica.appunti)
        return servizi_.fabbrica.appunti();
    if (!appuntiPropri_)
        appuntiPropri_ = std::make_unique<X11Pasteboard>();
    return *appuntiPropri_;
}

GestoriRadice RootNotchView::gestori() const
{
    // Four of these are references to managers that always exist; the rest are pointers, null when
    // the factory made none.
    return {
        .impostazioni = *settingsManager_,
        .lingua = *linguaManager_,
        .batteria = *batteriaMonitor_,
        .schermoIntero = *monitorSchermoIntero_,
        .drop = dropManager_.get(),
        .voce = voiceManager_.get(),
        .pomodoro = pomodoroManager_.get(),
        .media = mediaManager_.get(),
        .camera = cameraManager_.get(),
        .download = downloadMonitor_.get(),
        .calendario = calendarioManager_.get(),
        .aggiornamento = aggiornamentoManager_.get(),
        .video = videoNotch_.get(),
        .usoIA = usoIA_.get(),
    };
}

void RootNotchView::guardaVideoBrowser()
{
    // Without a media manager, or when no browser session exists, `sessione` is empty and the call
    // does nothing.
    const auto sessione = mediaManager_ ? mediaManager_->videoBrowser() : std::nullopt;
    if (!sessione || !videoNotch_)
        return;
    videoNotch_->guardaNellaTacca(*sessione);
    // Once the session has been handed to the video manager, the notch closes at once.
    stato_.chiudiSubito();
}

// What the collaborators hold, given out as the root view's.

QRectF RootNotchView::rettangoloTacca() const
{
    return forma_->rettangoloTacca();
}

QPainterPath RootNotchView::formaDisegnata() const
{
    return forma_->formaDisegnata();
}

QRegion RootNotchView::regioneMateriale() const
{
    return forma_->regioneMateriale();
}

double RootNotchView::opacitaContenuto() const
{
    return forma_->opacitaContenuto();
}

double RootNotchView::opacitaSegno() const
{
    return forma_->opacitaSegno();
}

void RootNotchView::completaAnimazioni()
{
    // The shape, the slot's transitions and the panel's animations each jump to their end state.
    forma_->completa();
    slot_->completaTransizioni();
    pannelloAperto_->completaAnimazioni();
}

void RootNotchView::spostaSlot(QWidget* tela)
{
    // `setParent` hides a widget, so its visibility is read before the move and restored after it.
    const bool nascosto = slot_->isHidden();
    slot_->setParent(tela);
    slot_->setVisible(!nascosto);
    // The shape is laid out again for the slot's new parent.
    forma_->disponi();
}

CatenaSchede::Scheda RootNotchView::schedaCorrente() const
{
    return regia_->scheda();
}

RotazioneSchede& RootNotchView::rotazione()
{
    return regia_->rotazione();
}

void RootNotchView::annunciaFileScaricato(const std::optional<QUrl>& file)
{
    annunciatore_->annunciaFileScaricato(file);
}

void RootNotchView::annunciaScreenshot(const QUrl& file)
{
    annunciatore_->annunciaScreenshot(file);
}

void RootNotchView::annunciaConversione(const QString& titolo, const QUrl& file)
{
    annunciatore_->annunciaConversione(titolo, file);
}

void RootNotchView::annunciaLimiteAzzerato(const UsoIAMonitor::DiNuovoDisponibile& evento)
{
    annunciatore_->annunciaLimiteAzzerato(evento);
}

void RootNotchView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    forma_->disegna(p);
}

const DesktopEntries& RootNotchView::applicazioni() const
{
    // When the factory has no desktop entries, a function-local static empty set is returned, and
    // it lives until the program ends.
    static const DesktopEntries nessuna;
    return servizi_.fabbrica.applicazioni ? *servizi_.fabbrica.applicazioni : nessuna;
}
