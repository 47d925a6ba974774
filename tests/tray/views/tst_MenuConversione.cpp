/*
 * Tests the conversion menu built from tray files grouped by kind, and the notice titles shown
 * after an operation. Each menu is compared as text, one line per section with its title and entry
 * labels, and then every entry is checked for the file list it would hand its operation. Titles
 * come from titoloEsito, where an empty optional means no notice is shown.
 */
#include "views/MenuConversione.h"

#include <QTest>

using Op = OperazioneVassoio;

namespace {

// Names carry the extension twice so kinds never collide: file(2, "pdf") gives /t/pdf0.pdf and
// /t/pdf1.pdf.
QList<QUrl> file(int n, const char* estensione)
{
    QList<QUrl> l;
    for (int i = 0; i < n; ++i)
        l << QUrl::fromLocalFile(QStringLiteral("/t/%1%2.%3").arg(QLatin1String(estensione)).arg(i).arg(QLatin1String(estensione)));
    return l;
}

// Sections as "Title: entry | entry", the counts filled in.
QStringList testo(const QList<MenuConversione::Sezione>& menu)
{
    // Entry labels already have their counts filled in, so the count is compared as part of the
    // text.
    QStringList righe;
    for (const auto& s : menu) {
        QStringList voci;
        for (const auto& v : s.voci)
            voci << v.etichetta;
        righe << s.titolo + QStringLiteral(": ") + voci.join(QStringLiteral(" | "));
    }
    return righe;
}

} // namespace

class TestMenuConversione : public QObject {
    Q_OBJECT
private slots:
    void sectionsFollowTheFilesOfEachKind_data()
    {
        QTest::addColumn<int>("immagini");
        QTest::addColumn<int>("pdf");
        QTest::addColumn<int>("documenti");
        QTest::addColumn<int>("altri");
        QTest::addColumn<QStringList>("atteso");
        // With one PDF there is no merge entry, and the archive counts every file.
        QTest::newRow("one PDF: no merge") << 0 << 1 << 0 << 0
                                           << QStringList{"Archivio: Comprimi 1 file in ZIP",
                                                          "PDF: Estrai il testo in Word | Esporta le pagine come immagini"};
        // Three files to archive are the two PDFs plus one other; merging appears first once there
        // are at least two PDFs.
        QTest::newRow("two PDFs: merge first")
            << 0 << 2 << 0 << 1
            << QStringList{"Archivio: Comprimi 3 file in ZIP",
                           "PDF: Unisci 2 PDF in un documento | Estrai il testo in Word | Esporta le pagine come immagini"};
        // Image labels keep the plural even for a count of 1, and the PDF section is left out when
        // there is no PDF.
        QTest::newRow("an image and a text, plural for one")
            << 1 << 0 << 1 << 0
            << QStringList{"Archivio: Comprimi 2 file in ZIP",
                           "Immagini: Converti 1 immagini in JPEG | Converti 1 immagini in PNG | Dimezza 1 immagini | "
                           "Riunisci 1 immagini in un PDF | Estrai il testo da 1 immagini",
                           "Documenti: Converti 1 documenti in PDF"};
        QTest::newRow("other files only") << 0 << 0 << 0 << 2 << QStringList{"Archivio: Comprimi 2 file in ZIP"};
    }
    void sectionsFollowTheFilesOfEachKind()
    {
        QFETCH(int, immagini);
        QFETCH(int, pdf);
        QFETCH(int, documenti);
        QFETCH(int, altri);
        QFETCH(QStringList, atteso);
        MenuConversione::Liste l;
        l.immagini = file(immagini, "png");
        l.pdf = file(pdf, "pdf");
        l.documenti = file(documenti, "txt");
        // The full list is every kind plus the other files; it is what the archive counts.
        l.file = l.immagini + l.pdf + l.documenti + file(altri, "bin");
        const auto menu = MenuConversione::sezioni(l);
        QCOMPARE(testo(menu), atteso);
        // Each entry hands its operation the list it counts, the re-encodings every file.
        for (const auto& s : menu)
            for (const auto& v : s.voci) {
                // The tests run in order: archive and re-encoding first, then the document
                // conversion, then any other PDF-section entry gets the PDFs, and every remaining
                // entry gets the images.
                const QList<QUrl> attesi = v.operazione == Op::creaArchivio || v.operazione == Op::converti ? l.file
                                           : v.operazione == Op::documentiInPDF                           ? l.documenti
                                           : s.titolo == QLatin1String("PDF")                             ? l.pdf
                                                                                                          : l.immagini;
                QCOMPARE(v.file, attesi);
            }
        // Archivio is always section 0 here, so with images present section 1 is Immagini, whose
        // first three entries carry JPEG at 0.8, PNG and a 0.5 resize.
        if (immagini > 0) {
            const auto& voci = menu[1].voci;
            QCOMPARE(voci[0].conversione, Conversione::jpeg(0.8));
            QCOMPARE(voci[1].conversione, Conversione::png());
            QCOMPARE(voci[2].conversione, Conversione::ridimensiona(0.5));
        }
    }

    void resultTitles_data()
    {
        QTest::addColumn<int>("operazione");
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("testo");
        QTest::addColumn<QString>("atteso"); // empty: no notice
        QTest::newRow("one image") << int(Op::converti) << 1 << false << "Immagine convertita";
        QTest::newRow("three images") << int(Op::converti) << 3 << false << "3 immagini convertite";
        // Zero converted images gives no notice at all.
        QTest::newRow("no image") << int(Op::converti) << 0 << false << "";
        QTest::newRow("images to PDF") << int(Op::immaginiInPDF) << 1 << false << "PDF creato";
        QTest::newRow("merge") << int(Op::unisciPDF) << 1 << false << "PDF uniti";
        // A merge with no output file gives no notice.
        QTest::newRow("merge failed") << int(Op::unisciPDF) << 0 << false << "";
        QTest::newRow("one Word") << int(Op::pdfInWord) << 1 << false << "Testo estratto in Word";
        QTest::newRow("two Word") << int(Op::pdfInWord) << 2 << false << "2 documenti estratti";
        // One page still gets the plural title.
        QTest::newRow("one page") << int(Op::pdfInImmagini) << 1 << false << "1 pagine esportate";
        QTest::newRow("pages") << int(Op::pdfInImmagini) << 4 << false << "4 pagine esportate";
        QTest::newRow("one document") << int(Op::documentiInPDF) << 1 << false << "Documento convertito";
        QTest::newRow("documents") << int(Op::documentiInPDF) << 2 << false << "2 documenti convertiti";
        QTest::newRow("archive") << int(Op::creaArchivio) << 1 << false << "Archivio creato";
        // Text extraction needs both output files and found text for a notice; with text but no
        // file there is none.
        QTest::newRow("text with files") << int(Op::estraiTesto) << 2 << true << "Testo estratto e copiato";
        QTest::newRow("text, no file") << int(Op::estraiTesto) << 0 << true << "";
        QTest::newRow("nothing found") << int(Op::estraiTesto) << 0 << false << "";
    }
    void resultTitles()
    {
        QFETCH(int, operazione);
        QFETCH(int, file);
        QFETCH(bool, testo);
        QFETCH(QString, atteso);
        // The data column stores the operation as an int, so it is cast back, and a missing title
        // is compared as an empty string.
        QCOMPARE(MenuConversione::titoloEsito(Op(operazione), file, testo).value_or(QString()), atteso);
    }
};

QTEST_GUILESS_MAIN(TestMenuConversione)
#include "tst_MenuConversione.moc"
