// The real application, on a virtual display, with files others can leave
// in its folders, a 400 MB transcript beside a memo and a 200 MB file of a
// valid head and 25 million empty boxes named as a memo, and a calendar
// store that stopped answering (its processes stopped): the memo tab opens
// and keeps answering, each frame of its work well within a quarter of a
// second (the click that brings it builds the tab at once, with no hover
// before it to build it ahead), and SIGTERM ends the application within
// two seconds, through its own way out.
#include "AppRealeX11.h"
#include "pannello/BarraSchede.h"
#include "BusEds.h"
#include "TestOutput.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QWidget>
#include <QtEndian>

#include <csignal>

namespace {

using AppRealeX11::xdotool;

// The longest stretch of work of the application's GUI thread among the
// "fotogramma <ms> <cpu ms>" lines read for `ms` milliseconds, in the
// thread's own time: what it costs, however busy the machine.
double fotogrammaPiuLungo(QProcess& app, int ms)
{
    static const QRegularExpression riga(QStringLiteral("^fotogramma [0-9.]+ ([0-9.]+)"));
    double piuLungo = 0;
    QByteArray parziale;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        app.waitForReadyRead(50);
        parziale += app.readAll();
        for (qsizetype a; (a = parziale.indexOf('\n')) >= 0; parziale.remove(0, a + 1))
            if (const auto m = riga.match(QString::fromUtf8(parziale.left(a))); m.hasMatch())
                piuLungo = std::max(piuLungo, m.captured(1).toDouble());
        QCoreApplication::processEvents();
    }
    return piuLungo;
}

} // namespace

class TestTrascrizioneGrandeX11 : public QObject {
    Q_OBJECT

private slots:
    void hostileFilesAndAHungStoreNeitherStallTheTabNorHoldOffSigterm()
    {
        BusEds bus;
        QVERIFY(bus.pronto());
        // The store runs, and stops before the application's first read of it.
        QDBusConnection sessione = QDBusConnection::sessionBus();
        for (const char* nome : {"Sources5", "Calendar8"})
            QVERIFY(sessione.interface()->startService(QStringLiteral("org.gnome.evolution.dataserver.") + QLatin1String(nome)).isValid());
        bus.sospendi(true);
        auto riprendi = qScopeGuard([&bus] { bus.sospendi(false); });

        QTemporaryDir casa;
        QVERIFY(AppRealeX11::segnaGuidaVista(casa));
        {
            QFile ini(casa.filePath(QStringLiteral("config/Halvora/Halvora.ini")));
            QVERIFY(ini.open(QIODevice::Append) && ini.write("calendario.giaUsato=true\n") > 0);
        }
        const QString memo = casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/VoiceMemos"));
        QVERIFY(QDir().mkpath(memo));
        QVERIFY(QFile::copy(QStringLiteral(HALVORA_AUDIO_PROVA "/frammenti.m4a"), memo + QStringLiteral("/Riunione.m4a")));
        // Text at its head, then a hole up to 400 MB: the file's size without the disk's room.
        QFile testo(memo + QStringLiteral("/Riunione.txt"));
        QVERIFY(testo.open(QIODevice::WriteOnly));
        for (int i = 0; i < 2000; ++i)
            testo.write("una trascrizione molto lunga di una riunione di lavoro ");
        QVERIFY(testo.resize(400LL * 1024 * 1024));
        testo.close();
        // A valid head, then 25 million empty boxes.
        QFile intero(QStringLiteral(HALVORA_AUDIO_PROVA "/frammenti.m4a"));
        QVERIFY(intero.open(QIODevice::ReadOnly));
        QFile inondato(memo + QStringLiteral("/Inondato.m4a"));
        QVERIFY(inondato.open(QIODevice::WriteOnly));
        inondato.write(intero.read(qFromBigEndian<quint32>(intero.peek(4).constData())));
        const QByteArray vuote = QByteArray("\0\0\0\x08" "free", 8).repeated(1 << 20);
        for (int i = 0; i < 25; ++i)
            QVERIFY(inondato.write(vuote) == vuote.size());
        inondato.close();

        QProcess app;
        AppRealeX11::Righe righe(app);
        QWidget sfondo;
        QVERIFY(AppRealeX11::avviaSuSfondo(app, righe, casa, sfondo, QColor(128, 128, 128), QStringLiteral(HALVORA_ESEGUIBILE)));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
        QVERIFY(righe.aspetta(QStringLiteral("stato aperta"), 15000));
        // The opening's own work, and each module's first build a little after
        // start, are not the memo tab's.
        QTest::qWait(3500);
        app.readAll();
        const int indice = int(BarraSchede::ordine().indexOf(NotchTab::memo));
        const QPoint tab(840 + 40 * indice + 20, 64);
        xdotool({QStringLiteral("mousemove"), QString::number(tab.x()), QString::number(tab.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // The tab comes, and the pointer then crosses its memo row, which
        // lays out and paints the transcript on every step of its highlight.
        const double comparsa = fotogrammaPiuLungo(app, 2500);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("300")});
        const double sopra = fotogrammaPiuLungo(app, 1500);
        const QImage schermo = salvaImmagine(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                             QStringLiteral("trascrizione-grande"));
        qInfo("longest frame: %.1f ms of work as the tab came, %.1f ms over the memo", comparsa, sopra);
        QVERIFY2(comparsa < 250 && sopra < 250, qPrintable(QStringLiteral("%1 / %2 ms").arg(comparsa).arg(sopra)));
        // The memo tab is the one showing: its red record button.
        const QColor bottone = schermo.pixelColor(988, 205);
        QVERIFY2(bottone.red() > 200 && bottone.green() < 90, qPrintable(bottone.name()));

        QElapsedTimer uscita;
        uscita.start();
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(5000));
        qInfo("gone %lld ms after SIGTERM", uscita.elapsed());
        QCOMPARE_LT(uscita.elapsed(), 2000);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_MAIN(TestTrascrizioneGrandeX11)
#include "tst_TrascrizioneGrandeX11.moc"
