/*
 * Tests that ScorciatoiaTacca registers its global hot key through a FakeTastoGlobale according to
 * the "scorciatoiaTaccaAttiva" entry of a UserDefaults store, and reports a combination held
 * elsewhere through occupata() and occupataChanged. Each test builds a fresh store, a fresh fake
 * key and the object under test. It then drives imposta, rilascia, riprendi, congeda, premuta or
 * registra and reads the fake's counters (tentativi, rilasci, liberazioni) and its preso flag.
 * Setting occupatoDaAltri makes the combination taken, and setting dopo makes the fake hold each
 * answer until rispondi().
 */
#include "FakeTastoGlobale.h"
#include "servizi/ScorciatoiaTacca.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestScorciatoiaTacca : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    std::unique_ptr<UserDefaults> impostazioni()
    {
        // Static, so it is shared by every call: each store gets its own file (s1.ini, s2.ini, …)
        // and no test sees values written by an earlier one.
        static int n = 0;
        return std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("s%1.ini").arg(++n)));
    }

private slots:
    void preference_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("registra");
        // Only an explicit false stops registration: an absent entry and a string that is not a
        // Boolean both count as switched on.
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("a string") << QVariant(QStringLiteral("forse")) << true;
    }
    void preference()
    {
        QFETCH(QVariant, valore);
        QFETCH(bool, registra);
        auto s = impostazioni();
        if (valore.isValid())
            s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), valore);
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        sc.imposta([] {});
        QCOMPARE(tasto.preso, registra);
        QCOMPARE(sc.registrata(), registra);
        QVERIFY(!sc.occupata());
        // Switched off from the start: what an earlier run that died left goes.
        QCOMPARE(tasto.rilasci, registra ? 0 : 1);
    }

    // The first imposta finds the combination taken; once the fake frees it, the next imposta asks
    // again. That gives two attempts and two occupataChanged signals, on and then off.
    void takenCombinationIsRetriedOnTheNextCall()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        tasto.occupatoDaAltri = true;
        ScorciatoiaTacca sc(tasto, *s);
        QSignalSpy spy(&sc, &ScorciatoiaTacca::occupataChanged);
        sc.imposta([] {});
        QVERIFY(sc.occupata());
        QVERIFY(!sc.registrata());
        tasto.occupatoDaAltri = false;
        sc.imposta([] {});
        QVERIFY(!sc.occupata());
        QVERIFY(sc.registrata());
        QCOMPARE(tasto.tentativi, 2);
        QCOMPARE(spy.count(), 2);
    }

    void secondCallWhileRegisteredTakesNothingNewAndRunsTheNewAction()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        int prima = 0, seconda = 0;
        sc.imposta([&] { ++prima; });
        sc.imposta([&] { ++seconda; });
        // Registered already, so the second imposta asks the fake nothing more and only replaces
        // the action.
        QCOMPARE(tasto.tentativi, 1);
        tasto.premi();
        QCOMPARE(seconda, 0); // presses run on a later turn of the event loop
        // Spins the event loop until the queued press arrives, then checks that the newer action
        // ran and the older did not.
        QTRY_COMPARE(seconda, 1);
        QCOMPARE(prima, 0);
    }

    void aRelaunchLetsTheKeyGoAndTakesItBackUnlessSwitchedOff()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        sc.imposta([] {});
        sc.rilascia();
        QVERIFY(!tasto.preso && !sc.registrata());
        // Handed over, not removed: the user's own combination stays with the desktop.
        QCOMPARE(tasto.liberazioni, 1);
        QCOMPARE(tasto.rilasci, 0);
        sc.riprendi();
        QVERIFY(tasto.preso && sc.registrata());
        sc.rilascia();
        s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), false);
        sc.riprendi();
        QVERIFY(!tasto.preso);
    }

    void switchingOffReleasesAndClearsTaken()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        tasto.occupatoDaAltri = true;
        ScorciatoiaTacca sc(tasto, *s);
        sc.imposta([] {});
        QVERIFY(sc.occupata());
        s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), false);
        sc.imposta([] {});
        QVERIFY(!sc.occupata());
        QCOMPARE(tasto.rilasci, 1); // what an earlier run may have left

        tasto.occupatoDaAltri = false;
        s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), true);
        sc.imposta([] {});
        QVERIFY(tasto.preso);
        s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), false);
        sc.imposta([] {});
        QVERIFY(!tasto.preso);
        QCOMPARE(tasto.rilasci, 2);
        sc.imposta([] {});
        QCOMPARE(tasto.rilasci, 2); // nothing taken since
    }

    // A desktop that answers later: a retry while the combination is taken
    // leaves the warning as it is until the answer, and asks once.
    void takenStaysSteadyWhileTheDesktopIsAskedAgain()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        // With dopo set, each attempt stays unanswered until rispondi(), so occupata keeps its
        // last value in between.
        tasto.dopo = true;
        tasto.occupatoDaAltri = true;
        ScorciatoiaTacca sc(tasto, *s);
        QSignalSpy spy(&sc, &ScorciatoiaTacca::occupataChanged);
        sc.imposta([] {});
        tasto.rispondi();
        QVERIFY(sc.occupata());
        for (int i = 0; i < 2; ++i) {
            sc.imposta([] {});
            sc.imposta([] {});
            QVERIFY(sc.occupata());
            tasto.rispondi();
        }
        // One attempt for the first imposta and one for each loop turn: the second imposta of a
        // turn finds a request still pending and asks nothing.
        QCOMPARE(tasto.tentativi, 3);
        // occupata never changed during the retries, so only the first refusal signalled.
        QCOMPARE(spy.count(), 1);
        tasto.occupatoDaAltri = false;
        sc.imposta([] {});
        // Still taken until the fake answers, which leads to the second and last signal.
        QVERIFY(sc.occupata());
        tasto.rispondi();
        QVERIFY(!sc.occupata() && sc.registrata());
        QCOMPARE(spy.count(), 2);
    }

    void quittingGivesBackOnlyWhatIsRegistered()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        sc.imposta([] {});
        sc.congeda(100);
        // A second congeda gives nothing back, since nothing is registered any more.
        sc.congeda(100);
        QVERIFY(!tasto.preso && !sc.registrata());
        QCOMPARE(tasto.liberazioni, 1);
        // With the combination taken nothing gets registered, so the later congeda neither frees
        // nor removes anything.
        tasto.occupatoDaAltri = true;
        sc.imposta([] {});
        sc.congeda(100);
        QCOMPARE(tasto.liberazioni, 1);
        QCOMPARE(tasto.rilasci, 0);
    }

    // A desktop that answers later: its refusal is a taken key, and a press
    // it hands over another way counts only while the key is registered.
    void aLateRefusalIsATakenKey()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        int premute = 0;
        sc.imposta([&] { ++premute; });
        sc.premuta();
        QCOMPARE(premute, 1);
        // Stands in for a refusal that arrives after the registration looked successful. From then
        // on premuta no longer runs the action.
        emit tasto.rifiutata();
        QVERIFY(sc.occupata());
        QVERIFY(!sc.registrata());
        sc.premuta();
        QCOMPARE(premute, 1);
        sc.imposta([&] { ++premute; });
        QVERIFY(sc.registrata() && !sc.occupata());
        s->setValue(QStringLiteral("scorciatoiaTaccaAttiva"), false);
        sc.imposta([&] { ++premute; });
        // A refusal that arrives after switching off leaves occupata false.
        emit tasto.rifiutata(); // the answer to a registration given up meanwhile
        QVERIFY(!sc.occupata());
    }

    void pressBeforeAnyActionDoesNothing()
    {
        auto s = impostazioni();
        FakeTastoGlobale tasto;
        ScorciatoiaTacca sc(tasto, *s);
        // Registered with no action set: a press must neither fail nor drop the registration.
        sc.registra();
        tasto.premi();
        QCoreApplication::processEvents();
        QVERIFY(sc.registrata());
    }
};

QTEST_MAIN(TestScorciatoiaTacca)
#include "tst_ScorciatoiaTacca.moc"
