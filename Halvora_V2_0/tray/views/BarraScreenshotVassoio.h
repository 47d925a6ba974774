#pragma once

#include "capture/helper/ContrattoCattura.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The SCREENSHOT label and its three capture buttons at the foot of the
// tray tab: laid out from the tab's bottom edge, drawn on its painter.
namespace BarraScreenshotVassoio {

// What the session allows and how the last capture went.
struct Stato {
    // The modes the session can take; the others are dimmed. With none,
    // words take the buttons' place.
    QList<ScreenshotMode> possibili{ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window};
    // The last capture failed: the label says so.
    bool nonRiuscita = false;
};

// The label's text, and the words instead of the buttons (empty while there are buttons).
QString testoEtichetta(const Stato& stato);
QString testoAlPostoDeiBottoni(const Stato& stato);

// The label, in a tab of `dimensione` drawn with `base`.
QRect etichetta(const QFont& base, const QSize& dimensione);
// The button of `modo`: three equal buttons across the width, the last one
// taking the rounding.
QRect bottone(ScreenshotMode modo, const QFont& base, const QSize& dimensione);
// What the bar takes from the tab's height, the spacing above the label included.
int altezza(const QFont& base);
void disegna(QPainter& p, const QFont& base, const QSize& dimensione, const Stato& stato = {});

} // namespace BarraScreenshotVassoio
