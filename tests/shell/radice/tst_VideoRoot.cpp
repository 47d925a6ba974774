/*
 * Checks the root view's wiring of the notch video in one test: a RootNotchView whose factory
 * builds a MediaManager pointed at a helper file that is never created, and a VideoNotchManager on
 * a fake browser and player. The media manager is fed a queued text sample naming the browser, a
 * change of front application then brings the offer card into the slot, and its No button records
 * one refusal. Finally the expanded media tab's pill is clicked, which must close the notch and
 * load the browser's video in the player.
 */
#include "AttivitaManager.h"
#include "FakeClock.h"
#include "FakeControlloBrowser.h"
#include "FakeFrontApplication.h"
#include "FakePlayerTacca.h"
#include "MediaManager.h"
#include "MediaPlayerView.h"
#include "NotchStateManager.h"
#include "PropostaVideoCardView.h"
#include "radice/RootNotchView.h"
#include "schede/SlotScheda.h"
#include "UserDefaults.h"
#include "VideoNotchManager.h"
#include "X11Desktop.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

// The root view's side of the notch video: activations reach the video
// manager with the media manager's browser sample, the offer card hangs in
// the slot with the manager's answers, and the media tab opens the video.
class TestVideoRoot : public QObject {
    Q_OBJECT

private slots:
    void offerCardAndMediaTabAction()
    {
        // Everything is local and declared before root, so root is destroyed first while the fakes
        // it refers to still exist.
        QTemporaryDir dir;
        FakeClock clock;
        NotchStateManager stato(clock);
        AttivitaManager attivita(clock);
        UserDefaults impostazioni(dir.filePath("impostazioni.ini"));
        X11Desktop desktop;
        FakeFrontApplication frontale;
        FakeControlloBrowser browser;
        FakePlayerTacca player;
        // The fake browser has one tab on a YouTube URL with media titled "Song" playing at 30 s,
        // and maps the process name to a display name.
        browser.imposta([](auto& s) {
            s.schede = {{1, 1, true, QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), QStringLiteral("Song - YouTube")}};
            s.media = MediaBrowser{QStringLiteral("Song"), {}, 30, true};
            s.nomi.insert(QStringLiteral("google-chrome"), QStringLiteral("Google Chrome"));
        });
        FabbricaManager f;
        f.media = [&] {
            ConfigurazioneMedia c;
            // The helper path names a file never created in the fresh temporary directory.
            c.programmaHelper = dir.filePath("nessun-helper");
            c.spotify = c.playerConfigurato = QStringLiteral("org.mpris.MediaPlayer2.nessuno");
            return std::make_unique<MediaManager>(clock, c);
        };
        f.video = [&] {
            // VideoNotchManager's Dipendenze is filled with designated initializers, which needs
            // C++20; appAttiva names the same process as the sample below.
            return std::make_unique<VideoNotchManager>(VideoNotchManager::Dipendenze{
                .clock = clock, .browser = browser, .player = &player, .appAttiva = QStringLiteral("google-chrome")});
        };
        f.frontale = &frontale;
        RootNotchView root(stato, attivita, QSize(800, 600),
                           {clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {}, std::move(f)});
        MediaManager& media = *root.mediaManager();
        VideoNotchManager& video = *root.videoNotch();
        QVERIFY(video.haSessioneCorrente());
        // The browser's sample as the now-playing helper gives it.
        media.sorgenteSistema().accodaTesto(QStringLiteral("--HV-INIZIO--\n{\n    \"__title\" = \"Song\";\n"
                                                           "    \"__playbackRate\" = 1.000;\n    elapsedTime = (30.000);\n}\n"
                                                           "percorso: google-chrome (4242) Google Chrome\n--HV-FINE--\n"));
        // One pass reads the queued text; the browser video is then awaited with QTRY.
        media.eseguiGiro();
        QTRY_VERIFY(media.videoBrowser().has_value());

        // The offer card is awaited right after the front application changes away from the
        // browser.
        frontale.attivaId(QStringLiteral("org.gnome.Nautilus"));
        QTRY_VERIFY(qobject_cast<PropostaVideoCardView*>(root.slot()->scheda()));
        auto* carta = qobject_cast<PropostaVideoCardView*>(root.slot()->scheda());
        QCOMPARE(carta->proposta().sessione.titolo, QStringLiteral("Song"));
        QVERIFY(stato.schedaRichiedeClick());
        carta->pulsanteNo()->click();
        // Refusing records exactly one entry, and the slot must then hold no offer card.
        QCOMPARE(video.rifiutate().size(), 1);
        QVERIFY(!root.slot()->scheda() || !qobject_cast<PropostaVideoCardView*>(root.slot()->scheda()));

        // The media tab's pill opens the browser's video and closes the notch at once.
        stato.setState(NotchState::expanded);
        stato.setActiveTab(NotchTab::media);
        auto* vista = root.findChild<MediaPlayerView*>();
        QVERIFY(vista);
        // An empty zone would make the click land outside the pill, so it is checked first.
        const QRectF pillola = vista->zona(MediaPlayerView::Zona::apriNellaTacca);
        QVERIFY(!pillola.isEmpty());
        QTest::mouseClick(vista, Qt::LeftButton, {}, pillola.center().toPoint());
        QCOMPARE(stato.currentState(), NotchState::compact);
        QCOMPARE(video.stato().tipo, VideoNotchManager::Stato::Tipo::caricamento);
        // The player call carries the video id taken from the tab's URL and the 30-second position
        // from the sample.
        QTRY_VERIFY(player.chiamate.contains(QStringLiteral("carica dQw4w9WgXcQ 30.00 suono")));
    }
};

QTEST_MAIN(TestVideoRoot)
#include "tst_VideoRoot.moc"
