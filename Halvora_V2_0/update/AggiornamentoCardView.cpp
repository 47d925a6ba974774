/*
 * Shows an update offer as a card with an icon disc, a title and subtitle chosen from the fields
 * given at construction, and trailing controls that depend on the state. The constructor lays the
 * controls out once, right to left from the card's right padding: an "Apri" capsule once
 * installed, a spinner while a step runs, and otherwise an "Aggiorna" or "Scarica" capsule with a
 * close disc to its left. paintEvent draws the shadowed, tinted card. disegnaPrimoPiano draws the
 * icon and fits the two text lines into the room the placed controls leave, so it depends on their
 * positions.
 */
#include "AggiornamentoCardView.h"

#include "Colori.h"
#include "Simboli.h"
#include "SchedaChiusa.h"
#include "StratiPulsanti.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace AspettoScheda;

namespace {

// Sides, in pixels, of the icon disc, the close disc and the spinner.
constexpr double kLatoIcona = 26;
constexpr double kLatoChiudi = 22;
constexpr double kLatoAttesa = 16;

// The platform's small indeterminate spinner: twelve spokes, the brightest
// turning once a second, on frames of the clock while it is shown.
class Attesa final : public QWidget {
public:
    Attesa(Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock)
    {
        // Fixed square, and clicks pass through to the card beneath.
        setFixedSize(int(kLatoAttesa), int(kLatoAttesa));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        // Repaints twelve times a second only while shown, because hideEvent cancels the
        // repetition.
        fotogrammi_ = clock_.repeating(1.0 / 12, [this] { update(); });
    }
    void hideEvent(QHideEvent*) override { fotogrammi_.cancel(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        // The brightest spoke comes from the fractional second: at 3.25 s, 0.25 × 12 = 3, so spoke
        // 3.
        const int primo = int(std::floor(std::fmod(clock_.monotonic(), 1.0) * 12));
        for (int i = 0; i < 12; ++i) {
            // Steps behind the brightest spoke, kept in 0..11 by the +12. Opacity drops 0.07 per
            // step, so the brightest is 1.0, the spoke just before it 0.93 and the one just after
            // it 0.23.
            const int distanza = (primo - i + 12) % 12;
            p.setPen(QPen(primario(1.0 - distanza * 0.07), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.save();
            p.rotate(i * 30.0);
            // Each spoke runs from 1.5 inside the edge to a quarter of the side from the centre,
            // pointing up before the rotation of i × 30 degrees.
            p.drawLine(QPointF(0, -kLatoAttesa / 2 + 1.5), QPointF(0, -kLatoAttesa / 4));
            p.restore();
        }
    }

private:
    Clock& clock_;
    TimerHandle fotogrammi_;
};

QPainterPath forma(const QRectF& r)
{
    QPainterPath p;
    p.addRoundedRect(r, kRaggio, kRaggio);
    return p;
}

// One line in `dove`: shrunk down to `scalaMinima` of its size before the
// tail is cut.
void rigaRidotta(QPainter& p, const QRectF& dove, const QString& testo, QFont f, const QColor& colore,
                 double scalaMinima)
{
    const double base = f.pixelSize();
    const double larghezza = QFontMetricsF(f).horizontalAdvance(testo);
    // Only an overflowing line shrinks, to the share that fits but never below scalaMinima,
    // floored and at least 1 pixel. With base 12 and text 200 wide in 180, 12 × 0.9 = 10.8, so 10.
    // Whatever still overflows is left to riga to cut.
    if (larghezza > dove.width() && larghezza > 0)
        f.setPixelSize(std::max(1, int(std::floor(base * std::max(scalaMinima, dove.width() / larghezza)))));
    riga(p, dove, testo, f, colore);
}

// An unset action makes its button do nothing on click.
void chiama(const std::function<void()>& f)
{
    if (f)
        f();
}

} // namespace

AggiornamentoCardView::AggiornamentoCardView(Campi campi, Azioni azioni, Clock& clock, QWidget* parent)
    : SchedaChiusa(kDimensione, clock, parent), campi_(std::move(campi))
{
    const QRectF c = rettangoloScheda();
    double destra = c.right() - kPadding;
    // Places one capsule centred vertically at the current right edge, then moves that edge left
    // past it and the spacing. Each branch makes at most one capsule, kept in pulsante_.
    auto capsula = [&](const QString& testo, const QString& suggerimento, std::function<void()> azione) {
        const QFont f = carattere(10, QFont::Bold);
        // At least 44 wide, the label centred.
        const double pad = std::max(8.0, (44 - QFontMetricsF(f).horizontalAdvance(testo)) / 2);
        auto* b = new PulsanteCapsula(testo, {f, accento(), Qt::white, pad, 4}, this);
        b->setToolTip(suggerimento);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QAbstractButton::clicked, this, [azione = std::move(azione)] { chiama(azione); });
        b->move(QPointF(destra - b->width(), c.center().y() - b->height() / 2.0).toPoint());
        destra -= b->width() + kSpaziatura;
        pulsante_ = b;
    };

    // Installed is checked before a running step. The installed branch shows only its capsule, and
    // the step branch shows only the spinner, with no close disc.
    if (campi_.installata) {
        capsula(tr("Apri"), tr("Chiude questa versione e apre quella nuova"), std::move(azioni.onApri));
    } else if (campi_.passo) {
        attesa_ = new Attesa(clock, this);
        attesa_->move(QPointF(destra - kLatoAttesa, c.center().y() - kLatoAttesa / 2).toPoint());
    } else {
        // An error sends the user to the download page instead of updating in place.
        if (campi_.puoAggiornare && !campi_.errore)
            capsula(tr("Aggiorna"), tr("Scarica e installa la versione nuova, poi riavvia"), std::move(azioni.onAggiorna));
        else
            capsula(tr("Scarica"), tr("Apri la pagina di download nel browser"), std::move(azioni.onScarica));
        // The close disc comes first in the row: it sits left of the capsule.
        auto* x = new PulsanteTondo(QStringLiteral("xmark"), kLatoChiudi, 9, Qt::white, primario(0.22), this);
        x->setToolTip(tr("Non ora: te lo richiedo alla prossima versione"));
        x->setCursor(Qt::PointingHandCursor);
        // destra has already moved past the capsule, so the disc lands left of it.
        x->move(QPointF(destra - kLatoChiudi, c.center().y() - kLatoChiudi / 2).toPoint());
        connect(x, &QAbstractButton::clicked, this, [azione = std::move(azioni.onRimanda)] { chiama(azione); });
        chiudi_ = x;
    }
}

// Green once installed, blue otherwise, and it tints both the fill and the shadow.
QColor AggiornamentoCardView::accento() const { return campi_.installata ? Colori::verde() : Colori::blu(); }

QString AggiornamentoCardView::titolo() const
{
    // Installed is checked before the error, so it wins in the title.
    if (campi_.installata)
        return tr("Versione %1 installata").arg(campi_.versione);
    if (campi_.errore)
        return tr("Aggiornamento non riuscito");
    return tr("Versione %1 disponibile").arg(campi_.versione);
}

QString AggiornamentoCardView::sottotitolo() const
{
    // Here the error comes first: with both set, the title says installed and the subtitle shows
    // the error.
    if (campi_.errore)
        return *campi_.errore;
    if (campi_.installata)
        return tr("RIAPRI PER USARLA");
    if (campi_.passo)
        return *campi_.passo;
    return tr("AGGIORNAMENTO GRATUITO");
}

bool AggiornamentoCardView::sottotitoloFisso() const
{
    // True exactly when sottotitolo returns one of its two fixed capitalised tags, which get
    // letter spacing in disegnaPrimoPiano.
    return !campi_.errore && (campi_.installata || !campi_.passo);
}

void AggiornamentoCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath f = forma(rettangoloScheda());
    // The shadow is rebuilt only when the size changes.
    if (ombra_.size() != size())
        ombra_ = AspettoScheda::ombra(f.translated(0, 8), size(), 20, conOpacita(accento(), 0.35));
    p.drawImage(0, 0, ombra_);
    // Fill at 88% of the accent, then a thin light outline.
    p.fillPath(f, conOpacita(accento(), 0.88));
    p.setPen(QPen(primario(0.3), 0.5));
    p.drawPath(f);
}

void AggiornamentoCardView::disegnaPrimoPiano(QPainter& p)
{
    const QRectF c = rettangoloScheda();
    // Icon disc at the left padding, centred vertically.
    const QRectF icona(c.left() + kPadding, c.center().y() - kLatoIcona / 2, kLatoIcona, kLatoIcona);
    p.setPen(Qt::NoPen);
    p.setBrush(primario(0.2));
    p.drawEllipse(icona);
    const int lato = 14;
    // Rendered at the device pixel ratio so the symbol stays sharp on dense screens.
    const QPixmap s = Simboli::pixmap(campi_.installata ? QStringLiteral("checkmark.circle.fill")
                                                        : QStringLiteral("arrow.down.circle.fill"),
                                      lato, Qt::white, devicePixelRatioF());
    p.drawPixmap(QRectF(icona.center().x() - lato / 2.0, icona.center().y() - lato / 2.0, lato, lato), s,
                 QRectF(s.rect()));

    // The texts take what the trailing controls leave.
    double fine = c.right() - kPadding;
    // The leftmost placed control bounds the texts, and unset ones are skipped.
    for (QWidget* w : {static_cast<QWidget*>(pulsante_), static_cast<QWidget*>(chiudi_), attesa_})
        if (w)
            fine = std::min(fine, double(w->x()));
    const double x = icona.right() + kSpaziatura;
    // Never negative, even when the controls crowd the icon.
    const double larghezza = std::max(0.0, fine - kSpaziatura - x);
    const QFont ft = carattere(12, QFont::DemiBold);
    QFont fs = carattere(8, QFont::DemiBold);
    fs.setLetterSpacing(QFont::AbsoluteSpacing, sottotitoloFisso() ? 0.8 : 0);
    const double ht = QFontMetricsF(ft).height(), hs = QFontMetricsF(fs).height();
    // Title and subtitle, with a 1-pixel gap, are centred as one block: heights 15 and 10 put the
    // top 13 above the centre.
    const double y = c.center().y() - (ht + 1 + hs) / 2;
    rigaRidotta(p, QRectF(x, y, larghezza, ht), titolo(), ft, Qt::white, 0.9);
    // The subtitle may shrink further, to 80%, than the title, which stops at 90%.
    rigaRidotta(p, QRectF(x, y + ht + 1, larghezza, hs), sottotitolo(), fs, primario(0.75), 0.8);
}
