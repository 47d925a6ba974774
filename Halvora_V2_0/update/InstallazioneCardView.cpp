/*
 * Shows a card that offers to copy the running app into Applicazioni and follows that through four
 * phases: to do, running, to open and failed. The phase alone chooses the icon, accent colour,
 * texts, action label and tooltip. The action button starts the copy through Installazione, opens
 * the installed copy or reveals the folder. aggiornaPulsante resizes and places the action and
 * close buttons, and the text column is measured from the close button, so it runs after every
 * phase or language change. A phase change while visible fades a snapshot of the old look over the
 * new one, timed by a damped spring.
 */
#include "InstallazioneCardView.h"

#include "Colori.h"
#include "Installazione.h"
#include "SchedaChiusa.h"
#include "Simboli.h"
#include "StratiPulsanti.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

using AspettoScheda::carattere;
using Tipo = InstallazioneCardView::Fase::Tipo;

namespace {

// Corner radius, inner padding, spacing between parts and icon disc side, in pixels.
constexpr double kRaggio = 16;
constexpr double kPadding = 12;
constexpr double kSpaziatura = 10;
constexpr double kIcona = 26;
// Title and subtitle shrink down to this share of their size before they are cut.
constexpr double kScalaMinima = 0.9;
// Animation frames at 60 per second.
constexpr double kFotogramma = 1.0 / 60;
// The spring every change of phase runs on.
constexpr double kRisposta = 0.35;
// The damping ratio is below 1, so the spring overshoots slightly before settling.
constexpr double kSmorzamento = 0.75;

// A white with the given opacity, taken from primario.
QColor bianco(double opacita) { return AspettoScheda::primario(opacita); }

QFont fontTitolo() { return carattere(12, QFont::DemiBold); }

// Where a spring released at 0 towards 1 stands after `t` seconds.
double molla(double t)
{
    // Underdamped closed form: w = 2π/0.35 ≈ 17.95 rad/s and wd = w·√(1−0.5625) ≈ 11.9 rad/s. It
    // gives 0 at t = 0 and tends to 1.
    const double w = 2 * M_PI / kRisposta;
    const double wd = w * std::sqrt(1 - kSmorzamento * kSmorzamento);
    return 1 - std::exp(-kSmorzamento * w * t)
                   * (std::cos(wd * t) + kSmorzamento / std::sqrt(1 - kSmorzamento * kSmorzamento) * std::sin(wd * t));
}

// One line that shrinks down to `scala` of its size before it is cut.
void riga(QPainter& p, const QString& testo, const QRectF& dove, const QFont& f, const QColor& colore, double scala)
{
    const double larghezza = QFontMetricsF(f).horizontalAdvance(testo);
    // Scales to fit, but not below scala. Text 200 wide in 180 gives 0.9. In 150 it is still 0.9,
    // and the cut is made at 150 / 0.9 ≈ 167 unscaled pixels.
    const double s = larghezza > dove.width() ? std::max(scala, dove.width() / larghezza) : 1.0;
    p.save();
    // Scaling about the left edge and vertical centre keeps the line anchored there.
    p.translate(dove.left(), dove.center().y());
    p.scale(s, s);
    // Dividing by s makes the scaled box cover exactly dove.
    const QRectF r(0, -dove.height() / 2 / s, dove.width() / s, dove.height() / s);
    p.setFont(f);
    p.setPen(colore);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, AspettoScheda::accorcia(testo, f, r.width()));
    p.restore();
}

// The white capsule with the phase's action, or a spinner while the copy runs.
class PulsanteAzione final : public QAbstractButton {
public:
    PulsanteAzione(Clock& clock, QWidget* parent) : QAbstractButton(parent), clock_(clock)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    void imposta(const QString& etichetta, const QColor& colore)
    {
        setText(etichetta);
        colore_ = colore;
        const QFontMetricsF m(font());
        // Width is the label plus 16, or the font height plus 16 when the label is empty, and
        // never below 44. Height is the font height plus 8.
        const double w = std::max(44.0, (etichetta.isEmpty() ? m.height() : m.horizontalAdvance(etichetta)) + 16);
        setFixedSize(QSizeF(w, m.height() + 8).toSize());
        // The spinner's frame timer runs only for an empty label on a visible button; otherwise
        // the handle is replaced by an empty one.
        giri_ = etichetta.isEmpty() && isVisible() ? clock_.repeating(kFotogramma, [this] { update(); }) : TimerHandle();
        update();
    }
    void ferma() { giri_.cancel(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A radius of half the height makes a full pill.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        if (!text().isEmpty()) {
            p.setFont(font());
            // While pressed, the label dims to 60% of the colour.
            p.setPen(isDown() ? AspettoScheda::conOpacita(colore_, 0.6) : colore_);
            p.drawText(r, Qt::AlignCenter, text());
            return;
        }
        // Twelve spokes, the brightest one turning once a second.
        const double lato = QFontMetricsF(font()).height() - 2;
        const double fase = std::fmod(clock_.monotonic(), 1.0) * 12;
        p.translate(r.center());
        for (int i = 0; i < 12; ++i) {
            // Age of spoke i behind the moving phase, in twelfths, which varies smoothly. With
            // fase 3.5, spoke 3 is 0.5/12 old and about 0.97 opaque, while spoke 4 is 11.5/12 old
            // at about 0.28.
            const double eta = std::fmod(fase - i + 12, 12.0) / 12;
            p.setPen(QPen(AspettoScheda::conOpacita(colore_, 1 - 0.75 * eta), 1.6, Qt::SolidLine, Qt::RoundCap));
            // Angle clockwise from straight up, 30 degrees per spoke.
            const double a = i * M_PI / 6;
            p.drawLine(QPointF(std::sin(a), -std::cos(a)) * lato * 0.25, QPointF(std::sin(a), -std::cos(a)) * lato / 2);
        }
    }
    // Rerunning imposta on show restarts the spinner, because imposta starts it only when visible.
    void showEvent(QShowEvent*) override { imposta(text(), colore_); }
    // No frames are drawn while hidden.
    void hideEvent(QHideEvent*) override { ferma(); }

private:
    Clock& clock_;
    QColor colore_;
    TimerHandle giri_;
};

} // namespace

InstallazioneCardView::InstallazioneCardView(Installazione& installazione, std::function<void()> onChiudi,
                                             Clock& clock, QWidget* parent)
    : QWidget(parent), installazione_(installazione), clock_(clock), chiudi_(new PulsanteTondo(QStringLiteral("xmark"), 22, 9, Qt::white, bianco(0.22), this)),
      azione_(new PulsanteAzione(clock, this))
{
    // Transparent around the card, and the widget is the card size plus the margins, which leaves
    // room for the shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(QSizeF(kDimensione.width() + kMargini.left() + kMargini.right(),
                        kDimensione.height() + kMargini.top() + kMargini.bottom())
                     .toSize());
    // The font must be set before aggiornaPulsante, which sizes the button from it.
    azione_->setFont(carattere(10, QFont::Bold));
    chiudi_->setToolTip(tr("Nascondi fino al prossimo avvio"));
    // An empty callback makes the close button do nothing.
    connect(chiudi_, &QAbstractButton::clicked, this, [f = std::move(onChiudi)] {
        if (f)
            f();
    });
    connect(azione_, &QAbstractButton::clicked, this, &InstallazioneCardView::azione);
    // Sizes and places both buttons for the initial phase.
    aggiornaPulsante();
}

InstallazioneCardView::~InstallazioneCardView() = default;

QRectF InstallazioneCardView::rettangoloScheda() const
{
    return QRectF(QPointF(kMargini.left(), kMargini.top()), kDimensione);
}

QString InstallazioneCardView::simbolo() const
{
    // default covers daFare and inCorso.
    switch (fase_.tipo) {
    case Tipo::daAprire:
        return QStringLiteral("checkmark.circle.fill");
    case Tipo::fallita:
        return QStringLiteral("exclamationmark.triangle.fill");
    default:
        return QStringLiteral("arrow.down.app.fill");
    }
}

QColor InstallazioneCardView::colore() const
{
    switch (fase_.tipo) {
    case Tipo::daAprire:
        return Colori::verde();
    case Tipo::fallita:
        return Colori::arancione();
    default:
        return Colori::blu();
    }
}

QString InstallazioneCardView::titolo() const
{
    switch (fase_.tipo) {
    case Tipo::daFare:
        return tr("Installami in Applicazioni");
    case Tipo::inCorso:
        return tr("Installazione in corso…");
    case Tipo::daAprire:
        return tr("Fatto: sono in Applicazioni");
    case Tipo::fallita:
        return tr("Trascinami tu nella cartella");
    }
    // Reached only for a value outside the four phases.
    return {};
}

QString InstallazioneCardView::sottotitolo() const
{
    switch (fase_.tipo) {
    case Tipo::daAprire:
        return tr("APRIMI DA LI' PER FINIRE");
    case Tipo::fallita:
        return tr("TE LA MOSTRO NEL FINDER");
    default:
        return tr("L'AVVIO AL LOGIN NON FUNZIONA DA QUI");
    }
}

QString InstallazioneCardView::etichettaAzione() const
{
    switch (fase_.tipo) {
    case Tipo::daFare:
        return tr("Installa");
    case Tipo::daAprire:
        return tr("Apri");
    case Tipo::fallita:
        return tr("Mostra");
    case Tipo::inCorso:
        // No label, so the button shows the spinner instead.
        break;
    }
    return {};
}

QString InstallazioneCardView::suggerimentoAzione() const
{
    switch (fase_.tipo) {
    case Tipo::daAprire:
        return tr("Apri la copia installata in Applicazioni");
    case Tipo::fallita:
        // When failed, the tooltip carries the error message from the copy.
        return fase_.messaggio;
    default:
        return tr("Copiami in Applicazioni e riavviami da li'");
    }
}

void InstallazioneCardView::azione()
{
    switch (fase_.tipo) {
    case Tipo::daFare: {
        impostaFase({Tipo::inCorso, {}});
        QPointer<InstallazioneCardView> guardia(this);
        installazione_.installIntoApplications([guardia](Installazione::Risultato r) {
            // nienteDaRiferire leaves the phase as it is, and fallita carries its message. Any
            // other outcome, such as a copy still marked or a relaunch that did not start, moves
            // to daAprire.
            if (!guardia || r.esito == Installazione::Esito::nienteDaRiferire)
                return;
            guardia->impostaFase(r.esito == Installazione::Esito::fallita ? Fase{Tipo::fallita, r.messaggio}
                                                                           : Fase{Tipo::daAprire, {}});
        });
        break;
    }
    case Tipo::inCorso:
        // Nothing to do while running, and the button is disabled in this phase anyway.
        break;
    case Tipo::daAprire:
        installazione_.apriCopiaInstallata();
        break;
    case Tipo::fallita:
        installazione_.revealInstalledCopy();
        break;
    }
}

void InstallazioneCardView::impostaFase(Fase f)
{
    // An equal phase changes nothing and starts no fade.
    if (f == fase_)
        return;
    if (isVisible()) {
        // Ending any running fade first means grab renders the current look alone, without the
        // older snapshot over it.
        completaTransizione();
        prima_ = grab();
        inizioTransizione_ = clock_.monotonic();
        // Repaints every frame and ends the fade once 4 × 0.35 = 1.4 s have passed. While hidden,
        // the new phase shows at once.
        fotogrammi_ = clock_.repeating(kFotogramma, [this] {
            if (clock_.monotonic() - inizioTransizione_ >= 4 * kRisposta)
                completaTransizione();
            update();
        });
    }
    // Set after the grab, so the snapshot holds the old phase.
    fase_ = std::move(f);
    aggiornaPulsante();
    update();
}

void InstallazioneCardView::completaTransizione()
{
    fotogrammi_.cancel();
    // Dropping the snapshot is what stops paintEvent from drawing it.
    prima_ = QPixmap();
    update();
}

void InstallazioneCardView::aggiornaPulsante()
{
    // azione_ is always created as a PulsanteAzione in the constructor.
    auto* a = static_cast<PulsanteAzione*>(azione_);
    a->imposta(etichettaAzione(), colore());
    a->setEnabled(fase_.tipo != Tipo::inCorso);
    a->setToolTip(suggerimentoAzione());
    const QRectF c = rettangoloScheda();
    const double destra = c.right() - kPadding;
    // The action sits at the right padding and the close disc one spacing to its left, both
    // centred vertically. The text column ends at the close disc.
    a->move(QPointF(destra - a->width(), c.center().y() - a->height() / 2.0).toPoint());
    chiudi_->move(QPointF(a->x() - kSpaziatura - chiudi_->width(), c.center().y() - chiudi_->height() / 2.0).toPoint());
}

void InstallazioneCardView::hideEvent(QHideEvent*)
{
    // A hidden card shows no fade when it reappears.
    completaTransizione();
}

void InstallazioneCardView::changeEvent(QEvent* e)
{
    // Another language: the action's label, and the room left for the texts, change.
    if (e->type() == QEvent::LanguageChange) {
        aggiornaPulsante();
        update();
    }
    QWidget::changeEvent(e);
}

QRectF InstallazioneCardView::colonnaTesti() const
{
    const QRectF c = rettangoloScheda();
    const double x = c.left() + kPadding + kIcona + kSpaziatura;
    // Runs from past the icon to one spacing before the close disc, and is never negative.
    return QRectF(x, c.top(), std::max(0.0, chiudi_->x() - kSpaziatura - x), c.height());
}

bool InstallazioneCardView::testiInteri() const
{
    // True when both texts fit without cutting, shrunk at most to kScalaMinima: a 180-wide column
    // takes texts up to 200 wide.
    const double spazio = colonnaTesti().width() / kScalaMinima;
    return QFontMetricsF(fontTitolo()).horizontalAdvance(titolo()) <= spazio
           && QFontMetricsF(AspettoScheda::didascalia()).horizontalAdvance(sottotitolo()) <= spazio;
}

void InstallazioneCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    disegnaContenuto(p);
    if (!prima_.isNull()) {
        // The old look starts opaque and fades as the spring rises. The clamp turns the overshoot
        // above 1 into zero opacity.
        p.setOpacity(std::clamp(1 - molla(clock_.monotonic() - inizioTransizione_), 0.0, 1.0));
        p.drawPixmap(0, 0, prima_);
    }
}

void InstallazioneCardView::disegnaContenuto(QPainter& p) const
{
    const QRectF c = rettangoloScheda();
    QPainterPath f;
    f.addRoundedRect(c, kRaggio, kRaggio);
    const QColor accento = colore();
    // The shadow image is rebuilt when the size or the phase's colour changes; otherwise the
    // cached one is reused.
    if (ombra_.size() != size() || coloreOmbra_ != accento) {
        ombra_ = AspettoScheda::ombra(f.translated(0, 8), size(), 20, AspettoScheda::conOpacita(accento, 0.35));
        coloreOmbra_ = accento;
    }
    p.drawImage(0, 0, ombra_);
    p.fillPath(f, AspettoScheda::conOpacita(accento, 0.88));
    p.setPen(QPen(bianco(0.3), 0.5));
    p.drawPath(f);

    const QRectF icona(c.left() + kPadding, c.center().y() - kIcona / 2, kIcona, kIcona);
    p.setPen(Qt::NoPen);
    p.setBrush(bianco(0.2));
    p.drawEllipse(icona);
    AspettoScheda::simbolo(p, simbolo(), icona, 14, Qt::white);

    const QRectF colonna = colonnaTesti();
    const QFont t = fontTitolo();
    const QFont s = AspettoScheda::didascalia();
    const double ht = QFontMetricsF(t).height(), hs = QFontMetricsF(s).height();
    // Title and subtitle, one pixel apart, are centred as a block.
    const double y = c.center().y() - (ht + 1 + hs) / 2;
    // Both lines use kScalaMinima, the same bound testiInteri measures against.
    riga(p, titolo(), QRectF(colonna.left(), y, colonna.width(), ht), t, Qt::white, kScalaMinima);
    riga(p, sottotitolo(), QRectF(colonna.left(), y + ht + 1, colonna.width(), hs), s, bianco(0.75), kScalaMinima);
}
