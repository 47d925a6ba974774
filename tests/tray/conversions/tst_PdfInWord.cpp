/*
 * Checks PdfInWord::converti, which writes a .docx for a PDF into a folder and returns its path,
 * or an empty optional when nothing is written. The PDFs are drawn on the spot through pdf, except
 * one sample file, and each result is read back through letto and LettoreDocx so that text,
 * paragraphs and run sizes can be compared. All slots share the temporary folder d, so files
 * written by one slot are still there for the next; testoDellePagine relies on this to see its
 * second conversion take a new name. The Interruzione mai is never requested here, so every
 * conversion runs to its end.
 */
#include "ImmagineTesto.h"
#include "conversions/Interruzione.h"
#include "documents/LettoreDocx.h"
#include "conversions/PdfInWord.h"
#include "TestOutput.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// A PDF whose page i is drawn by `pagina(painter, i)`.
QString pdf(const QString& percorso, int pagine, const std::function<void(QPainter&, int)>& pagina)
{
    // The writer creates percorso and gives every page the A4 size set below.
    QPdfWriter w(percorso);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    for (int i = 0; i < pagine; ++i) {
        // The writer already holds one page when painting begins, so a new page is started only
        // from the second onward; doing it for page 0 too would add a blank first page.
        if (i > 0)
            w.newPage();
        pagina(p, i);
    }
    // Painting is ended explicitly, so the file is finished before the path is handed back.
    p.end();
    return percorso;
}

// An empty optional becomes an empty path whose open fails. That case, and bytes LettoreDocx
// cannot read, both give an empty TestoFormattato, so a failed conversion shows up as a mismatch
// in the comparisons.
TestoFormattato letto(const std::optional<QString>& docx)
{
    QFile f(docx.value_or(QString()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return LettoreDocx::leggi(f.readAll()).value_or(TestoFormattato{});
}

} // namespace

class TestPdfInWord : public QObject {
    Q_OBJECT
    QTemporaryDir d;
    // Left unrequested, so no conversion is cut short.
    Interruzione mai;

private slots:
    // Each page's own text, a blank line between pages (none after the last),
    // under the PDF's stem and then the next free name.
    void testoDellePagine()
    {
        // Three pages, and the middle one (i == 1) gets no text at all.
        const QString sorgente = pdf(d.filePath(QStringLiteral("Relazione.pdf")), 3, [](QPainter& p, int i) {
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            if (i != 1)
                p.drawText(QPointF(500, 800), i == 0 ? QStringLiteral("Prima pagina") : QStringLiteral("Terza pagina"));
        });
        const auto uno = PdfInWord::converti(sorgente, d.path(), mai);
        QCOMPARE(uno, d.filePath(QStringLiteral("Relazione.docx")));
        // The four line feeds come from five paragraphs: the first page, a blank separator, the
        // empty second page, another separator, then the third page.
        QCOMPARE(letto(uno).testoSemplice(), QStringLiteral("Prima pagina\n\n\n\nTerza pagina"));
        // Relazione.docx now exists from the call above, so the same source goes to the next free
        // name, with -2 added.
        QCOMPARE(PdfInWord::converti(sorgente, d.path(), mai), d.filePath(QStringLiteral("Relazione-2.docx")));
    }

    // A PDF as LibreOffice writes it (documenti/README.md): each paragraph's
    // lines joined again and no further, runs in their size and weight.
    void paginaConTesto()
    {
        const auto docx = PdfInWord::converti(QStringLiteral(HALVORA_DOCUMENTI_PROVA "/lettera.pdf"), d.path(), mai);
        // The result is also kept in the test output folder. It is removed first because
        // QFile::copy does not overwrite an existing file.
        const QString copia = QDir(cartellaOutputTest()).filePath(QStringLiteral("lettera-da-pdf.docx"));
        QFile::remove(copia);
        QFile::copy(docx.value_or(QString()), copia);
        const TestoFormattato t = letto(docx);
        QStringList paragrafi;
        std::optional<TestoFormattato::Tratto> logo;
        for (const auto& p : t.paragrafi) {
            // Each paragraph is wrapped in a document of its own so that its plain text comes out
            // alone.
            paragrafi << TestoFormattato{{p}}.testoSemplice();
            for (const auto& r : p.tratti)
                if (r.testo.contains(QLatin1String("LOGO")))
                    logo = r;
        }
        const QStringList lorem = paragrafi.filter(QStringLiteral("Lorem ipsum"));
        QCOMPARE(lorem.size(), 2);
        // The first Lorem paragraph must reach from a middle phrase to its closing word. This
        // shows its lines were joined into one paragraph.
        QVERIFY2(lorem[0].contains(QLatin1String("incididunt ut labore")) && lorem[0].endsWith(QLatin1String("laborum.")),
                 qPrintable(lorem[0]));
        QVERIFY(paragrafi.contains(QStringLiteral("We are looking forward to hearing from you soon.")));
        QVERIFY(logo && logo->grassetto && logo->punti == 18);
        // value(0) gives a default run if the last paragraph has none, so the check fails rather
        // than indexing out of range.
        QVERIFY(!t.paragrafi.isEmpty() && t.paragrafi.last().tratti.value(0).punti == 10);
    }

    // A scanned page has its text recognised, set in 12 points.
    void paginaScansionata()
    {
        const QImage scansione = immagineTesto({"Documento scansionato", "Seconda riga"}, 40);
        const QString sorgente = pdf(d.filePath(QStringLiteral("scan.pdf")), 1, [&](QPainter& p, int) {
            // The image is drawn from the page corner at four times its pixel size.
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(scansione.size()) * 4), scansione);
        });
        const TestoFormattato t = letto(PdfInWord::converti(sorgente, d.path(), mai));
        QVERIFY2(t.testoSemplice().contains(QStringLiteral("scansionato")), qPrintable(t.testoSemplice()));
        // Each of the two recognised lines becomes its own paragraph.
        QCOMPARE(t.paragrafi.size(), 2);
        QCOMPARE(t.paragrafi[0].tratti[0].punti, 12.0);
    }

    void nienteDaScrivere()
    {
        // A folder of its own, so the emptiness check at the end sees only what these two
        // conversions leave.
        QTemporaryDir vuota;
        const QString bianco = pdf(d.filePath(QStringLiteral("bianco.pdf")), 2, [](QPainter&, int) {});
        QVERIFY(!PdfInWord::converti(bianco, vuota.path(), mai));
        QFile rotto(d.filePath(QStringLiteral("rotto.pdf")));
        QVERIFY(rotto.open(QIODevice::WriteOnly));
        // Only a PDF header followed by stray text, so the file cannot be read as a PDF.
        rotto.write("%PDF-1.4 non proprio");
        rotto.close();
        QVERIFY(!PdfInWord::converti(rotto.fileName(), vuota.path(), mai));
        // Hidden entries count too, so no left-over file of any kind may remain after a failed
        // conversion.
        QVERIFY(QDir(vuota.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

// The full main is used because fonts and painting need an application object.
QTEST_MAIN(TestPdfInWord)
#include "tst_PdfInWord.moc"
