#include "finestra/TracciamentoPannello.h"

#include "finestra/GeometriaPannello.h"
#include "finestra/NotchPanel.h"
#include "NotchStateManager.h"
#include "OsservatoreBanner.h"
#include "Puntatore.h"

TracciamentoPannello::TracciamentoPannello(NotchStateManager& stato, Puntatore& puntatore, Clock& clock,
                                           NotchPanel& pannello, QObject* parent)
    : QObject(parent), stato_(stato), puntatore_(puntatore), clock_(clock), pannello_(pannello)
{
    connect(&puntatore_, &Puntatore::spostato, this, &TracciamentoPannello::valutaHover);
    connect(&puntatore_, &Puntatore::clic, this, [this] {
        // Clicks on the panel's own live regions are the panel's, not "elsewhere".
        if (!regioneInput().contains(puntatore_.stato().posizione.toPoint()))
            chiudiSeApertaDaTastiera();
    });
    // Under XWayland a click in a native window never reaches the X server:
    // opened by the hot key, the notch holds the keyboard there, and a click
    // in any other window takes it away and closes it.
    connect(&pannello_, &NotchPanel::tastieraPersa, this, &TracciamentoPannello::chiudiSeApertaDaTastiera);
    // The open panel's input shape is its hover zone while a drag of ours
    // runs: out of the window is out of the zone. Closed at once, it no
    // longer takes back a drag that a busy moment let come back before the
    // watch's next tick.
    connect(&pannello_, &NotchPanel::trascinamentoUscito, this, [this] {
        if (vigilanza_.isActive() && stato_.currentState() == NotchState::expanded)
            chiudiPerTrascinamento();
    });
    connect(&stato_, &NotchStateManager::currentStateChanged, this, [this] {
        if (pannello_.finestraStretta() && stato_.apertaDaTastiera() && stato_.currentState() == NotchState::expanded) {
            aggiornaInterattivita();
            pannello_.prendiTastiera();
        }
    });
}

QRectF TracciamentoPannello::zonaHover() const
{
    return GeometriaPannello::zonaHover(pannello_.frameTela(), stato_);
}

void TracciamentoPannello::valutaHover()
{
    const StatoPuntatore p = puntatore_.stato();
    QRectF zona = zonaHover();
    const bool aperta = stato_.currentState() == NotchState::expanded;
    if (aperta) {
        const double m = GeometriaPannello::kMargineUscita;
        zona.adjust(-m, -m, m, m);
    }
    // Out of sight the pointer is nowhere near the notch.
    stato_.aggiornaHover(!p.fuoriVista && zona.contains(p.posizione));

    bool sopraScheda = false;
    if (stato_.currentState() == NotchState::compact && stato_.isSchedaVisibile() && !p.fuoriVista)
        sopraScheda = GeometriaPannello::rettangoloScheda(pannello_.frameTela(), stato_)
                          .contains(p.posizione);
    stato_.setIsMediaCardHovered(sopraScheda); // writes only on change
    aggiornaInterattivita();
    aggiornaSorveglianza(p);
}

void TracciamentoPannello::aggiornaSorveglianza(const StatoPuntatore& p)
{
    const double m = kVicinanza;
    puntatore_.sorvegliaDaVicino(vigilanza_.isActive()
                                 || (!p.fuoriVista && zonaHover().adjusted(-m, -m, m, m).contains(p.posizione)));
}

void TracciamentoPannello::aggiornaInterattivita()
{
    const StatoPuntatore p = puntatore_.stato();
    const auto regioni = GeometriaPannello::regioniCliccabili(stato_, pannello_.frameTela(), pannello_.rettangoliSchede());
    pannello_.aggiornaPassaggioClick(regioni, stato_.currentState() == NotchState::expanded, p.pulsantePremuto);
    aggiornaFinestra();
    if (finestraSchede_) {
        finestraSchede_->aggiornaPassaggioClick(
            GeometriaPannello::schedeCliccabili(stato_, finestraSchede_->rettangoliSchede()), false, p.pulsantePremuto);
        aggiornaFinestraSchede();
    }
}

void TracciamentoPannello::aggiungiFinestraSchede(NotchPanel& finestra)
{
    finestraSchede_ = &finestra;
    aggiornaInterattivita();
}

QRegion TracciamentoPannello::regioneInput() const
{
    return finestraSchede_ ? pannello_.regioneInput() | finestraSchede_->regioneInput() : pannello_.regioneInput();
}

void TracciamentoPannello::aggiornaFinestraSchede()
{
    // With the gap above each card, where a card coming in starts from.
    QRect carte;
    for (const QRectF& r : finestraSchede_->rettangoliSchede())
        carte |= r.adjusted(0, -GeometriaPannello::kDistaccoScheda, 0, 0).toAlignedRect();
    // Only cards going away are held: with none before, holding nothing
    // again at every move would put off giving back the last ones forever,
    // and the window, which takes every press over it, would keep covering
    // the open panel's tabs.
    if (!carte_.isEmpty() && !carte.contains(carte_)) {
        carteTenute_ |= carte_;
        restringiCarte_ = clock_.singleShot(kTenutaFinestra, [this] {
            carteTenute_ = {};
            aggiornaFinestraSchede();
        });
    }
    carte_ = carte;
    // Over the open panel a card leaving is hidden anyway, and the window
    // would take the presses meant for the tabs beneath it.
    if (stato_.currentState() == NotchState::expanded) {
        carteTenute_ = {};
        restringiCarte_.cancel();
    }
    QRect area = carte | carteTenute_;
    // A window cannot be empty: one point the strip covers anyway.
    if (area.isEmpty())
        area = QRect(zonaHover().toAlignedRect().center().x(), pannello_.frameTela().top(), 1, 1);
    finestraSchede_->adattaFinestra(area);
}

void TracciamentoPannello::aggiornaFinestra()
{
    if (pannello_.finestraStretta())
        return aggiornaFinestraStretta();
    const QRect disegnata =
        GeometriaPannello::areaDisegnata(stato_, pannello_.frameTela(), pannello_.rettangoliSchede()).toAlignedRect();
    if (adattata_ && disegnata == disegnata_)
        return;
    disegnata_ = disegnata;
    const QRect attuale = pannello_.geometry();
    if (!adattata_) {
        adattata_ = true;
        pannello_.adattaFinestra(disegnata);
        return;
    }
    // Until it rests, what was drawn before is still drawn as it goes.
    if (!attuale.contains(disegnata))
        pannello_.adattaFinestra(attuale.united(disegnata));
    restringi_ = clock_.singleShot(kTenutaFinestra, [this] { pannello_.adattaFinestra(disegnata_); });
}

void TracciamentoPannello::aggiornaFinestraStretta()
{
    QRect schede;
    for (const QRectF& r : pannello_.rettangoliSchede())
        schede |= r.toAlignedRect();
    if (!schede_.isEmpty() && !schede.contains(schede_)) {
        schedeTenute_ |= schede_;
        restringi_ = clock_.singleShot(kTenutaFinestra, [this] {
            schedeTenute_ = {};
            aggiornaFinestraStretta();
        });
    }
    schede_ = schede;
    // The notch where it is going and where it is drawn now: an opening
    // covers its whole size at once, a closing gives back what it leaves.
    const QRect area = zonaHover().toAlignedRect() | pannello_.areaMateriale() | schede | schedeTenute_;
    const QRect attuale = pannello_.geometry();
    if (!area.contains(attuale & pannello_.frameTela())) {
        const double ora = clock_.monotonic();
        const double attesa = ultimoRestringimento_ + kPassoRestringimento - ora;
        if (attesa > 0) {
            // What is drawn is covered now, what is given back waits for the step.
            if (!attuale.contains(area))
                pannello_.adattaFinestra(attuale | area);
            if (!passoStretta_)
                passoStretta_ = clock_.singleShot(attesa, [this] { aggiornaFinestraStretta(); });
            return;
        }
        ultimoRestringimento_ = ora;
    }
    passoStretta_.cancel();
    pannello_.adattaFinestra(area);
}

void TracciamentoPannello::cediAiBanner(OsservatoreBanner& banner)
{
    banner_ = &banner;
    // An open notch is the user's at work: it gives way once it closes.
    auto aggiorna = [this] {
        const bool cedi = banner_->visibile() && stato_.currentState() != NotchState::expanded;
        pannello_.cediIlPosto(cedi);
        if (finestraSchede_)
            finestraSchede_->cediIlPosto(cedi);
    };
    connect(&banner, &OsservatoreBanner::visibileChanged, this, aggiorna);
    connect(&stato_, &NotchStateManager::currentStateChanged, this, aggiorna);
}

void TracciamentoPannello::chiudiSeApertaDaTastiera()
{
    if (stato_.apertaDaTastiera() && stato_.currentState() == NotchState::expanded)
        stato_.chiudiSubito();
}

void TracciamentoPannello::avviaVigilanzaTrascinamento()
{
    vigilanza_ = clock_.repeating(kPassoVigilanza, [this] { passoVigilanza(); });
    trascinamentoInCorso(true);
    aggiornaSorveglianza(puntatore_.stato());
}

void TracciamentoPannello::trascinamentoInCorso(bool inCorso)
{
    pannello_.setTrascinamentoInCorso(inCorso);
    if (finestraSchede_)
        finestraSchede_->setTrascinamentoInCorso(inCorso);
}

void TracciamentoPannello::passoVigilanza()
{
    const StatoPuntatore p = puntatore_.stato();
    if (!p.pulsantePremuto) {
        vigilanza_.cancel(); // the drag is over; the notch keeps its state
        aggiornaSorveglianza(p);
        return;
    }
    if (stato_.currentState() == NotchState::expanded && (p.fuoriVista || !zonaHover().contains(p.posizione)))
        chiudiPerTrascinamento();
}

void TracciamentoPannello::chiudiPerTrascinamento()
{
    stato_.chiudiSubito();
    vigilanza_.cancel();
    aggiornaSorveglianza(puntatore_.stato());
}
