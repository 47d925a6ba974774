/*
 * Shows a running conversion as a dark rounded strip with a page count, a thin progress line and a
 * "Ferma" button. It keeps no progress of its own: each avanzamentoChanged signal and each paint
 * read DropManager::avanzamento() again. pulsante() serves both the painting and the click test,
 * so the drawn button and the area that reacts to clicks always match.
 */
#include "views/StatoConversione.h"

#include "Colori.h"
#include "drops/DropManager.h"
#include "views/TrayDisegno.h"

#include <QMouseEvent>
#include <QPainter>

StatoConversione::StatoConversione(DropManager& dropManager, QWidget* parent)
    : QWidget(parent), dropManager_(dropManager)
{
    setObjectName(QStringLiteral("statoConversione"));
    setCursor(Qt::ArrowCursor);
    // Starts hidden. It becomes visible only once a change signal finds progress to show.
    hide();
    connect(&dropManager_, &DropManager::avanzamentoChanged, this, [this] {
        setVisible(dropManager_.avanzamento().has_value());
        // Raised each time it shows, so it sits above its sibling widgets.
        if (isVisible())
            raise();
        update();
    });
}

QString StatoConversione::testo() const
{
    const auto a = dropManager_.avanzamento();
    if (!a)
        return {};
    // With fatti 11 and totale 2000 the text reads "Pagina 12 di 2000". The min keeps fatti 2000
    // at "Pagina 2000 di 2000". A totale of 0 gives the generic text.
    return a->totale > 0 ? tr("Pagina %1 di %2").arg(std::min(a->fatti + 1, a->totale)).arg(a->totale)
                         : tr("Conversione in corso");
}

QRect StatoConversione::pulsante() const
{
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    // The width is the label's advance plus 20 px of padding. The button sits 6 px from the right
    // edge, with 5 px left above and below it.
    const int larghezza = QFontMetrics(f).horizontalAdvance(tr("Ferma")) + 20;
    return QRect(width() - larghezza - 6, 5, larghezza, height() - 10);
}

void StatoConversione::paintEvent(QPaintEvent*)
{
    const auto a = dropManager_.avanzamento();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 28, 30, 235));
    p.drawRoundedRect(rect(), 10, 10);
    // How far it got, as a thin line along the bottom.
    if (a && a->totale > 0) {
        const QRectF pista(10, height() - 5, width() - 20, 2);
        p.setBrush(TrayDisegno::secondario(0.3));
        p.drawRoundedRect(pista, 1, 1);
        p.setBrush(Colori::viola());
        // The ratio is clamped, so a count past totale cannot overrun the track. For example, 500
        // of 2000 fills a quarter of it.
        p.drawRoundedRect(QRectF(pista.topLeft(), QSizeF(pista.width() * std::clamp(double(a->fatti) / a->totale, 0.0, 1.0), 2)),
                          1, 1);
    }
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(Qt::white));
    const QRect b = pulsante();
    p.drawText(QRect(12, 0, b.left() - 18, height() - 2), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(testo(), Qt::ElideRight, b.left() - 18));
    p.setBrush(TrayDisegno::conOpacita(Colori::rosso(), 0.25));
    p.drawRoundedRect(b, 6, 6);
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Colori::rosso());
    p.drawText(b, Qt::AlignCenter, tr("Ferma"));
}

void StatoConversione::mouseReleaseEvent(QMouseEvent* e)
{
    // Stops only on a left-button release inside the same rectangle that paintEvent draws.
    if (e->button() == Qt::LeftButton && pulsante().contains(e->position().toPoint()))
        dropManager_.fermaConversioni();
}
