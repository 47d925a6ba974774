/*
 * Tests, through a fresh BancoRadice per case, what the root view connects between the managers
 * and the notch. The media manager's poll interval follows the notch state, the tab and playback.
 * The music and usage cards hang in the slot under the closed notch. The power button pauses a
 * running pomodoro and closes the notch. The camera session stops when the mirror tab is left or
 * the notch closes.
 */
#include "BancoRadice.h"
#include "CompactMediaCard.h"
#include "UsoIACardView.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

// What the root view wires between the managers and the notch: the media
// poll, the music and usage cards, the power button and the camera.
class TestRootCollegamenti : public ProvaRadice {
    Q_OBJECT

private slots:
    void theMediaPollFollowsTheNotch()
    {
        auto b = banco();
        MediaManager& m = *b->root->mediaManager();
        // The asserted intervals are 6.0 when nothing plays and the media tab is not open, 1.5
        // when open on the media tab, and 3.0 while media is active, whether open on another tab
        // or compact.
        QCOMPARE(m.intervalloCorrente(), 6.0); // closed, nothing playing
        b->apri(NotchTab::media);
        QCOMPARE(m.intervalloCorrente(), 1.5);
        b->stato.setActiveTab(NotchTab::tray);
        QCOMPARE(m.intervalloCorrente(), 6.0);
        b->stato.setIsMediaActive(true);
        QCOMPARE(m.intervalloCorrente(), 3.0);
        b->stato.setState(NotchState::compact);
        QCOMPARE(m.intervalloCorrente(), 3.0);
    }

    void theMusicCardHangsUnderTheClosedNotch()
    {
        auto b = banco();
        b->stato.setHaTaccaFisica(false);
        b->stato.setIsMediaActive(true);
        auto* card = qobject_cast<CompactMediaCard*>(b->root->slot()->scheda());
        QVERIFY(card);
        QCOMPARE(card->rettangoloCard().size(), QSizeF(CompactMediaCard::kCard));
        b->renderChiusa(QStringLiteral("scheda-musica"));
        // The card is centred under the strip.
        const QRect r = b->root->slot()->geometry();
        // Centred within one pixel of 400, half of the 800-wide view, to allow for rounding.
        QVERIFY(std::abs(r.center().x() - 400) <= 1);
        b->stato.setIsMediaActive(false);
        QVERIFY(!b->root->slot()->scheda());
    }

    void thePowerButtonPausesTheRunningPomodoroAndCloses()
    {
        auto b = banco();
        PomodoroManager& p = *b->root->pomodoroManager();
        p.startTimer();
        QVERIFY(p.isActive());
        b->apri(NotchTab::media);
        PannelloAperto& pannello = *b->root->pannelloAperto();
        // The click lands at the centre of the power button's rectangle, in the tab area's
        // coordinates.
        QTest::mouseClick(&pannello.areaSchede(), Qt::LeftButton, {}, pannello.rettangoloPower().center());
        QVERIFY(!p.isActive());
        QCOMPARE(p.sessionState(), PomodoroSessionState::paused);
        QCOMPARE(b->stato.currentState(), NotchState::compact);
    }

    void theUsageCardFollowsTheSettingAndTheFrontProvider()
    {
        auto b = banco();
        b->stato.setHaTaccaFisica(false);
        UsoIAMonitor& monitor = *b->root->usoIA();
        // The front application gets the provider's first app id, so the monitor has a front
        // provider once the card is switched on.
        b->frontale.attiva(AppInfo{idApplicazione(FornitoreIA::claude).first(), QStringLiteral("Claude"), 1});
        b->root->settingsManager().setMostraUsoIA(false);
        QVERIFY(!monitor.attivo());
        b->root->settingsManager().setMostraUsoIA(true);
        QVERIFY(monitor.attivo());
        // The card may appear only after the event loop runs, so the check polls for it.
        QTRY_VERIFY(qobject_cast<UsoIACardView*>(b->root->slot()->scheda()));
        QVERIFY(b->stato.isSchedaVisibile());
        auto* card = qobject_cast<UsoIACardView*>(b->root->slot()->scheda());
        QCOMPARE(card->rettangoloScheda().size(), UsoIACardView::kScheda);
        b->renderChiusa(QStringLiteral("scheda-uso-ia"));
        // Switched off: the monitor stops and the card goes.
        b->root->settingsManager().setMostraUsoIA(false);
        QVERIFY(!monitor.attivo());
        QVERIFY(!b->root->slot()->scheda());
    }

    void leavingTheMirrorTabOrClosingStopsTheCamera_data()
    {
        QTest::addColumn<bool>("chiudendo");
        QTest::newRow("another tab") << false;
        QTest::newRow("closed notch") << true;
    }

    void leavingTheMirrorTabOrClosingStopsTheCamera()
    {
        QFETCH(bool, chiudendo);
        auto b = banco();
        CameraManager& camera = *b->root->cameraManager();
        b->apri(NotchTab::mirror);
        // The settings page is shown on the mirror tab, so the last check can see whether leaving
        // or closing turns it back.
        b->root->barra().setShowSettings(true);
        camera.avviaSessione();
        QTRY_VERIFY(camera.isSessionRunning());
        if (chiudendo)
            b->stato.setState(NotchState::compact);
        else
            b->stato.setActiveTab(NotchTab::pomodoro);
        QTRY_VERIFY(!camera.isSessionRunning());
        // The fake camera counts its stops and must record exactly one, whichever way the session
        // ended.
        QCOMPARE(b->camera->fermate.load(), 1);
        // Closing also turns the settings page back to the tabs.
        QCOMPARE(b->root->barra().showSettings(), !chiudendo);
    }
};

QTEST_MAIN(TestRootCollegamenti)
#include "tst_RootCollegamenti.moc"
