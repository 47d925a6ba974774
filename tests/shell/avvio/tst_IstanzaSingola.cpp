/*
 * Tests IstanzaSingola, which lets the first copy listen at a local socket name and lets later
 * launches hand it their texts, which arrive through testiRicevuti. Each test uses its own name
 * under a temporary folder so the tests don't meet. Further checks cover the key made from DISPLAY
 * or WAYLAND_DISPLAY, the private fallback folder used without XDG_RUNTIME_DIR, refusal of a
 * socket owned by another user, and dropping of oversized messages.
 */
#include "avvio/IstanzaSingola.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

// A later launch runs in another process; here it runs on a thread, since
// handing over blocks until the running copy has read the message.
class TestIstanzaSingola : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString nome(const char* n) { return dir.filePath(QString::fromLatin1(n)); }

    // The listening instance lives on this thread and only reads while events are processed here.
    // Waiting on the thread without processEvents would block both sides until the handover timed
    // out. esito is captured by reference; that holds because the thread has finished before it is
    // read.
    static bool consegnaDaAltroThread(const QString& nome, const QStringList& testi)
    {
        bool esito = false;
        QThread* t = QThread::create([&] { esito = IstanzaSingola(nome).consegnaAllaPrimaIstanza(testi); });
        t->start();
        while (!t->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        delete t;
        return esito;
    }

private slots:
    void laterLaunchHandsItsTextsOver()
    {
        IstanzaSingola prima(nome("a"));
        QVERIFY(prima.diventaPrima());
        QSignalSpy spy(&prima, &IstanzaSingola::testiRicevuti);
        // Non-ASCII text and an embedded newline must arrive unchanged, as one list in one signal.
        const QStringList testi{QStringLiteral("halvora://attivita?titolo=Ciao"), QStringLiteral("àèì\n2")};
        QVERIFY(consegnaDaAltroThread(nome("a"), testi));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toStringList(), testi);
    }

    void nobodyRunningMeansBecomeTheFirst()
    {
        IstanzaSingola sola(nome("b"));
        // With nothing listening, the handover fails within its 200 ms limit, and the same object
        // can then become first.
        QVERIFY(!sola.consegnaAllaPrimaIstanza({QStringLiteral("x")}, 200));
        QVERIFY(sola.diventaPrima());
    }

    void leftoverSocketFileIsTakenOver()
    {
        {
            QFile f(nome("c"));
            // A plain file at the socket name stands in for the leftover of a copy that died. It
            // must not block the next launch from listening.
            QVERIFY(f.open(QIODevice::WriteOnly)); // a copy that died left its file
        }
        IstanzaSingola nuova(nome("c"));
        QVERIFY(!nuova.consegnaAllaPrimaIstanza({}, 200));
        QVERIFY(nuova.diventaPrima());
        QVERIFY(nuova.inAscolto());
    }

    void releaseLetsANewLaunchTakeOverAndResumeTakesItBack()
    {
        IstanzaSingola vecchia(nome("d"));
        QVERIFY(vecchia.diventaPrima());
        // After rilascia, the old copy no longer listens, so the new launch finds nobody and takes
        // the name.
        vecchia.rilascia();
        QVERIFY(!vecchia.inAscolto());
        {
            IstanzaSingola nuova(nome("d"));
            QVERIFY(!nuova.consegnaAllaPrimaIstanza({}, 200));
            QVERIFY(nuova.diventaPrima());
        } // the new launch failed and went away
        // riprendi works only once the new instance is gone, and then serves handovers again.
        QVERIFY(vecchia.riprendi());
        QSignalSpy spy(&vecchia, &IstanzaSingola::testiRicevuti);
        QVERIFY(consegnaDaAltroThread(nome("d"), {QStringLiteral("u")}));
        QTRY_COMPARE(spy.count(), 1);
    }

    void theDisplayHoweverSpelled_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("chiave"); // "-": none
        // The screen number and a "unix:" or "/unix:" prefix are dropped, so every spelling of
        // display 171 gives the key "171".
        for (const char* d : {":171", ":171.0", "unix:171", "unix:171.1", "/unix:171"})
            QTest::newRow(d) << d << "" << "171";
        // A host is kept and joined to the display number with '-'. DISPLAY wins over
        // WAYLAND_DISPLAY. A Wayland key is "wl-" plus the socket's base name. In "../x" the '/'
        // becomes '_'. With neither display, no key comes back (shown as "-").
        QTest::newRow("forwarded") << "localhost:10.0" << "" << "localhost-10";
        QTest::newRow("X before Wayland") << ":2" << "wayland-1" << "2";
        QTest::newRow("Wayland by name") << "" << "wayland-1" << "wl-wayland-1";
        QTest::newRow("Wayland by path") << "" << "/run/user/1000/wayland-1" << "wl-wayland-1";
        QTest::newRow("odd text") << "../x" << "" << "x-.._x";
        QTest::newRow("neither") << "" << "" << "-";
    }
    void theDisplayHoweverSpelled()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, chiave);
        QCOMPARE(IstanzaSingola::chiaveDisplay(display, wayland).value_or("-"), chiave);
    }

    void aLaunchWithoutRuntimeFolderFindsTheRunningCopy()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        // Built while XDG_RUNTIME_DIR is set, the first copy still listens at the cache fallback
        // too. That is why a launch without the runtime folder, started below, reaches it.
        IstanzaSingola prima;
        QVERIFY(prima.diventaPrima());
        QSignalSpy spy(&prima, &IstanzaSingola::testiRicevuti);
        qunsetenv("XDG_RUNTIME_DIR");
        const QStringList nomi = IstanzaSingola::nomiPredefiniti();
        QCOMPARE(nomi.size(), 1);
        QVERIFY(nomi.first().startsWith(dir.filePath("cache/halvora/")));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(dir.filePath("cache/halvora")).constData(), &st) == 0);
        // The fallback folder is made with owner-only rights, 0700.
        QCOMPARE(st.st_mode & 0777, 0700u);
        IstanzaSingola seconda(nomi);
        QVERIFY(!seconda.diventaPrima());
        QVERIFY(seconda.occupataDaAltra());
        QVERIFY(consegnaDaAltroThread(nomi.first(), {QStringLiteral("halvora://x")}));
        QTRY_COMPARE(spy.count(), 1);
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("XDG_CACHE_HOME", cache);
    }

    void theFallbackFolderIsTheUsersAlone()
    {
        const QString base = dir.filePath("base");
        QVERIFY(QDir().mkpath(base + "/halvora"));
        // An owned folder that others may write into is made private again and returned.
        QFile(base + "/halvora").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther);
        QCOMPARE(IstanzaSingola::cartellaPrivata(base), base + "/halvora"); // made private again
        QVERIFY(!(QFileInfo(base + "/halvora").permissions() & QFileDevice::WriteOther));
        const QString altra = dir.filePath("altra");
        QVERIFY(QDir().mkpath(altra) && QFile::link(base + "/halvora", altra + "/halvora"));
        // A symbolic link is refused, even one to a folder that passes.
        QVERIFY(!IstanzaSingola::cartellaPrivata(altra)); // a link may lead anywhere
        if (::getuid() != 0)
            QSKIP("a folder of another user needs root to make");
        const QString estranea = dir.filePath("estranea");
        QVERIFY(QDir().mkpath(estranea + "/halvora"));
        // Giving the folder to uid 65534 needs root; a folder owned by another user is refused.
        QVERIFY(::chown(QFile::encodeName(estranea + "/halvora").constData(), 65534, 65534) == 0);
        QVERIFY(!IstanzaSingola::cartellaPrivata(estranea));
    }

    void anotherUsersSocketGetsNothing()
    {
        if (::getuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty() || !QFile::exists("/usr/bin/python3"))
            QSKIP("another user needs root and setpriv");
        // Another local user listens first at the name, as she could at a
        // guessable place, and writes down whatever reaches her.
        QTemporaryDir comune;
        // 0x7777 sets every read, write and execute flag, so another user can create the socket in
        // this folder.
        QFile(comune.path()).setPermissions(QFileDevice::Permissions(0x7777));
        const QString nome = comune.filePath("halvora-171"), preso = comune.filePath("preso");
        QProcess altra;
        // A process running as uid 65534 binds the name first, prints "pronta" once listening, and
        // saves the first message it receives.
        altra.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                                "import socket,sys\n"
                                "s=socket.socket(socket.AF_UNIX);s.bind(sys.argv[1]);s.listen();print('pronta',flush=True)\n"
                                "c,_=s.accept();open(sys.argv[2],'wb').write(c.recv(4096))",
                                nome, preso});
        QVERIFY(altra.waitForReadyRead(10000));
        IstanzaSingola lancio(nome);
        // The handover to a socket owned by another user must fail rather than send.
        QVERIFY(!lancio.consegnaAllaPrimaIstanza({QStringLiteral("halvora://attivita?titolo=SEGRETO")}, 2000));
        altra.kill();
        altra.waitForFinished();
        QFile f(preso);
        // Either nothing arrived, or what arrived lacks the text.
        QVERIFY(!f.exists() || (f.open(QIODevice::ReadOnly) && !f.readAll().contains("SEGRETO")));
    }

    void oversizedMessageIsDropped()
    {
        IstanzaSingola prima(nome("e"));
        QVERIFY(prima.diventaPrima());
        QSignalSpy spy(&prima, &IstanzaSingola::testiRicevuti);
        // One text 10 bytes over kMassimoByte. The result of its handover is not checked; only the
        // missing signal is.
        const QString enorme(IstanzaSingola::kMassimoByte + 10, QLatin1Char('a'));
        consegnaDaAltroThread(nome("e"), {enorme});
        QTest::qWait(100);
        QCOMPARE(spy.count(), 0);
        // After dropping the oversized message, the first copy still accepts the next one.
        QVERIFY(consegnaDaAltroThread(nome("e"), {QStringLiteral("dopo")})); // still serving
        QTRY_COMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestIstanzaSingola)
#include "tst_IstanzaSingola.moc"
