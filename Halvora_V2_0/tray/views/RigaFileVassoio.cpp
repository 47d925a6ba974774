/*
 * Draws one tray file as a rounded card and turns pointer input into signals for the tab. All
 * geometry comes from rettangolo, which paintEvent, parteIn and the tooltip all use, so what is
 * drawn and what answers a click share one source. The look comes entirely from the Stato the tab
 * sets. hover_ and premuta_ only follow the pointer: hover_ to emit hover changes, premuta_ to
 * fire an action when a press and its release land on the same part. A press outside every part
 * arms a drag, which starts once the pointer travels the platform's drag distance.
 */
#include "views/RigaFileVassoio.h"

#include "Colori.h"
#include "Controfigure.h"
#include "NotificheApp.h"
#include "views/TrayDisegno.h"
#include "TrascinamentoUscente.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kMargine = 4;    // room around the card for its lift and shadow
constexpr qreal kBordoX = 12;
constexpr qreal kCerchioSelezione = 20;
constexpr qreal kIcona = 24;
constexpr qreal kSpazio = 8;
constexpr qreal kBottone = 30;  // a 14-point symbol with 8 points around it
// A hovered button grows by 8% around its centre: 30 points become 32.4, and its symbol goes from
// 14 to 15.
constexpr qreal kIngrandimento = 1.08;
// A card under the pointer is scaled by 1.2% around its centre to look lifted.
constexpr qreal kSollevamento = 1.012;
} // namespace

RigaFileVassoio::RigaFileVassoio(const QUrl& file, QWidget* parent)
    : QWidget(parent), file_(file), icona_(TrayDisegno::iconaFile(file.toLocalFile()))
{
    // Tracking is needed so that mouseMoveEvent arrives without a button held; hover signals
    // depend on it.
    setMouseTracking(true);
    setFixedHeight(kAltezza);
    setAttribute(Qt::WA_Hover);
}

void RigaFileVassoio::setStato(const Stato& stato)
{
    // An unchanged state skips the repaint. The tab pushes a state to every row on any change, so
    // most calls end here.
    if (stato == stato_)
        return;
    stato_ = stato;
    update();
}

// The card is inset 4 on each side: a 54-point row gives a 46-point card.
QRectF RigaFileVassoio::scheda() const { return QRectF(rect()).adjusted(kMargine, kMargine, -kMargine, -kMargine); }

QRectF RigaFileVassoio::rettangolo(Parte parte) const
{
    const QRectF s = scheda();
    const qreal cy = s.center().y();
    // The delete button is a 30-point square, 12 in from the card's right edge and vertically
    // centred.
    const QRectF elimina(s.right() - kBordoX - kBottone, cy - kBottone / 2, kBottone, kBottone);
    switch (parte) {
    case Parte::selezione:
        // The selection circle is 20 across, 12 in from the card's left edge.
        return {s.left() + kBordoX, cy - kCerchioSelezione / 2, kCerchioSelezione, kCerchioSelezione};
    case Parte::invio:
        // The share button sits 38 points left of delete, and only while sending is possible.
        // Otherwise its box is empty, so it is neither drawn nor hit.
        return stato_.invioDisponibile ? elimina.translated(-kBottone - kSpazio, 0) : QRectF();
    case Parte::elimina:
        return elimina;
    case Parte::nessuna:
        break;
    }
    return {};
}

RigaFileVassoio::Parte RigaFileVassoio::parteIn(const QPointF& punto) const
{
    // The buttons answer on their circle only.
    for (Parte parte : {Parte::selezione, Parte::invio, Parte::elimina}) {
        const QRectF r = rettangolo(parte);
        // A part is hit only within its circle, whose diameter is the box width. A click at the
        // corner of the 30-point delete box is about 21 from the centre, more than 15, so it
        // misses. Parts are tried in order; the first hit wins.
        if (!r.isEmpty() && QLineF(r.center(), punto).length() <= r.width() / 2)
            return parte;
    }
    return Parte::nessuna;
}

QString RigaFileVassoio::aiuto(const QPointF& punto) const
{
    switch (parteIn(punto)) {
    case Parte::selezione:
        return stato_.selezionata ? tr("Deseleziona") : tr("Seleziona");
    case Parte::invio:
        return tr("Invia con AirDrop");
    // Delete and the card itself have no tooltip; an empty string shows none.
    default:
        return {};
    }
}

void RigaFileVassoio::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF s = scheda();
    // Scales about the card's centre by moving the origin there, scaling and moving back. The
    // shadow and the card below are drawn under the same transform.
    if (stato_.sottoIlMouse) {
        p.translate(s.center());
        p.scale(kSollevamento, kSollevamento);
        p.translate(-s.center());
        // A soft shadow 3 points down, built from a few widening layers.
        for (int i = 1; i <= 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, int(255 * 0.18 / 4)));
            p.drawRoundedRect(s.adjusted(-i, -i + 3, i, i + 3), 8 + i, 8 + i);
        }
    }
    // A selected card gets a 16% blue tint. Otherwise it is white at 10%, or 16% under the
    // pointer.
    QColor fondo = stato_.selezionata ? TrayDisegno::conOpacita(Colori::blu(), 0.16)
                                      : QColor(255, 255, 255, int(255 * (stato_.sottoIlMouse ? 0.16 : 0.10)));
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(s, 8, 8);

    const QRectF sel = rettangolo(Parte::selezione);
    TrayDisegno::simbolo(p, stato_.selezionata ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), sel,
                         15, stato_.selezionata ? Colori::accento() : TrayDisegno::secondario(0.45));

    // The 24-point file icon follows the selection circle after an 8-point gap.
    const QRectF icona(sel.right() + kSpazio, s.center().y() - kIcona / 2, kIcona, kIcona);
    icona_.paint(&p, icona.toRect());

    auto bottone = [&](Parte parte, const QString& nome, const QColor& colore, qreal opacitaSimbolo,
                       qreal opacitaFondo, bool sopra) {
        QRectF r = rettangolo(parte);
        if (r.isEmpty())
            return;
        // A hovered button is enlarged around its own centre, so it grows in place instead of
        // shifting right and down.
        if (sopra) {
            const QPointF c = r.center();
            r = QRectF(0, 0, r.width() * kIngrandimento, r.height() * kIngrandimento);
            r.moveCenter(c);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(TrayDisegno::conOpacita(colore, opacitaFondo));
        p.drawEllipse(r);
        TrayDisegno::simbolo(p, nome, r, int(14 * (sopra ? kIngrandimento : 1.0)),
                             TrayDisegno::conOpacita(colore, opacitaSimbolo));
    };
    bottone(Parte::invio, QStringLiteral("square.and.arrow.up"), Colori::blu(), 0.9, 0.12, stato_.hoverInvio);
    bottone(Parte::elimina, QStringLiteral("trash"), Colori::rosso(), 0.7, 0.1, stato_.hoverElimina);

    const qreal inizioNome = icona.right() + kSpazio;
    // The name stops 8 points before the leftmost button present: share when available, else
    // delete.
    const QRectF primoBottone =
        stato_.invioDisponibile ? rettangolo(Parte::invio) : rettangolo(Parte::elimina);
    const QRectF nome(inizioNome, s.top(), primoBottone.left() - kSpazio - inizioNome, s.height());
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    // The name is the URL's file name, elided in the middle so both its start and its extension
    // stay visible.
    const QString testo = QFontMetrics(f).elidedText(file_.fileName(), Qt::ElideMiddle, int(nome.width()));
    p.drawText(nome, Qt::AlignVCenter | Qt::AlignLeft, testo);
}

bool RigaFileVassoio::event(QEvent* e)
{
    // Tooltips are answered per part. Returning true keeps the widget's default tooltip handling
    // out.
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        TrayDisegno::mostraAiuto(this, h, aiuto(h->pos()));
        return true;
    }
    return QWidget::event(e);
}

// Entering only reports the file; the tab decides which row counts as under the pointer.
void RigaFileVassoio::enterEvent(QEnterEvent*) { emit puntatoreEntrato(file_); }

void RigaFileVassoio::leaveEvent(QEvent*)
{
    // Hover is cleared first, so any button-hover-off signal reaches the tab before the row
    // reports the pointer gone.
    aggiornaHover(Parte::nessuna);
    emit puntatoreUscito(file_);
}

void RigaFileVassoio::aggiornaHover(Parte parte)
{
    // Without a change, no signals are emitted, even though mouseMoveEvent calls this on every
    // move.
    if (parte == hover_)
        return;
    const Parte prima = hover_;
    hover_ = parte;
    // The old part's "off" is emitted before the new part's "on". The tab keeps one hovered file
    // per button, and an "off" for either button clears it regardless of which file was stored.
    if (prima == Parte::invio)
        emit hoverInvioCambiato(file_, false);
    if (prima == Parte::elimina)
        emit hoverEliminaCambiato(file_, false);
    if (parte == Parte::invio)
        emit hoverInvioCambiato(file_, true);
    if (parte == Parte::elimina)
        emit hoverEliminaCambiato(file_, true);
}

void RigaFileVassoio::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The pressed part is remembered for the release. A press on empty card space records the
    // origin of a possible drag instead.
    premuta_ = parteIn(e->position());
    if (premuta_ == Parte::nessuna)
        inizioTrascinamento_ = e->position().toPoint();
}

void RigaFileVassoio::mouseMoveEvent(QMouseEvent* e)
{
    aggiornaHover(parteIn(e->position()));
    if (inizioTrascinamento_ && (e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - *inizioTrascinamento_).manhattanLength() >= QApplication::startDragDistance()) {
        inizioTrascinamento_.reset();
        trascina();
    }
}

void RigaFileVassoio::mouseReleaseEvent(QMouseEvent* e)
{
    // Any release disarms the drag, and std::exchange clears the pressed part whatever happens
    // next.
    inizioTrascinamento_.reset();
    const Parte premuta = std::exchange(premuta_, Parte::nessuna);
    // An action fires only when the release lands on the part that was pressed: pressing delete
    // and sliding onto the selection circle does nothing.
    if (e->button() != Qt::LeftButton || premuta == Parte::nessuna || parteIn(e->position()) != premuta)
        return;
    switch (premuta) {
    case Parte::selezione:
        emit selezioneAlternata(file_);
        break;
    case Parte::invio:
        emit invioChiesto(file_);
        break;
    case Parte::elimina:
        emit eliminazioneChiesta(file_);
        break;
    case Parte::nessuna:
        break;
    }
}

// The file goes out as a stand-in of the tray copy, under its own name, so
// a target that moves it ("Move Here") leaves the tray as it was; the shell
// is told first so it can watch the mouse buttons.
void RigaFileVassoio::trascina()
{
    emit NotificheApp::shared().trascinamentoAvviato();
    const QUrl fuori = Controfigure::per(file_);
    // The drag is parented to the row. The mime data is handed to it through setMimeData below.
    auto* drag = new QDrag(this);
    auto* dati = new QMimeData;
    // What file managers offer for a file: the URL list, KDE's own copy of
    // it, GNOME's copy form, and the path for programs that take only text.
    dati->setUrls({fuori});
    dati->setData(QStringLiteral("application/x-kde4-urilist"), fuori.toEncoded() + "\r\n");
    // The URL is placed after a "copy" line in this format, and it ends with a CRLF in the list
    // format just above.
    dati->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + fuori.toEncoded());
    dati->setText(fuori.toLocalFile());
    drag->setMimeData(dati);
    // The drag pixmap is a 32-point rendering of the same icon shown in the row.
    drag->setPixmap(icona_.pixmap(32, 32));
    TrascinamentoUscente::esegui(*drag);
    // Sent only after esegui returns, so the two notifications bracket the whole drag.
    emit NotificheApp::shared().trascinamentoFinito();
}
