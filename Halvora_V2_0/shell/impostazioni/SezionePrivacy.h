#pragma once

#include "impostazioni/SceltaApp.h"
#include "impostazioni/SezioneImpostazioni.h"

#include <QPointer>
#include <functional>
#include <optional>

class ClipboardManager;
class DesktopEntries;
class QLayout;
class QVBoxLayout;

class SettingsManager;

// The settings section "Privacy": where transcription runs, the
// recogniser's language and the applications the clipboard history never
// records. `clipboard` may be null: the exclusions are left out.
class SezionePrivacy final : public SezioneImpostazioni {
    Q_OBJECT
public:
    SezionePrivacy(SettingsManager& settings, ClipboardManager* clipboard, const DesktopEntries& applicazioni,
                   QWidget* parent = nullptr);

    // The chooser "Aggiungi un'app…" opened, inside the page; null when closed.
    SceltaApp* sceltaApp() const { return sceltaApp_; }

private:
    QLayout* creaAppunti();
    void aggiornaAppEscluse();
    // Opens the chooser below its button, or closes it.
    void aggiungiApp();
    void chiudiScelta();

    QPointer<ClipboardManager> clipboard_;
    const DesktopEntries& applicazioni_;
    QVBoxLayout* elencoApp_ = nullptr;
    QVBoxLayout* appunti_ = nullptr;
    QPointer<SceltaApp> sceltaApp_;
};
