/*
 * Qt Test cases build the notch through NotchAccessRouter and drive it with a fake clock,
 * temporary settings and the state and notice managers, then check pixels, geometry and the
 * lifetime of cards and pages. Banco puts these pieces together, and each test makes a fresh one
 * with its own settings file from ini(), so no test reads what another stored. Tests move time
 * with clock.advance, or step with sendPostedEvents where one step of the springs matters. They
 * settle with completaAnimazioni before reading a picture at rest. Renders are saved over a
 * mid-grey background so that the translucent fill and its shadow can be told apart from empty
 * desktop.
 */
#include "schede/AttivitaCardView.h"
#include "AttivitaManager.h"
#include "EffettoStrato.h"
#include "FakeClock.h"
#include "finestra/GeometriaPannello.h"
#include "guida/GuidaView.h"
#include "LettoreFeedFinto.h"
#include "AggiornamentoManager.h"
#include "avvio/NotchAccessRouter.h"
#include "NotchStateManager.h"
#include "pannello/PannelloAperto.h"
#include "radice/RootNotchView.h"
#include "impostazioni/SettingsView.h"
#include "schede/SlotScheda.h"
#include "TestOutput.h"
#include "schede/TransizioneScheda.h"
#include "UserDefaults.h"
#include "schede/VistaAreaScheda.h"
#include "X11Desktop.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// Renders of the notch in each state, over a mid-grey desktop so the
// translucent fill shows; a reviewer looks at them in the test output.
class TestRootNotchView : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Members are built in declaration order, and the order here is needed: stato and attivita
    // take the clock, and the router takes stato, attivita, impostazioni and desktop. Moving the
    // router above any of them would hand it objects that are not yet built.
    struct Banco {
        FakeClock clock;
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        UserDefaults impostazioni;
        X11Desktop desktop; // no display here: never full screen
        NotchAccessRouter router;
        // The ini path becomes this bench's settings file, so values such as guidaVista start
        // unset in every test.
        Banco(const QString& ini)
            : impostazioni(ini),
              router(stato, attivita, QSize(800, 600),
                     {clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {}})
        {
            // A fixed 800 by 600 root makes the pixel coordinates the tests read absolute: the 180
            // wide strip centred in 800 starts at x = (800 - 180) / 2 = 310.
            router.root()->setGeometry(0, 0, 800, 600);
        }
        RootNotchView& root() { return *router.root(); }
        // Shown on a screen without a notch, a notice hanging for `secondi`.
        bool conAvviso(int secondi)
        {
            impostazioni.setValue(QStringLiteral("guidaVista"), true); // the guide would open meanwhile
            // The notchless screen is set before showing, since the shape and the place where the
            // card hangs depend on it.
            stato.setHaTaccaFisica(false);
            router.show();
            if (!QTest::qWaitForWindowExposed(&router))
                return false;
            AttivitaNotch a;
            a.simbolo = QStringLiteral("bell.fill");
            a.titolo = QStringLiteral("Ciao");
            // The notice lasts `secondi` on the fake clock, and tests end it by advancing that
            // same amount, as in advance(3) after mostra(a, 3).
            attivita.mostra(a, secondi);
            return true;
        }
        // Animations are completed first so the saved picture is the state at rest, and only the
        // top 300 rows are saved, where the strip and any card lie.
        QImage render(const QString& nome)
        {
            root().completaAnimazioni();
            return salvaSuFondo(router, QRect(0, 0, 800, 300), QColor(128, 128, 128), nome);
        }
    };

    // The counter is function-static, so it keeps counting across tests and data rows: successive
    // calls give r1.ini, r2.ini and so on in the same temporary directory.
    QString ini()
    {
        static int n = 0;
        return dir.filePath(QStringLiteral("r%1.ini").arg(++n));
    }

private slots:
    void closedStripOnAnUnnotchedScreen()
    {
        Banco b(ini());
        b.stato.setHaTaccaFisica(false);
        const QImage img = b.render(QStringLiteral("tacca-chiusa-senza-tacca"));
        QVERIFY(qGray(img.pixel(400, 10)) < 70); // translucent dark strip, 310..490
        QVERIFY(qGray(img.pixel(400, 25)) > qGray(img.pixel(380, 25))); // the faint marker
        // Exactly 128 means nothing at all was drawn at x = 250, outside the strip and its shadow.
        QCOMPARE(qGray(img.pixel(250, 10)), 128);
        QVERIFY(qGray(img.pixel(400, 60)) > 100); // no card
    }

    void blackStripOverANotch()
    {
        Banco b(ini());
        b.stato.setHaTaccaFisica(true);
        // A fractional compact height still gives solid black over a physical notch, with no
        // marker at y = 25 and no shadow at y = 40.
        b.stato.setDimensioneCompatta({308, 30.5});
        const QImage img = b.render(QStringLiteral("tacca-chiusa-nera"));
        QCOMPARE(QColor(img.pixel(400, 10)), QColor(Qt::black));
        QCOMPARE(QColor(img.pixel(400, 25)), QColor(Qt::black)); // no marker over a notch
        QCOMPARE(qGray(img.pixel(400, 40)), 128);                  // no shadow either
    }

    void discreetEdgeTab()
    {
        Banco b(ini());
        b.stato.setHaTaccaFisica(false);
        b.stato.setLinguettaAttiva(true);
        const QImage img = b.render(QStringLiteral("tacca-linguetta"));
        QVERIFY(qGray(img.pixel(400, 2)) < 90);
        // Its shadow is as short as the tab: none of the strip's 38 below it.
        QVERIFY(qGray(img.pixel(400, 14)) >= 126);
        // A notice hangs under the tab, not where the strip would end.
        QVERIFY(b.conAvviso(10));
        b.render(QStringLiteral("tacca-linguetta-avviso"));
        // The card's top is the tab's height plus the gap SlotScheda keeps, not the full strip's
        // height plus that gap.
        QCOMPARE(b.root().slot()->rettangoloCarta().top(), GeometriaPannello::kAltezzaLinguetta + SlotScheda::kDistacco);
    }

    // The notch is fully opened and then told to close; a single posted step narrows it. Told to
    // open again, it must move on the very next posted step instead of waiting for the frame
    // timer.
    void aNotchToldToOpenWhileClosingMovesOnTheNextTurn()
    {
        Banco b(ini());
        b.stato.aggiornaHover(true);
        b.root().completaAnimazioni();
        const double aperta = b.root().rettangoloTacca().width();
        b.stato.chiudiSubito();
        QCoreApplication::sendPostedEvents(); // one step, no frame timer
        const double chiudendo = b.root().rettangoloTacca().width();
        QVERIFY(chiudendo < aperta);
        b.stato.aggiornaHover(true);
        QCoreApplication::sendPostedEvents(); // not a frame later, when the timer would fire
        QVERIFY(b.root().rettangoloTacca().width() != chiudendo);
    }

    // While the notch still grows, the panel already has its full open size and is drawn through
    // an EffettoStrato. Once settled, it fills the notch rectangle and the effect is gone.
    void theOpenContentIsLaidOutOnceAndShownAsAPictureWhileTheNotchMoves()
    {
        Banco b(ini());
        b.stato.setHaTaccaFisica(false);
        b.stato.aggiornaHover(true);
        QCoreApplication::sendPostedEvents(); // one step of the springs
        PannelloAperto* pannello = b.root().pannelloAperto();
        const QSizeF aperta = NotchStateManager::dimensioneScheda(b.stato.activeTab());
        QVERIFY(b.root().rettangoloTacca().width() < aperta.width());
        QCOMPARE(QSizeF(pannello->size()), aperta);
        QVERIFY(qobject_cast<EffettoStrato*>(pannello->graphicsEffect()));
        b.root().completaAnimazioni();
        QCOMPARE(pannello->geometry(), b.root().rettangoloTacca().toAlignedRect());
        QVERIFY(!pannello->graphicsEffect());
    }

    // scartoAmmesso is the largest difference scartoMassimo may report between two grabs of the
    // same resting picture.
    void aRepaintAtRestDrawsTheSamePixels_data()
    {
        QTest::addColumn<QSizeF>("chiusa");
        QTest::addColumn<bool>("aperta");
        QTest::addColumn<int>("scartoAmmesso");
        QTest::newRow("closed") << QSizeF(180, 32) << false << 0;
        QTest::newRow("open") << QSizeF(180, 32) << true << 0;
        // The rim's gradient, worked out from other coordinates, may round a level apart.
        QTest::newRow("closed, between pixels") << QSizeF(308.5, 30.25) << false << 1;
    }

    // The first grab paints the shape; the whole second grab and a 200 by 60 part of a third are
    // compared with it.
    void aRepaintAtRestDrawsTheSamePixels()
    {
        QFETCH(QSizeF, chiusa);
        QFETCH(bool, aperta);
        QFETCH(int, scartoAmmesso);
        Banco b(ini());
        b.stato.setHaTaccaFisica(false);
        b.stato.setDimensioneCompatta(chiusa);
        b.stato.aggiornaHover(aperta);
        b.root().completaAnimazioni();
        // The first paint draws the shape, the next ones show its kept picture.
        const QImage prima = b.router.grab().toImage();
        QVERIFY(scartoMassimo(b.router.grab().toImage(), prima) <= scartoAmmesso);
        QVERIFY(scartoMassimo(b.router.grab(QRect(300, 0, 200, 60)).toImage(), prima.copy(300, 0, 200, 60)) <= scartoAmmesso);
    }

    void noticeCardHangsUnderTheStripWithItsMarker()
    {
        Banco b(ini());
        b.stato.setHaTaccaFisica(false);
        AttivitaNotch a;
        a.simbolo = QStringLiteral("bell.fill");
        a.titolo = QStringLiteral("Ciao");
        a.dettaglio = QStringLiteral("Dettaglio");
        b.attivita.mostra(a, 3);
        QVERIFY(b.stato.isSchedaVisibile());
        QVERIFY(!b.stato.schedaRichiedeClick()); // a notice shows without taking clicks
        auto* card = qobject_cast<AttivitaCardView*>(b.root().slot()->scheda());
        QVERIFY(card);
        // Only the top-left of the drawn card is mapped to root coordinates; the size is set to
        // the card's 180 by 46.
        const QRectF carta(card->mapTo(&b.root(), card->rettangoloScheda().topLeft().toPoint()), QSizeF(180, 46));
        QCOMPARE(carta, QRectF(310, 40, 180, 46));
        auto* m = b.root().slot()->marcatore();
        // The marker spans from the strip's bottom at y = 32 down to the card's bottom at 40 + 46
        // = 86, hence the height of 54; its top gap of 8 is 40 - 32.
        QCOMPARE(QRectF(m->mapTo(&b.root(), QPoint(0, 0)), m->size()), QRectF(310, 32, 180, 54));
        QCOMPARE(m->distaccoSuperiore(), 8.0);
        const QImage img = b.render(QStringLiteral("tacca-avviso"));
        QVERIFY(qGray(img.pixel(400, 63)) < 80);

        b.stato.setState(NotchState::expanded); // an open notch shows no card
        QVERIFY(!b.root().slot()->scheda());
        b.render(QStringLiteral("tacca-aperta"));
        b.stato.setState(NotchState::compact);
        // Three seconds is the notice's full duration, so it ends here and the slot empties.
        b.clock.advance(3);
        QVERIFY(!b.root().slot()->scheda());
        QVERIFY(!b.stato.isSchedaVisibile());
    }

    void cardsEnterAndLeaveWithATransition()
    {
        Banco b(ini());
        QVERIFY(b.conAvviso(3));
        auto* card = b.root().slot()->scheda();
        QVERIFY(card);
        QVERIFY(!card->isVisible()); // the picture enters, the card waits
        auto* entrata = b.root().findChild<TransizioneScheda*>();
        QVERIFY(entrata);
        // Bounds of what the picture draws, in root coordinates.
        auto disegnato = [&](TransizioneScheda* t, double avanzamento) {
            t->setAvanzamento(avanzamento);
            const QImage img = t->grab().toImage();
            QRect r;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 40)
                        r |= QRect(x, y, 1, 1);
            return r.translated(t->pos());
        };
        const QRect cartaPiena = disegnato(entrata, 1);
        QVERIFY(disegnato(entrata, 0).isEmpty()); // starts transparent
        // Half way it is smaller and higher, about the same top centre.
        entrata->setAvanzamento(0.5);
        const QRect meta = disegnato(entrata, 0.5);
        // Half way the picture is narrower than the full card but above 84% of its width, and it
        // stays centred within one pixel.
        QVERIFY2(meta.width() < cartaPiena.width() && meta.width() > cartaPiena.width() * 0.84,
                 qPrintable(QStringLiteral("%1 vs %2").arg(meta.width()).arg(cartaPiena.width())));
        QVERIFY(meta.top() < cartaPiena.top());
        QVERIFY(std::abs(meta.center().x() - cartaPiena.center().x()) <= 1);
        QTRY_VERIFY(card->isVisible());
        QVERIFY(!b.root().slot()->inTransizione());

        b.clock.advance(3); // the notice ends: its picture leaves
        QVERIFY(!b.root().slot()->scheda());
        // The transition is looked up again after the notice ends, and at half way the exit must
        // be narrower without rising more than a pixel above the full card.
        auto* uscita = b.root().findChild<TransizioneScheda*>();
        QVERIFY(uscita);
        const QRect fine = disegnato(uscita, 0.5);
        QVERIFY(fine.width() < cartaPiena.width() && fine.top() >= cartaPiena.top() - 1);
        b.root().completaAnimazioni();
        QVERIFY(!b.root().slot()->inTransizione());
    }

    // The card a closing notch brings back is made between two of its frames,
    // not in the one that brings it; opened again, that card is dropped.
    void aClosingNotchBringsBackTheCardItMadeMeanwhile()
    {
        Banco b(ini());
        // 600 seconds keeps the notice alive through both rounds, so only opening and closing
        // decide whether a card shows.
        QVERIFY(b.conAvviso(600));
        // The first round lets the card made while closing come back; the second opens again
        // before it shows, and it must be dropped.
        for (bool riapri : {false, true}) {
            b.stato.aggiornaHover(true);
            b.root().completaAnimazioni();
            QVERIFY(!b.root().slot()->scheda()); // an open notch shows no card
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the card that left
            QVERIFY(b.root().slot()->findChildren<AttivitaCardView*>().isEmpty());
            b.stato.chiudiSubito();
            // The step queued between two frames, and no frame: a loaded
            // machine's late frame would close the notch meanwhile.
            QCoreApplication::sendPostedEvents();
            QVERIFY(!b.root().slot()->findChildren<AttivitaCardView*>().isEmpty());
            // The card already exists as a hidden child while the notch is still more than a pixel
            // taller than its compact size.
            QVERIFY(b.root().rettangoloTacca().height() > b.stato.dimensioneCompatta().height() + 1); // still closing
            QVERIFY(!b.root().slot()->scheda());
            // A QPointer, so the test can see the card deleted when the notch reopens; QTRY polls
            // because that may happen only in the event loop.
            QPointer<AttivitaCardView> pronta = b.root().slot()->findChild<AttivitaCardView*>();
            QVERIFY(!pronta->isVisible());
            if (riapri) {
                b.stato.aggiornaHover(true);
                QTRY_VERIFY(!pronta);
                continue;
            }
            QTRY_VERIFY(b.root().slot()->scheda());
            QCOMPARE(b.root().slot()->scheda(), pronta.data());
            QVERIFY(b.root().slot()->inTransizione());
            b.root().completaAnimazioni();
            QVERIFY(pronta->isVisible());
        }
    }

    // Each row gives whether the guide was seen, whether the installation needs fixing, and
    // whether the guide is expected to open.
    void theGuideOpensOnTheFirstRunOnly_data()
    {
        QTest::addColumn<bool>("vista");
        QTest::addColumn<bool>("installazione");
        QTest::addColumn<bool>("guida");
        QTest::newRow("first run") << false << false << true;
        QTest::newRow("already seen") << true << false << false;
        QTest::newRow("installation to fix") << false << true << false;
    }
    void theGuideOpensOnTheFirstRunOnly()
    {
        QFETCH(bool, vista);
        QFETCH(bool, installazione);
        QFETCH(bool, guida);
        Banco b(ini());
        if (vista)
            b.impostazioni.setValue(QStringLiteral("guidaVista"), true);
        b.stato.setInstallazioneDaSistemare(installazione);
        b.router.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.router));
        // On the fake clock the guide is not open at 1.19 seconds and opens once 1.2 seconds have
        // passed, and only on the first run.
        b.clock.advance(1.19);
        QVERIFY(!b.stato.modalitaGuida());
        b.clock.advance(0.01);
        QCOMPARE(b.stato.modalitaGuida(), guida);
        QCOMPARE(b.root().pannelloAperto()->guida() != nullptr, guida);
        if (!guida)
            return;
        QVERIFY(qobject_cast<GuidaView*>(b.root().pannelloAperto()->guida()));
        // Finishing stores the choice before guide mode ends.
        bool vistaAllUscita = false;
        // The lambda reads guidaVista as the mode-change signal fires, so a true value proves the
        // choice was stored before guide mode ended.
        connect(&b.stato, &NotchStateManager::modalitaGuidaChanged, this, [&] {
            vistaAllUscita = b.impostazioni.boolValue(QStringLiteral("guidaVista"), false);
        });
        emit qobject_cast<GuidaView*>(b.root().pannelloAperto()->guida())->onFine();
        QVERIFY(!b.stato.modalitaGuida());
        QVERIFY(vistaAllUscita);
        // After finishing the guide the notch is back in the compact state.
        QCOMPARE(b.stato.currentState(), NotchState::compact);
    }

    void theSettingsPageLeadsBackAndToTheGuide()
    {
        Banco b(ini());
        b.impostazioni.setValue(QStringLiteral("guidaVista"), true);
        b.stato.setState(NotchState::expanded);
        b.root().setShowSettings(true);
        b.root().completaAnimazioni();
        auto* pagina = qobject_cast<SettingsView*>(b.root().pannelloAperto()->paginaImpostazioni());
        QVERIFY(pagina);
        // Closing the page only turns the settings off and leaves the notch expanded; asking for
        // the guide from the page turns settings off and enters guide mode.
        emit pagina->chiudi();
        QVERIFY(!b.root().showSettings());
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
        b.root().setShowSettings(true);
        b.root().completaAnimazioni();
        pagina = qobject_cast<SettingsView*>(b.root().pannelloAperto()->paginaImpostazioni());
        QVERIFY(pagina);
        emit pagina->rivediGuida();
        QVERIFY(!b.root().showSettings());
        QVERIFY(b.stato.modalitaGuida());
    }

    void anAnnouncedUpdateIsFlaggedAndWithdrawn()
    {
        FakeClock clock;
        NotchStateManager stato{clock};
        AttivitaManager attivita{clock};
        UserDefaults impostazioni(ini());
        X11Desktop desktop;
        LettoreFeedFinto lettore;
        FabbricaManager f;
        // The factory builds an update manager that believes version 2.0 is running, reads from
        // the fake feed reader and opens no URL.
        f.aggiornamento = [&] {
            AggiornamentoManager::Opzioni o;
            o.versioneInUso = QStringLiteral("2.0");
            o.apriURL = [](const QUrl&) {};
            return std::make_unique<AggiornamentoManager>(impostazioni, clock, lettore, nullptr, o);
        };
        RootNotchView root(stato, attivita, QSize(800, 600),
                           {clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {}, std::move(f)});
        // Building the view makes exactly one request, which the fake reader answers by hand.
        QCOMPARE(lettore.richieste, 1); // the check when the view is built
        // The feed announces 2.1, newer than the 2.0 in use, so the state manager has an update to
        // show.
        lettore.rispondi(QByteArray("{\"versione\":\"2.1\",\"download\":\"https://halvora.app/v\"}"));
        QVERIFY(stato.aggiornamentoDaMostrare());
        // A later check that finds nothing newer withdraws it.
        root.aggiornamentoManager()->controllaAggiornamenti(true);
        lettore.rispondi(QByteArray("{\"versione\":\"2.0\",\"download\":\"https://halvora.app/v\"}"));
        QVERIFY(root.aggiornamentoManager()->versioneDisponibile().isEmpty());
        QVERIFY(!stato.aggiornamentoDaMostrare());
    }

    void tintedNoticeWithoutDetail()
    {
        AttivitaNotch a;
        a.simbolo = QStringLiteral("battery.50");
        a.titolo = QStringLiteral("Alimentazione a batteria");
        a.tinta = QColor(255, 149, 0);
        AttivitaCardView v(a);
        salvaRender(v, QStringLiteral("avviso-tinto"));
        // The view is larger than the 180 by 46 card by 52 in each dimension.
        QCOMPARE(v.size(), QSize(180 + 52, 46 + 52));
    }
};

// QTEST_MAIN builds the application and runs each private slot. The .moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRootNotchView)
#include "tst_RootNotchView.moc"
