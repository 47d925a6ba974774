/*
 * Checks DownloadMonitor on a temporary folder: which names it skips, when a burst of changes
 * makes it publish a new arrival through ultimoArrivo and ultimoArrivoChanged, and which files
 * never count. Each test touches real files and waits until inAttesa reports a scheduled rescan.
 * It then moves FakeClock by kAttesa to run that rescan. Files present when the monitor is built
 * are its starting point and are not published.
 */
#include "drops/DownloadMonitor.h"
#include "FakeClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The Downloads watcher on a folder of the test: real folder events, the
// 0.6 s gathering on the fake clock.
class TestDownloadMonitor : public QObject {
    Q_OBJECT

    static void scrivi(const QDir& cartella, const QString& nome)
    {
        // The file is closed, and its data written, when f leaves scope. A failed open returns
        // from this helper only.
        QFile f(cartella.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dati");
    }

    // Waits for the folder event, then lets the gathering delay run out.
    static void dopoLaRaffica(DownloadMonitor& m, FakeClock& clock)
    {
        // QTRY_VERIFY spins the event loop so the watcher's event can arrive.
        QTRY_VERIFY(m.inAttesa());
        QTest::qWait(50); // later events of the same burst
        // Advancing only after the wait means no late event of this burst restarts the delay after
        // it has run.
        clock.advance(DownloadMonitor::kAttesa);
    }

    static QString pubblicato(const DownloadMonitor& m)
    {
        // Returns an empty string when nothing is published, so a comparison with a name fails
        // instead of dereferencing an empty optional.
        return m.ultimoArrivo() ? QFileInfo(m.ultimoArrivo()->toLocalFile()).fileName() : QString();
    }

private slots:
    void skippedNames_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("saltato");
        // Only the last extension counts, and case is ignored: "x.Tmp" is skipped, while "tmp.pdf"
        // is not.
        QTest::newRow("chrome partial") << "film.mp4.crdownload" << true;
        QTest::newRow("firefox partial, upper case") << "film.mp4.PART" << true;
        QTest::newRow("safari") << "film.download" << true;
        QTest::newRow("partial") << "x.partial" << true;
        QTest::newRow("tmp") << "x.Tmp" << true;
        QTest::newRow("finished") << "film.mp4" << false;
        QTest::newRow("no extension") << "LEGGIMI" << false;
        QTest::newRow("extension only in the middle") << "tmp.pdf" << false;
    }
    void skippedNames()
    {
        QFETCH(QString, nome);
        QFETCH(bool, saltato);
        QCOMPARE(DownloadMonitor::estensioneSaltata(nome), saltato);
    }

    void aPartialFilePublishesNothingUntilItsRename()
    {
        QTemporaryDir dir;
        FakeClock clock;
        DownloadMonitor m(clock, dir.path());
        QDir cartella(dir.path());
        scrivi(cartella, QStringLiteral("film.mp4.crdownload"));
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
        // The rename is a fresh folder event that restarts the delay, now with a name that is not
        // skipped.
        QVERIFY(cartella.rename(QStringLiteral("film.mp4.crdownload"), QStringLiteral("film.mp4")));
        QTRY_VERIFY(m.inAttesa());
        // Stopping 0.05 short of kAttesa shows that publication waits the full delay from the
        // rename's event.
        clock.advance(DownloadMonitor::kAttesa - 0.05);
        QVERIFY(!m.ultimoArrivo()); // not before the gathering delay
        clock.advance(0.05);
        QCOMPARE(pubblicato(m), QStringLiteral("film.mp4"));
        QCOMPARE(m.ultimoArrivo()->toLocalFile(), cartella.filePath(QStringLiteral("film.mp4")));
    }

    void aBurstPublishesOnlyTheNameThatSortsLast()
    {
        QTemporaryDir dir;
        FakeClock clock;
        DownloadMonitor m(clock, dir.path());
        QDir cartella(dir.path());
        QSignalSpy pubblicazioni(&m, &DownloadMonitor::ultimoArrivoChanged);
        scrivi(cartella, QStringLiteral("b.pdf"));
        QTRY_VERIFY(m.inAttesa());
        // 0.5 stays below kAttesa, so the first rescan has not run when a.pdf arrives.
        clock.advance(0.5);
        scrivi(cartella, QStringLiteral("a.pdf")); // the burst goes on: the delay starts again
        // nextDue above 0.5 shows the rescan was rescheduled from the current time, not left at
        // its first due time.
        QTRY_VERIFY(clock.nextDue() > 0.5);
        // At 1.0 in total, the rescan due at 0.5 plus kAttesa has still not run.
        clock.advance(0.5);
        QVERIFY(!m.ultimoArrivo());
        dopoLaRaffica(m, clock);
        // Both names are new, but only b.pdf, the later in sort order, is published, and the
        // signal fires once.
        QCOMPARE(pubblicato(m), QStringLiteral("b.pdf"));
        QCOMPARE(pubblicazioni.count(), 1);
        // The other one was only noted: a later rescan does not bring it up.
        m.setUltimoArrivo(std::nullopt);
        // A hidden file forces another rescan, which publishes neither itself nor a.pdf.
        scrivi(cartella, QStringLiteral(".nascosto"));
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
    }

    void filesAlreadyThereAndHiddenFilesNeverCount()
    {
        QTemporaryDir dir;
        QDir cartella(dir.path());
        // Written before the monitor exists, so this file is part of its starting point.
        scrivi(cartella, QStringLiteral("vecchio.zip"));
        FakeClock clock;
        DownloadMonitor m(clock, dir.path());
        scrivi(cartella, QStringLiteral(".~lock.doc#"));
        QFile vecchio(cartella.filePath(QStringLiteral("vecchio.zip")));
        QVERIFY(vecchio.open(QIODevice::Append));
        vecchio.write("altro"); // an old file that grows is not new
        vecchio.close();
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
    }

    void aFileDeletedAndDownloadedAgainIsNew()
    {
        QTemporaryDir dir;
        QDir cartella(dir.path());
        scrivi(cartella, QStringLiteral("foto.jpg"));
        FakeClock clock;
        DownloadMonitor m(clock, dir.path());
        // Deleting a file known at the start makes it forgotten, so the same name written later
        // counts as new.
        QVERIFY(cartella.remove(QStringLiteral("foto.jpg")));
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
        scrivi(cartella, QStringLiteral("foto.jpg"));
        dopoLaRaffica(m, clock);
        QCOMPARE(pubblicato(m), QStringLiteral("foto.jpg"));
    }

    // However full the folder, a new file is told; so is a download that a
    // browser renames over its own empty placeholder, once, when it is there.
    void aFullFolderStillTellsNewFiles()
    {
        QTemporaryDir dir;
        QDir cartella(dir.path());
        // 12000 empty files make a large starting folder. Removing f0 only shrinks it and
        // publishes nothing.
        for (int i = 0; i < 12000; ++i)
            QFile(cartella.filePath(QStringLiteral("f%1").arg(i))).open(QIODevice::WriteOnly);
        FakeClock clock;
        DownloadMonitor m(clock, dir.path());
        QVERIFY(cartella.remove(QStringLiteral("f0")));
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
        scrivi(cartella, QStringLiteral("nuovo.txt"));
        dopoLaRaffica(m, clock);
        QCOMPARE(pubblicato(m), QStringLiteral("nuovo.txt"));

        m.setUltimoArrivo(std::nullopt);
        // The empty film.mp4 plays the browser's placeholder. In the same burst as the skipped
        // .part file, it publishes nothing.
        QFile(cartella.filePath(QStringLiteral("film.mp4"))).open(QIODevice::WriteOnly);
        scrivi(cartella, QStringLiteral("film.mp4.part"));
        dopoLaRaffica(m, clock);
        QVERIFY(!m.ultimoArrivo());
        // POSIX rename replaces the existing placeholder, which QDir::rename refuses to overwrite.
        // The rename then publishes film.mp4 once.
        QVERIFY(::rename(QFile::encodeName(cartella.filePath(QStringLiteral("film.mp4.part"))).constData(),
                         QFile::encodeName(cartella.filePath(QStringLiteral("film.mp4"))).constData())
                == 0);
        dopoLaRaffica(m, clock);
        QCOMPARE(pubblicato(m), QStringLiteral("film.mp4"));
    }

    void aMissingFolderWatchesNothing()
    {
        FakeClock clock;
        // Both an empty path and a missing one are tried, and neither schedules anything on the
        // clock.
        DownloadMonitor m(clock, QStringLiteral("/nonexistent/Scaricati"));
        DownloadMonitor vuota(clock, QString());
        QVERIFY(!m.inAttesa() && !m.ultimoArrivo());
        QCOMPARE(clock.pending(), 0);
    }

    void destroyingCancelsThePendingRescan()
    {
        QTemporaryDir dir;
        FakeClock clock;
        {
            // Built in an inner scope so it is destroyed while its rescan is still pending.
            DownloadMonitor m(clock, dir.path());
            scrivi(QDir(dir.path()), QStringLiteral("x.pdf"));
            QTRY_VERIFY(m.inAttesa());
        }
        QCOMPARE(clock.pending(), 0);
        clock.advance(1); // nothing runs on the gone monitor
    }
};

// QTEST_MAIN creates the application object whose event loop delivers the folder events.
QTEST_MAIN(TestDownloadMonitor)
#include "tst_DownloadMonitor.moc"
