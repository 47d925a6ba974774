/*
 * Tests desktop-entry reading, window-to-entry matching, Exec splitting, icon caching and the
 * symbol table against entries written into two temporary folders. initTestCase fills a user
 * folder and a system folder. Each test then reads them through DesktopEntries::daCartelle with
 * the user folder listed first, so its entry for an id is the one kept. AppIcons gets the parsed
 * entries through a callback whose calls are counted. The symbol test renders every named symbol
 * under an icon theme that has no icons and saves a sheet of them in the test output folder.
 */
#include "AppIcons.h"
#include "DesktopEntries.h"
#include "Simboli.h"
#include "TestOutput.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes the whole text to a file and fails the current test when the file cannot be opened;
// QVERIFY returns only from this void helper, so the caller goes on writing the next entry.
void scrivi(const QString& percorso, const QByteArray& testo)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testo);
}
} // namespace

class TestDesktopEntries : public QObject {
    Q_OBJECT
    QTemporaryDir utente, sistema;

private slots:
    void initTestCase()
    {
        // Only this entry has a Desktop Action section, and its Name and Icon come after the main
        // group's; the later checks for the name Terminale and the icon utilities-terminal show
        // that they must not replace the main ones.
        scrivi(utente.filePath("org.gnome.Terminal.desktop"),
               "[Desktop Entry]\nType=Application\nName=Terminale\nExec=/usr/bin/gnome-terminal --window\n"
               "Icon=utilities-terminal\n[Desktop Action new]\nName=Altro\nIcon=altro\n");
        // The user's own entry hides the system's entry of the same id.
        scrivi(sistema.filePath("org.gnome.Terminal.desktop"), "[Desktop Entry]\nType=Application\nName=Sistema\n");
        // The quoted Exec path and StartupWMClass serve the wm-class row of the matching test;
        // this entry has no Icon line, which the icon cache test relies on.
        scrivi(sistema.filePath("code.desktop"),
               "[Desktop Entry]\nType=Application\nName=Code\nExec=\"/usr/share/code/code\" %F\nStartupWMClass=Code\n");
        // Its id differs from the window class "firefox", so only the executable name can match
        // it.
        scrivi(sistema.filePath("firefox-esr.desktop"),
               "[Desktop Entry]\nType=Application\nName=Firefox\nExec=/usr/lib/firefox-esr/firefox-esr %u\n");
        // The hidden entry and the Link entry below are expected to be left out of what is read.
        scrivi(sistema.filePath("nascosta.desktop"), "[Desktop Entry]\nType=Application\nName=N\nHidden=true\n");
        scrivi(sistema.filePath("link.desktop"), "[Desktop Entry]\nType=Link\nName=L\nURL=x\n");
        // kate lies in a subfolder, and its id is expected to take the folder as a prefix, as
        // kde4-kate.
        QDir(sistema.path()).mkpath("kde4");
        scrivi(sistema.filePath("kde4/kate.desktop"), "[Desktop Entry]\nType=Application\nName=Kate\n");
    }

    void readsApplicationEntriesOnly()
    {
        const auto voci = DesktopEntries::daCartelle({utente.path(), sistema.path()});
        // The four are the terminal (user copy only), code, firefox-esr and kde4-kate; the
        // system's terminal entry, the hidden one and the link are not counted.
        QCOMPARE(voci.size(), 4);
        const auto t = voci.perId("org.gnome.Terminal");
        QVERIFY(t);
        QCOMPARE(t->nome, QStringLiteral("Terminale"));
        QCOMPARE(t->icona, QStringLiteral("utilities-terminal"));
        // exec keeps only the executable's file name: "/usr/bin/gnome-terminal --window" reads
        // back as gnome-terminal, without the path and arguments.
        QCOMPARE(t->exec, QStringLiteral("gnome-terminal"));
        QVERIFY(!voci.perId("nascosta"));
        QVERIFY(!voci.perId("link"));
        QVERIFY(voci.perId("kde4-kate"));
    }

    void windowsMatchTheirEntry_data()
    {
        QTest::addColumn<QString>("istanza");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("eseguibile");
        QTest::addColumn<QString>("id");
        // Each row gives a window's instance name, class and executable, and the entry id
        // expected; an empty id means no entry matches. "Terminal" is matched to
        // org.gnome.Terminal by the last part of its reverse-DNS id, and firefox-esr only by its
        // executable.
        QTest::newRow("wm class") << "code" << "Code" << "" << "code";
        QTest::newRow("reverse dns tail") << "gnome-terminal-server" << "Terminal" << "" << "org.gnome.Terminal";
        QTest::newRow("executable") << "Navigator" << "firefox" << "firefox-esr" << "firefox-esr";
        QTest::newRow("unknown") << "x" << "y" << "z" << "";
    }
    void windowsMatchTheirEntry()
    {
        QFETCH(QString, istanza);
        QFETCH(QString, classe);
        QFETCH(QString, eseguibile);
        QFETCH(QString, id);
        const auto voci = DesktopEntries::daCartelle({utente.path(), sistema.path()});
        const auto v = voci.perFinestra(istanza, classe, eseguibile);
        // A null result is compared as an empty id, so the unknown row passes only when nothing
        // matches.
        QCOMPARE(v ? v->id : QString(), id);
    }

    void commandsOpenAnAddressWithoutAShell_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("comando");
        const QString u = QStringLiteral("https://youtu.be/x?a=1&b=2");
        // Each row is an Exec line and the argument list expected to open the address u. %U or %u
        // becomes u and other field codes vanish, so --class=%c keeps "--class=" and %i is
        // dropped. %% becomes %, and with no code the address is appended.
        QTest::newRow("url code") << "/usr/bin/google-chrome-stable %U" << QStringList{"/usr/bin/google-chrome-stable", u};
        QTest::newRow("quoted, other codes dropped")
            << "\"/opt/my browser/run\" --class=%c %i --new-tab %u" << QStringList{"/opt/my browser/run", "--class=", "--new-tab", u};
        QTest::newRow("escaped quote and percent") << "run \"a\\\"b\" 100%%" << QStringList{"run", "a\"b", "100%", u};
        QTest::newRow("no code: appended") << "vivaldi-stable" << QStringList{"vivaldi-stable", u};
        // Shell characters stay inside a plain argument, single quotes included, because the
        // command runs without a shell.
        QTest::newRow("shell words stay words") << "sh -c ';rm' %u" << QStringList{"sh", "-c", "';rm'", u};
        // An unclosed double quote gives an empty list, meaning no command at all.
        QTest::newRow("broken quoting") << "run \"open" << QStringList{};
    }
    void commandsOpenAnAddressWithoutAShell()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, comando);
        DesktopEntry e;
        e.comando = DesktopEntries::divideExec(exec);
        QCOMPARE(DesktopEntries::comandoPerUrl(e, QStringLiteral("https://youtu.be/x?a=1&b=2")), comando);
    }

    void iconsAreCachedWithMisses()
    {
        int letture = 0;
        const auto voci = DesktopEntries::daCartelle({utente.path(), sistema.path()});
        // The callback counts how often the entries are fetched. Three lookups with two names give
        // two fetches, so the repeated miss of "assente" is answered without fetching again.
        AppIcons icone([&]() -> const DesktopEntries& {
            ++letture;
            return voci;
        });
        QVERIFY(!icone.icona("assente"));
        QVERIFY(!icone.icona("assente"));
        QVERIFY(!icone.icona("code")); // no Icon= line
        QCOMPARE(letture, 2);
    }

    void symbolsResolveThroughTheTable()
    {
        QVERIFY(Simboli::esiste("bell.fill"));
        QVERIFY(!Simboli::esiste("no.such.symbol"));
        QVERIFY(Simboli::icona("no.such.symbol").isNull());
        // Every symbol has a picture of its own, whatever icon theme the
        // desktop has (here one that has no icon at all), each one distinct
        // unless the table says two names are drawn alike; a sheet of them
        // all is left for a reviewer.
        QIcon::setThemeName(QStringLiteral("nessun-tema"));
        const QStringList nomi = Simboli::nomi();
        QVERIFY(nomi.size() > 70);
        QHash<QByteArray, QString> disegni;
        // Ten 40-pixel cells per row, with rows rounded up: 73 names would give 8 rows, a sheet of
        // 400 by 320.
        QImage foglio(10 * 40, int((nomi.size() + 9) / 10) * 40, QImage::Format_ARGB32);
        foglio.fill(QColor(30, 30, 34));
        QPainter p(&foglio);
        for (int i = 0; i < nomi.size(); ++i) {
            const QImage s = Simboli::pixmap(nomi[i], 32, Qt::white, 1).toImage();
            int pieni = 0;
            // Counts the pixels that are more than half opaque; a symbol with 20 or fewer fails as
            // drawing almost nothing.
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    pieni += s.pixelColor(x, y).alpha() > 128;
            QVERIFY2(pieni > 20, qPrintable(nomi[i]));
            // The raw pixel bytes are the hash key, so two symbols with identical pixels collide;
            // that is allowed only when the table maps both names to the same file path.
            const QByteArray bytes(reinterpret_cast<const char*>(s.constBits()), s.sizeInBytes());
            const QString gemello = disegni.value(bytes);
            QVERIFY2(gemello.isEmpty() || Simboli::percorso(gemello) == Simboli::percorso(nomi[i]),
                     qPrintable(nomi[i] + QStringLiteral(" looks like ") + gemello));
            disegni.insert(bytes, nomi[i]);
            // Each 32-pixel symbol sits 4 pixels into its 40-pixel cell: symbol 13 goes to column
            // 3, row 1, at (124, 44).
            p.drawImage((i % 10) * 40 + 4, (i / 10) * 40 + 4, s);
        }
        p.end();
        foglio.save(QDir(cartellaOutputTest()).filePath(QStringLiteral("simboli.png")));
        // Drawn in red, every pixel with any opacity must carry red 255, so the soft edges are
        // tinted too and not only the solid part.
        const QImage img = Simboli::pixmap("music.note", 16, Qt::red).toImage();
        int rossi = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() > 0) {
                    QCOMPARE(img.pixelColor(x, y).red(), 255);
                    ++rossi;
                }
        QVERIFY(rossi > 10);
    }
};

QTEST_MAIN(TestDesktopEntries)
#include "tst_DesktopEntries.moc"
