/*
 * Checks the hook configuration, the install prompt and the shell command that IstruzioniHook
 * produces for each FornitoreIA value: first as JSON and prompt text, then by running the command
 * under /bin/sh. The command finds the running application with pgrep, so the test copies a fake
 * instance under a per-process name and rewrites the command to look for that name. The fake
 * instance, started once and kept until cleanupTestCase, writes each URL it receives to the file
 * named by HALVORA_FINTA_LOG; attendiRighe polls that file and SchemaURL decodes it. The slots
 * rely on QtTest's declaration order: the not-running check comes before the instance starts, and
 * the slots after it expect the instance to be alive.
 */
#include "FakeClock.h"
#include "avvio/IstruzioniHook.h"
#include "avvio/SchemaURL.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "AttesaProva.h"

using namespace IstruzioniHook;

namespace {
// Returns the "hooks" object of the text, or an empty object when the text is not valid JSON, so a
// malformed text fails the key comparisons instead of reaching the deeper lookups.
QJsonObject hooks(const QString& testo)
{
    QJsonParseError errore;
    const QJsonDocument d = QJsonDocument::fromJson(testo.toUtf8(), &errore);
    if (errore.error != QJsonParseError::NoError)
        return {};
    return d.object().value("hooks").toObject();
}
// Walks from the event to its first matcher entry, then that entry's "hooks" array, then the first
// hook. Any missing level gives an undefined value whose toObject() is empty, so an absent event
// shows up as empty strings in the comparisons.
QJsonObject primoHook(const QJsonObject& h, const char* evento)
{
    return h.value(evento).toArray().at(0).toObject().value("hooks").toArray().at(0).toObject();
}

// The hook looks for the application by process name. Tests run beside
// other copies of it (and of this test), so the fake instance gets a name of
// its own and the command is pointed at that name.
QString nomeFinto() { return QStringLiteral("hv%1").arg(QCoreApplication::applicationPid()); }

// For pid 4321, "-x halvora " becomes "-x hv4321 ". The trailing space keeps the match to the
// exact-name argument, and initTestCase checks that the text is there to replace.
QString perIstanzaFinta(QString comando)
{
    return comando.replace(QStringLiteral("-x halvora "), QStringLiteral("-x %1 ").arg(nomeFinto()));
}

// Closing the write channel after writing gives the command end-of-file on standard input, which a
// hook that reads JSON input needs. With no input it sees an empty stream.
int esegui(const QString& comando, const QProcessEnvironment& env, const QByteArray& ingresso = {})
{
    QProcess sh;
    sh.setProcessEnvironment(env);
    sh.start("/bin/sh", {"-c", perIstanzaFinta(comando)});
    sh.write(ingresso);
    sh.closeWriteChannel();
    sh.waitForFinished(10000);
    // An abnormal exit reports -1, so comparing with 0 passes only on a normal, successful exit.
    return sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
}

// The hook hands the URL over in the background: a loaded machine (and the
// sanitized build) can take seconds to start the instance that writes it.
QStringList attendiRighe(const QString& file, int timeoutMs = 5000 * AttesaProva::kFattore)
{
    QElapsedTimer t;
    t.start();
    // A line counts only once it ends with a newline, so a file caught half-written is read again
    // 20 ms later. On timeout the result is an empty list, which makes the size checks fail.
    while (t.elapsed() < timeoutMs) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QString testo = QString::fromUtf8(f.readAll());
            if (testo.endsWith('\n'))
                return testo.trimmed().split('\n');
        }
        QTest::qWait(20);
    }
    return {};
}
} // namespace

class TestIstruzioniHook : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Started by claudeCommandHandsTheUrlToTheRunningApp, reused by the two slots after it, and
    // killed in cleanupTestCase.
    QProcess istanza;
    QProcessEnvironment env;

private slots:
    void initTestCase()
    {
        // A process named like the application, found by the hook.
        QVERIFY(comandoHook(FornitoreIA::claude, "finito").contains("pgrep -u \"$(id -u)\" -x halvora "));
        // The copy lives in the temporary folder under the per-process name, so pgrep -x finds
        // this run's instance and no other.
        const QString finta = dir.filePath(nomeFinto());
        QVERIFY(QFile::copy(QStringLiteral(HALVORA_ISTANZA_FINTA), finta));
        // The owner execute bit is added explicitly, so starting the copy does not depend on the
        // permissions the copy kept.
        QFile::setPermissions(finta, QFile::permissions(finta) | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HALVORA_FINTA_LOG", dir.filePath("log"));
    }
    void cleanupTestCase()
    {
        istanza.kill();
        istanza.waitForFinished();
    }

    void claudeConfiguration()
    {
        const QString testo = hookClaude();
        // The text must hold plain slashes, not JSON's escaped form.
        QVERIFY(!testo.contains("\\/"));
        const QJsonObject h = hooks(testo);
        QCOMPARE(h.keys(), QStringList({"Notification", "Stop"}));
        QCOMPARE(primoHook(h, "Stop").value("type").toString(), QStringLiteral("command"));
        QCOMPARE(primoHook(h, "Stop").value("command").toString(), comandoHook(FornitoreIA::claude, "finito"));
        QCOMPARE(primoHook(h, "Notification").value("command").toString(), comandoHook(FornitoreIA::claude, "attesa"));
        QCOMPARE(h.value("Notification").toArray().at(0).toObject().value("matcher").toString(),
                 QStringLiteral("permission_prompt|elicitation_dialog|agent_needs_input"));
        // This configuration omits a timeout, while codexConfiguration requires one of 10.
        QVERIFY(!primoHook(h, "Stop").contains("timeout"));
        // Keys come sorted in the text itself.
        QVERIFY(testo.indexOf("\"Notification\"") < testo.indexOf("\"Stop\""));
    }

    void codexConfiguration()
    {
        const QJsonObject h = hooks(hookCodex());
        QCOMPARE(h.keys(), QStringList({"PermissionRequest", "Stop"}));
        QCOMPARE(primoHook(h, "Stop").value("command").toString(), comandoHook(FornitoreIA::codex, "finito"));
        QCOMPARE(primoHook(h, "PermissionRequest").value("command").toString(),
                 comandoHook(FornitoreIA::codex, "attesa"));
        QVERIFY(primoHook(h, "Stop").value("timeout").isDouble());
        QCOMPARE(primoHook(h, "Stop").value("timeout").toInt(), 10);
        // The literal text, with a space after the colon, pins the indented output format as well
        // as the parsed value.
        QVERIFY(hookCodex().contains("\"timeout\": 10"));
    }

    void promptCarriesRequestThenConfiguration()
    {
        const QString p = promptInstallazioneHook(FornitoreIA::codex);
        QVERIFY(p.startsWith("Crea il file ~/.codex/hooks.json"));
        QVERIFY(p.contains("Non modificare la voce notify in ~/.codex/config.toml."));
        QVERIFY(p.endsWith(hookCodex()));
        // A full stop and a blank line separate the request from the JSON, which comes last.
        QVERIFY(p.contains(".\n\n{"));
        QVERIFY(promptInstallazioneHook(FornitoreIA::claude).startsWith("Aggiungi questi hook"));
    }

    void commandDoesNothingWhenTheAppIsNotRunning()
    {
        // No instance has been started at this point in the slot order, so the command must exit 0
        // and write nothing.
        QFile::remove(dir.filePath("log"));
        QProcessEnvironment e = env;
        e.insert("CLAUDE_PROJECT_DIR", "/tmp/progetto");
        QCOMPARE(esegui(comandoHook(FornitoreIA::claude, "finito"), e), 0);
        // The handover runs in the background, so the wait gives a wrongly started instance time
        // to write before the file's absence is checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(dir.filePath("log")));
    }

    void claudeCommandHandsTheUrlToTheRunningApp()
    {
        istanza.setProcessEnvironment(env);
        istanza.start(dir.filePath(nomeFinto()), {});
        QVERIFY(istanza.waitForStarted());
        QFile::remove(dir.filePath("log"));
        QProcessEnvironment e = env;
        // A folder with spaces and accented letters tests quoting through the shell. Only its base
        // name reaches the URL.
        e.insert("CLAUDE_PROJECT_DIR", "/home/ada/mio progetto àè");
        // The origin sent is this desktop file's name without its folder or its .desktop suffix.
        e.insert("GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/org.gnome.Terminal.desktop");
        QCOMPARE(esegui(comandoHook(FornitoreIA::claude, "finito"), e), 0);
        const QStringList righe = attendiRighe(dir.filePath("log"));
        QCOMPARE(righe.size(), 1);
        const QUrl url = SchemaURL::urlDaTesti(righe).value(0);
        const auto evento = SchemaURL::eventoAgenteDaURL(url, {});
        QVERIFY(evento);
        QCOMPARE(evento->fornitore, FornitoreIA::claude);
        QCOMPARE(evento->progetto, std::optional<QString>("mio progetto àè"));
        QCOMPARE(QUrlQuery(url).queryItemValue("origine"), QStringLiteral("org.gnome.Terminal"));
        // The same front application drops the finished event.
        SchemaURL::Contesto c{[] { return QStringLiteral("org.gnome.Terminal"); }, {}};
        // A context whose front application equals that origin makes the same URL yield no event.
        QVERIFY(!SchemaURL::eventoAgenteDaURL(url, c));
    }

    void codexCommandReadsTheFolderFromItsInput()
    {
        QVERIFY(istanza.state() == QProcess::Running);
        QFile::remove(dir.filePath("log"));
        // Here the folder comes from the cwd key of JSON on standard input, and the extra key is
        // ignored: /srv/lavoro/notch gives the project notch.
        QCOMPARE(esegui(comandoHook(FornitoreIA::codex, "attesa"), env, R"({"cwd": "/srv/lavoro/notch", "x": 1})"), 0);
        const QStringList righe = attendiRighe(dir.filePath("log"));
        QCOMPARE(righe.size(), 1);
        const auto evento = SchemaURL::eventoAgenteDaURL(SchemaURL::urlDaTesti(righe).value(0), {});
        QVERIFY(evento);
        QCOMPARE(evento->evento, SchemaURL::EventoAgente::Tipo::attesa);
        QCOMPARE(evento->progetto, std::optional<QString>("notch"));
    }

    void longFolderNamesAreNeverWrapped()
    {
        QVERIFY(istanza.state() == QProcess::Running);
        QFile::remove(dir.filePath("log"));
        QProcessEnvironment e = env;
        // A 120-character base name arrives as its first 40 characters, in a single log line.
        e.insert("CLAUDE_PROJECT_DIR", "/tmp/" + QString(120, 'n'));
        QCOMPARE(esegui(comandoHook(FornitoreIA::claude, "attesa"), e), 0);
        const QStringList righe = attendiRighe(dir.filePath("log"));
        QCOMPARE(righe.size(), 1);
        const auto evento = SchemaURL::eventoAgenteDaURL(SchemaURL::urlDaTesti(righe).value(0), {});
        QCOMPARE(evento->progetto, std::optional<QString>(QString(40, 'n')));
    }
};

QTEST_GUILESS_MAIN(TestIstruzioniHook)
#include "tst_IstruzioniHook.moc"
