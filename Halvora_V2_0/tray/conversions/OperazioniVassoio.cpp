/*
 * Runs one tray operation by handing its inputs to the matching converter and gathering what comes
 * back into a single EsitoVassoio. Per-input operations record each input through aggiungi.
 * Operations that make one file from all inputs use aggiungiUno, where a failure marks every input
 * as lost. Loops check stop before each input and break, so inputs never reached are neither
 * listed as files nor counted as failures.
 */
#include "conversions/OperazioniVassoio.h"

#include "conversions/ArchivioZip.h"
#include "conversions/ConversioniImmagine.h"
#include "conversions/ConversioniPdf.h"
#include "conversions/DocumentoInPDF.h"
#include "conversions/LettoreImmagine.h"
#include "conversions/PdfInWord.h"
#include "conversions/RiconoscimentoTesto.h"

#include <QFileInfo>

namespace OperazioniVassoio {

EsitoVassoio esegui(OperazioneVassoio operazione, const QStringList& ingressi, const Conversione& conversione,
                    const QString& cartella, const Interruzione& stop)
{
    EsitoVassoio esito;
    // Records one failed input: raises the count and names it.
    auto mancato = [&esito](const QString& ingresso) {
        ++esito.nonConvertiti;
        esito.senzaEsito << ingresso;
    };
    // One input's own result: counted and named when it gives nothing.
    auto aggiungi = [&esito, &mancato](const QString& ingresso, const std::optional<QString>& file) {
        if (file)
            esito.file << *file;
        else
            mancato(ingresso);
    };
    // One result of all the inputs: when it gives nothing, all of them gave nothing.
    auto aggiungiUno = [&esito, &ingressi](const std::optional<QString>& file) {
        if (file) {
            esito.file << *file;
            return;
        }
        // Replaces any earlier count, since a whole-set failure means every input gave nothing.
        esito.nonConvertiti = int(ingressi.size());
        esito.senzaEsito = ingressi;
    };
    switch (operazione) {
    case OperazioneVassoio::converti:
        for (const QString& immagine : ingressi) {
            // Checked before each input; after a stop, the remaining inputs are simply left out.
            if (stop.richiesta())
                break;
            aggiungi(immagine, ConversioniImmagine::converti(immagine, conversione, cartella));
        }
        break;
    case OperazioneVassoio::creaArchivio: {
        // A single input names the archive after its stem, so "foto.tar.gz" gives "foto.tar".
        const QString base = ingressi.size() == 1 ? QFileInfo(ingressi.first()).completeBaseName()
                                                  : QStringLiteral("Archivio");
        aggiungiUno(ArchivioZip::crea(ingressi, base, cartella, stop));
        break;
    }
    case OperazioneVassoio::immaginiInPDF: {
        int nonLette = 0;
        aggiungiUno(ConversioniImmagine::immaginiInPDF(ingressi, cartella, QStringLiteral("Documento"), stop, &nonLette));
        // When the PDF was written, only the images it could not read count as failures. Otherwise
        // aggiungiUno has already counted every input.
        if (!esito.file.isEmpty())
            esito.nonConvertiti = nonLette;
        break;
    }
    case OperazioneVassoio::pdfInImmagini:
        for (const QString& pdf : ingressi) {
            if (stop.richiesta())
                break;
            const QStringList pagine = ConversioniPdf::pdfInImmagini(pdf, cartella, stop);
            esito.file << pagine;
            // A PDF counts as failed only when not one page came out; partial output is kept.
            if (pagine.isEmpty())
                mancato(pdf);
        }
        break;
    case OperazioneVassoio::unisciPDF:
        aggiungiUno(ConversioniPdf::unisciPDF(ingressi, cartella, QStringLiteral("Unito"), stop));
        break;
    case OperazioneVassoio::estraiTesto: {
        QStringList testi;
        for (const QString& percorso : ingressi) {
            if (stop.richiesta())
                break;
            const auto immagine = LettoreImmagine::leggiEntro(percorso);
            // An unreadable image and a failed recognition are both counted as one failure of that
            // input.
            const auto testo = immagine ? RiconoscimentoTesto::riconosciTesto(immagine->immagine, stop) : std::nullopt;
            if (!testo) {
                mancato(percorso);
                continue;
            }
            testi << *testo;
            // The recognised text is kept even if saving it fails, and a failed save is not
            // counted.
            if (const auto file = RiconoscimentoTesto::salvaTesto(*testo, QFileInfo(percorso).completeBaseName(), cartella))
                esito.file << *file;
        }
        esito.testo = testi.join(QStringLiteral("\n\n"));
        break;
    }
    case OperazioneVassoio::pdfInWord:
        for (const QString& pdf : ingressi) {
            if (stop.richiesta())
                break;
            aggiungi(pdf, PdfInWord::converti(pdf, cartella, stop));
        }
        break;
    case OperazioneVassoio::documentiInPDF:
        for (const QString& documento : ingressi) {
            if (stop.richiesta())
                break;
            // A Word 97 reader that hangs past its limit gives nothing, counted here like any failure.
            aggiungi(documento, DocumentoInPDF::converti(documento, cartella, stop));
        }
        break;
    }
    return esito;
}

} // namespace OperazioniVassoio
