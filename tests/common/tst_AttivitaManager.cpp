/*
 * Tests AttivitaManager on a FakeClock held by the test object, so time carries on from one test
 * to the next and each test measures from the moment it shows something. Each test builds a
 * manager on that clock and shows notices with mostra(notice, seconds). It then advances the clock
 * and checks what is on show through corrente(), coda() and trattenute(), and what the
 * correnteChanged signal reports. Covered are expiry on time, the queue limit, one notice given
 * twice, equality, unusable durations, a destroyed manager, holding with trattieni, and titles
 * stripped of bidirectional controls.
 */
#include "AttivitaManager.h"
#include "FakeClock.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {
// Each call builds a new notice, and two built with the same title compare unequal (see
// equalityIsById); a test that needs the same notice twice copies one value.
AttivitaNotch notizia(const QString& titolo)
{
    AttivitaNotch a;
    a.titolo = titolo;
    a.simbolo = QStringLiteral("bell.fill");
    return a;
}
// Gives an empty string when nothing is on show, so a QCOMPARE against a title fails plainly
// instead of reading an empty optional.
QString titoloCorrente(const AttivitaManager& m)
{
    return m.corrente() ? m.corrente()->titolo : QString();
}
} // namespace

class TestAttivitaManager : public QObject {
    Q_OBJECT
    FakeClock clock;

private slots:
    void aNoticeShowsAtOnceForItsDuration()
    {
        AttivitaManager m(clock);
        // The spy counts 2: one change when A appears and one when it goes.
        QSignalSpy spy(&m, &AttivitaManager::correnteChanged);
        m.mostra(notizia("A"), 3);
        QCOMPARE(titoloCorrente(m), QStringLiteral("A"));
        clock.advance(2.99);
        QCOMPARE(titoloCorrente(m), QStringLiteral("A"));
        clock.advance(0.02);
        QVERIFY(!m.corrente());
        // The spy counts 2: one change when A appears and one when it goes.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!m.scadenzaInAttesa());
    }

    void sixNoticesQueueFourAndDropTheSixth()
    {
        AttivitaManager m(clock);
        const double durate[] = {2, 3, 4, 5, 6, 7};
        const char* titoli[] = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 6; ++i)
            m.mostra(notizia(titoli[i]), durate[i]);
        // A is shown at once and B to E wait, which is four; F finds the queue full and is
        // dropped.
        QCOMPARE(m.coda().size(), 4);
        // The spy is made after the six calls, so A appearing is not counted.
        QSignalSpy spy(&m, &AttivitaManager::correnteChanged);

        // Each waiting notice gets its own full time from when it shows.
        QStringList visti;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(titoloCorrente(m), QString::fromLatin1(titoli[i]));
            visti << titoloCorrente(m);
            // Each notice ends exactly its own duration after it appears: A ends at 2 s, so B,
            // shown then, must still be there at 2 + 2.99 and gone at 5.
            clock.advance(durate[i] - 0.01);
            QCOMPARE(titoloCorrente(m), QString::fromLatin1(titoli[i]));
            clock.advance(0.01);
        }
        QVERIFY(!m.corrente());
        QCOMPARE(visti, QStringList({"A", "B", "C", "D", "E"}));
        // One change per switch, then one when the card goes away.
        QCOMPARE(spy.count(), 5);
    }

    void theSameNoticeTwiceShowsTwice()
    {
        AttivitaManager m(clock);
        const AttivitaNotch a = notizia("A");
        m.mostra(a, 1);
        m.mostra(a, 1);
        // The first copy is shown and the second waits, so the queue holds one.
        QCOMPARE(m.coda().size(), 1);
        clock.advance(1);
        QCOMPARE(m.corrente(), std::optional<AttivitaNotch>(a));
        clock.advance(1);
        QVERIFY(!m.corrente());
    }

    // Equality ignores the title: a copy with a changed title still compares equal.
    void equalityIsById()
    {
        AttivitaNotch a = notizia("A");
        AttivitaNotch b = a;
        b.titolo = QStringLiteral("diverso");
        QVERIFY(a == b);
        QVERIFY(!(notizia("A") == notizia("A")));
    }

    // Each row pairs a duration with how far the clock must move before the notice is gone. NaN
    // and ±infinity end within 4 s, and a negative duration ends on an advance of zero. A duration
    // of 1e300 ends within 60 s.
    void unusableDurationsStillEnd_data()
    {
        QTest::addColumn<double>("durata");
        QTest::addColumn<double>("fine");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 4.0;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << 4.0;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 4.0;
        QTest::newRow("negative") << -5.0 << 0.0;
        QTest::newRow("huge") << 1e300 << 60.0;
    }
    void unusableDurationsStillEnd()
    {
        QFETCH(double, durata);
        QFETCH(double, fine);
        AttivitaManager m(clock);
        m.mostra(notizia("A"), durata);
        QVERIFY(m.corrente());
        clock.advance(fine);
        QVERIFY(!m.corrente());
    }

    // Once the manager is destroyed, nothing of its pending expiry is left on the clock after the
    // time it would have fired.
    void releasedManagerIgnoresItsExpiry()
    {
        {
            AttivitaManager m(clock);
            m.mostra(notizia("A"), 1);
        }
        clock.advance(2);
        QCOMPARE(clock.pending(), 0);
    }

    // Behind the installation card or the guide nothing is shown or lost:
    // the notice on show and those after it all come, in order, once the
    // cover goes, and those that come meanwhile after them.
    void heldNoticesAllShowAfterInOrder()
    {
        AttivitaManager m(clock);
        m.mostra(notizia("0"), 1);
        clock.advance(0.5);
        // Holding hides "0" half-way through its time and leaves no expiry pending.
        m.trattieni(true);
        QVERIFY(!m.corrente() && !m.scadenzaInAttesa());
        for (int i = 1; i <= 300; ++i)
            m.mostra(notizia(QString::number(i)), 1);
        clock.advance(10);
        QVERIFY(!m.corrente());
        // Of the held notice and the 300 that follow, only kMassimoTrattenute are kept: "0"
        // through kMassimoTrattenute-1. The later ones are dropped.
        QCOMPARE(m.trattenute().size(), AttivitaManager::kMassimoTrattenute);
        m.trattieni(false);
        // A notice shown after the release goes behind every held one.
        m.mostra(notizia("dopo"), 1);
        QStringList visti;
        while (m.corrente()) {
            visti << titoloCorrente(m);
            clock.advance(1);
        }
        QCOMPARE(visti.size(), AttivitaManager::kMassimoTrattenute + 1);
        QCOMPARE(visti.first(), QStringLiteral("0"));
        QCOMPARE(visti.takeLast(), QStringLiteral("dopo"));
        QCOMPARE(visti.last(), QString::number(AttivitaManager::kMassimoTrattenute - 1));
        // Consecutive numbers prove that nothing in the held run was skipped or reordered.
        for (int i = 1; i < visti.size(); ++i)
            QCOMPARE(visti[i].toInt(), visti[i - 1].toInt() + 1);
        QVERIFY(m.trattenute().isEmpty() && m.coda().isEmpty());
    }

    // An override would show "txt.exe" as "exe.txt".
    void bidirectionalControlsAreRemoved()
    {
        // The override, isolate and pop controls are removed from both title and detail. The
        // right-to-left mark U+200F is kept, as the expected detail shows.
        AttivitaManager m(clock);
        AttivitaNotch a = notizia(QString::fromUtf16(u"\u202Egnp.exe"));
        a.dettaglio = QString::fromUtf16(u"fattura\u202E\u2066txt.exe\u2069\u202C\u200F");
        m.mostra(a, 1);
        QCOMPARE(titoloCorrente(m), QStringLiteral("gnp.exe"));
        QCOMPARE(*m.corrente()->dettaglio, QString::fromUtf16(u"fatturatxt.exe\u200F"));
    }
};

// Runs the tests under a QCoreApplication, since no widget is needed.
QTEST_GUILESS_MAIN(TestAttivitaManager)
#include "tst_AttivitaManager.moc"
