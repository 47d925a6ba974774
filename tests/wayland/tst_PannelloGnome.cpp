// The real application in a headless GNOME Shell session (scripts/con-gnome.sh),
// through XWayland, beside a native window that tells the clicks it gets
// (halvora-finestra-wl), driven by Mutter's own remote pointer and keyboard.
#include "AppRealeX11.h"
#include "ManoGnome.h"
#include "TestOutput.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A loaded machine runs many sessions at once: wait generously.
constexpr int kAttesa = 20000;

// The panel's windows the X server shows now: their frames, global.
QList<QRect> finestrePannello()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    xwininfo.waitForFinished(kAttesa);
    static const QRegularExpression riga(QStringLiteral("^\\s*(0x[0-9a-f]+) \"Halvora\".*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s"));
    QList<QRect> finestre;
    for (const QString& r : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = riga.match(r);
        if (!m.hasMatch())
            continue;
        QProcess stato;
        stato.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)});
        stato.waitForFinished(kAttesa);
        if (stato.readAllStandardOutput().contains("IsViewable"))
            finestre << QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    return finestre;
}

} // namespace

class TestPannelloGnome : public QObject {
    Q_OBJECT
    QTemporaryDir casa;
    QProcess nativa, app;
    QStringList righe;
    qsizetype lette = 0;
    QByteArray daNativa;
    ManoGnome mano;

    // Waits for a line of the application's equal to `riga`, after those
    // waited for before; `giaDetta`: anywhere since it started.
    bool aspetta(const QString& riga, bool giaDetta = false)
    {
        QElapsedTimer t;
        t.start();
        do {
            while (app.canReadLine())
                righe << QString::fromUtf8(app.readLine()).trimmed();
            if (giaDetta && righe.contains(riga))
                return true;
            while (lette < righe.size())
                if (righe[lette++] == riga)
                    return true;
            app.waitForReadyRead(50);
        } while (t.elapsed() < kAttesa);
        return false;
    }
    // Whether the native window told of a press within `ms`.
    bool nativaCliccata(int ms)
    {
        QElapsedTimer t;
        t.start();
        do {
            nativa.waitForReadyRead(50);
            daNativa += nativa.readAll();
            if (const qsizetype i = daNativa.indexOf("clic "); i >= 0) {
                daNativa.remove(0, i + 5);
                return true;
            }
        } while (t.elapsed() < ms);
        return false;
    }
    void schermata(const QString& nome)
    {
        QVERIFY(mano.schermata(QDir(cartellaOutputTest()).absoluteFilePath(nome + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mano.avvia());
        nativa.start(QStringLiteral(HALVORA_FINESTRA_WL));
        QVERIFY(nativa.waitForReadyRead(kAttesa));
        QVERIFY(nativa.readLine().trimmed() == "pronta");
        // The seat's first click, as the remote pointer comes, reaches no window.
        bool cliccata = false;
        for (int i = 0; i < 5 && !cliccata; ++i) {
            QVERIFY(mano.muovi({400, 700}) && mano.clic());
            cliccata = nativaCliccata(2000);
        }
        QVERIFY(cliccata);
        // The first run, from the build folder: the installation card comes.
        QDir().mkpath(casa.filePath(QStringLiteral("config/Halvora")));
        QFile ini(casa.filePath(QStringLiteral("config/Halvora/Halvora.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nguidaVista=true\nbenvenutoOrbelleMostrato=true\n");
        ini.close();
        auto env = AppRealeX11::ambiente(casa);
        // The desktop runs the hot key's command with the session's own folder.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(HALVORA_ESEGUIBILE));
        QVERIFY(aspetta(QStringLiteral("pronta")));
    }

    void clicksBesideTheStripAndTheInstallationCardReachTheNativeWindow()
    {
        QVERIFY(aspetta(QStringLiteral("scheda installazione"), true));
        QList<QRect> finestre;
        // The card's window follows the card as it comes in.
        QTRY_VERIFY_WITH_TIMEOUT((finestre = finestrePannello()).size() == 2 && finestre[0].intersects(finestre[1]) == false
                                     && finestre[0].height() > 1 && finestre[1].height() > 1,
                                 kAttesa);
        QTest::qWait(1500); // the card's spring settles
        finestre = finestrePannello();
        schermata(QStringLiteral("gnome-installazione"));
        QRect insieme;
        for (const QRect& f : finestre)
            insieme |= f;
        // Inside what one window around both would cover, outside each.
        const QList<QPoint> punti = {insieme.topLeft() + QPoint(3, 6), insieme.topRight() + QPoint(-3, 6)};
        for (const QPoint& p : punti) {
            for (const QRect& f : finestre)
                QVERIFY2(!f.contains(p), "the card is no wider than the strip");
            QVERIFY(mano.muovi(p) && mano.clic());
            QVERIFY2(nativaCliccata(kAttesa), qPrintable(QStringLiteral("%1,%2 beside %3,%4 %5x%6 and %7,%8 %9x%10")
                                                              .arg(p.x()).arg(p.y())
                                                              .arg(finestre[0].x()).arg(finestre[0].y())
                                                              .arg(finestre[0].width()).arg(finestre[0].height())
                                                              .arg(finestre[1].x()).arg(finestre[1].y())
                                                              .arg(finestre[1].width()).arg(finestre[1].height())));
        }
    }

    void aClickInTheNativeWindowClosesANotchOpenedByTheHotKey()
    {
        QVERIFY(aspetta(QStringLiteral("scorciatoia presa"), true));
        QVERIFY(mano.muovi({400, 700}));
        QVERIFY(mano.tasti({0xffe3, 0xffe9, 0x6e})); // Control, Alt, n
        QVERIFY(aspetta(QStringLiteral("stato aperta")));
        QTest::qWait(500);
        QVERIFY(mano.clic());
        QVERIFY(aspetta(QStringLiteral("stato chiusa")));
    }

    // GNOME shows banners at the top centre, under the top bar.
    void theStripGivesWayToABanner()
    {
        QVERIFY(aspetta(QStringLiteral("banner osservati"), true));
        QVERIFY(!finestrePannello().isEmpty());
        QCOMPARE(QProcess::execute(QStringLiteral("notify-send"), {QStringLiteral("Un titolo lungo del banner"),
                                                                 QStringLiteral("E il suo corpo, tutto da leggere")}),
                 0);
        QVERIFY(aspetta(QStringLiteral("banner sì")));
        QTRY_VERIFY_WITH_TIMEOUT(finestrePannello().isEmpty(), kAttesa);
        schermata(QStringLiteral("gnome-banner"));
        QVERIFY(aspetta(QStringLiteral("banner no")));
        QTRY_VERIFY_WITH_TIMEOUT(!finestrePannello().isEmpty(), kAttesa);
    }

    // A file dragged from a native GTK window, as Nautilus drags one, opens
    // the closed strip and lands in the tray: the X server sees no pointer
    // then, only the drag's messages the Shell sends the strip.
    void aNativeDragOpensTheStripAndLandsInTheTray()
    {
        QTemporaryDir dir;
        const QString foto = dir.filePath(QStringLiteral("foto nativa.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(foto));
        QProcess sorgente;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        sorgente.setProcessEnvironment(env);
        sorgente.start(QStringLiteral(HALVORA_TRASCINA_GTK), {QStringLiteral("0"), QStringLiteral("0"), foto,
                                                             QStringLiteral("piena")});
        QVERIFY(AppRealeX11::Righe(sorgente).aspetta(QStringLiteral("pronta"), kAttesa));
        QTest::qWait(1000); // maximized, it settles over the other window
        QVERIFY(mano.muovi({960, 700}) && mano.premi());
        // Up to the strip as a hand moves, and held there.
        for (int passo = 0; passo < 46; ++passo) {
            QVERIFY(mano.sposta(0, -15));
            QTest::qWait(30);
        }
        // Down into the tray only once the opening shows on screen: a loaded
        // Shell can hold the first frame back.
        const bool aperta = aspetta(QStringLiteral("stato aperta")) && aspetta(QStringLiteral("disegnata aperta"));
        schermata(QStringLiteral("gnome-trascinamento-nativo"));
        for (int passo = 0; passo < 12; ++passo) {
            QVERIFY(mano.sposta(0, 20));
            QTest::qWait(30);
        }
        QVERIFY(mano.rilascia());
        QVERIFY(aperta);
        const auto lasciata = [&] {
            QDirIterator it(casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/Tray")),
                            {QStringLiteral("foto nativa.png")}, QDir::Files, QDirIterator::Subdirectories);
            return it.hasNext();
        };
        QTRY_VERIFY_WITH_TIMEOUT(lasciata(), kAttesa);
        sorgente.kill();
        sorgente.waitForFinished(kAttesa);
    }

    // A tray file dragged onto a native GTK 4 window, which reads the files
    // while the drag still moves as Nautilus does (it crashed on the empty
    // list it was given), reaches it as a stand-in of the tray's copy; the
    // tray keeps its count.
    void aTrayFileReachesANativeGtk4WindowWhileTheDragMoves()
    {
        const QString vassoio = casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/Tray"));
        const auto contati = [&] {
            int n = 0;
            for (QDirIterator it(vassoio, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
                ++n;
            return n;
        };
        const int prima = contati();
        QVERIFY(prima > 0);
        QProcess bersaglio;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        bersaglio.setProcessEnvironment(env);
        bersaglio.start(QStringLiteral(HALVORA_BERSAGLIO_GTK4));
        QByteArray detto;
        QTRY_VERIFY_WITH_TIMEOUT((detto += bersaglio.readAllStandardOutput()).contains("pronta"), kAttesa);
        QTest::qWait(1000); // maximized, it settles over the other windows
        // Open by hover, then the first row, under the top bar, out onto it.
        QVERIFY(mano.muovi({960, 40}));
        QVERIFY(aspetta(QStringLiteral("stato aperta")));
        QTest::qWait(1200); // the spring settles
        QVERIFY(mano.sposta(-60, 140) && mano.premi());
        for (int passo = 0; passo < 20; ++passo) {
            QVERIFY(mano.sposta(-20, 20));
            QTest::qWait(40);
        }
        // Released only once the window has read the files in flight, as
        // Nautilus does before it picks its action; a loaded machine reads
        // late, so the hand keeps nudging the drag until it has.
        QElapsedTimer letti;
        letti.start();
        for (int passo = 0; !(detto += bersaglio.readAllStandardOutput()).contains("\nin volo ") && letti.elapsed() < kAttesa;
             ++passo) {
            QVERIFY(mano.sposta(passo % 2 ? 2 : -2, 0));
            QTest::qWait(100);
        }
        QVERIFY(mano.rilascia());
        QTRY_VERIFY_WITH_TIMEOUT((detto += bersaglio.readAllStandardOutput()).contains("\nlasciati "), kAttesa);
        QVERIFY2(detto.contains("\nin volo 1\n"), detto.constData());
        const QString uri = QString::fromUtf8(detto.mid(detto.indexOf("\nlasciati ") + 10).split('\n').first());
        const QString copia = QUrl(uri).toLocalFile();
        QVERIFY2(copia.startsWith(casa.filePath(QStringLiteral("data/Halvora/Halvora/Trascinati/"))) && QFileInfo::exists(copia),
                 qPrintable(uri));
        QCOMPARE(contati(), prima);
        bersaglio.kill();
        bersaglio.waitForFinished(kAttesa);
    }

    void cleanupTestCase()
    {
        for (QProcess* p : {&app, &nativa}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
};

QTEST_GUILESS_MAIN(TestPannelloGnome)
#include "tst_PannelloGnome.moc"
