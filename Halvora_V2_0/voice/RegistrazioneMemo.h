#pragma once

#include "BackendAudio.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

// The recording side of the memos: the recorder running, the ones stopped
// and still closing their file, and what each of them reports. Lives on the
// GUI thread; the manager that owns it publishes the state.
class RegistrazioneMemo : public QObject {
    Q_OBJECT
public:
    explicit RegistrazioneMemo(BackendAudio& audio, QObject* parent = nullptr);
    ~RegistrazioneMemo() override;

    // Ends a recording still running, then records into a new file of
    // `cartella` named after `nome`; a start that fails says so by `fallita`.
    void avvia(const QString& cartella, const QString& nome);
    // Asks the running recording to end; its file, empty when none ran.
    QString ferma();
    // Ends every recording and waits until its file is complete; whether
    // any was there.
    bool concludi();
    // Whether the file at `url` is still being written by a recording.
    bool inScrittura(const QUrl& url) const;

signals:
    // The running recording got the microphone's first audio.
    void avviata();
    // The running recording could not start or ended by a failure.
    void fallita(const QString& messaggio);
    // The running recording ended well and its file is complete.
    void conclusa();
    // A recording already stopped ended by a failure: a newer one keeps its state.
    void fallitaDopo(const QString& messaggio);
    // A recording's file was closed (or removed as soundless): the memo list may differ.
    void fileChiuso();

private:
    struct DeleteLater {
        void operator()(QObject* o) const { o->deleteLater(); }
    };
    using Registratore = std::unique_ptr<RegistratoreAudio, DeleteLater>;

    void finita(RegistratoreAudio* registratore, bool riuscito);

    BackendAudio& audio_;
    Registratore attuale_;
    // Stopped recorders kept until their file is closed.
    std::vector<Registratore> inChiusura_;
};
