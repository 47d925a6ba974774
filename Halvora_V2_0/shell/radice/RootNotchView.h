#pragma once

#include "pannello/BarraSchede.h"
#include "schede/CatenaSchede.h"
#include "Clock.h"
#include "avvio/FabbricaManager.h"
#include "Impegno.h"
#include "servizi/LinguaManager.h"
#include "NotchGeometry.h"
#include "radice/GestoriRadice.h"
#include "RegoleUsoIA.h"
#include "UsoIAMonitor.h"

#include <QPainterPath>
#include <QRegion>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

class Annunciatore;
class AttivitaManager;
class AvvioAlLogin;
class BarraSchede;
class PannelloAperto;
class BatteriaMonitor;
class DownloadMonitor;
class Installazione;
class Clock;
class CollegamentiRadice;
class CompositoreConDettatura;
class FormaInMoto;
class MonitorSchermoIntero;
class NotchStateManager;
class RotazioneSchede;
class Pasteboard;
class RegiaSchede;
class ScorciatoiaTacca;
class SettingsManager;
class SlotScheda;
class UserDefaults;
class VideoNotchManager;
class StatoDesktop;

// The single view inside the panel: the notch shape (closed strip or open
// panel) hanging from the top centre, under the closed notch at most one
// card, and the feature managers it owns for the whole run.
class RootNotchView : public QWidget {
    Q_OBJECT
public:
    // What the root view needs of the running desktop to build its managers.
    struct Servizi {
        Clock& clock;
        UserDefaults& impostazioni;
        StatoDesktop& desktop;
        NotchGeometry::Posizione posizione;
        LinguaManager::Riavvio riavvio;
        // The feature managers; none when not given.
        FabbricaManager fabbrica = {};
        // The hot key, for the settings page's warning; none when not given.
        ScorciatoiaTacca* scorciatoia = nullptr;
        // What the installation card drives; without it the card is not built.
        Installazione* installazione = nullptr;
    };

    RootNotchView(NotchStateManager& stato, AttivitaManager& attivita, QSize canvas, Servizi servizi,
                  QWidget* parent = nullptr);
    ~RootNotchView() override;

    // The notch frame as drawn now (it follows the state on springs), and
    // the shape drawn in it.
    QRectF rettangoloTacca() const;
    QPainterPath formaDisegnata() const;
    SlotScheda* slot() const { return slot_; }
    // Hangs the card slot in `tela`, a widget of this view's size and place
    // in a window of its own; the material drawn here is then the notch's alone.
    void spostaSlot(QWidget* tela);
    CatenaSchede::Scheda schedaCorrente() const;
    // Ends every running animation at once (renders, tests).
    void completaAnimazioni();

    // The settings page in place of the tabs; the gear toggles it, the
    // page's way back clears it and closing the notch clears it too.
    bool showSettings() const;
    void setShowSettings(bool mostra);
    // From the settings page: back to the tabs, then the guide.
    void rivediGuida();
    // The guide has ended: it is not shown again at start.
    void fineGuida();

    // The notices of other features' events.
    void annunciaFileScaricato(const std::optional<QUrl>& file);
    void annunciaScreenshot(const QUrl& file);
    void annunciaConversione(const QString& titolo, const QUrl& file);
    void annunciaLimiteAzzerato(const UsoIAMonitor::DiNuovoDisponibile& evento);

    SettingsManager& settingsManager() { return *settingsManager_; }
    LinguaManager& linguaManager() { return *linguaManager_; }
    BatteriaMonitor& batteriaMonitor() { return *batteriaMonitor_; }
    MonitorSchermoIntero& monitorSchermoIntero() { return *monitorSchermoIntero_; }
    RotazioneSchede& rotazione();
    BarraSchede& barra() { return *barra_; }
    PannelloAperto* pannelloAperto() const { return pannelloAperto_; }
    // The feature managers; null when the factory made none.
    DropManager* dropManager() const { return dropManager_.get(); }
    VoiceManager* voiceManager() const { return voiceManager_.get(); }
    PomodoroManager* pomodoroManager() const { return pomodoroManager_.get(); }
    MediaManager* mediaManager() const { return mediaManager_.get(); }
    CameraManager* cameraManager() const { return cameraManager_.get(); }
    ClipboardManager* clipboardManager() const { return clipboardManager_.get(); }
    DownloadMonitor* downloadMonitor() const { return downloadMonitor_.get(); }
    CalendarioManager* calendarioManager() const { return calendarioManager_.get(); }
    AggiornamentoManager* aggiornamentoManager() const { return aggiornamentoManager_.get(); }
    VideoNotchManager* videoNotch() const { return videoNotch_.get(); }
    UsoIAMonitor* usoIA() const { return usoIA_.get(); }

    // Where the material is drawn now (the notch shape and the card under
    // it), in this view's coordinates.
    QRegion regioneMateriale() const;
    // The open content's opacity now, and the strip marker's.
    double opacitaContenuto() const;
    double opacitaSegno() const;

signals:
    void showSettingsChanged(bool mostra);
    // Another kind of card hangs under the notch (or none).
    void schedaCambiata();
    void regioneMaterialeCambiata(const QRegion& regione);
    // Every frame the opening shape will pass through (its bounds, empty at
    // rest and closing): a window cut at the shape covers them before the
    // first is drawn.
    void percorsoCambiato(const QRect& percorso);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;

private:
    Pasteboard& appunti();
    const DesktopEntries& applicazioni() const;
    // The managers as the collaborators see them.
    GestoriRadice gestori() const;
    QWidget* creaModulo(NotchTab tab);
    QList<BarraSchede::Passo> passiPower();
    // The media tab's action: the browser's video into the notch.
    void guardaVideoBrowser();

    NotchStateManager& stato_;
    AttivitaManager& attivita_;
    Servizi servizi_;
    // The managers, in the order they are set up.
    std::unique_ptr<DropManager> dropManager_;
    std::unique_ptr<VoiceManager> voiceManager_;
    std::unique_ptr<PomodoroManager> pomodoroManager_;
    std::unique_ptr<MediaManager> mediaManager_;
    std::unique_ptr<CameraManager> cameraManager_;
    std::unique_ptr<ClipboardManager> clipboardManager_;
    std::unique_ptr<AvvioAlLogin> avvioAlLogin_;
    std::unique_ptr<SettingsManager> settingsManager_;
    std::unique_ptr<LinguaManager> linguaManager_;
    std::unique_ptr<BatteriaMonitor> batteriaMonitor_;
    std::unique_ptr<DownloadMonitor> downloadMonitor_;
    std::unique_ptr<CalendarioManager> calendarioManager_;
    // The calendar tab's composer, made with the tab's first build and kept
    // after, so what the user typed outlasts the tab.
    std::unique_ptr<CompositoreConDettatura> compositore_;
    std::unique_ptr<AggiornamentoManager> aggiornamentoManager_;
    std::unique_ptr<MonitorSchermoIntero> monitorSchermoIntero_;
    std::unique_ptr<VideoNotchManager> videoNotch_;
    std::unique_ptr<UsoIAMonitor> usoIA_;
    std::unique_ptr<BarraSchede> barra_;
    // The clipboard of a root view built without the desktop's.
    std::unique_ptr<Pasteboard> appuntiPropri_;
    TimerHandle guidaIniziale_, riscaldo_;
    bool mostrata_ = false;
    SlotScheda* slot_;
    PannelloAperto* pannelloAperto_;
    // Its collaborators, after the managers: they go first, and with them
    // what they connected to the managers.
    std::unique_ptr<FormaInMoto> forma_;
    std::unique_ptr<RegiaSchede> regia_;
    std::unique_ptr<CollegamentiRadice> collegamenti_;
    std::unique_ptr<Annunciatore> annunciatore_;
};
