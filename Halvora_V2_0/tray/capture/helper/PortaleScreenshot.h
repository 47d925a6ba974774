#pragma once

#include "capture/helper/ContrattoCattura.h"

#include <QString>

// The desktop's screenshot portal (xdg-desktop-portal's Screenshot on the
// session bus, started by D-Bus activation): a picture of the whole desktop
// at once, or one chosen with the desktop's own picker. Blocks; the helper
// runs nothing else meanwhile.
namespace PortaleScreenshot {

// Whether the portal answers with a Screenshot interface (it is started
// when it is not running yet).
bool disponibile();

struct Risposta {
    ContrattoCattura::Esito esito = ContrattoCattura::fallito;
    // The portal's own file, when saved.
    QString file;
};
Risposta chiedi(bool interattiva);

} // namespace PortaleScreenshot
