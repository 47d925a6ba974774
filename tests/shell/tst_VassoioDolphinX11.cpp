// A tray file dragged onto the real Dolphin on a virtual display and taken
// with "Move Here" from Dolphin's drop menu: the folder gets the file, the
// tray keeps its own, Dolphin stays up and no window of the drag is left.
// Before that, a drag called off with Esc over the panel leaves it open.
#include "AppRealeX11.h"
#include "TestOutput.h"

#include <QTest>
#include <QWidget>

namespace {

void xdo(const QString& comando) { AppRealeX11::xdotool(comando.split(QLatin1Char(' '))); }

// The visible windows xdotool finds for `criteri`.
QStringList finestre(const QStringList& criteri)
{
    QProcess cerca;
    cerca.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteri);
    cerca.waitForFinished(10000);
    return QString::fromLatin1(cerca.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tray's file area of the open panel, and the middle of its first row.
const QRect kRighe(740, 120, 440, 130);
const QPoint kPrimaRiga(900, 150);
// Where the drag lets go, inside Dolphin's view of its folder.
const QPoint kNellaCartella(1570, 800);

} // namespace

class TestVassoioDolphinX11 : public QObject {
    Q_OBJECT
    QTemporaryDir casa;
    QProcess app, dolphin;
    AppRealeX11::Righe righe{app};
    QWidget sfondo;

    QString foto() const
    {
        return casa.filePath(QStringLiteral("data/Halvora/Halvora/Documents/Tray/0C7A1B2E-5D4F-4A3B-9C8D-7E6F5A4B3C2D/foto.png"));
    }

    // Opens the panel on the tray by hover; the pointer rests below its rows.
    bool apri()
    {
        xdo(QStringLiteral("mousemove 960 10"));
        if (!righe.aspetta(QStringLiteral("stato aperta"), 10000))
            return false;
        AppRealeX11::aRiposo(kRighe);
        xdo(QStringLiteral("mousemove 960 200"));
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(casa.isValid() && AppRealeX11::segnaGuidaVista(casa));
        // A tray copy as a drop leaves one, listed at start.
        QVERIFY(QDir().mkpath(QFileInfo(foto()).path()));
        QImage rossa(64, 64, QImage::Format_RGB32);
        rossa.fill(Qt::red);
        QVERIFY(rossa.save(foto()));
        QVERIFY(AppRealeX11::avviaSuSfondo(app, righe, casa, sfondo, QColor(58, 110, 165),
                                           QStringLiteral(HALVORA_ESEGUIBILE)));
    }

    void cleanupTestCase()
    {
        for (QProcess* p : {&dolphin, &app}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    void escapeCallsADragOffAndThePanelStaysOpen()
    {
        QVERIFY(apri());
        const int icone = AppRealeX11::finestreIcona();
        xdo(QStringLiteral("mousemove %1 %2").arg(kPrimaRiga.x()).arg(kPrimaRiga.y()));
        QTest::qWait(300);
        xdo(QStringLiteral("mousedown 1"));
        for (int passo = 1; passo <= 5; ++passo) {
            xdo(QStringLiteral("mousemove %1 %2").arg(kPrimaRiga.x() + passo * 8).arg(kPrimaRiga.y() + passo * 8));
            QTest::qWait(30);
        }
        QTRY_VERIFY_WITH_TIMEOUT(AppRealeX11::finestreIcona() > icone, 10000);
        xdo(QStringLiteral("key Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(AppRealeX11::finestreIcona(), icone, 10000);
        xdo(QStringLiteral("mouseup 1"));
        const QString chiusa = righe.riga(QStringLiteral("stato chiusa"), 1000);
        QVERIFY2(chiusa.isNull(), "the panel closed");
        xdo(QStringLiteral("mousemove 960 700"));
        QVERIFY(righe.aspetta(QStringLiteral("stato chiusa"), 10000));
    }

    void moveHereInDolphinLeavesTheTrayAsItWas()
    {
        const QString cartella = casa.filePath(QStringLiteral("Destinazione"));
        QVERIFY(QDir().mkpath(cartella));
        auto env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(v), casa.filePath(QStringLiteral("dolphin/") + QString::fromLatin1(v)));
        dolphin.setProcessEnvironment(env);
        dolphin.start(QStringLiteral("dolphin"), {QStringLiteral("--new-window"), cartella});
        QString finestra;
        QTRY_VERIFY_WITH_TIMEOUT(!(finestra = finestre({QStringLiteral("--name"), QStringLiteral("Destinazione")}).value(0)).isEmpty(),
                                 30000);
        xdo(QStringLiteral("windowmove %1 1000 420").arg(finestra));
        xdo(QStringLiteral("windowsize %1 880 600").arg(finestra));
        const QString pid = QString::number(dolphin.processId());
        AppRealeX11::aRiposo(QRect(1000, 420, 880, 600));

        QVERIFY(apri());
        const QImage prima = AppRealeX11::aRiposo(kRighe);
        const int icone = AppRealeX11::finestreIcona();
        const int diDolphin = int(finestre({QStringLiteral("--pid"), pid}).size());
        xdo(QStringLiteral("mousemove %1 %2").arg(kPrimaRiga.x()).arg(kPrimaRiga.y()));
        QTest::qWait(300);
        xdo(QStringLiteral("mousedown 1"));
        // Down beside Dolphin, then across into its folder: a drag resting on
        // its location bar would open the bar's own menus.
        const QPoint accanto(kPrimaRiga.x(), kNellaCartella.y());
        for (int passo = 1; passo <= 20; ++passo) {
            const QPoint p = passo <= 10 ? kPrimaRiga + (accanto - kPrimaRiga) * passo / 10
                                         : accanto + (kNellaCartella - accanto) * (passo - 10) / 10;
            xdo(QStringLiteral("mousemove %1 %2").arg(p.x()).arg(p.y()));
            QTest::qWait(30);
        }
        QTest::qWait(300);
        xdo(QStringLiteral("mouseup 1"));
        // Dolphin asks what to do with the file in a menu of its own.
        QTRY_VERIFY_WITH_TIMEOUT(finestre({QStringLiteral("--pid"), pid}).size() > diDolphin, 10000);
        salvaImmagine(AppRealeX11::aRiposo(QRect(1000, 420, 880, 600)), QStringLiteral("dolphin-menu-rilascio"));
        xdo(QStringLiteral("key m"));

        const QString spostata = cartella + QStringLiteral("/foto.png");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(spostata), 10000);
        QCOMPARE(leggi(spostata), leggi(foto()));
        QVERIFY(!leggi(foto()).isEmpty());
        QCOMPARE(QDir(QFileInfo(foto()).path()).entryList(QDir::Files), QStringList{QStringLiteral("foto.png")});
        QTRY_COMPARE_WITH_TIMEOUT(AppRealeX11::finestreIcona(), icone, 5000);
        // The panel shows its one row as before.
        QVERIFY(apri());
        // The row's picture of its file may come a while after the row on
        // a loaded machine.
        QImage dopo;
        QElapsedTimer t;
        t.start();
        do
            dopo = AppRealeX11::aRiposo(kRighe);
        while (dopo != prima && t.elapsed() < 15000);
        salvaImmagine(dopo, QStringLiteral("dolphin-vassoio-dopo"));
        QCOMPARE(dopo, prima);
        QCOMPARE(dolphin.state(), QProcess::Running);
    }
};

QTEST_MAIN(TestVassoioDolphinX11)
#include "tst_VassoioDolphinX11.moc"
