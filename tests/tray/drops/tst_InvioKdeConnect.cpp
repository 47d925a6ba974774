/*
 * Tests the KDE Connect sender against a shell script named kdeconnect-cli that is put first on
 * PATH and appends each call's arguments to a log file. initTestCase writes the script once. init
 * clears the log and resets PATH and the variables that steer the script, so each test starts with
 * two listed devices and no refusal. Answers are read from the callback given to puoInviare,
 * timeouts are driven by advancing the FakeClock, and sends go through DropManager or the tray
 * view before the log is compared.
 */
#include "drops/DropManager.h"
#include "FakeClock.h"
#include "drops/InvioKdeConnect.h"
#include "views/SmartTrayView.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Stands in for KDE Connect's client: logs its arguments, lists the
// devices of $FINTO_DISPOSITIVI, fails a share of a file named in
// $FINTO_RIFIUTA, or hangs when $FINTO_APPESO is set.
const char* const kClientFinto = R"(#!/bin/sh
echo "$*" >> "$FINTO_LOG"
[ -n "$FINTO_APPESO" ] && exec sleep 60
case "$1" in
  --list-available) printf "%b" "$FINTO_DISPOSITIVI"; exit "${FINTO_USCITA:-0}" ;;
  --device) [ "$4" = "$FINTO_RIFIUTA" ] && exit 1; exit 0 ;;
esac
exit 2
)";
} // namespace

class TestInvioKdeConnect : public QObject {
    Q_OBJECT
    QTemporaryDir bin;
    // An empty directory that becomes the whole PATH, so no client can be found.
    QTemporaryDir vuota;
    QTemporaryDir file;
    // Read when the object is built, before init prepends the script's folder, so cleanupTestCase
    // can restore it.
    QByteArray pathOriginale = qgetenv("PATH");
    // Shared by every InvioKdeConnect built here; only the hanging-client test advances it.
    FakeClock clock;

    // One line per client call, since the script echoes "$*"; a missing log (no call yet) gives an
    // empty list.
    QStringList registro()
    {
        QFile f(bin.filePath(QStringLiteral("log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Holds a value only if the callback fires before puoInviare returns, so it suits cases
    // answered at once, such as a missing client.
    std::optional<bool> disponibile(InvioKdeConnect& invio, const QStringList& percorsi)
    {
        std::optional<bool> risposta;
        invio.puoInviare(percorsi, [&](bool r) { risposta = r; });
        return risposta;
    }
    // Reusing a name overwrites the same one-byte file.
    QString nuovoFile(const QString& nome)
    {
        QFile f(file.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        QFile client(bin.filePath(QStringLiteral("kdeconnect-cli")));
        QVERIFY(client.open(QIODevice::WriteOnly));
        client.write(kClientFinto);
        client.close();
        // Without the owner-execute bit the script could not be run when looked up on PATH.
        client.setPermissions(client.permissions() | QFile::ExeOwner);
        qputenv("FINTO_LOG", QFile::encodeName(bin.filePath(QStringLiteral("log"))));
    }
    void init()
    {
        QFile::remove(bin.filePath(QStringLiteral("log")));
        // Prepending makes the script win over any real client installed further along PATH.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + pathOriginale);
        qunsetenv("FINTO_APPESO");
        qunsetenv("FINTO_USCITA");
        qunsetenv("FINTO_RIFIUTA");
        // printf %b in the script turns each backslash-n pair into a newline, so the listing is
        // the two ids a1b2c3 and d4e5f6.
        qputenv("FINTO_DISPOSITIVI", "a1b2c3\\nd4e5f6\\n");
    }
    void cleanupTestCase() { qputenv("PATH", pathOriginale); }

    void availability_data()
    {
        QTest::addColumn<QByteArray>("dispositivi");
        QTest::addColumn<QByteArray>("uscita");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("one device") << QByteArray("a1b2c3\\n") << QByteArray("0") << true;
        QTest::newRow("no device") << QByteArray("") << QByteArray("0") << false;
        // Lines holding only whitespace must not count as devices.
        QTest::newRow("blank lines only") << QByteArray("\\n  \\n") << QByteArray("0") << false;
        // A listed device with exit status 1 still gives false, so the exit status is checked as
        // well as the output.
        QTest::newRow("client fails") << QByteArray("a1b2c3\\n") << QByteArray("1") << false;
    }
    void availability()
    {
        QFETCH(QByteArray, dispositivi);
        QFETCH(QByteArray, uscita);
        QFETCH(bool, atteso);
        qputenv("FINTO_DISPOSITIVI", dispositivi);
        qputenv("FINTO_USCITA", uscita);
        InvioKdeConnect invio(clock);
        std::optional<bool> risposta;
        invio.puoInviare({nuovoFile(QStringLiteral("a"))}, [&](bool r) { risposta = r; });
        QTRY_VERIFY(risposta.has_value());
        QCOMPARE(*risposta, atteso);
        // Checking availability makes exactly one listing call and shares nothing.
        QCOMPARE(registro(), QStringList{QStringLiteral("--list-available --id-only")});
    }

    void withoutTheClientNothingIsAvailable()
    {
        // Both the answer and the skipped send happen without any process, so the log file is
        // never created.
        qputenv("PATH", QFile::encodeName(vuota.path()));
        InvioKdeConnect invio(clock);
        QCOMPARE(disponibile(invio, {nuovoFile(QStringLiteral("a"))}), std::optional<bool>(false));
        invio.invia({nuovoFile(QStringLiteral("a"))});
        QVERIFY(registro().isEmpty());
    }

    void aClientThatHangsCountsAsUnavailable()
    {
        qputenv("FINTO_APPESO", "1");
        InvioKdeConnect invio(clock);
        std::optional<bool> risposta;
        invio.puoInviare({nuovoFile(QStringLiteral("a"))}, [&](bool r) { risposta = r; });
        // Waiting for the log line ensures the client is running before time moves.
        QTRY_COMPARE(registro().size(), 1);
        // With limit L, advancing L−0.1 leaves no answer; the next 0.2 reaches L+0.1 and the
        // answer becomes false.
        clock.advance(InvioKdeConnect::kAttesaMassima - 0.1);
        QVERIFY(!risposta);
        clock.advance(0.2);
        QCOMPARE(risposta, std::optional<bool>(false));
        // The killed client is reaped and released.
        QTRY_VERIFY(invio.findChildren<QProcess*>().isEmpty());
    }

    void eachExistingFileGoesToTheFirstDeviceInOrder()
    {
        const QString a = nuovoFile(QStringLiteral("uno.pdf"));
        const QString b = nuovoFile(QStringLiteral("due.png"));
        const QString c = nuovoFile(QStringLiteral("tre.txt"));
        // The script refuses when its fourth argument (the path after --device id --share) matches
        // this name.
        qputenv("FINTO_RIFIUTA", QFile::encodeName(b));
        InvioKdeConnect invio(clock);
        DropManager m(invio);
        m.inviaConAirDrop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(file.filePath(QStringLiteral("manca"))),
                           QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
        // A refused file does not stop the ones after it.
        QTRY_COMPARE(registro().size(), 4);
        // The missing file never reaches the client; the other three go, in the given order, to
        // a1b2c3, the first listed id.
        QCOMPARE(registro(), (QStringList{QStringLiteral("--list-available --id-only"),
                                          QStringLiteral("--device a1b2c3 --share ") + a,
                                          QStringLiteral("--device a1b2c3 --share ") + b,
                                          QStringLiteral("--device a1b2c3 --share ") + c}));
        // Each finished client process must be deleted, not left as a child of the sender.
        QTRY_VERIFY(invio.findChildren<QProcess*>().isEmpty());
    }

    void theTabShowsTheShareButtonOnlyWithADevice_data()
    {
        QTest::addColumn<QByteArray>("dispositivi");
        QTest::addColumn<bool>("visibile");
        QTest::newRow("device") << QByteArray("a1b2c3\\n") << true;
        // An empty value makes printf print nothing, so no device is listed.
        QTest::newRow("none") << QByteArray() << false;
    }
    void theTabShowsTheShareButtonOnlyWithADevice()
    {
        QFETCH(QByteArray, dispositivi);
        QFETCH(bool, visibile);
        qputenv("FINTO_DISPOSITIVI", dispositivi);
        InvioKdeConnect invio(clock);
        DropManager m(invio);
        m.addToTray(QUrl::fromLocalFile(nuovoFile(QStringLiteral("a.pdf"))));
        SmartTrayView vista(m);
        vista.resize(vista.sizeHint());
        // The listing call must have happened before the view's flag is expected to settle.
        QTRY_COMPARE(registro().size(), 1);
        QTRY_COMPARE(vista.airDropDisponibile(), visibile);
        // A short wait lets pending events run before the send control's rectangle is read; an
        // empty rectangle means the button is hidden.
        QTest::qWait(20);
        QCOMPARE(vista.rettangolo(SmartTrayView::Controllo::invio).isEmpty(), !visibile);
        QTRY_VERIFY(invio.findChildren<QProcess*>().isEmpty());
    }

    void nothingIsSentWithoutADevice()
    {
        qputenv("FINTO_DISPOSITIVI", "");
        InvioKdeConnect invio(clock);
        DropManager m(invio);
        std::optional<bool> risposta;
        const QUrl a = QUrl::fromLocalFile(nuovoFile(QStringLiteral("a")));
        m.puoInviareConAirDrop({a}, [&](bool r) { risposta = r; });
        QTRY_VERIFY(risposta.has_value());
        QVERIFY(!*risposta);
        m.inviaConAirDrop({a});
        // Both the availability check and the send attempt list devices, and neither shares a
        // file.
        QTRY_COMPARE(registro().size(), 2);
        // The pause gives a late share call time to show up before the exact comparison.
        QTest::qWait(50);
        QCOMPARE(registro(), (QStringList{QStringLiteral("--list-available --id-only"),
                                          QStringLiteral("--list-available --id-only")}));
    }
};

QTEST_MAIN(TestInvioKdeConnect)
#include "tst_InvioKdeConnect.moc"
