// The real application in a Wayland session (sway or KWin, started headless
// by ctest through scripts/con-sway.sh and con-kwin.sh), through XWayland,
// over a native window filling the screen that tells the clicks it gets
// (halvora-finestra-wl). The pointer moves as a device would move it
// (halvora-puntatore-wl); native windows are invisible to the X server.
#include "AppRealeX11.h"
#include "SchermoWayland.h"
#include "TestOutput.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A loaded machine runs many sessions at once: wait generously.
constexpr int kAttesa = 15000;

QStringList muovi(int x, int y)
{
    return {QStringLiteral("muovi"), QString::number(x), QString::number(y)};
}

// The whole screen, as the compositor shows it, kept for a reviewer.
void schermata(const QString& nome)
{
    const QString file = nome + (SchermoWayland::suKWin() ? QStringLiteral("-kwin.png") : QStringLiteral("-sway.png"));
    SchermoWayland::schermo().save(QDir(cartellaOutputTest()).filePath(file));
}

// Whether KWin runs the script of the panel with `pid`.
bool scriptKWinCaricato(qint64 pid)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                    QStringLiteral("org.kde.kwin.Scripting"),
                                                    QStringLiteral("isScriptLoaded"));
    m.setArguments({QStringLiteral("halvora-stato-%1").arg(pid)});
    const QDBusMessage r = QDBusConnection::sessionBus().call(m);
    return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
}

// The viewable windows of the application on the X server, one per line.
QString finestreX()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    xwininfo.waitForFinished(kAttesa);
    QString viste;
    for (const QString& r : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!r.contains(QLatin1String("\"Halvora\"")))
            continue;
        QProcess stato;
        stato.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), r.trimmed().section(QLatin1Char(' '), 0, 0)});
        stato.waitForFinished(kAttesa);
        if (stato.readAllStandardOutput().contains("IsViewable"))
            viste += r + QLatin1Char('\n');
    }
    return viste;
}

} // namespace

class TestPannelloWayland : public QObject {
    Q_OBJECT
    QTemporaryDir casa;
    QProcess nativa, app, mano;
    std::unique_ptr<AppRealeX11::Righe> righe, clic, fatto;

    // The compositor's pointer: "muovi X Y", "clic" and so on, in one go;
    // returns once the compositor has handled them.
    void puntatore(const QStringList& passi)
    {
        mano.write(passi.join(QLatin1Char(' ')).toUtf8() + '\n');
        QVERIFY(fatto->aspetta(QStringLiteral("ok"), kAttesa));
    }

    // Waits for the native window to tell of a press at (x, y).
    bool cliccata(int x, int y)
    {
        return clic->aspetta(QStringLiteral("clic %1 %2").arg(x).arg(y), kAttesa);
    }

    // Opens the notch from over the native window; the seconds from asking
    // the compositor for the move to the notch open.
    double apri()
    {
        puntatore(muovi(960, 700));
        QElapsedTimer t;
        t.start();
        puntatore(muovi(960, 10));
        return righe->aspetta(QStringLiteral("stato aperta"), kAttesa) ? t.nsecsElapsed() / 1e9 : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("HALVORA_PUNTATORE_WL"));
        QVERIFY(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
        QVERIFY(AppRealeX11::segnaGuidaVista(casa));
        // One file in the tray, for the drag out of it.
        const QString cartella = casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/Tray/3F2A9C4E-1B7D-4E8A-9C21-5D6E7F8A9B0C"));
        QVERIFY(QDir().mkpath(cartella) && QImage(8, 8, QImage::Format_RGB32).save(cartella + QStringLiteral("/foto.png")));
        mano.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mano.start(qEnvironmentVariable("HALVORA_PUNTATORE_WL"), {QStringLiteral("-")});
        fatto = std::make_unique<AppRealeX11::Righe>(mano);
        nativa.start(QStringLiteral(HALVORA_FINESTRA_WL));
        clic = std::make_unique<AppRealeX11::Righe>(nativa);
        QVERIFY(clic->aspetta(QStringLiteral("pronta"), kAttesa));
        righe = std::make_unique<AppRealeX11::Righe>(app);
        QVERIFY(AppRealeX11::avviaSuWayland(app, *righe, AppRealeX11::ambiente(casa), QStringLiteral(HALVORA_ESEGUIBILE),
                                            kAttesa));
        QTest::qWait(300);
    }

    void theNativeWindowBesideTheNotchTakesItsClicks_data()
    {
        QTest::addColumn<QPoint>("punto");
        // The closed strip is 870..1050 across, 0..32 down; the panel's
        // window once covered 800 by 600 around it, and then its shadow.
        QTest::newRow("12 beside the strip") << QPoint(1062, 16);
        QTest::newRow("15 below the strip") << QPoint(960, 47);
        QTest::newRow("in the old canvas") << QPoint(700, 300);
    }
    void theNativeWindowBesideTheNotchTakesItsClicks()
    {
        QFETCH(QPoint, punto);
        puntatore(muovi(960, 700));
        if (QTest::currentDataTag() == QByteArray("12 beside the strip"))
            schermata(QStringLiteral("wayland-chiusa"));
        puntatore(muovi(punto.x(), punto.y()) << QStringLiteral("clic"));
        QVERIFY(cliccata(punto.x(), punto.y()));
    }

    void theNativeWindowBesideTheOpenPanelAndWhereItWasTakesItsClicks()
    {
        QVERIFY(apri() >= 0);
        QTest::qWait(1200); // the spring settles
        schermata(QStringLiteral("wayland-aperta"));
        // 70 beside the open tray (730..1190 across, 0..390 down).
        puntatore(muovi(660, 300) << QStringLiteral("clic"));
        QVERIFY(cliccata(660, 300));
        QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
        // Where the open panel was, as soon as it has closed.
        QTest::qWait(300);
        puntatore(muovi(960, 300) << QStringLiteral("clic"));
        QVERIFY(cliccata(960, 300));
    }

    // Opened as a notice's card leaves, the panel's every tab takes its
    // click: the cards' window, above the panel, once stayed over the
    // middle of the tab bar.
    void everyTabTakesItsClickAfterANotice()
    {
        puntatore(muovi(960, 700));
        QProcess avviso;
        avviso.setProcessEnvironment(app.processEnvironment());
        avviso.start(QStringLiteral(HALVORA_ESEGUIBILE), {QStringLiteral("halvora://attivita?titolo=Copia&durata=1")});
        QVERIFY(avviso.waitForFinished(kAttesa));
        QVERIFY(righe->aspetta(QStringLiteral("scheda attivita"), kAttesa));
        QVERIFY(righe->aspetta(QStringLiteral("scheda nessuna"), kAttesa));
        QVERIFY(apri() >= 0);
        const QString schede = righe->riga(QStringLiteral("schede "), kAttesa);
        QVERIFY(!schede.isEmpty());
        QTest::qWait(1200); // the spring settles, as the compositor places the window
        // The first is the one open already.
        for (const QString& voce : schede.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2)) {
            const QStringList punto = voce.section(QLatin1Char('='), 1).split(QLatin1Char(','));
            puntatore(muovi(punto.value(0).toInt(), punto.value(1).toInt()) << QStringLiteral("clic"));
            QVERIFY2(righe->aspetta(QStringLiteral("scheda aperta ") + voce.section(QLatin1Char('='), 0, 0), kAttesa),
                     qPrintable(voce));
        }
        puntatore(muovi(960, 700));
        QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
    }

    void oneJumpOntoTheNativeWindowCloses()
    {
        QVERIFY(apri() >= 0);
        QTest::qWait(300);
        // The X server last saw the pointer inside the panel.
        QElapsedTimer t;
        puntatore(muovi(700, 500));
        t.start();
        QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
        const double s = t.elapsed() / 1000.0;
        QVERIFY2(s >= 0.15 && s < 1.5, qPrintable(QString::number(s)));
    }

    void hoverOpensAtOnce()
    {
        // The best of up to eight: a loaded machine may stall any one of them.
        double migliore = 1;
        for (int i = 0; i < 8 && migliore >= 0.020; ++i) {
            const double s = apri();
            QVERIFY(s >= 0);
            migliore = std::min(migliore, s);
            puntatore(muovi(960, 700));
            QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
        }
        qInfo("hover to open: %.1f ms", migliore * 1000);
        QVERIFY2(migliore < 0.020, qPrintable(QString::number(migliore)));
    }

    // A tray file dragged onto a native window lying over an X11 one lands
    // in the native window alone (the X11 window beneath once took it, late,
    // as the drag hung on); the drag ends at the release with no window of
    // it left, the tray keeps its count and hover opens the notch again.
    void aTrayFileDraggedOntoANativeWindowReachesItAndNotTheX11OneBeneath()
    {
        if (!SchermoWayland::suKWin())
            QSKIP("sway gives X11 drags to no native window");
        const QString vassoio = casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/Tray"));
        const auto contati = [&] {
            int n = 0;
            for (QDirIterator it(vassoio, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
                ++n;
            return n;
        };
        QTemporaryDir dir;
        const QString altro = dir.filePath(QStringLiteral("altro.txt"));
        QFile(altro).open(QIODevice::WriteOnly);
        // A GTK window under X11 filling the screen, the native one over it.
        QProcess x11, bersaglio;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        x11.setProcessEnvironment(env);
        x11.start(QStringLiteral(HALVORA_TRASCINA_GTK), {QStringLiteral("0"), QStringLiteral("0"), altro, QStringLiteral("piena")});
        AppRealeX11::Righe daX11(x11), daBersaglio(bersaglio);
        QVERIFY(daX11.aspetta(QStringLiteral("pronta"), kAttesa));
        bersaglio.start(QStringLiteral(HALVORA_FINESTRA_WL), {QStringLiteral("--ricevi"), QStringLiteral("--sfondo"), QStringLiteral("bianco")});
        QVERIFY(daBersaglio.aspetta(QStringLiteral("pronta"), kAttesa));
        QTest::qWait(1000); // maximized, it settles over the X11 window
        QVERIFY(apri() >= 0);
        const QString schede = righe->riga(QStringLiteral("schede "), kAttesa);
        QTest::qWait(1200); // the spring settles
        // To the tray by way of another tab, whichever was open.
        for (const QString& tab : {QStringLiteral("clipboard"), QStringLiteral("tray")}) {
            const QStringList punto = schede.section(QLatin1Char(' ') + tab + QLatin1Char('='), 1).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
            puntatore(muovi(punto.value(0).toInt(), punto.value(1).toInt()) << QStringLiteral("clic"));
            QVERIFY2(righe->aspetta(QStringLiteral("scheda aperta ") + tab, kAttesa), qPrintable(schede));
        }
        QTest::qWait(600); // the tray's rows come in
        // The tray's one row, out onto the native window, at once back
        // where the panel still closes, and out again, as a hand moves.
        QStringList passi = muovi(900, 150) << QStringLiteral("premi");
        for (int passo = 1; passo <= 8; ++passo)
            passi << muovi(900 - passo * 12, 150 + passo * 40) << QStringLiteral("attendi") << QStringLiteral("40");
        passi << muovi(880, 200) << QStringLiteral("attendi") << QStringLiteral("40");
        for (int passo = 1; passo <= 10; ++passo)
            passi << muovi(880 - passo * 18, 200 + passo * 35) << QStringLiteral("attendi") << QStringLiteral("40");
        puntatore(passi);
        // Released once the drag's picture has come under the pointer, as
        // it does between a hand's last move and its release.
        const auto sottoIlPuntatore = [] {
            static const QRegularExpression geometria(QStringLiteral("32x32\\+(-?\\d+)\\+(-?\\d+)"));
            const QRegularExpressionMatch m = geometria.match(finestreX());
            const QRect r(m.captured(1).toInt(), m.captured(2).toInt(), 32, 32);
            return m.hasMatch() && r.contains(700, 550);
        };
        QTRY_VERIFY_WITH_TIMEOUT(sottoIlPuntatore(), kAttesa);
        schermata(QStringLiteral("wayland-trascinamento-uscita"));
        puntatore({QStringLiteral("rilascia")});
        const QString lasciati = daBersaglio.riga(QStringLiteral("lasciati "), kAttesa);
        const QString copia = QUrl(lasciati.section(QLatin1Char(' '), 1, 1)).toLocalFile();
        // A stand-in of the tray's copy, beside the tray.
        QVERIFY2(copia.startsWith(casa.filePath(QStringLiteral("data/Halvora/Halvora/Trascinati/"))) && QFileInfo::exists(copia),
                 qPrintable(lasciati));
        QCOMPARE(contati(), 1);
        // Nothing of the drag stays on the display: its picture was 32 by 32.
        QTRY_VERIFY_WITH_TIMEOUT(!finestreX().contains(QStringLiteral("32x32")), kAttesa);
        puntatore(muovi(960, 700));
        QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
        QVERIFY(apri() >= 0);
        // Nor the X11 window beneath. Once an X11 drag leaves KWin's window
        // through which such drags reach native windows, KWin takes that
        // window away for good, yet still drops on the native window at the
        // release: a closing panel that took the drag back for a moment
        // handed the drop to the X11 window as well.
        const QString tardi = daX11.riga(QStringLiteral("uri "), 1000);
        QVERIFY2(tardi.isNull(), qPrintable(tardi));
        puntatore(muovi(700, 600));
        QVERIFY(righe->aspetta(QStringLiteral("stato chiusa"), kAttesa));
        for (QProcess* p : {&x11, &bersaglio}) {
            p->kill();
            p->waitForFinished(kAttesa);
        }
    }

    // The compositor tells which native window has the focus: a copy made
    // in a password manager's never reaches the history.
    void aCopyInANativePasswordManagerStaysOutOfTheHistory()
    {
        QProcess cassaforte;
        cassaforte.start(QStringLiteral(HALVORA_FINESTRA_WL), {QStringLiteral("--app-id"), QStringLiteral("org.keepassxc.KeePassXC")});
        QByteArray suoi;
        QTRY_VERIFY_WITH_TIMEOUT((suoi += cassaforte.readAllStandardOutput()).contains("pronta"), kAttesa);
        // It takes the focus by a click: over the right half, where sway
        // tiles it and KWin maximizes it.
        puntatore(muovi(1500, 800) << QStringLiteral("clic"));
        QTRY_VERIFY_WITH_TIMEOUT((suoi += cassaforte.readAllStandardOutput()).contains("clic "), kAttesa);
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("segreto della cassaforte")}), 0);
        QVERIFY(!righe->aspetta(QStringLiteral("appunti 1 segreto della cassaforte"), 2000));
        // Killed and started again, the panel still knows who is in front
        // from its start on (KWin's script is its own each time).
        for (int giro = 0; giro < 5; ++giro) {
            app.kill();
            QVERIFY(app.waitForFinished(kAttesa));
            QVERIFY(AppRealeX11::avviaSuWayland(app, *righe, app.processEnvironment(),
                                                QStringLiteral(HALVORA_ESEGUIBILE), kAttesa));
            if (qEnvironmentVariableIsEmpty("SWAYSOCK")) {
                QTRY_VERIFY_WITH_TIMEOUT(scriptKWinCaricato(app.processId()), kAttesa);
                // The killed runs' files are gone; the running one's is there.
                QCOMPARE(QDir(casa.path()).entryList({QStringLiteral("halvora-kwin-*.js")}),
                         QStringList{QStringLiteral("halvora-kwin-%1.js").arg(app.processId())});
            }
            const QString segreto = QStringLiteral("segreto %1").arg(giro);
            QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {segreto}), 0);
            QVERIFY2(!righe->aspetta(QStringLiteral("appunti 1 ") + segreto, 1500), qPrintable(segreto));
        }
        cassaforte.kill();
        cassaforte.waitForFinished(kAttesa);
        puntatore(muovi(500, 800) << QStringLiteral("clic"));
        QVERIFY(cliccata(500, 800));
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("nota qualsiasi")}), 0);
        QVERIFY(righe->aspetta(QStringLiteral("appunti 1 nota qualsiasi"), kAttesa));
    }

    void cleanupTestCase()
    {
        mano.closeWriteChannel();
        for (QProcess* p : {&app, &nativa, &mano}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
};

QTEST_MAIN(TestPannelloWayland)
#include "tst_PannelloWayland.moc"
