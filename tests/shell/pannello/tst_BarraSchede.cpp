/*
 * Tests the tab bar of the open notch against a fake clock. A hover must rest on a tab before that
 * tab opens, and a selection records whether it moves forwards or backwards. The power button runs
 * only the active stop steps and then closes. Closing, or the end of a focus session, drives the
 * settings page and the pomodoro tab. Each case builds a fresh NotchStateManager and BarraSchede
 * over the class's shared FakeClock, so timed behaviour fires only when the test advances that
 * clock. The render case goes through the full root view and writes one picture per tab to the
 * test output folder.
 */
#include "AttivitaManager.h"
#include "pannello/BarraSchede.h"
#include "FakeClock.h"
#include "avvio/NotchAccessRouter.h"
#include "NotificheApp.h"
#include "pannello/PannelloAperto.h"
#include "servizi/SettingsManager.h"
#include "radice/RootNotchView.h"
#include "TestOutput.h"
#include "UserDefaults.h"
#include "X11Desktop.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class TestBarraSchede : public QObject {
    Q_OBJECT
    FakeClock clock;

private slots:
    void restingOpensAndPassingOverDoesNot()
    {
        NotchStateManager s(clock);
        BarraSchede b(s, clock);
        // Entering at 0 and leaving at 0.17 cancels the pending open before it fires, so even a
        // further second leaves the tray tab active and no tab hovered.
        b.passaggioSuTab(true, NotchTab::media);
        clock.advance(0.17);
        b.passaggioSuTab(false, NotchTab::media); // left before 0.18 s
        clock.advance(1);
        QCOMPARE(s.activeTab(), NotchTab::tray);
        QVERIFY(!b.hoveredTab());

        // Resting exactly 0.18 opens the hovered tab, so the delay fires on reaching its length,
        // not only past it.
        b.passaggioSuTab(true, NotchTab::media);
        clock.advance(0.18);
        QCOMPARE(s.activeTab(), NotchTab::media);

        b.passaggioSuTab(true, NotchTab::media); // hovering the active tab arms nothing
        QVERIFY(!b.aperturaInSospeso());
    }

    // The rows expect tray to mirror and calendario to pomodoro to count as forwards, and mirror
    // to tray and memo to calendario as backwards.
    void direction_data()
    {
        QTest::addColumn<NotchTab>("da");
        QTest::addColumn<NotchTab>("a");
        QTest::addColumn<bool>("avanti");
        QTest::newRow("tray to mirror") << NotchTab::tray << NotchTab::mirror << true;
        QTest::newRow("mirror to tray") << NotchTab::mirror << NotchTab::tray << false;
        QTest::newRow("memo to calendario") << NotchTab::memo << NotchTab::calendario << false;
        QTest::newRow("calendario to pomodoro") << NotchTab::calendario << NotchTab::pomodoro << true;
    }
    void direction()
    {
        QFETCH(NotchTab, da);
        QFETCH(NotchTab, a);
        QFETCH(bool, avanti);
        NotchStateManager s(clock);
        // The start tab is set before the bar is built, so the direction read afterwards comes
        // only from the one selection made through the bar.
        s.setActiveTab(da);
        BarraSchede b(s, clock);
        b.selezionaTab(a);
        QCOMPARE(s.activeTab(), a);
        QCOMPARE(b.direzioneAvanti(), avanti);
        b.selezionaTab(a); // the active tab again: nothing, the direction stays
        QCOMPARE(b.direzioneAvanti(), avanti);
    }

    void powerButtonStopsInOrderHidesSettingsAndCloses()
    {
        NotchStateManager s(clock);
        BarraSchede b(s, clock);
        s.aggiornaHover(true);
        s.aggiornaHover(false); // a collapse is pending
        b.setShowSettings(true);
        QStringList fatti;
        // Each step pairs a check of whether its feature is active with an action that appends its
        // name, so the shared list shows which steps ran and in what order.
        auto passo = [&](const QString& nome, bool attivo) {
            return BarraSchede::Passo{[attivo] { return attivo; }, [&fatti, nome] { fatti << nome; }};
        };
        // The inactive camera step must be skipped and the other three run in the given order.
        // Afterwards the settings page is hidden, the notch is compact and the collapse armed by
        // the hover is dropped.
        b.fermaTutto({passo("media", true), passo("camera", false), passo("registrazione", true),
                      passo("pomodoro", true)});
        QCOMPARE(fatti, (QStringList{"media", "registrazione", "pomodoro"}));
        QVERIFY(!b.showSettings());
        QCOMPARE(s.currentState(), NotchState::compact);
        QVERIFY(!s.collassoInAttesa());
    }

    void closingHidesTheSettings()
    {
        NotchStateManager s(clock);
        BarraSchede b(s, clock);
        // Closing at once from expanded must also drop the settings page, not only a close through
        // the power button.
        s.setState(NotchState::expanded);
        b.setShowSettings(true);
        s.chiudiSubito();
        QVERIFY(!b.showSettings());
    }

    void endOfSessionOpensThePomodoroTabOnlyWithTheTimerCardOff()
    {
        // The settings file lives in a temporary folder, so the timer-card switch starts from its
        // default, which the first check expects to be on.
        QTemporaryDir dir;
        NotchStateManager s(clock);
        AttivitaManager a(clock);
        UserDefaults u(dir.filePath(QStringLiteral("p.ini")));
        X11Desktop desktop;
        NotchAccessRouter router(s, a, QSize(800, 600), {clock, u, desktop, {}, {}});
        QVERIFY(router.root()->settingsManager().mostraSchedaTimer());
        // With the timer card on, the expiry leaves the notch compact; with it off, the same
        // expiry opens the notch on the pomodoro tab.
        emit NotificheApp::shared().focusTimerDidExpire();
        QCOMPARE(s.currentState(), NotchState::compact); // the timer card shows it instead
        router.root()->settingsManager().setMostraSchedaTimer(false);
        emit NotificheApp::shared().focusTimerDidExpire();
        QCOMPARE(s.currentState(), NotchState::expanded);
        QCOMPARE(s.activeTab(), NotchTab::pomodoro);
    }

    void rendersOfEachTab()
    {
        QTemporaryDir dir;
        NotchStateManager s(clock);
        AttivitaManager a(clock);
        UserDefaults u(dir.filePath(QStringLiteral("t.ini")));
        X11Desktop desktop;
        NotchAccessRouter router(s, a, QSize(800, 600), {clock, u, desktop, {}, {}});
        s.setState(NotchState::expanded);
        // For each tab in the bar's order, the test selects it, sizes the panel to the expanded
        // size and finishes the animations before comparing the open panel with that tab's own
        // size.
        for (NotchTab tab : BarraSchede::ordine()) {
            router.root()->barra().selezionaTab(tab);
            s.setPanelSize(s.expandedSize());
            router.root()->completaAnimazioni();
            QVERIFY(!router.root()->pannelloAperto()->isHidden());
            QCOMPARE(router.root()->pannelloAperto()->size(), NotchStateManager::dimensioneScheda(tab).toSize());
            // The grab is drawn over a mid-grey field so transparent parts stay visible in the
            // saved file, which is named by the tab's numeric value.
            QImage img(800, 600, QImage::Format_ARGB32);
            img.fill(QColor(128, 128, 128));
            QPainter p(&img);
            p.drawImage(0, 0, router.grab().toImage());
            p.end();
            img.save(QDir(cartellaOutputTest()).filePath(QStringLiteral("aperta-%1.png").arg(static_cast<int>(tab))));
            // The settings page takes its own size from any tab, and gives the tab's back.
            router.root()->barra().setShowSettings(true);
            router.root()->completaAnimazioni();
            QCOMPARE(router.root()->pannelloAperto()->size(), NotchStateManager::kDimensioneImpostazioni.toSize());
            QCOMPARE(router.root()->pannelloAperto()->paginaImpostazioni()->size(),
                     NotchStateManager::kDimensioneImpostazioni.toSize());
            router.root()->barra().setShowSettings(false);
            router.root()->completaAnimazioni();
            QCOMPARE(router.root()->pannelloAperto()->size(), NotchStateManager::dimensioneScheda(tab).toSize());
        }
        // The settings page is left open for the final render.
        router.root()->barra().setShowSettings(true);
        salvaRender(router, QStringLiteral("aperta-impostazioni"));
    }
};

QTEST_MAIN(TestBarraSchede)
#include "tst_BarraSchede.moc"
