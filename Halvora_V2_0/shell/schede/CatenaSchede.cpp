/*
 * Decides which single card hangs under the closed notch, and its flags, from plain booleans the
 * caller gathers. idonee builds the ordered list of persistent cards. correntePersistente and
 * avanza turn a rotation counter into one entry of that list. scegli takes that entry as
 * Ingressi::persistente and runs it, with the transient cards, through a first-match chain.
 * visibilitaScheda and richiestaClick share one slot rule, so the card shown and the clicks it
 * takes change together.
 */
#include "schede/CatenaSchede.h"

namespace CatenaSchede {

QList<SchedaPersistente> idonee(bool registrazioneAttiva, bool timerAttivo, bool impegno, bool usoIA,
                                bool mediaAttivo)
{
    QList<SchedaPersistente> l;
    if (registrazioneAttiva)
        l << SchedaPersistente::registrazione;
    if (timerAttivo)
        l << SchedaPersistente::timer;
    if (impegno)
        l << SchedaPersistente::impegno;
    if (usoIA)
        l << SchedaPersistente::usoIA;
    if (mediaAttivo)
        l << SchedaPersistente::musica;
    return l;
}

std::optional<SchedaPersistente> correntePersistente(const QList<SchedaPersistente>& lista, int indice)
{
    if (lista.isEmpty())
        return std::nullopt;
    const auto n = static_cast<int>(lista.size());
    // The double modulo keeps negative counters in range: indice -1 with n 3 gives -1 % 3 = -1,
    // then (-1 + 3) % 3 = 2, the last entry.
    return lista[((indice % n) + n) % n];
}

Passo avanza(int indice, qsizetype quante)
{
    // With zero or one entry there is nothing to rotate to, so the counter rests at 0 with no
    // animation. With 3 entries, indice 2 wraps to 0, animated.
    if (quante < 2)
        return {0, false};
    const auto n = static_cast<int>(quante);
    return {(((indice + 1) % n) + n) % n, true};
}

bool contenutoChiusoVisibile(bool chiusa, bool schermoIntero, bool eccezione)
{
    return chiusa && (eccezione || !schermoIntero);
}

Scheda scegli(const Ingressi& in)
{
    if (!in.chiusa)
        return Scheda::nessuna;
    const bool libero = !in.schermoIntero;
    // A ringing alarm makes dovuto false, so the alarm reaches the timer card below instead of the
    // reminder card.
    const bool clic = richiedeClick(in.allarmeAttivo, in.promemoriaDaAvvisare);
    const bool dovuto = !in.allarmeAttivo && in.promemoriaDaAvvisare;
    const auto p = in.persistente;
    // A live video wins unless a card must be clicked away, and unlike most cards below it also
    // shows in full screen.
    if (in.video != StatoVideo::chiuso && !clic)
        return Scheda::video;
    if (libero && !clic && in.propostaVideo)
        return Scheda::propostaVideo;
    if (libero && in.installazioneDaSistemare)
        return Scheda::installazione;
    if (libero && in.aggiornamentoDisponibile)
        return Scheda::aggiornamento;
    if (libero && in.attivitaCorrente)
        return Scheda::attivita;
    // A due reminder shows in full screen too.
    if (dovuto)
        return Scheda::promemoria;
    // Recording yields to a ringing alarm, which falls through to the timer card.
    if (libero && p == SchedaPersistente::registrazione && !in.allarmeAttivo)
        return Scheda::registrazione;
    // A ringing alarm takes the timer card whatever the persistent pick and screen state. Without
    // it, the timer card needs a free screen and the timer as the rotating pick.
    if (in.allarmeAttivo || (libero && p == SchedaPersistente::timer))
        return Scheda::timer;
    if (libero && p == SchedaPersistente::impegno && in.impegnoPresente)
        return Scheda::impegno;
    if (libero && p == SchedaPersistente::usoIA && in.usoIAPresente)
        return Scheda::usoIA;
    if (libero && p == SchedaPersistente::musica)
        return Scheda::musica;
    return Scheda::nessuna;
}

bool sbiadisceAlPassaggio(Scheda s, bool allarmeAttivo)
{
    switch (s) {
    case Scheda::attivita:
    case Scheda::impegno:
    case Scheda::usoIA:
    case Scheda::musica:
        return true;
    case Scheda::timer:
        // A timer card with a ringing alarm stays solid under the pointer.
        return !allarmeAttivo;
    default:
        return false;
    }
}

bool richiedeClick(bool allarmeAttivo, bool promemoriaDaAvvisare)
{
    return allarmeAttivo || promemoriaDaAvvisare;
}

namespace {
// Visibility and clicks follow one rule: a card that must be answered or a
// video always counts, full screen hides the rest, and otherwise `resto` decides.
bool secondoLaRegolaDelloSlot(const Ingressi& in, bool resto)
{
    if (richiedeClick(in.allarmeAttivo, in.promemoriaDaAvvisare) || in.video != StatoVideo::chiuso)
        return true;
    if (in.schermoIntero)
        return false;
    // Outside full screen, a pending video offer counts whatever `resto` says.
    return resto || in.propostaVideo;
}
} // namespace

bool visibilitaScheda(const Ingressi& in, bool contenutoPersistente)
{
    return secondoLaRegolaDelloSlot(in, contenutoPersistente);
}

// Visibility passes contenutoPersistente and clicks pass registrando as `resto`, so the two flags
// differ only in that last step.
bool richiestaClick(const Ingressi& in, bool registrando)
{
    return secondoLaRegolaDelloSlot(in, registrando);
}

} // namespace CatenaSchede
