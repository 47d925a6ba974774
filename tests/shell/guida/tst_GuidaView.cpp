/*
 * Drives GuidaView as a user would, clicking the centres of the rectangles it reports. It checks
 * page navigation, the module each page shows, and the agents' page copy buttons with their
 * two-second confirmation on the fake clock. It also checks the drawing of every page in three
 * languages. The fake clock and pasteboard are members of the test object, so every test function
 * shares them: counts on them are read as differences, and the clock's pending timers show what a
 * guide leaves behind.
 */
#include "FakeClock.h"
#include "FakePasteboard.h"
#include "finestra/FormaTacca.h"
#include "guida/GuidaView.h"
#include "avvio/IstruzioniHook.h"
#include "TestOutput.h"
#include "Traduzioni.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The open notch's background under the guide, as the root view draws it.
class FondoTacca : public QWidget {
public:
    // The notch rectangle the guide is placed on: 460 x 310 at x 20, inside the 500 x 340
    // background.
    static constexpr QRect kTacca{20, 0, 460, 310};
    FondoTacca() { resize(500, 340); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(70, 80, 96));
        FormaTacca::disegna(p, kTacca, kTacca.height(), false);
    }
};

// Clicks at the rectangle's centre, rounded to whole pixels.
void clic(GuidaView& g, const QRectF& r)
{
    QTest::mouseClick(&g, Qt::LeftButton, {}, r.center().toPoint());
}

// 'a' presses the main button, 'i' "Indietro", 's' "Salta".
void premi(GuidaView& g, const QString& sequenza)
{
    // Any other character is skipped.
    for (QChar c : sequenza) {
        if (c == 'a')
            clic(g, g.rettangoloPrincipale());
        else if (c == 'i')
            clic(g, g.rettangoloIndietro());
        else if (c == 's')
            clic(g, g.rettangoloSalta());
    }
}

} // namespace

class TestGuidaView : public QObject {
    Q_OBJECT
    FakeClock clock;
    FakePasteboard appunti;

private slots:
    // Labels below are compared in Italian; rendersEveryPage switches language and puts Italian
    // back.
    void initTestCase() { Traduzioni::installa(QStringLiteral("it")); }

    void navigation_data()
    {
        QTest::addColumn<QString>("pressioni");
        QTest::addColumn<int>("passo");
        QTest::addColumn<bool>("avanti");
        QTest::addColumn<int>("fini");
        // Pages run 0..10. Back on page 0 does nothing and leaves avanti true. The eleventh
        // forward press, on page 10 where the button reads Inizia, ends the guide once, and
        // further presses end it no more.
        QTest::newRow("back on the first page") << "i" << 0 << true << 0;
        QTest::newRow("forward") << "aaa" << 3 << true << 0;
        QTest::newRow("forward then back") << "aaai" << 2 << false << 0;
        QTest::newRow("back to the start and past it") << "aiii" << 0 << false << 0;
        QTest::newRow("to the last page") << "aaaaaaaaaa" << 10 << true << 0;
        QTest::newRow("start on the last page") << "aaaaaaaaaaa" << 10 << true << 1;
        QTest::newRow("start pressed twice") << "aaaaaaaaaaaa" << 10 << true << 1;
        QTest::newRow("skip on the first page") << "s" << 0 << true << 1;
        // Four forward, one back to page 3 (avanti false), then two skips: one end only, and the
        // page stays.
        QTest::newRow("skip twice mid-way") << "aaaaiss" << 3 << false << 1;
        // After the skip from page 1, neither forward nor back moves the page or avanti.
        QTest::newRow("nothing moves once ended") << "asai" << 1 << true << 1;
    }
    void navigation()
    {
        QFETCH(QString, pressioni);
        QFETCH(int, passo);
        QFETCH(bool, avanti);
        QFETCH(int, fini);
        GuidaView g(appunti, clock);
        g.show();
        QSignalSpy fine(&g, &GuidaView::onFine);
        premi(g, pressioni);
        QCOMPARE(g.passo(), passo);
        QCOMPARE(g.avanti(), avanti);
        QCOMPARE(fine.count(), fini);
        QCOMPARE(g.finita(), fini > 0);
        QCOMPARE(g.etichettaPrincipale(), passo == 10 ? QStringLiteral("Inizia") : QStringLiteral("Avanti"));
    }

    void pagesAndTheirModules()
    {
        // Page 0 welcomes, pages 1..7 each show one module, and pages 8..10 show none;
        // out-of-range pages give none too.
        const QList<std::optional<NotchTab>> attesi = {
            std::nullopt,        NotchTab::tray,  NotchTab::clipboard, NotchTab::calendario,
            NotchTab::pomodoro,  NotchTab::memo,  NotchTab::media,     NotchTab::mirror,
            std::nullopt,        std::nullopt,    std::nullopt};
        for (int i = 0; i < GuidaView::kPagine; ++i)
            QCOMPARE(GuidaView::paginaModulo(i), attesi[i]);
        QCOMPARE(GuidaView::paginaModulo(-1), std::nullopt);
        QCOMPARE(GuidaView::paginaModulo(11), std::nullopt);
        // The row highlights all on the welcome page, one on a module's page.
        const auto tutte = IllustrazioneGuida::evidenzaPagina(0, std::nullopt);
        QVERIFY(std::all_of(tutte.begin(), tutte.end(), [](double e) { return e == 1; }));
        const auto una = IllustrazioneGuida::evidenzaPagina(2, NotchTab::clipboard);
        QCOMPARE(std::count(una.begin(), una.end(), 1.0), 1);
        QCOMPARE(una[3], 1.0); // clipboard is fourth in declaration order
        QCOMPARE(QString::fromUtf8(GuidaView::pagina(10).titolo), QStringLiteral("Impostazioni e pulsante rosso"));
    }

    void copyButtonsOnlyOnTheAgentsPage_data()
    {
        QTest::addColumn<int>("pagina");
        for (int i = 0; i < GuidaView::kPagine; ++i)
            QTest::addRow("page %d", i) << i;
    }
    void copyButtonsOnlyOnTheAgentsPage()
    {
        QFETCH(int, pagina);
        GuidaView g(appunti, clock);
        g.show();
        premi(g, QString(pagina, 'a'));
        // Only kPaginaAgenti has copy rectangles; on every other page rettangoloCopia is empty.
        const bool agenti = pagina == GuidaView::kPaginaAgenti;
        QCOMPARE(g.rettangoloCopia(FornitoreIA::claude).has_value(), agenti);
        QCOMPARE(g.rettangoloCopia(FornitoreIA::codex).has_value(), agenti);

        // Where the agents' page has its Claude button, no other page copies.
        GuidaView nove(appunti, clock);
        nove.show();
        premi(nove, QString(GuidaView::kPaginaAgenti, 'a'));
        // The pasteboard is shared by all tests, so writes are counted from here.
        const int scritture = appunti.scritture.size();
        // A click on g where nove has its Claude button writes only if g is itself on the agents'
        // page.
        clic(g, *nove.rettangoloCopia(FornitoreIA::claude));
        QCOMPARE(appunti.scritture.size(), scritture + (agenti ? 1 : 0));
    }

    void copyWritesTheRequestAndConfirmsForTwoSeconds_data()
    {
        QTest::addColumn<FornitoreIA>("fornitore");
        QTest::addColumn<QString>("etichetta");
        QTest::newRow("claude") << FornitoreIA::claude << "Copia per Claude Code";
        QTest::newRow("codex") << FornitoreIA::codex << "Copia per ChatGPT";
    }
    void copyWritesTheRequestAndConfirmsForTwoSeconds()
    {
        QFETCH(FornitoreIA, fornitore);
        QFETCH(QString, etichetta);
        const FornitoreIA altro = fornitore == FornitoreIA::claude ? FornitoreIA::codex : FornitoreIA::claude;
        GuidaView g(appunti, clock);
        g.show();
        premi(g, QString(GuidaView::kPaginaAgenti, 'a'));
        // A text with an image type already sits on the pasteboard, so the copy can be seen to
        // replace every type.
        appunti.copia(QStringLiteral("vecchio"), {QStringLiteral("image/png")}, {{"image/png", "png"}});
        QCOMPARE(g.etichettaCopia(fornitore), etichetta);

        clic(g, *g.rettangoloCopia(fornitore));
        const QString richiesta = IstruzioniHook::promptInstallazioneHook(fornitore);
        QVERIFY(!richiesta.isEmpty());
        QCOMPARE(appunti.testo, richiesta);
        QCOMPARE(appunti.tipi, QStringList{QStringLiteral("text/plain")}); // the old image is gone
        QCOMPARE(g.copiato(), fornitore);
        QCOMPARE(g.etichettaCopia(fornitore), QStringLiteral("Copiato"));
        QCOMPARE(g.etichettaCopia(altro) == QStringLiteral("Copiato"), false);

        // The confirmation lasts exactly 2 s: still there at 1.99, gone at 2.00, when the label
        // returns.
        clock.advance(1.99);
        QCOMPARE(g.copiato(), fornitore);
        clock.advance(0.01);
        QCOMPARE(g.copiato(), std::nullopt);
        QCOMPARE(g.etichettaCopia(fornitore), etichetta);
    }

    void secondAgentWithinTwoSecondsKeepsItsConfirmation()
    {
        GuidaView g(appunti, clock);
        g.show();
        premi(g, QString(GuidaView::kPaginaAgenti, 'a'));
        clic(g, *g.rettangoloCopia(FornitoreIA::claude));
        clock.advance(1);
        // Copying for the other agent at t = 1 moves the confirmation over at once.
        clic(g, *g.rettangoloCopia(FornitoreIA::codex));
        QCOMPARE(appunti.testo, IstruzioniHook::promptInstallazioneHook(FornitoreIA::codex));
        QCOMPARE(g.etichettaCopia(FornitoreIA::claude), QStringLiteral("Copia per Claude Code"));
        QCOMPARE(g.etichettaCopia(FornitoreIA::codex), QStringLiteral("Copiato"));
        clock.advance(1); // the Claude copy's expiry leaves ChatGPT's in place
        QCOMPARE(g.copiato(), FornitoreIA::codex);
        clock.advance(0.99);
        QCOMPARE(g.copiato(), FornitoreIA::codex);
        // Gone at t = 3, two full seconds after the codex copy.
        clock.advance(0.01);
        QCOMPARE(g.copiato(), std::nullopt);
    }

    void copyingTheSameAgainKeepsTheFirstExpiry()
    {
        GuidaView g(appunti, clock);
        g.show();
        premi(g, QString(GuidaView::kPaginaAgenti, 'a'));
        clic(g, *g.rettangoloCopia(FornitoreIA::claude));
        clock.advance(1.5);
        // A repeat copy at 1.5 s leaves the expiry at 2.0 s: still set at 1.99, gone at 2.00.
        clic(g, *g.rettangoloCopia(FornitoreIA::claude));
        clock.advance(0.49);
        QCOMPARE(g.copiato(), FornitoreIA::claude);
        clock.advance(0.01);
        QCOMPARE(g.copiato(), std::nullopt);
        // Once expired, a new copy runs a full 2 s of its own.
        clic(g, *g.rettangoloCopia(FornitoreIA::claude));
        clock.advance(1.99);
        QCOMPARE(g.copiato(), FornitoreIA::claude);
        clock.advance(0.01);
        QCOMPARE(g.copiato(), std::nullopt);
    }

    void pendingConfirmationDiesWithTheGuide()
    {
        auto g = std::make_unique<GuidaView>(appunti, clock);
        premi(*g, QString(GuidaView::kPaginaAgenti, 'a'));
        // copia is called directly, with no click, and schedules one timer on the clock.
        g->copia(FornitoreIA::codex);
        const int prima = clock.pending();
        g.reset();
        // Destroying the guide drops that timer.
        QCOMPARE(clock.pending(), prima - 1);
        // Advancing past the expiry then runs with the guide gone.
        clock.advance(3);
    }

    void rendersEveryPage_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::newRow("it") << "it";
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
    }
    void rendersEveryPage()
    {
        QFETCH(QString, lingua);
        Traduzioni::installa(lingua);
        for (int pagina = 0; pagina < GuidaView::kPagine; ++pagina) {
            FondoTacca fondo;
            GuidaView g(appunti, clock, &fondo);
            fondo.show();
            // Built as a child of the background, the guide starts at kDimensioneGuida before
            // being placed on kTacca.
            QCOMPARE(g.size(), NotchStateManager::kDimensioneGuida.toSize());
            g.setGeometry(FondoTacca::kTacca);
            premi(g, QString(pagina, 'a'));
            if (pagina == GuidaView::kPaginaAgenti)
                g.copia(FornitoreIA::codex);
            g.completaAnimazioni();
            const QImage img =
                salvaRender(fondo, QStringLiteral("guida-%1-%2").arg(lingua).arg(pagina, 2, 10, QLatin1Char('0')));
            // The title, the text and the footer all lie inside the guide.
            const QRectF titolo = g.rettangoloTitolo().translated(g.pos());
            bool chiaro = false;
            // Scans the first 60 px of the title's rectangle, in background coordinates, for a
            // pixel with a grey level above 200 against the darker fill.
            for (int x = int(titolo.left()); x < titolo.left() + 60 && !chiaro; ++x)
                for (int y = int(titolo.top()); y < titolo.bottom() && !chiaro; ++y)
                    chiaro = qGray(img.pixel(x, y)) > 200;
            QVERIFY2(chiaro, qPrintable(QStringLiteral("no title on page %1").arg(pagina)));
            QVERIFY(QRectF(g.rect()).contains(g.rettangoloPrincipale()));
            // Back sits wholly left of the main button, and any copy row ends more than 20 px
            // above the main button.
            QVERIFY(g.rettangoloIndietro().right() < g.rettangoloPrincipale().left());
            if (auto copia = g.rettangoloCopia(FornitoreIA::codex))
                QVERIFY2(copia->bottom() + 20 < g.rettangoloPrincipale().top(), "copy row runs into the footer");
        }
        // The language is global, so Italian is put back for the tests that follow.
        Traduzioni::installa(QStringLiteral("it"));
    }
};

QTEST_MAIN(TestGuidaView)
#include "tst_GuidaView.moc"
