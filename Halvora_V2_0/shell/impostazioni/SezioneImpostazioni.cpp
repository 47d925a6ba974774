/*
 * Lays out a settings section as its heading over its Riquadro, in a margin-free column with the
 * caller's spacing between them; subclasses fill the box through riquadro().
 */
#include "impostazioni/SezioneImpostazioni.h"

#include "pannello/Intestazione.h"
#include "impostazioni/Riquadro.h"

#include <QVBoxLayout>

SezioneImpostazioni::SezioneImpostazioni(const QString& titolo, int spaziatura, QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spaziatura);
    l->addWidget(new Intestazione(titolo, this));
    riquadro_ = new Riquadro(this);
    l->addWidget(riquadro_);
}
