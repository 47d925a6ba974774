#include "servizi/MonitorSchermoIntero.h"
#include "X11Desktop.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// On a virtual display with a window manager: a window of the test goes
// full screen and back through the window manager, as a user's would.
class TestMonitorSchermoIntero : public QObject {
    Q_OBJECT

    static void wmctrl(const QString& azione)
    {
        QProcess::execute(QStringLiteral("wmctrl"),
                          {QStringLiteral("-r"), QStringLiteral(":ACTIVE:"), QStringLiteral("-b"), azione});
    }

private slots:
    void followsTheActiveWindowsFullScreenState()
    {
        X11Desktop desktop;
        QVERIFY(desktop.connesso());
        MonitorSchermoIntero monitor(desktop);
        QSignalSpy spy(&monitor, &MonitorSchermoIntero::attivoChanged);
        QWidget finestra;
        finestra.setWindowTitle(QStringLiteral("prova"));
        finestra.resize(400, 300);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QTRY_COMPARE(desktop.finestraAttiva(), static_cast<uint32_t>(finestra.winId()));
        QVERIFY(!monitor.attivo());

        // A loaded window manager can pass through states on the way (the
        // window briefly not active); every change is still published once.
        QVector<bool> visti;
        connect(&monitor, &MonitorSchermoIntero::attivoChanged, this, [&] { visti << monitor.attivo(); });
        auto alternati = [&] {
            for (qsizetype i = 1; i < visti.size(); ++i)
                if (visti[i] == visti[i - 1])
                    return false;
            return true;
        };

        wmctrl(QStringLiteral("add,fullscreen"));
        QTRY_VERIFY(monitor.attivo());
        QTRY_COMPARE(visti.size() % 2, 1);
        const qsizetype dopoIntero = spy.count();
        wmctrl(QStringLiteral("add,above")); // another state change, still full screen
        QTest::qWait(200);
        QCOMPARE(spy.count(), dopoIntero); // published only on change
        wmctrl(QStringLiteral("remove,fullscreen"));
        QTRY_VERIFY(!monitor.attivo());
        QVERIFY(spy.count() > dopoIntero);
        QVERIFY(alternati());
        QCOMPARE(visti.first(), true);
        QCOMPARE(visti.last(), false);
    }
};

QTEST_MAIN(TestMonitorSchermoIntero)
#include "tst_MonitorSchermoIntero.moc"
