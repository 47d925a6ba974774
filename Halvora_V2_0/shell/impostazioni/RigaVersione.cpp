/*
 * Builds the version row: a text column with the running version, the result of the last manual
 * check and any newer version announced, beside a button that asks the update manager to check.
 * The manager is held through a QPointer. The constructor connects the manager's three change
 * signals to aggiorna, which rereads all three values each time, so the labels follow the manager
 * without the row keeping copies of its own.
 */
#include "impostazioni/RigaVersione.h"

#include "AggiornamentoManager.h"
#include "Colori.h"
#include "finestra/Disegno.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "impostazioni/Riquadro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Impostazioni;

RigaVersione::RigaVersione(AggiornamentoManager& aggiornamento, QWidget* parent)
    : QWidget(parent), aggiornamento_(&aggiornamento)
{
    auto* riga = rigaOrizzontale(8);
    setLayout(riga);
    auto* testi = colonna(2);
    auto* versione = Riquadro::testo(tr("Versione ") + AggiornamentoManager::versioneCorrente(),
                                     Riquadro::carattere(12, QFont::DemiBold), Disegno::primario(), this);
    versione->setObjectName(QStringLiteral("versione"));
    testi->addWidget(versione);
    // The result and available-version labels start empty; aggiorna fills them and hides each one
    // while it has no text.
    esitoVerifica_ = Riquadro::testo({}, didascalia(), Disegno::secondario(), this);
    esitoVerifica_->setObjectName(QStringLiteral("esitoVerifica"));
    testi->addWidget(esitoVerifica_);
    versioneDisponibile_ = Riquadro::testo({}, didascalia(), Riquadro::leggibile(Colori::accento()), this);
    versioneDisponibile_->setObjectName(QStringLiteral("versioneDisponibile"));
    testi->addWidget(versioneDisponibile_);
    riga->addLayout(testi, 1);
    auto* cerca = new Pulsante({{}, tr("Cerca aggiornamenti"), didascalia(), Riquadro::leggibile(Colori::accento())}, this);
    cerca->setObjectName(QStringLiteral("cercaAggiornamenti"));
    cercaAggiornamenti_ = cerca;
    // The click tests the QPointer because the manager may already be destroyed when the button is
    // pressed.
    connect(cerca, &QAbstractButton::clicked, this, [this] {
        if (aggiornamento_)
            aggiornamento_->controllaAggiornamenti(true);
    });
    riga->addWidget(cerca, 0, Qt::AlignVCenter);
    connect(aggiornamento_, &AggiornamentoManager::verificaInCorsoChanged, this, &RigaVersione::aggiorna);
    connect(aggiornamento_, &AggiornamentoManager::esitoVerificaManualeChanged, this, &RigaVersione::aggiorna);
    connect(aggiornamento_, &AggiornamentoManager::versioneDisponibileChanged, this, &RigaVersione::aggiorna);
    // Run once here so the labels and the button match the manager's state before any change
    // signal arrives.
    aggiorna();
}

void RigaVersione::aggiorna()
{
    // Once the manager is gone the QPointer reads null, and the labels keep whatever they last
    // showed.
    if (!aggiornamento_)
        return;
    const QString esito = aggiornamento_->esitoVerificaManuale();
    esitoVerifica_->setText(esito);
    // An empty result hides its label, so no blank line takes space in the column.
    esitoVerifica_->setVisible(!esito.isEmpty());
    const QString disponibile = aggiornamento_->versioneDisponibile();
    // For example an announced "2.1" reads "Disponibile la 2.1."; an empty value clears the text
    // and hides the label.
    versioneDisponibile_->setText(disponibile.isEmpty() ? QString()
                                                        : tr("Disponibile la ") + disponibile + QLatin1Char('.'));
    versioneDisponibile_->setVisible(!disponibile.isEmpty());
    // The button's busy state follows the manager's in-progress flag on every change signal.
    cercaAggiornamenti_->setOccupato(aggiornamento_->verificaInCorso());
}
