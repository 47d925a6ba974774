#pragma once

#include "radice/GestoriRadice.h"
#include "UsoIAMonitor.h"

#include <QObject>
#include <QUrl>
#include <optional>

class AttivitaManager;
class NotchStateManager;
class PannelloAperto;
class QWidget;
class UserDefaults;

// The features' events that become a notice of the notch (or, for a
// finished pomodoro session, the open pomodoro tab), and the usage ring of
// the open panel. The notices themselves are made by Reazioni.
class Annunciatore : public QObject {
    Q_OBJECT
public:
    struct Fonti {
        // The view whose window a finished pomodoro session brings forward.
        QWidget& vista;
        NotchStateManager& stato;
        AttivitaManager& attivita;
        PannelloAperto& pannello;
        // Its failures to save, and a settings file put aside, are told too.
        UserDefaults& impostazioni;
        GestoriRadice gestori;
    };

    // Connects everything at once, and tells a settings file put aside at start.
    explicit Annunciatore(Fonti f);

    void annunciaFileScaricato(const std::optional<QUrl>& file);
    void annunciaScreenshot(const QUrl& file);
    void annunciaConversione(const QString& titolo, const QUrl& file);
    void annunciaLimiteAzzerato(const UsoIAMonitor::DiNuovoDisponibile& evento);

private:
    void aggiornaAnelloUsoIA();

    QWidget& vista_;
    NotchStateManager& stato_;
    AttivitaManager& attivita_;
    PannelloAperto& pannello_;
    UserDefaults& impostazioni_;
    GestoriRadice g_;
};
