/*
 * Tests LinguaManager's language choice against settings files in a temporary folder and a
 * scripted relaunch. RiavvioFinto records each relaunch step and keeps the start's callback, so a
 * test can answer later with success or failure and check what follows. The lock is released and a
 * new instance asked for; success leads to quitting, while failure takes the lock back. Further
 * tests cover a relaunch held off by an obstacle, a hand-over value that lasts only while the new
 * instance starts, and an answer that arrives after the manager is gone. The rest cover the real
 * process launcher and the language names.
 */
#include "servizi/LinguaManager.h"
#include "Traduzioni.h"
#include "UserDefaults.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Records what a relaunch asks of the application, in order, and holds
// the start's answer until the test gives it.
struct RiavvioFinto {
    // Step names in call order, compared as a whole list by the tests.
    QStringList passi;
    // The start's callback, held until a test calls it with the result; it stays empty until
    // avviaIstanza runs.
    std::function<void(bool)> esito;

    // Every lambda captures this, so the RiavvioFinto must outlive any call made through the
    // returned Riavvio.
    LinguaManager::Riavvio riavvio()
    {
        LinguaManager::Riavvio r;
        r.rilasciaIstanza = [this] { passi << "rilascia"; };
        r.riprendiIstanza = [this] { passi << "riprendi"; };
        // Nothing is answered here, so a test can check the state between asking for a start and
        // learning how it went.
        r.avviaIstanza = [this](std::function<void(bool)> e) {
            passi << "avvia";
            esito = std::move(e);
        };
        r.esci = [this] { passi << "esci"; };
        return r;
    }
};

class TestLinguaManager : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counter that gives each test and row its own file (l1.ini, l2.ini and so on) inside the one
    // folder the whole class shares.
    int n = 0;
    QString nuovoFile() { return dir.filePath(QStringLiteral("l%1.ini").arg(++n)); }

private slots:
    // Stored values must match exactly: only en, es and it are recognised, so missing, empty,
    // unknown and upper-case values all read as sistema.
    void creationReadsTheChoiceAndWritesNothing_data()
    {
        QTest::addColumn<QVariant>("salvato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nothing stored") << QVariant() << "sistema";
        QTest::newRow("english") << QVariant("en") << "en";
        QTest::newRow("spanish") << QVariant("es") << "es";
        QTest::newRow("italian") << QVariant("it") << "it";
        QTest::newRow("unknown") << QVariant("de") << "sistema";
        QTest::newRow("empty") << QVariant("") << "sistema";
        QTest::newRow("wrong case") << QVariant("EN") << "sistema";
    }
    void creationReadsTheChoiceAndWritesNothing()
    {
        QFETCH(QVariant, salvato);
        QFETCH(QString, atteso);
        UserDefaults d(nuovoFile());
        if (salvato.isValid())
            d.setValue(LinguaManager::kChiaveLingua, salvato);
        // The spy is attached after the setup write, so it counts only what the manager's
        // construction writes.
        QSignalSpy scritture(&d, &UserDefaults::changed);
        RiavvioFinto finto;
        LinguaManager m(d, finto.riavvio());
        QCOMPARE(m.sceltaRaw(), atteso);
        QVERIFY(!m.riavvioInCorso());
        QCOMPARE(scritture.count(), 0);
        QVERIFY(finto.passi.isEmpty());
        // An unknown value stays until the next change.
        QCOMPARE(d.value(LinguaManager::kChiaveLingua), salvato);
    }

    void choosingTheCurrentLanguageDoesNothing()
    {
        UserDefaults d(nuovoFile());
        d.setValue(LinguaManager::kChiaveLingua, "es");
        RiavvioFinto finto;
        LinguaManager m(d, finto.riavvio());
        // Attached after construction, so only writes caused by setScelta are counted.
        QSignalSpy scritture(&d, &UserDefaults::changed);
        m.setScelta(LinguaInterfaccia::spagnolo);
        QCOMPARE(scritture.count(), 0);
        QVERIFY(finto.passi.isEmpty());
        QVERIFY(!m.riavvioInCorso());
    }

    // Choosing the system language leaves no start-up language, so that key is removed instead of
    // being stored as an empty list.
    void aChangeStoresItAndRelaunchesBeforeQuitting_data()
    {
        QTest::addColumn<QString>("prima");
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QStringList>("lingueAvvio");
        QTest::newRow("it to en") << "it" << int(LinguaInterfaccia::inglese) << QStringList{"en"};
        QTest::newRow("system to es") << "" << int(LinguaInterfaccia::spagnolo) << QStringList{"es"};
        QTest::newRow("en to system") << "en" << int(LinguaInterfaccia::sistema) << QStringList{};
    }
    void aChangeStoresItAndRelaunchesBeforeQuitting()
    {
        QFETCH(QString, prima);
        QFETCH(int, scelta);
        QFETCH(QStringList, lingueAvvio);
        const QString file = nuovoFile();
        UserDefaults d(file);
        // An empty prima is the system choice, so nothing is stored for that row.
        if (!prima.isEmpty()) {
            d.setValue(LinguaManager::kChiaveLingua, prima);
            d.setValue(LinguaManager::kChiaveLingueAvvio, QStringList{prima});
        }
        RiavvioFinto finto;
        LinguaManager m(d, finto.riavvio());
        m.setScelta(LinguaInterfaccia(scelta));

        // Stored on disk before the new instance starts, which reads the file.
        QSettings letto(file, QSettings::IniFormat);
        // Read through a separate QSettings on the same file, which sees only what has reached
        // disk.
        QCOMPARE(letto.value(LinguaManager::kChiaveLingua).toString(), Lingue::rawValue(LinguaInterfaccia(scelta)));
        if (lingueAvvio.isEmpty())
            QVERIFY(!letto.contains(LinguaManager::kChiaveLingueAvvio)); // removed, not an empty list
        QCOMPARE(d.stringList(LinguaManager::kChiaveLingueAvvio), lingueAvvio);
        // linguaAllAvvio gives the first start-up language, or an empty string when there is none,
        // just as value(0) does on an empty list.
        QCOMPARE(LinguaManager::linguaAllAvvio(d), lingueAvvio.value(0));

        // The lock is let go, the new instance asked for, and nothing quits yet.
        QCOMPARE(finto.passi, (QStringList{"rilascia", "avvia"}));
        QVERIFY(m.riavvioInCorso());
        // On success the manager quits and stays marked as relaunching.
        finto.esito(true);
        QCOMPARE(finto.passi, (QStringList{"rilascia", "avvia", "esci"}));
        QVERIFY(m.riavvioInCorso());
    }

    void aFailedStartKeepsThisInstance()
    {
        UserDefaults d(nuovoFile());
        d.setValue(LinguaManager::kChiaveLingua, "it");
        RiavvioFinto finto;
        LinguaManager m(d, finto.riavvio());
        QSignalSpy riavvio(&m, &LinguaManager::riavvioInCorsoChanged);
        m.setScelta(LinguaInterfaccia::inglese);
        finto.esito(false);
        QCOMPARE(finto.passi, (QStringList{"rilascia", "avvia", "riprendi"}));
        QVERIFY(!m.riavvioInCorso());
        // riavvioInCorsoChanged fires twice: once going into the relaunch and once coming back out
        // after the failure.
        QCOMPARE(riavvio.count(), 2);
        // The choice stays stored and takes effect at the next start.
        QCOMPARE(m.scelta(), LinguaInterfaccia::inglese);
        QCOMPARE(d.value(LinguaManager::kChiaveLingua).toString(), QStringLiteral("en"));
        QCOMPARE(LinguaManager::linguaAllAvvio(d), QStringLiteral("en"));
        // A later choice tries again.
        m.setScelta(LinguaInterfaccia::spagnolo);
        // mid(3) skips the first attempt's three steps.
        QCOMPARE(finto.passi.mid(3), (QStringList{"rilascia", "avvia"}));
    }

    // What is handed over is on disk when the new copy starts, and gone
    // when it did not start; a recording holds the relaunch off until it ends.
    void theRelaunchHandsOverAndWaitsForARecording()
    {
        const QString file = nuovoFile();
        UserDefaults d(file);
        RiavvioFinto finto;
        LinguaManager m(d, finto.riavvio());
        // While the obstacle returns true, setScelta stores the choice but postpones the relaunch.
        bool registra = true;
        m.setOstacolo([&registra] { return registra; });
        // The hand-over writes a value into the settings just before the new instance is asked
        // for.
        m.setConsegna([](UserDefaults& u) { u.setValue(LinguaManager::kChiaveConsegna, QStringLiteral("{\"t\":1}")); });
        m.setScelta(LinguaInterfaccia::inglese);
        QVERIFY(finto.passi.isEmpty() && m.riavvioRimandato());
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(LinguaManager::kChiaveLingua).toString(), QStringLiteral("en"));
        // ostacoloFinito checks the obstacle again, so a call made while it still returns true
        // changes nothing.
        m.ostacoloFinito(); // still recording
        QVERIFY(finto.passi.isEmpty());

        registra = false;
        m.ostacoloFinito();
        QCOMPARE(finto.passi, (QStringList{"rilascia", "avvia"}));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(LinguaManager::kChiaveConsegna).toString(),
                 QStringLiteral("{\"t\":1}"));
        finto.esito(false);
        // A failed start removes the hand-over, so no later start can read a stale one.
        QVERIFY(!d.contains(LinguaManager::kChiaveConsegna));
        QVERIFY(!m.riavvioRimandato());
    }

    // The callback kept by RiavvioFinto outlives the manager; answering false must not take the
    // lock back or touch the destroyed manager, so the steps end at avvia.
    void anAnswerAfterTheManagerIsGoneIsIgnored()
    {
        UserDefaults d(nuovoFile());
        RiavvioFinto finto;
        auto m = std::make_unique<LinguaManager>(d, finto.riavvio());
        m->setScelta(LinguaInterfaccia::inglese);
        m.reset();
        finto.esito(false);
        QCOMPARE(finto.passi, (QStringList{"rilascia", "avvia"}));
    }

    void theProcessLauncherAnswersLaterOnTheEventLoop_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::addColumn<QStringList>("passi");
        QTest::newRow("started") << "/bin/true" << QStringList{"rilascia", "esci"};
        // A program that does not exist fails to start, which takes the lock back instead of
        // quitting.
        QTest::newRow("missing") << dir.filePath("non-esiste") << QStringList{"rilascia", "riprendi"};
    }
    void theProcessLauncherAnswersLaterOnTheEventLoop()
    {
        QFETCH(QString, programma);
        QFETCH(QStringList, passi);
        UserDefaults d(nuovoFile());
        QStringList fatti;
        // Takes the real launcher for the given program, then swaps the lock and quit callbacks
        // for recorders while keeping its real start.
        LinguaManager::Riavvio r = LinguaManager::Riavvio::processoCorrente(programma);
        r.rilasciaIstanza = [&] { fatti << "rilascia"; };
        r.riprendiIstanza = [&] { fatti << "riprendi"; };
        // The real quit callback is moved out only to check that it exists; it is never called, so
        // the test process keeps running.
        auto esci = std::move(r.esci);
        QVERIFY(esci);
        r.esci = [&] { fatti << "esci"; };
        LinguaManager m(d, r);
        m.setScelta(LinguaInterfaccia::inglese);
        // The launcher's answer comes through the event loop, so right after setScelta only the
        // release has happened; QTRY lets the loop deliver the rest.
        QCOMPARE(fatti, QStringList{"rilascia"}); // never inside the setter
        QTRY_COMPARE(fatti, passi);
        QCOMPARE(m.riavvioInCorso(), passi.contains("esci"));
    }

    void rawValuesAndLabels()
    {
        // Four choices: the system one and three languages, each of whose raw value maps back to
        // itself.
        QCOMPARE(Lingue::tutte().size(), 4);
        for (LinguaInterfaccia l : Lingue::tutte())
            QCOMPARE(Lingue::daRawValue(Lingue::rawValue(l)), std::optional(l));
        // Whitespace is not trimmed, so a trailing space makes the value unknown.
        QCOMPARE(Lingue::daRawValue("sistema "), std::nullopt);
        // The system label follows the installed translation, while language names stay in their
        // own language, as Italiano and English show.
        Traduzioni::installa("en");
        QCOMPARE(Lingue::etichetta(LinguaInterfaccia::sistema), QStringLiteral("System language"));
        QCOMPARE(Lingue::etichetta(LinguaInterfaccia::italiano), QStringLiteral("Italiano"));
        Traduzioni::installa("es");
        QCOMPARE(Lingue::etichetta(LinguaInterfaccia::sistema), QStringLiteral("Idioma del sistema"));
        QCOMPARE(Lingue::etichetta(LinguaInterfaccia::inglese), QStringLiteral("English"));
    }

    void nameOfTheDesktopLanguageIsInTheInterfaceLanguage()
    {
        // The desktop speaks Spanish; the interface shows English.
        qputenv("LANGUAGE", "es");
        qputenv("LC_ALL", "es_ES.UTF-8");
        qputenv("LANG", "es_ES.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Spanish));
        // Skips when the environment ignores these variables, so a failure below points to a wrong
        // name rather than a fixed locale.
        if (Traduzioni::linguaEffettiva({}) != QLatin1String("es"))
            QSKIP("the system locale cannot be switched in this environment");
        Traduzioni::installa("en");
        // The desktop language is named in the interface language: Spanish under English, español
        // under Spanish.
        QCOMPARE(LinguaManager::nomeLinguaDelSistema(), QStringLiteral("Spanish"));
        Traduzioni::installa("es");
        QCOMPARE(LinguaManager::nomeLinguaDelSistema(), QStringLiteral("español"));
    }
};

// A core application is enough: the launcher test needs an event loop but no windows.
QTEST_GUILESS_MAIN(TestLinguaManager)
#include "tst_LinguaManager.moc"
