#include "capture/helper/CatturaWlroots.h"
#include "capture/helper/ContrattoCattura.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The capture helper in a headless sway session beside a native window,
// which the X server under XWayland never sees: every picture must show
// it, through the compositor's screencopy (grim, slurp) or the desktop's
// portal, and a session with neither says it has no mode.
class TestCatturaWayland : public QObject {
    Q_OBJECT
    static constexpr int kAttesa = 60000;
    const QColor kNativa = QColor(0x33, 0x66, 0xcc); // halvora-finestra-wl's colour
    QTemporaryDir dir;
    QProcess nativa, suono;
    QString senzaGrim; // a PATH with slurp and swaymsg but no grim

    QProcessEnvironment ambiente(bool portale, bool grim) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!portale)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        if (!grim)
            env.insert(QStringLiteral("PATH"), senzaGrim);
        return env;
    }
    void avvia(QProcess& p, const QStringList& argomenti, bool portale = false, bool grim = true) const
    {
        p.setProcessEnvironment(ambiente(portale, grim));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(HALVORA_CATTURA), argomenti);
    }
    QList<ScreenshotMode> modi(bool portale, bool grim) const
    {
        QProcess p;
        avvia(p, {QStringLiteral("--modi")}, portale, grim);
        if (!p.waitForFinished(kAttesa) || p.exitCode() != 0)
            return {ScreenshotMode(99)};
        return ContrattoCattura::leggiModi(p.readAllStandardOutput());
    }
    static bool puntatore(const QStringList& passi)
    {
        return QProcess::execute(qEnvironmentVariable("HALVORA_PUNTATORE_WL"), passi) == 0;
    }
    // The whole picture in the native window's colour.
    bool tuttaNativa(const QImage& img) const
    {
        for (const QPoint& p : {QPoint(0, 0), QPoint(img.width() / 2, img.height() / 2),
                                QPoint(img.width() - 1, img.height() - 1)})
            if (!img.valid(p) || img.pixelColor(p) != kNativa)
                return false;
        return true;
    }
    // Runs an interactive capture, repeating the user's gesture until the
    // picker has taken it: it shows a moment after the helper starts.
    QImage scelta(const QStringList& modo, const QStringList& gesto)
    {
        const QString file = dir.filePath(QStringLiteral("scelta.png"));
        QFile::remove(file);
        QProcess p;
        avvia(p, modo + QStringList{QStringLiteral("--escludi"), QStringLiteral("1"), file});
        for (int volta = 0; volta < 60 && !p.waitForFinished(500); ++volta)
            puntatore(gesto);
        if (p.state() != QProcess::NotRunning || p.exitCode() != 0)
            return {};
        return QImage(file);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        for (const char* p : {"slurp", "swaymsg"})
            QVERIFY(QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(p)),
                                QDir(bin).filePath(QString::fromLatin1(p))));
        senzaGrim = bin;
        nativa.start(QStringLiteral(HALVORA_FINESTRA_WL));
        QVERIFY(nativa.waitForReadyRead(kAttesa));
        QCOMPARE(nativa.readLine().trimmed(), QByteArray("pronta"));
    }
    void cleanupTestCase()
    {
        nativa.kill();
        nativa.waitForFinished();
        suono.kill();
        suono.waitForFinished();
    }

    void screencopyTakesTheScreenAnAreaAndAWindow()
    {
        QCOMPARE(modi(false, true),
                 (QList<ScreenshotMode>{ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window}));
        const QString file = dir.filePath(QStringLiteral("intero.png"));
        QProcess p;
        avvia(p, {QStringLiteral("-x"), file});
        QVERIFY(p.waitForFinished(kAttesa));
        QCOMPARE(p.exitCode(), 0);
        const QImage intero(file);
        QCOMPARE(intero.size(), QSize(1920, 1080));
        QVERIFY(tuttaNativa(intero));

        // A drag from (100, 100) to (300, 250).
        const QImage area = scelta({QStringLiteral("-i")},
                                   {QStringLiteral("muovi"), QStringLiteral("100"), QStringLiteral("100"),
                                    QStringLiteral("premi"), QStringLiteral("muovi"), QStringLiteral("300"),
                                    QStringLiteral("250"), QStringLiteral("rilascia")});
        QVERIFY(qAbs(area.width() - 200) <= 1 && qAbs(area.height() - 150) <= 1);
        QVERIFY(tuttaNativa(area));

        // A click on the native window picks its frame, as sway lays it out.
        const QImage finestra = scelta({QStringLiteral("-i"), QStringLiteral("-W")},
                                       {QStringLiteral("muovi"), QStringLiteral("960"), QStringLiteral("540"),
                                        QStringLiteral("clic")});
        QProcess albero;
        albero.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
        QVERIFY(albero.waitForFinished(kAttesa));
        const QByteArray cornici = CatturaWlroots::cornici(albero.readAllStandardOutput(), 0);
        const QByteArray dimensione = QByteArray::number(finestra.width()) + 'x' + QByteArray::number(finestra.height());
        QVERIFY2(!finestra.isNull() && cornici.contains(' ' + dimensione + '\n'), cornici.constData());
        QVERIFY(tuttaNativa(finestra));
    }

    void theDesktopPortalTakesTheScreenWithoutScreencopy()
    {
        // The portal's backend needs the session's PipeWire, which a desktop
        // starts first; kept off the bus, so that it does not start the portal early.
        suono.setProcessEnvironment(ambiente(false, true));
        suono.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        suono.start(QStringLiteral("pipewire"));
        const QString presa = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("pipewire-0"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(presa), kAttesa);
        QCOMPARE(QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
                                   {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("SWAYSOCK"),
                                    QStringLiteral("XDG_CURRENT_DESKTOP=sway")}),
                 0);
        // wlroots' portal has no picker of its own: the whole screen only.
        // Activated by the first call, the portal offers it once its backend
        // has started, which a loaded machine can take a while to do.
        QTRY_COMPARE_WITH_TIMEOUT(modi(true, false), QList<ScreenshotMode>{ScreenshotMode::fullScreen}, kAttesa);
        const QString file = dir.filePath(QStringLiteral("portale.png"));
        QProcess p;
        avvia(p, {QStringLiteral("-x"), file}, true, false);
        QVERIFY(p.waitForFinished(kAttesa));
        QCOMPARE(p.exitCode(), 0);
        const QImage img(file);
        QCOMPARE(img.size(), QSize(1920, 1080));
        QVERIFY(tuttaNativa(img));
        QCOMPARE(modi(false, false), QList<ScreenshotMode>());
        avvia(p, {QStringLiteral("-x"), file + QStringLiteral(".nessuno")}, false, false);
        QVERIFY(p.waitForFinished(kAttesa));
        QCOMPARE(p.exitCode(), int(ContrattoCattura::fallito));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".nessuno")));
    }
};

QTEST_GUILESS_MAIN(TestCatturaWayland)
#include "tst_CatturaWayland.moc"
