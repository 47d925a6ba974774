// The reminder operations of CalendarioManager: create, complete, snooze
// and open where the store is set up.
#include "ArchivioAgenda.h"
#include "CalendarioManager.h"
#include "Testi.h"


void CalendarioManager::creaPromemoria(const QString& titolo, const QDateTime& scadenza,
                                       RipetizionePromemoria ripetizione, AnticipoAvviso anticipo, EsitoCallback fatto)
{
    // avvia() runs first, so creating a reminder also starts the periodic reads when the calendar
    // was not yet in use; later calls do nothing.
    avvia();
    const QString pulito = titolo.trimmed();
    // An empty or whitespace-only title is refused at once on the GUI thread, with no job queued;
    // the callback still gets the outcome.
    if (pulito.isEmpty()) {
        if (fatto)
            fatto({EsitoCreazione::Tipo::titoloVuoto});
        return;
    }
    const NuovoPromemoria nuovo{pulito, scadenza, ripetizione, Scelte::offset(anticipo)};
    // The time is read on the GUI thread when the user acts, not when the queue gets to the job.
    const QDateTime ora = clock_.now();
    // Queued as a write, so quitting waits a little for it. The returned step runs on the GUI
    // thread; it refreshes the reminders only when one was created, then reports the outcome.
    suCoda([this, nuovo, ora, fatto = std::move(fatto)](ArchivioAgenda& archivio) -> Passo {
        const EsitoCreazione esito = archivio.crea(nuovo, ora);
        return [this, esito, fatto] {
            if (esito.tipo == EsitoCreazione::Tipo::creato)
                aggiornaPromemoria();
            if (fatto)
                fatto(esito);
        };
    }, true);
}

void CalendarioManager::completaPromemoria(const Promemoria& p) { completa(p, {}); }

void CalendarioManager::completa(const Promemoria& p, std::function<void(bool)> poi)
{
    const QDateTime ora = clock_.now();
    suCoda([this, id = p.id, ora, poi = std::move(poi)](ArchivioAgenda& archivio) -> Passo {
        const EsitoScrittura esito = archivio.completa(id, ora);
        return [this, id, esito, poi] {
            // Only nonSalvato leaves an error on the reminder; a completed or a missing reminder
            // clears any earlier one.
            if (esito.tipo == EsitoScrittura::Tipo::nonSalvato)
                segnalaErrore(id, Testi::tr("Non completato: %1").arg(esito.errore));
            else
                togliErrore(id);
            // A reminder that is gone changes nothing that a refresh would show.
            if (esito.tipo != EsitoScrittura::Tipo::nonTrovato)
                aggiornaPromemoria();
            // poi gets true for nonTrovato as well: a reminder that is already gone counts as
            // done.
            if (poi)
                poi(esito.tipo != EsitoScrittura::Tipo::nonSalvato);
        };
    }, true);
}

void CalendarioManager::completaDaAvvisare()
{
    // While a card action is being saved, a second press queues nothing, so one card cannot get
    // two writes at once.
    if (!daAvvisare_ || azioneInCorso_)
        return;
    azioneInCorso_ = true;
    const QString id = daAvvisare_->id;
    // The id is captured so that the card is cleared only if it still shows the same reminder when
    // the save comes back; a newer card stays.
    completa(*daAvvisare_, [this, id](bool fatto) {
        azioneInCorso_ = false;
        // A failed save keeps the card: the reminder is not done.
        if (fatto && daAvvisare_ && daAvvisare_->id == id)
            setDaAvvisare(std::nullopt);
    });
}

void CalendarioManager::rimandaDaAvvisare()
{
    if (!daAvvisare_ || azioneInCorso_)
        return;
    azioneInCorso_ = true;
    const QString id = daAvvisare_->id;
    // Snoozed kRinvioSecondi (600 s) from now: a press at 09:00 moves the reminder to 09:10.
    const QDateTime quando = clock_.now().addSecs(kRinvioSecondi);
    suCoda([this, id, quando](ArchivioAgenda& archivio) -> Passo {
        const EsitoScrittura esito = archivio.rimanda(id, quando);
        return [this, id, esito] {
            azioneInCorso_ = false;
            // Not found: the card, its error state and giaAvvisati_ stay as they are, and no
            // refresh is made.
            if (esito.tipo == EsitoScrittura::Tipo::nonTrovato)
                return; // the card stays
            if (esito.tipo == EsitoScrittura::Tipo::nonSalvato) {
                // The reminder keeps its time: the card stays and says why, as after a failed "Fatto".
                segnalaErrore(id, Testi::tr("Non rimandato: %1").arg(esito.errore));
                aggiornaPromemoria();
                return;
            }
            togliErrore(id);
            giaAvvisati_.remove(id); // so it is announced again when the new time comes
            if (daAvvisare_ && daAvvisare_->id == id)
                setDaAvvisare(std::nullopt);
            aggiornaPromemoria();
        };
    }, true);
}

void CalendarioManager::segnalaErrore(const QString& id, const QString& messaggio)
{
    // insert replaces an earlier message for the same id. Both signals fire every time, so a
    // repeated failure is announced again.
    erroriPromemoria_.insert(id, messaggio);
    emit erroriPromemoriaChanged();
    emit operazioneFallita(messaggio);
}

void CalendarioManager::togliErrore(const QString& id)
{
    // Signals only when there was an error to remove, so a success on a reminder without one emits
    // nothing.
    if (erroriPromemoria_.remove(id))
        emit erroriPromemoriaChanged();
}

void CalendarioManager::apriImpostazioniPrivacy()
{
    // A successful open clears any earlier notice; otherwise the store's own explanation becomes
    // the notice.
    setAvvisoImpostazioni(archivio_->apriImpostazioni() ? QString() : archivio_->senzaImpostazioni());
}

void CalendarioManager::setAvvisoImpostazioni(const QString& testo)
{
    // Unchanged text emits nothing.
    if (testo == avvisoImpostazioni_)
        return;
    avvisoImpostazioni_ = testo;
    emit avvisoImpostazioniChanged();
}
