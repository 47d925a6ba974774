/*
 * Shows the notch's video card, sized at 16:9 from a width kept between kMinima and kMassima. When
 * the manager's player has a window, the card wraps it in a container over the card area and sends
 * the player the view built from the manager's state. Without one, the card paints that same view
 * itself, and a timer drives redraws while loading. The player reports clicks on its zones and
 * drags of its handle. Drags set inTrascinamento_, and at the end the width is committed to
 * salvata_ and handed to the save callback. Every width change resizes the widget and container
 * and emits dimensioneChanged.
 */
#include "VideoNotchCardView.h"

#include "ProtocolloVideo.h"
#include "SchedaChiusa.h"
#include "StratiPulsanti.h"
#include "VideoNotchManager.h"
#include "X11Finestra.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <cmath>

using SovrapposizioneVideo::Pannello;
using SovrapposizioneVideo::Zona;

namespace {
constexpr double kRaggio = 14;
}

double VideoNotchCardView::larghezzaMostrata(double salvata)
{
    // A non-finite saved width falls back to the default before clamping, so a bad stored value
    // still yields a usable card.
    return std::clamp(std::isfinite(salvata) ? salvata : kLarghezzaPredefinita, kMinima, kMassima);
}

QSizeF VideoNotchCardView::dimensione(double larghezza)
{
    const double l = larghezzaMostrata(larghezza);
    // Height is 9/16 of the width: 320 gives 180.
    return {l, l * 0.5625};
}

double VideoNotchCardView::propostaManiglia(const QPointF& inizio, double w0, const QPointF& ora)
{
    // Each axis proposes a width: the vertical move is scaled by 16/9, and the horizontal move is
    // doubled.
    const double perAltezza = (ora.y() - inizio.y()) * 16.0 / 9.0 + w0;
    const double perLarghezza = (ora.x() - inizio.x()) * 2.0 + w0;
    // The proposal that changes the start width more wins, with ties going to the horizontal one.
    // From 300 with dx 10 and dy 9, height proposes 316 and width proposes 320, so 320 is
    // returned.
    return std::abs(perAltezza - w0) <= std::abs(perLarghezza - w0) ? perLarghezza : perAltezza;
}

VideoNotchCardView::VideoNotchCardView(VideoNotchManager& manager, double larghezzaSalvata,
                                       std::function<void(double)> salva, QWidget* parent)
    : QWidget(parent), m_(manager), player_(manager.player()), salvata_(larghezzaSalvata), salva_(std::move(salva))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_, &VideoNotchManager::statoChanged, this, &VideoNotchCardView::aggiornaVista);
    connect(&m_, &VideoNotchManager::inAttesaDelSilenzioChanged, this, &VideoNotchCardView::aggiornaVista);
    if (player_) {
        connect(player_, &PlayerTacca::finestraChanged, this, [this] {
            // A new window, or none: the one embedded so far is gone.
            if (contenitore_)
                lascia();
            // Any window change first releases the window held so far, then hosts the new one if
            // there is one.
            if (player_ && player_->finestra())
                ospita();
        });
        connect(player_, &PlayerTacca::azione, this, [this](Zona z) {
            // Only the return and close zones act here; other zones are ignored by this card.
            if (z == Zona::riporta)
                m_.riportaNelBrowser();
            else if (z == Zona::chiudi)
                m_.chiudi();
        });
        connect(player_, &PlayerTacca::maniglia, this, &VideoNotchCardView::trascina);
    }
    // Redraws every 80 ms while running; aggiornaVista decides when it runs.
    giro_.setInterval(80);
    connect(&giro_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Its elapsed time drives the animation in self-painted frames.
    orologio_.start();
    // Sizing comes before the first view update and hosting, so a container created here gets the
    // final card geometry.
    applicaLarghezza();
    aggiornaVista();
    if (player_ && player_->finestra())
        ospita();
}

VideoNotchCardView::~VideoNotchCardView()
{
    // Releases the player's window before the card and its children are destroyed.
    lascia();
}

QRectF VideoNotchCardView::rettangoloScheda() const
{
    return QRectF(QPointF(kMargini.left(), kMargini.top()), dimensione(larghezza()));
}

double VideoNotchCardView::larghezza() const
{
    // A drag in progress takes precedence over the saved width.
    return larghezzaMostrata(inTrascinamento_.value_or(salvata_));
}

SovrapposizioneVideo::Vista VideoNotchCardView::vista() const
{
    using Tipo = VideoNotchManager::Stato::Tipo;
    // Only the permission and error states pick a panel; every other state keeps the view's own
    // panel, with a loading text.
    const auto& s = m_.stato();
    SovrapposizioneVideo::Vista v;
    v.aperto = m_.videoAperto();
    v.inPausa = s.tipo == Tipo::inPausa;
    if (s.tipo == Tipo::attesaPermesso) {
        v.pannello = Pannello::permesso;
        v.testo = tr("Consenti l'accesso a %1 nella finestra di sistema").arg(s.testo);
    } else if (s.tipo == Tipo::errore) {
        v.pannello = Pannello::errore;
        v.testo = s.testo; // already the manager's text
    } else {
        v.testo = tr("Apro il video…");
    }
    // The warning shows only while the video is open and the manager is waiting for silence, and
    // it names the browser the video came from.
    if (v.aperto && m_.inAttesaDelSilenzio())
        v.avviso = tr("Metti in pausa %1 per sentirlo qui").arg(m_.nomeBrowserOrigine());
    v.aiutoRiproduci = tr("Riproduci");
    v.aiutoPausa = tr("Pausa");
    v.aiutoTorna = tr("Torna al browser");
    v.aiutoChiudi = tr("Chiudi");
    // Texts the helper would refuse are cut here.
    for (QString* t : {&v.testo, &v.avviso})
        t->truncate(ProtocolloVideo::kMassimoTesto);
    return v;
}

void VideoNotchCardView::aggiornaVista()
{
    const auto v = vista();
    // The player gets the view only while its window is hosted, since only then does the player,
    // not the card, draw it.
    if (player_ && contenitore_)
        player_->mostraVista(v);
    // The timer runs only when the card paints itself, the video is not yet open, and the loading
    // panel is shown; in every other case it stops.
    const bool gira = !contenitore_ && !v.aperto && v.pannello == Pannello::caricamento;
    if (gira && !giro_.isActive())
        giro_.start();
    else if (!gira)
        giro_.stop();
    update();
}

void VideoNotchCardView::ospita()
{
    // Hosting is skipped when a window is already hosted or the player has none.
    if (contenitore_ || !player_ || !player_->finestra())
        return;
    // Wraps the player's native window id in a Qt window; a null result leaves the card painting
    // itself.
    QWindow* w = QWindow::fromWinId(WId(*player_->finestra()));
    if (!w)
        return;
    finestra_ = w;
    contenitore_ = QWidget::createWindowContainer(w, this);
    // The container is inset by one pixel on each side, so the card's border line stays visible
    // around it.
    contenitore_->setGeometry(rettangoloScheda().adjusted(1, 1, -1, -1).toAlignedRect());
    contenitore_->show();
    mostraIncorporata();
    // Pushes the view to the player and stops the loading timer now that the container exists.
    aggiornaVista();
}

void VideoNotchCardView::mostraIncorporata()
{
    // The container takes the window in only once it shows (a card enters
    // hidden behind its transition). Told to show before the reparenting
    // reached the server, the helper would map a top-level window that the
    // window manager frames and keeps, under the panel.
    if (!contenitore_ || !contenitore_->isVisible() || !player_)
        return;
    // Syncs with the X server before asking the player to show, so the reparenting has landed by
    // then.
    X11Finestra::sincronizza();
    player_->mostraFinestra();
}

void VideoNotchCardView::showEvent(QShowEvent*)
{
    // Covers hosting that happened while the card was still hidden.
    mostraIncorporata();
}

void VideoNotchCardView::lascia()
{
    // The player's window outlives the card (another card embeds it): it
    // leaves unmapped for the root window before its container goes.
    if (finestra_) {
        finestra_->hide();
        finestra_->setParent(nullptr);
    }
    delete contenitore_;
    finestra_ = nullptr;
    // Without a container the card paints the view itself again, so the timer decision and a
    // repaint are redone.
    aggiornaVista();
}

void VideoNotchCardView::applicaLarghezza()
{
    const QSizeF d = dimensione(larghezza());
    setFixedSize(QSizeF(d.width() + kMargini.left() + kMargini.right(), d.height() + kMargini.top() + kMargini.bottom())
                     .toSize());
    if (contenitore_)
        contenitore_->setGeometry(rettangoloScheda().adjusted(1, 1, -1, -1).toAlignedRect());
    // Clearing the shadow makes paintEvent rebuild it at the new size.
    ombra_ = {};
    update();
    emit dimensioneChanged();
}

void VideoNotchCardView::trascina(PlayerTacca::Fase fase, QPointF punto)
{
    switch (fase) {
    case PlayerTacca::Fase::inizio:
        // Records the pointer position and the width at the start.
        inizio_ = std::make_pair(punto, larghezza());
        return;
    case PlayerTacca::Fase::sposta:
        // Moves without a recorded start are ignored.
        if (!inizio_)
            return;
        // Clamped here as well, so the committed value is already in range.
        inTrascinamento_ = std::clamp(propostaManiglia(inizio_->first, inizio_->second, punto), kMinima, kMassima);
        applicaLarghezza();
        return;
    case PlayerTacca::Fase::fine:
        inizio_.reset();
        // A drag without any move leaves the saved width untouched and does not call the save
        // callback.
        if (inTrascinamento_) {
            salvata_ = *inTrascinamento_;
            if (salva_)
                salva_(salvata_);
        }
        inTrascinamento_.reset();
        // Resizes to the committed width now that the in-progress width is cleared.
        applicaLarghezza();
        return;
    }
}

void VideoNotchCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = rettangoloScheda();
    QPainterPath forma;
    forma.addRoundedRect(c, kRaggio, kRaggio);
    // The shadow is cached until the widget size changes, or until applicaLarghezza clears it.
    if (ombra_.size() != size())
        ombra_ = AspettoScheda::ombra(forma.translated(0, 6), size(), 14, QColor::fromRgbF(0, 0, 0, 0.35f));
    p.drawImage(0, 0, ombra_);
    p.fillPath(forma, SovrapposizioneVideo::fondo());
    if (!contenitore_) {
        // No page window: the card draws its layers itself.
        p.save();
        // The layers are drawn in card-local coordinates, clipped to the rounded shape, with the
        // elapsed time in seconds for the animation.
        p.setClipPath(forma);
        p.translate(c.topLeft());
        SovrapposizioneVideo::disegna(p, c.size(), vista(), {1, 0}, orologio_.elapsed() / 1000.0);
        p.restore();
    }
    QPainterPath bordo;
    // The border is inset by half a pixel so the one-pixel line falls inside the card.
    bordo.addRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), kRaggio - 0.5, kRaggio - 0.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bordo);
}

void VideoNotchCardView::mousePressEvent(QMouseEvent* e)
{
    // With a hosted window the player reports its own zones. The card only hit-tests the view it
    // paints itself, and only for the left button.
    if (contenitore_ || e->button() != Qt::LeftButton)
        return;
    const QRectF c = rettangoloScheda();
    // The press position is made relative to the card's top-left to match the card-local
    // coordinates the view is painted in.
    if (SovrapposizioneVideo::zona(e->position() - c.topLeft(), c.size(), vista()) == Zona::chiudi)
        m_.chiudi();
}
