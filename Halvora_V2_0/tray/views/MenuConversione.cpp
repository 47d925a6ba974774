/*
 * Builds the sections of the tray's Converti menu from the file lists the tab passes in, and picks
 * the titles of the notices that follow an entry. sezioni reads only its Liste. Each Voce carries
 * the exact file list its operation will receive, so the menu decides what each operation gets.
 * titoloEsito reads only its arguments and returns nothing when there is nothing worth announcing.
 */
#include "views/MenuConversione.h"

#include "Testi.h"

namespace MenuConversione {

QList<Sezione> sezioni(const Liste& l)
{
    using Op = OperazioneVassoio;
    QList<Sezione> menu;
    // The archive section is added unconditionally, even when `l.file` is empty. %n gives the
    // count in the label.
    menu.append({Testi::tr("Archivio"), {{Testi::tr("Comprimi %n file in ZIP", nullptr, int(l.file.size())), Op::creaArchivio, l.file}}});
    if (!l.immagini.isEmpty()) {
        const int n = int(l.immagini.size());
        // The re-encodings take every file; the operation keeps the images.
        menu.append({Testi::tr("Immagini"),
                     {{Testi::tr("Converti %n immagini in JPEG", nullptr, n), Op::converti, l.file, kJpeg},
                      {Testi::tr("Converti %n immagini in PNG", nullptr, n), Op::converti, l.file, Conversione::png()},
                      {Testi::tr("Dimezza %n immagini", nullptr, n), Op::converti, l.file, kDimezza},
                      {Testi::tr("Riunisci %n immagini in un PDF", nullptr, n), Op::immaginiInPDF, l.immagini},
                      {Testi::tr("Estrai il testo da %n immagini", nullptr, n), Op::estraiTesto, l.immagini}}});
    }
    if (!l.pdf.isEmpty()) {
        Sezione pdf{Testi::tr("PDF"), {}};
        // Merging needs at least two PDFs. With a single PDF, only the Word and page-image entries
        // appear.
        if (l.pdf.size() >= 2)
            pdf.voci.append({Testi::tr("Unisci %n PDF in un documento", nullptr, int(l.pdf.size())), Op::unisciPDF, l.pdf});
        pdf.voci.append({Testi::tr("Estrai il testo in Word"), Op::pdfInWord, l.pdf});
        pdf.voci.append({Testi::tr("Esporta le pagine come immagini"), Op::pdfInImmagini, l.pdf});
        menu.append(pdf);
    }
    // The Documenti section appears only when at least one text document is among the files.
    if (!l.documenti.isEmpty())
        menu.append({Testi::tr("Documenti"),
                     {{Testi::tr("Converti %n documenti in PDF", nullptr, int(l.documenti.size())), Op::documentiInPDF,
                       l.documenti}}});
    return menu;
}

std::optional<QString> titoloEsito(OperazioneVassoio operazione, qsizetype n, bool testo)
{
    // Picks the singular title when exactly one file came out, the plural form otherwise.
    auto unoOMolti = [n](const QString& uno, const QString& molti) { return n == 1 ? uno : molti; };
    const int quanti = int(n);
    if (operazione == OperazioneVassoio::estraiTesto)
        return testo && n > 0 ? std::optional<QString>(Testi::tr("Testo estratto e copiato")) : std::nullopt;
    // For every other operation, a count of zero or below gives no title.
    if (n <= 0)
        return std::nullopt;
    switch (operazione) {
    case OperazioneVassoio::converti:
        // With n 1 the title is "Immagine convertita"; with n 4 it is the plural form with 4.
        return unoOMolti(Testi::tr("Immagine convertita"), Testi::tr("%n immagini convertite", nullptr, quanti));
    case OperazioneVassoio::immaginiInPDF:
        return Testi::tr("PDF creato");
    case OperazioneVassoio::unisciPDF:
        return Testi::tr("PDF uniti");
    case OperazioneVassoio::pdfInWord:
        return unoOMolti(Testi::tr("Testo estratto in Word"), Testi::tr("%n documenti estratti", nullptr, quanti));
    case OperazioneVassoio::pdfInImmagini:
        return Testi::tr("%n pagine esportate", nullptr, quanti);
    case OperazioneVassoio::documentiInPDF:
        return unoOMolti(Testi::tr("Documento convertito"), Testi::tr("%n documenti convertiti", nullptr, quanti));
    case OperazioneVassoio::creaArchivio:
        return Testi::tr("Archivio creato");
    case OperazioneVassoio::estraiTesto:
        // Already answered above; the case is listed so the switch names every operation.
        break;
    }
    // Reached only for a value outside the declared operations.
    return std::nullopt;
}

QString titoloSenzaEsito() { return Testi::tr("Non convertito"); }

} // namespace MenuConversione
