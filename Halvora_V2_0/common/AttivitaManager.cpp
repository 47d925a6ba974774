/*
 * Runs the single notice slot. mostra puts a notice on screen, into a short queue, or into the
 * held list, and each visible notice gets a Clock single-shot that calls avanzaCoda to move on.
 * trattieni(true) moves whatever is visible or queued to the front of the held list and empties
 * the slot; trattieni(false) refills the queue from the held list in order. correnteChanged fires
 * whenever the visible notice is set or cleared.
 */
#include "AttivitaManager.h"

#include "TestoEsterno.h"

#include <cmath>
#include <utility>

AttivitaManager::AttivitaManager(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

double AttivitaManager::durataSicura(double durata)
{
    // NaN or infinity gives 4 seconds. Anything else is clamped to 0..60, so -3 becomes 0 and 90
    // becomes 60.
    if (!std::isfinite(durata))
        return kDurataNonValida;
    return std::clamp(durata, 0.0, kDurataMassima);
}

void AttivitaManager::mostra(const AttivitaNotch& dato, double durata)
{
    AttivitaNotch attivita = dato;
    attivita.titolo = TestoEsterno::senzaControlliBidi(attivita.titolo);
    if (attivita.dettaglio)
        attivita.dettaglio = TestoEsterno::senzaControlliBidi(*attivita.dettaglio);
    // Held, or some held ones still to show: it comes after them.
    if (trattenuto_ || !trattenute_.isEmpty()) {
        // Once 256 notices are held, any new notice is dropped.
        if (trattenute_.size() < kMassimoTrattenute)
            trattenute_.append({attivita, durata});
        return;
    }
    if (!corrente_) {
        programmaScadenza(attivita, durata);
        return;
    }
    if (coda_.size() < kMassimoInCoda)
        coda_.append({attivita, durata});
}

void AttivitaManager::trattieni(bool trattenere)
{
    // exchange returns the previous state, so asking for the state already in force does nothing.
    if (std::exchange(trattenuto_, trattenere) == trattenere)
        return;
    if (!trattenere) {
        if (corrente_)
            rifornisciCoda();
        else
            avanzaCoda();
        return;
    }
    // Nothing shows behind the cover: what was to show waits, first in line.
    QList<InAttesa> prima;
    if (corrente_)
        prima.append({*corrente_, durataCorrente_});
    prima += std::exchange(coda_, {});
    // The held order becomes the visible notice, then the queued ones, then those already held.
    // Anything past the limit is cut from the tail.
    trattenute_ = prima + trattenute_;
    if (trattenute_.size() > kMassimoTrattenute)
        trattenute_.resize(kMassimoTrattenute);
    if (corrente_) {
        scadenza_.cancel();
        scadenza_ = {};
        corrente_.reset();
        emit correnteChanged();
    }
}

void AttivitaManager::rifornisciCoda()
{
    // Moves held notices into the queue only while nothing holds them, and only up to four.
    while (!trattenuto_ && coda_.size() < kMassimoInCoda && !trattenute_.isEmpty())
        coda_.append(trattenute_.takeFirst());
}

void AttivitaManager::programmaScadenza(const AttivitaNotch& attivita, double durata)
{
    // Cancels the previous expiry so an older timer cannot end the new notice early.
    scadenza_.cancel();
    corrente_ = attivita;
    durataCorrente_ = durata;
    emit correnteChanged();
    scadenza_ = clock_.singleShot(durataSicura(durata), [this] { avanzaCoda(); });
}

void AttivitaManager::avanzaCoda()
{
    // Runs when the expiry fires, so the spent handle is cleared first. With nothing queued, the
    // slot is emptied, and the signal fires only if the slot was occupied.
    scadenza_ = {};
    rifornisciCoda();
    if (coda_.isEmpty()) {
        if (!corrente_)
            return;
        corrente_.reset();
        emit correnteChanged();
        return;
    }
    const InAttesa prossima = coda_.takeFirst();
    programmaScadenza(prossima.attivita, prossima.durata);
}
