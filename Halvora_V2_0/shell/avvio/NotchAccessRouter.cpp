/*
 * Builds the root view as its child with the canvas size, then takes that size itself, with a
 * see-through background.
 */
#include "avvio/NotchAccessRouter.h"

#include "radice/RootNotchView.h"

NotchAccessRouter::NotchAccessRouter(NotchStateManager& stato, AttivitaManager& attivita, QSize canvas,
                                     RootNotchView::Servizi servizi, QWidget* parent)
    : QWidget(parent), root_(new RootNotchView(stato, attivita, canvas, std::move(servizi), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(canvas);
}
