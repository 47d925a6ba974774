#pragma once

#include "TrascrittoreAudio.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

// The transcription side of the memos: who recognises speech, the one memo
// being recognised, and what its result means once it is back.
class TrascrizioneMemo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What a result leaves: the text, saved beside its memo, and the
    // message the user is shown in place of the last one (none: it stays).
    struct Risultato {
        std::optional<QString> testo;
        std::optional<QString> errore;
    };

    // Who recognises speech; without one every transcription is unavailable.
    void setTrascrittore(TrascrittoreAudio::Funzione trascrittore) { trascrittore_ = std::move(trascrittore); }
    // Recognises the memo's speech on this computer; the result comes by
    // `finita`, on the GUI thread.
    void avvia(const QString& percorso);
    // The memo went while it was being recognised: its result is dropped.
    void scarta() { scartata_ = true; }
    // Whether the result that just came is to be dropped; asked once.
    bool scartata() { return std::exchange(scartata_, false); }

    // Saves a text beside the memo at `percorso`; a text that cannot be kept
    // is still given, with the message that it will not last.
    static Risultato accogli(const QString& percorso, const TrascrittoreAudio::Esito& esito);

signals:
    void finita(const TrascrittoreAudio::Esito& esito);

private:
    TrascrittoreAudio::Funzione trascrittore_ = TrascrittoreAudio::nessuno();
    bool scartata_ = false;
};
