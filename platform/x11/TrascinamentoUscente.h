#pragma once

#include <Qt>

class QDrag;

// Runs a drag of ours out to other programs and cleans up after it. Its
// picture sits centred under the pointer: off to one side, as Qt sets it,
// a release over a native Wayland window lands on no X11 surface, so KWin
// never hands it on and the drag hangs until the pointer next meets an X11
// window, which then takes the drop though it lies hidden beneath.
namespace TrascinamentoUscente {

Qt::DropAction esegui(QDrag& drag, Qt::DropActions azioni = Qt::CopyAction);

} // namespace TrascinamentoUscente
