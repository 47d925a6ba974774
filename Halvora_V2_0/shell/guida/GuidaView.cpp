/*
 * Runs the onboarding guide as one self-painted widget: a header with "Salta", an illustration,
 * the current page's title and text, a footer with "Indietro" and a capsule button, and on the
 * agents' page a row of copy buttons with a note. `vai` moves between pages by restarting the
 * spring `transizione_` and aiming the `evidenza_` springs at the new page's highlight.
 * `animatore_` steps all of these springs and repaints on each step, and `paintEvent` reads their
 * values to slide and fade the pages. Each control's rectangle is recomputed from fonts and widget
 * size on demand, and both hit-testing and painting use the same rectangles, so they stay in step.
 * Copy buttons put a prompt on the clipboard and fade a per-agent confirmation in and out; a
 * `clock_` timer ends each confirmation.
 */
#include "guida/GuidaView.h"

#include "finestra/Disegno.h"
#include "avvio/IstruzioniHook.h"
#include "Pasteboard.h"
#include "SchedaChiusa.h"
#include "Simboli.h"
#include "Testi.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

// Indexed by page number, so the order must match `paginaModulo` (pages 1 to 7) and
// `kPaginaAgenti` (9). The entries are only marked for translation here; `Testi::tr` translates
// them where they are measured or drawn.
const GuidaView::Pagina kTestiPagine[GuidaView::kPagine] = {
    {QT_TRANSLATE_NOOP("Halvora", "Benvenuto in Orbelle"),
     QT_TRANSLATE_NOOP("Halvora", "Passa il mouse sulla tacca per aprirla, allontanalo per chiuderla. In alto ci sono i "
                                  "moduli: te li presento uno alla volta.")},
    {QT_TRANSLATE_NOOP("Halvora", "Vassoio"),
     QT_TRANSLATE_NOOP("Halvora", "Trascina qui file, link e immagini per averli sempre a portata. Da qui fai anche "
                                  "screenshot e converti i file in PDF, JPEG o ZIP.")},
    {QT_TRANSLATE_NOOP("Halvora", "Appunti"),
     QT_TRANSLATE_NOOP("Halvora", "Tutto quello che copi resta qui, pronto da incollare di nuovo. Le password copiate "
                                  "dai gestori di password non vengono salvate.")},
    {QT_TRANSLATE_NOOP("Halvora", "Calendario"),
     QT_TRANSLATE_NOOP("Halvora", "I tuoi impegni di oggi e i promemoria, con l'ora esatta e le ripetizioni. Prima di "
                                  "una riunione la tacca te lo ricorda.")},
    {QT_TRANSLATE_NOOP("Halvora", "Timer"),
     QT_TRANSLATE_NOOP("Halvora", "Un timer per concentrarti a blocchi, con le pause, o uno libero della durata che "
                                  "vuoi. Il conto alla rovescia resta visibile a tacca chiusa.")},
    {QT_TRANSLATE_NOOP("Halvora", "Memo vocali"),
     QT_TRANSLATE_NOOP("Halvora", "Registra un'idea al volo e ritrovala anche scritta: ogni memo viene trascritto.")},
    {QT_TRANSLATE_NOOP("Halvora", "Musica e video"),
     QT_TRANSLATE_NOOP("Halvora", "Controlla Spotify, Apple Music e i video nel browser. Con «Guarda nella tacca» un "
                                  "video di YouTube continua qui mentre lavori.")},
    {QT_TRANSLATE_NOOP("Halvora", "Specchio"),
     QT_TRANSLATE_NOOP("Halvora", "La fotocamera a portata di clic, per un'occhiata veloce prima di una videochiamata. "
                                  "Si spegne da sola quando chiudi la tacca.")},
    {QT_TRANSLATE_NOOP("Halvora", "Sotto la tacca"),
     QT_TRANSLATE_NOOP("Halvora", "Quando serve compare una scheda sotto la tacca chiusa: il brano in ascolto, il "
                                  "timer, il prossimo impegno, i file appena scaricati.")},
    {QT_TRANSLATE_NOOP("Halvora", "Claude e ChatGPT"),
     QT_TRANSLATE_NOOP("Halvora", "Vedi quanto ti resta della sessione nell'app che stai usando. Se attivi gli "
                                  "avvisi, la tacca ti dice quando hanno finito o quando ti aspettano.")},
    {QT_TRANSLATE_NOOP("Halvora", "Impostazioni e pulsante rosso"),
     QT_TRANSLATE_NOOP("Halvora", "Con l'ingranaggio scegli lingua, avvio al login e cosa mostrare sotto la tacca. Il "
                                  "pulsante rosso ferma tutto al volo: musica, fotocamera, registrazione e timer.")},
};

// Padding of the header, the text column and the footer.
constexpr double kSopraTestata = 14;
constexpr double kLatiTestata = 22;
constexpr double kSottoTestata = 10;
constexpr double kLatiTesto = 28;
constexpr double kSopraTesto = 14;
constexpr double kSpazioTitolo = 6;
constexpr double kSopraCopia = 5;
constexpr double kSpazioCopia = 8;
constexpr double kAltezzaCopia = 20;
constexpr double kSopraNota = 6;
constexpr double kLatiPiede = 22;
constexpr double kSottoPiede = 16;
// Padding on each side of the capsule label: 14 px left and right, 5 px top and bottom.
constexpr QSizeF kImbottituraCapsula{14, 5};
// The hit area of a plain text button reaches a little past its text.
constexpr QMarginsF kMargineTocco{6, 4, 6, 4};

// Sizes are set in pixels, not points, so text metrics line up with the pixel constants of the
// layout.
QFont carattere(int pixel, QFont::Weight peso)
{
    QFont f;
    f.setPixelSize(pixel);
    f.setWeight(peso);
    return f;
}

QFont fontTitolo() { return carattere(17, QFont::DemiBold); }
QFont fontTesto() { return carattere(13, QFont::Normal); }
QFont fontSalta() { return carattere(11, QFont::Medium); }
QFont fontIndietro() { return carattere(12, QFont::Medium); }
QFont fontPrincipale() { return carattere(12, QFont::DemiBold); }
QFont fontCopia() { return carattere(10, QFont::DemiBold); }
QFont fontNota() { return carattere(10, QFont::Normal); }

using AspettoScheda::terziario;

QString notaCopia()
{
    QString nota = Testi::tr("Copia il messaggio e incollalo nell'app. ChatGPT poi chiede di approvarlo con /hooks.");
    // A word joiner keeps "/hooks" whole: line breaking would split it after the slash.
    return nota.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
}

// Gives the label for either state, which lets callers measure both and blend the widths while the
// confirmation fades.
QString etichettaCopiaDi(FornitoreIA f, bool copiato)
{
    if (copiato)
        return Testi::tr("Copiato");
    return f == FornitoreIA::claude ? Testi::tr("Copia per Claude Code") : Testi::tr("Copia per ChatGPT");
}

// Wraps the text in a box of the given width and a height tall enough not to cut it, then returns
// the wrapped height.
double altezzaTesto(const QFont& f, double larghezza, const QString& testo)
{
    return QFontMetricsF(f).boundingRect(QRectF(0, 0, larghezza, 10000), Qt::TextWordWrap, testo).height();
}

// Width of a copy button holding `etichetta`: symbol, gap, text, padding.
double larghezzaCopia(const QString& etichetta)
{
    // The 8s are the side padding, 11 the symbol and 4 the gap before the text; a label 60 px wide
    // gives 8 + 11 + 4 + 60 + 8 = 91.
    return 8 + 11 + 4 + QFontMetricsF(fontCopia()).horizontalAdvance(etichetta) + 8;
}

// Any agent other than Claude maps to 1; the result indexes the two-slot arrays `scadenzaCopia_`
// and `faseCopia_`.
int indice(FornitoreIA f)
{
    return f == FornitoreIA::claude ? 0 : 1;
}

} // namespace

const GuidaView::Pagina& GuidaView::pagina(int i)
{
    // An out-of-range index yields the nearest page: -3 gives page 0 and 20 gives page 10.
    return kTestiPagine[std::clamp(i, 0, kPagine - 1)];
}

// Pages 0, 8, 9 and 10 present no module, so their illustration gets no tab highlight.
std::optional<NotchTab> GuidaView::paginaModulo(int i)
{
    switch (i) {
    case 1: return NotchTab::tray;
    case 2: return NotchTab::clipboard;
    case 3: return NotchTab::calendario;
    case 4: return NotchTab::pomodoro;
    case 5: return NotchTab::memo;
    case 6: return NotchTab::media;
    case 7: return NotchTab::mirror;
    default: return std::nullopt;
    }
}

GuidaView::GuidaView(Pasteboard& appunti, Clock& clock, QWidget* parent)
    : QWidget(parent), appunti_(appunti), clock_(clock)
{
    // Takes the guide's fixed size at once, so geometry computed before the first layout is
    // already correct.
    resize(sizeHint());
    animatore_.segui(&transizione_);
    // The highlight springs jump to page 0's values instead of animating there; `transizione_`
    // starts at 1, so nothing slides in on the first paint.
    const IllustrazioneGuida::Evidenza iniziale = IllustrazioneGuida::evidenzaPagina(0, std::nullopt);
    for (size_t i = 0; i < evidenza_.size(); ++i) {
        evidenza_[i].salta(iniziale[i]);
        animatore_.segui(&evidenza_[i]);
    }
    connect(&animatore_, &AnimatoreMolle::passo, this, qOverload<>(&QWidget::update));
    // One 200 ms fade per agent, from 0 (copy label) to 1 (confirmation).
    for (int i = 0; i < 2; ++i) {
        faseCopia_[i] = new QVariantAnimation(this);
        faseCopia_[i]->setDuration(200);
        faseCopia_[i]->setEasingCurve(QEasingCurve::InOutQuad);
        // With start and end both 0, `faseCopia` reads 0 before any copy, because an animation
        // that is not running reports its end value.
        faseCopia_[i]->setStartValue(0.0);
        faseCopia_[i]->setEndValue(0.0);
        connect(faseCopia_[i], &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

GuidaView::~GuidaView() = default;

QSize GuidaView::sizeHint() const
{
    return NotchStateManager::kDimensioneGuida.toSize();
}

void GuidaView::vai(int di)
{
    const int obiettivo = passo_ + di;
    // Going past either end is ignored: on page 10, `vai(1)` targets 11 and returns with nothing
    // changed.
    if (obiettivo < 0 || obiettivo >= kPagine)
        return;
    avanti_ = di > 0;
    passoPrecedente_ = passo_;
    passo_ = obiettivo;
    // Restarts from 0 even when a change is still running, so the page that was current until now
    // slides out from its start.
    transizione_.salta(0);
    transizione_.vaiA(1, 0.4, 0.72);
    const IllustrazioneGuida::Evidenza e = IllustrazioneGuida::evidenzaPagina(passo_, paginaModulo(passo_));
    for (size_t i = 0; i < evidenza_.size(); ++i)
        evidenza_[i].vaiA(e[i], 0.4, 0.72);
    animatore_.avvia();
    update();
}

void GuidaView::copia(FornitoreIA fornitore)
{
    appunti_.setString(IstruzioniHook::promptInstallazioneHook(fornitore));
    // Only one agent shows its confirmation at a time, so the other agent's confirmation fades
    // back first.
    if (copiato_ && *copiato_ != fornitore)
        animaCopiato(*copiato_, false);
    copiato_ = fornitore;
    animaCopiato(fornitore, true);
    // Each expiry clears only its own agent, so a later copy of the other
    // one keeps its confirmation for its full 2 s; a second copy of the same
    // agent leaves the first copy's expiry in place.
    TimerHandle& scadenza = scadenzaCopia_[indice(fornitore)];
    if (scadenza)
        return;
    scadenza = clock_.singleShot(kDurataCopiato, [this, fornitore] {
        // If another agent's copy has taken `copiato_` since then, this expiry leaves it alone.
        if (copiato_ != fornitore)
            return;
        copiato_.reset();
        animaCopiato(fornitore, false);
    });
}

void GuidaView::animaCopiato(FornitoreIA fornitore, bool acceso)
{
    // Starts from the value shown now, so reversing mid-fade does not jump: at 0.5, turning off
    // runs from 0.5 to 0.
    QVariantAnimation* a = faseCopia_[indice(fornitore)];
    const double da = faseCopia(fornitore);
    a->stop();
    a->setStartValue(da);
    a->setEndValue(acceso ? 1.0 : 0.0);
    a->start();
    update();
}

double GuidaView::faseCopia(FornitoreIA fornitore) const
{
    const QVariantAnimation* a = faseCopia_[indice(fornitore)];
    // When stopped or finished, the end value is reported, so `completaAnimazioni` stopping a fade
    // makes it show its target at once.
    return a->state() == QAbstractAnimation::Running ? a->currentValue().toDouble() : a->endValue().toDouble();
}

void GuidaView::completaAnimazioni()
{
    // Brings every spring to its target; stopping the fades then lets `faseCopia` report their end
    // values.
    animatore_.completa();
    for (QVariantAnimation* a : faseCopia_)
        a->stop();
    update();
}

void GuidaView::fine()
{
    // Ended is final: a second press while the guide fades out changes nothing.
    if (finita_)
        return;
    finita_ = true;
    emit onFine();
}

QString GuidaView::etichettaPrincipale() const
{
    // The last page's capsule reads "Inizia", and `premi` ends the guide on it instead of moving
    // on.
    return passo_ == kPagine - 1 ? Testi::tr("Inizia") : Testi::tr("Avanti");
}

QString GuidaView::etichettaCopia(FornitoreIA fornitore) const
{
    return etichettaCopiaDi(fornitore, copiato_ == fornitore);
}

QRectF GuidaView::rettangoloSalta() const
{
    const QFontMetricsF m(fontSalta());
    const double l = m.horizontalAdvance(Testi::tr("Salta"));
    // Right-aligned in the header and as wide as the translated word, so the position changes with
    // the language.
    return QRectF(width() - kLatiTestata - l, kSopraTestata, l, m.height());
}

QRectF GuidaView::rettangoloPrincipale() const
{
    const QFontMetricsF m(fontPrincipale());
    const QSizeF s(m.horizontalAdvance(etichettaPrincipale()) + 2 * kImbottituraCapsula.width(),
                   m.height() + 2 * kImbottituraCapsula.height());
    // The capsule fits the label plus padding and is anchored to the bottom-right corner, inside
    // the footer margins.
    return QRectF(QPointF(width() - kLatiPiede - s.width(), height() - kSottoPiede - s.height()), s);
}

QRectF GuidaView::rettangoloIndietro() const
{
    const QFontMetricsF m(fontIndietro());
    const QRectF principale = rettangoloPrincipale();
    // Centred vertically on the capsule, so both footer buttons share one baseline whatever their
    // font heights.
    return QRectF(kLatiPiede, principale.center().y() - m.height() / 2, m.horizontalAdvance(Testi::tr("Indietro")),
                  m.height());
}

QRectF GuidaView::rettangoloTitolo() const
{
    // Sits below the header, the illustration strip of `kAltezza` and `kSopraTesto`; the width is
    // kept at zero or more on a very narrow widget.
    const double y = rettangoloSalta().bottom() + kSottoTestata + IllustrazioneGuida::kAltezza + kSopraTesto;
    return QRectF(kLatiTesto, y, std::max(0.0, width() - 2 * kLatiTesto), QFontMetricsF(fontTitolo()).height());
}

double GuidaView::fondoTesto(int pagina) const
{
    const QRectF r = rettangoloTitolo();
    // Depends on the page's wrapped text, so the copy row's height changes with language and
    // width.
    return r.bottom() + kSpazioTitolo + altezzaTesto(fontTesto(), r.width(), Testi::tr(kTestiPagine[pagina].testo));
}

std::optional<QRectF> GuidaView::rettangoloCopia(FornitoreIA fornitore) const
{
    // Uses `passo_`, not the page drawn, so the buttons take clicks only while the agents' page is
    // current, even as it slides in.
    if (passo_ != kPaginaAgenti)
        return std::nullopt;
    const double y = fondoTesto(kPaginaAgenti) + kSopraCopia;
    double x = kLatiTesto;
    for (FornitoreIA f : kFornitoriIA) {
        const double fase = std::clamp(faseCopia(f), 0.0, 1.0);
        // Blends the two label widths by the fade, exactly as `disegnaCopia` does, so clicks track
        // a button that is widening: widths 100 and 60 at phase 0.5 give 80.
        const double l = larghezzaCopia(etichettaCopiaDi(f, false)) * (1 - fase) +
                         larghezzaCopia(etichettaCopiaDi(f, true)) * fase;
        if (f == fornitore)
            return QRectF(x, y, l, kAltezzaCopia);
        x += l + kSpazioCopia;
    }
    return std::nullopt;
}

GuidaView::Controllo GuidaView::controlloIn(QPointF punto) const
{
    // Checked in order; the text-only buttons get a hit area enlarged by `kMargineTocco`, while
    // the capsule and copy buttons use their drawn bounds.
    if (rettangoloSalta().marginsAdded(kMargineTocco).contains(punto))
        return Controllo::salta;
    if (rettangoloIndietro().marginsAdded(kMargineTocco).contains(punto))
        return Controllo::indietro;
    if (rettangoloPrincipale().contains(punto))
        return Controllo::principale;
    if (const auto r = rettangoloCopia(FornitoreIA::claude); r && r->contains(punto))
        return Controllo::copiaClaude;
    if (const auto r = rettangoloCopia(FornitoreIA::codex); r && r->contains(punto))
        return Controllo::copiaCodex;
    return Controllo::nessuno;
}

void GuidaView::mousePressEvent(QMouseEvent* e)
{
    // A press with another button, or one after the guide ended, records no control, so the
    // release that follows does nothing.
    premuto_ = e->button() == Qt::LeftButton && !finita_ ? controlloIn(e->position()) : Controllo::nessuno;
    update();
}

void GuidaView::mouseReleaseEvent(QMouseEvent* e)
{
    const Controllo c = premuto_;
    premuto_ = Controllo::nessuno;
    update();
    // A press counts when released over the same control, as with any button.
    if (c != Controllo::nessuno && e->button() == Qt::LeftButton && controlloIn(e->position()) == c)
        premi(c);
}

void GuidaView::premi(Controllo c)
{
    // Guards key presses and any call made after the end, beyond the mouse path.
    if (finita_)
        return;
    switch (c) {
    case Controllo::salta: fine(); break;
    case Controllo::indietro: vai(-1); break;
    case Controllo::principale:
        if (passo_ == kPagine - 1)
            fine();
        else
            vai(1);
        break;
    case Controllo::copiaClaude: copia(FornitoreIA::claude); break;
    case Controllo::copiaCodex: copia(FornitoreIA::codex); break;
    case Controllo::nessuno: break;
    }
}

void GuidaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    // A pressed control is drawn at 60% opacity while the button is held.
    auto premuto = [this](Controllo c) { return premuto_ == c ? 0.6 : 1.0; };

    p.setOpacity(premuto(Controllo::salta));
    p.setFont(fontSalta());
    p.setPen(Disegno::secondario());
    p.drawText(rettangoloSalta(), Qt::AlignCenter, Testi::tr("Salta"));
    p.setOpacity(1);

    disegnaIllustrazione(p);

    // The page moves in from the trailing edge going forward, from the
    // leading edge going back, and the old one leaves the other way.
    const double t = transizione_.valore();
    const double verso = avanti_ ? 1 : -1;
    // Skipped on the first page, where the previous page is the current one, and once the spring
    // reaches 1.
    if (t < 1 && passoPrecedente_ != passo_)
        disegnaPagina(p, passoPrecedente_, -verso * width() * t, 1 - t);
    disegnaPagina(p, passo_, verso * width() * (1 - t), t);

    p.setOpacity(premuto(Controllo::indietro));
    p.setFont(fontIndietro());
    p.setPen(Disegno::secondario());
    p.drawText(rettangoloIndietro(), Qt::AlignCenter, Testi::tr("Indietro"));

    p.setOpacity(premuto(Controllo::principale));
    const QRectF principale = rettangoloPrincipale();
    p.setPen(Qt::NoPen);
    p.setBrush(Disegno::primario());
    p.drawRoundedRect(principale, principale.height() / 2, principale.height() / 2);
    p.setFont(fontPrincipale());
    p.setPen(Qt::black);
    p.drawText(principale, Qt::AlignCenter, etichettaPrincipale());
}

void GuidaView::disegnaIllustrazione(QPainter& p)
{
    using namespace IllustrazioneGuida;
    const QRectF area(0, rettangoloSalta().bottom() + kSottoTestata, width(), kAltezza);
    Evidenza evidenza{};
    for (size_t i = 0; i < evidenza.size(); ++i)
        evidenza[i] = evidenza_[i].valore();
    const Tipo nuovo = tipoPagina(passo_);
    // When both pages use the same illustration type, it is drawn once at full opacity, and only
    // the shared highlight springs move; otherwise the two types cross-fade.
    const Tipo vecchio = tipoPagina(passoPrecedente_);
    const double t = std::clamp(transizione_.valore(), 0.0, 1.0);
    if (nuovo == vecchio) {
        disegna(p, nuovo, area, evidenza, 1);
        return;
    }
    disegna(p, vecchio, area, evidenza, 1 - t);
    disegna(p, nuovo, area, evidenza, t);
}

void GuidaView::disegnaPagina(QPainter& p, int pagina, double spostamento, double opacita)
{
    // Spring values outside 0 to 1 are clamped, and a fully faded page is skipped without drawing.
    opacita = std::clamp(opacita, 0.0, 1.0);
    if (opacita <= 0)
        return;
    // Saving and restoring keeps the slide offset and opacity away from the footer painted
    // afterwards.
    p.save();
    p.setOpacity(opacita);
    p.translate(spostamento, 0);
    const QRectF titolo = rettangoloTitolo();
    p.setFont(fontTitolo());
    p.setPen(Disegno::primario());
    p.drawText(titolo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Testi::tr(kTestiPagine[pagina].titolo));
    const QString testo = Testi::tr(kTestiPagine[pagina].testo);
    const QRectF corpo(titolo.left(), titolo.bottom() + kSpazioTitolo, titolo.width(),
                       altezzaTesto(fontTesto(), titolo.width(), testo));
    p.setFont(fontTesto());
    p.setPen(Disegno::secondario());
    p.drawText(corpo, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, testo);
    if (pagina == kPaginaAgenti)
        disegnaCopia(p, pagina);
    p.restore();
}

void GuidaView::disegnaCopia(QPainter& p, int pagina)
{
    const QRectF colonna = rettangoloTitolo();
    const double y = fondoTesto(pagina) + kSopraCopia;
    double x = colonna.left();
    const qreal dpr = devicePixelRatioF();
    // The page's fade is kept so that each button's press dimming and label fade multiply with it
    // instead of replacing it.
    const double opacitaPagina = p.opacity();
    for (FornitoreIA f : kFornitoriIA) {
        const double fase = std::clamp(faseCopia(f), 0.0, 1.0);
        const double l = larghezzaCopia(etichettaCopiaDi(f, false)) * (1 - fase) +
                         larghezzaCopia(etichettaCopiaDi(f, true)) * fase;
        const QRectF pulsante(x, y, l, kAltezzaCopia);
        const Controllo c = f == FornitoreIA::claude ? Controllo::copiaClaude : Controllo::copiaCodex;
        // Only the current page shows the press, so a copy of the agents' page sliding out is
        // never dimmed.
        const double premuto = premuto_ == c && pagina == passo_ ? 0.6 : 1.0;
        p.setOpacity(opacitaPagina * premuto);
        p.setPen(Qt::NoPen);
        p.setBrush(Disegno::primario(0.14));
        p.drawPath(Disegno::rettangoloContinuo(pulsante, 5));
        p.setFont(fontCopia());
        // The copy label and the confirmation cross-fade.
        for (bool copiato : {false, true}) {
            const double a = copiato ? fase : 1 - fase;
            if (a <= 0)
                continue;
            const QString etichetta = etichettaCopiaDi(f, copiato);
            // Removing the 16 px of side padding leaves the width of the symbol, gap and text,
            // which is then centred in the button.
            const double larghezza = larghezzaCopia(etichetta) - 16;
            const double x0 = pulsante.center().x() - larghezza / 2;
            p.setOpacity(opacitaPagina * premuto * a);
            // The 11 px symbol is drawn 5.5 px above the centre line, so its middle sits on the
            // button's centre; the text starts 15 px later, after the symbol and its 4 px gap.
            p.drawPixmap(QPointF(x0, pulsante.center().y() - 5.5),
                         Simboli::pixmap(copiato ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 11,
                                         Disegno::primario(), dpr));
            p.setPen(Disegno::primario());
            p.drawText(QRectF(x0 + 15, pulsante.top(), larghezza - 15, pulsante.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, etichetta);
        }
        x += l + kSpazioCopia;
    }
    // Per-button opacity is reset to the page's fade before drawing the note, which takes no press
    // dimming.
    p.setOpacity(opacitaPagina);
    const QString nota = notaCopia();
    const QRectF zonaNota(colonna.left(), y + kAltezzaCopia + kSopraNota, colonna.width(),
                          altezzaTesto(fontNota(), colonna.width(), nota));
    p.setFont(fontNota());
    p.setPen(terziario());
    p.drawText(zonaNota, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nota);
}
