// Recording and playback of VoiceManager.
#include "VoiceManager.h"

#include "CartellaPrivata.h"
#include "Diagnostica.h"
#include "LettoreMp4.h"
#include "NomiMemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>

namespace {
// How long quitting waits for a recording's file to be closed.
constexpr int attesaChiusuraMs = 3000;
// Below this much free room (a few seconds of audio) the disk counts as
// full: no recording starts, and one that failed was stopped by it.
constexpr qint64 kSpazioMinimo = 64 * 1024;

// Counts the disk as full only when QStorageInfo is valid and reports a non-negative amount below
// kSpazioMinimo (64 × 1024 = 65536 bytes). Storage it cannot measure counts as not full, so this
// check alone never blocks a recording.
bool discoPieno(const QString& cartella)
{
    const QStorageInfo disco(cartella);
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < kSpazioMinimo;
}
} // namespace

// Prompts only while the answer is still undetermined, and ignores the reply. This puts the system
// question on screen early, so a later requestMicrophoneAndRecord usually finds the permission
// already settled.
void VoiceManager::chiediAccessoMicrofono()
{
    if (audio_.permessoMicrofono() == PermessoMicrofono::nonDeterminato)
        audio_.richiediPermessoMicrofono([](bool) {});
}

void VoiceManager::requestMicrophoneAndRecord()
{
    const QString negato = tr("Accesso al microfono negato. Abilitalo in Impostazioni di Sistema.");
    switch (audio_.permessoMicrofono()) {
    case PermessoMicrofono::autorizzato:
        startRecording();
        break;
    case PermessoMicrofono::nonDeterminato: {
        // The QPointer lets the queued lambda notice that the manager was destroyed before the
        // permission answer came back.
        QPointer<VoiceManager> io(this);
        audio_.richiediPermessoMicrofono([io, negato](bool concesso) {
            // The answer may come on any thread.
            QMetaObject::invokeMethod(
                io.data(),
                [io, concesso, negato] {
                    if (!io)
                        return;
                    if (concesso) {
                        // Clears a denial shown earlier before starting, since the user has now
                        // granted access.
                        io->impostaPermissionDenied(false);
                        io->startRecording();
                    } else {
                        io->reportRecordingFailure(negato, true);
                    }
                },
                Qt::QueuedConnection);
        });
        break;
    }
    case PermessoMicrofono::negato:
        reportRecordingFailure(negato, true);
        break;
    }
}

// Steps run in this order: stop playback, retire any running recorder, prepare the folder, check
// free space, reserve a unique file, create the recorder, connect it, start it. isRecording
// becomes true only when the first audio arrives, not here.
void VoiceManager::startRecording()
{
    if (audioPlayer_)
        fermaLettore();

    // A recording still running is ended properly before the new one replaces it.
    if (audioRecorder_) {
        audioRecorder_->ferma();
        // The retired recorder stays alive in inChiusura_ until its finito arrives.
        // registrazioneFinita then sees it is not audioRecorder_ and leaves the new recording's
        // state alone.
        inChiusura_.push_back(std::move(audioRecorder_));
    }

    const QString cartella = memosFolder();
    if (!CartellaPrivata::prepara(cartella)) {
        diagnostica(QStringLiteral("ERRORE directory documenti: impossibile creare ") + cartella);
        reportRecordingFailure(tr("Impossibile preparare la cartella dei memo."), false);
        return;
    }
    if (discoPieno(cartella)) {
        reportRecordingFailure(tr("Il disco è pieno: impossibile registrare."), false);
        return;
    }
    // The memo's file is made here, so no other recording can take its name.
    const std::optional<QString> riservato = NomiMemo::riservaPercorsoUnico(cartella, defaultMemoName());
    if (!riservato) {
        diagnostica(QStringLiteral("ERRORE FATALE REGISTRAZIONE: nessun file in ") + cartella);
        // Free space is checked again because the reservation may have failed for lack of room.
        // That choice decides which message the user sees.
        reportRecordingFailure(discoPieno(cartella) ? tr("Il disco è pieno: impossibile registrare.")
                                                    : tr("Impossibile preparare la cartella dei memo."),
                               false);
        return;
    }
    const QString percorso = *riservato;

    QString errore;
    std::unique_ptr<RegistratoreAudio> nuovo = audio_.creaRegistratore(percorso, &errore);
    if (!nuovo) {
        diagnostica(QStringLiteral("ERRORE FATALE REGISTRAZIONE: ") + errore);
        // Reserving the path created the file, so a failed creation removes it and leaves no empty
        // memo behind.
        QFile::remove(percorso);
        reportRecordingFailure(tr("Registrazione non riuscita: %1").arg(errore), false);
        return;
    }
    audioRecorder_.reset(nuovo.release());
    RegistratoreAudio* r = audioRecorder_.get();
    // The lambda captures r so registrazioneFinita can tell the current recorder from one already
    // retired.
    connect(r, &RegistratoreAudio::finito, this, [this, r](bool riuscito) { registrazioneFinita(r, riuscito); });
    // Recording, and counting, from the microphone's first audio on: a memo
    // stopped before it has nothing in it.
    connect(r, &RegistratoreAudio::audioArrivato, this, [this, r] {
        // Audio from a recorder that has since been replaced must not restart the display state or
        // the timer.
        if (r != audioRecorder_.get())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                impostaPermissionDenied(false);
                impostaErrore({});
                setIsRecording(true);
                // Cancelling first keeps only one timer running. Each tick adds one to the
                // duration, so three ticks after the reset show 3.
                timer_.cancel();
                impostaDurata(0);
                timer_ = clock_.repeating(1.0, [this] { impostaDurata(recordingDuration_ + 1.0); });
            },
            Qt::QueuedConnection);
    });
    if (!r->registra()) {
        // Disconnecting before the reset stops any signal from the destroyed recorder reaching the
        // lambdas above.
        disconnect(r, nullptr, this, nullptr);
        audioRecorder_.reset();
        // A start that failed leaves no empty memo behind.
        QFile::remove(percorso);
        reportRecordingFailure(tr("Impossibile avviare la registrazione. Controlla il microfono."), false);
    }
}

void VoiceManager::azzeraCronometro()
{
    timer_.cancel();
    impostaDurata(0);
}

// The queued call applies the state on the manager's own thread, in the order posted. negato =
// true marks the failure as a microphone denial rather than an ordinary error.
void VoiceManager::reportRecordingFailure(const QString& messaggio, bool negato)
{
    QMetaObject::invokeMethod(
        this,
        [this, messaggio, negato] {
            setIsRecording(false);
            azzeraCronometro();
            impostaPermissionDenied(negato);
            impostaErrore(messaggio);
        },
        Qt::QueuedConnection);
}

// Stops the recorder and resets the display right away, without waiting for the file to close. The
// recorder then moves to inChiusura_, so its later finito goes through the not-current branch of
// registrazioneFinita.
void VoiceManager::stopRecording()
{
    if (audioRecorder_)
        audioRecorder_->ferma();
    QMetaObject::invokeMethod(
        this,
        [this] {
            setIsRecording(false);
            azzeraCronometro();
        },
        Qt::QueuedConnection);

    QString percorso;
    if (audioRecorder_) {
        percorso = audioRecorder_->percorso();
        // Kept until the backend reports the file closed.
        inChiusura_.push_back(std::move(audioRecorder_));
    }
    // A missing file is only logged; the list is reloaded either way.
    if (percorso.isEmpty() || !QFileInfo::exists(percorso))
        diagnostica(QStringLiteral("ERRORE: Il file non è stato trovato sul disco dopo lo stop."));
    loadRecordings();
}

// Removes a file that holds no sound. On failure it picks one message: the recorder never started,
// the disk was full (the audio written so far is kept), or the backend's reason. The current
// recorder clears the whole state; a retired one is dropped from inChiusura_ and only sets the
// error.
void VoiceManager::registrazioneFinita(RegistratoreAudio* registratore, bool riuscito)
{
    const QString percorso = registratore->percorso();
    // A file without a single sound is no memo: nothing of it is worth keeping.
    const bool muto = LettoreMp4::senzaSuono(percorso);
    if (muto) {
        diagnostica(QStringLiteral("Registrazione senza suono, eliminata: ") + percorso);
        QFile::remove(percorso);
    }
    QString messaggio;
    if (!riuscito) {
        diagnostica(QStringLiteral("ERRORE REGISTRAZIONE: ") + registratore->motivo() + QStringLiteral(" (") + percorso
                    + QLatin1Char(')'));
        // What was written before the failure stays a memo.
        if (!registratore->avviata())
            messaggio = tr("Impossibile avviare la registrazione. Controlla il microfono.");
        else if (discoPieno(QFileInfo(percorso).absolutePath()))
            messaggio = tr("Il disco è pieno: la registrazione si è fermata qui.");
        else
            messaggio = tr("Registrazione non riuscita: %1").arg(registratore->motivo());
    } else if (!muto) {
        diagnostica(QStringLiteral("File salvato con successo in: ") + percorso);
    }
    // A silent but successful recording produces no message, so the state simply resets and the
    // deleted file vanishes when the list reloads.
    if (registratore == audioRecorder_.get()) {
        audioRecorder_.reset();
        if (messaggio.isEmpty())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    azzeraCronometro();
                    setIsRecording(false);
                },
                Qt::QueuedConnection);
        else
            reportRecordingFailure(messaggio, false);
    } else {
        // A late end of a recording already stopped: a newer one keeps its state.
        std::erase_if(inChiusura_, [registratore](const Registratore& r) { return r.get() == registratore; });
        if (!messaggio.isEmpty())
            QMetaObject::invokeMethod(this, [this, messaggio] { impostaErrore(messaggio); }, Qt::QueuedConnection);
    }
    loadRecordings();
}

// Runs when quitting. It gathers every recorder, disconnects it so registrazioneFinita never runs
// on it, then waits up to attesaChiusuraMs (3000 ms) for each one in turn. With two recorders the
// wait can reach 6 s. The state is set directly, not queued.
void VoiceManager::concludiRegistrazioni()
{
    std::vector<Registratore> tutti = std::move(inChiusura_);
    // A moved-from vector is valid but in an unspecified state, hence the explicit clear().
    inChiusura_.clear();
    if (audioRecorder_)
        tutti.push_back(std::move(audioRecorder_));
    for (const Registratore& r : tutti) {
        disconnect(r.get(), nullptr, this, nullptr);
        r->fermaEAttendi(attesaChiusuraMs);
    }
    if (!tutti.empty()) {
        setIsRecording(false);
        azzeraCronometro();
    }
}

// Clears the playing URL even when no player exists, so the rows stop showing playback.
void VoiceManager::fermaLettore()
{
    if (audioPlayer_) {
        audioPlayer_->ferma();
        audioPlayer_.reset();
    }
    impostaPlayingURL({});
}

// Pressing the memo that is already playing stops it; any other memo replaces the current player.
// A failed creation clears the URL and shows an error instead.
void VoiceManager::playMemo(const QUrl& url)
{
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            if (playingURL_ == url && audioPlayer_ && audioPlayer_->inRiproduzione()) {
                fermaLettore();
                return;
            }
            if (audioPlayer_) {
                audioPlayer_->ferma();
                audioPlayer_.reset();
            }
            const QString percorso = QDir::cleanPath(url.toLocalFile());
            QString errore;
            std::unique_ptr<LettoreAudio> lettore = audio_.creaLettore(percorso, &errore);
            if (!lettore) {
                impostaPlayingURL({});
                diagnostica(QStringLiteral("ERRORE AUDIO FATALE: ") + errore);
                impostaErrore(tr("Impossibile riprodurre il memo."));
                return;
            }
            audioPlayer_.reset(lettore.release());
            // The QPointer, checked again in the queued lambda, ignores a finish that arrives
            // after this player was destroyed or replaced.
            QPointer<LettoreAudio> questo(audioPlayer_.get());
            connect(questo, &LettoreAudio::finito, this, [this, questo](bool riuscito) {
                QMetaObject::invokeMethod(
                    this,
                    [this, questo, riuscito] {
                        // Only the player that finished is dropped; a newer one keeps playing.
                        if (questo && questo == audioPlayer_.get()) {
                            audioPlayer_.reset();
                            impostaPlayingURL({});
                            // A file that is no sound (or no longer one) says so, not nothing.
                            if (!riuscito)
                                impostaErrore(tr("Impossibile riprodurre il memo."));
                        }
                    },
                    Qt::QueuedConnection);
            });
            audioPlayer_->impostaVolume(1.0f);
            audioPlayer_->riproduci();
            impostaPlayingURL(url);
            diagnostica(QStringLiteral("In riproduzione: ") + percorso);
        },
        Qt::QueuedConnection);
}
