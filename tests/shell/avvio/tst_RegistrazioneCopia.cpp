#include "avvio/AvvioAlLoginXdg.h"
#include "CartellaSicura.h"
#include "avvio/RegistrazioneCopia.h"
#include "TestOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestRegistrazioneCopia : public QObject {
    Q_OBJECT

    static QByteArray leggi(const QString& p)
    {
        // Gives an empty array when the file cannot be opened, so a missing entry and an empty one
        // read the same.
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the desktop's own checker says of an entry; empty when it accepts it.
    static QString rifiuto(const QString& voce)
    {
        QProcess p;
        // Output is merged so warnings and errors are read together. The entry is rejected if the
        // tool exits non-zero or prints the word error anywhere.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("desktop-file-validate"), {voce});
        // A run that does not finish within QProcess's default wait counts as a rejection, never
        // as acceptance.
        if (!p.waitForFinished())
            return QStringLiteral("desktop-file-validate did not run");
        const QString detto = QString::fromUtf8(p.readAll());
        return p.exitCode() == 0 && !detto.contains(QLatin1String("error")) ? QString() : detto;
    }

private slots:
    void theEntriesFollowTheInstalledCopy_data()
    {
        QTest::addColumn<bool>("allAvvio");
        QTest::newRow("launch at login on") << true;
        QTest::newRow("launch at login off") << false;
    }
    void theEntriesFollowTheInstalledCopy()
    {
        QFETCH(bool, allAvvio);
        QTemporaryDir d;
        const QString voci = d.filePath(QStringLiteral("applications"));
        const QString autostart = d.filePath(QStringLiteral("autostart"));
        const QString nuovo = d.filePath(QStringLiteral("Applications/Halvora.app/halvora"));
        // An autostart handler for a build-folder copy, registered only in the row where launch at
        // login is on. Every registra and aggiorna call here is checked with !, so a false result
        // means success.
        AvvioAlLoginXdg vecchio(autostart, QStringLiteral("/src/build/Halvora.app/halvora"));
        if (allAvvio)
            QVERIFY(!vecchio.registra());
        // What a save cut off by a kill left: a .desktop file the session could read.
        QVERIFY(QDir().mkpath(voci) && QDir().mkpath(autostart));
        // Hidden leftovers named like an interrupted save, one in each folder. aggiorna must
        // delete them, not just write new files beside them.
        const QStringList avanzi{voci + QStringLiteral("/.salvataggio-Ab12cD.halvora.desktop"),
                                 autostart + QStringLiteral("/.salvataggio-Ab12cD.halvora.desktop")};
        for (const QString& a : avanzi) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("[Desktop Entry]\nExec=/vecchio\n") > 0);
        }
        AvvioAlLoginXdg avvio(autostart, nuovo);
        QVERIFY(!RegistrazioneCopia::aggiorna(nuovo, {voci, d.filePath("link"), d.filePath("mimeapps.list")}, avvio));
        for (const QString& a : avanzi)
            QVERIFY2(!QFile::exists(a), qPrintable(a));
        const QString percorsoVoce = voci + QStringLiteral("/halvora.desktop");
        const QByteArray voce = leggi(percorsoVoce);
        // Exec carries the encoded path followed by the %u field code, so the desktop passes the
        // URL as a single argument.
        QVERIFY(voce.contains("Exec=" + QFile::encodeName(nuovo) + " %u\n"));
        QVERIFY(voce.contains("MimeType=x-scheme-handler/halvora;"));
        // In the menu, with the icon of the copy it starts.
        QVERIFY(!voce.contains("NoDisplay"));
        // The icon is the halvora.svg beside the new executable, so the menu shows the icon of the
        // copy it starts.
        QVERIFY(voce.contains("\nIcon=" + QFile::encodeName(d.filePath(QStringLiteral("Applications/Halvora.app/halvora.svg")))));
        const QByteArray login = leggi(vecchio.percorsoVoce());
        // The login entry names the new copy only when launch at login was on before.
        QCOMPARE(login.contains(QFile::encodeName(nuovo)), allAvvio);
        QCOMPARE(login.isEmpty(), !allAvvio); // never turned on by the move
        // The skip comes after the file checks, so those checks still run on machines without the
        // validator.
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QVERIFY2(rifiuto(percorsoVoce).isEmpty(), qPrintable(rifiuto(percorsoVoce)));
        if (allAvvio)
            QVERIFY2(rifiuto(vecchio.percorsoVoce()).isEmpty(), qPrintable(rifiuto(vecchio.percorsoVoce())));
    }

    void theEntryBecomesTheLinksDefaultHandler_data()
    {
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("dopo");
        // Each row gives the file before and after. A missing file gets a new [Default
        // Applications] group. The line goes right after that group's header, ahead of existing
        // keys. An older handler for the scheme in that group is replaced, while one under [Added
        // Associations] is left alone and the group is appended.
        const QString riga = "x-scheme-handler/halvora=halvora.desktop;\n";
        QTest::newRow("no file") << "" << "[Default Applications]\n" + riga;
        QTest::newRow("others kept")
            << "[Added Associations]\ntext/plain=kate.desktop;\n[Default Applications]\ntext/html=firefox.desktop\n"
            << "[Added Associations]\ntext/plain=kate.desktop;\n[Default Applications]\n" + riga
                   + "text/html=firefox.desktop\n";
        QTest::newRow("another handler replaced")
            << "[Default Applications]\nx-scheme-handler/halvora=vecchia.desktop\n" << "[Default Applications]\n" + riga;
        QTest::newRow("only in another group")
            << "[Added Associations]\nx-scheme-handler/halvora=vecchia.desktop;\n"
            << "[Added Associations]\nx-scheme-handler/halvora=vecchia.desktop;\n[Default Applications]\n" + riga;
    }
    void theEntryBecomesTheLinksDefaultHandler()
    {
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        QCOMPARE(RegistrazioneCopia::conGestorePredefinito(prima), dopo);
        // Applying the function to its own output must change nothing, so repeated registrations
        // never pile up lines.
        QCOMPARE(RegistrazioneCopia::conGestorePredefinito(dopo), dopo);
    }

    void xdgOpenStartsTheEntryWhateverThePath_data()
    {
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<bool>("collegata");
        QTest::newRow("plain") << "Applications/Halvora.app" << false;
        // A folder with spaces, double quotes, a dollar sign and an apostrophe. collegata says
        // Exec is expected to point at the link in the link folder instead of the real path.
        QTest::newRow("spaces and quotes") << "Le mie app/Hal \"vora\" $1's/Halvora.app" << true;
    }
    void xdgOpenStartsTheEntryWhateverThePath()
    {
        QFETCH(QString, cartella);
        QFETCH(bool, collegata);
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdgOpen.isEmpty())
            QSKIP("xdg-open is not installed");
        QTemporaryDir d;
        const QString eseguibile = d.filePath(cartella + "/halvora");
        QVERIFY(QDir().mkpath(QFileInfo(eseguibile).path()));
        QVERIFY(QFile::copy(QStringLiteral(HALVORA_ISTANZA_FINTA), eseguibile));
        const RegistrazioneCopia::Cartelle cartelle{d.filePath("data/applications"), d.filePath("data/Halvora"),
                                                    d.filePath("config/mimeapps.list")};
        AvvioAlLoginXdg avvio(d.filePath("config/autostart"), eseguibile);
        QVERIFY(!RegistrazioneCopia::aggiorna(eseguibile, cartelle, avvio));
        const QByteArray voce = leggi(cartelle.voci + "/halvora.desktop");
        // Plain paths go straight into Exec, while awkward ones are replaced by the link, so Exec
        // never has to quote them.
        QCOMPARE(voce.contains("Exec=" + QFile::encodeName(d.filePath("data/Halvora/halvora"))), collegata);
        // The Icon value is the copy's folder with each backslash doubled.
        QVERIFY(voce.contains("Icon=" + QFile::encodeName(QFileInfo(eseguibile).path()).replace('\\', "\\\\")));
        // A desktop that is none of the known ones: xdg-open's generic way.
        QProcessEnvironment env;
        // Only PATH and HOME come from the real session, so the user's own desktop settings cannot
        // choose the handler.
        for (const char* v : {"PATH", "HOME"})
            env.insert(v, qEnvironmentVariable(v));
        env.insert("DISPLAY", ":0");
        env.insert("XDG_DATA_HOME", d.filePath("data"));
        env.insert("XDG_CONFIG_HOME", d.filePath("config"));
        // Both system search paths point at a missing folder, so only the entry and mimeapps.list
        // written above can answer for the scheme.
        env.insert("XDG_DATA_DIRS", d.filePath("nessuna"));
        env.insert("XDG_CONFIG_DIRS", d.filePath("nessuna"));
        env.insert("HALVORA_FINTA_LOG", d.filePath("log"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString url = QStringLiteral("halvora://agente?fornitore=claude&evento=finito");
        p.start(xdgOpen, {url});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        // The fake copy logs exactly the URL it received, on one line. This shows that xdg-open
        // ran the entry's Exec with the URL as its argument.
        QCOMPARE(leggi(d.filePath("log")), url.toUtf8() + '\n');
    }

    void placesOthersCanChangeAreNotSafe_data()
    {
        QTest::addColumn<QString>("percorso"); // under a private folder outside /tmp unless absolute
        QTest::addColumn<uint>("modo");        // of the folder "c" on the way
        QTest::addColumn<bool>("sicura");
        // A folder only its owner can write is safe, and 0777 lets anyone replace what is inside.
        // 01777 adds the sticky bit, which stops others from removing or renaming entries they do
        // not own, so it is expected to pass. Paths under /tmp, /var/tmp (even when missing),
        // /dev/shm and /media are refused whatever their mode.
        QTest::newRow("own folder") << "c/Halvora.app/halvora" << 0755u << true;
        QTest::newRow("world-writable") << "c/Halvora.app/halvora" << 0777u << false;
        QTest::newRow("sticky") << "c/Halvora.app/halvora" << 01777u << true;
        QTest::newRow("tmp") << "/tmp/x/Halvora.app/halvora" << 0755u << false;
        QTest::newRow("var tmp, gone") << "/var/tmp/nessuna/Halvora.app/halvora" << 0755u << false;
        QTest::newRow("shm") << "/dev/shm/Halvora.app/halvora" << 0755u << false;
        QTest::newRow("removable") << "/media/chiavetta/Halvora.app/halvora" << 0755u << false;
    }
    void placesOthersCanChangeAreNotSafe()
    {
        QFETCH(QString, percorso);
        QFETCH(uint, modo);
        QFETCH(bool, sicura);
        QVERIFY(QDir().mkpath(cartellaOutputTest()));
        // The test folder sits under the test output folder because a folder under /tmp would be
        // refused by its location alone.
        QTemporaryDir d(cartellaOutputTest() + "/sicura-XXXXXX");
        QVERIFY(QDir().mkpath(d.filePath("c")));
        // Only the folder "c" gets the row's mode; the folders above it keep theirs.
        QVERIFY(::chmod(QFile::encodeName(d.filePath("c")).constData(), modo) == 0);
        const QString p = percorso.startsWith('/') ? percorso : d.filePath(percorso);
        QCOMPARE(CartellaSicura::sicura(p), sicura);
    }

    void entriesIntoAPlaceAnotherUserCanFillAreRemoved()
    {
        // Writing as another user needs root to switch uid through setpriv, so the slot skips
        // otherwise.
        if (::getuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("another user needs root and setpriv");
        QVERIFY(QDir().mkpath(cartellaOutputTest()));
        QTemporaryDir d(cartellaOutputTest() + "/piantata-XXXXXX");
        // The parent is 0755, so only comune, at 0777, is open to other users.
        QVERIFY(::chmod(QFile::encodeName(d.path()).constData(), 0755) == 0);
        QVERIFY(QDir().mkpath(d.filePath("comune")));
        QVERIFY(::chmod(QFile::encodeName(d.filePath("comune")).constData(), 0777) == 0);
        // Entries a copy run from there left, before this check; then the
        // copy went and another user put a program of hers in its place.
        const QString eseguibile = d.filePath("comune/Hal vora.app/halvora");
        const RegistrazioneCopia::Cartelle cartelle{d.filePath("data/applications"), d.filePath("data/Halvora"),
                                                    d.filePath("config/mimeapps.list")};
        AvvioAlLoginXdg avvio(d.filePath("config/autostart"), eseguibile);
        // Entries for a copy in the shared folder are written while that copy does not yet exist.
        QVERIFY(!RegistrazioneCopia::aggiorna(eseguibile, cartelle, avvio) && !avvio.registra());
        // The link may already resolve or may still dangle, because the executable is not created
        // yet; either form passes.
        QVERIFY(QFile::exists(d.filePath("data/Halvora/halvora").toUtf8()) || QFileInfo(d.filePath("data/Halvora/halvora")).isSymLink());
        QProcess altra;
        // Runs as uid and gid 65534 with no supplementary groups and creates a small script named
        // like the executable. The path arrives as $1, so the shell does not reparse its space.
        altra.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c",
                                "mkdir -p \"$1\" && printf '#!/bin/sh\\nid > /dev/null\\n' > \"$1/halvora\"", "sh",
                                QFileInfo(eseguibile).path()});
        QVERIFY(altra.waitForFinished(10000) && altra.exitCode() == 0);
        QVERIFY(QFile::exists(eseguibile));
        // The path now resolves to a file another user owns in a world-writable folder, which
        // sicura refuses.
        QVERIFY(!CartellaSicura::sicura(eseguibile));
        // Removes the menu entry, the autostart entry at the given path, and the link.
        RegistrazioneCopia::rimuoviVociInsicure(cartelle, avvio.percorsoVoce());
        QVERIFY(!QFile::exists(cartelle.voci + "/halvora.desktop"));
        QVERIFY(!QFile::exists(avvio.percorsoVoce()));
        QVERIFY(!QFileInfo(d.filePath("data/Halvora/halvora")).isSymLink());
        // A safe copy's entries stay.
        const QString propria = d.filePath("mia/Halvora.app/halvora");
        QVERIFY(!RegistrazioneCopia::aggiorna(propria, cartelle, avvio));
        RegistrazioneCopia::rimuoviVociInsicure(cartelle, avvio.percorsoVoce());
        QVERIFY(QFile::exists(cartelle.voci + "/halvora.desktop"));
    }

    void theDesktopStartsTheInstalledCopyWhenThereIsOne()
    {
        QTemporaryDir d;
        NotchGeometry::Posizione p;
        p.bundle = d.filePath(QStringLiteral("src/build/Halvora.app"));
        p.eseguibile = p.bundle + QStringLiteral("/halvora");
        p.applicazioni = d.filePath(QStringLiteral("Applications"));
        // With nothing installed, the running executable is the one to start.
        QCOMPARE(RegistrazioneCopia::copiaDaAvviare(p), p.eseguibile);
        const QString installata = p.applicazioni + QStringLiteral("/Halvora.app/halvora");
        QVERIFY(QDir().mkpath(p.applicazioni + QStringLiteral("/Halvora.app")));
        QFile f(installata);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A file that cannot run is no copy.
        QCOMPARE(RegistrazioneCopia::copiaDaAvviare(p), p.eseguibile);
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        // Once its owner may execute it, the installed copy is preferred over the running one.
        QCOMPARE(RegistrazioneCopia::copiaDaAvviare(p), installata);
    }
};

QTEST_GUILESS_MAIN(TestRegistrazioneCopia)
#include "tst_RegistrazioneCopia.moc"
