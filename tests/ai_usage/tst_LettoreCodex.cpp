/*
 * Tests the Codex usage reader in two layers. RigaCodex turns one JSONL log line into a session
 * and a weekly limit window. LettoreCodex searches a dated folder tree for the newest usable
 * snapshot. Each test writes fixtures under a fresh random root and builds a reader that reads the
 * time from a FakeClock, so "today", walk intervals and retries follow the test rather than wall
 * time. Parsing cases are data-driven rows of expected percentages, flags or "session/week"
 * strings. Reader tests check both the reading returned and how many files were opened, as counted
 * by fileAperti.
 */
#include "AnalisiRigaCodex.h"
#include "FakeClock.h"
#include "FixtureUsoIA.h"
#include "LettoreCodex.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace FixtureUsoIA;

namespace {

// Midday local time, so that "today" and "yesterday" are plain.
const QDateTime kT0 = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::LocalTime);
// The day folder every fixture is written to, matching the clock's start.
const QDate kOggi = kT0.date();

// Lines are stamped in UTC with milliseconds, the form fed to the parser in every line built here.
QString iso(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// Builds a line whose primary window is at the given percentage and resets in 3600 s, and whose
// secondary window is at 10 % with an absolute reset time; the optional id is passed on to
// rigaCodex.
QByteArray riga(const QDateTime& t, double primaria, std::optional<QString> id = std::nullopt)
{
    return rigaCodex(iso(t), Finestra{primaria, std::nullopt, 3600}, Finestra{10, 1.8e9, std::nullopt}, id);
}

} // namespace

class TestLettoreCodex : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString radice;
    // QTest runs every slot on this one object, so init puts the clock back to kT0 before each
    // test.
    FakeClock clock{kT0};

    std::unique_ptr<LettoreCodex> lettore()
    {
        // The lambda asks the clock on every call, so clock.advance moves the reader's notion of
        // now.
        return std::make_unique<LettoreCodex>([this] { return clock.now(); }, radice);
    }

private slots:
    void init()
    {
        // A random subfolder per test keeps earlier tests' files out of the walk, since dir lives
        // as long as the object.
        radice = dir.path() + "/" + QString::number(QRandomGenerator::global()->generate()) + "/.codex/sessions";
        clock.setNow(kT0);
    }

    void analizzaFinestra_data()
    {
        QTest::addColumn<double>("usata");
        QTest::addColumn<int>("percentuale"); // -1: no window
        QTest::addColumn<bool>("critico");
        // Percentages round half up and are clamped to 0..100. So 99.5 gives 100 and critical,
        // 99.4 gives 99 and not, 104 gives 100 and -3 gives 0; 1e19 and -1e300 yield no window at
        // all.
        QTest::newRow("100.4") << 100.4 << 100 << true;
        QTest::newRow("99.5") << 99.5 << 100 << true;
        QTest::newRow("99.4") << 99.4 << 99 << false;
        QTest::newRow("104") << 104.0 << 100 << true;
        QTest::newRow("-3") << -3.0 << 0 << false;
        QTest::newRow("31.5") << 31.5 << 32 << false;
        QTest::newRow("1e19") << 1e19 << -1 << false;
        QTest::newRow("-1e300") << -1e300 << -1 << false;
    }
    void analizzaFinestra()
    {
        QFETCH(double, usata);
        QFETCH(int, percentuale);
        QFETCH(bool, critico);
        const auto l = RigaCodex::analizzaFinestra(QJsonObject{{"used_percent", usata}}, kT0);
        // A row with -1 expects no window; otherwise both fields are checked.
        QCOMPARE(l.has_value(), percentuale >= 0);
        if (l) {
            QCOMPARE(l->percentuale, percentuale);
            QCOMPARE(l->critico, critico);
        }
    }

    void resetTimes_data()
    {
        QTest::addColumn<QJsonObject>("finestra");
        QTest::addColumn<QDateTime>("atteso");
        const QDateTime dieci(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        // A relative reset is added to the time passed in: 10:00 plus 3600 s.
        QTest::newRow("in seconds") << QJsonObject{{"used_percent", 1}, {"resets_in_seconds", 3600}}
                                    << dieci.addSecs(3600);
        // When both fields are present, the absolute resets_at is used.
        QTest::newRow("resets_at wins")
            << QJsonObject{{"used_percent", 1}, {"resets_in_seconds", 3600}, {"resets_at", 1772460000}}
            << QDateTime::fromSecsSinceEpoch(1772460000, Qt::UTC);
        // An out-of-range resets_at is ignored and the relative field used instead: 10:00 plus 60
        // s.
        QTest::newRow("absurd resets_at falls back")
            << QJsonObject{{"used_percent", 1}, {"resets_in_seconds", 60}, {"resets_at", 1e300}} << dieci.addSecs(60);
        // Negative, huge or textual reset values leave no reset time, but the window itself is
        // still parsed, as QVERIFY(l) requires.
        QTest::newRow("negative resets_at") << QJsonObject{{"used_percent", 1}, {"resets_at", -5}} << QDateTime();
        QTest::newRow("huge resets_in_seconds") << QJsonObject{{"used_percent", 1}, {"resets_in_seconds", 1e17}}
                                                << QDateTime();
        QTest::newRow("text") << QJsonObject{{"used_percent", 1}, {"resets_at", "1772460000"}} << QDateTime();
    }
    void resetTimes()
    {
        QFETCH(QJsonObject, finestra);
        QFETCH(QDateTime, atteso);
        const auto l = RigaCodex::analizzaFinestra(finestra, QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
        QVERIFY(l);
        // value_or lets an absent reset compare equal to the null QDateTime the rows expect.
        QCOMPARE(l->siAzzera.value_or(QDateTime()), atteso);
    }

    void analizzaRiga_data()
    {
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("atteso"); // "sessione/settimana" percentages, "-" for none
        QTest::newRow("both") << riga(kT0, 40) << "40/10";
        // Only the limit_id "codex" is accepted; any other id rejects the whole line.
        QTest::newRow("limit_id codex") << riga(kT0, 40, QString("codex")) << "40/10";
        QTest::newRow("limit_id other") << riga(kT0, 40, QString("codex_other")) << "-";
        QTest::newRow("only secondary") << rigaCodex(iso(kT0), std::nullopt, Finestra{55, {}, {}}) << "x/55";
        QTest::newRow("neither") << rigaCodex(iso(kT0), std::nullopt, std::nullopt) << "-";
        // An empty primary with a textual used_percent in the secondary yields no reading at all.
        QTest::newRow("empty primary")
            << QByteArray(R"({"payload":{"rate_limits":{"primary":{},"secondary":{"used_percent":"5"}}}})") << "-";
        QTest::newRow("not an object") << QByteArray(R"(["payload"])") << "-";
        QTest::newRow("payload not object") << QByteArray(R"({"payload":"rate_limits"})") << "-";
        QTest::newRow("truncated") << riga(kT0, 40).chopped(5) << "-";
        // A payload nested 50000 arrays deep must still come back as no reading.
        QTest::newRow("deep nesting")
            << QByteArray(R"({"payload":{"rate_limits":)") + QByteArray(50000, '[') << "-";
        // Windows go where their length says, whatever their slot.
        auto lunga = [](double usata, std::optional<QJsonValue> minuti) { return Finestra{usata, {}, {}, minuti}; };
        // 10080 minutes counts as weekly, 300 and 1440 as session, wherever they sit.
        QTest::newRow("weekly only, as primary") << rigaCodex(iso(kT0), lunga(41, 10080), std::nullopt) << "x/41";
        QTest::newRow("swapped slots") << rigaCodex(iso(kT0), lunga(41, 10080), lunga(7, 300)) << "7/41";
        QTest::newRow("a day is a session") << rigaCodex(iso(kT0), std::nullopt, lunga(7, 1440)) << "7/x";
        // Zero or textual lengths are unusable, so each window keeps its slot: primary 41 as
        // session, secondary 7 as week.
        QTest::newRow("unusable lengths: by slot")
            << rigaCodex(iso(kT0), lunga(41, 0), lunga(7, QJsonValue("10080"))) << "41/7";
        // The secondary's 300-minute length claims the session, so the primary without a length is
        // dropped.
        QTest::newRow("a length wins the slot") << rigaCodex(iso(kT0), lunga(41, {}), lunga(7, 300)) << "7/x";
        QTest::newRow("two weekly: the first") << rigaCodex(iso(kT0), lunga(41, 10080), lunga(7, 10080)) << "x/41";
        // Invalid UTF-8 bytes in an earlier string make the whole line unreadable.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"t\":\"\xFF\xFE\",") + riga(kT0, 40).mid(1) << "-";
    }
    void analizzaRiga()
    {
        QFETCH(QByteArray, riga);
        QFETCH(QString, atteso);
        const auto l = RigaCodex::analizzaRiga(riga, kT0);
        // Renders the result in the column's form: "-" for no reading, "x" for a missing window.
        const QString r = !l ? QString("-")
                             : QString("%1/%2")
                                   .arg(l->sessione ? QString::number(l->sessione->percentuale) : QString("x"))
                                   .arg(l->settimana ? QString::number(l->settimana->percentuale) : QString("x"));
        QCOMPARE(r, atteso);
    }

    void linesAsCodexWritesThem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("atteso"); // percentage and reset of each window, "x" for none
        QTest::newRow("weekly only") << "solo-settimanale.jsonl" << "x 41@1772707267";
        QTest::newRow("two windows") << "due-finestre.jsonl" << "23@1772459032 8@1772966632";
    }
    void linesAsCodexWritesThem()
    {
        QFETCH(QString, file);
        QFETCH(QString, atteso);
        QFile f(QStringLiteral(HALVORA_RIGHE_CODEX "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // trimmed drops the fixture's trailing newline so it is written as one line; the file time
        // is a minute before now.
        scriviLog(radice, kOggi, "rollout.jsonl", {f.readAll().trimmed()}, kT0.addSecs(-60));
        const auto l = lettore()->leggiUso();
        QVERIFY(l);
        auto testo = [](const std::optional<LimiteIA>& w) {
            // Each window prints as percentage@reset in epoch seconds.
            return w ? QString("%1@%2").arg(w->percentuale).arg(w->siAzzera.value_or(QDateTime()).toSecsSinceEpoch())
                     : QString("x");
        };
        QCOMPARE(testo(l->sessione) + ' ' + testo(l->settimana), atteso);
    }

    void sessionsFollowCodexHome()
    {
        // CODEX_HOME replaces the root and sessions sits directly under it; unset, the path ends
        // in .codex/sessions.
        qputenv("CODEX_HOME", "/srv/codex");
        QCOMPARE(LettoreCodex::radicePredefinita(), QString("/srv/codex/sessions"));
        qunsetenv("CODEX_HOME");
        QVERIFY(LettoreCodex::radicePredefinita().endsWith("/.codex/sessions"));
    }

    void timestampOrFileTime()
    {
        const QDateTime mtime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        // A parseable timestamp sets scrittaIl. For "ieri" the file time is used instead, and the
        // relative reset counts from it: mtime plus 60 s.
        auto l = RigaCodex::analizzaRiga(riga(kT0, 1), mtime);
        QCOMPARE(l->scrittaIl, kT0);
        l = RigaCodex::analizzaRiga(rigaCodex("ieri", Finestra{1, {}, 60}, std::nullopt), mtime);
        QCOMPARE(l->scrittaIl, mtime);
        QCOMPARE(l->sessione->siAzzera, mtime.addSecs(60));
    }

    // The reader skips lines without limits and the "gpt" line, back to the last codex snapshot at
    // 20 %.
    void lastUsableLineOfTheFile()
    {
        // The last line carries another limit_id: the earlier codex one counts.
        const QString f = scriviLog(radice, kOggi, "a.jsonl",
                                    {riga(kT0.addSecs(-100), 20, QString("codex")), rigaSenzaLimiti(),
                                     riga(kT0.addSecs(-50), 90, QString("gpt")), rigaSenzaLimiti()},
                                    kT0.addSecs(-10));
        auto r = lettore()->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 20);
        QCOMPARE(r->fornitore, FornitoreIA::codex);
    }

    void tailWindow_data()
    {
        QTest::addColumn<qint64>("dimensione");
        QTest::addColumn<bool>("primaLetta");
        // At most the last 2 MiB is read: 2097152 bytes includes the first line, while one byte
        // more cuts into it and it is dropped.
        QTest::newRow("exactly 2 MiB: read whole") << qint64(2097152) << true;
        QTest::newRow("one byte more: first line dropped") << qint64(2097153) << false;
    }
    void tailWindow()
    {
        QFETCH(qint64, dimensione);
        QFETCH(bool, primaLetta);
        // The only snapshot is the file's first line; filler makes up the rest.
        const QByteArray prima = riga(kT0, 64) + '\n';
        const QByteArray filler = rigaSenzaLimiti(QString(100, 'y')) + '\n';
        QByteArray dati = prima;
        // Filler lines are added while they fit, then spaces pad to the exact size, so the only
        // snapshot is at offset 0.
        while (dati.size() + filler.size() <= dimensione)
            dati += filler;
        dati += QByteArray(dimensione - dati.size() - 1, ' ') + '\n';
        QCOMPARE(dati.size(), dimensione);
        // scrivi writes raw bytes into the yyyy/MM/dd day folder under the root.
        scrivi(radice + kOggi.toString("/yyyy/MM/dd"), "big.jsonl", dati, kT0);
        auto r = lettore()->leggiUso();
        QCOMPARE(r.has_value(), primaLetta);
    }

    void bigFileReadsOnlyTheTail()
    {
        // Built with a 5 MiB size argument, the file still gives up its snapshot of 77.
        scriviLog(radice, kOggi, "big.jsonl", {riga(kT0.addSecs(-5), 77)}, kT0, 5 * 1024 * 1024);
        auto r = lettore()->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 77);
    }

    void olderFileOpenedOnlyWhenItCanBeNewer_data()
    {
        // File a holds a snapshot at 10:30 and was modified at 12:00; b holds one at 10:50.
        QTest::addColumn<int>("modificaB"); // minutes after 10:00
        QTest::addColumn<int>("attesa");
        QTest::addColumn<int>("aperti");
        // b was modified at 11:00, after a's 10:30 snapshot, so it could be newer: it is opened
        // and 50 wins.
        QTest::newRow("B modified 11:00") << 60 << 50 << 2;
        // b was modified at 10:20, before 10:30, so it cannot be newer: it is never opened and 30
        // stands.
        QTest::newRow("B modified 10:20") << 20 << 30 << 1;
    }
    void olderFileOpenedOnlyWhenItCanBeNewer()
    {
        QFETCH(int, modificaB);
        QFETCH(int, attesa);
        QFETCH(int, aperti);
        const QDateTime dieci(kOggi, QTime(10, 0), Qt::LocalTime);
        scriviLog(radice, kOggi, "a.jsonl", {riga(dieci.addSecs(30 * 60), 30)}, dieci.addSecs(120 * 60));
        scriviLog(radice, kOggi, "b.jsonl", {riga(dieci.addSecs(50 * 60), 50)}, dieci.addSecs(modificaB * 60));
        auto l = lettore();
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, attesa);
        QCOMPARE(l->fileAperti(), aperti);
    }

    void readsOnlyWhenTheNewestFileChanged()
    {
        const QString a = scriviLog(radice, kOggi, "a.jsonl", {riga(kT0, 10)}, kT0);
        auto l = lettore();
        QVERIFY(l->leggiUso());
        // The file is unchanged, so the second read returns nothing and opens no file.
        QVERIFY(!l->leggiUso());
        QCOMPARE(l->fileAperti(), 1);
        // Rewriting with a later modification time makes the next read return 11.
        scriviLog(radice, kOggi, "a.jsonl", {riga(kT0.addSecs(20), 11)}, kT0.addSecs(20));
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 11);
        // dimentica clears what the reader knows, so the same file is read again and gives 11.
        l->dimentica();
        r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 11);
    }

    void filesWithoutSnapshotsAreNotParsedAgain()
    {
        scriviLog(radice, kOggi, "a.jsonl", {rigaSenzaLimiti()}, kT0);
        auto l = lettore();
        // A file with no snapshot is remembered and is not reopened on the next read.
        QVERIFY(!l->leggiUso());
        QVERIFY(!l->leggiUso());
        QCOMPARE(l->fileAperti(), 1);
    }

    void dayFoldersBetweenWalks()
    {
        auto l = lettore();
        // With nothing found, the next walk waits more than 300 s, so the 3-day-old file stays
        // unseen at 60 s.
        QVERIFY(!l->leggiUso()); // walks an empty tree
        // Yesterday's folder is listed on every read; an older one only by a walk.
        scriviLog(radice, kOggi.addDays(-3), "vecchio.jsonl", {riga(kT0.addSecs(-10), 5)}, kT0.addSecs(-10));
        clock.advance(60);
        QVERIFY(!l->leggiUso());
        scriviLog(radice, kOggi.addDays(-1), "ieri.jsonl", {riga(kT0.addSecs(-20), 6)}, kT0.addSecs(-20));
        clock.advance(60);
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 6);
        // Files are known now: the next walk comes after 1800 s.
        clock.advance(1680); // 1800 s since the walk
        QVERIFY(!l->leggiUso());
        clock.advance(1);
        r = l->leggiUso();
        QVERIFY(r);
        // The old file's snapshot at kT0-10 is newer than yesterday's at kT0-20.
        QCOMPARE(r->sessione->percentuale, 5); // the walk resets the last-read time; the newest snapshot wins
    }

    void walkRetriesAfter300sWhenNothingFound()
    {
        auto l = lettore();
        QVERIFY(!l->leggiUso());
        scriviLog(radice, kOggi.addDays(-5), "x.jsonl", {riga(kT0, 8)}, kT0);
        clock.advance(300);
        // Exactly 300 s is not enough; at 301 s the walk finds the 5-day-old file.
        QVERIFY(!l->leggiUso());
        clock.advance(1);
        QVERIFY(l->leggiUso());
    }

    void walkKeepsTheFiveNewest()
    {
        // Eight files sit 10 to 17 days back, each a minute older than the last, with percentages
        // 10 to 17.
        for (int i = 0; i < 8; ++i)
            scriviLog(radice, kOggi.addDays(-10 - i), QString("s%1.jsonl").arg(i), {riga(kT0.addSecs(-i * 60), 10 + i)},
                      kT0.addSecs(-i * 60));
        auto l = lettore();
        auto r = l->leggiUso();
        QVERIFY(r);
        QCOMPARE(r->sessione->percentuale, 10);
        // Only the newest file is opened: its snapshot is not older than any other file's
        // modification time.
        QCOMPARE(l->fileAperti(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLettoreCodex)
#include "tst_LettoreCodex.moc"
