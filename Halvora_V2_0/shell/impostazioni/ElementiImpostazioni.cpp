/*
 * Implements the settings page's building blocks around one description, Aspetto. misuraAspetto
 * sizes a symbol-plus-text line and disegnaAspetto paints it, and both Etichetta and Pulsante use
 * this pair for their size hints and painting. Pulsante adds an optional rounded fill, a 200 ms
 * cross-fade from its previous Aspetto when the content changes, and a busy state that swaps the
 * label for an activity indicator and disables clicks. The free helpers make margin-free layouts,
 * the caption font, and switch rows bound to a SettingsManager property that warn of changes not
 * saved.
 */
#include "impostazioni/ElementiImpostazioni.h"

#include "finestra/Disegno.h"
#include "PulsanteSimbolo.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/Riquadro.h"
#include "servizi/SettingsManager.h"
#include "Simboli.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace Impostazioni {

namespace {

constexpr int kSpazioSimbolo = 5;

QSize misuraAspetto(const Aspetto& a)
{
    const QFontMetrics fm(a.font);
    // Width is the symbol side, plus a 5-pixel gap only when there is also text, plus the text's
    // advance; height is the larger of the font height and the symbol side. E.g. side 12 with text
    // 40 wide gives 57; a symbol alone gives 12.
    const int simbolo = a.simbolo.isEmpty() ? 0 : a.latoSimbolo + (a.testo.isEmpty() ? 0 : kSpazioSimbolo);
    return {simbolo + fm.horizontalAdvance(a.testo), std::max(fm.height(), a.simbolo.isEmpty() ? 0 : a.latoSimbolo)};
}

void disegnaAspetto(QPainter& p, const QRect& r, const Aspetto& a)
{
    const QFontMetrics fm(a.font);
    // Unlike the measure, the gap after a symbol is always reserved here, so elision leaves room
    // for it even when the text is empty.
    const int simbolo = a.simbolo.isEmpty() ? 0 : a.latoSimbolo + kSpazioSimbolo;
    QString testo = a.testo;
    // Middle elision to the width left after the symbol, never negative. The line is then measured
    // again with the shortened text, so centring uses the width actually drawn, capped at the
    // rect's width.
    if (a.elidiAlCentro)
        testo = fm.elidedText(testo, Qt::ElideMiddle, std::max(0, r.width() - simbolo));
    const int larghezza = std::min(r.width(), misuraAspetto({a.simbolo, testo, a.font, a.colore, a.latoSimbolo}).width());
    int x = r.left();
    // Only horizontal centring is honoured; any other alignment starts at the left edge. E.g. a
    // rect 100 wide and content 60 wide give x = left + 20.
    if (a.allineamento & Qt::AlignHCenter)
        x = r.left() + (r.width() - larghezza) / 2;
    if (!a.simbolo.isEmpty()) {
        p.drawPixmap(x, r.top() + (r.height() - a.latoSimbolo) / 2,
                     Simboli::pixmap(a.simbolo, a.latoSimbolo, a.colore, p.device()->devicePixelRatioF()));
        x += simbolo;
    }
    p.setFont(a.font);
    p.setPen(a.colore);
    // The text box runs from x to the rect's right edge, with + 1 because right() is inclusive;
    // the text is left-aligned and vertically centred in it.
    p.drawText(QRect(x, r.top(), r.right() - x + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, testo);
}

} // namespace

Etichetta::Etichetta(Aspetto aspetto, QWidget* parent) : QWidget(parent), aspetto_(std::move(aspetto))
{
    // An eliding label ignores its size hint horizontally, so layouts may squeeze it and the
    // painting shortens the text; otherwise it prefers its natural width. Height is fixed either
    // way.
    setSizePolicy(aspetto_.elidiAlCentro ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(aspetto_.testo);
}

void Etichetta::setTesto(const QString& t)
{
    aspetto_.testo = t;
    setAccessibleName(t);
    // The size hint depends on the text, so the layout is told to ask again.
    updateGeometry();
    update();
}

QSize Etichetta::sizeHint() const
{
    return misuraAspetto(aspetto_);
}

QSize Etichetta::minimumSizeHint() const
{
    // An eliding label may shrink to the symbol side, which leaves no room for text after the gap.
    return aspetto_.elidiAlCentro ? QSize(aspetto_.latoSimbolo, sizeHint().height()) : sizeHint();
}

void Etichetta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    disegnaAspetto(p, rect(), aspetto_);
}

Pulsante::Pulsante(Aspetto aspetto, QWidget* parent)
    : QAbstractButton(parent), aspetto_(std::move(aspetto)), dissolvenza_(new QVariantAnimation(this))
{
    // Tab focus only, so clicking does not take focus. The fade runs from 0 to 1, each value
    // change repaints, and paintEvent reads the current value.
    setFocusPolicy(Qt::TabFocus);
    setText(aspetto_.testo);
    dissolvenza_->setDuration(200);
    dissolvenza_->setEasingCurve(QEasingCurve::InOutQuad);
    dissolvenza_->setStartValue(0.0);
    dissolvenza_->setEndValue(1.0);
    connect(dissolvenza_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void Pulsante::setFondo(const QColor& fondo, QMargins margini, double raggio)
{
    fondo_ = fondo;
    margini_ = margini;
    raggio_ = raggio;
    // The margins enter the size hint, so the layout must ask again.
    updateGeometry();
}

void Pulsante::setContenuto(const QString& simbolo, const QString& testo)
{
    // Setting the same content does nothing, so repeated calls do not restart the fade.
    if (simbolo == aspetto_.simbolo && testo == aspetto_.testo)
        return;
    // The old content is kept for the cross-fade; a hidden button skips the fade and shows the new
    // content at once.
    precedente_ = aspetto_;
    if (isVisible())
        dissolvenza_->start();
    aspetto_.simbolo = simbolo;
    aspetto_.testo = testo;
    setText(testo);
    updateGeometry();
    update();
}

void Pulsante::setOccupato(bool occupato)
{
    // The indicator exists only while busy, so repeated calls with the same value create nothing.
    // It is 12 pixels square and centred, and resizeEvent keeps it centred.
    if (occupato && !indicatore_) {
        indicatore_ = new IndicatoreAttivita(12, this);
        indicatore_->move((width() - 12) / 2, (height() - 12) / 2);
        indicatore_->show();
    } else if (!occupato && indicatore_) {
        delete indicatore_;
        indicatore_ = nullptr;
    }
    setEnabled(!occupato);
    update();
}

QSize Pulsante::sizeHint() const
{
    const QSize m = misuraAspetto(aspetto_);
    // Content size plus the fill's margins, which are zero until setFondo is called.
    return {m.width() + margini_.left() + margini_.right(), m.height() + margini_.top() + margini_.bottom()};
}

void Pulsante::resizeEvent(QResizeEvent*)
{
    if (indicatore_)
        indicatore_->move((width() - 12) / 2, (height() - 12) / 2);
}

void Pulsante::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fill is drawn only once a valid colour has been set; a busy button keeps its fill but
    // hides its label.
    if (fondo_.isValid())
        p.fillPath(Disegno::rettangoloContinuo(QRectF(rect()), raggio_), fondo_);
    if (indicatore_)
        return;
    // Disabled draws at 0.4, pressed at 0.6, otherwise at full opacity. During the fade the old
    // content goes from opaque to transparent while the new one comes in; e.g. at t 0.25 the old
    // draws at 0.75 and the new at 0.25 of that opacity.
    const double opacita = !isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0;
    const QRect area = rect().marginsRemoved(margini_);
    if (dissolvenza_->state() == QAbstractAnimation::Running) {
        const double t = dissolvenza_->currentValue().toDouble();
        p.setOpacity(opacita * (1 - t));
        disegnaAspetto(p, area, precedente_);
        p.setOpacity(opacita * t);
    } else {
        p.setOpacity(opacita);
    }
    disegnaAspetto(p, area, aspetto_);
}

QHBoxLayout* rigaOrizzontale(int spaziatura)
{
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spaziatura);
    return l;
}

QVBoxLayout* colonna(int spaziatura)
{
    auto* l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spaziatura);
    return l;
}

QFont didascalia(QFont::Weight peso)
{
    return Riquadro::carattere(Riquadro::kDidascalia, peso);
}

RigaInterruttore* interruttore(SettingsManager& settings, const QString& titolo, const QString& spiegazione,
                               const char* proprieta)
{
    auto* r = new RigaInterruttore(titolo, spiegazione);
    r->setObjectName(QString::fromLatin1(proprieta));
    r->collega(&settings, proprieta);
    // A switch whose change could not be saved says so under it, until it is.
    auto avviso = [r, &settings, chiave = QString::fromLatin1(proprieta)] {
        const auto motivo = settings.nonSalvata(chiave);
        r->setAvviso(motivo ? QCoreApplication::translate("Halvora", "Non salvata: %1").arg(*motivo) : QString());
    };
    QObject::connect(&settings, &SettingsManager::salvataggioChanged, r, avviso);
    avviso();
    return r;
}

} // namespace Impostazioni
