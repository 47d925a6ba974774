// The real application as a desktop shows it (X11 with a compositor, sway,
// KWin with Plasma's Breeze icons), in Italian, English and Spanish, over a
// white window and over a busy one:
// the first-run card, a notice and every tab, kept for a reviewer in
// desktop/<session>/<language>/. Where each of the panel's windows is cut
// at what it draws (a Wayland compositor), a card's rounded corners must
// show the window behind untouched: a shadow there would be cut square.
#include "AppRealeX11.h"
#include "SchermoWayland.h"
#include "TestOutput.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {
constexpr int kAttesa = 20000;
const QRect kTela(560, 0, 800, 600); // the panel's canvas on a 1920-wide screen
bool suWayland() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }
QString sessione()
{
    if (!suWayland())
        return QStringLiteral("x11");
    return SchermoWayland::suKWin() ? QStringLiteral("kwin") : QStringLiteral("sway");
}
} // namespace

class TestSchermateDesktop : public QObject {
    Q_OBJECT
    QProcess app, nativa, mano;
    std::unique_ptr<AppRealeX11::Righe> righe;

    void muovi(int x, int y, bool clic = false)
    {
        if (suWayland()) {
            // The click apart, once the window under the pointer knows it came.
            for (const QString& passo : {QStringLiteral("muovi %1 %2").arg(x).arg(y), clic ? QStringLiteral("clic") : QString()}) {
                if (passo.isEmpty())
                    continue;
                mano.write(passo.toUtf8() + '\n');
                QVERIFY(AppRealeX11::Righe(mano).aspetta(QStringLiteral("ok"), kAttesa));
            }
            return;
        }
        AppRealeX11::muoviPuntatore(x, y);
        if (clic)
            AppRealeX11::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The canvas once it rests (three grabs 150 ms apart alike), kept as `nome`.
    static QImage foto(const QString& nome)
    {
        auto schermo = [] {
            if (!suWayland())
                return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(kTela);
            return SchermoWayland::schermo().copy(kTela);
        };
        QImage ora = schermo();
        QElapsedTimer t;
        t.start();
        for (int uguali = 0; uguali < 2 && t.elapsed() < 10000;) {
            QTest::qWait(150);
            QImage nuova = schermo();
            uguali = nuova == ora ? uguali + 1 : 0;
            ora = std::move(nuova);
        }
        return salvaImmagine(ora, nome);
    }

    // Just inside each corner of `carta` (screen coordinates), outside its
    // rounded shape, the white window shows as it is.
    static void angoliPuliti(const QImage& img, const QRect& carta)
    {
        const QRect c = carta.translated(-kTela.topLeft()).adjusted(1, 1, -1, -1);
        for (QPoint p : {c.topLeft(), c.topRight(), c.bottomLeft(), c.bottomRight()}) {
            const QColor v = img.pixelColor(p);
            QVERIFY2(std::min({v.red(), v.green(), v.blue()}) >= 250, qPrintable(v.name()));
        }
    }

    // The application with its settings in `casa`, in `lingua`, its
    // first-run card yet to come or seen.
    void avvia(const QTemporaryDir& casa, const QString& lingua, bool primaVolta)
    {
        QDir().mkpath(casa.filePath(QStringLiteral("config/Halvora")));
        QFile ini(casa.filePath(QStringLiteral("config/Halvora/Halvora.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[General]\nguidaVista=true\nbenvenutoOrbelleMostrato=true\navvisoPosizioneMostrato=%1\n"
                                 "linguaInterfaccia=%2\nlingueApplicazione=%2\n")
                      .arg(primaVolta ? QStringLiteral("false") : QStringLiteral("true"), lingua)
                      .toUtf8());
        ini.close();
        auto env = AppRealeX11::ambiente(casa);
        if (sessione() == QLatin1String("kwin")) {
            // As Plasma has it: Breeze icons, through Qt's own KDE theme.
            QFile kde(casa.filePath(QStringLiteral("config/kdeglobals")));
            QVERIFY(kde.open(QIODevice::WriteOnly) && kde.write("[Icons]\nTheme=breeze\n") > 0);
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
            env.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        }
        app.terminate();
        app.waitForFinished(5000);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        righe = std::make_unique<AppRealeX11::Righe>(app);
        app.start(QStringLiteral(HALVORA_ESEGUIBILE));
        QVERIFY(righe->aspetta(QStringLiteral("pronta"), kAttesa));
    }

private slots:
    void everyCardAndTab_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<bool>("movimentato");
        for (const char* l : {"it", "en", "es"})
            for (bool m : {false, true})
                QTest::addRow("%s %s", l, m ? "busy" : "white") << QString::fromLatin1(l) << m;
    }
    void everyCardAndTab()
    {
        QFETCH(QString, lingua);
        QFETCH(bool, movimentato);
        const QString cartella = QStringLiteral("desktop/%1/%2").arg(sessione(), lingua);
        QDir().mkpath(QDir(cartellaOutputTest()).filePath(cartella));
        auto nome = [&](const QString& cosa) {
            return cartella + QLatin1Char('/') + cosa + (movimentato ? QStringLiteral("-movimentato") : QStringLiteral("-bianco"));
        };
        // What lies behind: a native window under Wayland, one of ours under X11.
        QLabel sfondo;
        auto chiudi = qScopeGuard([this] {
            mano.closeWriteChannel();
            for (QProcess* p : {&app, &nativa, &mano}) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
            }
        });
        if (suWayland()) {
            mano.start(qEnvironmentVariable("HALVORA_PUNTATORE_WL"), {QStringLiteral("-")});
            nativa.start(QStringLiteral(HALVORA_FINESTRA_WL),
                         {QStringLiteral("--sfondo"), movimentato ? QStringLiteral("movimentato") : QStringLiteral("bianco")});
            QVERIFY(AppRealeX11::Righe(nativa).aspetta(QStringLiteral("pronta"), kAttesa));
        } else {
            QImage bianco(1920, 1000, QImage::Format_RGB32);
            bianco.fill(Qt::white);
            sfondo.setPixmap(QPixmap::fromImage(movimentato ? sfondoMovimentato(bianco.size()) : bianco));
            sfondo.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
            sfondo.setGeometry(0, 0, 1920, 1000);
            sfondo.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sfondo));
        }
        muovi(960, 800);

        // A first launch from outside ~/Applications: the first-run card,
        // 372 wide, 8 under the 32-high strip.
        QTemporaryDir casa;
        avvia(casa, lingua, true);
        QVERIFY(righe->aspetta(QStringLiteral("scheda installazione"), kAttesa));
        const QImage installazione = foto(nome(QStringLiteral("scheda-installazione")));
        if (suWayland() && !movimentato)
            angoliPuliti(installazione, QRect(960 - 186, 40, 372, 46));

        // Launched again: a notice whose title does not fit whole.
        avvia(casa, lingua, false);
        QProcess avviso;
        avviso.setProcessEnvironment(app.processEnvironment());
        avviso.start(QStringLiteral(HALVORA_ESEGUIBILE),
                     {QStringLiteral("halvora://attivita?titolo=Backup%20completato%20sul%20disco%20esterno"
                                     "&dettaglio=Documenti&simbolo=checkmark.circle.fill&durata=3")});
        QVERIFY(avviso.waitForFinished(kAttesa));
        QVERIFY(righe->aspetta(QStringLiteral("scheda attivita"), kAttesa));
        const QImage notizia = foto(nome(QStringLiteral("avviso")));
        if (suWayland() && !movimentato)
            angoliPuliti(notizia, QRect(960 - 90, 40, 180, 46));
        QVERIFY(righe->aspetta(QStringLiteral("scheda nessuna"), kAttesa));

        // Every tab, opened by the pointer and chosen by a click.
        muovi(960, 10);
        const QString schede = righe->riga(QStringLiteral("schede "), kAttesa);
        QVERIFY(!schede.isEmpty());
        QImage prima = foto(nome(QStringLiteral("aperta"))); // at rest before a tab is picked
        for (const QString& voce : schede.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1)) {
            const QStringList punto = voce.section(QLatin1Char('='), 1).split(QLatin1Char(','));
            // A click XWayland passes on while the panel takes the keyboard may
            // be lost: clicked again while the panel looks as before.
            QImage dopo = prima;
            for (int i = 0; i < 3 && dopo == prima; ++i) {
                muovi(punto.value(0).toInt(), punto.value(1).toInt(), true);
                dopo = foto(nome(QStringLiteral("scheda-") + voce.section(QLatin1Char('='), 0, 0)));
            }
            prima = dopo;
        }
    }
};

QTEST_MAIN(TestSchermateDesktop)
#include "tst_SchermateDesktop.moc"
