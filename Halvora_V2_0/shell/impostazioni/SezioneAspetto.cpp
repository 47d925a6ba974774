/*
 * Builds the Aspetto section: a single switch for the discreet notch, with its title and
 * explanation, inside the section's box.
 */
#include "impostazioni/SezioneAspetto.h"

#include "impostazioni/ElementiImpostazioni.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/Riquadro.h"

using namespace Impostazioni;

// Heading and box as close as in every other section.
SezioneAspetto::SezioneAspetto(SettingsManager& settings, QWidget* parent)
    : SezioneImpostazioni(tr("Aspetto"), 8, parent)
{
    // The switch goes straight into the box with no divider, because it is the section's only row.
    riquadro()->aggiungi(interruttore(settings, tr("Tacca discreta"),
                                      tr("A riposo resta solo una linguetta sul bordo dello schermo, che si apre "
                                         "avvicinando il puntatore. Riduce le aperture involontarie e, sui Mac senza "
                                         "tacca fisica, libera la barra dei menu."),
                                      "taccaDiscreta"));
}
