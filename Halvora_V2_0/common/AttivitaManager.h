#pragma once

#include "AttivitaNotch.h"
#include "Clock.h"

#include <QList>
#include <QObject>

// The single notice queue: one notice visible, at most four waiting, each
// shown for its own duration from the moment it becomes visible. While
// something covers the notices (the installation card, the guide) they are
// held, up to kMassimoTrattenute, and shown after in the order they came.
class AttivitaManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kMassimoInCoda = 4;
    static constexpr int kMassimoTrattenute = 256;
    // A duration that is not a finite number, or absurdly long, still ends.
    static constexpr double kDurataNonValida = 4.0;
    static constexpr double kDurataMassima = 60.0;

    struct InAttesa {
        AttivitaNotch attivita;
        double durata;
    };

    explicit AttivitaManager(Clock& clock, QObject* parent = nullptr);

    // Shows a notice now, or queues it; a notice that finds four waiting is
    // dropped. Texts from outside lose their bidirectional controls.
    void mostra(const AttivitaNotch& attivita, double durata);
    // Holds the notices (the visible one and those waiting go back to the
    // front of the held ones), or lets them go on.
    void trattieni(bool trattenere);
    bool trattenuto() const { return trattenuto_; }
    const QList<InAttesa>& trattenute() const { return trattenute_; }

    const std::optional<AttivitaNotch>& corrente() const { return corrente_; }
    const QList<InAttesa>& coda() const { return coda_; }
    bool scadenzaInAttesa() const { return scadenza_.isActive(); }

    static double durataSicura(double durata);

signals:
    // The visible notice changed (appeared, was replaced or went away).
    void correnteChanged();

private:
    void programmaScadenza(const AttivitaNotch& attivita, double durata);
    void avanzaCoda();
    void rifornisciCoda();

    Clock& clock_;
    std::optional<AttivitaNotch> corrente_;
    double durataCorrente_ = 0;
    QList<InAttesa> coda_;
    bool trattenuto_ = false;
    QList<InAttesa> trattenute_;
    TimerHandle scadenza_;
};
