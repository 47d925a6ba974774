/*
 * Tests the clipboard history panel against a fake pasteboard, clock and front application. Each
 * test gets a new ClipboardManager and a ClipboardView placed inside a black panel, copies texts
 * through the fake pasteboard, then checks the empty state, the rows, the search filter and the
 * two buttons, and saves renders of the whole panel. Texts must go in through copia, which moves
 * the fake clock on and waits for the manager to finish reading, before the history is checked.
 * The line-limit test calls ElencoAppunti's static layout helpers directly, with no view involved.
 */
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardView.h"
#include "clipboard/ElencoAppunti.h"
#include "FakeClock.h"
#include "FakeFrontApplication.h"
#include "FakePasteboard.h"
#include "TestOutput.h"
#include "Traduzioni.h"
#include "UserDefaults.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {
// The notch panel is black; the tab draws over it.
class Pannello final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Without this fill the renders would show the default window background around and behind the
    // view.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};
} // namespace

class TestClipboardView : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The manager gets its time only from this clock, which the tests move forward with advance.
    FakeClock clock;
    FakePasteboard pb;
    FakeFrontApplication front;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ClipboardManager> m;
    std::unique_ptr<Pannello> pannello;
    // The view is created as a child of the panel, so Qt deletes it with the panel in cleanup;
    // this pointer is never freed on its own.
    ClipboardView* vista = nullptr;

    // Moving the clock by 0.75 seconds lets the manager notice the pasteboard change; QTRY_VERIFY
    // then waits until it stops reading, so the new row is in the history when the caller checks
    // it.
    void copia(const QString& t)
    {
        pb.copia(t);
        clock.advance(0.75);
        QTRY_VERIFY(!m->leggendo());
    }
    // Finds a child by object name; the result is null if no child has that name.
    QAbstractButton* pulsante(const char* nome) { return vista->findChild<QAbstractButton*>(nome); }
    ElencoAppunti* elenco() { return vista->findChild<ElencoAppunti*>(); }
    QWidget* vuoto() { return vista->findChild<QWidget*>("statoVuoto"); }
    void salva(const QString& nome)
    {
        QCoreApplication::processEvents(); // let the layout follow the last change
        salvaRender(*pannello, nome);
    }
    // Clearing first makes each call replace the query rather than add to it; keyClicks types one
    // character at a time, the way a user would.
    void cerca(const QString& t)
    {
        auto* campo = vista->findChild<QLineEdit*>("ricerca");
        campo->clear();
        QTest::keyClicks(campo, t);
    }

private slots:
    // Builds everything again for each test. The view gets the panel's rect moved in by 10, 12,
    // -10, -10: for 620x420 that is 600x398 at (10, 12).
    void init()
    {
        pb.scritture.clear();
        defaults = std::make_unique<UserDefaults>(dir.filePath("d.ini"));
        m = std::make_unique<ClipboardManager>(pb, front, *defaults, clock);
        pannello = std::make_unique<Pannello>();
        pannello->resize(620, 420);
        vista = new ClipboardView(*m, pannello.get());
        vista->setGeometry(pannello->rect().adjusted(10, 12, -10, -10));
        pannello->show();
        QVERIFY(QTest::qWaitForWindowExposed(pannello.get()));
    }
    // The panel goes first, taking with it the view that holds a reference to the manager; the
    // manager is destroyed after that.
    void cleanup()
    {
        pannello.reset();
        m.reset();
    }

    void emptyHistoryInvitesACopyAndDisablesBothButtons()
    {
        QVERIFY(vuoto()->isVisible());
        QCOMPARE(vuoto()->accessibleName(), QStringLiteral("Copia un testo per iniziare"));
        QVERIFY(!pulsante("copiaTutto")->isEnabled());
        QVERIFY(!pulsante("svuota")->isEnabled());
        salva("clipboard_vuoto");
    }

    void rowsShowTheHistoryAndTheirButtonCopiesBack()
    {
        copia("Prima nota");
        // Repeating the sentence four times makes a text much longer than three lines, so its row
        // is cut short.
        copia(QStringLiteral("Un testo lungo che continua ben oltre lo spazio di tre righe della riga: ").repeated(4));
        copia("riga uno\nriga due\nriga tre\nriga quattro");
        copia("https://example.org/percorso?q=1");
        QVERIFY(elenco()->isVisible());
        QVERIFY(!vuoto()->isVisible());
        QCOMPARE(testiDi(elenco()->voci()), m->copiedItems());
        QVERIFY(pulsante("copiaTutto")->isEnabled());
        QVERIFY(pulsante("svuota")->isEnabled());

        // Hover the second row, as the picture shows it.
        QTest::mouseMove(elenco(), elenco()->rettangoloRiga(1).center());
        // The hover state follows the synthetic move only after events are processed, hence the
        // retrying compare.
        QTRY_COMPARE(elenco()->rigaSottoIlMouse(), std::optional<QString>(m->copiedItems().at(1)));
        QTest::qWait(250);
        salva("clipboard_elenco");

        const QStringList prima = m->copiedItems();
        // The history is newest first, so row 3 is the oldest copy, "Prima nota", and its button
        // writes that text.
        QTest::mouseClick(elenco(), Qt::LeftButton, {}, elenco()->rettangoloPulsante(3).center());
        QCOMPARE(pb.scritture, QStringList{"Prima nota"});
        // Two seconds is long enough for the manager to see its own write; an unchanged history
        // shows that copying back neither adds nor reorders a row.
        clock.advance(2);
        QCOMPARE(m->copiedItems(), prima);
    }

    // Each row gives a text, the number of lines it should take at a width of 300, and whether the
    // last line ends in an ellipsis.
    void longTextsShowAtMostThreeLinesEndingInAnEllipsis_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("righe");
        QTest::addColumn<bool>("puntini");
        QTest::newRow("short") << "breve" << 1 << false;
        QTest::newRow("wrapped") << QString("parola ").repeated(60) << 3 << true;
        QTest::newRow("four lines") << "a\nb\nc\nd" << 3 << true;
        QTest::newRow("three lines") << "a\nb\nc" << 3 << false;
        QTest::newRow("unbroken") << QString("x").repeated(400) << 3 << true;
        // Only the start is laid out: the lines are still the first three.
        QTest::newRow("a megabyte") << QString("parola ").repeated(150000) << 3 << true;
        // 3000 combining accents have no width, so they stay on one line, yet that line still ends
        // in an ellipsis.
        QTest::newRow("marks of no width") << QString(QChar(0x0301)).repeated(3000) << 1 << true;
    }
    void longTextsShowAtMostThreeLinesEndingInAnEllipsis()
    {
        QFETCH(QString, testo);
        QFETCH(int, righe);
        QFETCH(bool, puntini);
        const QStringList r = ElencoAppunti::righeVisibili(testo, ElencoAppunti::fontTesto(), 300);
        QCOMPARE(r.size(), righe);
        // U+2026 is the horizontal ellipsis character.
        QCOMPARE(r.last().endsWith(QChar(0x2026)), puntini);
        // Every line, including the one with the ellipsis, must fit within 300 pixels in the text
        // font.
        for (const QString& l : r)
            QVERIFY(QFontMetrics(ElencoAppunti::fontTesto()).horizontalAdvance(l) <= 300);
    }

    void searchFiltersAndNoResultKeepsCopyAllEnabled()
    {
        copia("Riunione alle 10 in sala verde");
        copia("lista della spesa");
        copia("riunione annullata");
        // The match ignores case, so both spellings of "riunione" are found, listed newest first.
        cerca("RIUNIONE");
        QCOMPARE(testiDi(vista->filtered()), (QStringList{"riunione annullata", "Riunione alle 10 in sala verde"}));
        QCOMPARE(elenco()->voci(), vista->filtered());
        salva("clipboard_ricerca");

        cerca("nessuna corrispondenza");
        QVERIFY(vuoto()->isVisible());
        QCOMPARE(vuoto()->accessibleName(), QStringLiteral("Nessun risultato"));
        QVERIFY(!pulsante("svuota")->isEnabled());
        QVERIFY(pulsante("copiaTutto")->isEnabled());
        salva("clipboard_nessun_risultato");
        QTest::mouseClick(pulsante("copiaTutto"), Qt::LeftButton);
        // With nothing matching, copy all still writes the whole history joined by unisci, not the
        // empty filtered list, and keeps all three rows.
        QCOMPARE(pb.scritture, QStringList{ClipboardManager::unisci(m->copiedItems())});
        QCOMPARE(m->copiedItems().size(), 3);
    }

    // A 64 MB list of paths, kept in a file: the search finds a line at its
    // very end (read on the worker), as it finds one at its beginning.
    void theSearchLooksThroughAWholeLongText()
    {
        // "file-%07d\n" is 5 + 7 + 1 = 13 bytes, so the list is 5,000,000 × 13 = 65,000,000 bytes.
        constexpr int kRighe = 5'000'000; // 13 bytes each
        QByteArray lista;
        lista.reserve(qsizetype(kRighe) * 13);
        char riga[16];
        for (int i = 0; i < kRighe; ++i)
            lista.append(riga, std::snprintf(riga, sizeof riga, "file-%07d\n", i));
        // trimmed drops the final newline; clearing the array afterwards frees the 65 MB local
        // copy.
        copia(QString::fromLatin1(lista).trimmed());
        lista.clear();
        QVERIFY(m->voci().first().file());
        copia("file-4999999 anche qui");

        // The last line of the list matches here, and so does the short copy, so two rows are
        // expected; the wait is long because the list is searched on the worker.
        cerca("FILE-4999999");
        QTRY_COMPARE_WITH_TIMEOUT(vista->filtered().size(), 2, 60000);
        QCOMPARE(elenco()->voci(), vista->filtered());
        QVERIFY(vista->filtered().last().file());
        cerca("file-0000001");
        QCOMPARE(vista->filtered().size(), 1);
        // The indices stop at 4999999, so nothing matches. The test waits for the running searches
        // to reach zero, because an empty result seen before then could just mean the search has
        // not finished.
        cerca("file-5000000");
        QTRY_COMPARE_WITH_TIMEOUT(vista->ricercheInCorso(), 0, 60000);
        QVERIFY(vista->filtered().isEmpty());
    }

    void clearingEmptiesTheHistoryOnly()
    {
        copia("uno");
        copia("due");
        QTest::mouseClick(pulsante("svuota"), Qt::LeftButton);
        QVERIFY(m->copiedItems().isEmpty());
        QVERIFY(vuoto()->isVisible());
        QVERIFY(pb.scritture.isEmpty());
        // Clearing writes nothing to the pasteboard, so "due" is still there to paste.
        QCOMPARE(pb.testo, std::optional<QString>("due"));
    }

    void textsFollowTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("vuoto");
        QTest::addColumn<QString>("segnaposto");
        QTest::newRow("en") << "en" << "Copy some text to get started" << "Search clipboard...";
        QTest::newRow("es") << "es" << "Copia un texto para empezar" << "Buscar en el portapapeles...";
    }
    void textsFollowTheInterfaceLanguage()
    {
        QFETCH(QString, lingua);
        QFETCH(QString, vuoto);
        QFETCH(QString, segnaposto);
        Traduzioni tabelle;
        QVERIFY(tabelle.carica(lingua));
        // The translator is installed only while the view is built; the texts stay translated
        // after it is removed, so the view sets them at construction.
        QCoreApplication::installTranslator(&tabelle);
        ClipboardView tradotta(*m);
        QCoreApplication::removeTranslator(&tabelle);
        QCOMPARE(tradotta.findChild<QWidget*>("statoVuoto")->accessibleName(), vuoto);
        QCOMPARE(tradotta.findChild<QLineEdit*>("ricerca")->placeholderText(), segnaposto);
    }
};

QTEST_MAIN(TestClipboardView)
#include "tst_ClipboardView.moc"
