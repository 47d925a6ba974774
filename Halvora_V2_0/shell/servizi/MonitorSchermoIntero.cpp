/*
 * Keeps one cached flag that is true when the desktop reports a full-screen window at the centre
 * of the primary screen. The flag is recomputed on the desktop's change signal, on a new primary
 * screen and once at construction, and attivoChanged is emitted only when it flips.
 */
#include "servizi/MonitorSchermoIntero.h"

#include "QtScreens.h"
#include "StatoDesktop.h"

#include <QGuiApplication>
#include <QScreen>

MonitorSchermoIntero::MonitorSchermoIntero(StatoDesktop& desktop, QObject* parent) : QObject(parent), desktop_(desktop)
{
    // The desktops tell of their changes on the GUI thread, so updates land there.
    connect(&desktop_, &StatoDesktop::schermoInteroCambiato, this, &MonitorSchermoIntero::aggiorna);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &MonitorSchermoIntero::aggiorna);
    // Without this first read, attivo stays false until one of the signals arrives.
    aggiorna();
}

bool MonitorSchermoIntero::rilevaSchermoIntero() const
{
    const QScreen* primario = QGuiApplication::primaryScreen();
    // No primary screen or a disconnected desktop gives false before the desktop is asked.
    return primario && desktop_.connesso()
           && desktop_.schermoInteroSu(QtScreens::inPixel(*primario, primario->geometry()).center());
}

void MonitorSchermoIntero::aggiorna()
{
    const bool nuovo = rilevaSchermoIntero();
    if (nuovo == attivo_)
        return;
    attivo_ = nuovo;
    emit attivoChanged();
}
