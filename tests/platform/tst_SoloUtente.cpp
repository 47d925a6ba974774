// What the panel records is its user's alone, tried with another user
// (nobody) on the same machine: folders 0700 (older ones closed again),
// files 0600 (older ones too when written again), tray copies whatever
// the original's mode; the programs started for the user get her umask.
#include "CartellaPrivata.h"
#include "drops/PersistenzaVassoio.h"
#include "ProgrammiUtente.h"
#include "SalvataggioSicuro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modo(const QString& percorso)
{
    struct stat st {};
    return ::stat(QFile::encodeName(percorso).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Whether `nobody` reads the file or lists the folder.
bool altroLegge(const QString& percorso)
{
    QProcess p;
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                        QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("sh"),
                                        QStringLiteral("-c"), QStringLiteral("cat \"$0\" || ls \"$0\""), percorso});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

} // namespace

class TestSoloUtente : public QObject {
    Q_OBJECT
    // In /tmp itself: the tests' own temporary folder may be closed to others.
    QTemporaryDir base{QStringLiteral("/tmp/halvora-solo-XXXXXX")};

private slots:
    void initTestCase()
    {
        // The test runs with the usual umask, so the modes below are the code's own.
        ::umask(022);
        // Another user must be able to reach the folder where the private ones lie.
        QVERIFY(QFile::setPermissions(base.path(), QFileDevice::Permissions(0x7755)));
    }

    void foldersAndFilesAreTheUsersAlone()
    {
        const QString cartella = base.filePath(QStringLiteral("dati/Halvora/Documents"));
        QVERIFY(CartellaPrivata::prepara(cartella));
        QCOMPARE(modo(cartella), mode_t(0700));
        QCOMPARE(modo(base.filePath(QStringLiteral("dati"))), mode_t(0700));
        const QString file = cartella + QStringLiteral("/memo.txt");
        QVERIFY(!SalvataggioSicuro::salva(file, "segreto\n"));
        QCOMPARE(modo(file), mode_t(0600));

        // What an older copy left open to others is closed when next used.
        const QString vecchia = base.filePath(QStringLiteral("vecchia"));
        QVERIFY(QDir().mkdir(vecchia));
        QVERIFY(::chmod(QFile::encodeName(vecchia).constData(), 0755) == 0);
        const QString impostazioni = vecchia + QStringLiteral("/Halvora.ini");
        QFile f(impostazioni);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("a=1\n") == 4);
        f.close();
        QVERIFY(::chmod(QFile::encodeName(impostazioni).constData(), 0644) == 0);
        if (::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QVERIFY(altroLegge(impostazioni)); // the check itself can see an open file
        QVERIFY(CartellaPrivata::prepara(vecchia));
        QVERIFY(!SalvataggioSicuro::salva(impostazioni, "a=2\n"));
        QCOMPARE(modo(vecchia), mode_t(0700));
        QCOMPARE(modo(impostazioni), mode_t(0600));

        // A tray copy of a file others may read is not readable by them.
        const QString originale = base.filePath(QStringLiteral("foto.png"));
        QFile o(originale);
        QVERIFY(o.open(QIODevice::WriteOnly) && o.write("png") == 3);
        o.close();
        QVERIFY(::chmod(QFile::encodeName(originale).constData(), 0755) == 0);
        const QString tray = base.filePath(QStringLiteral("Tray"));
        QVERIFY(CartellaPrivata::prepara(tray));
        const auto copia = PersistenzaVassoio::persistFileURL(QUrl::fromLocalFile(originale), tray);
        QVERIFY(copia);
        QCOMPARE(modo(*copia), mode_t(0700));
        QCOMPARE(modo(QFileInfo(*copia).path()), mode_t(0700));

        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to try as another user");
        for (const QString& p : {file, cartella, impostazioni, *copia, tray})
            QVERIFY2(!altroLegge(p), qPrintable(p));
    }

    void programsStartedForTheUserGetHerUmask()
    {
        ::umask(027);
        ProgrammiUtente::rendiPrivato();
        const mode_t adesso = ::umask(077);
        QCOMPARE(adesso, mode_t(077));
        QCOMPARE(ProgrammiUtente::mascheraUtente(), mode_t(027));
        const QString uscita = base.filePath(QStringLiteral("umask"));
        QVERIFY(ProgrammiUtente::avvia(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("umask > \"$0\""), uscita}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile(uscita).size() > 0, 10000);
        QFile f(uscita);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("0027"));
        QVERIFY(!ProgrammiUtente::avvia(QStringLiteral("/nonexistent/program"), {}));
    }
};

QTEST_GUILESS_MAIN(TestSoloUtente)
#include "tst_SoloUtente.moc"
