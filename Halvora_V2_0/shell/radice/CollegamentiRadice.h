#pragma once

#include "radice/GestoriRadice.h"

#include <QObject>

class AttivitaManager;
class BarraSchede;
class FormaInMoto;
class FrontApplication;
class NotchStateManager;
class PannelloAperto;
class RegiaSchede;
class UserDefaults;

// The root view's subscriptions: what it copies from the features into the
// notch state (media active, timer running, recording, an update to show),
// the managers it starts and stops by tab and notch state, the notch video's
// sources, and the changes that move the shape and the card slot.
class CollegamentiRadice : public QObject {
    Q_OBJECT
public:
    struct Fonti {
        NotchStateManager& stato;
        AttivitaManager& attivita;
        PannelloAperto& pannello;
        BarraSchede& barra;
        FormaInMoto& forma;
        RegiaSchede& regia;
        GestoriRadice gestori;
        // The front application, whose changes may bring a video offer.
        FrontApplication* frontale = nullptr;
    };

    // Connects everything at once; the connections last as long as this.
    explicit CollegamentiRadice(Fonti f);

    // Takes over what the copy before a language relaunch handed on, and
    // tells the language's relaunch what to hand on and what to wait for.
    static void passaggioAlRiavvio(UserDefaults& impostazioni, LinguaManager& lingua, PomodoroManager* pomodoro,
                                   VoiceManager* voce);

private:
    void aggiornaIntervalloMedia();
    void aggiornaTimerAttivo();
    void aggiornaRegistrazioneAttiva();
    void aggiornaMediaAttivo();
    // The notch video: its session source, offers on activations, and the
    // browser play/pause of the media manager.
    void collegaVideo();
    // The update flag of the notch state, and the update card's rebuilds.
    void collegaAggiornamento();

    NotchStateManager& stato_;
    AttivitaManager& attivita_;
    PannelloAperto& pannello_;
    BarraSchede& barra_;
    FormaInMoto& forma_;
    RegiaSchede& regia_;
    SettingsManager& impostazioni_;
    MonitorSchermoIntero& schermoIntero_;
    FrontApplication* frontale_;
    MediaManager* media_;
    CameraManager* camera_;
    PomodoroManager* pomodoro_;
    VoiceManager* voce_;
    CalendarioManager* calendario_;
    AggiornamentoManager* aggiornamento_;
    VideoNotchManager* video_;
    UsoIAMonitor* usoIA_;
};
