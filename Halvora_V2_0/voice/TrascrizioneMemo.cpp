/*
 * Runs speech recognition for one memo and turns its outcome into text and a user message. avvia
 * clears the discard flag and starts the recogniser. Its result is posted to the application
 * object's thread and emitted as finita only while this object still exists. accogli maps each
 * kind of outcome to a Risultato and saves recognised text beside the memo.
 */
#include "TrascrizioneMemo.h"

#include "Diagnostica.h"
#include "NomiMemo.h"
#include "SalvataggioSicuro.h"

#include <QCoreApplication>
#include <QPointer>

void TrascrizioneMemo::avvia(const QString& percorso)
{
    scartata_ = false;
    QPointer<TrascrizioneMemo> io(this);
    // Recognition never leaves this computer, whatever the privacy switch says.
    trascrittore_(percorso, true, [io](TrascrittoreAudio::Esito esito) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [io, esito] {
                if (io)
                    emit io->finita(esito);
            },
            Qt::QueuedConnection);
    });
}

TrascrizioneMemo::Risultato TrascrizioneMemo::accogli(const QString& percorso, const TrascrittoreAudio::Esito& esito)
{
    using Tipo = TrascrittoreAudio::Esito::Tipo;
    switch (esito.tipo) {
    case Tipo::testo: {
        // On disk before anything reloads the list, which reads transcripts from there.
        Risultato r{esito.testo, std::nullopt};
        if (const auto errore = SalvataggioSicuro::salva(NomiMemo::percorsoTrascrizione(percorso), esito.testo.toUtf8())) {
            diagnostica(QStringLiteral("Errore scrittura trascrizione: ") + errore->testo());
            r.errore = tr("Trascrizione non salvata: %1").arg(errore->testo());
        }
        return r;
    }
    // A failed recognition carries its message in the text field, shown as the error.
    case Tipo::fallita:
        return {std::nullopt, esito.testo};
    case Tipo::permessoNegato:
        return {std::nullopt, tr("Riconoscimento vocale non autorizzato. Abilitalo in Impostazioni di Sistema.")};
    case Tipo::nonDisponibile:
        return {std::nullopt, tr("Riconoscimento vocale non disponibile per questa lingua.")};
    }
    // Only a kind outside the listed ones gets here: both fields empty, so no text and no new
    // message.
    return {};
}
