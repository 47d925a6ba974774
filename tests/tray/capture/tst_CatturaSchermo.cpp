/*
 * Tests the screenshot path of DropManager. Each test builds a Banco, which joins a DropManager to
 * a CatturaSchermo that runs a fake helper script on a FakeClock, so the pause before a capture is
 * stepped by hand, not waited out. A capture goes through captureScreenshot with two callbacks:
 * one counted before the helper runs, one collecting the resulting URL or nothing. The fake helper
 * leaves an "argomenti" file in the bench's work folder, read back to check options and output
 * path. The tray folder is emptied after every test.
 */
#include "AiutanteCatturaFinto.h"
#include "drops/DropManager.h"
#include "FakeClock.h"
#include "FakeInvioVicino.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// A screenshot is the helper's picture, taken after the pause and kept only
// when the helper says it saved it; one capture runs at a time.
class TestCatturaSchermo : public QObject {
    Q_OBJECT
    QTemporaryDir dati;

    // Member order matters: lavoro and clock are declared before m, so both exist when the
    // constructor hands them to the DropManager.
    struct Banco {
        QTemporaryDir lavoro;
        FakeClock clock;
        FakeInvioVicino invio;
        DropManager m;
        // Counts calls of the first callback, which comes before the pause.
        int prima = 0;
        // One entry per finished capture, an empty optional when no picture was kept.
        QList<std::optional<QUrl>> risultati;

        // With no program given, a fake helper running the shell text azione is written into
        // lavoro; otherwise the given path is run as it stands.
        explicit Banco(const QString& azione, const QString& programma = {})
            : m(invio, std::make_unique<CatturaSchermo>(
                           clock, programma.isEmpty() ? AiutanteCatturaFinto::scrivi(lavoro.path(), azione) : programma))
        {
        }
        void cattura(ScreenshotMode modo)
        {
            m.captureScreenshot(modo, [this] { ++prima; }, [this](std::optional<QUrl> u) { risultati << u; });
        }
        QString leggi(const QString& nome) const
        {
            QFile f(QDir(lavoro.path()).filePath(nome));
            // A missing file gives an empty string, so an empty read means the helper has not run
            // yet.
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        }
    };

    // Hidden files are listed too, so a leftover ".name.parziale" from a killed helper would show
    // up.
    static QStringList nelVassoio() { return QDir(DropManager::trayFolder()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    // Data goes to the test's own temporary folder before any bench is built.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dati.path())); }
    void cleanup()
    {
        for (const QString& f : nelVassoio())
            QFile::remove(QDir(DropManager::trayFolder()).filePath(f));
    }

    void eachModeWaitsItsPauseThenRunsTheHelper_data()
    {
        QTest::addColumn<ScreenshotMode>("modo");
        QTest::addColumn<double>("pausa");
        QTest::addColumn<QString>("opzioni");
        QTest::newRow("full screen") << ScreenshotMode::fullScreen << 0.5 << "-x";
        QTest::newRow("area") << ScreenshotMode::area << 0.25 << "-i";
        // Two options, one per line as the argument file holds them.
        QTest::newRow("window") << ScreenshotMode::window << 0.25 << "-i\n-W";
    }
    void eachModeWaitsItsPauseThenRunsTheHelper()
    {
        QFETCH(ScreenshotMode, modo);
        QFETCH(double, pausa);
        QFETCH(QString, opzioni);
        Banco b(AiutanteCatturaFinto::salva());
        for (int volta = 1; volta <= 2; ++volta) {
            b.cattura(modo);
            // The panel is asked away first; the helper starts after the pause.
            QCOMPARE(b.prima, volta);
            QCOMPARE(b.clock.nextDue(), pausa);
            // For full screen, 0.5 − 0.01 = 0.49 s leaves the helper unstarted; the last 0.01 s
            // reaches the due time.
            b.clock.advance(pausa - 0.01);
            QVERIFY(b.leggi(QStringLiteral("argomenti")).isEmpty());
            b.clock.advance(0.01);
            QTRY_COMPARE(b.risultati.size(), volta);
            const QUrl u = *b.risultati.last();
            // The file name is "screenshot_" and an uppercase UUID.
            QVERIFY(QRegularExpression(QStringLiteral("^screenshot_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$"))
                        .match(u.fileName())
                        .hasMatch());
            QCOMPARE(QFileInfo(u.toLocalFile()).absolutePath(), DropManager::trayFolder());
            QCOMPARE(b.m.draggedFiles().last(), u);
            // One argument per line: the mode's options, "--escludi" with this process's id, then
            // the output path.
            QCOMPARE(b.leggi(QStringLiteral("argomenti")),
                     QStringLiteral("%1\n--escludi\n%2\n%3").arg(opzioni).arg(QCoreApplication::applicationPid()).arg(u.toLocalFile()));
            // Removing the file keeps the empty check of the second round meaningful.
            QFile::remove(QDir(b.lavoro.path()).filePath(QStringLiteral("argomenti")));
        }
        // The same kind twice: two files.
        QCOMPARE(b.m.draggedFiles().size(), 2);
    }

    void onlyExitZeroWithTheFileIsAPicture_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("programma");
        // Whether the user is told it failed (a cancel is the user's own),
        // and what is said of a picture taken that could not be written.
        QTest::addColumn<bool>("fallita");
        QTest::addColumn<QString>("nonSalvato");
        QTest::newRow("cancelled") << "exit 1" << QString() << false << QString();
        QTest::newRow("failed") << "exit 2" << QString() << true << QString();
        QTest::newRow("success without a file") << "exit 0" << QString() << true << QString();
        // A file written but exit 1 is still a cancel: no picture, no failure reported.
        QTest::newRow("file but cancelled") << "printf x > \"$FILE\"; exit 1" << QString() << false << QString();
        QTest::newRow("cannot start") << QString() << "/nonexistent/halvora-cattura" << true << QString();
        // Killed while its picture is half written under the temporary name.
        QTest::newRow("killed") << "printf x > \"$(dirname \"$FILE\")/.$(basename \"$FILE\").parziale\"; kill -9 $$"
                                << QString() << true << QString();
        // Exit 3 with a printed number is a picture taken but not written; the number picks the
        // message, and the capture does not count as failed.
        QTest::newRow("disk full") << "echo 28; exit 3" << QString() << false << "Spazio su disco esaurito.";
        QTest::newRow("read-only") << "echo 30; exit 3" << QString() << false << "Il disco è in sola lettura.";
    }
    void onlyExitZeroWithTheFileIsAPicture()
    {
        QFETCH(QString, azione);
        QFETCH(QString, programma);
        QFETCH(bool, fallita);
        QFETCH(QString, nonSalvato);
        Banco b(azione, programma);
        QSignalSpy aggiunti(&b.m, &DropManager::aggiunto);
        QSignalSpy fallite(&b.m, &DropManager::catturaFallita);
        QSignalSpy detti(&b.m, &DropManager::screenshotNonSalvato);
        b.cattura(ScreenshotMode::area);
        // 0.25 s is the area mode's pause from the data above.
        b.clock.advance(0.25);
        QTRY_COMPARE(b.risultati.size(), 1);
        QVERIFY(!b.risultati.first());
        QCOMPARE(aggiunti.size(), 0);
        QCOMPARE(fallite.size(), int(fallita));
        QCOMPARE(b.m.catturaNonRiuscita(), fallita);
        QCOMPARE(detti.size(), nonSalvato.isEmpty() ? 0 : 1);
        if (!nonSalvato.isEmpty())
            QCOMPARE(detti.first().first().toString(), nonSalvato);
        // Nothing is left for the next start to list.
        QCOMPARE(nelVassoio(), QStringList());
        // The next attempt clears the failure while it runs.
        b.cattura(ScreenshotMode::area);
        QVERIFY(!b.m.catturaNonRiuscita());
    }

    void theHelperTellsWhatTheSessionCanTake()
    {
        Banco b(AiutanteCatturaFinto::salva());
        // Modes stay unknown until asked for.
        QVERIFY(!b.m.modiCattura());
        QSignalSpy stato(&b.m, &DropManager::statoCatturaChanged);
        b.m.chiediModiCattura();
        QTRY_COMPARE(stato.size(), 1);
        QCOMPARE(*b.m.modiCattura(),
                 (QList<ScreenshotMode>{ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window}));
        // Asking is no capture.
        QVERIFY(b.leggi(QStringLiteral("argomenti")).isEmpty());

        QTemporaryDir lavoro;
        // A helper that exits 0 printing nothing and a program that cannot start both answer with
        // an empty list, not with no answer.
        for (const QString& programma :
             {AiutanteCatturaFinto::scrivi(lavoro.path(), QStringLiteral("exit 0"), QString()),
              QStringLiteral("/nonexistent/halvora-cattura")}) {
            Banco nessuno(QString(), programma);
            nessuno.m.chiediModiCattura();
            QTRY_VERIFY(nessuno.m.modiCattura().has_value());
            QCOMPARE(*nessuno.m.modiCattura(), QList<ScreenshotMode>());
        }
    }

    void aSecondCaptureWhileOneRunsIsRefused()
    {
        Banco b(AiutanteCatturaFinto::salva());
        b.cattura(ScreenshotMode::fullScreen);
        b.cattura(ScreenshotMode::area);
        // The refused call never reaches the first callback.
        QCOMPARE(b.prima, 1);
        // The refusal comes later, as every answer does, and the first runs on.
        QVERIFY(b.risultati.isEmpty());
        QTRY_COMPARE(b.risultati.size(), 1);
        QVERIFY(!b.risultati.first() && b.m.catturaAttiva());
        // The running full-screen capture still needs its 0.5 s pause.
        b.clock.advance(0.5);
        QTRY_COMPARE(b.risultati.size(), 2);
        QVERIFY(b.risultati.last() && !b.m.catturaAttiva());
        // The kept picture is the first request's: its arguments start with the full-screen
        // option.
        QVERIFY(b.leggi(QStringLiteral("argomenti")).startsWith(QLatin1String("-x")));
    }
};

QTEST_GUILESS_MAIN(TestCatturaSchermo)
#include "tst_CatturaSchermo.moc"
