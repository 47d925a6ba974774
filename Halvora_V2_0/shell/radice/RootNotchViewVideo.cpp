// The root view's side of the notch video: what it hands the video manager,
// and its card, which resizes the slot.
#include "radice/RootNotchView.h"

#include "FrontApplication.h"
#include "MediaManager.h"
#include "NotchStateManager.h"
#include "Processi.h"
#include "schede/SlotScheda.h"
#include "UserDefaults.h"
#include "VideoNotchCardView.h"
#include "VideoNotchManager.h"

#include <QCoreApplication>

// With a media manager present, the video manager reads the browser sample through a guarded
// pointer, so it gets nullopt once that manager is gone, and the media manager's browser commands
// are forwarded to the video manager. Without a front application, nothing follows focus changes.
void RootNotchView::collegaVideo()
{
    VideoNotchManager* video = videoNotch_.get();
    if (MediaManager* media = mediaManager_.get()) {
        // The current browser sample, read again on every sync tick.
        QPointer<MediaManager> debole(media);
        video->setSessioneCorrente([debole]() -> std::optional<SorgenteSistema::Brano> {
            return debole ? debole->videoBrowser() : std::nullopt;
        });
        media->setComandoBrowser([video](const SorgenteSistema::Brano& b, std::function<void(bool)> esito) {
            video->comandoBrowser(b, std::move(esito));
        });
    }
    FrontApplication* frontale = servizi_.fabbrica.frontale;
    if (!frontale)
        return;
    // Each change of front application re-evaluates the session: no app gives an empty id, and a
    // process descending from this one gives the video manager's own id.
    connect(frontale, &FrontApplication::changed, this, [this, frontale] {
        const auto app = frontale->current();
        std::optional<QString> id;
        if (app) {
            // Our own windows (the panel, the video player) count as this application.
            const bool nostra = Processi::discendeDa(app->pid, QCoreApplication::applicationPid());
            id = nostra ? videoNotch_->idProprio() : app->desktopId;
        }
        videoNotch_->valutaSessione(id, mediaManager_ ? mediaManager_->videoBrowser() : std::nullopt);
    });
}

// Does nothing without a browser session or a video manager; otherwise the session goes into the
// notch before the panel closes at once.
void RootNotchView::guardaVideoBrowser()
{
    const auto sessione = mediaManager_ ? mediaManager_->videoBrowser() : std::nullopt;
    if (!sessione || !videoNotch_)
        return;
    videoNotch_->guardaNellaTacca(*sessione);
    stato_.chiudiSubito();
}

// Returns null without a video manager, leaving `area` untouched; otherwise `area` receives the
// card's rectangle.
QWidget* RootNotchView::creaSchedaVideo(QRectF& area)
{
    if (!videoNotch_)
        return nullptr;
    static const QString chiave = QStringLiteral("videoNotch.larghezza");
    UserDefaults& impostazioni = servizi_.impostazioni;
    bool numero = false;
    // A stored value that isn't a number leaves `numero` false, so the default width is used.
    const double salvata = impostazioni.value(chiave, VideoNotchCardView::kLarghezzaPredefinita).toDouble(&numero);
    auto* v = new VideoNotchCardView(*videoNotch_, numero ? salvata : VideoNotchCardView::kLarghezzaPredefinita,
                                     [&impostazioni](double l) { impostazioni.setValue(chiave, l); });
    connect(v, &VideoNotchCardView::dimensioneChanged, this, [this, v] {
        // Only a card still held by the slot resizes it and lays the view out again.
        if (slot_->scheda() == v) {
            slot_->aggiornaArea(v->rettangoloScheda());
            disponi();
        }
    });
    area = v->rettangoloScheda();
    return v;
}
