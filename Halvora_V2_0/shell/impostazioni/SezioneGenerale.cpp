/*
 * Builds the Generale section's box in this order: language row, version row when an update
 * manager is given, guide button, launch-at-login group and hot-key group. Each group is a column
 * holding a switch and its notes. aggiornaAvvioAlLogin and aggiornaScorciatoia recompute which
 * notes show whenever the settings model or the hot-key object signals a change.
 * nominaCombinazione rewrites the hot-key texts when the desktop's combination changes. The
 * hot-key object is held through a QPointer and every use tests it, so the section also works
 * without one.
 */
#include "impostazioni/SezioneGenerale.h"

#include "Colori.h"
#include "finestra/Disegno.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/RigaLingua.h"
#include "impostazioni/RigaVersione.h"
#include "impostazioni/Riquadro.h"
#include "servizi/ScorciatoiaTacca.h"
#include "servizi/SettingsManager.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Impostazioni;

SezioneGenerale::SezioneGenerale(SettingsManager& settings, LinguaManager& lingua, ScorciatoiaTacca* scorciatoia,
                                 AggiornamentoManager* aggiornamento, QWidget* parent)
    : SezioneImpostazioni(tr("Generale"), 8, parent), settings_(settings), scorciatoia_(scorciatoia)
{
    Riquadro* box = riquadro();
    box->aggiungi(new RigaLingua(lingua, box));
    // Without an update manager the version row is simply left out.
    if (aggiornamento)
        box->aggiungi(new RigaVersione(*aggiornamento, box));
    auto* guida = new Pulsante({QStringLiteral("questionmark.circle"), tr("Rivedi la guida"),
                                Riquadro::carattere(Riquadro::kSottotitolo, QFont::Medium), Disegno::primario(), 12},
                               box);
    guida->setObjectName(QStringLiteral("rivediGuida"));
    // Expanding horizontally, so the guide button spans the width of the box.
    guida->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A signal-to-signal connection: the click is relayed as the section's rivediGuida.
    connect(guida, &QAbstractButton::clicked, this, &SezioneGenerale::rivediGuida);
    box->aggiungi(guida);
    box->aggiungi(creaAvvioAlLogin());
    box->aggiungi(creaScorciatoia());
}

QLayout* SezioneGenerale::creaAvvioAlLogin()
{
    auto* l = colonna(4);
    avvioAlLogin_ = interruttore(settings_, tr("Avvia al login"), {}, "launchAtLogin");
    // Availability is read once here to disable the switch; only the notes below follow later
    // changes.
    avvioAlLogin_->setDisattivato(!settings_.avvioAlLoginDisponibile());
    l->addWidget(avvioAlLogin_);
    notaAvvioAlLogin_ = Riquadro::testo(tr("Disponibile solo con l'app nella cartella Applicazioni."), didascalia(),
                                        Disegno::secondario(), this);
    notaAvvioAlLogin_->setObjectName(QStringLiteral("notaAvvioAlLogin"));
    l->addWidget(notaAvvioAlLogin_);
    erroreAvvioAlLogin_ = Riquadro::testo({}, didascalia(), Colori::arancione(), this);
    erroreAvvioAlLogin_->setObjectName(QStringLiteral("erroreAvvioAlLogin"));
    l->addWidget(erroreAvvioAlLogin_);
    // Only the error signal is watched. Availability is reread on each update but has no signal of
    // its own here.
    connect(&settings_, &SettingsManager::erroreAvvioAlLoginChanged, this, &SezioneGenerale::aggiornaAvvioAlLogin);
    aggiornaAvvioAlLogin();
    return l;
}

void SezioneGenerale::aggiornaAvvioAlLogin()
{
    // Where the login item cannot work, the reason replaces any error text.
    const bool disponibile = settings_.avvioAlLoginDisponibile();
    notaAvvioAlLogin_->setVisible(!disponibile);
    // The system's own words, shown as they come.
    erroreAvvioAlLogin_->setText(settings_.erroreAvvioAlLogin());
    // The error shows only where the login item is available, so the availability note and the
    // error never appear together.
    erroreAvvioAlLogin_->setVisible(disponibile && !settings_.erroreAvvioAlLogin().isEmpty());
}

QLayout* SezioneGenerale::creaScorciatoia()
{
    auto* l = colonna(4);
    // Created with empty texts; nominaCombinazione fills them in.
    rigaScorciatoia_ = interruttore(settings_, {}, {}, "scorciatoiaTaccaAttiva");
    l->addWidget(rigaScorciatoia_);
    avvisoScorciatoia_ = Riquadro::testo({}, didascalia(), Colori::arancione(), this);
    avvisoScorciatoia_->setObjectName(QStringLiteral("avvisoScorciatoia"));
    l->addWidget(avvisoScorciatoia_);
    // Must come after both the switch and the warning exist, because it writes to both.
    nominaCombinazione();
    connect(&settings_, &SettingsManager::scorciatoiaTaccaAttivaChanged, this, &SezioneGenerale::aggiornaScorciatoia);
    if (scorciatoia_) {
        connect(scorciatoia_, &ScorciatoiaTacca::occupataChanged, this, &SezioneGenerale::aggiornaScorciatoia);
        connect(scorciatoia_, &ScorciatoiaTacca::combinazioneChanged, this, &SezioneGenerale::nominaCombinazione);
    }
    aggiornaScorciatoia();
    return l;
}

void SezioneGenerale::nominaCombinazione()
{
    // The texts name the default combination; the one the desktop has set
    // (a user may choose another there) takes its place, in any spelling.
    const QString combinazione = scorciatoia_ ? scorciatoia_->combinazione() : QStringLiteral("Ctrl+Alt+N");
    auto nomina = [&](QString testo) {
        // The translated text may use any of the three spellings, so each one is replaced. With a
        // combination of "Meta+N", "Apri la notch con ⌃⌥N" becomes "Apri la notch con Meta+N".
        for (const char* d : {"Control-Option-N", "Ctrl+Alt+N", "⌃⌥N"})
            testo.replace(QString::fromUtf8(d), combinazione);
        return testo;
    };
    rigaScorciatoia_->setTesti(
        nomina(tr("Apri la notch con ⌃⌥N")),
        nomina(tr("Control-Option-N apre e chiude la notch da qualunque app. Si chiude anche con un "
                  "clic fuori.")));
    avvisoScorciatoia_->setText(nomina(tr("Un'altra app usa già ⌃⌥N: finché la tiene lei, qui non funziona.")));
}

void SezioneGenerale::aggiornaScorciatoia()
{
    // The warning shows only when the switch is on and another app holds the key; a null hot-key
    // object keeps it hidden.
    avvisoScorciatoia_->setVisible(settings_.scorciatoiaTaccaAttiva() && scorciatoia_ && scorciatoia_->occupata());
}
