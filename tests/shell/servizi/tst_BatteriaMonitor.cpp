/*
 * Checks the power notices three ways. First, a table of before and after readings is fed straight
 * to Reazioni::avvisoAlimentazione. Second, a hand-built power-supply folder is read by
 * BatteriaMonitor::leggiSys and read again as a test clock advances. Third, python3-dbusmock's
 * upower template runs on the session bus, and the test sets its properties over D-Bus. In that
 * last test each statoChanged is turned into a notice on an AttivitaManager, and the notice's
 * lifetime is timed. The dbusmock process is a member so that cleanupTestCase can stop it.
 */
#include "AttivitaManager.h"
#include "servizi/BatteriaMonitor.h"
#include "Colori.h"
#include "FakeClock.h"
#include "radice/Reazioni.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest data columns and QFETCH carry an optional reading, including the empty one that
// stands for no earlier reading.
Q_DECLARE_METATYPE(std::optional<StatoAlimentazione>)

namespace {
// Bus name and object path of the UPower service and its display device, plus the dbusmock control
// interface used to change them.
const QString kServizio = QStringLiteral("org.freedesktop.UPower");
const QString kDisplay = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

// Shorthand for a reading in the order on mains, charging, percentage; st(true, true, 57) is
// plugged in and charging at 57.
std::optional<StatoAlimentazione> st(bool corrente, bool carica, int p)
{
    return StatoAlimentazione{corrente, carica, p};
}
} // namespace

// The power notices against a stand-in UPower (python3-dbusmock's template)
// on the test's private session bus, plus the kernel-folder fallback.
class TestBatteriaMonitor : public QObject {
    Q_OBJECT
    QProcess mock;

    // Sets the display device's State and Percentage through dbusmock's SetDeviceProperties, then
    // OnBattery on the root object through the standard Properties.Set. Neither reply is checked,
    // so the QTRY comparisons that follow are what show the values arrived.
    static void imposta(bool batteria, uint stato, double percentuale)
    {
        QDBusInterface radice(kServizio, QStringLiteral("/org/freedesktop/UPower"),
                              QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
        QDBusInterface dispositivo(kServizio, QStringLiteral("/org/freedesktop/UPower"), kMock,
                                   QDBusConnection::sessionBus());
        QVariantMap prop{{QStringLiteral("State"), QVariant::fromValue(stato)},
                         {QStringLiteral("Percentage"), percentuale},
                         {QStringLiteral("IsPresent"), true}};
        dispositivo.call(QStringLiteral("SetDeviceProperties"), QVariant::fromValue(QDBusObjectPath(kDisplay)),
                         prop);
        radice.call(QStringLiteral("Set"), QStringLiteral("org.freedesktop.UPower"), QStringLiteral("OnBattery"),
                    QVariant::fromValue(QDBusVariant(batteria)));
    }

private slots:
    // An empty title, symbol and tint mean no notice is expected. Rows 20 and 21 place the orange
    // tint at 20 and not at 21 when unplugged. A first reading, a charge drop alone, and charging
    // starting while already on mains raise nothing.
    void notices_data()
    {
        QTest::addColumn<std::optional<StatoAlimentazione>>("prima");
        QTest::addColumn<std::optional<StatoAlimentazione>>("dopo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QColor>("tinta");
        QTest::newRow("plugged in, charging") << st(false, false, 40) << st(true, true, 40) << "In carica"
                                              << "battery.100.bolt" << Colori::verde();
        QTest::newRow("plugged in, full") << st(false, false, 100) << st(true, false, 100)
                                          << "Alimentatore collegato" << "powerplug.fill" << Colori::verde();
        QTest::newRow("unplugged at 20") << st(true, false, 20) << st(false, false, 20)
                                         << "Alimentazione a batteria" << "battery.50" << Colori::arancione();
        QTest::newRow("unplugged at 21") << st(true, false, 21) << st(false, false, 21)
                                         << "Alimentazione a batteria" << "battery.50" << QColor();
        QTest::newRow("first reading") << std::optional<StatoAlimentazione>() << st(true, true, 50) << ""
                                       << "" << QColor();
        QTest::newRow("charge alone") << st(false, false, 50) << st(false, false, 49) << "" << "" << QColor();
        QTest::newRow("charging alone") << st(true, false, 50) << st(true, true, 50) << "" << "" << QColor();
    }
    void notices()
    {
        QFETCH(std::optional<StatoAlimentazione>, prima);
        QFETCH(std::optional<StatoAlimentazione>, dopo);
        QFETCH(QString, titolo);
        QFETCH(QString, simbolo);
        QFETCH(QColor, tinta);
        const auto a = Reazioni::avvisoAlimentazione(prima, dopo);
        // A notice is expected exactly when the row has a title.
        QCOMPARE(a.has_value(), !titolo.isEmpty());
        if (!a)
            return;
        QCOMPARE(a->titolo, titolo);
        QCOMPARE(a->simbolo, simbolo);
        QCOMPARE(a->tinta.value_or(QColor()), tinta);
        // Every notice carries the new percentage as its detail, so 20 becomes "20%".
        QCOMPARE(*a->dettaglio, QStringLiteral("%1%").arg(dopo->percentuale));
    }

    void kernelFolderFallback()
    {
        QTemporaryDir dir;
        // Writes one value with a trailing newline, the way kernel attribute files end, and
        // creates the folder first.
        auto scrivi = [&](const QString& f, const QByteArray& v) {
            QDir().mkpath(QFileInfo(dir.filePath(f)).path());
            QFile file(dir.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(v + '\n');
        };
        QCOMPARE(BatteriaMonitor::leggiSys(dir.path()), std::nullopt); // no battery
        scrivi(QStringLiteral("AC/type"), "Mains");
        scrivi(QStringLiteral("AC/online"), "0");
        scrivi(QStringLiteral("BAT0/type"), "Battery");
        scrivi(QStringLiteral("BAT0/capacity"), "137");
        scrivi(QStringLiteral("BAT0/status"), "Discharging");
        // Capacity 137 reads as 100; AC offline and Discharging give not on mains and not
        // charging.
        QCOMPARE(BatteriaMonitor::leggiSys(dir.path()), st(false, false, 100)); // clamped
        scrivi(QStringLiteral("AC/online"), "1");
        scrivi(QStringLiteral("BAT0/capacity"), "62.9");
        // 62.9 becomes 62, so the fraction is dropped rather than rounded; status still says
        // Discharging, so charging stays false although AC is online.
        QCOMPARE(BatteriaMonitor::leggiSys(dir.path()), st(true, false, 62));

        FakeClock clock;
        // A connection under a name never opened is not connected, so the monitor must fall back
        // to the folder passed as the third argument.
        BatteriaMonitor m(clock, QDBusConnection(QStringLiteral("nessuno")), dir.path());
        QVERIFY(!m.usaUPower());
        QCOMPARE(m.stato(), st(true, false, 62));
        QSignalSpy spy(&m, &BatteriaMonitor::statoChanged);
        // Thirty seconds on the test clock are enough for the folder to be read again.
        clock.advance(30);
        QCOMPARE(spy.count(), 0); // same reading, nothing published
        scrivi(QStringLiteral("AC/online"), "0");
        clock.advance(30);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m.stato(), st(false, false, 62));
        // Negative and NaN percentages both become 0.
        QCOMPARE(BatteriaMonitor::percentualeSicura(-3), 0);
        QCOMPARE(BatteriaMonitor::percentualeSicura(std::nan("")), 0);
    }

    void upowerChangesBecomeNotices()
    {
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                    QStringLiteral("--template"), QStringLiteral("upower")});
        QVERIFY(mock.waitForStarted());
        // The service name only appears once the template is loaded, so this waits up to ten
        // seconds before any property is set.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(kServizio), 10000);
        imposta(false, 1, 57.0); // on mains, charging

        FakeClock clock;
        AttivitaManager attivita(clock);
        // Built after the properties are set, so its first reading is already the charging one.
        BatteriaMonitor m(clock, QDBusConnection::sessionBus());
        QVERIFY(m.usaUPower());
        // The slot gets the previous reading and compares it with the current one; a change worth
        // a notice is shown for Reazioni::kDurataAvviso.
        QObject::connect(&m, &BatteriaMonitor::statoChanged, [&](const std::optional<StatoAlimentazione>& prima) {
            if (auto a = Reazioni::avvisoAlimentazione(prima, m.stato()))
                attivita.mostra(*a, Reazioni::kDurataAvviso);
        });
        QTRY_COMPARE(m.stato(), st(true, true, 57));
        QVERIFY(!attivita.corrente()); // the first reading raises nothing

        imposta(true, 2, 20.0); // unplugged at 20 %
        QTRY_COMPARE(m.stato(), st(false, false, 20));
        QVERIFY(attivita.corrente());
        QCOMPARE(attivita.corrente()->titolo, QStringLiteral("Alimentazione a batteria"));
        QCOMPARE(attivita.corrente()->tinta, Colori::arancione());
        // Still shown at 3.9 s and gone at 4.0 s, which pins the notice's lifetime to four
        // seconds.
        clock.advance(3.9);
        QVERIFY(attivita.corrente());
        clock.advance(0.1);
        QVERIFY(!attivita.corrente()); // 4 s

        imposta(false, 1, 21.0); // plugged in again
        QTRY_COMPARE(m.stato(), st(true, true, 21));
        // Plugged in at 21 and charging gives the green "In carica"; orange belongs only to the
        // unplugged case at 20.
        QCOMPARE(attivita.corrente()->titolo, QStringLiteral("In carica"));
        QCOMPARE(attivita.corrente()->tinta, Colori::verde());
    }

    // Runs once after all tests, so the mock started in the UPower test is stopped even when that
    // test fails partway.
    void cleanupTestCase()
    {
        mock.terminate();
        mock.waitForFinished();
    }
};

QTEST_MAIN(TestBatteriaMonitor)
#include "tst_BatteriaMonitor.moc"
