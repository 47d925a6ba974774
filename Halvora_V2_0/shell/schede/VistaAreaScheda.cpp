/*
 * Marks a click-through area and registers it with the NotchPanel window it lives in. It registers
 * again whenever its visibility, geometry, layout or parent change, so the panel's list of
 * clickable areas follows it. `pannello_` is a QPointer. The destructor leaves the panel, and
 * `dimenticaPannello` lets a panel that is going away cut the link first.
 */
#include "schede/VistaAreaScheda.h"

#include "finestra/NotchPanel.h"

#include <QEvent>

VistaAreaScheda::VistaAreaScheda(double distaccoSuperiore, QWidget* parent)
    : QWidget(parent), distaccoSuperiore_(distaccoSuperiore)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VistaAreaScheda::~VistaAreaScheda()
{
    // Leaving on destruction keeps the panel from holding an entry for a deleted marker.
    if (pannello_)
        pannello_->lascia(this);
}

NotchPanel* VistaAreaScheda::pannello() const
{
    return pannello_;
}

void VistaAreaScheda::dimenticaPannello()
{
    pannello_ = nullptr;
}

void VistaAreaScheda::setDistaccoSuperiore(double d)
{
    distaccoSuperiore_ = d;
    registra();
}

bool VistaAreaScheda::event(QEvent* evento)
{
    // The base handler runs first, so geometry and visibility are already updated when `registra`
    // reads them.
    const bool r = QWidget::event(evento);
    switch (evento->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::LayoutRequest:
        registra();
        break;
    default:
        break;
    }
    return r;
}

void VistaAreaScheda::registra()
{
    // `window()` changes on reparenting. A top-level that is no NotchPanel gives null, and the
    // marker then belongs to no panel.
    auto* nuovo = qobject_cast<NotchPanel*>(window());
    if (nuovo != pannello_) {
        if (pannello_)
            pannello_->lascia(this);
        pannello_ = nuovo;
        if (pannello_)
            pannello_->registra(this);
        return; // registra/lascia already ran the panel's action
    }
    // Same panel as before: registering again refreshes what it knows of this marker.
    if (pannello_)
        pannello_->registra(this);
}
