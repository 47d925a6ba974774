/*
 * Wires the root view's managers into the notch state, the shape, the panel and the card slot, all
 * in the constructor. The helpers aggiornaTimerAttivo, aggiornaRegistrazioneAttiva and
 * aggiornaMediaAttivo copy feature state into NotchStateManager. They write only on a real change
 * and then ask RegiaSchede to recompute visibility, while other changes simply call
 * regia_.ricalcola. Optional managers are null-checked, and the helpers that dereference them are
 * connected only when those managers exist. passaggioAlRiavvio is static and independent: it
 * carries a pomodoro countdown across a language relaunch through the settings and makes the
 * relaunch wait for a recording.
 */
#include "radice/CollegamentiRadice.h"

#include "AggiornamentoManager.h"
#include "AttivitaManager.h"
#include "pannello/BarraSchede.h"
#include "CalendarioManager.h"
#include "CameraManager.h"
#include "FrontApplication.h"
#include "servizi/LinguaManager.h"
#include "MediaManager.h"
#include "servizi/MonitorSchermoIntero.h"
#include "NotchStateManager.h"
#include "pannello/PannelloAperto.h"
#include "Processi.h"
#include "radice/FormaInMoto.h"
#include "radice/RegiaSchede.h"
#include "PomodoroManager.h"
#include "schede/RotazioneSchede.h"
#include "servizi/SettingsManager.h"
#include "UserDefaults.h"
#include "UsoIAMonitor.h"
#include "VideoNotchManager.h"
#include "VoiceManager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

CollegamentiRadice::CollegamentiRadice(Fonti f)
    : stato_(f.stato), attivita_(f.attivita), pannello_(f.pannello), barra_(f.barra), forma_(f.forma),
      regia_(f.regia), impostazioni_(f.gestori.impostazioni), schermoIntero_(f.gestori.schermoIntero),
      frontale_(f.frontale), media_(f.gestori.media), camera_(f.gestori.camera), pomodoro_(f.gestori.pomodoro),
      voce_(f.gestori.voce), calendario_(f.gestori.calendario), aggiornamento_(f.gestori.aggiornamento),
      video_(f.gestori.video), usoIA_(f.gestori.usoIA)
{
    collegaAggiornamento();
    // The order matters on every state change. The shape first retargets its springs, the card
    // slot is updated, and only then are the panel and slot laid out against the moving shape.
    // segui itself prepares the next pictures when it starts a move, but it returns early on no
    // change, hence the check before anticipaForme.
    connect(&stato_, &NotchStateManager::cambiato, this, [this] {
        forma_.segui();
        regia_.aggiorna();
        forma_.disponi();
        if (!forma_.inMoto())
            forma_.anticipaForme(); // the tab or the mode the next opening goes to may have changed
        forma_.ridisegna();
    });
    // The flags are first computed when a value they depend on changes.
    auto ricalcola = [this] { regia_.ricalcola(); };
    connect(&attivita_, &AttivitaManager::correnteChanged, this, ricalcola);
    // The notice shows in the open panel as well: a user looking at it learns it there.
    auto avviso = [this] { pannello_.setAvviso(attivita_.corrente()); };
    connect(&attivita_, &AttivitaManager::correnteChanged, this, avviso);
    connect(&stato_, &NotchStateManager::modalitaGuidaChanged, this, avviso);
    // Called once now, so a notice that is already current at start reaches the panel.
    avviso();
    // The installation card and the guide cover the notices: they wait.
    auto copertura = [this] { attivita_.trattieni(stato_.installazioneDaSistemare() || stato_.modalitaGuida()); };
    connect(&stato_, &NotchStateManager::modalitaGuidaChanged, this, copertura);
    connect(&stato_, &NotchStateManager::installazioneDaSistemareChanged, this, copertura);
    // Applied once now, since guide mode or the installation card may already be on at start.
    copertura();
    connect(&schermoIntero_, &MonitorSchermoIntero::attivoChanged, this, ricalcola);
    if (video_) {
        connect(video_, &VideoNotchManager::statoChanged, this, ricalcola);
        connect(video_, &VideoNotchManager::propostaChanged, this, ricalcola);
        collegaVideo();
    }
    connect(&stato_, &NotchStateManager::isMediaActiveChanged, this, ricalcola);
    connect(&stato_, &NotchStateManager::isTimerAttivoChanged, this, ricalcola);
    connect(&stato_, &NotchStateManager::registrazioneAttivaChanged, this, ricalcola);
    connect(&impostazioni_, &SettingsManager::mostraProssimoImpegnoChanged, this, ricalcola);
    // The rotation's index drives regia_ directly, with regia_ as the context of the connection.
    connect(&regia_.rotazione(), &RotazioneSchede::indiceChanged, &regia_, &RegiaSchede::ruota);
    if (media_) {
        // The media poll interval depends on the notch state, the active tab and whether media is
        // active, so each of these changes recomputes it.
        connect(&stato_, &NotchStateManager::currentStateChanged, this, &CollegamentiRadice::aggiornaIntervalloMedia);
        connect(&stato_, &NotchStateManager::activeTabChanged, this, &CollegamentiRadice::aggiornaIntervalloMedia);
        connect(&stato_, &NotchStateManager::isMediaActiveChanged, this, &CollegamentiRadice::aggiornaIntervalloMedia);
        connect(media_, &MediaManager::isPlayingChanged, this, &CollegamentiRadice::aggiornaMediaAttivo);
        connect(media_, &MediaManager::trackTitleChanged, this, &CollegamentiRadice::aggiornaMediaAttivo);
        connect(&impostazioni_, &SettingsManager::mostraSchedaMediaChanged, this,
                &CollegamentiRadice::aggiornaMediaAttivo);
    }
    connect(&stato_, &NotchStateManager::activeTabChanged, this, [this] {
        if (calendario_ && stato_.activeTab() == NotchTab::calendario)
            calendario_->avvia();
        // The camera session stops on any tab change that does not land on the mirror tab, not
        // only when leaving it.
        if (camera_ && stato_.activeTab() != NotchTab::mirror)
            camera_->fermaSessione();
    });
    connect(&stato_, &NotchStateManager::currentStateChanged, this, [this] {
        // Only closing matters here: it stops the camera and clears the tab bar's settings flag.
        if (stato_.currentState() != NotchState::compact)
            return;
        if (camera_)
            camera_->fermaSessione();
        barra_.setShowSettings(false);
    });
    if (pomodoro_) {
        connect(pomodoro_, &PomodoroManager::isActiveChanged, this, &CollegamentiRadice::aggiornaTimerAttivo);
        connect(pomodoro_, &PomodoroManager::allarmeAttivoChanged, this, [this] {
            // Order on an alarm change: the click request first, then the timer flag, which may
            // itself update visibility, then visibility again and the card rebuild.
            regia_.aggiornaRichiestaClick();
            aggiornaTimerAttivo();
            regia_.aggiornaVisibilita();
            regia_.aggiorna();
        });
    }
    connect(&impostazioni_, &SettingsManager::mostraSchedaTimerChanged, this,
            &CollegamentiRadice::aggiornaTimerAttivo);
    if (voce_)
        connect(voce_, &VoiceManager::isRecordingChanged, this,
                &CollegamentiRadice::aggiornaRegistrazioneAttiva);
    if (calendario_) {
        connect(calendario_, &CalendarioManager::prossimoChanged, this, [this] {
            regia_.aggiornaVisibilita();
            regia_.aggiorna();
        });
        connect(calendario_, &CalendarioManager::daAvvisareChanged, this, ricalcola);
    }
    if (usoIA_) {
        connect(usoIA_, &UsoIAMonitor::statiChanged, this, ricalcola);
        connect(usoIA_, &UsoIAMonitor::inPrimoPianoChanged, this, ricalcola);
        connect(&impostazioni_, &SettingsManager::mostraUsoIAChanged, this, [this, ricalcola] {
            // The monitor is switched on or off with the setting, both on every change and once
            // below at start.
            usoIA_->setAttivo(impostazioni_.mostraUsoIA());
            ricalcola();
        });
        usoIA_->setAttivo(impostazioni_.mostraUsoIA());
    }
    connect(&stato_, &NotchStateManager::isMediaCardHoveredChanged, &regia_, &RegiaSchede::seguiPuntatore);
    // Sets the interval once at start, since none of its signals may fire before the first poll.
    if (media_)
        aggiornaIntervalloMedia();
}

void CollegamentiRadice::aggiornaIntervalloMedia()
{
    const bool suMedia = stato_.currentState() == NotchState::expanded && stato_.activeTab() == NotchTab::media;
    // For example, open on the media tab gives 1.5; open on another tab, or closed, gives 3.0 with
    // media active and 6.0 otherwise.
    const double intervallo = suMedia ? 1.5 : stato_.isMediaActive() ? 3.0 : 6.0;
    // Three signals lead here. Without this check, each one would restart the media timer even
    // when the interval is the same.
    if (intervallo == media_->intervalloCorrente())
        return;
    media_->setIntervalloCorrente(intervallo);
    media_->avviaTimer();
    media_->aggiornaIntervalloSorgente();
}

void CollegamentiRadice::aggiornaTimerAttivo()
{
    // Active needs the card setting, a pomodoro manager, and either a running session or a ringing
    // alarm; with the card off, a running session still gives false.
    const bool attivo =
        impostazioni_.mostraSchedaTimer() && pomodoro_
        && (pomodoro_->isActive() || pomodoro_->allarmeAttivo());
    if (attivo == stato_.isTimerAttivo())
        return;
    stato_.setIsTimerAttivo(attivo);
    regia_.aggiornaVisibilita();
}

void CollegamentiRadice::aggiornaRegistrazioneAttiva()
{
    // The manager announces every store: only a change is copied.
    if (voce_->isRecording() == stato_.registrazioneAttiva())
        return;
    stato_.setRegistrazioneAttiva(voce_->isRecording());
    regia_.aggiornaRichiestaClick();
    regia_.aggiornaVisibilita();
}

void CollegamentiRadice::aggiornaMediaAttivo()
{
    // Playing with an empty track title counts as inactive.
    const bool attivo =
        impostazioni_.mostraSchedaMedia() && media_->isPlaying() && !media_->trackTitle().isEmpty();
    if (attivo == stato_.isMediaActive())
        return;
    stato_.setIsMediaActive(attivo);
    // A card that stops being active cannot stay hovered, so the hover flag is cleared along with
    // it.
    if (!attivo && stato_.isMediaCardHovered())
        stato_.setIsMediaCardHovered(false);
    regia_.aggiornaVisibilita();
}

void CollegamentiRadice::passaggioAlRiavvio(UserDefaults& impostazioni, LinguaManager& lingua, PomodoroManager* pomodoro,
                                            VoiceManager* voce)
{
    // A running countdown goes across the language relaunch, as JSON text
    // in the settings the new copy reads first.
    const QString consegnata = impostazioni.value(LinguaManager::kChiaveConsegna).toString();
    // An empty value means nothing was handed on. Malformed JSON parses to an empty map. The key
    // is removed even without a pomodoro manager, so a later start never resumes it.
    if (!consegnata.isEmpty()) {
        if (pomodoro)
            pomodoro->riprendi(QJsonDocument::fromJson(consegnata.toUtf8()).object().toVariantMap());
        impostazioni.remove(LinguaManager::kChiaveConsegna);
    }
    if (PomodoroManager* p = pomodoro)
        lingua.setConsegna([p](UserDefaults& d) {
            const QVariantMap c = p->consegna();
            if (c.isEmpty())
                d.remove(LinguaManager::kChiaveConsegna);
            else
                d.setValue(LinguaManager::kChiaveConsegna,
                           QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(c)).toJson(QJsonDocument::Compact)));
        });
    // A recording is never cut by it: the relaunch waits for its end.
    if (VoiceManager* v = voce) {
        lingua.setOstacolo([v] { return v->isRecording(); });
        // Every change of recording, a start included, tells lingua that the obstacle may be over;
        // the obstacle function above then says whether a recording is still running.
        connect(v, &VoiceManager::isRecordingChanged, &lingua, &LinguaManager::ostacoloFinito);
    }
}

void CollegamentiRadice::collegaVideo()
{
    VideoNotchManager* video = video_;
    if (MediaManager* media = media_) {
        // The current browser sample, read again on every sync tick.
        QPointer<MediaManager> debole(media);
        // A weak pointer: once the media manager is gone, the session source returns nothing
        // instead of touching it.
        video->setSessioneCorrente([debole]() -> std::optional<SorgenteSistema::Brano> {
            return debole ? debole->videoBrowser() : std::nullopt;
        });
        // The media manager's browser play and pause go through the video manager, which gets the
        // result callback too.
        media->setComandoBrowser([video](const SorgenteSistema::Brano& b, std::function<void(bool)> esito) {
            video->comandoBrowser(b, std::move(esito));
        });
    }
    FrontApplication* frontale = frontale_;
    if (!frontale)
        return;
    connect(frontale, &FrontApplication::changed, this, [this, frontale] {
        const auto app = frontale->current();
        std::optional<QString> id;
        // With no front application, the id stays nullopt and the session is evaluated without
        // one.
        if (app) {
            // Our own windows (the panel, the video player) count as this application.
            const bool nostra = Processi::discendeDa(app->pid, QCoreApplication::applicationPid());
            id = nostra ? video_->idProprio() : app->desktopId;
        }
        video_->valutaSessione(id, media_ ? media_->videoBrowser() : std::nullopt);
    });
}

void CollegamentiRadice::collegaAggiornamento()
{
    AggiornamentoManager* m = aggiornamento_;
    if (!m)
        return;
    // An announced update keeps the card slot clickable while closed; the
    // flag follows the announcement, also when it is withdrawn.
    connect(m, &AggiornamentoManager::versioneDisponibileChanged, this, [this, m] {
        stato_.setAggiornamentoDaMostrare(!m->versioneDisponibile().isEmpty());
        regia_.aggiornaVisibilita();
        regia_.aggiorna();
    });
    // The card is built afresh whenever a field it shows changes.
    for (auto segnale : {&AggiornamentoManager::passoAggiornamentoChanged, &AggiornamentoManager::erroreAggiornamentoChanged,
                         &AggiornamentoManager::installataChanged, &AggiornamentoManager::urlPacchettoChanged})
        connect(m, segnale, &regia_, &RegiaSchede::aggiorna);
}
