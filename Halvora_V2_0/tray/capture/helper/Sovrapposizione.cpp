/*
 * A QRasterWindow covering the root that shows the frozen picture under a veil. It grabs keyboard
 * and mouse on its first expose and retries for a while if someone else holds them. paintEvent
 * derives the highlight from the mode, the pointer and the optional drag start, and the input
 * handlers update these and repaint. At most one of scelto, annullato and presaRifiutata is
 * emitted, because each sets finito_ first and every handler that can emit returns once finito_ is
 * set.
 */
#include "capture/helper/Sovrapposizione.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTentativi = 40; // 2 s for a grab held by someone else to end
constexpr int kPausaTentativoMs = 50;
const QColor kVelo(0, 0, 0, 80);
const QColor kBlu(10, 132, 255);

} // namespace

Sovrapposizione::Sovrapposizione(QImage congelata, QList<QRect> finestre, Modo modo)
    : congelata_(std::move(congelata)), finestre_(std::move(finestre)), modo_(modo)
{
    // Bypassing the window manager makes the window override-redirect, so it sits over docks and
    // panels unmanaged.
    setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The window starts at the root origin with the picture's size, so window coordinates equal
    // root coordinates.
    setGeometry(QRect(QPoint(0, 0), congelata_.size()));
    // The window under a pointer that has not moved yet shows at once.
    puntatore_ = QCursor::pos();
    setModo(modo);
}

QRect Sovrapposizione::trascinato(QPoint da, QPoint a)
{
    // For example, dragging from (10,20) to (4,50) gives QRect(4,20) of size 6x30, whichever
    // corner the drag starts at.
    return QRect(QPoint(qMin(da.x(), a.x()), qMin(da.y(), a.y())),
                 QSize(qAbs(a.x() - da.x()), qAbs(a.y() - da.y())));
}

std::optional<QRect> Sovrapposizione::finestraSotto(const QList<QRect>& finestre, QPoint punto)
{
    // The list is top-most first, so the first frame containing the point is the visible one.
    for (const QRect& f : finestre)
        if (f.contains(punto))
            return f;
    return std::nullopt;
}

void Sovrapposizione::setModo(Modo modo)
{
    modo_ = modo;
    // Switching mode drops any drag in progress.
    inizio_.reset();
    setCursor(modo == Modo::area ? Qt::CrossCursor : Qt::PointingHandCursor);
    update();
}

std::optional<QRect> Sovrapposizione::evidenziato() const
{
    if (modo_ == Modo::finestra)
        return finestraSotto(finestre_, puntatore_);
    if (inizio_)
        return trascinato(*inizio_, puntatore_);
    return std::nullopt;
}

void Sovrapposizione::exposeEvent(QExposeEvent* e)
{
    QRasterWindow::exposeEvent(e);
    // The grab is started only on the first expose. After a failure tentativi_ is non-zero, so
    // later exposes do not start a second retry chain alongside the timer.
    if (isExposed() && !presa_ && tentativi_ == 0)
        prendi();
}

void Sovrapposizione::prendi()
{
    // An override-redirect window gets no focus from the window manager:
    // the grabs are what bring pointer and keys here.
    requestActivate();
    // The && means the mouse is grabbed only if the keyboard grab succeeded.
    presa_ = setKeyboardGrabEnabled(true) && setMouseGrabEnabled(true);
    if (presa_)
        return;
    // The keyboard is released after a partial grab so nothing stays half held between tries. At
    // 50 ms apart, 40 tries last 2 s before giving up.
    setKeyboardGrabEnabled(false);
    if (++tentativi_ >= kTentativi) {
        finito_ = true;
        emit presaRifiutata();
        return;
    }
    QTimer::singleShot(kPausaTentativoMs, this, &Sovrapposizione::prendi);
}

void Sovrapposizione::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is drawn 1:1 at the origin, with no scaling, matching the device-pixel setup.
    p.drawImage(0, 0, congelata_);
    const auto scelta = evidenziato();
    // A veil over all but the picked part says the screen is held.
    const QRect tutto(QPoint(0, 0), size());
    QRegion velo(tutto);
    if (scelta)
        velo -= *scelta;
    p.setClipRegion(velo);
    p.fillRect(tutto, kVelo);
    p.setClipping(false);
    if (!scelta || scelta->isEmpty())
        return;
    if (modo_ == Modo::finestra)
        p.fillRect(*scelta, QColor(kBlu.red(), kBlu.green(), kBlu.blue(), 50));
    p.setPen(QPen(modo_ == Modo::finestra ? kBlu : QColor(Qt::white), 1));
    // The rectangle is shrunk by one pixel on the right and bottom so that the 1-pixel outline
    // falls inside the picked area.
    p.drawRect(scelta->adjusted(0, 0, -1, -1));
    if (modo_ == Modo::area) {
        // The size beside the pointer, in device pixels.
        const QString misura = QStringLiteral("%1 × %2").arg(scelta->width()).arg(scelta->height());
        QFont f = p.font();
        f.setPixelSize(12);
        p.setFont(f);
        const QRect testo = p.fontMetrics().boundingRect(misura).adjusted(-6, -3, 6, 3);
        // The label goes below and to the right of the pointer. If that would leave the screen, it
        // moves above and to the left instead.
        QRect dove = testo.translated(puntatore_ + QPoint(14, 18) - testo.topLeft());
        if (!tutto.contains(dove))
            dove.moveBottomRight(puntatore_ - QPoint(8, 8));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 170));
        p.drawRoundedRect(dove, 4, 4);
        p.setPen(Qt::white);
        p.drawText(dove, Qt::AlignCenter, misura);
    }
}

void Sovrapposizione::mousePressEvent(QMouseEvent* e)
{
    if (finito_ || e->button() != Qt::LeftButton)
        return;
    // The window sits at the root origin, so this point is already in root coordinates.
    puntatore_ = e->position().toPoint();
    if (modo_ == Modo::area) {
        inizio_ = puntatore_;
        update();
    } else if (const auto f = finestraSotto(finestre_, puntatore_)) {
        finito_ = true;
        emit scelto(*f);
    }
}

void Sovrapposizione::mouseMoveEvent(QMouseEvent* e)
{
    puntatore_ = e->position().toPoint();
    update();
}

void Sovrapposizione::mouseReleaseEvent(QMouseEvent* e)
{
    if (finito_ || e->button() != Qt::LeftButton || modo_ != Modo::area || !inizio_)
        return;
    puntatore_ = e->position().toPoint();
    const QRect r = trascinato(*inizio_, puntatore_);
    // The drag start is cleared so the next press begins a fresh rectangle, even after a click
    // that picked nothing.
    inizio_.reset();
    // A click without a drag picks nothing: the user may still drag.
    if (r.width() < 1 || r.height() < 1) {
        update();
        return;
    }
    finito_ = true;
    emit scelto(r);
}

void Sovrapposizione::keyPressEvent(QKeyEvent* e)
{
    if (finito_)
        return;
    if (e->key() == Qt::Key_Escape) {
        finito_ = true;
        emit annullato();
    } else if (e->key() == Qt::Key_Space) {
        // Space toggles the mode, which also discards a drag in progress.
        setModo(modo_ == Modo::area ? Modo::finestra : Modo::area);
    }
}
