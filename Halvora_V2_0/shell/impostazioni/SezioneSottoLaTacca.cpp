/*
 * Builds the "Sotto la tacca" settings section as one box of entries with a divider between each
 * pair. Five of the entries are switches from the shared interruttore helper, each given the
 * settings manager, a title, a description and the settings key it toggles. The agents' notices
 * block is the one entry built separately, from the pasteboard and the clock rather than a key.
 */
#include "impostazioni/SezioneSottoLaTacca.h"

#include "impostazioni/AvvisiAgenti.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/Riquadro.h"

using namespace Impostazioni;

SezioneSottoLaTacca::SezioneSottoLaTacca(SettingsManager& settings, Pasteboard& pasteboard, Clock& clock,
                                         QWidget* parent)
    : SezioneImpostazioni(tr("Sotto la tacca"), 8, parent)
{
    // Entries appear in the order they are added below. Adding, moving or removing one means
    // moving its divider with it.
    Riquadro* box = riquadro();
    box->aggiungi(interruttore(settings, tr("Scheda musicale sotto la notch"),
                               tr("Il riquadro con copertina e onde che compare durante la riproduzione."),
                               "mostraSchedaMedia"));
    box->aggiungiDivisore();
    box->aggiungi(interruttore(settings, tr("Prossimo impegno sotto la notch"),
                               tr("Compare nel quarto d'ora prima di un appuntamento del calendario."),
                               "mostraProssimoImpegno"));
    box->aggiungiDivisore();
    box->aggiungi(interruttore(
        settings, tr("Uso dell'IA"),
        tr("Un anello nella notch aperta mostra quanto hai usato di Claude o di ChatGPT, a seconda dell'app che stai "
           "usando, e mentre la usi compare anche una scheda sotto la notch chiusa. Oltre i tre quarti diventano "
           "arancioni. I dati vengono dalle app Claude e ChatGPT, se installate: niente password, niente accesso "
           "all'account."),
        "mostraUsoIA"));
    box->aggiungiDivisore();
    // The notices block is parented to the box before it is added. Its pointer is kept in avvisi_
    // so that avvisiAgenti() can hand it out.
    avvisi_ = new AvvisiAgenti(pasteboard, clock, box);
    box->aggiungi(avvisi_);
    box->aggiungiDivisore();
    box->aggiungi(interruttore(settings, tr("Timer sotto la notch"),
                               tr("Il conto alla rovescia resta visibile anche a notch chiusa."), "mostraSchedaTimer"));
    box->aggiungiDivisore();
    // This is the last entry, so no divider follows it.
    box->aggiungi(interruttore(
        settings, tr("Annuncia i file scaricati"),
        tr("Segnala i file appena comparsi in Scaricati, compresi quelli ricevuti via AirDrop."),
        "annunciaFileScaricati"));
}
