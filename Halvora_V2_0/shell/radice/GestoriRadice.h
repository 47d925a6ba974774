#pragma once

class AggiornamentoManager;
class BatteriaMonitor;
class CalendarioManager;
class CameraManager;
class DownloadMonitor;
class DropManager;
class LinguaManager;
class MediaManager;
class MonitorSchermoIntero;
class PomodoroManager;
class SettingsManager;
class UsoIAMonitor;
class VideoNotchManager;
class VoiceManager;

// The managers the root view owns, as its collaborators see them: the
// optional ones are null when the factory made none. The root view outlives
// every collaborator it hands this to.
struct GestoriRadice {
    SettingsManager& impostazioni;
    LinguaManager& lingua;
    BatteriaMonitor& batteria;
    MonitorSchermoIntero& schermoIntero;
    DropManager* drop = nullptr;
    VoiceManager* voce = nullptr;
    PomodoroManager* pomodoro = nullptr;
    MediaManager* media = nullptr;
    CameraManager* camera = nullptr;
    DownloadMonitor* download = nullptr;
    CalendarioManager* calendario = nullptr;
    AggiornamentoManager* aggiornamento = nullptr;
    VideoNotchManager* video = nullptr;
    UsoIAMonitor* usoIA = nullptr;
};
