/*
 * Keeps the open notch's tab row in step with NotchStateManager. Selecting a tab makes it active
 * and records whether it lies later in the fixed order. Resting on a tab schedules that selection
 * through the Clock. The settings flag is mirrored into the state manager. Each change emits
 * cambiato so the view can redraw.
 */
#include "pannello/BarraSchede.h"

#include "Colori.h"

// selezionaTab compares indexes in this list to set direzioneAvanti_.
const QList<NotchTab>& BarraSchede::ordine()
{
    static const QList<NotchTab> o{NotchTab::tray,     NotchTab::clipboard, NotchTab::calendario, NotchTab::pomodoro,
                                   NotchTab::memo,     NotchTab::media,     NotchTab::mirror};
    return o;
}

QString BarraSchede::simbolo(NotchTab tab)
{
    switch (tab) {
    case NotchTab::tray: return QStringLiteral("tray.fill");
    case NotchTab::clipboard: return QStringLiteral("doc.on.clipboard.fill");
    case NotchTab::calendario: return QStringLiteral("calendar");
    case NotchTab::pomodoro: return QStringLiteral("timer");
    case NotchTab::memo: return QStringLiteral("mic.fill");
    case NotchTab::media: return QStringLiteral("play.fill");
    case NotchTab::mirror: return QStringLiteral("person.fill.viewfinder");
    }
    // Reached only for a value outside the listed tabs.
    return {};
}

QColor BarraSchede::colore(NotchTab tab)
{
    switch (tab) {
    case NotchTab::tray: return Colori::blu();
    case NotchTab::clipboard: return Colori::teal();
    case NotchTab::calendario: return Colori::indaco();
    case NotchTab::pomodoro: return Colori::arancione();
    case NotchTab::memo: return Colori::rosso();
    case NotchTab::media: return Colori::rosa();
    case NotchTab::mirror: return Colori::viola();
    }
    return Colori::accento();
}

BarraSchede::BarraSchede(NotchStateManager& stato, Clock& clock, QObject* parent)
    : QObject(parent), stato_(stato), clock_(clock)
{
    // Closing always reopens on a tab module.
    connect(&stato_, &NotchStateManager::currentStateChanged, this, [this] {
        // This runs on every state change, but only compact clears the flag. setShowSettings
        // ignores the call when the flag is already off.
        if (stato_.currentState() == NotchState::compact)
            setShowSettings(false);
    });
}

void BarraSchede::selezionaTab(NotchTab tab)
{
    // Reselecting the active tab changes nothing and emits no signal.
    if (tab == stato_.activeTab())
        return;
    // Example: from clipboard (index 1) to media (index 5), 1 < 5, so the change is forward. Going
    // back to tray (index 0) is backward.
    direzioneAvanti_ = ordine().indexOf(stato_.activeTab()) < ordine().indexOf(tab);
    stato_.setActiveTab(tab);
    emit cambiato();
}

void BarraSchede::passaggioSuTab(bool entrato, NotchTab tab)
{
    if (entrato) {
        hoveredTab_ = tab;
        programmaAperturaTab(tab);
    } else {
        // Only a leave from the tab still hovered clears it, so a late leave from the previous tab
        // cannot erase the one just entered. A pending opening is cancelled either way.
        if (hoveredTab_ == tab)
            hoveredTab_.reset();
        apertura_.cancel();
    }
    emit cambiato();
}

void BarraSchede::programmaAperturaTab(NotchTab tab)
{
    // The earlier timer is cancelled first, so only the last tab rested on can open. Resting on
    // the active tab schedules nothing.
    apertura_.cancel();
    if (tab == stato_.activeTab())
        return;
    apertura_ = clock_.singleShot(kRitardoAperturaTab, [this, tab] { selezionaTab(tab); });
}

void BarraSchede::setShowSettings(bool v)
{
    if (v == showSettings_)
        return;
    showSettings_ = v;
    // The panel turns over before the notch takes the page's size: the
    // face that leaves is seen as it stood.
    emit showSettingsChanged();
    stato_.setImpostazioniAperte(v);
    emit cambiato();
}

void BarraSchede::fermaTutto(const QList<Passo>& passi)
{
    // A step runs only when both callbacks are set and attivo returns true. Steps run in list
    // order.
    for (const Passo& p : passi)
        if (p.attivo && p.ferma && p.attivo())
            p.ferma();
    setShowSettings(false);
    stato_.chiudiSubito();
}
