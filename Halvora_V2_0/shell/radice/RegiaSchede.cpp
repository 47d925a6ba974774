#include "radice/RegiaSchede.h"

#include "schede/AttivitaCardView.h"
#include "AttivitaManager.h"
#include "CalendarioManager.h"
#include "CompactMediaCard.h"
#include "schede/CostruttoreSchede.h"
#include "servizi/MonitorSchermoIntero.h"
#include "NotchStateManager.h"
#include "PropostaVideoCardView.h"
#include "schede/RotazioneSchede.h"
#include "schede/SlotScheda.h"
#include "schede/TransizioneScheda.h"
#include "UsoIAMonitor.h"
#include "VideoNotchManager.h"
#include "VoiceManager.h"
#include "AggiornamentoManager.h"
#include "PomodoroManager.h"
#include "radice/FormaInMoto.h"
#include "servizi/SettingsManager.h"
#include "UserDefaults.h"
#include "VideoNotchCardView.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

using namespace CatenaSchede;

RegiaSchede::RegiaSchede(Fonti fonti)
    : f_(std::move(fonti)),
      costruttore_(std::make_unique<CostruttoreSchede>(CostruttoreSchede::Fonti{
          .clock = f_.clock,
          .media = f_.gestori.media,
          .voce = f_.gestori.voce,
          .pomodoro = f_.gestori.pomodoro,
          .calendario = f_.gestori.calendario,
          .video = f_.gestori.video,
          .aggiornamento = f_.gestori.aggiornamento,
          .installazione = f_.installazione,
          .chiudiInstallazione = [this] { f_.stato.setInstallazioneDaSistemare(false); },
      })),
      rotazione_(std::make_unique<RotazioneSchede>(f_.clock, [this] { return idonee().size(); }))
{
    // The exit of a card is cut by the notch shape: an opening notch covers it.
    f_.slot.setSotto([this] { return f_.forma.formaDisegnata(); });
    f_.slot.setRiponi([this](QWidget* scheda) { return riponi(scheda); });
    // A card held back while the notch closed comes once the shape is the strip.
    connect(&f_.forma, &FormaInMoto::passo, this, [this] {
        if (rimandata_ && f_.forma.alLembo())
            aggiorna();
    });
}

RegiaSchede::~RegiaSchede() = default;

QList<SchedaPersistente> RegiaSchede::idonee() const
{
    return CatenaSchede::idonee(f_.stato.registrazioneAttiva(), f_.stato.isTimerAttivo(), impegnoDaMostrare(),
                                usoIAPresente(), f_.stato.isMediaActive());
}

Ingressi RegiaSchede::ingressi() const
{
    Ingressi in;
    in.chiusa = f_.stato.currentState() == NotchState::compact;
    in.schermoIntero = f_.gestori.schermoIntero.attivo();
    in.allarmeAttivo = allarmeAttivo();
    in.promemoriaDaAvvisare = f_.gestori.calendario && f_.gestori.calendario->daAvvisare().has_value();
    in.impegnoPresente = f_.gestori.calendario && f_.gestori.calendario->prossimo().has_value();
    in.video = f_.gestori.video ? f_.gestori.video->stato().tipo : StatoVideo::chiuso;
    in.propostaVideo = f_.gestori.video && f_.gestori.video->proposta().has_value();
    in.installazioneDaSistemare = f_.stato.installazioneDaSistemare();
    in.aggiornamentoDisponibile = f_.gestori.aggiornamento && !f_.gestori.aggiornamento->versioneDisponibile().isEmpty();
    in.attivitaCorrente = f_.attivita.corrente().has_value();
    in.usoIAPresente = usoIAPresente();
    in.persistente = correntePersistente(idonee(), rotazione_->indice());
    return in;
}

void RegiaSchede::aggiornaVisibilita()
{
    const bool persistente = f_.stato.isMediaActive() || f_.stato.isTimerAttivo() || f_.stato.registrazioneAttiva()
                             || f_.attivita.corrente().has_value() || impegnoDaMostrare() || usoIAPresente();
    const bool nuovo = visibilitaScheda(ingressi(), persistente);
    if (nuovo == f_.stato.isSchedaVisibile())
        return;
    f_.stato.setIsSchedaVisibile(nuovo);
    if (!nuovo)
        f_.stato.setIsMediaCardHovered(false);
}

void RegiaSchede::aggiornaRichiestaClick()
{
    f_.stato.setSchedaRichiedeClick(richiestaClick(ingressi(), f_.gestori.voce && f_.gestori.voce->isRecording()));
}

void RegiaSchede::aggiorna()
{
    const Scheda nuova = scegli(ingressi());
    // A closing notch brings its card back once the shape has drawn in to
    // the strip, not over the panel still closing.
    rimandata_ = nuova != Scheda::nessuna && !f_.slot.scheda() && f_.stato.currentState() == NotchState::compact
                     && f_.vista.isVisible() && f_.forma.inMoto() && !f_.forma.alLembo();
    if (rimandata_) {
        QMetaObject::invokeMethod(this, &RegiaSchede::prepara, Qt::QueuedConnection);
        return;
    }
    const ContenutoScheda dovuto = contenutoDovuto(nuova);
    // The notice and the offer shown are those of the card in the slot.
    ContenutoScheda mostrato = contenuto_;
    auto* attuale = qobject_cast<AttivitaCardView*>(f_.slot.scheda());
    mostrato.attivita = attuale ? std::optional(attuale->attivita()) : std::nullopt;
    auto* offerta = qobject_cast<PropostaVideoCardView*>(f_.slot.scheda());
    mostrato.proposta = offerta ? std::optional(offerta->proposta()) : std::nullopt;
    const bool stessa = stessaScheda(scheda_, mostrato, nuova, dovuto);
    const bool altra = nuova != scheda_;
    scheda_ = nuova;
    contenuto_ = dovuto;
    if (altra)
        emit schedaCambiata();
    if (stessa) {
        // A card made ahead and not brought (the notch opened again) would be stale next time.
        if (std::exchange(pronta_, std::nullopt))
            f_.slot.prepara(nullptr);
        return;
    }
    const CostruttoreSchede::Costruita costruita = costruisci(nuova, dovuto);
    QWidget* card = costruita.scheda;
    // A card that comes under the pointer comes faded out. (The video card
    // embeds a native window, which an effect cannot draw; it never fades.)
    if (card && sbiadisceAlPassaggio(nuova, allarmeAttivo()) && f_.stato.isMediaCardHovered()) {
        auto* effetto = new QGraphicsOpacityEffect(card);
        effetto->setOpacity(0);
        card->setGraphicsEffect(effetto);
    }
    // Until the slot has handed the card leaving over, it is the current one.
    f_.slot.imposta(card, costruita.area, costruita.ingresso,
                   daRotazione_ ? TransizioneScheda::kMollaRotazione : TransizioneScheda::kMolla);
    corrente_ = card ? std::optional(SchedaPronta{nuova, dovuto, costruita, card}) : std::nullopt;
    f_.forma.disponi();
}

bool RegiaSchede::riponi(QWidget* scheda)
{
    // The rotation's cards come back every few seconds: each is made once.
    // A card drawn through a fading effect is made anew.
    static constexpr int kRiposte = 2;
    if (!corrente_ || corrente_->vista != scheda || scheda->graphicsEffect())
        return false;
    switch (corrente_->tipo) {
    case Scheda::registrazione:
    case Scheda::timer:
    case Scheda::impegno:
    case Scheda::usoIA:
    case Scheda::musica:
        break;
    default:
        return false;
    }
    riposte_.prepend(*std::exchange(corrente_, std::nullopt));
    while (riposte_.size() > kRiposte)
        if (QWidget* via = riposte_.takeLast().vista)
            via->deleteLater();
    return true;
}

std::optional<CostruttoreSchede::Costruita> RegiaSchede::ripresa(Scheda nuova, const ContenutoScheda& dovuto)
{
    for (qsizetype i = 0; i < riposte_.size(); ++i) {
        if (riposte_[i].tipo != nuova)
            continue;
        SchedaPronta r = riposte_.takeAt(i);
        // A card of that kind showing something else no longer comes back.
        if (!r.vista || f_.stato.isMediaCardHovered() || !stessaScheda(nuova, r.contenuto, nuova, dovuto)) {
            if (r.vista)
                r.vista->deleteLater();
            return std::nullopt;
        }
        if (auto* media = qobject_cast<CompactMediaCard*>(r.vista.data()))
            media->setOndeAnimate(true);
        return r.costruita;
    }
    return std::nullopt;
}

ContenutoScheda RegiaSchede::contenutoDovuto(Scheda nuova) const
{
    ContenutoScheda dovuto;
    dovuto.attivita = f_.attivita.corrente();
    dovuto.proposta = f_.gestori.video ? f_.gestori.video->proposta() : std::nullopt;
    dovuto.usoIA = nuova == Scheda::usoIA && f_.gestori.usoIA ? f_.gestori.usoIA->statoPerTacca() : std::nullopt;
    if (nuova == Scheda::impegno && f_.gestori.calendario)
        dovuto.impegno = f_.gestori.calendario->prossimo();
    if (nuova == Scheda::promemoria && f_.gestori.calendario)
        dovuto.promemoria = f_.gestori.calendario->daAvvisare();
    dovuto.allarme = nuova == Scheda::timer && allarmeAttivo();
    dovuto.aggiornamento = nuova == Scheda::aggiornamento ? campiAggiornamento() : std::nullopt;
    return dovuto;
}

CostruttoreSchede::Costruita RegiaSchede::costruisci(Scheda nuova, const ContenutoScheda& dovuto)
{
    // The card made ahead, while it still is the card due.
    if (prontaPer(nuova, dovuto))
        return std::exchange(pronta_, std::nullopt)->costruita;
    pronta_.reset();
    if (auto r = ripresa(nuova, dovuto))
        return *r;
    // The video card is the root view's own: it resizes the slot as it goes.
    CostruttoreSchede::Costruita costruita;
    if (nuova == Scheda::video)
        costruita.scheda = creaSchedaVideo(costruita.area);
    else
        costruita = costruttore_->costruisci(nuova, dovuto, !f_.stato.isMediaCardHovered());
    return costruita;
}

void RegiaSchede::prepara()
{
    // Queued from the step that held the card back: it runs between two
    // frames, and the frame that brings the card in only shows it. A card
    // under the pointer (it comes faded) and the video card (a native
    // window) are made when they come.
    if (!rimandata_ || f_.stato.isMediaCardHovered())
        return;
    const Scheda nuova = scegli(ingressi());
    if (nuova == Scheda::nessuna || nuova == Scheda::video)
        return;
    const ContenutoScheda dovuto = contenutoDovuto(nuova);
    if (prontaPer(nuova, dovuto))
        return;
    const auto ripresa = this->ripresa(nuova, dovuto);
    const CostruttoreSchede::Costruita costruita = ripresa ? *ripresa : costruttore_->costruisci(nuova, dovuto, true);
    if (!costruita.scheda)
        return;
    pronta_ = SchedaPronta{nuova, dovuto, costruita, costruita.scheda};
    f_.slot.prepara(costruita.scheda);
}

bool RegiaSchede::prontaPer(Scheda nuova, const ContenutoScheda& dovuto) const
{
    return pronta_ && pronta_->vista && pronta_->tipo == nuova && !f_.stato.isMediaCardHovered()
           && stessaScheda(nuova, pronta_->contenuto, nuova, dovuto);
}

void RegiaSchede::ricalcola()
{
    aggiornaVisibilita();
    aggiornaRichiestaClick();
    aggiorna();
}

void RegiaSchede::ruota(bool animato)
{
    daRotazione_ = animato;
    aggiorna();
    daRotazione_ = false;
}

bool RegiaSchede::usoIAPresente() const
{
    return f_.gestori.usoIA && f_.gestori.impostazioni.mostraUsoIA() && f_.gestori.usoIA->statoPerTacca().has_value();
}

bool RegiaSchede::allarmeAttivo() const
{
    return f_.gestori.pomodoro && f_.gestori.pomodoro->allarmeAttivo();
}

bool RegiaSchede::impegnoDaMostrare() const
{
    return f_.gestori.impostazioni.mostraProssimoImpegno() && f_.gestori.calendario
           && f_.gestori.calendario->prossimo();
}

void RegiaSchede::seguiPuntatore()
{
    if (auto* media = qobject_cast<CompactMediaCard*>(f_.slot.scheda()))
        media->setOndeAnimate(!f_.stato.isMediaCardHovered());
    QWidget* card = f_.slot.scheda();
    if (!card || !sbiadisceAlPassaggio(scheda_, allarmeAttivo()))
        return;
    // Fading cards give way to the pointer, ease-in-out over 0.22 s. The
    // effect comes only for the fade: a card drawn through one repaints
    // more dearly with each frame of what moves on it.
    auto* effetto = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    if (!effetto) {
        effetto = new QGraphicsOpacityEffect(card);
        card->setGraphicsEffect(effetto);
    }
    auto* a = new QPropertyAnimation(effetto, "opacity", effetto);
    a->setDuration(220);
    a->setEasingCurve(QEasingCurve::InOutQuad);
    a->setEndValue(f_.stato.isMediaCardHovered() ? 0.0 : 1.0);
    // Let go of after the animation, which the effect owns, has ended.
    connect(
        a, &QAbstractAnimation::finished, card,
        [card, effetto] {
            if (card->graphicsEffect() == effetto && effetto->opacity() >= 1)
                card->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<AggiornamentoCardView::Campi> RegiaSchede::campiAggiornamento() const
{
    const AggiornamentoManager* m = f_.gestori.aggiornamento;
    if (!m || m->versioneDisponibile().isEmpty())
        return std::nullopt;
    const QString passo = m->passoAggiornamento();
    return AggiornamentoCardView::Campi{m->versioneDisponibile(), passo.isEmpty() ? std::nullopt : std::optional(passo),
                                        m->erroreAggiornamento(), m->installata(), !m->urlPacchetto().isEmpty()};
}

QWidget* RegiaSchede::creaSchedaVideo(QRectF& area)
{
    if (!f_.gestori.video)
        return nullptr;
    static const QString chiave = QStringLiteral("videoNotch.larghezza");
    UserDefaults& impostazioni = f_.impostazioni;
    bool numero = false;
    const double salvata = impostazioni.value(chiave, VideoNotchCardView::kLarghezzaPredefinita).toDouble(&numero);
    auto* v = new VideoNotchCardView(*f_.gestori.video, numero ? salvata : VideoNotchCardView::kLarghezzaPredefinita,
                                     [&impostazioni](double l) { impostazioni.setValue(chiave, l); });
    connect(v, &VideoNotchCardView::dimensioneChanged, this, [this, v] {
        if (f_.slot.scheda() == v) {
            f_.slot.aggiornaArea(v->rettangoloScheda());
            f_.forma.disponi();
        }
    });
    area = v->rettangoloScheda();
    return v;
}
