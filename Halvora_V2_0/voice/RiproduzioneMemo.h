#pragma once

#include "BackendAudio.h"

#include <QObject>
#include <QString>
#include <memory>

// Playback of the memos, one at a time. Lives on the GUI thread.
class RiproduzioneMemo : public QObject {
    Q_OBJECT
public:
    explicit RiproduzioneMemo(BackendAudio& audio, QObject* parent = nullptr);
    ~RiproduzioneMemo() override;

    // Whether a player is there, playing or not yet reported ended.
    bool presente() const { return bool(lettore_); }
    bool inRiproduzione() const { return lettore_ && lettore_->inRiproduzione(); }
    // Stops and drops the player; safe when there is none.
    void ferma();
    // Plays the file in place of any other; false, with the backend's
    // words in `errore`, when it cannot be opened.
    bool riproduci(const QString& percorso, QString* errore);

signals:
    // The player playing reached the end, or failed after it had started;
    // on the next turn of the event loop, never for one replaced since.
    void finita(bool riuscita);

private:
    struct DeleteLater {
        void operator()(QObject* o) const { o->deleteLater(); }
    };
    BackendAudio& audio_;
    std::unique_ptr<LettoreAudio, DeleteLater> lettore_;
};
