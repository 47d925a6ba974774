/*
 * Drives a whole notch root view on an X display to check which cards survive full screen. A
 * two-second custom timer is started, then a test window is made full screen through wmctrl. The
 * slot is checked in a fixed order: as a recording starts, as the alarm rings and is stopped by a
 * click, and as a reminder comes due. Each check relies on the state the previous step left
 * behind. Leaving full screen at the end shows the persistent recording card coming back once the
 * reminder is cleared.
 */
#include "ArchivioCalendario.h"
#include "AttivitaManager.h"
#include "CalendarioManager.h"
#include "CodaArchivio.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "FakeNotifiche.h"
#include "servizi/MonitorSchermoIntero.h"
#include "NotchStateManager.h"
#include "PomodoroManager.h"
#include "PromemoriaCardView.h"
#include "RegistrazioneCardView.h"
#include "radice/RootNotchView.h"
#include "schede/SlotScheda.h"
#include "SuonoAllarme.h"
#include "TimerCardView.h"
#include "UserDefaults.h"
#include "VoiceManager.h"
#include "X11Desktop.h"
#include "SuonoMuto.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// On a virtual display with a window manager: a window of the test goes
// full screen, and only the cards that must be answered stay under the notch.
class TestSchedeSchermoIntero : public QObject {
    Q_OBJECT

    static void wmctrl(const QString& azione)
    {
        // Acts on whichever window the window manager reports as active, so the test window must
        // hold focus first; the exit code is ignored, and a failure shows only as a later QTRY
        // wait timing out.
        QProcess::execute(QStringLiteral("wmctrl"),
                          {QStringLiteral("-r"), QStringLiteral(":ACTIVE:"), QStringLiteral("-b"), azione});
    }

private slots:
    void inFullScreenOnlyTheRingingTimerAndTheDueReminderShow()
    {
        // Test mode points standard paths away from the user's real folders; it is set before any
        // manager that could look them up is built.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        FakeClock clock;
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        // Settings live in the temporary folder, so every run starts from an empty file.
        UserDefaults impostazioni(dir.filePath(QStringLiteral("t.ini")));
        X11Desktop desktop;
        // Without an X connection no full-screen state can be observed, so the test fails here
        // rather than timing out later.
        QVERIFY(desktop.connesso());
        FakeBackendAudio audio;
        FakeNotifiche notifiche;
        SuonoMuto suono;
        // The factory's lambdas capture locals by reference; those locals are declared before
        // root, so they are destroyed after it.
        FabbricaManager f;
        f.voice = [&] { return std::make_unique<VoiceManager>(audio, clock, dir.filePath(QStringLiteral("doc"))); };
        f.pomodoro = [&] { return std::make_unique<PomodoroManager>(clock, notifiche, suono); };
        f.calendario = [&] {
            return std::make_unique<CalendarioManager>(
                clock, impostazioni, std::make_shared<ArchivioCalendario>(dir.filePath(QStringLiteral("cal"))));
        };
        RootNotchView root(stato, attivita, QSize(800, 600),
                           {clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {}, std::move(f)});
        auto* slot = root.slot();
        PomodoroManager& pomodoro = *root.pomodoroManager();
        // Zero minutes and two seconds give a countdown that the three-second advance further down
        // is sure to finish.
        pomodoro.setCurrentMode(TimerMode::custom);
        pomodoro.setCustomMinutes(0);
        pomodoro.setCustomSeconds(2);
        pomodoro.startTimer();
        // Before full screen, the running timer holds the slot.
        QVERIFY(qobject_cast<TimerCardView*>(slot->scheda()));

        QWidget finestra;
        finestra.setWindowTitle(QStringLiteral("a tutto schermo"));
        finestra.resize(400, 300);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        // Waits until the desktop layer itself sees this window as active, since wmctrl targets
        // :ACTIVE: and could otherwise change another window.
        QTRY_COMPARE(desktop.finestraAttiva(), static_cast<uint32_t>(finestra.winId()));
        wmctrl(QStringLiteral("add,fullscreen"));
        QTRY_VERIFY(root.monitorSchermoIntero().attivo());
        QVERIFY(!slot->scheda()); // the counting timer is a persistent card
        QVERIFY(!stato.isSchedaVisibile());

        // A recording started during full screen is kept off the slot as well, and it asks for no
        // click.
        root.voiceManager()->startRecording();
        QTRY_VERIFY(stato.registrazioneAttiva());
        QVERIFY(!slot->scheda());
        QVERIFY(!stato.schedaRichiedeClick());

        clock.advance(3); // the countdown ends and the alarm rings
        auto* timer = qobject_cast<TimerCardView*>(slot->scheda());
        QVERIFY(timer && timer->inAllarme());
        QVERIFY(stato.isSchedaVisibile());
        QVERIFY(stato.schedaRichiedeClick());
        // Stopping the alarm with a real click empties the slot again, because the recording is
        // still held back while full screen lasts.
        QTest::mouseClick(timer->pulsanteFerma(), Qt::LeftButton);
        QVERIFY(!slot->scheda());
        QVERIFY(!stato.schedaRichiedeClick());

        // A due reminder is the other card let through in full screen.
        root.calendarioManager()->setDaAvvisare(
            Promemoria{QStringLiteral("p"), QStringLiteral("Chiamare Anna"), std::nullopt, false});
        QVERIFY(qobject_cast<PromemoriaCardView*>(slot->scheda()));
        QVERIFY(stato.isSchedaVisibile());
        QVERIFY(stato.schedaRichiedeClick());

        wmctrl(QStringLiteral("remove,fullscreen"));
        QTRY_VERIFY(!root.monitorSchermoIntero().attivo());
        // Leaving full screen keeps the reminder in place instead of replacing it with a
        // persistent card.
        QVERIFY(qobject_cast<PromemoriaCardView*>(slot->scheda()));
        root.calendarioManager()->setDaAvvisare(std::nullopt);
        QVERIFY(qobject_cast<RegistrazioneCardView*>(slot->scheda())); // back to the persistent card
        // Once back outside full screen, the recording card takes clicks.
        QVERIFY(stato.schedaRichiedeClick());
    }
};

QTEST_MAIN(TestSchedeSchermoIntero)
#include "tst_SchedeSchermoIntero.moc"
