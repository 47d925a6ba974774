/*
 * Tests the privacy section of the settings page and how the speech recogniser picks its language.
 * The first two tests write desktop entry files into the Banco's temporary applications folder,
 * rebuild its DesktopEntries from them, and drive the excluded list and the chooser through the
 * page. The others call static TrascrittoreAudio functions directly on lists and folders. Expected
 * texts are Italian, installed once for the case.
 */
#include "BancoImpostazioni.h"
#include "TestOutput.h"
#include "Traduzioni.h"
#include "TrascrittoreAudio.h"
#include "impostazioni/SceltaApp.h"

#include <QLineEdit>
#include <QScrollArea>

// The privacy section: the applications whose copies the history leaves
// out, and the language speech is recognised in.
class TestSezionePrivacy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Traduzioni::installa(QStringLiteral("it")); }

    // Only the user's own exclusions are listed, once each: the password
    // managers excluded always are named by the explanation, not listed.
    void privacyRowsAreTheUsersOwn()
    {
        Banco b;
        // A fresh settings file has no user exclusions, so there are no rows.
        QVERIFY(b.idRighe().isEmpty());
        const QString icona = b.cartellaApp() + "/cassaforte.png";
        QImage quadrato(16, 16, QImage::Format_ARGB32);
        quadrato.fill(Qt::red);
        // The entry below names this file, by absolute path, as its icon.
        QVERIFY(quadrato.save(icona));
        scriviFile(b.cartellaApp() + "/org.example.Cassaforte.desktop",
                   "[Desktop Entry]\nType=Application\nName=Cassaforte\nExec=cassaforte\nIcon=" + icona.toUtf8() + "\n");
        // Rebuilt after the files are written, because the Banco read the folder while it was
        // empty.
        b.applicazioni = DesktopEntries::daCartelle({b.cartellaApp()});
        b.clipboard.aggiungiAppEsclusa(QStringLiteral("org.example.Cassaforte"));
        // An id with no desktop entry is still listed.
        b.clipboard.aggiungiAppEsclusa(QStringLiteral("org.example.Disinstallata"));
        QCOMPARE(b.idRighe(), QStringList({"org.example.Cassaforte", "org.example.Disinstallata"}));
        const QWidgetList righe = b.righeApp();
        // Known applications by their name and icon, others by their id.
        QCOMPARE(righe[0]->findChildren<QWidget*>().at(1)->accessibleName(), QStringLiteral("Cassaforte"));
        QVERIFY(righe[0]->findChild<QLabel*>(QStringLiteral("iconaApp")));
        QCOMPARE(righe[1]->findChildren<QWidget*>().at(1)->accessibleName(), QStringLiteral("org.example.Disinstallata"));
        QVERIFY(!righe[1]->findChild<QLabel*>(QStringLiteral("iconaApp")));
        // The row's first button removes the exclusion, and the list is rebuilt with the remaining
        // row.
        QTest::mouseClick(righe[0]->findChild<QAbstractButton*>(), Qt::LeftButton);
        QCOMPARE(b.clipboard.appEscluseUtente(), QStringList({"org.example.Disinstallata"}));
        QCOMPARE(b.idRighe(), QStringList({"org.example.Disinstallata"}));
    }

    // "Aggiungi un'app…" opens the chooser inside the page (the panel stays
    // open): the applications menus list, by their name in the panel's
    // language, but those excluded already; typing narrows it; a click
    // excludes the application and closes it.
    void addingAnApplicationFromTheChooser()
    {
        // Spanish as the default locale, so Name[es] is the name the chooser and the rows use; it
        // is restored at the end.
        QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
        QWidget fondo;
        Banco b;
        const QByteArray app = "[Desktop Entry]\nType=Application\nExec=x\n";
        scriviFile(b.cartellaApp() + "/org.example.Note.desktop", app + "Name=Notes\nName[es]=Notas\nName[it]=Appunti\n");
        scriviFile(b.cartellaApp() + "/org.example.Zeta.desktop", app + "Name=Zeta\n");
        scriviFile(b.cartellaApp() + "/org.example.Cassaforte.desktop", app + "Name=Cassaforte\n");
        // The NoDisplay entry, the Link entry and the already excluded Cassaforte are not offered,
        // which leaves Note and Zeta.
        scriviFile(b.cartellaApp() + "/org.example.Servizio.desktop", app + "Name=Servizio\nNoDisplay=true\n");
        scriviFile(b.cartellaApp() + "/collegamento.desktop", "[Desktop Entry]\nType=Link\nName=Sito\nURL=https://a\n");
        b.applicazioni = DesktopEntries::daCartelle({b.cartellaApp()});
        b.clipboard.aggiungiAppEsclusa(QStringLiteral("org.example.Cassaforte"));
        fondo.setAutoFillBackground(true);
        fondo.setPalette(QPalette(Qt::black));
        b.view->setParent(&fondo);
        fondo.resize(460, 390);
        b.view->resize(fondo.size());
        fondo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fondo));

        QTest::mouseClick(b.pulsante(QStringLiteral("aggiungiApp")), Qt::LeftButton);
        SceltaApp* scelta = b.view->sceltaApp();
        // The chooser sits inside the panel's window, not in a window of its own.
        QVERIFY(scelta && scelta->window() == &fondo);
        QCOMPARE(scelta->mostrate(), QStringList({"org.example.Note", "org.example.Zeta"}));
        // Laid out first, then scrolled to, as a user sees it open.
        QCoreApplication::processEvents();
        b.view->ensureWidgetVisible(scelta, 0, 0);
        QCoreApplication::processEvents();
        // Tall enough for kRigheVisibili rows of kAltezzaRiga each.
        QVERIFY(scelta->isVisible() && scelta->height() >= SceltaApp::kRigheVisibili * SceltaApp::kAltezzaRiga);
        // The page grows by the chooser, all of it reachable by scrolling.
        const int altezza = b.view->pagina()->heightForWidth(fondo.width()) + 20;
        QVERIFY(scelta->mapTo(b.view->pagina(), QPoint(0, scelta->height())).y() <= altezza);
        fondo.resize(fondo.width(), altezza);
        b.view->resize(fondo.size());
        QCoreApplication::processEvents();
        salvaImmagine(scelta->grab().toImage(), QStringLiteral("settings-scelta-app"));
        // "ota" matches only the Spanish name Notas, not the ids or Zeta.
        QTest::keyClicks(scelta->filtro(), QStringLiteral("ota"));
        QCOMPARE(scelta->mostrate(), QStringList({"org.example.Note"}));
        QWidget* righe = scelta->findChild<QScrollArea*>()->widget();
        // A click at mid-height of the first row, the only one left.
        QTest::mouseClick(righe, Qt::LeftButton, {}, QPoint(40, SceltaApp::kAltezzaRiga / 2));
        QCOMPARE(b.clipboard.appEscluseUtente(), QStringList({"org.example.Cassaforte", "org.example.Note"}));
        // The chooser may close after the click's event, so QTRY keeps polling for it.
        QTRY_VERIFY(!b.view->sceltaApp());
        // Rows keep the order of addition, and the new row shows the Spanish name.
        QCOMPARE(b.righeApp()[1]->findChildren<QWidget*>().at(1)->accessibleName(), QStringLiteral("Notas"));
        QLocale::setDefault(QLocale::system());
    }

    void recogniserLanguage_data()
    {
        QTest::addColumn<QStringList>("preferite");
        QTest::addColumn<QStringList>("supportate");
        QTest::addColumn<QString>("scelta");
        QTest::addColumn<QString>("nome");
        // Models in their canonical form; preferences may differ in case and separator.
        const QStringList modelli = {"de-DE", "en-GB", "en-US", "it-IT"};
        const QString nessuna = QStringLiteral("non disponibile");
        QTest::newRow("exact") << QStringList({"en-US", "it"}) << modelli << "en-US" << "inglese";
        QTest::newRow("exact, other spelling") << QStringList({"en_gb"}) << modelli << "en-GB" << "inglese";
        QTest::newRow("by language code") << QStringList({"it", "en-US"}) << modelli << "it-IT" << "italiano";
        // fr-FR matches nothing, so de-AT, matched by its language code, picks de-DE before en-US
        // is reached.
        QTest::newRow("first preference wins") << QStringList({"fr-FR", "de-AT", "en-US"}) << modelli << "de-DE"
                                               << "Deutsch";
        // "C" has no language, though Qt would write it as English.
        QTest::newRow("no language code skipped") << QStringList({"C", "de-DE"}) << QStringList({"en-US", "de-DE"})
                                                  << "de-DE" << "Deutsch";
        // When no preference matches, en-US is used if it is among the models.
        QTest::newRow("English as last resort") << QStringList({"ja-JP"}) << QStringList({"de-DE", "en-US"}) << "en-US"
                                                << "inglese";
        // With no match and no English model, or with no models at all, the result is empty and
        // the name says unavailable.
        QTest::newRow("nothing usable") << QStringList({"ja-JP"}) << QStringList({"de-DE"}) << "" << nessuna;
        QTest::newRow("no models") << QStringList({"en-US"}) << QStringList() << "" << nessuna;
    }
    void recogniserLanguage()
    {
        QFETCH(QStringList, preferite);
        QFETCH(QStringList, supportate);
        QFETCH(QString, scelta);
        QFETCH(QString, nome);
        // An empty optional is compared as an empty string.
        QCOMPARE(TrascrittoreAudio::localeRiconoscimento(preferite, supportate).value_or(QString()), scelta);
        QCOMPARE(TrascrittoreAudio::nomeLinguaRiconoscimento(preferite, supportate), nome);
    }

    void recogniserModelsAreTheModelFolders()
    {
        QTemporaryDir dir;
        // Model folders are named in lower case, and the list gives them as language-REGION; the
        // plain file is not a model.
        for (const char* c : {"en-us", "it-it"})
            QVERIFY(QDir(dir.path()).mkdir(c));
        scriviFile(dir.filePath("LEGGIMI"), "not a model");
        QCOMPARE(TrascrittoreAudio::lingueSupportate(dir.path()), QStringList({"en-US", "it-IT"}));
        // A missing folder gives an empty list.
        QCOMPARE(TrascrittoreAudio::lingueSupportate(dir.filePath("assente")), QStringList());
    }
};

// QTEST_MAIN creates the application that the page's widgets need.
QTEST_MAIN(TestSezionePrivacy)
#include "tst_SezionePrivacy.moc"
