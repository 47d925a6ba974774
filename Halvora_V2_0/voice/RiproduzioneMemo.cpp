/*
 * Keeps at most one player from the audio backend: each new playback first stops and drops the
 * previous one. The player's end is relayed as finita on a later turn of the event loop, and only
 * while that player is still the current one.
 */
#include "RiproduzioneMemo.h"

#include <QPointer>

RiproduzioneMemo::RiproduzioneMemo(BackendAudio& audio, QObject* parent) : QObject(parent), audio_(audio) {}

RiproduzioneMemo::~RiproduzioneMemo() = default;

void RiproduzioneMemo::ferma()
{
    if (lettore_) {
        lettore_->ferma();
        lettore_.reset();
    }
}

bool RiproduzioneMemo::riproduci(const QString& percorso, QString* errore)
{
    ferma();
    std::unique_ptr<LettoreAudio> lettore = audio_.creaLettore(percorso, errore);
    if (!lettore)
        return false;
    lettore_.reset(lettore.release());
    // Guarded pointer, so the queued check sees null once the player has been deleted, and a
    // replaced one fails the comparison with lettore_.
    QPointer<LettoreAudio> questo(lettore_.get());
    connect(questo, &LettoreAudio::finito, this, [this, questo](bool riuscito) {
        QMetaObject::invokeMethod(
            this,
            [this, questo, riuscito] {
                // Only the player that finished is dropped; a newer one keeps playing.
                if (questo && questo == lettore_.get()) {
                    lettore_.reset();
                    emit finita(riuscito);
                }
            },
            Qt::QueuedConnection);
    });
    lettore_->impostaVolume(1.0f);
    lettore_->riproduci();
    return true;
}
