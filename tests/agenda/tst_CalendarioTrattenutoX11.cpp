// The real application, on a virtual display, with the calendar store's
// names held by a process that serves nothing: the open calendar tab stands
// still, costs nothing and asks the store nothing while nothing changes.
#include "AppRealeX11.h"
#include "pannello/BarraSchede.h"
#include "BusEds.h"
#include "TestOutput.h"

#include <QScopeGuard>
#include <unistd.h>

namespace {

// User and system time the process has used, in milliseconds.
qint64 tempoCpu(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray riga = f.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> campi = riga.mid(riga.lastIndexOf(')') + 2).split(' ');
    return (campi.value(11).toLongLong() + campi.value(12).toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

class TestCalendarioTrattenutoX11 : public QObject {
    Q_OBJECT

private slots:
    void aHeldStoreKeepsTheOpenTabStillAndIsNotAskedAgain()
    {
        BusEds bus;
        QVERIFY(bus.pronto());
        QProcess tiene;
        tiene.start(QStringLiteral(HALVORA_TIENE_EDS));
        QVERIFY(tiene.waitForReadyRead(5000) && tiene.readLine().trimmed() == "pronto");
        auto lascia = qScopeGuard([&tiene] {
            tiene.kill(); // by its own id
            tiene.waitForFinished(5000);
        });
        int chiamate = 0;
        auto conta = [&] {
            chiamate += int(tiene.readAll().count("chiamata "));
            return chiamate;
        };

        QTemporaryDir casa;
        QVERIFY(AppRealeX11::segnaGuidaVista(casa));
        {
            QFile ini(casa.filePath(QStringLiteral("config/Halvora/Halvora.ini")));
            QVERIFY(ini.open(QIODevice::Append) && ini.write("calendario.giaUsato=true\n") > 0);
        }
        QProcess app;
        AppRealeX11::Righe righe(app);
        QWidget sfondo;
        QVERIFY(AppRealeX11::avviaSuSfondo(app, righe, casa, sfondo, QColor(128, 128, 128),
                                           QStringLiteral(HALVORA_ESEGUIBILE)));
        auto chiudi = qScopeGuard([&app] {
            app.terminate();
            app.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(conta() > 0, 20000); // read at start, and refused
        AppRealeX11::xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
        QVERIFY(righe.aspetta(QStringLiteral("stato aperta"), 15000));
        // The pointer held over the calendar's tab brings it in; its frames name its module.
        const int indice = int(BarraSchede::ordine().indexOf(NotchTab::calendario));
        AppRealeX11::xdotool({QStringLiteral("mousemove"), QString::number(840 + 40 * indice + 20), QStringLiteral("64")});
        QByteArray uscita;
        QElapsedTimer t;
        t.start();
        while (!uscita.contains("modulo calendario") && t.elapsed() < 15000) {
            app.waitForReadyRead(50);
            uscita += app.readAll();
        }
        QVERIFY(uscita.contains("modulo calendario"));
        // At rest: two seconds with no frame of the notch in motion (a notch
        // that never rests is caught below).
        QElapsedTimer totale;
        totale.start();
        for (t.start(); t.elapsed() < 2000 && totale.elapsed() < 10000;) {
            app.waitForReadyRead(50);
            const QByteArray nuovo = app.readAll();
            if (nuovo.contains("quadro"))
                t.start();
            uscita += nuovo;
        }
        uscita.clear();

        const int chiesto = conta();
        const qint64 cpu = tempoCpu(app.processId());
        t.start();
        int forme = 0;
        while (t.elapsed() < 5000) {
            app.waitForReadyRead(50);
            uscita += app.readAll();
        }
        for (const QByteArray& riga : uscita.split('\n'))
            if (riga.startsWith("quadro") || riga.startsWith("stato"))
                ++forme;
        const qint64 speso = tempoCpu(app.processId()) - cpu;
        salvaImmagine(QGuiApplication::primaryScreen()->grabWindow(0, 660, 0, 600, 560).toImage(),
                      QStringLiteral("calendario-archivio-trattenuto"));
        qInfo("%lld ms of CPU in %lld ms, %d calls to the held store", speso, t.elapsed(), conta() - chiesto);
        QCOMPARE(forme, 0); // the notch neither moved nor closed
        QCOMPARE(conta(), chiesto);
        // Under half a per cent of a core (a sanitized build runs a few times slower).
#ifdef __SANITIZE_ADDRESS__
        QCOMPARE_LT(speso, t.elapsed() * 4 / 200);
#else
        QCOMPARE_LT(speso, t.elapsed() / 200);
#endif
    }
};

QTEST_MAIN(TestCalendarioTrattenutoX11)
#include "tst_CalendarioTrattenutoX11.moc"
