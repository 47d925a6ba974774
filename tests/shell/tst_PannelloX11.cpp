// Drives the real application on a virtual X display with a window manager
// and a compositor, as a user would with pointer and keyboard.
#include "pannello/BarraSchede.h"
#include "NotchStateManager.h"
#include "AppRealeX11.h"
#include "TestOutput.h"
#include "X11TastoGlobale.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

using AppRealeX11::xdotool;

bool scuro(const QImage& img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 70;
}

// The open panel hangs from the top centre of the 1920-wide screen; the
// tab buttons are 40 wide, the first centred 100 left of the middle.
QRect tabSulloSchermo(int indice)
{
    return QRect(840 + 40 * indice, 44, 40, 40);
}

QRect pannelloSulloSchermo(NotchTab tab)
{
    const QSize d = NotchStateManager::dimensioneScheda(tab).toSize();
    return QRect(960 - d.width() / 2, 0, d.width(), d.height());
}

// Screenshots until `pronto` holds of one (a few seconds at most: springs
// settle late on a busy machine); the last one taken.
template <class F>
QImage attendiSchermo(F pronto, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    QImage img;
    do {
        QTest::qWait(150);
        img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } while (!pronto(img) && t.elapsed() < ms);
    return img;
}

// Keeps the panel's part of a screenshot for a reviewer.
void salvaZona(const QImage& img, const QRect& pannello, const QString& nome)
{
    salvaImmagine(img.copy(pannello.adjusted(-20, 0, 20, 20)), nome);
}

// Pixels of `img` inside `r` close to `colore`.
int pixelDelColore(const QImage& img, const QRect& r, const QColor& colore)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colore.red()) + std::abs(c.green() - colore.green())
                    + std::abs(c.blue() - colore.blue())
                < 60)
                ++n;
        }
    return n;
}

// A window of the test lying under the panel, counting the presses it gets.
class Sotto : public QWidget {
public:
    int pressioni = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++pressioni; }
};

} // namespace

class TestPannelloX11 : public QObject {
    Q_OBJECT
    QTemporaryDir casa;
    QProcess app;
    QStringList righe;
    int letto = 0;

    void avvia(QProcess& p, const QStringList& argomenti = {})
    {
        p.setProcessEnvironment(AppRealeX11::ambiente(casa));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(HALVORA_ESEGUIBILE), argomenti);
        QVERIFY(p.waitForStarted());
    }

    // Waits for the next diagnostic line equal to `riga`; the seconds it took.
    double aspetta(const QString& riga, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (app.canReadLine())
                righe << QString::fromUtf8(app.readLine()).trimmed();
            while (letto < righe.size())
                if (righe[letto++] == riga)
                    return t.elapsed() / 1000.0;
            app.waitForReadyRead(20);
            QCoreApplication::processEvents();
        }
        return -1;
    }

    QImage schermata(const QString& nome)
    {
        QTest::qWait(50);
        return salvaImmagine(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), nome);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(casa.isValid());
        QVERIFY(AppRealeX11::segnaGuidaVista(casa));
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-n"), QStringLiteral("2")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        avvia(app);
        QVERIFY(aspetta(QStringLiteral("pronta"), 10000) >= 0);
    }

    void stripHangsAtTopCentre()
    {
        // The first frame may come late on a busy machine.
        attendiSchermo([](const QImage& i) { return scuro(i, 960, 16); });
        const QImage img = schermata(QStringLiteral("pannello-chiuso"));
        QVERIFY(scuro(img, 960, 16));
        QVERIFY(scuro(img, 872, 16));
        QVERIFY(!scuro(img, 866, 16)); // 180 wide: 870..1050
        QVERIFY(!scuro(img, 960, 40)); // 32 high, no card under it
    }

    void hoverOpensAtTheTabSizeAndLeavingCloses()
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        QTest::qWait(1500); // the spring settles, also on a busy machine
        const QImage img = schermata(QStringLiteral("pannello-aperto"));
        QVERIFY(scuro(img, 735, 200)); // tray: 460 by 390, 730..1190
        QVERIFY(!scuro(img, 722, 200));
        QVERIFY(scuro(img, 960, 385));
        QVERIFY(!scuro(img, 960, 410));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        const double s = aspetta(QStringLiteral("stato chiusa"));
        QVERIFY2(s >= 0.15 && s < 1.0, qPrintable(QString::number(s)));
    }

    void eachTabOpensByClickWithItsColourAndSize()
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        const QList<NotchTab>& ordine = BarraSchede::ordine();
        for (int i = 0; i < ordine.size(); ++i) {
            const QPoint c = tabSulloSchermo(i).center();
            xdotool({QStringLiteral("mousemove"), QString::number(c.x()), QString::number(c.y())});
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            const QRect pannello = pannelloSulloSchermo(ordine[i]);
            const QColor colore = BarraSchede::colore(ordine[i]);
            const int altra = (i + 3) % ordine.size();
            // The panel takes the tab's size (dark inside its frame, not beside
            // it) and the chosen tab's symbol its colour, the others not; the
            // springs settle within a few seconds even on a busy machine.
            auto assestata = [&](const QImage& img) {
                return scuro(img, pannello.left() + 4, pannello.bottom() - 30) && !scuro(img, pannello.left() - 6, 200)
                       && pixelDelColore(img, tabSulloSchermo(i), colore) >= 15
                       && pixelDelColore(img, tabSulloSchermo(altra).adjusted(8, 8, -8, -8), colore) == 0;
            };
            attendiSchermo(assestata);
            QTest::qWait(300); // the module's slide ends too
            const QImage intera = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            salvaZona(intera, pannello, QStringLiteral("aperta-scheda-%1").arg(i));
            QVERIFY2(assestata(intera), qPrintable(QString::number(i)));
        }
    }

    void theGearTurnsThePanelOverToTheSettings()
    {
        // Still open on the last tab.
        const QRect pannello = pannelloSulloSchermo(BarraSchede::ordine().last());
        const QRect tab = tabSulloSchermo(BarraSchede::ordine().size() - 1);
        const QColor colore = BarraSchede::colore(BarraSchede::ordine().last());
        auto zona = [&] { return QGuiApplication::primaryScreen()->grabWindow(0, pannello.x(), 0, pannello.width(), pannello.height()).toImage(); };
        const QImage prima = zona();
        xdotool({QStringLiteral("mousemove"), QString::number(pannello.right() - 16 - 12),
                 QStringLiteral("28")});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // Frames of the turn: neither face as it was nor as it ends.
        QList<QImage> fotogrammi;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 700)
            fotogrammi << zona();
        // The tabs are gone from the face, and it rests.
        QImage ultima;
        const QImage intera = attendiSchermo([&](const QImage& img) {
            const bool ferma = img == ultima;
            ultima = img;
            return ferma && pixelDelColore(img, tab, colore) == 0;
        });
        QCOMPARE(pixelDelColore(intera, tab, colore), 0);
        const QImage dopo = zona();
        salvaZona(intera, pannello, QStringLiteral("impostazioni-dopo"));
        QList<QImage> intermedi;
        for (const QImage& f : std::as_const(fotogrammi))
            if (f != prima && f != dopo)
                intermedi << f;
        if (!intermedi.isEmpty())
            intermedi[intermedi.size() / 2].save(QDir(cartellaOutputTest()).filePath(QStringLiteral("impostazioni-giro.png")));
        QVERIFY2(!intermedi.isEmpty(), qPrintable(QString::number(fotogrammi.size())));
        // What a face leaves unpainted stays as it shows at rest: the turn
        // adds no black of its own.
        const int neroDopo = pixelDelColore(dopo, dopo.rect(), Qt::black);
        for (const QImage& f : std::as_const(intermedi))
            QVERIFY(pixelDelColore(f, f.rect(), Qt::black) <= neroDopo + f.width() * f.height() / 100);
        // Closing turns the panel back to the tabs for the next opening.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        QVERIFY(aspetta(QStringLiteral("stato chiusa")) >= 0);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        const QImage riaperta =
            attendiSchermo([&](const QImage& img) { return pixelDelColore(img, tab, colore) >= 15; });
        salvaZona(riaperta, pannello, QStringLiteral("impostazioni-riaperta"));
        QVERIFY(pixelDelColore(riaperta, tab, colore) >= 15);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
        QVERIFY(aspetta(QStringLiteral("stato chiusa")) >= 0);
    }

    void clicksOutsideTheLiveRegionsReachTheWindowBelow()
    {
        Sotto sotto;
        sotto.setGeometry(600, 100, 720, 400); // under the panel's 800 by 600 frame
        sotto.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sotto));
        QTest::qWait(200);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("300")});
        QTest::qWait(100);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE(sotto.pressioni, 1);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700")});
    }

    void laterLaunchHandsItsNoticeOver()
    {
        QProcess seconda;
        avvia(seconda, {QStringLiteral("halvora://attivita?titolo=Ciao&durata=3")});
        QVERIFY(seconda.waitForFinished(5000));
        QCOMPARE(seconda.exitCode(), 0);
        QVERIFY(aspetta(QStringLiteral("attivita Ciao")) >= 0);
        QElapsedTimer mostrato;
        mostrato.start();
        // The card hangs 8 under the strip (40..86), drawn late on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(scuro(schermata(QStringLiteral("avviso-ciao")), 960, 63), 2900);
        QVERIFY(aspetta(QStringLiteral("attivita nessuna")) >= 0);
        // Its 3 s, give or take the lines read late on a busy machine.
        const double s = mostrato.elapsed() / 1000.0;
        QVERIFY2(s > 2.5 && s < 3.8, qPrintable(QString::number(s)));
    }

    void hookWithAnotherSpellingOfTheDisplayAndNoRuntimeFolderHandsOver()
    {
        // As cron, `sudo -u` or some terminals start a hook: the screen
        // named in full, no runtime folder.
        QProcess hook;
        auto env = AppRealeX11::ambiente(casa);
        env.insert(QStringLiteral("DISPLAY"), env.value(QStringLiteral("DISPLAY")) + QStringLiteral(".0"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        hook.setProcessEnvironment(env);
        hook.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hook.start(QStringLiteral(HALVORA_ESEGUIBILE),
                   {QStringLiteral("halvora://agente?fornitore=claude&evento=attesa&progetto=Lontano")});
        QVERIFY(hook.waitForFinished(10000));
        QCOMPARE(hook.exitCode(), 0);
        QVERIFY(hook.readAllStandardOutput().isEmpty()); // no panel of its own
        QVERIFY(aspetta(QStringLiteral("attivita Claude ti aspetta")) >= 0);
        QVERIFY(aspetta(QStringLiteral("attivita nessuna"), 15000) >= 0); // its 10 s, before the next test
    }

    void agentEventShowsItsNotice()
    {
        QProcess seconda;
        avvia(seconda, {QStringLiteral("halvora://agente?fornitore=claude&evento=finito")});
        QVERIFY(seconda.waitForFinished(5000));
        QVERIFY(aspetta(QStringLiteral("attivita Claude ha finito")) >= 0);
        QTest::qWait(600);
        schermata(QStringLiteral("avviso-agente"));
    }

    void hotKeyTogglesAndAClickElsewhereCloses()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        QVERIFY(aspetta(QStringLiteral("stato chiusa")) >= 0);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        QTest::qWait(300); // a hot-key opening ignores the pointer being away
        QVERIFY(aspetta(QStringLiteral("stato chiusa"), 300) < 0);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("900")});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY(aspetta(QStringLiteral("stato chiusa")) >= 0);
    }

    void switchingDesktopCloses()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        QVERIFY(aspetta(QStringLiteral("stato aperta")) >= 0);
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")});
        QVERIFY(aspetta(QStringLiteral("stato chiusa")) >= 0);
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
    }

    void aTopPanelKeepsItsEdgeAndTheStripHangsBelowIt()
    {
        // A desktop panel: a dock window that reserves the top 40 pixels.
        QWidget pannello;
        pannello.setStyleSheet(QStringLiteral("background: white"));
        pannello.setGeometry(0, 0, 1920, 40);
        const QString id = QString::number(pannello.winId());
        QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-f"),
                                                    QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("32a"),
                                                    QStringLiteral("-set"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                                    QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")});
        QProcess::execute(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                           QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                           QStringLiteral("0, 0, 40, 0, 0, 0, 0, 0, 0, 1919, 0, 0")});
        pannello.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pannello));
        attendiSchermo([](const QImage& i) { return scuro(i, 960, 56) && !scuro(i, 960, 20); });
        // A card still hanging from the strip moves down with it.
        const QImage sotto = AppRealeX11::aRiposo(QRect(0, 0, 1920, 200));
        salvaZona(sotto, QRect(860, 0, 200, 120), QStringLiteral("sotto-pannello"));
        QVERIFY(!scuro(sotto, 960, 20)); // the panel's own
        QVERIFY(scuro(sotto, 960, 56)); // 40..72
        QVERIFY(!scuro(sotto, 960, 76)); // the gap above a card
        pannello.hide();
        QVERIFY(scuro(attendiSchermo([](const QImage& i) { return scuro(i, 960, 16); }), 960, 16));
    }

    void quittingFreesTheKeyAndAHeldKeyIsTaken()
    {
        app.terminate();
        QVERIFY(app.waitForFinished(5000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        X11TastoGlobale altro;
        QVERIFY(altro.registra()); // nothing was left grabbed
        righe.clear();
        letto = 0;
        avvia(app);
        QVERIFY(aspetta(QStringLiteral("pronta"), 10000) >= 0);
        QVERIFY(righe.contains(QStringLiteral("scorciatoia occupata")));
        app.terminate();
        QVERIFY(app.waitForFinished(5000));
    }

    void cleanupTestCase()
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }
};

QTEST_MAIN(TestPannelloX11)
#include "tst_PannelloX11.moc"
