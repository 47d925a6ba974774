/*
 * Drives the update manager end to end against a local HTTPS server. Each test builds a fresh
 * Banco, sets the server's reply to a ZIP made from a test bundle, presses download-and-install
 * and waits on the manager's step text. The Banco connects the manager to a fake clock, a settings
 * file and a fake feed reader. It stands in for cleanup, the mark check and relaunch, answering
 * each on a later turn of the event loop, and records every non-empty step and each relaunch path.
 * The tests then compare the installed tree, the error text, the number of server connections and
 * the working folders left beside the copy and in the temporary folder.
 */
#include "AggiornamentoManager.h"
#include "AlberoProva.h"
#include "BundleProva.h"
#include "FakeClock.h"
#include "LettoreFeedFinto.h"
#include "ServerHttpsLocale.h"
#include "UserDefaults.h"
#include "ZipProva.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

// A package as a test builds it: from the bundle folder it may spoil.
using Pacchetto = std::function<QByteArray(const QString& bundle)>;
// Registered so a package builder can sit in a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(Pacchetto)

namespace {

// The step texts the manager shows while downloading, checking and installing; the tests compare
// Banco::passi against lists of these.
const QString kScarico = QString::fromUtf8("Scarico…");
const QString kVerifico = QString::fromUtf8("Verifico…");
const QString kInstallo = QString::fromUtf8("Installo…");
// The refusal texts; each row of aRefusedPackageChangesNothing expects exactly one of them.
const QString kIlleggibile = QString::fromUtf8("Il pacchetto scaricato non è leggibile.");
const QString kFirma = QString::fromUtf8("Il pacchetto scaricato non ha una firma valida: non lo installo.");
const QString kVersione = QString::fromUtf8("Il pacchetto scaricato non è la versione annunciata.");

// Creates a bundle at b with the given version and signs it with pem. The signing call's result
// counts as success only when it is empty, so any text it returns makes this false.
bool firmato(const QString& b, const QString& versione, const QByteArray& pem = BundleProva::chiavePrivata())
{
    return BundleProva::crea(b, {}, versione) && BundleProva::firma(b, pem).isEmpty();
}

// Zips the tree at b under the top-level name Halvora.app, then lets poi append entries after it.
// This is how rows add links, paths and modes that the bundle tree itself does not have.
QByteArray comeZip(const QString& b, const std::function<void(ZipProva&)>& poi = {})
{
    ZipProva z;
    z.albero(b, "Halvora.app");
    if (poi)
        poi(z);
    return z.dati();
}

// A signed 2.1.0 with something added to the ZIP after it.
Pacchetto conAggiunta(std::function<void(ZipProva&)> poi)
{
    // Yields an empty package when signing fails; the test's non-empty check then catches it
    // before anything is served.
    return [poi](const QString& b) { return firmato(b, "2.1.0") ? comeZip(b, poi) : QByteArray(); };
}

} // namespace

// Shares one HTTPS server and one temporary root across all tests; n numbers each Banco's folder
// so rows never see each other's files.
class TestInstallazioneAggiornamento : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    ServerHttpsLocale server;
    int n = 0;

    // One isolated home per test, with its own settings file, Applications folder and fakes. The
    // manager is built last because its option callbacks capture this Banco.
    struct Banco {
        QString casa, applicazioni, installata;
        FakeClock clock;
        UserDefaults defaults;
        LettoreFeedFinto lettore;
        QStringList passi, rilanci;
        bool marcata = false, siApre = true;
        std::unique_ptr<AggiornamentoManager> m;

        Banco(const QString& radice, const ServerHttpsLocale& server,
              const std::function<void(InstallazioneAggiornamento::Opzioni&)>& regola)
            : casa(radice), applicazioni(radice + "/Applications"), installata(applicazioni + "/Halvora.app"),
              defaults(radice + "/impostazioni.ini")
        {
            AggiornamentoManager::Opzioni o;
            // Version 2.0 in use against the 2.1.0 that the feed below announces, so an update is
            // on offer.
            o.versioneInUso = "2.0";
            o.installazione.destinazione = installata;
            o.installazione.chiave = BundleProva::chiavePubblica();
            o.installazione.architettura = "amd64";
            o.installazione.scompattatore = HALVORA_SCOMPATTA;
            o.installazione.ssl = server.fiducia();
            o.installazione.vociMassime = 200;
            // The bounds that the refused-package rows hit: 200 entries and 4 << 20 = 4,194,304
            // bytes both unpacked and downloaded. The regola hook may then override any of these
            // options.
            o.installazione.byteMassimi = 4 << 20;
            o.installazione.scaricoMassimo = 4 << 20;
            if (regola)
                regola(o.installazione);
            // Cleanup answers false, queued so the answer never arrives inside the call that asked
            // for it.
            o.pulisci = [](const QString&, AggiornamentoManager::Opzioni::Risposta r) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [r] { r(false); }, Qt::QueuedConnection);
            };
            o.marcata = [this](const QString&) { return marcata; };
            // Records the path it was asked to open, then answers siApre on a later turn of the
            // event loop.
            o.rilancia = [this](const QString& b, AggiornamentoManager::Opzioni::Risposta r) {
                rilanci << b;
                QMetaObject::invokeMethod(QCoreApplication::instance(), [this, r] { r(siApre); }, Qt::QueuedConnection);
            };
            m = std::make_unique<AggiornamentoManager>(defaults, clock, lettore, nullptr, o);
            // Collects only non-empty steps, because the step goes back to empty when a run ends;
            // finito relies on that same empty value.
            QObject::connect(m.get(), &AggiornamentoManager::passoAggiornamentoChanged, m.get(), [this] {
                if (!m->passoAggiornamento().isEmpty())
                    passi << m->passoAggiornamento();
            });
            // Starts a check, then has the fake reader answer with a feed announcing 2.1.0 whose
            // package is p.zip on the local server, so every download here receives
            // server.risposta.
            m->controllaAggiornamenti(true);
            lettore.rispondi(QStringLiteral("{\"versione\":\"2.1.0\",\"download\":\"https://halvora.app/v\",\"pacchetto\":\"%1/p.zip\"}")
                                 .arg(server.endpoint().toString())
                                 .toUtf8());
        }
        bool finito() const { return m->passoAggiornamento().isEmpty(); }
        // What a run keeps beside the installed copy and in the temporary folder.
        QStringList cartelleDiLavoro() const
        {
            // Entries beside the installed copy whose names start with a dot, such as the old copy
            // stepped aside, plus any aggiornamento-* folder in the temporary folder. An empty
            // list means the run cleaned up after itself.
            return QDir(applicazioni).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."))
                   + QDir::temp().entryList({"aggiornamento-*"}, QDir::AllEntries | QDir::Hidden);
        }
    };

    // Each call gets a fresh numbered root. With conCopia a signed 2.0 bundle is first placed at
    // the install destination; without it the destination starts absent.
    std::unique_ptr<Banco> banco(bool conCopia = true, const std::function<void(InstallazioneAggiornamento::Opzioni&)>& regola = {})
    {
        const QString radice = dir.filePath(QString::number(++n));
        auto b = std::make_unique<Banco>(radice, server, regola);
        if (conCopia)
            firmato(b->installata, "2.0");
        return b;
    }

private slots:
    void initTestCase()
    {
        // Skips the whole case when Qt has no TLS backend, since every download goes to the local
        // HTTPS server.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QVERIFY(server.avvia());
        // The downloads' own temporary folder, to see what they leave.
        QVERIFY(QDir().mkpath(dir.filePath("tmp")));
        // On Unix QDir::temp() follows TMPDIR, so the working-folder checks list only what this
        // test run leaves.
        qputenv("TMPDIR", QFile::encodeName(dir.filePath("tmp")));
    }

    void aSignedNewerPackageIsInstalledAndOpened_data()
    {
        QTest::addColumn<bool>("conCopia");
        QTest::addColumn<bool>("marcata");
        QTest::addColumn<bool>("siApre");
        // marcata true means the manager makes no relaunch after installing; siApre false means
        // the relaunch answers that nothing opened.
        QTest::newRow("replaces the installed copy") << true << false << true;
        QTest::newRow("no copy yet") << false << false << true;
        QTest::newRow("still marked") << true << true << true;
        QTest::newRow("does not open") << true << false << false;
    }
    void aSignedNewerPackageIsInstalledAndOpened()
    {
        QFETCH(bool, conCopia);
        QFETCH(bool, marcata);
        QFETCH(bool, siApre);
        auto b = banco(conCopia);
        b->marcata = marcata;
        b->siApre = siApre;
        QTemporaryDir nuova;
        QVERIFY(firmato(nuova.filePath("Halvora.app"), "2.1.0"));
        server.risposta = {200, comeZip(nuova.filePath("Halvora.app"))};
        const int prima = server.connessioni;

        // The first press shows the download step synchronously. The second press is proved inert
        // below, by exactly one new server connection.
        b->m->scaricaEInstalla();
        QCOMPARE(b->m->passoAggiornamento(), kScarico);
        b->m->scaricaEInstalla(); // a second press while it runs starts nothing
        // When the relaunch opens and the copy is not marked, the manager stays on the install
        // step and does not report installata. Every other row ends finished, with installata set.
        if (siApre && !marcata) {
            QTRY_COMPARE_WITH_TIMEOUT(b->rilanci.size(), 1, 15000);
            // Lets the queued relaunch answer land, to show the step still does not change
            // afterwards.
            QTest::qWait(50);
            QCOMPARE(b->m->passoAggiornamento(), kInstallo); // until this instance quits
            QVERIFY(!b->m->installata());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(b->m->installata(), 15000);
            QVERIFY(b->finito());
            QCOMPARE(b->rilanci.size(), marcata ? 0 : 1);
        }
        QCOMPARE(b->passi, (QStringList{kScarico, kVerifico, kInstallo}));
        QCOMPARE(server.connessioni - prima, 1);
        QVERIFY(!b->m->erroreAggiornamento());
        // In every row, including the one with no earlier copy, the installed tree must match the
        // new bundle exactly.
        QCOMPARE(alberoProva(b->installata), alberoProva(nuova.filePath("Halvora.app")));
        QVERIFY(b->cartelleDiLavoro().isEmpty());
        QCOMPARE(b->m->versioneDisponibile(), QStringLiteral("2.1.0"));

        // Opening again asks to relaunch the installed path once more, so rilanci rises from 1 to
        // 2, or from 0 to 1 when marked. A relaunch that does not open leaves the text telling the
        // user to start the app from Applications.
        b->m->apriVersioneNuova();
        QTRY_COMPARE(b->rilanci.size(), marcata ? 1 : 2);
        QCOMPARE(b->rilanci.last(), b->installata);
        // Lets the queued relaunch answer arrive before the error is read.
        QTest::qWait(20);
        QCOMPARE(b->m->erroreAggiornamento(),
                 siApre ? std::nullopt : std::optional(QString::fromUtf8("Non si è aperta: avviala da Applicazioni.")));
    }

    void aRefusedPackageChangesNothing_data()
    {
        // Each row builds a package the manager must refuse. A changed signed tree, a foreign key,
        // a foreign identifier or a FIFO entry fails the signature. A wrong version fails the
        // announced-version check. Unsafe paths, links, modes, oversized contents and bad metadata
        // make the package unreadable.
        QTest::addColumn<Pacchetto>("pacchetto");
        QTest::addColumn<QString>("errore");
        QTest::newRow("unsigned") << Pacchetto([](const QString& b) {
            return BundleProva::crea(b, {}, "2.1.0") ? comeZip(b) : QByteArray();
        }) << kFirma;
        QTest::newRow("foreign key") << Pacchetto([](const QString& b) {
            return firmato(b, "2.1.0", BundleProva::chiaveEstranea()) ? comeZip(b) : QByteArray();
        }) << kFirma;
        QTest::newRow("one byte changed") << Pacchetto([](const QString& b) {
            // Adds a file after signing, so the signature no longer covers the tree.
            return firmato(b, "2.1.0") && BundleProva::aggiungi(b, "halvora", "#!/bin/sh\nexit 1\n", true) ? comeZip(b)
                                                                                                          : QByteArray();
        }) << kFirma;
        QTest::newRow("extra file") << Pacchetto([](const QString& b) {
            return firmato(b, "2.1.0") && BundleProva::aggiungi(b, "in-piu", "x") ? comeZip(b) : QByteArray();
        }) << kFirma;
        QTest::newRow("link added") << conAggiunta([](ZipProva& z) { z.collegamento("Halvora.app/l", "halvora"); })
                                    << kIlleggibile;
        QTest::newRow("other identifier") << Pacchetto([](const QString& b) {
            return BundleProva::crea(b, "Altro.Programma", "2.1.0") && BundleProva::firma(b).isEmpty() ? comeZip(b)
                                                                                                     : QByteArray();
        }) << kFirma;
        // 2.1 is not accepted in place of the announced 2.1.0.
        QTest::newRow("2.1 for 2.1.0") << Pacchetto([](const QString& b) {
            return firmato(b, "2.1") ? comeZip(b) : QByteArray();
        }) << kVersione;
        QTest::newRow("older signed") << Pacchetto([](const QString& b) {
            return firmato(b, "1.9") ? comeZip(b) : QByteArray();
        }) << kVersione;
        QTest::newRow("other architecture") << Pacchetto([](const QString& b) {
            // Info.json is added before signing, so the signature holds and only the architecture,
            // riscv64 against the options' amd64, makes the package unreadable.
            const QJsonObject info{{"identificatore", "Marvessi.Halvora-V2-0"}, {"versione", "2.1.0"},
                                   {"architettura", "riscv64"}, {"eseguibile", "halvora"}};
            return BundleProva::crea(b, {}, "2.1.0") && BundleProva::aggiungi(b, "Info.json", QJsonDocument(info).toJson())
                           && BundleProva::firma(b).isEmpty()
                       ? comeZip(b)
                       : QByteArray();
        }) << kIlleggibile;
        QTest::newRow("in a subfolder") << Pacchetto([](const QString& b) {
            ZipProva z;
            // The same tree but placed under cartella/, so the ZIP has no top-level Halvora.app.
            return firmato(b, "2.1.0") && z.albero(b, "cartella/Halvora.app") ? z.dati() : QByteArray();
        }) << kIlleggibile;
        QTest::newRow("path traversal") << conAggiunta([](ZipProva& z) { z.file("Halvora.app/../../../fuori", "x"); })
                                        << kIlleggibile;
        QTest::newRow("absolute path") << conAggiunta([](ZipProva& z) {
            z.file(QFile::encodeName(QDir::tempPath()) + "/halvora-assoluto", "x");
        }) << kIlleggibile;
        QTest::newRow("link then file") << conAggiunta([](ZipProva& z) {
            // A link pointing two levels up, followed by a file written through that link.
            z.collegamento("Halvora.app/l", "../..");
            z.file("Halvora.app/l/fuori", "x");
        }) << kIlleggibile;
        // The ZIP reader turns a FIFO into an empty file: never made, and not in the signature.
        QTest::newRow("fifo") << conAggiunta([](ZipProva& z) { z.voce("Halvora.app/tubo", 010644); }) << kFirma;
        QTest::newRow("setuid") << conAggiunta([](ZipProva& z) { z.voce("Halvora.app/su", 0104755, "x"); })
                                << kIlleggibile;
        QTest::newRow("too many entries") << conAggiunta([](ZipProva& z) {
            // 200 added files plus the bundle's own entries exceed vociMassime of 200.
            for (int i = 0; i < 200; ++i)
                z.file("Halvora.app/f" + QByteArray::number(i), "x");
        }) << kIlleggibile;
        QTest::newRow("decompression bomb") << conAggiunta([](ZipProva& z) {
            // 16 << 20 = 16,777,216 zero bytes when unpacked, four times the 4 MiB byteMassimi.
            z.voce("Halvora.app/zeri", 0100644, QByteArray(16 << 20, '\0'), true, 100);
        }) << kIlleggibile;
        // Begins with the ZIP local-header signature bytes, with nothing valid after them.
        QTest::newRow("not a zip") << Pacchetto([](const QString&) { return QByteArray("PK\x03\x04 e poi niente"); })
                                   << kIlleggibile;
    }
    void aRefusedPackageChangesNothing()
    {
        QFETCH(Pacchetto, pacchetto);
        QFETCH(QString, errore);
        auto b = banco();
        const QStringList prima = alberoProva(b->applicazioni);
        QTemporaryDir nuova;
        // The builder spoils a bundle in a fresh temporary folder. An empty result means building
        // failed, and the next check stops the test instead of serving it.
        server.risposta = {200, pacchetto(nuova.filePath("Halvora.app"))};
        QVERIFY(!server.risposta.corpo.isEmpty());

        b->m->scaricaEInstalla();
        QTRY_VERIFY_WITH_TIMEOUT(b->finito(), 15000);
        QCOMPARE(b->m->erroreAggiornamento(), std::optional(errore));
        // Refusal comes during verification, so the install step is never reached.
        QCOMPARE(b->passi, (QStringList{kScarico, kVerifico}));
        QVERIFY(b->rilanci.isEmpty());
        QVERIFY(!b->m->installata());
        // The installed copy, the settings and all else in the home are as they were.
        QCOMPARE(alberoProva(b->applicazioni), prima);
        // Checks that the absolute-path and traversal rows wrote nothing outside the package.
        QVERIFY(!QFile::exists(QDir::tempPath() + "/halvora-assoluto"));
        QVERIFY(!QFile::exists(dir.filePath("fuori")));
    }

    void aFailedDownloadKeepsTheOfferAndATryStartsAfresh()
    {
        auto b = banco();
        const QStringList prima = alberoProva(b->applicazioni);
        // A 404 ends the run with the download error but keeps the version and package URL on
        // offer, so a later press can try again.
        server.risposta = {404, "non c'è"};
        b->m->scaricaEInstalla();
        QTRY_VERIFY_WITH_TIMEOUT(b->finito(), 15000);
        QCOMPARE(b->m->erroreAggiornamento(), std::optional(QString::fromUtf8("Il download non è riuscito.")));
        QCOMPARE(b->m->versioneDisponibile(), QStringLiteral("2.1.0"));
        QVERIFY(!b->m->urlPacchetto().isEmpty());
        QCOMPARE(alberoProva(b->applicazioni), prima);

        // Larger than the bound: stopped, and the same text.
        server.risposta = {200, QByteArray(5 << 20, 'x')};
        // The spy shows that a new press clears the previous error at once, with one change. The 5
        // << 20 body, over the 4 << 20 download bound, then sets the error again.
        QSignalSpy errori(b->m.get(), &AggiornamentoManager::erroreAggiornamentoChanged);
        b->m->scaricaEInstalla();
        QCOMPARE(errori.size(), 1);
        QVERIFY(!b->m->erroreAggiornamento());
        QTRY_VERIFY_WITH_TIMEOUT(b->finito(), 15000);
        QVERIFY(b->m->erroreAggiornamento());
        QCOMPARE(alberoProva(b->applicazioni), prima);
    }

    void withoutTheExchangeTheOldCopyStepsAside_data()
    {
        QTest::addColumn<int>("senzaScambio"); // what the exchange answers
        QTest::addColumn<bool>("entra");        // whether the new copy can move in
        // Every errno the exchange may fail with leads to the same fallback; the last row also
        // makes the move-in itself fail.
        QTest::newRow("EINVAL") << EINVAL << true;
        QTest::newRow("ENOSYS") << ENOSYS << true;
        QTest::newRow("EXDEV") << EXDEV << true;
        QTest::newRow("the new copy cannot move in") << EINVAL << false;
    }
    void withoutTheExchangeTheOldCopyStepsAside()
    {
        QFETCH(int, senzaScambio);
        QFETCH(bool, entra);
        // Shared, so the hook copied into the options and the test read the same list of
        // destination names.
        auto rinomine = std::make_shared<QStringList>();
        auto b = banco(true, [=](InstallazioneAggiornamento::Opzioni& o) {
            o.rinomina = [=](int da, const char* nome, int a, const char* nomeA, unsigned opzioni) {
                *rinomine << QString::fromUtf8(nomeA);
                // Every exchange attempt fails with the row's errno, which forces the step-aside
                // path.
                if (opzioni & RENAME_EXCHANGE) {
                    errno = senzaScambio;
                    return -1;
                }
                // Calls come in the order exchange, old copy aside, new copy in. Failing the third
                // leaves a fourth rename, counted below, after which the old tree is back in
                // place.
                if (!entra && rinomine->size() == 3) { // the new copy, after the old stepped aside
                    errno = EIO;
                    return -1;
                }
                // Every other rename goes to the real renameat2 with its arguments unchanged.
                return ::renameat2(da, nome, a, nomeA, opzioni);
            };
        });
        const QStringList vecchia = alberoProva(b->installata);
        QTemporaryDir nuova;
        QVERIFY(firmato(nuova.filePath("Halvora.app"), "2.1.0"));
        server.risposta = {200, comeZip(nuova.filePath("Halvora.app"))};

        b->m->scaricaEInstalla();
        if (entra)
            QTRY_COMPARE_WITH_TIMEOUT(b->rilanci.size(), 1, 15000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(b->finito(), 15000);
        QCOMPARE(rinomine->size(), entra ? 3 : 4);
        // The second name is the hidden aside name that cartelleDiLavoro would report if it were
        // left behind.
        QVERIFY(rinomine->at(1).startsWith(".Halvora.app.vecchia-"));
        QCOMPARE(b->m->erroreAggiornamento(), entra ? std::nullopt : std::optional(QString::fromLocal8Bit(std::strerror(EIO))));
        QCOMPARE(alberoProva(b->installata), entra ? alberoProva(nuova.filePath("Halvora.app")) : vecchia);
        QCOMPARE(b->cartelleDiLavoro(), QStringList());
    }

    void aDownloadThatOutlastsItsLimitFails_data()
    {
        QTest::addColumn<bool>("conLunghezza");
        // 3 s, plus 1 s for the 100,000 bytes when announced; the margin
        // leaves a loaded machine time to bring the headers in.
        QTest::addColumn<int>("limiteMs");
        QTest::newRow("announced size") << true << 4000;
        QTest::newRow("no size announced") << false << 3000;
    }
    void aDownloadThatOutlastsItsLimitFails()
    {
        QFETCH(bool, conLunghezza);
        QFETCH(int, limiteMs);
        auto b = banco(true, [](InstallazioneAggiornamento::Opzioni& o) {
            // A 3 s margin and a minimum speed of 100,000 bytes per second give the limits in the
            // data rows.
            o.margineMs = 3000;
            o.velocitaMinima = 100000;
        });
        const QStringList prima = alberoProva(b->applicazioni);
        // A byte every 50 ms: never idle, and days to finish.
        server.risposta = {200, QByteArray(100000, 'x'), conLunghezza, false, 50};
        QElapsedTimer t;
        t.start();
        b->m->scaricaEInstalla();
        QTRY_VERIFY_WITH_TIMEOUT(b->finito(), 15000);
        // Elapsed time must reach 90% of the limit: 3,600 ms with the size announced and 2,700 ms
        // without. This shows the time limit ended the download, not some earlier error.
        QVERIFY2(t.elapsed() >= limiteMs * 9 / 10, qPrintable(QString::number(t.elapsed())));
        // The failure card, with the download page on offer.
        QCOMPARE(b->m->erroreAggiornamento(), std::optional(QString::fromUtf8("Il download non è riuscito.")));
        QVERIFY(!b->m->urlPacchetto().isEmpty());
        QCOMPARE(alberoProva(b->applicazioni), prima);
        QCOMPARE(b->cartelleDiLavoro(), QStringList());
    }

    void aQuitDuringTheDownloadLeavesNothing()
    {
        auto b = banco();
        const QStringList prima = alberoProva(b->applicazioni);
        server.risposta = {200, QByteArray(100000, 'x'), true, false, 50};
        b->m->scaricaEInstalla();
        // Bytes are coming into the package in the temporary folder.
        const auto scaricato = [] {
            // Returns -1 unless exactly one working folder exists, so the wait also proves that a
            // single run started.
            const QStringList c = QDir::temp().entryList({"aggiornamento-*"}, QDir::Dirs);
            return c.size() == 1 ? QFileInfo(QDir::temp().filePath(c[0] + "/pacchetto.zip")).size() : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(scaricato() > 0, 15000);
        // Destroying the manager mid-download must remove the working folder and the partial
        // package before the next check, with no event loop turn in between.
        b->m.reset();
        QCOMPARE(b->cartelleDiLavoro(), QStringList());
        QCOMPARE(alberoProva(b->applicazioni), prima);
    }
};

QTEST_GUILESS_MAIN(TestInstallazioneAggiornamento)
#include "tst_InstallazioneAggiornamento.moc"
