/*
 * Tests the settings page through its widgets: each test drives a fresh Banco with clicks, emitted
 * signals, the fake clock and the fake reader, then checks both the widgets and the models behind
 * them. Italian is installed for the whole case, so expected texts are Italian, and a test that
 * installs another language must switch back. Timed behaviour is advanced with the fake clock
 * instead of waited for. renders saves images of the page in each language, and
 * quitButtonEndsTheApplication runs the event loop, so it must stay last.
 */
#include "BancoImpostazioni.h"
#include "LettoreFeed.h"
#include "TestOutput.h"
#include "Traduzioni.h"
#include "avvio/IstruzioniHook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTimer>

// The settings page: its switches and their model, the login item, the hot
// key, the language, the update row, the agents' instructions, its buttons
// and how it looks in each language.
class TestSettingsView : public QObject {
    Q_OBJECT

private slots:
    // Installed once for all tests; the expected strings below are these Italian texts.
    void initTestCase() { Traduzioni::installa(QStringLiteral("it")); }

    void switchesAreBoundBothWaysToTheModel_data()
    {
        QTest::addColumn<QString>("proprieta");
        // Each row is a SettingsManager property name, which is also the object name of its
        // RigaInterruttore and the key in the settings file.
        for (const char* p : {"mostraSchedaMedia", "annunciaFileScaricati", "mostraSchedaTimer", "trascrizioneSoloSulMac",
                              "mostraProssimoImpegno", "mostraUsoIA", "scorciatoiaTaccaAttiva", "taccaDiscreta"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void switchesAreBoundBothWaysToTheModel()
    {
        QFETCH(QString, proprieta);
        Banco b;
        // QObject::property and setProperty take the name as bytes.
        const QByteArray nome = proprieta.toLatin1();
        RigaInterruttore* r = b.riga(proprieta);
        QVERIFY(r);
        // The stored value is the starting point, so the test holds whatever the default is.
        const bool prima = b.settings.property(nome).toBool();
        QCOMPARE(r->attivo(), prima);
        QVERIFY(!r->disattivato());
        // A flip goes to the model, and from it to the settings file.
        QTest::mouseClick(r->interruttore(), Qt::LeftButton);
        QCOMPARE(b.settings.property(nome).toBool(), !prima);
        QCOMPARE(b.defaults.boolValue(proprieta), std::optional<bool>(!prima));
        QCOMPARE(r->attivo(), !prima);
        // A change made elsewhere shows on the switch.
        b.settings.setProperty(nome, prima);
        QCOMPARE(r->attivo(), prima);
    }

    void loginSwitchFromATemporaryCopy_data()
    {
        QTest::addColumn<QString>("bundle");
        // Bundle paths the page treats as temporary copies: the switch is disabled, a note is
        // shown, and clicking changes nothing.
        QTest::newRow("translocated") << "/private/var/folders/x/AppTranslocation/ABC/d/Halvora.app";
        QTest::newRow("mounted volume") << "/Volumes/Halvora/Halvora.app";
    }
    void loginSwitchFromATemporaryCopy()
    {
        QFETCH(QString, bundle);
        OpzioniBanco o;
        o.bundle = bundle;
        Banco b(o);
        RigaInterruttore* r = b.riga(QStringLiteral("launchAtLogin"));
        QVERIFY(r->disattivato());
        QVERIFY(b.visibile(QStringLiteral("notaAvvioAlLogin")));
        QVERIFY(!b.visibile(QStringLiteral("erroreAvvioAlLogin")));
        // A click on the disabled switch must reach neither the model nor the login item.
        QTest::mouseClick(r->interruttore(), Qt::LeftButton);
        QVERIFY(!b.settings.launchAtLogin());
        QVERIFY(!b.login.presente);
    }

    void loginErrorShowsVerbatimUntilTheNextSuccess()
    {
        Banco b;
        // With English installed before the failure and Italian after it, a page that passed the
        // error through translation on either change would no longer show it verbatim; this also
        // restores Italian for later tests.
        Traduzioni::installa(QStringLiteral("en"));
        RigaInterruttore* r = b.riga(QStringLiteral("launchAtLogin"));
        QVERIFY(!r->disattivato());
        QVERIFY(!b.visibile(QStringLiteral("notaAvvioAlLogin")));
        QVERIFY(!b.visibile(QStringLiteral("erroreAvvioAlLogin")));
        // An Italian key of the tables, which the page must not look up.
        b.login.prossimoErrore = QStringLiteral("Copiato");
        QTest::mouseClick(r->interruttore(), Qt::LeftButton);
        Traduzioni::installa(QStringLiteral("it"));
        QVERIFY(b.visibile(QStringLiteral("erroreAvvioAlLogin")));
        QCOMPARE(b.testo(QStringLiteral("erroreAvvioAlLogin")), QStringLiteral("Copiato"));
        QVERIFY(!r->attivo()); // the model put the switch back
        // The error was consumed, so this second click succeeds and the error label hides again.
        QTest::mouseClick(r->interruttore(), Qt::LeftButton);
        QVERIFY(b.login.presente);
        QVERIFY(r->attivo());
        QVERIFY(!b.visibile(QStringLiteral("erroreAvvioAlLogin")));
    }

    // Columns: the hot key preference, whether another program holds the key, and whether the
    // warning should show; only the on-and-refused row shows it.
    void hotKeyWarningOnlyWhileOnAndRefused_data()
    {
        QTest::addColumn<bool>("attiva");
        QTest::addColumn<bool>("presaDaAltri");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("on, refused") << true << true << true;
        QTest::newRow("on, free") << true << false << false;
        QTest::newRow("off, refused") << false << true << false;
    }
    // The combination the desktop has set is the one the page names.
    void hotKeyTextsNameTheCombinationSet()
    {
        Banco b;
        auto* riga = b.riga(QStringLiteral("scorciatoiaTaccaAttiva"));
        // Ctrl+Alt+N is the fake key's starting combination; changing it on the fake must retitle
        // the row, its explanation and the warning without rebuilding the page.
        QVERIFY(riga->titolo().endsWith(QStringLiteral("Ctrl+Alt+N")));
        b.tasto.cambiaCombinazione(QStringLiteral("Meta+H"));
        QVERIFY2(riga->titolo().endsWith(QStringLiteral("Meta+H")), qPrintable(riga->titolo()));
        QVERIFY(riga->spiegazione().startsWith(QStringLiteral("Meta+H")));
        QVERIFY(b.testo(QStringLiteral("avvisoScorciatoia")).contains(QStringLiteral("Meta+H")));
    }

    void hotKeyWarningOnlyWhileOnAndRefused()
    {
        QFETCH(bool, attiva);
        QFETCH(bool, presaDaAltri);
        QFETCH(bool, avviso);
        Banco b;
        // The key is marked as taken before registering, so the registration is refused.
        b.tasto.occupatoDaAltri = presaDaAltri;
        b.scorciatoia.registra();
        // Set through the model rather than the page, so the warning follows the preference from
        // either side.
        b.settings.setScorciatoiaTaccaAttiva(attiva);
        QCOMPARE(b.visibile(QStringLiteral("avvisoScorciatoia")), avviso);
        if (!avviso)
            return;
        // Switching the preference off from the page hides it at once.
        QTest::mouseClick(b.riga(QStringLiteral("scorciatoiaTaccaAttiva"))->interruttore(), Qt::LeftButton);
        QVERIFY(!b.settings.scorciatoiaTaccaAttiva());
        QVERIFY(!b.visibile(QStringLiteral("avvisoScorciatoia")));
    }

    void languageNoteFollowsTheChoice_data()
    {
        QTest::addColumn<QString>("salvata");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("nota");
        // Built with the same translation lookup and system language name that the page uses, so
        // this row does not depend on the machine's language.
        const QString sistema = QCoreApplication::translate("RigaLingua", "Segue la lingua del Mac: ")
                                + LinguaManager::nomeLinguaDelSistema() + QLatin1Char('.');
        const QString riapre = QStringLiteral("Cambiando lingua l'app si riapre da sola.");
        // An empty stored language is index 0; indexes 1 to 3 are Italian, English and Spanish.
        QTest::newRow("system") << "" << 0 << sistema;
        QTest::newRow("italiano") << "it" << 1 << riapre;
        QTest::newRow("english") << "en" << 2 << riapre;
        QTest::newRow("español") << "es" << 3 << riapre;
    }
    void languageNoteFollowsTheChoice()
    {
        QFETCH(QString, salvata);
        QFETCH(int, indice);
        QFETCH(QString, nota);
        OpzioniBanco o;
        o.lingua = salvata;
        Banco b(o);
        auto* scelta = b.trova<QComboBox>(QStringLiteral("sceltaLingua"));
        QCOMPARE(scelta->currentIndex(), indice);
        QCOMPARE(b.testo(QStringLiteral("notaLingua")), nota);
        QVERIFY(scelta->isEnabled());
        // The open menu ticks the entry in use, and that one alone.
        auto segnata = [scelta](int riga) {
            // The entry is painted on a black square, and any pixel brighter than value 100 counts
            // as drawn; the loop below expects that only for the current index.
            QImage img(24, 24, QImage::Format_ARGB32);
            img.fill(Qt::black);
            QPainter p(&img);
            QStyleOptionViewItem o;
            o.rect = img.rect();
            // The option carries only the rect, so what is drawn comes from the delegate and the
            // model index.
            scelta->view()->itemDelegate()->paint(&p, o, scelta->model()->index(riga, 0));
            p.end();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y).value() > 100)
                        return true;
            return false;
        };
        for (int riga = 0; riga < scelta->count(); ++riga)
            QCOMPARE(segnata(riga), riga == indice);
    }

    void choosingALanguageRelaunchesWithThePickerDisabled()
    {
        Banco b;
        auto* scelta = b.trova<QComboBox>(QStringLiteral("sceltaLingua"));
        QCOMPARE(scelta->itemText(0), QStringLiteral("Lingua del sistema"));
        QCOMPARE(scelta->itemText(2), QStringLiteral("English"));
        // Emitting activated stands for a user's choice, which a setCurrentIndex call would not
        // emit.
        emit scelta->activated(2);
        QCOMPARE(b.lingua.scelta(), LinguaInterfaccia::inglese);
        // The relaunch is pending, because Banco keeps its callback in avvioInSospeso unanswered.
        QVERIFY(b.lingua.riavvioInCorso());
        QCOMPARE(b.testo(QStringLiteral("notaLingua")), QStringLiteral("Riapertura in corso…"));
        // The picker stays disabled while the relaunch is pending.
        QVERIFY(!scelta->isEnabled());
        // A start that failed keeps this instance, on the new choice.
        b.avvioInSospeso(false);
        QVERIFY(scelta->isEnabled());
        // The index stays on English, the saved choice, instead of going back.
        QCOMPARE(scelta->currentIndex(), 2);
        QCOMPARE(b.testo(QStringLiteral("notaLingua")), QStringLiteral("Cambiando lingua l'app si riapre da sola."));
    }

    void busyUpdateButtonIgnoresClicks()
    {
        Banco b;
        QAbstractButton* cerca = b.pulsante(QStringLiteral("cercaAggiornamenti"));
        // No result shows before any check.
        QCOMPARE(b.testo(QStringLiteral("versione")), QStringLiteral("Versione %1").arg(AggiornamentoManager::versioneCorrente()));
        QVERIFY(!b.visibile(QStringLiteral("esitoVerifica")));
        QTest::mouseClick(cerca, Qt::LeftButton);
        // richieste counts the fake reader's requests: a click starts one and disables the button.
        QCOMPARE(b.lettore.richieste, 1);
        QVERIFY(!cerca->isEnabled());
        // A click on the disabled button starts no second request.
        QTest::mouseClick(cerca, Qt::LeftButton);
        QCOMPARE(b.lettore.richieste, 1);
        // An answer of 1.0, not newer than the 2.0 in use, ends the check: the button comes back
        // and the result says up to date, with no available version.
        b.lettore.rispondi(feed(QStringLiteral("1.0")));
        QVERIFY(cerca->isEnabled());
        QVERIFY(b.visibile(QStringLiteral("esitoVerifica")));
        QCOMPARE(b.testo(QStringLiteral("esitoVerifica")), QStringLiteral("Sei già aggiornato."));
        QVERIFY(!b.visibile(QStringLiteral("versioneDisponibile")));
    }

    void resultAndAvailableVersionShowTogetherInOrder()
    {
        Banco b;
        // true marks a manual check; the HTML answer is not a feed, so the check fails.
        b.aggiornamento.controllaAggiornamenti(true);
        b.lettore.rispondi("<html/>");
        // A later automatic check leaves the manual result in place.
        b.aggiornamento.controllaAggiornamenti(false);
        // 2.1 is newer than 2.0, so the available version is added alongside the failed manual
        // result.
        b.lettore.rispondi(feed(QStringLiteral("2.1")));
        // Shown so that layout gives real positions for the y comparison below.
        b.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QVERIFY(b.visibile(QStringLiteral("esitoVerifica")));
        QVERIFY(b.visibile(QStringLiteral("versioneDisponibile")));
        QCOMPARE(b.testo(QStringLiteral("esitoVerifica")), QStringLiteral("Impossibile controllare ora."));
        QCOMPARE(b.testo(QStringLiteral("versioneDisponibile")), QStringLiteral("Disponibile la 2.1."));
        QVERIFY(b.trova(QStringLiteral("esitoVerifica"))->y() < b.trova(QStringLiteral("versioneDisponibile"))->y());
    }

    void copiedConfirmationTiming_data()
    {
        QTest::addColumn<bool>("stessoPulsante");
        QTest::addColumn<double>("scompareDopo"); // seconds after the first press
        // When the other button is pressed 1 s later, the confirmation moves to it and ends 2 s
        // after that press, which is 3 s after the first; pressing the same button again does not
        // extend it, so it ends 2 s after the first press.
        QTest::newRow("other button within 2 s") << false << 3.0;
        QTest::newRow("same button twice") << true << 2.0;
    }
    void copiedConfirmationTiming()
    {
        QFETCH(bool, stessoPulsante);
        QFETCH(double, scompareDopo);
        Banco b;
        QAbstractButton* claude = b.pulsante(QStringLiteral("copiaClaude"));
        QAbstractButton* codex = b.pulsante(QStringLiteral("copiaCodex"));
        QCOMPARE(claude->text(), QStringLiteral("Copia per Claude Code"));
        QCOMPARE(codex->text(), QStringLiteral("Copia per ChatGPT"));
        // Earlier pasteboard content, so the check below proves that the press overwrote it.
        b.pasteboard.copia(QStringLiteral("di prima"));
        QTest::mouseClick(claude, Qt::LeftButton);
        QCOMPARE(b.pasteboard.testo, IstruzioniHook::promptInstallazioneHook(FornitoreIA::claude));
        QCOMPARE(claude->text(), QStringLiteral("Copiato"));
        b.clock.advance(1.0);
        QAbstractButton* secondo = stessoPulsante ? claude : codex;
        const FornitoreIA fornitore = stessoPulsante ? FornitoreIA::claude : FornitoreIA::codex;
        QTest::mouseClick(secondo, Qt::LeftButton);
        // Two writes, one for each press, even when the same button is pressed twice.
        QCOMPARE(b.pasteboard.scritture.size(), 2);
        QCOMPARE(b.pasteboard.testo, IstruzioniHook::promptInstallazioneHook(fornitore));
        QCOMPARE(b.view->messaggioCopiato(), std::optional(fornitore));
        QCOMPARE(secondo->text(), QStringLiteral("Copiato"));
        if (!stessoPulsante)
            QCOMPARE(claude->text(), QStringLiteral("Copia per Claude Code"));
        // Stops 0.01 s before the expected end; for example, with the same button this is 2.0 −
        // 1.0 − 0.01 = 0.99 s more, 1.99 s after the first press.
        b.clock.advance(scompareDopo - 1.0 - 0.01);
        QCOMPARE(secondo->text(), QStringLiteral("Copiato"));
        b.clock.advance(0.01);
        QCOMPARE(b.view->messaggioCopiato(), std::nullopt);
        QCOMPARE(claude->text(), QStringLiteral("Copia per Claude Code"));
        QCOMPARE(codex->text(), QStringLiteral("Copia per ChatGPT"));
    }

    void rowsOfMissingManagersAreLeftOut()
    {
        OpzioniBanco o;
        o.completo = false;
        Banco b(o);
        // Rows of the missing managers are absent rather than hidden, so lookups return null; the
        // rows that need only SettingsManager and the recogniser stay.
        QVERIFY(!b.trova(QStringLiteral("cercaAggiornamenti")));
        QVERIFY(!b.trova(QStringLiteral("elencoApp")));
        QVERIFY(!b.visibile(QStringLiteral("avvisoScorciatoia")));
        QVERIFY(b.riga(QStringLiteral("trascrizioneSoloSulMac")));
        QVERIFY(b.visibile(QStringLiteral("linguaRiconoscimento")));
    }

    void closingAndGuideButtonsAreSignals()
    {
        Banco b;
        // Each click must emit its own signal once and leave the other one alone.
        QSignalSpy chiudi(b.view.get(), &SettingsView::chiudi);
        QSignalSpy guida(b.view.get(), &SettingsView::rivediGuida);
        QTest::mouseClick(b.pulsante(QStringLiteral("tornaIndietro")), Qt::LeftButton);
        QCOMPARE(chiudi.count(), 1);
        QCOMPARE(guida.count(), 0);
        QTest::mouseClick(b.pulsante(QStringLiteral("rivediGuida")), Qt::LeftButton);
        QCOMPARE(guida.count(), 1);
        QCOMPARE(chiudi.count(), 1);
    }

    void renders_data()
    {
        QTest::addColumn<QString>("lingua");
        QTest::newRow("it") << "it";
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
    }
    void renders()
    {
        QFETCH(QString, lingua);
        Traduzioni::installa(lingua);
        QWidget fondo; // before the page, which it holds while rendering
        Banco b;
        // Every optional state is set up at once for the images: the refused hot key warning, a
        // long excluded id that must wrap, an available update and a copied confirmation.
        b.tasto.occupatoDaAltri = true;
        b.scorciatoia.registra();
        b.clipboard.aggiungiAppEsclusa(QStringLiteral("org.example.UnaAppDalNomeMoltoLungoCheNonCiStaInUnaRiga"));
        b.aggiornamento.controllaAggiornamenti(true);
        b.lettore.rispondi(feed(QStringLiteral("2.1")));
        b.view->copiaIstruzioni(FornitoreIA::codex);
        // On the black of the notch, as the open panel shows it.
        fondo.setAutoFillBackground(true);
        fondo.setPalette(QPalette(Qt::black));
        b.view->setParent(&fondo);
        const int larghezza = 460;
        fondo.resize(larghezza, 390);
        b.view->resize(fondo.size());
        fondo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fondo));
        const QImage pannello = salvaRender(fondo, QStringLiteral("settings-pannello-") + lingua);
        // Measured in device pixels: 460 by 390 times the device pixel ratio.
        QCOMPARE(pannello.size(), QSize(larghezza, 390) * pannello.devicePixelRatio());
        // The whole column, unscrolled.
        // Slack for the rounding of wrapped lines, so no scroll bar takes width.
        const int altezza = b.view->pagina()->heightForWidth(larghezza) + 20;
        fondo.resize(larghezza, altezza);
        b.view->resize(fondo.size());
        // Lets the new size be laid out before the capture.
        QCoreApplication::processEvents();
        const QImage tutto = salvaRender(fondo, QStringLiteral("settings-pagina-") + lingua);
        // The foot's red quit button is the last thing on the page, inside it.
        QWidget* esci = b.trova(QStringLiteral("esci"));
        // The bottom of the quit button, mapped into page coordinates, must fall within the given
        // height, so the full-page image reaches the end.
        QVERIFY(esci->mapTo(b.view->pagina(), QPoint(0, esci->height())).y() <= altezza);
        QVERIFY(tutto.height() >= altezza);
        // Restores Italian for the tests that follow.
        Traduzioni::installa(QStringLiteral("it"));
    }

    // Last: it ends the event loop the test starts for it.
    void quitButtonEndsTheApplication()
    {
        Banco b;
        b.view->show();
        // Queued so that the click happens once the loop runs; quitting must make exec return 0.
        QTimer::singleShot(0, b.pulsante(QStringLiteral("esci")), [&] {
            QTest::mouseClick(b.pulsante(QStringLiteral("esci")), Qt::LeftButton);
        });
        // Fails rather than hangs when the button does nothing.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
        // Exit code 7 from the timer fails this comparison.
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

// QTEST_MAIN creates the application that the widgets need and runs the slots in declaration
// order.
QTEST_MAIN(TestSettingsView)
#include "tst_SettingsView.moc"
