/*
 * Shows a fixed-size card that proposes keeping a video playing in the notch. The card is a tinted
 * rounded shape with its shadow, a play icon, a title, the session's title, and two round buttons
 * on the right. The buttons forward their clicks to the onSi and onNo callbacks. Their positions
 * are set once in the constructor, and they also bound the width the texts get when painting.
 */
#include "PropostaVideoCardView.h"

#include "DisegnoMedia.h"
#include "SchedaChiusa.h"
#include "Simboli.h"
#include "StratiPulsanti.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

using DisegnoMedia::carattere;

namespace {

constexpr double kRaggio = 16;
constexpr double kPadding = 12;
constexpr double kSpaziatura = 10;

QColor bianco(double opacita) { return QColor::fromRgbF(1, 1, 1, float(opacita)); }

QPainterPath forma(const QRectF& r)
{
    QPainterPath p;
    p.addRoundedRect(r, kRaggio, kRaggio);
    return p;
}

} // namespace

PropostaVideoCardView::PropostaVideoCardView(VideoNotchManager::Proposta proposta, std::function<void()> onSi,
                                             std::function<void()> onNo, QColor colore, QWidget* parent)
    : QWidget(parent), proposta_(std::move(proposta)), colore_(colore),
      si_(new PulsanteTondo(QStringLiteral("pip.enter"), 26, 12, colore, Qt::white, this)),
      no_(new PulsanteTondo(QStringLiteral("xmark"), 22, 9, Qt::white, bianco(0.22), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget is the card plus its margins on every side, which leaves room inside the widget
    // for the shadow drawn around the card.
    setFixedSize(QSizeF(kDimensione.width() + kMargini.left() + kMargini.right(),
                        kDimensione.height() + kMargini.top() + kMargini.bottom())
                     .toSize());
    si_->setToolTip(tr("Continua a guardare questo video sotto la tacca"));
    no_->setToolTip(tr("Non ora"));
    // An empty callback is skipped, so a caller may pass none for either button.
    connect(si_, &QAbstractButton::clicked, this, [f = std::move(onSi)] {
        if (f)
            f();
    });
    connect(no_, &QAbstractButton::clicked, this, [f = std::move(onNo)] {
        if (f)
            f();
    });
    const QRectF c = rettangoloScheda();
    // Buttons are laid out from the right edge inward. With the card's right at R, the no button's
    // left is R-12-22 and the yes button's is R-12-22-10-26 = R-70. The offsets 11 and 13 are half
    // of 22 and 26, the first numbers given to the buttons, and centre each button on the card's
    // middle.
    const double destra = c.right() - kPadding;
    no_->move(QPointF(destra - 22, c.center().y() - 11).toPoint());
    si_->move(QPointF(destra - 22 - kSpaziatura - 26, c.center().y() - 13).toPoint());
}

QRectF PropostaVideoCardView::rettangoloScheda() const
{
    return QRectF(QPointF(kMargini.left(), kMargini.top()), kDimensione);
}

void PropostaVideoCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = rettangoloScheda();
    const QPainterPath f = forma(c);
    // The shadow image is rebuilt only when its size differs from the widget's. With the fixed
    // size set in the constructor, that happens on the first paint.
    if (ombra_.size() != size()) {
        QColor ombra = colore_;
        ombra.setAlphaF(0.35f);
        ombra_ = AspettoScheda::ombra(f.translated(0, 8), size(), 20, ombra);
    }
    p.drawImage(0, 0, ombra_);
    QColor fondo = colore_;
    fondo.setAlphaF(0.88f);
    p.fillPath(f, fondo);
    p.setPen(QPen(bianco(0.3), 0.5));
    p.drawPath(f);

    // The icon: a play symbol on a faint white circle.
    const QRectF icona(c.left() + kPadding, c.center().y() - 13, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(bianco(0.2));
    p.drawEllipse(icona);
    DisegnoMedia::simbolo(p, QStringLiteral("play.rectangle.fill"), icona, 13, Qt::white);

    // The texts take what the buttons and the 4-point spacer leave.
    const double x = icona.right() + kSpaziatura;
    // The text width runs from the text start to the yes button, less two spacings and the 4-point
    // spacer. It is clamped at zero so a narrow card never yields a negative rectangle.
    const double larghezza = std::max(0.0, si_->x() - kSpaziatura - 4 - kSpaziatura - x);
    const QFont titolo = carattere(12, QFont::DemiBold), sotto = carattere(9, QFont::Medium);
    const double ht = QFontMetricsF(titolo).height(), hs = QFontMetricsF(sotto).height();
    // Centres the two lines, with one point between them, on the card's middle.
    const double y = c.center().y() - (ht + 1 + hs) / 2;
    DisegnoMedia::testoRiga(p, tr("Guarda nella tacca"), QRectF(x, y, larghezza, ht), titolo, Qt::white, 0.8);
    DisegnoMedia::testoRiga(p, proposta_.sessione.titolo, QRectF(x, y + ht + 1, larghezza, hs), sotto, bianco(0.85));
}
