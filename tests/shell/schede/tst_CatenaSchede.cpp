/*
 * Tests CatenaSchede's free functions, which decide the closed notch's card, and RotazioneSchede,
 * which cycles the persistent ones. Table rows build Ingressi and check that scegli picks the
 * expected card, which spells out the priority order: alarm, reminder, video, offer, installation,
 * update, notice, then the persistent card. Other rows check visibilitaScheda and richiestaClick,
 * and the rotation test drives RotazioneSchede on a fake clock while the eligible list shrinks
 * underneath it.
 */
#include "schede/CatenaSchede.h"
#include "FakeClock.h"
#include "schede/RotazioneSchede.h"

#include <QSignalSpy>
#include <QTest>

using namespace CatenaSchede;

// Needed so Scheda can serve as a QTest data column.
Q_DECLARE_METATYPE(CatenaSchede::Scheda)

class TestCatenaSchede : public QObject {
    Q_OBJECT

    static Ingressi con(std::function<void(Ingressi&)> f)
    {
        // Rows start from a default Ingressi and set only the fields they name.
        Ingressi in;
        f(in);
        return in;
    }

private slots:
    void chain_data()
    {
        QTest::addColumn<Ingressi>("in");
        QTest::addColumn<Scheda>("attesa");
        using P = SchedaPersistente;
        QTest::newRow("nothing") << Ingressi{} << Scheda::nessuna;
        // With the notch open, even a current notice yields no card.
        QTest::newRow("open shows no card") << con([](auto& i) {
            i.chiusa = false;
            i.attivitaCorrente = true;
        }) << Scheda::nessuna;
        QTest::newRow("due reminder beats video and offer") << con([](auto& i) {
            i.promemoriaDaAvvisare = true;
            i.video = StatoVideo::inRiproduzione;
            i.propostaVideo = true;
        }) << Scheda::promemoria;
        QTest::newRow("due reminder shows in full screen") << con([](auto& i) {
            i.promemoriaDaAvvisare = true;
            i.schermoIntero = true;
        }) << Scheda::promemoria;
        QTest::newRow("ringing alarm in full screen while recording") << con([](auto& i) {
            i.allarmeAttivo = true;
            i.schermoIntero = true;
            i.persistente = P::registrazione;
        }) << Scheda::timer;
        // The ringing alarm beats the due reminder, while the reminder in turn beats video and
        // offer.
        QTest::newRow("ringing alarm silences the due reminder") << con([](auto& i) {
            i.allarmeAttivo = true;
            i.promemoriaDaAvvisare = true;
        }) << Scheda::timer;
        QTest::newRow("video in full screen") << con([](auto& i) {
            i.video = StatoVideo::caricamento;
            i.schermoIntero = true;
        }) << Scheda::video;
        // Full screen hides all of these at once; only the alarm, the reminder and video show
        // through it, per the rows above.
        QTest::newRow("full screen hides offer, install, update, notice, music") << con([](auto& i) {
            i.schermoIntero = true;
            i.propostaVideo = i.installazioneDaSistemare = i.aggiornamentoDisponibile = i.attivitaCorrente = true;
            i.persistente = P::musica;
        }) << Scheda::nessuna;
        QTest::newRow("offer before installation") << con([](auto& i) {
            i.propostaVideo = i.installazioneDaSistemare = true;
        }) << Scheda::propostaVideo;
        QTest::newRow("installation before update") << con([](auto& i) {
            i.installazioneDaSistemare = i.aggiornamentoDisponibile = true;
        }) << Scheda::installazione;
        QTest::newRow("update before notice") << con([](auto& i) {
            i.aggiornamentoDisponibile = i.attivitaCorrente = true;
        }) << Scheda::aggiornamento;
        QTest::newRow("notice before persistent") << con([](auto& i) {
            i.attivitaCorrente = true;
            i.persistente = P::timer;
        }) << Scheda::attivita;
        // The appointment as persistent card is not enough on its own; without its event nothing
        // shows.
        QTest::newRow("appointment needs its event") << con([](auto& i) { i.persistente = P::impegno; })
                                                     << Scheda::nessuna;
        QTest::newRow("usage with its state") << con([](auto& i) {
            i.persistente = P::usoIA;
            i.usoIAPresente = true;
        }) << Scheda::usoIA;
        QTest::newRow("music") << con([](auto& i) { i.persistente = P::musica; }) << Scheda::musica;
    }
    void chain()
    {
        QFETCH(Ingressi, in);
        QFETCH(Scheda, attesa);
        QCOMPARE(scegli(in), attesa);
    }

    void rotationWrapsAndResets()
    {
        // The three true flags give recording, appointment and music, in that order.
        QList<SchedaPersistente> lista = idonee(true, false, true, false, true);
        QCOMPARE(lista, (QList<SchedaPersistente>{SchedaPersistente::registrazione, SchedaPersistente::impegno,
                                                  SchedaPersistente::musica}));
        FakeClock clock;
        // The size is read through the lambda on each tick, so shrinking lista later changes the
        // rotation's next step.
        RotazioneSchede r(clock, [&] { return lista.size(); });
        QSignalSpy spy(&r, &RotazioneSchede::indiceChanged);
        r.avvia();
        // Two periods of 4.5 s move the index from 0 to 1 to 2.
        clock.advance(4.5);
        clock.advance(4.5);
        QCOMPARE(r.indice(), 2);
        QCOMPARE(correntePersistente(lista, r.indice()), SchedaPersistente::musica);
        // 4.49 s is short of a period; the next 0.01 s completes it, and with three eligible cards
        // the index wraps from 2 to 0, announced as animated (true).
        clock.advance(4.49);
        QCOMPARE(r.indice(), 2);
        clock.advance(0.01);
        QCOMPARE(r.indice(), 0); // three eligible and the counter at 2: back to the first
        QCOMPARE(spy.last().first().toBool(), true);

        clock.advance(4.5);
        QCOMPARE(r.indice(), 1);
        // correntePersistente takes the index modulo the list size, so index 1 on a one-card list
        // gives the timer before the rotation ticks.
        lista = {SchedaPersistente::timer}; // shrinks to one
        QCOMPARE(correntePersistente(lista, r.indice()), SchedaPersistente::timer); // modulo, before the tick
        clock.advance(4.5);
        QCOMPARE(r.indice(), 0);
        // On the next tick the index is reset to 0 without animation (false).
        QCOMPARE(spy.last().first().toBool(), false); // reset without animation
        const auto segnali = spy.count();
        // Two more periods with a single card emit no signal.
        clock.advance(9);
        QCOMPARE(spy.count(), segnali); // one card stays put
        // An empty list gives no card, and the negative index -1 still maps onto the one-card
        // list.
        QCOMPARE(correntePersistente({}, 3), std::nullopt);
        QCOMPARE(correntePersistente(lista, -1), SchedaPersistente::timer);
    }

    void flags_data()
    {
        QTest::addColumn<Ingressi>("in");
        QTest::addColumn<bool>("persistente");
        QTest::addColumn<bool>("registrando");
        QTest::addColumn<bool>("visibile");
        QTest::addColumn<bool>("clic");
        // Columns are Ingressi, then persistente and registrando as inputs, then the expected
        // visibility and click flags.
        QTest::newRow("nothing") << Ingressi{} << false << false << false << false;
        QTest::newRow("music shows without clicks") << Ingressi{} << true << false << true << false;
        QTest::newRow("offer alone") << con([](auto& i) { i.propostaVideo = true; }) << false << false << true
                                     << true;
        QTest::newRow("recording takes clicks") << Ingressi{} << true << true << true << true;
        // In full screen the offer and the recording are both hidden, so the card is neither
        // visible nor taking clicks.
        QTest::newRow("full screen, video closed, recording and offer")
            << con([](auto& i) {
                   i.schermoIntero = true;
                   i.propostaVideo = true;
               })
            << true << true << false << false;
        QTest::newRow("full screen, alarm") << con([](auto& i) {
            i.schermoIntero = true;
            i.allarmeAttivo = true;
        }) << false << false << true << true;
        QTest::newRow("full screen, due reminder") << con([](auto& i) {
            i.schermoIntero = true;
            i.promemoriaDaAvvisare = true;
        }) << false << false << true << true;
        QTest::newRow("full screen, paused video") << con([](auto& i) {
            i.schermoIntero = true;
            i.video = StatoVideo::inPausa;
        }) << false << false << true << true;
        QTest::newRow("waiting for permission") << con([](auto& i) { i.video = StatoVideo::attesaPermesso; })
                                                << false << false << true << true;
    }
    // visibilitaScheda takes only the persistente input and richiestaClick only registrando.
    void flags()
    {
        QFETCH(Ingressi, in);
        QFETCH(bool, persistente);
        QFETCH(bool, registrando);
        QFETCH(bool, visibile);
        QFETCH(bool, clic);
        QCOMPARE(visibilitaScheda(in, persistente), visibile);
        QCOMPARE(richiestaClick(in, registrando), clic);
    }

    void hoverFade()
    {
        // The notice and counting timer fade on hover, the timer not when its second argument is
        // true, and the reminder and recording never.
        QVERIFY(sbiadisceAlPassaggio(Scheda::attivita, false));
        QVERIFY(sbiadisceAlPassaggio(Scheda::timer, false));
        QVERIFY(!sbiadisceAlPassaggio(Scheda::timer, true));
        QVERIFY(!sbiadisceAlPassaggio(Scheda::promemoria, false));
        QVERIFY(!sbiadisceAlPassaggio(Scheda::registrazione, false));
        // Of the three combinations tried, only all three true shows the closed content.
        QVERIFY(contenutoChiusoVisibile(true, true, true));
        QVERIFY(!contenutoChiusoVisibile(true, true, false));
        QVERIFY(!contenutoChiusoVisibile(false, false, true));
    }
};

QTEST_MAIN(TestCatenaSchede)
#include "tst_CatenaSchede.moc"
