/*
 * Tests for the tray's conversions, run against real files written into a temporary directory.
 * NomeLibero hands out free output names, ConversioniImmagine re-encodes images or binds them into
 * one PDF, and ConversioniPdf merges PDFs or exports their pages as PNGs. An Interruzione lets a
 * caller stop these calls. DropManager wraps the same work behind callbacks, progress and a
 * conversioneSenzaEsito signal. init() empties the in and out folders before each test, so every
 * name a test expects starts out free.
 */
#include "conversions/ConversioniImmagine.h"
#include "conversions/ConversioniPdf.h"
#include "drops/DropManager.h"
#include "FakeInvioVicino.h"
#include "conversions/LettoreImmagine.h"
#include "conversions/NomeLibero.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

#include <thread>
#include <unistd.h>

namespace {

// An Interruzione on which richiedi() is never called, passed to the calls that must run to the
// end.
const Interruzione kMai;

// Hidden and system entries are listed too, so a leftover temporary or dot-named file would make
// the comparisons that use this fail.
QStringList elenco(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives an empty string for nullopt, so a row that expects "" checks that the conversion gave
// nothing.
QString nome(const std::optional<QString>& percorso) { return percorso ? QFileInfo(*percorso).fileName() : QString(); }

// A PDF whose pages carry the given texts, each page `pagina` points large.
QString scriviPdf(const QString& percorso, const QStringList& pagine, QSizeF pagina = {298, 420})
{
    // At 72 dpi one device unit is one point, so the page size and the text position below are in
    // points.
    QPdfWriter pdf(percorso);
    pdf.setResolution(72);
    pdf.setPageMargins({0, 0, 0, 0});
    // Zero margins and ExactMatch keep the page at exactly the size asked, e.g. the default
    // 298×420 points, rather than a nearby standard size.
    pdf.setPageSize(QPageSize(pagina, QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    for (int i = 0; i < pagine.size(); ++i) {
        // A new page goes before every text but the first, so the PDF has exactly pagine.size()
        // pages.
        if (i > 0)
            pdf.newPage();
        p.drawText(QPointF(20, 60), pagine[i]);
    }
    return percorso;
}

// Gives an empty string when saving fails. With no formato, Qt picks the format from the file
// suffix.
QString scriviImmagine(const QString& percorso, QSize dimensione, QColor colore, const char* formato = nullptr)
{
    QImage img(dimensione, QImage::Format_ARGB32);
    img.fill(colore);
    return img.save(percorso, formato) ? percorso : QString();
}

// Writes plain text under whatever suffix the path has, so the file claims a format it does not
// hold.
QString rotto(const QString& percorso)
{
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    f.write("non sono quello che dico di essere");
    return percorso;
}

} // namespace

class TestConversioniVassoio : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Both folders are recreated by init() before each test.
    QString out, in;

private slots:
    // Runs once before all tests. It points XDG_DATA_HOME inside the temporary directory, so any
    // data folder resolved from it stays there.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("dati")))); }

    void init()
    {
        // Removing and recreating both folders gives each test an empty out folder, so suffixes
        // such as -2 depend only on that test's own calls.
        out = dir.filePath(QStringLiteral("out"));
        in = dir.filePath(QStringLiteral("in"));
        QDir(out).removeRecursively();
        QDir(in).removeRecursively();
        QDir().mkpath(out);
        QDir().mkpath(in);
    }

    void freeNamesAreHeldAndNeverReplaceAnything()
    {
        // The slash in the requested stem comes out as a dash, giving "a-b.txt".
        auto primo = NomeLibero::riserva(out, QStringLiteral("a/b"), QStringLiteral("txt"));
        QVERIFY(primo);
        QCOMPARE(QFileInfo(primo->percorso()).fileName(), QStringLiteral("a-b.txt"));
        QVERIFY(QFileInfo::exists(primo->percorso())); // held while the work runs
        QVERIFY(primo->scrivi("uno"));
        QCOMPARE(nome(primo->conferma()), QStringLiteral("a-b.txt"));
        // A dangling symlink takes the name a-b-2.txt. Even though it points nowhere, the next
        // reservation must skip it and take -3, and must not write through it.
        QVERIFY(::symlink("/nessuno/qui", QFile::encodeName(out + QStringLiteral("/a-b-2.txt")).constData()) == 0);
        {
            auto terzo = NomeLibero::riserva(out, QStringLiteral("a/b"), QStringLiteral("txt"));
            QCOMPARE(QFileInfo(terzo->percorso()).fileName(), QStringLiteral("a-b-3.txt"));
            QVERIFY(terzo->scrivi("a metà"));
            // Never confirmed: neither the name nor the half-written bytes stay.
        }
        // After terzo goes out of scope unconfirmed, only the confirmed file and the symlink are
        // left.
        QCOMPARE(elenco(out), (QStringList{QStringLiteral("a-b-2.txt"), QStringLiteral("a-b.txt")}));
        QFile f(out + QStringLiteral("/a-b.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("uno"));
        // A reservation in a folder that does not exist gives nothing.
        QVERIFY(!NomeLibero::riserva(dir.filePath(QStringLiteral("manca")), QStringLiteral("x"), QStringLiteral("png")));

        // Taken at the same time, the names still differ.
        QString presi[8];
        // Eight threads reserve "x.png" in the same folder at once. A set of eight distinct
        // non-empty names shows that no two confirmations got the same file.
        std::vector<std::thread> insieme;
        for (QString& preso : presi)
            insieme.emplace_back([this, &preso] {
                auto n = NomeLibero::riserva(out, QStringLiteral("x"), QStringLiteral("png"));
                // preso stays empty when the reservation, the write or the confirmation fails, and
                // the check below catches that.
                preso = n && n->scrivi("x") ? n->conferma().value_or(QString()) : QString();
            });
        for (auto& t : insieme)
            t.join();
        const QSet<QString> nomi(std::begin(presi), std::end(presi));
        QCOMPARE(nomi.size(), 8);
        QVERIFY(!nomi.contains(QString()));
    }

    void imagesAreReencoded_data()
    {
        QTest::addColumn<QString>("sorgente");
        QTest::addColumn<QSize>("dimensione");
        // 0 is jpeg(0.8), 1 is ridimensiona(0.5) and 2 is png(), as mapped below.
        QTest::addColumn<int>("caso"); // Conversione::Tipo
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QSize>("dimensioneAttesa");
        QTest::addColumn<QByteArray>("formatoAtteso");
        QTest::newRow("to JPEG on white") << "vetro.png" << QSize(4, 3) << 0 << "vetro.jpeg" << QSize(4, 3)
                                          << QByteArray("jpeg");
        QTest::newRow("to PNG") << "foto.jpg" << QSize(5, 5) << 2 << "foto.png" << QSize(5, 5) << QByteArray("png");
        // The "out:" prefix puts the source in the output folder itself. Converting a.png to PNG
        // there must not replace it, so the result is a-2.png.
        QTest::newRow("PNG beside itself") << "out:a.png" << QSize(2, 2) << 2 << "a-2.png" << QSize(2, 2)
                                           << QByteArray("png");
        QTest::newRow("halved 1x1") << "uno.png" << QSize(1, 1) << 1 << "uno-ridotta.png" << QSize(1, 1)
                                    << QByteArray("png");
        // Halving 101×61 gives 50×30, with both odd sides rounded down.
        QTest::newRow("halved JPEG keeps its type") << "foto.jpg" << QSize(101, 61) << 1 << "foto-ridotta.jpeg"
                                                    << QSize(50, 30) << QByteArray("jpeg");
        // The reader reports HEIC as the "heif" format.
        QTest::newRow("halved HEIC") << "telefono.heic" << QSize(64, 48) << 1 << "telefono-ridotta.heic"
                                     << QSize(32, 24) << QByteArray("heif");
        QTest::newRow("HEIC to PNG") << "telefono.heic" << QSize(64, 48) << 2 << "telefono.png" << QSize(64, 48)
                                     << QByteArray("png");
        // An invalid size marks the row whose source is written as a broken file. No output name
        // is expected.
        QTest::newRow("not an image") << "rotta.png" << QSize() << 2 << "" << QSize() << QByteArray();
    }
    void imagesAreReencoded()
    {
        QFETCH(QString, sorgente);
        QFETCH(QSize, dimensione);
        QFETCH(int, caso);
        QFETCH(QString, atteso);
        QFETCH(QSize, dimensioneAttesa);
        QFETCH(QByteArray, formatoAtteso);
        const QString percorso =
            sorgente.startsWith(QLatin1String("out:")) ? out + QLatin1Char('/') + sorgente.mid(4) : in + QLatin1Char('/') + sorgente;
        // The broken-file row still needs a valid size for the image, so it falls back to 1×1.
        QImage img(dimensione.isValid() ? dimensione : QSize(1, 1), QImage::Format_ARGB32);
        img.fill(QColor(200, 30, 30, 255));
        // Only pixel (0,0) is transparent; the rest is opaque red (200,30,30). The JPEG row checks
        // that corner and the PNG rows check pixel (1,1).
        img.setPixelColor(0, 0, Qt::transparent);
        if (!dimensione.isValid())
            rotto(percorso);
        else if (sorgente.endsWith(QLatin1String(".heic")))
            QVERIFY(ConversioniImmagine::scriviHeic(img, percorso));
        else
            QVERIFY(img.save(percorso));

        const Conversione con = caso == 0 ? Conversione::jpeg(0.8) : caso == 1 ? Conversione::ridimensiona(0.5)
                                                                               : Conversione::png();
        const auto fatto = ConversioniImmagine::converti(percorso, con, out);
        QCOMPARE(nome(fatto), atteso);
        // A failed conversion must leave the output folder empty, with no partial or reserved
        // file.
        if (!fatto) {
            QVERIFY(elenco(out).isEmpty());
            return;
        }
        const auto letta = LettoreImmagine::leggi(*fatto);
        QVERIFY(letta);
        QCOMPARE(letta->formato, formatoAtteso);
        QCOMPARE(letta->immagine.size(), dimensioneAttesa);
        if (caso == 0)
            QVERIFY(qGray(letta->immagine.pixel(0, 0)) > 200); // the transparent corner became white
        else if (caso == 2)
            QCOMPARE(letta->immagine.pixelColor(1, 1).red() > 150, true);
    }

    void imagesBecomeOnePdf()
    {
        const QString a = scriviImmagine(in + QStringLiteral("/a.png"), {200, 100}, Qt::red);
        const QString b = scriviImmagine(in + QStringLiteral("/b.jpg"), {50, 80}, Qt::blue);
        const QString c = rotto(in + QStringLiteral("/c.png"));
        // The broken c sits between two readable images and is skipped. Each page takes the pixel
        // size of its image as points: 200×100 and 50×80.
        const auto pdf = ConversioniImmagine::immaginiInPDF({a, c, b}, out, QStringLiteral("Documento"), kMai);
        QCOMPARE(nome(pdf), QStringLiteral("Documento.pdf"));
        QPdfDocument doc;
        QCOMPARE(doc.load(*pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pagePointSize(0).toSize(), QSize(200, 100));
        QCOMPARE(doc.pagePointSize(1).toSize(), QSize(50, 80));
        // Page 0 rendered at 40×20 must be red at its centre.
        QCOMPARE(qRed(doc.render(0, {40, 20}).pixel(20, 10)) > 200, true);
        // Asking for the same name again gives "Documento-2.pdf".
        QCOMPARE(nome(ConversioniImmagine::immaginiInPDF({b}, out, QStringLiteral("Documento"), kMai)),
                 QStringLiteral("Documento-2.pdf"));
        // With only the broken image there is no page to write, so there is no PDF and no file.
        QVERIFY(!ConversioniImmagine::immaginiInPDF({c}, out, QStringLiteral("Documento"), kMai));
        // Only the two PDFs written above are in the folder.
        QCOMPARE(elenco(out).size(), 2);
    }

    // A phone camera's 108-megapixel photo, past the pixel cap: halved and
    // put on a PDF page from a read scaled down to the cap, and re-encoded
    // at its own size while the memory allows it.
    void aPhoneCamerasPhotoIsConverted()
    {
        const QString foto = in + QStringLiteral("/telefono.jpg");
        {
            // 12000×9000 is 108 million pixels.
            QImage img(12000, 9000, QImage::Format_RGB888);
            img.fill(QColor(30, 90, 200));
            // A red square fills the last 1000×1000 pixels, so a render that cropped the image
            // would lose it.
            QPainter(&img).fillRect(11000, 8000, 1000, 1000, Qt::red); // the far corner, so nothing is cut off
            QVERIFY(img.save(foto, "jpeg", 90));
        }
        const auto ridotta = ConversioniImmagine::converti(foto, Conversione::ridimensiona(0.5), out);
        QCOMPARE(nome(ridotta), QStringLiteral("telefono-ridotta.jpeg"));
        // Halving the full 12000×9000 gives 6000×4500.
        QCOMPARE(QImageReader(*ridotta).size(), QSize(6000, 4500));

        const auto pdf = ConversioniImmagine::immaginiInPDF({foto}, out, QStringLiteral("Foto"), kMai);
        QVERIFY(pdf);
        QPdfDocument doc;
        QCOMPARE(doc.load(*pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 1);
        const QSizeF pagina = doc.pagePointSize(0);
        // The page in points matches the size of the scaled-down read. Its area stays within the
        // pixel cap, its width stays above 9000, and its ratio stays 4:3.
        QVERIFY(pagina.width() * pagina.height() <= LettoreImmagine::kPixelMassimi);
        QVERIFY(pagina.width() > 9000 && qAbs(pagina.width() / pagina.height() - 4.0 / 3) < 0.01);
        const QImage resa = doc.render(0, QSize(120, 90));
        // At 120×90, one render pixel covers 100×100 source pixels, so (115,85) falls in the red
        // corner and (5,5) in the blue.
        QVERIFY(qRed(resa.pixel(115, 85)) > 200 && qBlue(resa.pixel(5, 5)) > 150);

        // This checks that memory allows a full-size read before expecting the JPEG re-encode to
        // keep 12000×9000.
        QVERIFY(LettoreImmagine::entraInMemoria(qint64(12000) * 9000));
        const auto jpeg = ConversioniImmagine::converti(foto, Conversione::jpeg(0.8), out);
        QCOMPARE(nome(jpeg), QStringLiteral("telefono.jpeg"));
        QCOMPARE(QImageReader(*jpeg).size(), QSize(12000, 9000));
    }

    void pdfsMergeKeepingTheirPagesAndText()
    {
        const QString a = scriviPdf(in + QStringLiteral("/A.pdf"), {QStringLiteral("Alfa uno"), QStringLiteral("Alfa due")});
        const QString b = scriviPdf(in + QStringLiteral("/B.pdf"), {QStringLiteral("Beta")}, {595, 842});
        const QString c = rotto(in + QStringLiteral("/C.pdf"));
        // The broken C.pdf is skipped. The result has A's two pages and then B's one, in input
        // order, with their text and B's 595×842 size kept.
        const auto unito = ConversioniPdf::unisciPDF({a, c, b}, out, QStringLiteral("Unito"), kMai);
        QCOMPARE(nome(unito), QStringLiteral("Unito.pdf"));
        QPdfDocument doc;
        QCOMPARE(doc.load(*unito), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 3);
        QCOMPARE(doc.getAllText(0).text().trimmed(), QStringLiteral("Alfa uno"));
        QCOMPARE(doc.getAllText(1).text().trimmed(), QStringLiteral("Alfa due"));
        QCOMPARE(doc.getAllText(2).text().trimmed(), QStringLiteral("Beta"));
        QCOMPARE(doc.pagePointSize(2).toSize(), QSize(595, 842));

        // A single input is refused.
        QVERIFY(!ConversioniPdf::unisciPDF({a}, out, QStringLiteral("Unito"), kMai));
        // {a, c} is still merged, although only a is readable. The name is Unito-2.pdf because
        // Unito.pdf exists, and the result has a's two pages.
        const auto soloA = ConversioniPdf::unisciPDF({a, c}, out, QStringLiteral("Unito"), kMai);
        QCOMPARE(nome(soloA), QStringLiteral("Unito-2.pdf"));
        QPdfDocument due;
        QCOMPARE(due.load(*soloA), QPdfDocument::Error::None);
        QCOMPARE(due.pageCount(), 2);
        // Two inputs of which none is readable give nothing.
        QVERIFY(!ConversioniPdf::unisciPDF({c, c}, out, QStringLiteral("Unito"), kMai));
    }

    void pagesBecomeImagesOnWhite()
    {
        const QString report =
            scriviPdf(in + QStringLiteral("/Report.pdf"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        // Exporting the same PDF twice keeps the first pictures. The second run appends -2 after
        // the page number, e.g. Report-pagina-1-2.png.
        const QStringList prima = ConversioniPdf::pdfInImmagini(report, out, kMai);
        const QStringList dopo = ConversioniPdf::pdfInImmagini(report, out, kMai);
        QStringList nomi;
        for (const QString& p : prima + dopo)
            nomi << QFileInfo(p).fileName();
        QCOMPARE(nomi, (QStringList{"Report-pagina-1.png", "Report-pagina-2.png", "Report-pagina-3.png",
                                    "Report-pagina-1-2.png", "Report-pagina-2-2.png", "Report-pagina-3-2.png"}));
        QImageReader r(prima.first());
        QCOMPARE(r.format(), QByteArray("png"));
        const QImage pagina = r.read();
        // A 298×420-point page comes out at 596×840 pixels, two pixels per point.
        QCOMPARE(pagina.size(), QSize(596, 840));
        // The bottom-right corner holds no text, so white there shows the page was drawn on white.
        QCOMPARE(pagina.pixelColor(pagina.width() - 2, pagina.height() - 2), QColor(Qt::white));
        QVERIFY(ConversioniPdf::pdfInImmagini(rotto(in + QStringLiteral("/rotto.pdf")), out, kMai).isEmpty());

        // A page far larger than the cap renders within it.
        QPdfDocument grande;
        // A 14000×14000-point page, far past the cap.
        QCOMPARE(grande.load(scriviPdf(in + QStringLiteral("/manifesto.pdf"), {QStringLiteral("x")}, {14000, 14000})),
                 QPdfDocument::Error::None);
        const QImage resa = ConversioniPdf::renderPagina(grande, 0, 2);
        QVERIFY(!resa.isNull());
        QVERIFY(qint64(resa.width()) * resa.height() <= ConversioniPdf::kPixelPaginaMassimi);
        // The document has only page 0, so asking for page 1 gives a null image.
        QVERIFY(ConversioniPdf::renderPagina(grande, 1, 2).isNull());
    }

    void aStopGivesUpWithoutLeavingFiles()
    {
        Interruzione stop;
        // Stop is requested before any call, so each of the three must give up without output.
        stop.richiedi();
        const QString a = scriviPdf(in + QStringLiteral("/A.pdf"), {QStringLiteral("a")});
        QVERIFY(ConversioniPdf::pdfInImmagini(a, out, stop).isEmpty());
        QVERIFY(!ConversioniPdf::unisciPDF({a, a}, out, QStringLiteral("Unito"), stop));
        QVERIFY(!ConversioniImmagine::immaginiInPDF({scriviImmagine(in + QStringLiteral("/a.png"), {2, 2}, Qt::red)}, out,
                                                    QStringLiteral("Documento"), stop));
        QVERIFY(elenco(out).isEmpty());
    }

    void operationsTakeTheirKindAndListWhatTheyMade()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        const QUrl a = QUrl::fromLocalFile(scriviImmagine(in + QStringLiteral("/a.png"), {4, 4}, Qt::red));
        const QUrl b = QUrl::fromLocalFile(scriviImmagine(in + QStringLiteral("/b.jpg"), {4, 4}, Qt::blue));
        const QUrl c = QUrl::fromLocalFile(rotto(in + QStringLiteral("/c.png")));
        const QUrl pdf = QUrl::fromLocalFile(scriviPdf(in + QStringLiteral("/Scansione.PDF"), {QStringLiteral("x")}));
        const QUrl md = QUrl::fromLocalFile(rotto(in + QStringLiteral("/note.MD")));
        const QUrl pages = QUrl::fromLocalFile(rotto(in + QStringLiteral("/lettera.pages")));
        // Only note.MD is kept for documentiInPDF, so the upper-case suffix is accepted while
        // .pages and the PNG are not. For pdfInImmagini only Scansione.PDF is kept.
        QCOMPARE(DropManager::ingressi(OperazioneVassoio::documentiInPDF, {pages, md, a}),
                 QStringList{md.toLocalFile()});
        QCOMPARE(DropManager::ingressi(OperazioneVassoio::pdfInImmagini, {a, pdf, md}), QStringList{pdf.toLocalFile()});

        // Nothing to do: no work starts, the tray folder is not even made, the answer still comes later.
        const QString tray = DropManager::trayFolder();
        // The tray folder is removed so the check below can show that it was not made again.
        QVERIFY(QDir(tray).removeRecursively());
        std::optional<std::optional<QUrl>> unito;
        // One PDF and an image leave nothing to merge. The callback must not run inside this call
        // (next check), only later from the event loop, and then with nullopt.
        m.unisciPDF({pdf, a}, [&](std::optional<QUrl> u) { unito = u; });
        QVERIFY(!unito);
        QTRY_VERIFY(unito);
        QVERIFY(!*unito);
        QVERIFY(!QFileInfo::exists(tray));

        std::optional<QList<QUrl>> convertite;
        // The PDF and the broken c are dropped. a.png and b.png become two PNGs in input order,
        // and the same list becomes draggedFiles.
        m.converti({a, pdf, c, b}, Conversione::png(), [&](QList<QUrl> l) { convertite = l; });
        QTRY_VERIFY(convertite);
        QCOMPARE(convertite->size(), 2);
        QCOMPARE(m.draggedFiles(), *convertite);
        QCOMPARE(QFileInfo(convertite->at(1).toLocalFile()).fileName(), QStringLiteral("b.png"));

        // What gives nothing is counted and told by name, beside what did convert.
        QSignalSpy senzaEsito(&m, &DropManager::conversioneSenzaEsito);
        std::optional<DropManager::EsitoConversione> esito;
        // a converts and c does not. The result counts 1 unconverted, and the signal's second
        // argument lists c.
        m.esegui(OperazioneVassoio::converti, {a, c}, [&](DropManager::EsitoConversione e) { esito = e; });
        QTRY_VERIFY(esito);
        QCOMPARE(esito->nonConvertiti, 1);
        QCOMPARE(senzaEsito.size(), 1);
        QCOMPARE(senzaEsito.takeFirst()[1].value<QList<QUrl>>(), QList<QUrl>{c});
        // takeFirst emptied the spy. A size of 1 after the next run therefore means a new
        // emission, and it names only c, not the PDF.
        esito.reset();
        m.esegui(OperazioneVassoio::converti, {c, pdf}, [&](DropManager::EsitoConversione e) { esito = e; });
        QTRY_VERIFY(esito);
        QVERIFY(esito->file.isEmpty());
        QCOMPARE(senzaEsito.size(), 1);
        QCOMPARE(senzaEsito[0][1].value<QList<QUrl>>(), QList<QUrl>{c});

        std::optional<QList<QUrl>> pagine;
        m.pdfInImmagini({a, pdf}, [&](QList<QUrl> l) { pagine = l; });
        QTRY_VERIFY(pagine);
        QCOMPARE(QFileInfo(pagine->value(0).toLocalFile()).fileName(), QStringLiteral("Scansione-pagina-1.png"));
        // The count of 4 matches the two PNGs from converti, the one from the first esegui and the
        // one exported page.
        QCOMPARE(m.draggedFiles().size(), 4);
    }

    // A small PDF of many huge pages, each taking long to draw: the export
    // tells each page, "Ferma" ends it at once keeping the pages made, and
    // quitting in the middle of a page takes well under the way out's 1.8 s.
    void aLongExportShowsItsPagesAndStops()
    {
        QStringList molte;
        for (int i = 0; i < 300; ++i)
            molte << QString::number(i);
        // 300 pages of 6000×6000 points, so each page takes long to render.
        const QUrl lungo = QUrl::fromLocalFile(scriviPdf(in + QStringLiteral("/manifesti.pdf"), molte, {6000, 6000}));
        FakeInvioVicino invio;
        QDir(DropManager::trayFolder()).removeRecursively();
        DropManager m(invio);
        std::optional<QList<QUrl>> fatte;
        m.pdfInImmagini({lungo}, [&](QList<QUrl> f) { fatte = f; });
        // This waits up to a minute for the first finished page, so the stop lands in the middle
        // of the export.
        QTRY_VERIFY_WITH_TIMEOUT(m.avanzamento() && m.avanzamento()->fatti >= 1, 60000);
        QCOMPARE(m.avanzamento()->totale, 300);
        QElapsedTimer t;
        t.start();
        m.fermaConversioni();
        // The callback must arrive within 10 s, but the check below holds it to under 1.5 s from
        // the stop.
        QTRY_VERIFY_WITH_TIMEOUT(fatte, 10000);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!fatte->isEmpty() && fatte->size() < 300);
        QCOMPARE(m.draggedFiles(), *fatte);
        // After the stop no progress is left, and draggedFiles holds exactly the pages made.
        QVERIFY(!m.avanzamento());
        // Only whole pictures are left: no piece, no empty name.
        QCOMPARE(elenco(DropManager::trayFolder()).size(), fatte->size());
        for (const QUrl& f : std::as_const(*fatte))
            QVERIFY(QImageReader(f.toLocalFile()).canRead());
    }

    void quittingCancelsAndLeavesNoPartialFile()
    {
        QStringList molte;
        for (int i = 0; i < 300; ++i)
            molte << QString::number(i);
        const QUrl lungo = QUrl::fromLocalFile(scriviPdf(in + QStringLiteral("/lungo.pdf"), molte, {6000, 6000}));
        bool risposto = false;
        QElapsedTimer t;
        {
            FakeInvioVicino invio;
            // Destroying m at the end of this block, mid-export, is the "quit". The time is
            // measured from just before that destruction.
            DropManager m(invio);
            QDir(DropManager::trayFolder()).removeRecursively();
            m.pdfInImmagini({lungo}, [&](QList<QUrl>) { risposto = true; });
            QTRY_VERIFY_WITH_TIMEOUT(m.avanzamento(), 60000);
            t.start();
        }
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        // This lets any callback already queued run, so that risposto can show none was sent after
        // the destruction.
        QCoreApplication::processEvents();
        QVERIFY(!risposto);
        const QStringList rimasti = elenco(DropManager::trayFolder());
        QVERIFY(rimasti.size() < 400);
        for (const QString& f : rimasti) {
            // A dot-named entry would be an unfinished page. Every file that remains must be a
            // whole, readable picture.
            QVERIFY2(!f.startsWith(QLatin1Char('.')), qPrintable(f));
            QVERIFY2(QImageReader(DropManager::trayFolder() + QLatin1Char('/') + f).canRead(), qPrintable(f));
        }
    }
};

QTEST_MAIN(TestConversioniVassoio)
#include "tst_ConversioniVassoio.moc"
