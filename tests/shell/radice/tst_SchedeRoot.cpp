/*
 * Builds a RootNotchView on a fresh Banco per test, whose factory wires the real voice, pomodoro
 * and calendar managers to a fake clock, silent audio and a per-bench calendar folder. Each test
 * then drives those managers and checks which card the root's slot holds, whether the state
 * manager reports it visible and whether it takes clicks. Time moves only through clock.advance,
 * so the rotation, countdowns and reminders step exactly as the test asks. render completes
 * animations and flushes deferred deletes before saving a snapshot, so no picture catches a card
 * in motion. The last test reads /proc/self/task to prove that moving cards wake none of Qt's
 * pooled threads.
 */
#include "ArchivioCalendario.h"
#include "AttivitaManager.h"
#include "CalendarioManager.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "FakeNotifiche.h"
#include "ImpegnoCardView.h"
#include "NotchStateManager.h"
#include "PomodoroManager.h"
#include "PromemoriaCardView.h"
#include "RegistrazioneCardView.h"
#include "radice/RootNotchView.h"
#include "servizi/SettingsManager.h"
#include "schede/SlotScheda.h"
#include "SuonoAllarme.h"
#include "SupportoAgenda.h"
#include "TestOutput.h"
#include "TimerCardView.h"
#include "UserDefaults.h"
#include "schede/VistaAreaScheda.h"
#include "VoiceManager.h"
#include "X11Desktop.h"
#include "SuonoMuto.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The agenda and recording cards in the root view's slot, with the real
// managers on fakes: a calendar folder of their own, silent audio, the
// fake clock (09:00 on 2 March 2026).
class TestSchedeRoot : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // One bench per test. clock is declared before stato and attivita because their initializers
    // take it, and root is declared last so it is destroyed first, before the fakes and managers
    // it refers to.
    struct Banco {
        FakeClock clock;
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        UserDefaults impostazioni;
        X11Desktop desktop;
        FakeBackendAudio audio;
        FakeNotifiche notifiche;
        SuonoMuto suono;
        QString cartella;
        std::unique_ptr<RootNotchView> root;

        // Each bench gets its own settings file (radice + ".ini") and calendar folder (radice +
        // "/cal"), so benches from different tests never share state.
        Banco(const QString& radice) : impostazioni(radice + QStringLiteral(".ini")), cartella(radice + QStringLiteral("/cal"))
        {
            // The factory lambdas capture this and use members by reference, which holds only as
            // long as the Banco outlives root; the member order gives that.
            FabbricaManager f;
            f.voice = [this, radice] { return std::make_unique<VoiceManager>(audio, clock, radice + QStringLiteral("/doc")); };
            f.pomodoro = [this] { return std::make_unique<PomodoroManager>(clock, notifiche, suono); };
            f.calendario = [this] {
                return std::make_unique<CalendarioManager>(clock, impostazioni,
                                                           std::make_shared<ArchivioCalendario>(cartella));
            };
            // The view is 800x600 and is given the same geometry explicitly, so the snapshot
            // rectangle in render lies inside it.
            root = std::make_unique<RootNotchView>(
                stato, attivita, QSize(800, 600),
                RootNotchView::Servizi{clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {},
                                       std::move(f)});
            root->setGeometry(0, 0, 800, 600);
            stato.setHaTaccaFisica(false);
        }
        // These accessors dereference the root's managers without checks; they assume the factory
        // has produced each one.
        PomodoroManager& pomodoro() { return *root->pomodoroManager(); }
        CalendarioManager& calendario() { return *root->calendarioManager(); }
        VoiceManager& voce() { return *root->voiceManager(); }
        // Null when the slot is empty, which is how the tests check that no card is shown.
        QWidget* scheda() { return root->slot()->scheda(); }
        // A countdown of `secondi` that is running.
        void avviaTimer(int secondi)
        {
            // The countdown is expressed in seconds alone: avviaTimer(600) is 0 minutes and 600
            // seconds, a ten-minute countdown.
            pomodoro().setCurrentMode(TimerMode::custom);
            pomodoro().setCustomMinutes(0);
            pomodoro().setCustomSeconds(secondi);
            pomodoro().startTimer();
        }
        void avviaCalendario(const QString& componenti)
        {
            // The calendar file is written before avvia so the manager's first read sees it;
            // calling avviaCalendario again rewrites the same prova.ics and restarts the manager.
            Prova::scriviCalendario(cartella, QStringLiteral("prova.ics"), componenti);
            calendario().avvia();
        }
        void render(const QString& nome)
        {
            // Without finishing animations and deleting the card that just left, the snapshot
            // could show a half-faded or outgoing card.
            root->completaAnimazioni();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the card that left
            // Only the top 800x160 strip is saved, painted over a mid-grey background.
            salvaSuFondo(*root, QRect(0, 0, 800, 160), QColor(128, 128, 128), nome);
        }
    };

    // The static counter names the benches b1, b2 and so on under the test's temporary directory,
    // which is removed when the test object goes.
    std::unique_ptr<Banco> banco()
    {
        static int n = 0;
        return std::make_unique<Banco>(dir.filePath(QStringLiteral("b%1").arg(++n)));
    }

    // Wake-ups so far of each of Qt's pooled threads, by thread id.
    static QMap<QString, qint64> risvegliInPool()
    {
        // Depends on Linux procfs; where /proc/self/task does not exist the list is empty, the map
        // is empty and nessunRisveglio has nothing to compare.
        QMap<QString, qint64> m;
        const QDir task(QStringLiteral("/proc/self/task"));
        for (const QString& t : task.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile nome(task.filePath(t + QStringLiteral("/comm"))), stato(task.filePath(t + QStringLiteral("/status")));
            // Only threads whose comm reads exactly "Thread (pooled)" are kept; a thread whose
            // files cannot be opened is skipped.
            if (!nome.open(QIODevice::ReadOnly) || nome.readAll().trimmed() != "Thread (pooled)"
                || !stato.open(QIODevice::ReadOnly))
                continue;
            // The count follows the 24-character label "voluntary_ctxt_switches:", hence mid(24)
            // before parsing.
            for (const QByteArray& r : stato.readAll().split('\n'))
                if (r.startsWith("voluntary_ctxt_switches:"))
                    m[t] = r.mid(24).trimmed().toLongLong();
        }
        return m;
    }
    // No pooled thread woke since `prima` (threads that went away meanwhile aside).
    static bool nessunRisveglio(const QMap<QString, qint64>& prima)
    {
        // Only threads alive now are checked: one that exited since `prima` is ignored, while a
        // pooled thread that did not exist before counts as a wake-up.
        const QMap<QString, qint64> dopo = risvegliInPool();
        for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
            if (!prima.contains(it.key()) || prima.value(it.key()) != it.value())
                return false;
        return true;
    }

    // A widget with no opacity effect is treated as fully opaque (1.0).
    static double opacita(QWidget* w)
    {
        auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        return e ? e->opacity() : 1.0;
    }

private slots:
    void initTestCase()
    {
        // Qt's standard-paths test mode keeps the managers away from the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        Prova::usaFusoDiProva();
    }

    void theRunningTimerFollowsItsSetting()
    {
        auto b = banco();
        b->avviaTimer(30);
        QVERIFY(b->stato.isTimerAttivo());
        QVERIFY(qobject_cast<TimerCardView*>(b->scheda()));
        QVERIFY(b->stato.isSchedaVisibile());
        // A counting timer card does not take clicks, unlike the recording and alarm cases below.
        QVERIFY(!b->stato.schedaRichiedeClick()); // counting, it lets clicks through
        b->render(QStringLiteral("root-scheda-timer"));
        // Fades under the pointer while it counts.
        b->stato.setIsMediaCardHovered(true);
        // The fade is checked on the animation's end value rather than by waiting for it to run.
        auto* effetto = qobject_cast<QGraphicsOpacityEffect*>(b->scheda()->graphicsEffect());
        QVERIFY(effetto);
        auto* dissolvenza = effetto->findChild<QPropertyAnimation*>();
        QVERIFY(dissolvenza);
        QCOMPARE(dissolvenza->endValue().toDouble(), 0.0);
        b->stato.setIsMediaCardHovered(false);

        // Hiding the timer card clears the flag and the slot; switching it back on brings the card
        // back without the test restarting the countdown.
        b->root->settingsManager().setMostraSchedaTimer(false);
        QVERIFY(!b->stato.isTimerAttivo());
        QVERIFY(!b->scheda());
        QVERIFY(!b->stato.isSchedaVisibile());
        b->root->settingsManager().setMostraSchedaTimer(true);
        QVERIFY(qobject_cast<TimerCardView*>(b->scheda()));
    }

    void aRingingAlarmTakesTheSlotFromTheRecordingAndNeedsAClick()
    {
        auto b = banco();
        b->voce().startRecording();
        // QTRY because the recording becomes active asynchronously.
        QTRY_VERIFY(b->stato.registrazioneAttiva());
        QVERIFY(qobject_cast<RegistrazioneCardView*>(b->scheda()));
        QVERIFY(b->stato.schedaRichiedeClick()); // its stop button takes clicks
        b->render(QStringLiteral("root-scheda-registrazione"));

        // A 2-second countdown, with the pointer over the card, and 3 seconds on the clock: the
        // alarm rings, and the hover must not fade it.
        b->avviaTimer(2);
        b->stato.setIsMediaCardHovered(true);
        b->clock.advance(3);
        QVERIFY(b->pomodoro().allarmeAttivo());
        auto* timer = qobject_cast<TimerCardView*>(b->scheda());
        QVERIFY(timer);
        QVERIFY(timer->inAllarme());
        // The slot's marker takes the alarm size's width, rounded to whole pixels.
        QCOMPARE(b->root->slot()->marcatore()->width(), qRound(TimerCardView::kAllarme.width()));
        QVERIFY(b->stato.schedaRichiedeClick());
        QCOMPARE(opacita(timer), 1.0); // the ringing alarm never fades
        b->render(QStringLiteral("root-scheda-timer-allarme"));
        // Rotation cannot take it away while it rings.
        b->clock.advance(4.5);
        QCOMPARE(b->scheda(), timer);

        QTest::mouseClick(timer->pulsanteFerma(), Qt::LeftButton);
        QVERIFY(!b->pomodoro().allarmeAttivo());
        // With the alarm stopped, the recording is the only card left and returns to the slot.
        QVERIFY(qobject_cast<RegistrazioneCardView*>(b->scheda())); // the countdown is over
        QTest::mouseClick(static_cast<RegistrazioneCardView*>(b->scheda())->pulsanteStop(), Qt::LeftButton);
        QTRY_VERIFY(!b->stato.registrazioneAttiva());
        QVERIFY(!b->scheda());
        QVERIFY(!b->stato.schedaRichiedeClick());
    }

    void aDueReminderBeatsThePersistentCards_data()
    {
        QTest::addColumn<bool>("fatto");
        QTest::newRow("done") << true;
        QTest::newRow("later") << false;
    }
    // A 600-second timer, a recording and active media are three persistent contenders; the
    // reminder is due at 08:59, a minute before the fake clock's 09:00, so it is already due.
    void aDueReminderBeatsThePersistentCards()
    {
        QFETCH(bool, fatto);
        auto b = banco();
        b->avviaTimer(600);
        b->voce().startRecording();
        QTRY_VERIFY(b->stato.registrazioneAttiva());
        b->stato.setIsMediaActive(true);
        b->avviaCalendario(Prova::promemoria(QStringLiteral("p"), QStringLiteral("Chiamare Anna"),
                                             QStringLiteral("DUE:20260302T085900\r\n")));
        QTRY_VERIFY(b->calendario().daAvvisare());
        auto* card = qobject_cast<PromemoriaCardView*>(b->scheda());
        QVERIFY(card);
        QCOMPARE(card->promemoria().titolo, QStringLiteral("Chiamare Anna"));
        QVERIFY(b->stato.schedaRichiedeClick());
        QVERIFY(b->stato.isSchedaVisibile());
        b->render(QStringLiteral("root-scheda-promemoria"));
        b->clock.advance(4.5); // the rotation does not move it
        QCOMPARE(b->scheda(), card);

        // The data row picks Done or Later; both must clear the pending reminder, and the slot
        // falls back to the recording, which still takes clicks.
        QTest::mouseClick(fatto ? card->pulsanteFatto() : card->pulsanteDopo(), Qt::LeftButton);
        QTRY_VERIFY(!b->calendario().daAvvisare());
        QVERIFY(!qobject_cast<PromemoriaCardView*>(b->scheda()));
        QVERIFY(b->stato.schedaRichiedeClick()); // still recording
        if (fatto) {
            QTRY_VERIFY(b->calendario().promemoria().isEmpty()); // completed in the store
        } else {
            // Due again ten minutes on, on the minute.
            const auto scadenza = [&] {
                const auto& l = b->calendario().promemoria();
                // Invalid unless there is exactly one reminder with a due time, so QTRY_COMPARE
                // keeps waiting until the store has the snoozed item.
                return l.size() == 1 ? l.first().scadenza.value_or(QDateTime()) : QDateTime();
            };
            QTRY_COMPARE(scadenza(), QDateTime(QDate(2026, 3, 2), QTime(9, 10), Qt::LocalTime));
        }
    }

    void theAppointmentWithinTheQuarterHour()
    {
        auto b = banco();
        // The event starts at 09:10 with the clock at 09:00: ten minutes away, inside the quarter
        // hour, so its card appears with "fra 10 minuti" and the location.
        b->avviaCalendario(Prova::evento(QStringLiteral("e"), QStringLiteral("Revisione"),
                                         QStringLiteral("DTSTART:20260302T091000\r\nDTEND:20260302T100000\r\n"
                                                        "LOCATION:Sala Blu\r\n")));
        QTRY_VERIFY(b->calendario().prossimo());
        auto* card = qobject_cast<ImpegnoCardView*>(b->scheda());
        QVERIFY(card);
        QCOMPARE(card->sottotitolo(), QStringLiteral("fra 10 minuti · Sala Blu"));
        QVERIFY(b->stato.isSchedaVisibile());
        QVERIFY(!b->stato.schedaRichiedeClick());
        b->render(QStringLiteral("root-scheda-impegno"));

        // With the timer as well, the two take turns every 4.5 s.
        b->avviaTimer(300);
        // Which card comes first is not fixed, so the test records the current one and expects the
        // other after one period.
        QVERIFY(qobject_cast<TimerCardView*>(b->scheda()) || qobject_cast<ImpegnoCardView*>(b->scheda()));
        const bool primaImpegno = qobject_cast<ImpegnoCardView*>(b->scheda());
        b->clock.advance(4.5);
        QCOMPARE(bool(qobject_cast<ImpegnoCardView*>(b->scheda())), !primaImpegno);
        // Resetting the timer leaves the appointment alone, so hiding it must empty the slot.
        b->pomodoro().resetTimer();

        b->root->settingsManager().setMostraProssimoImpegno(false);
        QVERIFY(!b->scheda());
        QVERIFY(!b->stato.isSchedaVisibile());
        b->root->settingsManager().setMostraProssimoImpegno(true);
        QVERIFY(qobject_cast<ImpegnoCardView*>(b->scheda()));
    }

    // On screen, the rotation's cards are made once and come back as they
    // were; neither their swaps nor a due reminder's pulse wake a pooled
    // thread of Qt's: every frame is copies of pictures made beforehand.
    void cardsThatMoveAreMadeOnceAndWakeNoPooledThread()
    {
        auto b = banco();
        // Without this setting the guide would open the notch and hide the closed-state cards.
        b->impostazioni.setValue(QStringLiteral("guidaVista"), true); // else the guide opens the notch
        // Unlike the other tests the view is shown and exposed, so cards are actually painted on
        // screen.
        b->root->setAttribute(Qt::WA_TranslucentBackground);
        b->root->show();
        QVERIFY(QTest::qWaitForWindowExposed(b->root.get()));
        b->avviaCalendario(Prova::evento(QStringLiteral("e"), QStringLiteral("Revisione"),
                                         QStringLiteral("DTSTART:20260302T091000\r\nDTEND:20260302T100000\r\n")));
        QTRY_VERIFY(b->calendario().prossimo());
        b->avviaTimer(300);
        auto giro = [&] {
            b->clock.advance(4.5);
            QTest::qWait(1200); // the springs of the cards coming and going come to rest
        };
        // Two rounds first, so each card has been drawn once before the baseline is taken.
        giro();
        giro(); // each card has been drawn once
        const QPointer<QWidget> prima = b->scheda();
        const auto pool = risvegliInPool();
        giro();
        // Round three swaps the card, round four brings back the same widget object; a QPointer
        // goes null if its widget is deleted, so the compare also proves the card was not
        // recreated.
        QVERIFY(b->scheda() != prima);
        giro();
        QCOMPARE(b->scheda(), prima.data());
        QVERIFY(nessunRisveglio(pool));

        // The timer is stopped and the calendar rewritten with only a due reminder, whose pulsing
        // card is measured next.
        b->pomodoro().resetTimer();
        b->avviaCalendario(Prova::promemoria(QStringLiteral("p"), QStringLiteral("Chiamare Anna"),
                                             QStringLiteral("DUE:20260302T085900\r\n")));
        QTRY_VERIFY(qobject_cast<PromemoriaCardView*>(b->scheda()));
        QTest::qWait(1200);
        const auto pulsazione = risvegliInPool();
        // 30 steps of 1/15 s make two seconds of pulse at 15 steps a second, each followed by 5 ms
        // of event processing.
        for (int i = 0; i < 30; ++i) {
            b->clock.advance(1.0 / 15);
            QTest::qWait(5);
        }
        QVERIFY(nessunRisveglio(pulsazione));
    }
};

QTEST_MAIN(TestSchedeRoot)
#include "tst_SchedeRoot.moc"
