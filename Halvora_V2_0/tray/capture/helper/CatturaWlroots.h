#pragma once

#include "capture/helper/ContrattoCattura.h"

#include <QByteArray>
#include <QList>
#include <QRect>

// The screenshots of a wlroots compositor (sway and its kin) through its
// screencopy protocol, as grim takes them; slurp picks an area, or a window
// among those sway's IPC lists. Blocks; the helper runs nothing else meanwhile.
namespace CatturaWlroots {

// Whether the compositor offers screencopy: a wlroots one.
bool compositore();
// The modes this session can take this way: none where the compositor
// offers no screencopy or grim is missing; area and window need slurp,
// window sway's windows too.
QList<ScreenshotMode> modi();

// Writes the picture of `r` to `destinazione` as PNG.
ContrattoCattura::Esito cattura(const ContrattoCattura::Richiesta& r, const QString& destinazione);

// The frames of the windows in sway's tree (`get_tree` as JSON) that show,
// but those of `pidEscluso`, as slurp reads them: "x,y wxh" a line.
QByteArray cornici(const QByteArray& albero, qint64 pidEscluso);

} // namespace CatturaWlroots
