#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The tray tab's header: the title on the left; from the right edge the
// empty-tray and share buttons, the "Converti" control and the selection
// chip. Laid out from the tab's top edge, drawn on its painter.
namespace IntestazioneVassoio {

enum class Controllo { chip, converti, invio, svuota };

// What the header shows: controls only for a tray with files, the share
// button only when the tray can be sent, the chip only with a selection.
struct Stato {
    bool pieno = false;
    bool invioDisponibile = false;
    int selezionati = 0;
};

// The header's height, and the space between it and the file area.
constexpr int kAltezza = 24;
constexpr int kSotto = 8;

QString testoChip(int selezionati);
// Where `controllo` lies in a tab `larghezza` wide drawn with `base`;
// empty when it is not shown.
QRect rettangolo(Controllo controllo, const QFont& base, int larghezza, const Stato& stato);
void disegna(QPainter& p, const QFont& base, int larghezza, const Stato& stato);

} // namespace IntestazioneVassoio
