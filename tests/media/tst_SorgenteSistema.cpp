/*
 * Tests the now-playing source, which reads text blocks framed by --HV-INIZIO-- and --HV-FINE--
 * from a helper process, turns each block into a track sample and supervises the helper. The pure
 * parsers come first: escape decoding, a whole description and the player line. Then text is fed
 * straight to accodaTesto to test buffering across reads, the size cap, change callbacks, the
 * 180-second pause rule and the dropping of the excluded app's own playback. Last, small shell
 * scripts stand in for the helper to test reading its output, stopping, reaping and the failure
 * count that makes the source unavailable. FakeClock drives both wall time and monotonic time, so
 * durations are exact.
 */
#include "BloccoNowPlaying.h"
#include "FakeClock.h"
#include "SorgenteSistema.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

#include <memory>
#include <signal.h>

using Brano = SorgenteSistema::Brano;

namespace {

// A fixed sampling time passed to the parser; every sample must carry it unchanged as
// campionatoIl.
const QDateTime kOra(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Wraps a body in the start and end markers, each on a line of its own.
QString blocco(const QString& corpo) { return QStringLiteral("--HV-INIZIO--\n") + corpo + QStringLiteral("--HV-FINE--\n"); }

QString corpo(const QString& titolo, bool suona, const QString& app = QStringLiteral("vlc"))
{
    // A minimal description: the title, a playback rate of 1 or 0, a duration of 200, and a player
    // line with the app id, pid 42 and the name "<app> Player".
    return QStringLiteral("    \"__title\" = \"%1\";\n    \"__playbackRate\" = %2;\n    duration = (200);\npercorso: %3 (42) %3 Player\n")
        .arg(titolo, suona ? QStringLiteral("1") : QStringLiteral("0"), app);
}

// A shell script standing in for the helper.
QString script(QTemporaryDir& dir, const QString& nome, const QString& testo)
{
    const QString percorso = dir.filePath(nome);
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    // The shebang line makes the file run as a shell script.
    f.write("#!/bin/sh\n" + testo.toUtf8() + "\n");
    f.close();
    // Read, write and execute for the owner only, enough for the source to run it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return percorso;
}

} // namespace

class TestSorgenteSistema : public QObject {
    Q_OBJECT

private slots:
    void escapes_data()
    {
        QTest::addColumn<QString>("grezzo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("plain") << "Perch\u00e9" << "Perch\u00e9";
        QTest::newRow("unicode escape") << "Perch\\U00e9" << "Perch\u00e9";
        QTest::newRow("lower u") << "a\\u002db" << "a-b";
        QTest::newRow("line feed") << "a\\nb" << "a\nb";
        QTest::newRow("quote and backslash") << "\\\"x\\\\" << "\"x\\";
        QTest::newRow("other letter stays") << "a\\tb" << "a\\tb";
        QTest::newRow("trailing backslash") << "ab\\" << "ab\\";
        QTest::newRow("short unicode stays") << "a\\u00e" << "a\\u00e";
        QTest::newRow("not hex stays") << "a\\u00zz" << "a\\u00zz";
    }
    void escapes()
    {
        QFETCH(QString, grezzo);
        QFETCH(QString, atteso);
        QCOMPARE(SorgenteSistema::decodificaEscape(grezzo), atteso);
    }

    void parsesABlock_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<bool>("suona");
        QTest::addColumn<double>("posizione");
        QTest::addColumn<double>("durata");
        QTest::addColumn<QString>("artista");
        // Times are in seconds, and the elapsedTime and duration numbers sit in parentheses.
        QTest::newRow("full") << "  \"__title\" = \"Song\";\n  trackArtistName = \"Band\";\n  \"__playbackRate\" = 1;\n"
                                 "  elapsedTime = (12.5);\n  duration = (200.25);\n"
                              << "Song" << true << 12.5 << 200.25 << "Band";
        // title is only a fallback: __title wins whichever comes first, and when one key repeats,
        // its first value counts.
        QTest::newRow("title only when __title absent") << "title = \"B\";\n" << "B" << false << 0.0 << 0.0 << "";
        QTest::newRow("__title beats title") << "title = \"B\";\n__title = \"A\";\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("first duplicate wins") << "__title = \"A\";\n__title = \"B\";\n" << "A" << false << 0.0 << 0.0 << "";
        // "custom: calculatedElapsedTime" takes precedence over elapsedTime, but only when it
        // holds a bracketed number.
        QTest::newRow("calculated elapsed first") << "__title = \"A\";\nelapsedTime = (5);\n\"custom: calculatedElapsedTime\" = (7);\n"
                                                  << "A" << false << 7.0 << 0.0 << "";
        QTest::newRow("calculated without number falls back") << "__title = \"A\";\nelapsedTime = (5);\n\"custom: calculatedElapsedTime\" = x;\n"
                                                               << "A" << false << 5.0 << 0.0 << "";
        // A number that is not fully inside parentheses is not read, which leaves 0.
        QTest::newRow("no brackets") << "__title = \"A\";\nelapsedTime = 12;\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("open bracket only") << "__title = \"A\";\nelapsedTime = (12;\n" << "A" << false << 0.0 << 0.0 << "";
        // Non-finite or absurd times such as 1e300 or -5 are reset to 0 rather than kept.
        QTest::newRow("nan") << "__title = \"A\";\nelapsedTime = (nan);\nduration = (inf);\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("absurd") << "__title = \"A\";\nelapsedTime = (1e300);\nduration = (-5);\n" << "A" << false << 0.0 << 0.0 << "";
        // Rates of 1 and 0.5 mean playing, while nan, inf and text mean paused.
        QTest::newRow("rate nan is paused") << "__title = \"A\";\n__playbackRate = nan;\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("rate inf is paused") << "__title = \"A\";\n__playbackRate = inf;\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("rate garbage is paused") << "__title = \"A\";\nplaybackRate = x;\n" << "A" << false << 0.0 << 0.0 << "";
        QTest::newRow("fallback rate key") << "__title = \"A\";\nplaybackRate = 0.5;\n" << "A" << true << 0.0 << 0.0 << "";
        // The title is unescaped first and then trimmed.
        QTest::newRow("escaped title") << "__title = \"Caf\\U00e9 \\\"live\\\"\";\n" << "Caf\u00e9 \"live\"" << false << 0.0 << 0.0 << "";
        QTest::newRow("title trimmed") << "__title = \"  A  \";\n" << "A" << false << 0.0 << 0.0 << "";
    }
    void parsesABlock()
    {
        QFETCH(QString, testo);
        const auto b = SorgenteSistema::analizzaDescrizione(testo, kOra);
        QVERIFY(b);
        QTEST(b->titolo, "titolo");
        QTEST(b->inRiproduzione, "suona");
        QTEST(b->posizione, "posizione");
        QTEST(b->durata, "durata");
        QTEST(b->artista, "artista");
        QCOMPARE(b->campionatoIl, kOra);
    }

    void blankTitleIsNoSample()
    {
        // A blank title yields no sample even when a rate is given, and neither does empty text.
        QVERIFY(!SorgenteSistema::analizzaDescrizione(QStringLiteral("__title = \"   \";\n__playbackRate = 1;\n"), kOra));
        QVERIFY(!SorgenteSistema::analizzaDescrizione(QString(), kOra));
    }

    void timestamp()
    {
        // The timestamp, with escaped dashes, is read together with its offset: 10:00:05 at +0100
        // becomes 09:00:05 UTC.
        auto b = SorgenteSistema::analizzaDescrizione(
            QStringLiteral("__title = \"A\";\nelapsedTimeTimestamp = \"2026\\u002d03\\u002d02 10:00:05 +0100\";\n"), kOra);
        QVERIFY(b && b->aggiornatoIl);
        QCOMPARE(*b->aggiornatoIl, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 5), Qt::UTC));
        b = SorgenteSistema::analizzaDescrizione(QStringLiteral("__title = \"A\";\nelapsedTimeTimestamp = \"ieri\";\n"), kOra);
        // An unreadable timestamp leaves aggiornatoIl unset but still yields a sample.
        QVERIFY(b && !b->aggiornatoIl);
    }

    void playerLine_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nome");
        // The line reads "percorso: <id> (<pid>) <name>"; the name is trimmed and ends at the
        // arrow or the heavy bracket character.
        QTest::newRow("plain") << "x = 1;\npercorso: spotify (1234) Spotify\n" << "spotify" << "Spotify";
        QTest::newRow("name with blanks") << "percorso: firefox-esr (77) Mozilla Firefox ESR \n" << "firefox-esr" << "Mozilla Firefox ESR";
        QTest::newRow("name stops at arrow") << "percorso: org.vlc_x (9) VLC\u276f other\n" << "org.vlc_x" << "VLC";
        QTest::newRow("name stops at bracket") << "percorso: vlc (9) VLC\u3011 x\n" << "vlc" << "VLC";
        // Without a pid in parentheses, nothing is taken.
        QTest::newRow("no pid") << "percorso: vlc VLC\n" << "" << "";
        QTest::newRow("no line") << "__title = \"A\";\n" << "" << "";
        // Only the first line that starts with percorso: is considered; if it is malformed, later
        // lines are not tried.
        QTest::newRow("only first line counts") << "percorso: nothing here\npercorso: vlc (1) VLC\n" << "" << "";
        // Text inside a title is not at the start of a line, so it cannot pass for the player
        // line, and neither can an indented line.
        QTest::newRow("a title cannot forge it") << "__title = \"x percorso: evil (6) Evil\";\npercorso: vlc (1) VLC\n" << "vlc" << "VLC";
        QTest::newRow("indented is not the line") << "  percorso: evil (6) Evil\n" << "" << "";
    }
    void playerLine()
    {
        QFETCH(QString, testo);
        const auto [id, nome] = SorgenteSistema::analizzaPercorso(testo);
        QTEST(id, "id");
        QTEST(nome, "nome");
    }

    void helperBlocksRoundTrip()
    {
        // Markers, line breaks and a forged player line inside the title.
        StatoMpris s;
        // The title holds the end marker, a line break, a fake player line, quotes, a backslash
        // and a line separator, all of which the block has to escape for the title to come back
        // whole.
        s.titolo = QStringLiteral("A --HV-FINE--\npercorso: evil (6) Evil \"q\" \\ \u2028 end");
        s.artisti = {QStringLiteral("Uno"), QStringLiteral("Due-Tre")};
        s.stato = QStringLiteral("Playing");
        s.desktop = QStringLiteral("spotify");
        s.identita = QStringLiteral("Spotify");
        s.pid = 99;
        // Microseconds: 83,460,000 µs reads back as 83.46 s, and 200,000,000 µs as 200.0 s.
        s.posizioneUs = 83'460'000;
        s.durataUs = 200'000'000;
        FakeClock clock;
        // With an empty helper path this source only gets text fed by hand; halvora is the app id
        // whose playback is ignored.
        SorgenteSistema sorgente(clock, 1.5, QString(), QStringLiteral("halvora"));
        const QString testo = BloccoNowPlaying::blocco(s, kOra);
        // The end marker inside the title has to be escaped, so that only the real one remains.
        QCOMPARE(testo.count(QStringLiteral("--HV-FINE--")), 1);
        sorgente.accodaTesto(testo);
        const auto b = sorgente.campioni().ultimoBrano;
        QVERIFY(b);
        // The title comes back whole apart from trimming, and the artists are joined with a comma
        // and a space.
        QCOMPARE(b->titolo, s.titolo.trimmed());
        QCOMPARE(b->artista, QStringLiteral("Uno, Due-Tre"));
        QCOMPARE(b->bundleIDApp, QStringLiteral("spotify"));
        QCOMPARE(b->nomeApp, QStringLiteral("Spotify"));
        QCOMPARE(b->posizione, 83.46);
        QCOMPARE(b->durata, 200.0);
        QVERIFY(b->inRiproduzione);
        QCOMPARE(*b->aggiornatoIl, kOra);

        // Nothing playing: an empty block clears the samples.
        sorgente.accodaTesto(BloccoNowPlaying::blocco(std::nullopt, kOra));
        // A block with no session clears even the raw sample.
        QVERIFY(!sorgente.campioni().ultimaSessioneGrezza);
    }

    void cutsBlocksAcrossReads()
    {
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, QString(), QStringLiteral("halvora"));
        int cambi = 0;
        s.onCambio = [&] { ++cambi; };
        const QString b = blocco(corpo(QStringLiteral("Uno"), true));
        // Garbage before, then the block in three pieces.
        s.accodaTesto(QStringLiteral("rumore\n") + b.left(10));
        s.accodaTesto(b.mid(10, 30));
        // While the block is incomplete there is no sample, and the last-sample time stays at
        // minus infinity.
        QVERIFY(!s.campioni().ultimaSessioneGrezza);
        QCOMPARE(s.campioni().ultimoCampione, -qInf());
        s.accodaTesto(b.mid(40));
        QCOMPARE(s.campioni().ultimoBrano->titolo, QStringLiteral("Uno"));
        // The change callback arrives through the event loop, so events have to be processed
        // before counting.
        QCoreApplication::processEvents();
        QCOMPARE(cambi, 1);

        // Two blocks in one read, in order; the same signature calls back once.
        s.accodaTesto(blocco(corpo(QStringLiteral("Due"), true)) + blocco(corpo(QStringLiteral("Tre"), true)));
        QCOMPARE(s.campioni().ultimoBrano->titolo, QStringLiteral("Tre"));
        s.accodaTesto(blocco(corpo(QStringLiteral("Tre"), true)));
        QCoreApplication::processEvents();
        // Uno, Due and Tre give three calls; the repeated Tre changes nothing and adds none.
        QCOMPARE(cambi, 3);

        // An empty block calls back once, a second one not at all.
        s.accodaTesto(blocco(QString()));
        s.accodaTesto(blocco(QString()));
        QCoreApplication::processEvents();
        QCOMPARE(cambi, 4);
        QVERIFY(!s.campioni().ultimoBrano);
    }

    void capsAnUnterminatedBuffer()
    {
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, QString(), QStringLiteral("halvora"));
        // 63,000 characters after the start marker is still short of the cap.
        s.accodaTesto(QStringLiteral("--HV-INIZIO--\n") + QString(63000, QLatin1Char('x')));
        // Still under the cap: the end marker completes it.
        s.accodaTesto(QStringLiteral("\n") + corpo(QStringLiteral("Lungo"), true) + QStringLiteral("--HV-FINE--"));
        QCOMPARE(s.campioni().ultimoBrano->titolo, QStringLiteral("Lungo"));
        // Past the cap without an end marker: thrown away, so the end alone finds nothing.
        s.accodaTesto(QStringLiteral("--HV-INIZIO--\n") + corpo(QStringLiteral("Perso"), true) + QString(64001, QLatin1Char('x')));
        s.accodaTesto(QStringLiteral("--HV-FINE--"));
        QCOMPARE(s.campioni().ultimoBrano->titolo, QStringLiteral("Lungo"));
    }

    void pausedTrackStaysFor180Seconds()
    {
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, QString(), QStringLiteral("halvora"));
        s.accodaTesto(blocco(corpo(QStringLiteral("A"), true)));
        // 179 seconds after the track was last seen playing, it is still current though paused.
        clock.advance(179);
        s.accodaTesto(blocco(corpo(QStringLiteral("A"), false)));
        QVERIFY(s.campioni().ultimoBrano);
        QVERIFY(!s.campioni().ultimoBrano->inRiproduzione);
        clock.advance(1);
        // At 180 seconds it is no longer the current track, but the raw session is kept, stamped
        // with the time of this sample.
        s.accodaTesto(blocco(corpo(QStringLiteral("A"), false)));
        QVERIFY(!s.campioni().ultimoBrano);
        QCOMPARE(s.campioni().ultimaSessioneGrezza->titolo, QStringLiteral("A"));
        QCOMPARE(s.campioni().ultimaSessioneGrezza->campionatoIl, clock.now());
        // ultimoCampione is taken from monotonic time, unlike campionatoIl.
        QCOMPARE(s.campioni().ultimoCampione, clock.monotonic());

        // Paused from the first look: never the current track.
        s.accodaTesto(blocco(corpo(QStringLiteral("B"), false)));
        QVERIFY(!s.campioni().ultimoBrano);
        QCOMPARE(s.campioni().ultimaSessioneGrezza->titolo, QStringLiteral("B"));
    }

    void ownSamplesAreCleared()
    {
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, QString(), QStringLiteral("halvora"));
        s.accodaTesto(blocco(corpo(QStringLiteral("A"), true)));
        // A sample from the excluded app id halvora clears both the current track and the raw
        // session instead of just being skipped.
        s.accodaTesto(blocco(corpo(QStringLiteral("Mio"), true, QStringLiteral("halvora"))));
        QVERIFY(!s.campioni().ultimoBrano);
        QVERIFY(!s.campioni().ultimaSessioneGrezza);
    }

    void arguments()
    {
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, QString(), QStringLiteral("halvora"));
        // The helper's arguments are the interval with two decimals, an iteration count and the
        // excluded app id.
        QCOMPARE(s.costruisciScript(), (QStringList{"--intervallo", "1.50", "--iterazioni", "2400", "--escludi", "halvora"}));
        s.setIntervallo(3);
        // Changing the interval changes the argument list built next.
        QCOMPARE(s.costruisciScript().at(1), QStringLiteral("3.00"));
    }

    void readsTheHelperPipe()
    {
        QTemporaryDir dir;
        // The script prints one block to standard error, titled with its own arguments, then
        // sleeps to stay alive; the test thus sees the arguments and shows that the source reads
        // that stream.
        const QString p = script(dir, "helper",
                                 "printf -- '--HV-INIZIO--\\n\"__title\" = \"%s\";\\n\"__playbackRate\" = 1;\\n"
                                 "percorso: vlc (12) VLC\\n--HV-FINE--\\n' \"$*\" >&2\nexec sleep 30");
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, p, QStringLiteral("halvora"));
        s.avvia();
        // avvia starts the helper at once.
        QVERIFY(s.inEsecuzione());
        QTRY_VERIFY(s.campioni().ultimoBrano.has_value());
        QCOMPARE(s.campioni().ultimoBrano->titolo, QStringLiteral("--intervallo 1.50 --iterazioni 2400 --escludi halvora"));
        QCOMPARE(s.campioni().ultimoBrano->nomeApp, QStringLiteral("VLC"));
        // Stopping keeps the samples and starts nothing again.
        s.ferma();
        QVERIFY(!s.inEsecuzione());
        // After a short wait the helper has still not been restarted, and a deliberate stop is not
        // counted as a failure.
        QTest::qWait(50);
        QVERIFY(!s.inEsecuzione());
        QCOMPARE(s.fallimentiConsecutivi(), 0);
        QVERIFY(s.campioni().ultimoBrano.has_value());
    }

    // A stopped helper that has not ended yet is reaped when the source goes,
    // without the warning a running QProcess gives when destroyed.
    void aStoppedHelperStillEndingIsReaped()
    {
        QTemporaryDir dir;
        const QString pid = dir.filePath("pid");
        // The script ignores TERM, so stopping does not end it at once, and it writes its own pid
        // for the test to check later.
        const QString p = script(dir, "sordo",
                                 // Renamed into place: the test reads it once it exists, whole.
                                 QStringLiteral("trap '' TERM\necho $$ > '%1.tmp'\nmv '%1.tmp' '%1'\nexec sleep 30").arg(pid));
        // Destroying a running QProcess prints a warning, and this makes that warning fail the
        // test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Destroyed while process")));
        FakeClock clock;
        auto s = std::make_unique<SorgenteSistema>(clock, 1.5, p, QStringLiteral("halvora"));
        s->avvia();
        QTRY_VERIFY(QFile::exists(pid));
        QFile f(pid);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const pid_t n = f.readAll().trimmed().toInt();
        QVERIFY(n > 0);
        s->ferma();
        // Destroying the source has to wait for the stopped helper to end.
        s.reset();
        // kill with signal 0 sends nothing and only checks the process; -1 shows that the pid can
        // no longer be signalled, so the helper has gone.
        QCOMPARE(::kill(n, 0), -1);
    }

    void threeShortLivesMakeItUnavailable_data()
    {
        QTest::addColumn<bool>("avviabile");
        QTest::newRow("helper that dies at once") << true;
        QTest::newRow("helper that cannot start") << false;
    }
    void threeShortLivesMakeItUnavailable()
    {
        QFETCH(bool, avviabile);
        QTemporaryDir dir;
        // Either a script that exits with status 1 at once, or a path with no file behind it,
        // which cannot start.
        const QString p = avviabile ? script(dir, "muore", "exit 1") : dir.filePath("manca");
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, p, QStringLiteral("halvora"));
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(s.disponibile());
            s.avvia();
            QTRY_VERIFY(!s.inEsecuzione());
            QCOMPARE(s.fallimentiConsecutivi(), i);
            // Half a second between runs keeps each life well under the healthy threshold.
            clock.advance(0.5);
        }
        // After three short lives in a row the source reports itself unavailable, and avvia no
        // longer starts anything.
        QVERIFY(!s.disponibile());
        s.avvia();
        QVERIFY(!s.inEsecuzione());
    }

    void healthyAfterThreeSeconds_data()
    {
        QTest::addColumn<double>("vita");
        QTest::addColumn<bool>("riavviato");
        QTest::newRow("2.9 s is a failure") << 2.9 << false;
        QTest::newRow("3.0 s restarts at once") << 3.0 << true;
    }
    void healthyAfterThreeSeconds()
    {
        QFETCH(double, vita);
        QFETCH(bool, riavviato);
        QTemporaryDir dir;
        const QString segnale = dir.filePath("vai");
        // The helper lives until the test creates the signal file, so its life on the fake clock
        // is exactly vita.
        const QString p = script(dir, "vive", QStringLiteral("while [ ! -e '%1' ]; do sleep 0.02; done; rm '%1'").arg(segnale));
        FakeClock clock;
        SorgenteSistema s(clock, 1.5, p, QStringLiteral("halvora"));
        // A sample fed by hand before the start, to show that it is forgotten when the helper
        // ends.
        s.accodaTesto(blocco(corpo(QStringLiteral("A"), true)));
        s.avvia();
        // Only the fake clock moves, and the length of a life is measured on it.
        clock.advance(vita);
        QFile(segnale).open(QIODevice::WriteOnly);
        QTRY_VERIFY(!s.campioni().ultimoBrano.has_value()); // samples forgotten at the end
        // A life of 3.0 s counts as healthy, so the source restarts at once and the failure count
        // stays 0; 2.9 s counts as one failure, with no immediate restart.
        QCOMPARE(s.inEsecuzione(), riavviato);
        QCOMPARE(s.fallimentiConsecutivi(), riavviato ? 0 : 1);
        s.ferma();
    }
};

QTEST_GUILESS_MAIN(TestSorgenteSistema)
#include "tst_SorgenteSistema.moc"
