/*
 * Drives TracciamentoPannello through a fake clock and a fake pointer, and checks what it does to
 * NotchStateManager and to the NotchPanel windows: when the notch opens and closes, which screen
 * rectangles take input, how big the window is, and how drags and presses are followed. Each test
 * builds a Banco, moves the pointer with sposta or writes its state directly, and advances the
 * clock so timed steps run. It then reads the state, the panel's geometry or its input region.
 * Every rectangle is in screen coordinates, worked out from the canvas placed at (560, 0).
 * GeometriaPannello's helpers are checked on their own, without a panel.
 */
#include "FakeClock.h"
#include "FakePuntatore.h"
#include "finestra/GeometriaPannello.h"
#include "finestra/NotchPanel.h"
#include "NotchStateManager.h"
#include "finestra/TracciamentoPannello.h"
#include "schede/VistaAreaScheda.h"

#include <QDragLeaveEvent>
#include <QSignalSpy>
#include <QTest>

// Stands for the toolkit's window of a drag's picture, found by its class.
class QShapedPixmapWindow : public QWindow {
    Q_OBJECT
};

// Panel at (560, 0) on a 1920-wide screen: the notch is centred on x = 960.
class TestTracciamentoPannello : public QObject {
    Q_OBJECT

    struct Banco {
        FakeClock clock;
        // The fake pointer: sposta reports a move, while its s field holds the raw position,
        // button and out-of-sight flags that the tracker's watches read without any move being
        // reported.
        FakePuntatore puntatore;
        // Built on the same fake clock as the tracker, so one advance drives every timed step in
        // the test.
        NotchStateManager stato{clock};
        NotchPanel pannello{QSize(800, 600)};
        QWidget* tela = new QWidget(&pannello); // the content, laid out on the canvas
        // Declared after everything it is handed, so declaration order builds it after them and
        // destroys it before them.
        TracciamentoPannello t{stato, puntatore, clock, pannello};
        Banco()
        {
            tela->resize(800, 600);
            pannello.impostaContenuto(tela);
            // As the delegate wires them.
            pannello.setAlTermineDelGesto([this] { t.aggiornaInterattivita(); });
            // Every state change re-evaluates interactivity, the same path the gesture's end takes
            // just above.
            QObject::connect(&stato, &NotchStateManager::cambiato, &t, &TracciamentoPannello::aggiornaInterattivita);
            // Canvas x = 560 puts the 800-wide panel's centre at 560 + 400 = 960, where every
            // expected rectangle below is centred.
            pannello.posizionaTela({560, 0});
            pannello.mostra();
        }
    };

private slots:
    // Closed strip: 180 wide centred on 960 gives 870..1050, 32 high, and the edge tab leaves only
    // its top 5 rows. Open: 460 wide gives 730..1190, 390 high, whatever the tab says.
    void zonaHover_data()
    {
        QTest::addColumn<bool>("aperta");
        QTest::addColumn<bool>("linguetta");
        QTest::addColumn<QRectF>("attesa");
        QTest::newRow("closed") << false << false << QRectF(870, 0, 180, 32);
        QTest::newRow("closed, discreet edge tab") << false << true << QRectF(870, 0, 180, 5);
        QTest::newRow("open on tray") << true << false << QRectF(730, 0, 460, 390);
        QTest::newRow("open ignores the edge tab") << true << true << QRectF(730, 0, 460, 390);
    }
    void zonaHover()
    {
        QFETCH(bool, aperta);
        QFETCH(bool, linguetta);
        QFETCH(QRectF, attesa);
        Banco b;
        b.stato.setLinguettaAttiva(linguetta);
        if (aperta)
            b.stato.setState(NotchState::expanded);
        QCOMPARE(b.t.zonaHover(), attesa);
    }

    // The hover zone opens with no delay. Once the pointer is out, the notch stays expanded until
    // the clock moves on, and 0.181 s later it is compact.
    void enteringOpensAtOnceAndLeavingClosesAfterTheGrace()
    {
        Banco b;
        b.puntatore.sposta({960, 10});
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
        b.puntatore.sposta({960, 700});
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
        b.clock.advance(0.181);
        QCOMPARE(b.stato.currentState(), NotchState::compact);
    }

    // A pointer flagged fuoriVista counts as away even while its reported position is inside. The
    // notch closes as if it had left, card hover is not set, and nearness is not reported.
    void aPointerOutOfSightIsAway()
    {
        Banco b;
        b.stato.setIsSchedaVisibile(true);
        b.puntatore.sposta({960, 60}); // on the card: 870..1050 across, 40..86 down
        QVERIFY(b.stato.isMediaCardHovered());
        b.puntatore.sposta({960, 10});
        // XWayland keeps telling the last place it saw, inside.
        b.puntatore.s.fuoriVista = true;
        // Same inside position as before, now flagged: 0.181 s later the notch closes just as if
        // the pointer had gone.
        b.puntatore.sposta({960, 10});
        b.clock.advance(0.181);
        QCOMPARE(b.stato.currentState(), NotchState::compact);
        b.puntatore.sposta({960, 60});
        QVERIFY(!b.stato.isMediaCardHovered());
        QVERIFY(!b.puntatore.vicino);
    }

    // Window = drawn area plus 30 around and 12 more below. Closed: 870 - 30 = 840, 180 + 60 = 240
    // wide, 32 + 30 + 12 = 74 high. Open: 730 - 30 = 700, 460 + 60 = 520, 390 + 42 = 432.
    void theWindowCoversWhatIsDrawnAndGivesItBackOnceItRests()
    {
        Banco b;
        // Closed: the strip (870..1050, 0..32) and its shadow, 30 around and 12 more below.
        QCOMPARE(b.pannello.geometry(), QRect(840, 0, 240, 74));
        b.puntatore.sposta({960, 10});
        QCOMPARE(b.pannello.geometry(), QRect(700, 0, 520, 432)); // open on tray at once
        b.puntatore.sposta({960, 700});
        b.clock.advance(0.5); // closed, the shape still shrinking
        QCOMPARE(b.stato.currentState(), NotchState::compact);
        // Closed 0.5 s on, the window keeps the open size; after 1.2 s in all it is back to the
        // closed one.
        QCOMPARE(b.pannello.geometry(), QRect(700, 0, 520, 432));
        b.clock.advance(0.7);
        QCOMPARE(b.pannello.geometry(), QRect(840, 0, 240, 74));
        // Marker with an 8-pixel gap on top: canvas (250, 32) is screen (810, 32), so the card
        // itself starts at y 40.
        auto* marcatore = new VistaAreaScheda(8, b.tela);
        marcatore->setGeometry(250, 32, 300, 54); // a card 810..1110, 40..86
        marcatore->show();
        // The marker now sets the bounds: 810 - 30 = 780 and 1110 + 30 = 1140 give 360 wide; 86 +
        // 30 + 12 = 128 high.
        QCOMPARE(b.pannello.geometry(), QRect(780, 0, 360, 128));
        // The content stays where it was laid out on the canvas.
        QCOMPARE(marcatore->mapToGlobal(QPoint(0, 8)), QPoint(810, 40));
    }

    // The cards' own window (XWayland's, where a window takes every press
    // over it) gives a gone card's place back a second later, however the
    // pointer goes on moving, and at once when the panel opens: left there,
    // it took the open panel's tabs.
    void theCardsWindowGivesBackAGoneCardWhileThePointerMoves()
    {
        // A second NotchPanel plays the cards' window, wired to the tracker like the main one and
        // handed over with aggiungiFinestraSchede.
        Banco b;
        NotchPanel schede{QSize(800, 600)};
        auto* tela = new QWidget(&schede);
        tela->resize(800, 600);
        schede.impostaContenuto(tela);
        schede.setAlTermineDelGesto([&b] { b.t.aggiornaInterattivita(); });
        schede.posizionaTela({560, 0});
        schede.mostra();
        b.t.aggiungiFinestraSchede(schede);
        auto* carta = new VistaAreaScheda(8, tela);
        carta->setGeometry(310, 32, 180, 54); // a notice 870..1050, 40..86
        carta->show();
        // The cards' window covers the marker's rectangle exactly, gap included (y 32..86), with
        // no shadow margin.
        QCOMPARE(schede.geometry(), QRect(870, 32, 180, 54));
        carta->hide();
        // Eight 0.3 s steps, 2.4 s in all, each with a fresh pointer move: the moves do not keep
        // putting off the give-back.
        for (int i = 0; i < 8; ++i) {
            b.clock.advance(0.3);
            b.puntatore.sposta({960, 300 + i});
        }
        QCOMPARE(schede.geometry().size(), QSize(1, 1)); // the one point the strip covers anyway
        // Opened as a card leaves, the panel's tabs are free at once.
        carta->show();
        QCOMPARE(schede.geometry(), QRect(870, 32, 180, 54));
        carta->hide();
        b.puntatore.sposta({960, 10});
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
        QCOMPARE(schede.geometry().size(), QSize(1, 1));
    }

    // Open tray ends at y 390 and spans x 730..1190. The margin holds the pointer 11 px out but
    // not 13, on every side tried.
    void exitMargin_data()
    {
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<bool>("restaAperta");
        // Open on tray: 730..1190 across, 0..390 down.
        QTest::newRow("11 below") << QPointF(960, 401) << true;
        QTest::newRow("13 below") << QPointF(960, 403) << false;
        QTest::newRow("11 left") << QPointF(719, 100) << true;
        QTest::newRow("13 right") << QPointF(1203, 100) << false;
    }
    void exitMargin()
    {
        QFETCH(QPointF, punto);
        QFETCH(bool, restaAperta);
        Banco b;
        b.puntatore.sposta({960, 10});
        b.puntatore.sposta(punto);
        // One second, well past the 0.181 s close, so only the margin can keep the notch open.
        b.clock.advance(1);
        QCOMPARE(b.stato.currentState() == NotchState::expanded, restaAperta);
    }

    void closedNotchHasNoMargin()
    {
        Banco b;
        b.puntatore.sposta({960, 33}); // one below the 32-high strip
        QCOMPARE(b.stato.currentState(), NotchState::compact);
    }

    // With the edge tab on, y 10 is inside the normal strip but below the tab's 5 rows, so it does
    // not open; y 3 does.
    void discreetModeOpensOnlyAtTheEdge()
    {
        Banco b;
        b.stato.setLinguettaAttiva(true);
        b.puntatore.sposta({960, 10});
        QCOMPARE(b.stato.currentState(), NotchState::compact);
        b.puntatore.sposta({960, 3});
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
    }

    // The spy counts changes of isMediaCardHovered: a second move on the card adds none, and y 87,
    // one below the card's bottom 86, adds the second.
    void cardHoverIsWrittenOnlyOnChange()
    {
        Banco b;
        QSignalSpy spy(&b.stato, &NotchStateManager::isMediaCardHoveredChanged);
        b.puntatore.sposta({960, 60}); // over the card, but no card is up
        QVERIFY(!b.stato.isMediaCardHovered());
        b.stato.setIsSchedaVisibile(true);
        b.puntatore.sposta({960, 60}); // card: 870..1050 across, 40..86 down
        b.puntatore.sposta({961, 61});
        QVERIFY(b.stato.isMediaCardHovered());
        QCOMPARE(spy.count(), 1);
        b.puntatore.sposta({960, 87});
        QVERIFY(!b.stato.isMediaCardHovered());
        QCOMPARE(spy.count(), 2);
    }

    void regioni_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("quante");
        QTest::newRow("nothing up: the strip") << "niente" << 1;
        QTest::newRow("card takes clicks") << "clic" << 2;
        QTest::newRow("installation card") << "installazione" << 2;
        QTest::newRow("update card") << "aggiornamento" << 2;
        QTest::newRow("open") << "aperta" << 1;
        QTest::newRow("capture hides everything") << "cattura" << 0;
    }
    // regioniCliccabili is called directly with a frame and one card rectangle. The closed strip
    // comes first, and the card comes second only when one of the flags calls for it. Open gives
    // only the tray rectangle, and a capture gives none.
    void regioni()
    {
        QFETCH(QString, caso);
        QFETCH(int, quante);
        FakeClock clock;
        NotchStateManager s(clock);
        // The same frame the Banco panel gets: x 560, 800 x 600.
        const QRectF frame(560, 0, 800, 600);
        const QList<QRectF> schede{QRectF(870, 40, 180, 46)};
        if (caso == "clic")
            s.setSchedaRichiedeClick(true);
        if (caso == "installazione")
            s.setInstallazioneDaSistemare(true);
        if (caso == "aggiornamento")
            s.setAggiornamentoDaMostrare(true);
        if (caso == "aperta" || caso == "cattura")
            s.setState(NotchState::expanded);
        if (caso == "cattura")
            s.setCatturaInCorso(true);
        const auto r = GeometriaPannello::regioniCliccabili(s, frame, schede);
        QCOMPARE(r.size(), quante);
        if (caso == "aperta")
            QCOMPARE(r.first(), QRectF(730, 0, 460, 390));
        else if (quante)
            QCOMPARE(r.first(), QRectF(870, 0, 180, 32));
        if (quante == 2)
            QCOMPARE(r.last(), schede.first());
    }

    // y 36 falls in the marker's top gap (32..40), outside both the strip (0..32) and the card
    // (40..86).
    void theStripAndALiveCardTakeThePointerBeforeItComes_data()
    {
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<bool>("preso");
        QTest::newRow("on the card") << QPoint(960, 60) << true;
        QTest::newRow("on the strip") << QPoint(960, 10) << true;
        QTest::newRow("in the 8-pixel gap above the card") << QPoint(960, 36) << false;
        QTest::newRow("below the card") << QPoint(960, 300) << false;
    }
    void theStripAndALiveCardTakeThePointerBeforeItComes()
    {
        QFETCH(QPoint, punto);
        QFETCH(bool, preso);
        Banco b;
        auto* marcatore = new VistaAreaScheda(8, b.tela);
        marcatore->setGeometry(310, 32, 180, 54); // card 870..1050, 40..86 on screen
        marcatore->show();
        b.stato.setSchedaRichiedeClick(true);
        // The pointer was never seen near: a warp there must still land on the panel.
        b.puntatore.sposta({100, 900});
        // The input region is read with the pointer far off, so it must already hold the strip and
        // the card.
        QCOMPARE(b.pannello.regioneInput().contains(punto), preso);
    }

    // A marker counts as a card only when shown and when its gap is less than its height: a 54 gap
    // on a 54-high marker leaves nothing.
    void markersThatGiveNothing_data()
    {
        QTest::addColumn<double>("distacco");
        QTest::addColumn<bool>("nascosto");
        QTest::addColumn<int>("quanti");
        QTest::newRow("plain") << 8.0 << false << 1;
        QTest::newRow("gap as tall as the marker") << 54.0 << false << 0;
        QTest::newRow("gap taller") << 80.0 << false << 0;
        QTest::newRow("hidden") << 8.0 << true << 0;
    }
    void markersThatGiveNothing()
    {
        QFETCH(double, distacco);
        QFETCH(bool, nascosto);
        QFETCH(int, quanti);
        Banco b;
        auto* marcatore = new VistaAreaScheda(distacco, b.tela);
        marcatore->setGeometry(310, 32, 180, 54);
        marcatore->setVisible(!nascosto);
        QCOMPARE(b.pannello.rettangoliSchede().size(), quanti);
    }

    void pressOnACardKeepsThePanelUntilRelease()
    {
        Banco b;
        auto* marcatore = new VistaAreaScheda(8, b.tela);
        marcatore->setGeometry(310, 32, 180, 54);
        marcatore->show();
        b.stato.setSchedaRichiedeClick(true);
        b.puntatore.sposta({960, 60});
        QTest::mousePress(b.pannello.windowHandle(), Qt::LeftButton, {}, QPoint(400, 60));
        QVERIFY(b.pannello.gestoInCorso());
        // With the button held and the card no longer asking for clicks, the input region still
        // keeps the card until the gesture ends.
        b.puntatore.s.pulsantePremuto = true;
        b.stato.setSchedaRichiedeClick(false); // the card gives way under the held button
        b.puntatore.sposta({960, 300});
        QVERIFY(b.pannello.regioneInput().contains(QPoint(960, 60)));
        b.puntatore.s.pulsantePremuto = false;
        // Releasing ends the gesture, which runs the callback wired in Banco and so
        // aggiornaInterattivita.
        QTest::mouseRelease(b.pannello.windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
        QVERIFY(!b.pannello.gestoInCorso());
        // The end of the gesture re-evaluated the regions.
        QVERIFY(!b.pannello.regioneInput().contains(QPoint(960, 60)));
    }

    void pressInTheOpenNotchStartsNoGesture()
    {
        Banco b;
        b.puntatore.sposta({960, 10});
        QTest::mousePress(b.pannello.windowHandle(), Qt::LeftButton, {}, QPoint(400, 10));
        // A press inside the open notch starts no gesture, unlike a press on a card that takes
        // clicks.
        QVERIFY(!b.pannello.gestoInCorso());
        QTest::mouseRelease(b.pannello.windowHandle(), Qt::LeftButton, {}, QPoint(400, 10));
    }

    void clickElsewhereClosesOnlyAHotKeyOpening()
    {
        Banco b;
        b.stato.toggleFromHotKey();
        b.puntatore.sposta({100, 700});
        // premi presses at the current position; far from a hot-key opening, the press closes the
        // notch.
        b.puntatore.premi();
        QCOMPARE(b.stato.currentState(), NotchState::compact);

        b.puntatore.premi(false);
        b.puntatore.sposta({960, 10}); // hover opening
        b.puntatore.sposta({960, 395}); // still inside the margin
        // A hover opening is not closed by a press, even one at y 395 within its exit margin.
        b.puntatore.premi();
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
    }

    void clickInsideAHotKeyOpeningKeepsItOpen()
    {
        Banco b;
        b.stato.toggleFromHotKey();
        b.puntatore.sposta({960, 100});
        b.puntatore.premi();
        QCOMPARE(b.stato.currentState(), NotchState::expanded);
    }

    // esce moves the pointer to y 395, which is inside the hover exit margin yet outside the open
    // content the watch checks.
    void dragWatch_data()
    {
        QTest::addColumn<bool>("esce");
        QTest::addColumn<bool>("tastiera");
        QTest::addColumn<bool>("apertaAllaFine");
        QTest::newRow("released inside") << false << false << true;
        QTest::newRow("leaves the open content") << true << false << false;
        QTest::newRow("leaves a hot-key opening") << true << true << false;
    }
    void dragWatch()
    {
        QFETCH(bool, esce);
        QFETCH(bool, tastiera);
        QFETCH(bool, apertaAllaFine);
        Banco b;
        if (tastiera)
            b.stato.toggleFromHotKey();
        else
            b.puntatore.sposta({960, 10});
        // Position and pressed button are written together, as a drag under way would leave them.
        b.puntatore.s = {{960, 100}, true};
        b.t.avviaVigilanzaTrascinamento();
        // The watch works on the clock: after one 0.04 s tick it is running.
        b.clock.advance(0.04);
        QVERIFY(b.t.vigilanzaAttiva());
        // Moves are not reported to the tracker: only the watch sees them.
        b.puntatore.s.posizione = esce ? QPointF(960, 395) : QPointF(960, 200);
        // Within one more tick, a pointer past the content closes the notch without the 0.181 s
        // grace, and the watch stops itself; with the pointer inside, both stay.
        b.clock.advance(0.04);
        QCOMPARE(b.stato.currentState() == NotchState::expanded, apertaAllaFine);
        QCOMPARE(b.t.vigilanzaAttiva(), !esce);
        b.puntatore.s.pulsantePremuto = false;
        // Once the button is up, the next tick ends the watch, and the notch stays as it was.
        b.clock.advance(0.04);
        QVERIFY(!b.t.vigilanzaAttiva());
        QCOMPARE(b.stato.currentState() == NotchState::expanded, apertaAllaFine);
        // The panel keeps to its regions until the drag itself has ended.
        QVERIFY(b.pannello.trascinamentoInCorso());
        // Only concludiTrascinamento clears the panel's drag flag.
        b.t.concludiTrascinamento();
        QVERIFY(!b.pannello.trascinamentoInCorso());
    }

    // The toolkit's drag may hear of the pointer going out before the watch
    // does: its leaving the window closes the notch at once. Esc calls the
    // drag off with a leave too, once the drag's picture is hidden.
    void aDragLeavingThePanelsWindowClosesAtOnce_data()
    {
        // immagine sets whether a QShapedPixmapWindow is visible when the leave arrives.
        QTest::addColumn<bool>("immagine");
        QTest::newRow("gone out") << true;
        QTest::newRow("called off") << false;
    }
    void aDragLeavingThePanelsWindowClosesAtOnce()
    {
        QFETCH(bool, immagine);
        Banco b;
        QShapedPixmapWindow figura;
        figura.setVisible(immagine);
        b.puntatore.sposta({960, 10});
        b.puntatore.s = {{960, 100}, true};
        b.t.avviaVigilanzaTrascinamento();
        QDragLeaveEvent uscita;
        // While the drag's picture shows, a leave sent to the panel's window closes the notch at
        // once and ends the watch. With the picture hidden, it does neither, and the drag flag
        // stays either way.
        QCoreApplication::sendEvent(b.pannello.windowHandle(), &uscita);
        QCOMPARE(b.stato.currentState() == NotchState::compact, immagine);
        QCOMPARE(b.t.vigilanzaAttiva(), !immagine);
        QVERIFY(b.pannello.trascinamentoInCorso());
    }

    // Strip bottom 32 + 48 = 80, so y 79 is near and 81 is not; x 830 is 40 left of 870, still
    // near. During a drag any position counts.
    void closeWatchOnlyNearTheNotchOrDuringADrag_data()
    {
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<bool>("trascina");
        QTest::addColumn<bool>("vicino");
        // Closed strip: 870..1050 across, 0..32 down; 48 around it counts as near.
        QTest::newRow("far away") << QPointF(100, 900) << false << false;
        QTest::newRow("just below the strip") << QPointF(960, 79) << false << true;
        QTest::newRow("beyond the nearness") << QPointF(960, 81) << false << false;
        QTest::newRow("beside the strip") << QPointF(830, 10) << false << true;
        QTest::newRow("far away while dragging") << QPointF(100, 900) << true << true;
    }
    void closeWatchOnlyNearTheNotchOrDuringADrag()
    {
        QFETCH(QPointF, punto);
        QFETCH(bool, trascina);
        QFETCH(bool, vicino);
        Banco b;
        b.puntatore.s.pulsantePremuto = trascina;
        if (trascina)
            b.t.avviaVigilanzaTrascinamento();
        b.puntatore.sposta(punto);
        QCOMPARE(b.puntatore.vicino, vicino);
        b.puntatore.s.pulsantePremuto = false;
        // Button up and one tick later, the drag watch is gone, so a far position is no longer
        // near.
        b.clock.advance(0.04); // released: the watch ends
        b.puntatore.sposta({100, 900});
        QVERIFY(!b.puntatore.vicino);
    }

    void framePannelloHangsFromTheNotch()
    {
        ScreenInfo s;
        s.frame = QRectF(1920, 0, 1512, 982);
        s.visibleFrame = s.frame;
        s.areaSuperioreSinistra = QRectF(1920, 0, 600, 32);
        s.areaSuperioreDestra = QRectF(1920 + 912, 0, 600, 32);
        // The notch is the gap between the two top areas, 600..912 from the screen's left, centred
        // at (600 + 912) / 2 = 756. An 800-wide frame hangs from it at 1920 + 756 - 400, from y 0,
        // 600 high.
        QCOMPARE(GeometriaPannello::framePannello(s), QRectF(1920 + 756 - 400, 0, 800, 600));
    }
};

QTEST_MAIN(TestTracciamentoPannello)
#include "tst_TracciamentoPannello.moc"
