#include "LavoriEds.h"

#include <QTest>

// A job is cut short when the limit named reaches it: while it runs, or
// before it begins; a later job starts clean.
class TestLavoriEds : public QObject {
    Q_OBJECT

private slots:
    void cutShortUpToTheJobNamed_data()
    {
        QTest::addColumn<quint64>("primaDi");   // interrompi before job 3 begins (0: none)
        QTest::addColumn<quint64>("durante");   // interrompi while it runs (0: none)
        QTest::addColumn<bool>("interrotto");
        QTest::newRow("nothing asked") << quint64(0) << quint64(0) << false;
        QTest::newRow("named before it begins") << quint64(3) << quint64(0) << true;
        QTest::newRow("a later one named before") << quint64(5) << quint64(0) << true;
        QTest::newRow("an earlier one named before") << quint64(2) << quint64(0) << false;
        QTest::newRow("named while it runs") << quint64(0) << quint64(3) << true;
        QTest::newRow("a later one named while it runs") << quint64(0) << quint64(4) << true;
        QTest::newRow("an earlier one named while it runs") << quint64(0) << quint64(2) << false;
    }
    void cutShortUpToTheJobNamed()
    {
        QFETCH(quint64, primaDi);
        QFETCH(quint64, durante);
        QFETCH(bool, interrotto);
        LavoriEds lavori;
        lavori.inizio(2);
        if (primaDi)
            lavori.interrompi(primaDi);
        lavori.inizio(3);
        QVERIFY(lavori.annulla());
        if (durante)
            lavori.interrompi(durante);
        QCOMPARE(lavori.interrotto(), interrotto);
        // The job after the last one named starts clean.
        lavori.inizio(std::max({primaDi, durante, quint64(3)}) + 1);
        QVERIFY(!lavori.interrotto());
    }
};

QTEST_MAIN(TestLavoriEds)
#include "tst_LavoriEds.moc"
