/*
 * Drives PomodoroManager through its countdown, its break, its alarm and its handover to a new
 * copy, using a FakeClock whose advance() moves time forward. Each test builds a Banco, which
 * wires one clock, one shared log, a recording chime and a notifier into a fresh manager. Banco
 * also routes the app-wide expiry signal into that same log, so the order of expiry and chime can
 * be checked. Notices go either to a FakeNotifiche or, in the full focus-and-break cycle, over the
 * session bus to the fake daemon that initTestCase starts once for the whole class.
 */
#include "FakeClock.h"
#include "FakeNotifiche.h"
#include "NotificheApp.h"
#include "NotificheDBus.h"
#include "PomodoroManager.h"
#include "ServizioNotificheFinto.h"
#include "SuonoAllarme.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records when the chime plays, on the fake clock, in a log shared with the
// app-wide notice so their order can be checked.
class SuonoFinto final : public SuonoAllarme {
public:
    // Holds references only, so the clock and the log must outlive the chime; Banco keeps this
    // true by declaring both before it.
    SuonoFinto(const FakeClock& clock, QStringList& registro) : clock_(clock), registro_(registro) {}
    void suona() override
    {
        // The monotonic reading lets the alarm test measure the gaps between chimes.
        istanti.append(clock_.monotonic());
        registro_.append(QStringLiteral("suono"));
    }
    // Chime times in fake-clock seconds, in the order they played.
    QList<double> istanti;

private:
    const FakeClock& clock_;
    QStringList& registro_;
};

// Members are built in declaration order, so the clock, log, chime and fake notifier exist before
// pomodoro takes references to them.
struct Banco {
    FakeClock clock;
    QStringList registro;
    SuonoFinto suono{clock, registro};
    FakeNotifiche notifiche;
    // Built from references to the members above, so it must stay declared after them.
    PomodoroManager pomodoro;
    QMetaObject::Connection scaduto;
    // When altre is null the manager talks to the bundled fake; otherwise it talks to the given
    // notifier, which the caller keeps alive.
    explicit Banco(Notifiche* altre = nullptr) : pomodoro(clock, altre ? *altre : notifiche, suono)
    {
        // NotificheApp::shared() outlives every Banco, and the lambda captures this. The
        // connection is therefore kept so the destructor can cut it before the log is destroyed.
        scaduto = QObject::connect(&NotificheApp::shared(), &NotificheApp::focusTimerDidExpire,
                                   [this] { registro.append(QStringLiteral("FocusTimerDidExpire")); });
    }
    ~Banco() { QObject::disconnect(scaduto); }
    // Counts expiry signals only; chime entries in the same log are ignored.
    int scadenze() const { return int(registro.count(QStringLiteral("FocusTimerDidExpire"))); }
};

} // namespace

// The countdown with the fake clock; notices go to a fake daemon on the
// private session bus of the test.
class TestPomodoroManager : public QObject {
    Q_OBJECT
    ServizioNotificheFinto servizio;

private slots:
    // Every test that sends notices over the bus needs the fake daemon running first.
    void initTestCase() { QVERIFY(servizio.avvia()); }

    void aFreshManager()
    {
        Banco b;
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("25:00"));
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("READY"));
        QCOMPARE(b.pomodoro.completedSessions(), 0);
        QCOMPARE(b.pomodoro.currentMode(), TimerMode::pomodoro);
        QCOMPARE(b.pomodoro.totalTime(), 1500);
        // Expects exactly one request to the notifier when the manager is constructed.
        QCOMPARE(b.notifiche.richieste, 1);
    }

    void formattedTime_data()
    {
        QTest::addColumn<int>("secondi");
        QTest::addColumn<QString>("testo");
        // Each row splits the seconds into minutes and seconds. For example, 65 becomes 1 minute
        // and 5 seconds and shows as "01:05", while 5999 becomes 99 and 59.
        QTest::newRow("1500") << 1500 << "25:00";
        QTest::newRow("65") << 65 << "01:05";
        QTest::newRow("59") << 59 << "00:59";
        QTest::newRow("0") << 0 << "00:00";
        QTest::newRow("99:59") << 5999 << "99:59";
    }
    void formattedTime()
    {
        QFETCH(int, secondi);
        QFETCH(QString, testo);
        Banco b;
        // Only custom mode takes a free length, so it is the way to reach arbitrary values.
        b.pomodoro.setCurrentMode(TimerMode::custom);
        b.pomodoro.setCustomMinutes(secondi / 60);
        b.pomodoro.setCustomSeconds(secondi % 60);
        QCOMPARE(b.pomodoro.formattedTime(), testo);
    }

    void focusThenBreakThenFocus()
    {
        NotificheDBus notificheBus;
        // Waits for the bus notifier's answer to the permission request made during construction.
        QSignalSpy risposta(&notificheBus, &Notifiche::autorizzazione);
        // Without this, the info line logged on the grant would show up as unexpected output.
        QTest::ignoreMessage(QtInfoMsg, "Permessi di notifica accordati.");
        Banco b(&notificheBus);
        QVERIFY(risposta.wait(5000));
        QCOMPARE(risposta.at(0).at(0).toBool(), true);
        // Drops anything received so far, so indexes 0 and 1 below are the two session notices.
        servizio.ricevuti.clear();

        b.pomodoro.startTimer();
        QVERIFY(b.pomodoro.isActive());
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("FOCUS SESSION"));
        // After exactly 1500 seconds the display reads 00:00, but the session is still active and
        // has not expired yet.
        b.clock.advance(1500);
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("00:00"));
        QVERIFY(b.pomodoro.isActive());
        QCOMPARE(b.scadenze(), 0);

        b.clock.advance(1); // the tick after 00:00 completes the session
        // Completion moves to the 300-second break but leaves it stopped, and it starts the alarm.
        QCOMPARE(b.pomodoro.completedSessions(), 1);
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("05:00"));
        QCOMPARE(b.pomodoro.totalTime(), 300);
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("BREAK TIME"));
        QVERIFY(!b.pomodoro.isActive());
        QCOMPARE(b.pomodoro.sessionState(), PomodoroSessionState::stopped);
        QVERIFY(b.pomodoro.allarmeAttivo());
        // The expiry signal is logged before the first chime.
        QCOMPARE(b.registro.mid(0, 2), (QStringList{"FocusTimerDidExpire", "suono"}));
        // The notice travels over the bus asynchronously, so the check polls for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(servizio.ricevuti.size(), 1, 5000);
        QCOMPARE(servizio.ricevuti[0].titolo, QStringLiteral("Sessione Completata!"));
        QCOMPARE(servizio.ricevuti[0].corpo, QStringLiteral("Ottimo lavoro. È il momento di una pausa."));

        b.clock.advance(60); // the break does not start by itself
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("05:00"));

        b.pomodoro.startTimer();
        // Starting the break also silences the alarm.
        QVERIFY(!b.pomodoro.allarmeAttivo());
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("BREAK TIME"));
        // The break takes 300 seconds plus the tick that completes it. That gives a second expiry,
        // while the completed count stays at 1 because breaks are not counted.
        b.clock.advance(301);
        QCOMPARE(b.scadenze(), 2);
        QCOMPARE(b.pomodoro.completedSessions(), 1);
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("25:00"));
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("READY"));
        QVERIFY(!b.pomodoro.isBreakSession());
        QTRY_COMPARE_WITH_TIMEOUT(servizio.ricevuti.size(), 2, 5000);
        QCOMPARE(servizio.ricevuti[1].titolo, QStringLiteral("Pausa Terminata"));
        QCOMPARE(servizio.ricevuti[1].corpo, QStringLiteral("Si torna al lavoro. Dai il massimo!"));
    }

    void pauseAndResumeFromTheSameSecond()
    {
        Banco b;
        b.pomodoro.startTimer();
        b.clock.advance(10);
        b.pomodoro.pauseTimer();
        // pauseTimer only stops the ticking, so the state is left to the caller.
        QCOMPARE(b.pomodoro.sessionState(), PomodoroSessionState::running); // the caller sets paused
        b.pomodoro.setSessionState(PomodoroSessionState::paused);
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("PAUSED"));
        b.clock.advance(100);
        // 1500 minus the 10 seconds that ran; the 100 seconds spent paused are not counted.
        QCOMPARE(b.pomodoro.timeRemaining(), 1490);
        b.pomodoro.startTimer();
        b.clock.advance(1);
        QCOMPARE(b.pomodoro.timeRemaining(), 1489);

        // Playing while ticking starts no second ticker.
        const int attivi = b.clock.pending();
        b.pomodoro.startTimer();
        // pending() counts scheduled tickers, so an unchanged number means start was a no-op while
        // already running.
        QCOMPARE(b.clock.pending(), attivi);
        b.clock.advance(1);
        QCOMPARE(b.pomodoro.timeRemaining(), 1488);

        // Switching mode stops the focus countdown before the custom one starts.
        b.pomodoro.setCurrentMode(TimerMode::custom);
        b.pomodoro.startTimer();
        b.clock.advance(5);
        b.pomodoro.pauseTimer();
        b.pomodoro.setSessionState(PomodoroSessionState::paused);
        // A paused custom countdown still reports READY rather than PAUSED.
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("READY"));
    }

    void customCountdown()
    {
        Banco b;
        b.pomodoro.setCurrentMode(TimerMode::custom);
        // Custom mode starts from a 10-minute default.
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("10:00"));
        b.pomodoro.setCustomMinutes(0);
        b.pomodoro.setCustomSeconds(0);
        QCOMPARE(b.pomodoro.totalTime(), 0); // views guard the division
        // A zero-length countdown is refused and nothing starts.
        b.pomodoro.startTimer();
        QVERIFY(!b.pomodoro.isActive());
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("READY"));

        b.pomodoro.setCustomSeconds(5);
        b.pomodoro.startTimer();
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("CUSTOM SESSION"));
        // Edits while it runs wait for the next start after completion.
        b.pomodoro.setCustomMinutes(2);
        QCOMPARE(b.pomodoro.totalTime(), 5);
        // Five seconds plus the completion tick; the notice then goes to the fake notifier as a
        // title and body pair.
        b.clock.advance(6);
        QCOMPARE(b.pomodoro.timeRemaining(), 0);
        QCOMPARE(b.pomodoro.totalTime(), 5);
        QCOMPARE(b.pomodoro.sessionState(), PomodoroSessionState::stopped);
        QCOMPARE(b.notifiche.inviate.size(), 1);
        QCOMPARE(b.notifiche.inviate[0].first, QStringLiteral("Timer Terminato"));
        QCOMPARE(b.notifiche.inviate[0].second, QStringLiteral("Il timer personalizzato è terminato."));
        QCOMPARE(b.scadenze(), 1);

        b.pomodoro.startTimer(); // reloads the custom length
        // The edit made while running now applies: 2 × 60 + 5 = 125.
        QCOMPARE(b.pomodoro.timeRemaining(), 125);
        QCOMPARE(b.pomodoro.totalTime(), 125);
        QVERIFY(b.pomodoro.isActive());
        b.clock.advance(3);
        QCOMPARE(b.pomodoro.timeRemaining(), 122);

        // A change made mid-run leaves the remaining time untouched.
        b.pomodoro.setCustomSeconds(30); // paused: kept, not applied
        QCOMPARE(b.pomodoro.timeRemaining(), 122);
        b.pomodoro.resetTimer();
        // Reset applies the stored values: 2 × 60 + 30 = 150.
        QCOMPARE(b.pomodoro.timeRemaining(), 150);
    }

    void switchingModeStopsEverythingButKeepsTheCount()
    {
        Banco b;
        b.pomodoro.startTimer();
        // 1500 seconds plus the completion tick finish one focus session and start the alarm.
        b.clock.advance(1501);
        QCOMPARE(b.pomodoro.completedSessions(), 1);
        QVERIFY(b.pomodoro.allarmeAttivo());
        b.pomodoro.setCurrentMode(TimerMode::custom);
        // Changing mode silences the alarm, and the custom length shows at once.
        QVERIFY(!b.pomodoro.allarmeAttivo());
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("10:00"));
        b.pomodoro.startTimer();
        b.pomodoro.setCurrentMode(TimerMode::pomodoro);
        QVERIFY(!b.pomodoro.isActive());
        // No ticker is left scheduled after a mode switch cuts a running countdown.
        QCOMPARE(b.clock.pending(), 0);
        QCOMPARE(b.pomodoro.formattedTime(), QStringLiteral("25:00"));
        QVERIFY(!b.pomodoro.isBreakSession());
        // Mode changes reset the break flag but not the completed-session count.
        QCOMPARE(b.pomodoro.completedSessions(), 1);
    }

    void theAlarmRingsEveryThreeSecondsForThreeMinutes_data()
    {
        QTest::addColumn<QString>("fermata"); // how it stops
        QTest::addColumn<int>("suoni");
        QTest::addColumn<double>("dopo"); // seconds watched after it stopped
        // Left alone, the chime plays at offsets 0, 3, …, 177 seconds, which is 60 times. Stopping
        // it 7 seconds after the first chime leaves the ones at 0, 3 and 6.
        QTest::newRow("by itself") << "" << 60 << 300.0;
        QTest::newRow("stop button at 7 s") << "ferma" << 3 << 300.0;
        QTest::newRow("reset at 7 s") << "reset" << 3 << 300.0;
        // Play restarts the 1 s countdown, so only until its next end.
        QTest::newRow("play at 7 s") << "start" << 3 << 1.5;
    }
    void theAlarmRingsEveryThreeSecondsForThreeMinutes()
    {
        QFETCH(QString, fermata);
        QFETCH(int, suoni);
        QFETCH(double, dopo);
        Banco b;
        b.pomodoro.setCurrentMode(TimerMode::custom);
        b.pomodoro.setCustomMinutes(0);
        b.pomodoro.setCustomSeconds(1);
        b.pomodoro.startTimer();
        // One second of countdown plus the completion tick, so the first chime plays at t = 2.
        b.clock.advance(2);
        QVERIFY(b.pomodoro.allarmeAttivo());
        const double inizio = b.suono.istanti.value(0, -1);
        QCOMPARE(inizio, 2.0);

        if (!fermata.isEmpty()) {
            // Moves to 7 seconds after the first chime, just past the third one.
            b.clock.advance(7);
            if (fermata == "ferma")
                b.pomodoro.fermaAllarme();
            else if (fermata == "start")
                b.pomodoro.startTimer();
            else
                b.pomodoro.resetTimer();
            QVERIFY(!b.pomodoro.allarmeAttivo());
        } else {
            // The alarm still rings at 179.9 seconds and has stopped by 180.
            b.clock.advance(179.9);
            QVERIFY(b.pomodoro.allarmeAttivo());
            b.clock.advance(0.1);
            QVERIFY(!b.pomodoro.allarmeAttivo());
        }
        // Watches a further stretch to prove that no chime plays after stopping. In the play row,
        // 1.5 seconds stays short of the restarted countdown's end.
        b.clock.advance(dopo);
        QCOMPARE(b.suono.istanti.size(), suoni);
        for (int i = 0; i < suoni; ++i)
            QCOMPARE(b.suono.istanti[i] - inizio, 3.0 * i);
        // However many chimes play, only one expiry is signalled.
        QCOMPARE(b.scadenze(), 1);
    }

    void theChimeShipsInsideTheApplication()
    {
        // Read from the compiled-in Qt resources, not from disk.
        QFile wav(QStringLiteral(":/agenda/allarme.wav"));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray dati = wav.readAll();
        // A RIFF header with the WAVE form tag at byte 8.
        QVERIFY(dati.startsWith("RIFF") && dati.mid(8, 4) == "WAVE");
        // 44 bytes of header plus 44100 bytes of samples; at two bytes per sample that is 22050
        // samples.
        QVERIFY(dati.size() > 44 + 44100); // at least half a second of 16-bit mono
    }

    void modeRawValues()
    {
        QCOMPARE(ModoTimer::rawValue(TimerMode::pomodoro), QStringLiteral("FOCUS MODE"));
        QCOMPARE(ModoTimer::daRaw("CUSTOM TIMER"), std::optional<TimerMode>(TimerMode::custom));
        QCOMPARE(ModoTimer::daRaw("FOCUS MODE"), std::optional<TimerMode>(TimerMode::pomodoro));
        // Parsing is case-sensitive, so a lowercase name gives no mode.
        QCOMPARE(ModoTimer::daRaw("focus mode"), std::nullopt);
    }

    // Across the language relaunch: a running focus session goes on in the
    // new copy less the seconds the relaunch took; a paused one stays
    // paused; an untouched one hands nothing; an old handover is no relaunch.
    void theCountdownIsHandedToTheNextCopy()
    {
        Banco a;
        // A manager that was never started hands over an empty map.
        QVERIFY(a.pomodoro.consegna().isEmpty());
        a.pomodoro.startTimer();
        a.clock.advance(4 * 60);
        const QVariantMap consegna = a.pomodoro.consegna();

        Banco b;
        // The new copy's wall clock is 5 seconds later, and that gap is taken off the remaining
        // time: 1500 − 240 − 5 = 1255.
        b.clock.setNow(a.clock.now().addSecs(5));
        QVERIFY(b.pomodoro.riprendi(consegna));
        QCOMPARE(b.pomodoro.timeRemaining(), 21 * 60 - 5);
        QVERIFY(b.pomodoro.isActive());
        QCOMPARE(b.pomodoro.statusText(), QStringLiteral("FOCUS SESSION"));
        b.clock.advance(3);
        QCOMPARE(b.pomodoro.timeRemaining(), 21 * 60 - 8);

        b.pomodoro.pauseTimer();
        b.pomodoro.setSessionState(PomodoroSessionState::paused);
        Banco c;
        c.clock.setNow(b.clock.now().addSecs(60));
        // A paused countdown ignores the 60-second gap and keeps its remaining time exactly.
        QVERIFY(c.pomodoro.riprendi(b.pomodoro.consegna()));
        QCOMPARE(c.pomodoro.timeRemaining(), 21 * 60 - 8);
        QVERIFY(!c.pomodoro.isActive());
        QCOMPARE(c.pomodoro.statusText(), QStringLiteral("PAUSED"));

        Banco d;
        // One second past the validity window, the handover is refused and the manager keeps its
        // full focus length.
        d.clock.setNow(a.clock.now().addSecs(PomodoroManager::kValiditaConsegna + 1));
        QVERIFY(!d.pomodoro.riprendi(consegna));
        QCOMPARE(d.pomodoro.timeRemaining(), PomodoroManager::pomodoroFocusDuration);
        QVERIFY(!d.pomodoro.riprendi({}));
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the test class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPomodoroManager)
#include "tst_PomodoroManager.moc"
