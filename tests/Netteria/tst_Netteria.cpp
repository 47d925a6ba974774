// The quarantine service against real extended attributes, driven through
// the application's own client from inside a signed test bundle, and by
// peers it must not answer.
#include "BundleProva.h"
#include "Quarantena.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Istantanea = QMap<QString, QMap<QByteArray, QByteArray>>;

// The value marca writes into every quarantine attribute, so a snapshot shows which items still
// hold it.
const QByteArray kOrigine = "https://example.org/Halvora.zip";
// The user and group id the unprivileged runs switch to, and the owner given to the read-only
// bundle's items when the tests run as root.
constexpr uid_t kNessuno = 65534;

// Paths in the file system's own encoding, as the xattr calls take them.
QByteArray nativo(const QString& p)
{
    return QFile::encodeName(p);
}

// True only when a user attribute can be set on a probe file in `cartella`; the probe is removed
// whatever the outcome.
bool haAttributiUtente(const QString& cartella)
{
    const QString f = cartella + QStringLiteral("/prova-attributi");
    // Creates the empty probe file; the temporary QFile closes it at the end of the statement.
    QFile(f).open(QIODevice::WriteOnly);
    const bool ok = ::setxattr(nativo(f).constData(), Quarantena::kAttributi[0], "x", 1, 0) == 0;
    QFile::remove(f);
    return ok;
}

// Every folder and file below `radice` (links are passed over: they cannot
// carry user attributes).
QStringList voci(const QString& radice)
{
    // Starts with the root itself, so its own attributes are marked and counted too.
    QStringList elenco{radice};
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!it.fileInfo().isSymLink())
            elenco << p;
    }
    return elenco;
}

// Sets each quarantine attribute to kOrigine on the root and every non-link item below it;
// lsetxattr acts on the item itself.
void marca(const QString& radice)
{
    for (const QString& p : voci(radice))
        for (const char* a : Quarantena::kAttributi)
            ::lsetxattr(nativo(p).constData(), a, kOrigine.constData(), kOrigine.size(), 0);
}

// Every user attribute below `radice`, name and value, by path.
Istantanea istantanea(const QString& radice)
{
    Istantanea tutto;
    for (const QString& p : voci(radice)) {
        char nomi[4096];
        // Names come back as one block of NUL-terminated strings; on failure n is -1 and the loop
        // does not run, so an item with no attributes gets no entry at all.
        const ssize_t n = ::llistxattr(nativo(p).constData(), nomi, sizeof nomi);
        // Steps past each name and its NUL: for names user.a and user.bb, i is 0, then 7 (six
        // letters plus the NUL), then 15, the end.
        for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(nomi + i)) + 1) {
            char valore[4096];
            const ssize_t v = ::lgetxattr(nativo(p).constData(), nomi + i, valore, sizeof valore);
            // A value that cannot be read is kept as empty, so its name still shows in the
            // snapshot.
            tutto[p][QByteArray(nomi + i)] = QByteArray(valore, std::max<ssize_t>(v, 0));
        }
    }
    return tutto;
}

// The snapshot with the bundle and everything under it removed, which is what a successful
// cleaning leaves, since items stripped of every attribute have no entry. The '/' keeps out a
// sibling whose name only begins with the bundle's.
Istantanea senza(Istantanea s, const QString& bundle)
{
    for (auto it = s.begin(); it != s.end();)
        it = (it.key() == bundle || it.key().startsWith(bundle + QLatin1Char('/'))) ? s.erase(it) : std::next(it);
    return s;
}

} // namespace

// Every bundle lives in one temporary root shared by the tests, which run in declaration order, so
// each row that checks attributes first re-marks the whole tree.
class TestNetteria : public QObject {
    Q_OBJECT
    QTemporaryDir radice;

    QString applicazioni() const { return radice.filePath(QStringLiteral("Applications")); }
    QString bundle() const { return applicazioni() + QStringLiteral("/Halvora.app"); }

    // A bundle like the application's: its stand-in as "halvora", the test
    // service as "netteria", a nested folder; signed with `chiave`.
    static bool creaBundle(const QString& b, const QByteArray& chiave = BundleProva::chiavePrivata(),
                           mode_t modoTesto = 0644)
    {
        // The chain stops at the first failing step; the text file's mode is set before signing,
        // and firma reports success by returning an empty result.
        QFile servizio(QStringLiteral(HALVORA_NETTERIA_PROVA));
        return servizio.open(QIODevice::ReadOnly) &&
               BundleProva::crea(b, {}, QStringLiteral("2.0"), QStringLiteral(HALVORA_CLIENTE_PROVA)) &&
               BundleProva::aggiungi(b, QStringLiteral("netteria"), servizio.readAll(), true) &&
               BundleProva::aggiungi(b, QStringLiteral("risorse/testo.txt"), "ciao\n") &&
               BundleProva::aggiungi(b, QStringLiteral("risorse/sotto/altro.txt"), "altro\n") &&
               ::chmod(nativo(b + QStringLiteral("/risorse/testo.txt")).constData(), modoTesto) == 0 &&
               BundleProva::firma(b, chiave).isEmpty();
    }

    // Runs a program with the test service's Applications folder (as the
    // unprivileged user when asked); its output.
    static QString esegui(const QString& programma, const QStringList& argomenti, const QString& applicazioni,
                          bool daNessuno = false)
    {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        // Hands the test's Applications folder to the program through its environment.
        env.insert(QStringLiteral("HALVORA_PROVA_APPLICAZIONI"), applicazioni);
        p.setProcessEnvironment(env);
        if (daNessuno)
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNessuno) != 0 || ::setuid(kNessuno) != 0)
                    ::_exit(99);
            });
        p.start(programma, argomenti);
        // A run past 20 s or ending non-zero gives FALLITO, which no row expects, so the
        // comparison fails instead of hanging.
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return QStringLiteral("FALLITO");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString esegui(const QString& programma, const QStringList& argomenti) const
    {
        return esegui(programma, argomenti, applicazioni());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(radice.isValid());
        // Without user attributes nothing here can be checked, so the whole test case is skipped
        // rather than failed.
        if (!haAttributiUtente(radice.path()))
            QSKIP("this file system keeps no user extended attributes");
        QVERIFY(creaBundle(bundle()));
        // Targets that must be refused.
        QVERIFY(creaBundle(applicazioni() + QStringLiteral("/Utilities/Halvora.app")));
        QVERIFY(creaBundle(radice.filePath(QStringLiteral("Halvora.app"))));
        QVERIFY(creaBundle(applicazioni() + QStringLiteral("/Halvora.APP")));
        QVERIFY(creaBundle(applicazioni() + QStringLiteral("/Estraneo.app"), BundleProva::chiaveEstranea()));
        QVERIFY(creaBundle(applicazioni() + QStringLiteral("/Manomesso.app")));
        // Signed like the real bundle, then one file rewritten with a capital letter, so its
        // contents no longer match the signature.
        QVERIFY(BundleProva::aggiungi(applicazioni() + QStringLiteral("/Manomesso.app"),
                                      QStringLiteral("risorse/testo.txt"), "Ciao\n"));
        // A link to the real bundle, which is itself accepted, so a refusal can only come from its
        // being a link.
        QVERIFY(QFile::link(bundle(), applicazioni() + QStringLiteral("/Collegato.app")));
        // A plain file named like a bundle, not a folder.
        QVERIFY(BundleProva::aggiungi(applicazioni(), QStringLiteral("File.app"), "non una cartella"));
    }

    void paths_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<bool>("accolto");
        QTest::newRow("the bundle") << "%A/Halvora.app" << true;
        QTest::newRow("trailing slash") << "%A/Halvora.app/" << true;
        QTest::newRow("through ..") << "%A/../Applications/Halvora.app" << true;
        QTest::newRow("in a subfolder") << "%A/Utilities/Halvora.app" << false;
        QTest::newRow("in another folder") << "%R/Halvora.app" << false;
        QTest::newRow("upper-case extension") << "%A/Halvora.APP" << false;
        QTest::newRow("symbolic link to the bundle") << "%A/Collegato.app" << false;
        QTest::newRow("plain file") << "%A/File.app" << false;
        QTest::newRow("signed with another key") << "%A/Estraneo.app" << false;
        QTest::newRow("changed after signing") << "%A/Manomesso.app" << false;
        QTest::newRow("relative") << "Applications/Halvora.app" << false;
        QTest::newRow("the folder itself") << "%A" << false;
    }
    void paths()
    {
        QFETCH(QString, percorso);
        QFETCH(bool, accolto);
        // %A stands for the test Applications folder and %R for the temporary root.
        percorso.replace(QLatin1String("%A"), applicazioni()).replace(QLatin1String("%R"), radice.path());
        // Re-marking undoes any earlier row's cleaning, so every row starts from a fully marked
        // tree.
        marca(radice.path());
        const Istantanea prima = istantanea(radice.path());
        // The client inside the bundle asks for a cleaning of `percorso` and prints SI when
        // accepted, NO when refused.
        QCOMPARE(esegui(bundle() + QStringLiteral("/halvora"), {QStringLiteral("pulisci"), percorso}),
                 accolto ? QStringLiteral("SI") : QStringLiteral("NO"));
        const Istantanea dopo = istantanea(radice.path());
        if (accolto) {
            // Accepted: exactly the bundle's items lost their attributes, everything else
            // unchanged.
            QCOMPARE(dopo, senza(prima, bundle()));
            // The nested file was marked before, so its absence from `dopo` shows the cleaning
            // reached two folders down.
            QVERIFY(!prima.value(bundle() + QStringLiteral("/risorse/sotto/altro.txt")).isEmpty());
        } else {
            // Refused: no attribute anywhere changed, the bundle's included.
            QCOMPARE(dopo, prima);
        }
    }

    void aBundleWithoutTheMarkIsClean()
    {
        for (const QString& p : voci(bundle()))
            for (const char* a : Quarantena::kAttributi)
                ::lremovexattr(nativo(p).constData(), a);
        // With every mark stripped first, a request still answers SI: nothing to remove counts as
        // success.
        QCOMPARE(esegui(bundle() + QStringLiteral("/halvora"), {QStringLiteral("pulisci"), bundle()}),
                 QStringLiteral("SI"));
    }

    void anItemThatCannotChangeKeepsItsMarkAlone()
    {
        // Removing a user attribute needs write permission on the item, which
        // an unprivileged user lacks on a read-only file.
        QTemporaryDir altra;
        // A separate root, so the shared bundles keep their state.
        const QString b = altra.filePath(QStringLiteral("Applications/Halvora.app"));
        const QString bloccato = b + QStringLiteral("/risorse/testo.txt");
        QVERIFY(creaBundle(b, BundleProva::chiavePrivata(), 0444));
        const bool daRoot = ::getuid() == 0;
        // As root, permissions would not stop the removal, so the items go to kNessuno and the
        // client runs as that user; the root gets 0755 so that user can reach the bundle.
        if (daRoot) {
            QVERIFY(::chmod(nativo(altra.path()).constData(), 0755) == 0);
            for (const QString& p : voci(altra.path()))
                QVERIFY(::lchown(nativo(p).constData(), kNessuno, kNessuno) == 0);
        }
        // Marked as a download marks it, which its owner may not do to a
        // read-only file either.
        QVERIFY(::chmod(nativo(bloccato).constData(), 0644) == 0);
        // Made writable just long enough to be marked, then read-only again.
        marca(b);
        QVERIFY(::chmod(nativo(bloccato).constData(), 0444) == 0);
        // Two attributes are on the locked file before the run.
        QCOMPARE(istantanea(b).value(bloccato).size(), 2);
        // Run with this root's own Applications folder; NO because one item could not be cleaned.
        QCOMPARE(esegui(b + QStringLiteral("/halvora"), {QStringLiteral("pulisci"), b},
                        altra.filePath(QStringLiteral("Applications")), daRoot),
                 QStringLiteral("NO"));
        const Istantanea dopo = istantanea(b);
        // Only the locked file still has attributes, both of them: the rest was cleaned although
        // the answer was NO.
        QCOMPARE(dopo.keys(), QStringList{bloccato});
        QCOMPARE(dopo.value(bloccato).size(), 2);
    }

    void foreignPeersGetNoAnswer_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("attesa");
        // The application's own request by hand shows that the others fail for what they are.
        QTest::newRow("the application by hand") << "richiesta" << "SI";
        QTest::newRow("a client copied outside the bundle") << "copia" << "NESSUNA";
        QTest::newRow("a script with its own socket pair") << "script" << "NESSUNA";
        QTest::newRow("no descriptor 3") << "senza fd" << "NESSUNA";
        QTest::newRow("garbage") << "spazzatura" << "NESSUNA";
        QTest::newRow("an oversized request") << "enorme" << "NESSUNA";
        QTest::newRow("silence") << "silenzio" << "NESSUNA";
    }
    void foreignPeersGetNoAnswer()
    {
        QFETCH(QString, caso);
        QFETCH(QString, attesa);
        // Re-marked so the snapshot shows whether the service touched anything.
        marca(radice.path());
        const Istantanea prima = istantanea(radice.path());
        const QString servizio = bundle() + QStringLiteral("/netteria");
        QString risposta;
        if (caso == QLatin1String("copia")) {
            const QString fuori = radice.filePath(QStringLiteral("fuori/halvora"));
            QDir().mkpath(radice.filePath(QStringLiteral("fuori")));
            QFile::remove(fuori);
            QVERIFY(QFile::copy(bundle() + QStringLiteral("/halvora"), fuori));
            // The same client binary, run from outside the bundle with the service, the request
            // kind and the bundle.
            risposta = esegui(fuori, {servizio, QStringLiteral("richiesta"), bundle()});
        } else if (caso == QLatin1String("script")) {
            // The script hands the service a socket of its own on descriptor 3 and sends the
            // bundle path; it prints SI for an answer byte 0x01, NO for any other byte and NESSUNA
            // when the service closes without one.
            const QString script = QStringLiteral(
                "import os, socket, subprocess, sys\n"
                "posti = [os.open('/dev/null', os.O_RDONLY) for _ in range(2)]\n" // keep 3 free of the pair
                "a, b = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)\n"
                // Queued before the start, as the application does: a service
                // that refuses and ends first would make a later send fail.
                "a.send(sys.argv[2].encode())\n"
                "os.dup2(b.fileno(), 3)\n"
                "p = subprocess.Popen([sys.argv[1]], pass_fds=(3,))\n"
                "os.close(3); b.close()\n"
                "try: r = a.recv(1)\n"
                "except ConnectionResetError: r = a.recv(1)\n" // an answer would still be queued
                "p.wait()\n"
                "print('SI' if r == b'\\x01' else 'NO' if r else 'NESSUNA')\n");
            // With -c, the script sees the service as argv[1] and the bundle as argv[2].
            risposta = esegui(QStringLiteral("python3"), {QStringLiteral("-c"), script, servizio, bundle()});
        } else if (caso == QLatin1String("senza fd")) {
            QProcess p;
            // Started with no descriptor 3, the service must end with status 1; there is no peer
            // to receive an answer, so the result is set by hand.
            p.start(servizio, {});
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 1);
            risposta = QStringLiteral("NESSUNA");
        } else {
            // The real client, with the case name as its request kind: richiesta is its normal
            // request, the others garbage, an oversized one or none.
            risposta = esegui(bundle() + QStringLiteral("/halvora"), {servizio, caso, bundle()});
        }
        QCOMPARE(risposta, attesa);
        // Only an accepted request may change attributes, and only the bundle's.
        QCOMPARE(istantanea(radice.path()), attesa == QLatin1String("SI") ? senza(prima, bundle()) : prima);
    }
};

QTEST_GUILESS_MAIN(TestNetteria)
#include "tst_Netteria.moc"
