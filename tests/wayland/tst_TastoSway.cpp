/*
 * Tests TastoSway against the session's sway and against a scripted local server. Each test builds
 * one with a sway socket, a command that touches the file segno, and a note file, then registers
 * it, presses the key through wtype and watches for segno. A press counts as handled when segno
 * appears and as ignored when it stays absent for half a second. The first two tests give every
 * instance the same note path.
 */
#include "SwayIpc.h"
#include "TastoSway.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// sway binds Control+Alt+N to our command and forgets it when given back,
// also when the run that bound it is gone.
class TestTastoSway : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Created by the bound touch command on each handled press; whether it exists is the only
    // outcome the tests read.
    const QString segno = dir.filePath(QStringLiteral("premuto"));
    const QString nota = dir.filePath(QStringLiteral("nota"));

    // True only when wtype exits with 0; it says nothing about which client got the key.
    static bool premi()
    {
        return QProcess::execute(QStringLiteral("wtype"), {"-M", "ctrl", "-M", "alt", "n", "-m", "alt", "-m", "ctrl"})
               == 0;
    }
    // Registers, and checks that a press runs the command.
    void registraEPremi(TastoSway& tasto)
    {
        QSignalSpy accettate(&tasto, &TastoGlobale::accettata);
        QSignalSpy rifiuti(&tasto, &TastoGlobale::rifiutata);
        // registra only starts the exchange: acceptance comes later as accettata, hence the wait,
        // and no rifiutata may have come.
        QVERIFY(tasto.registra());
        QVERIFY(accettate.wait(5000));
        QVERIFY(rifiuti.isEmpty());
        QCOMPARE(tasto.combinazione(), QStringLiteral("Ctrl+Alt+N"));
        QVERIFY(premi());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(segno), 2000);
        // Removed so that the next check starts from an absent file.
        QFile::remove(segno);
    }
    void nonEseguito()
    {
        QVERIFY(premi());
        QTest::qWait(500); // sway would have run the command by now
        QVERIFY(!QFile::exists(segno));
    }

private slots:
    void bindsTheCommandAndRemovesItWhenGivenBack()
    {
        TastoSway tasto(SwayIpc::socket(), {QStringLiteral("/usr/bin/touch"), segno}, nota);
        registraEPremi(tasto);
        tasto.rilascia();
        tasto.aspetta();
        nonEseguito();
    }

    void aLaterRunRemovesWhatADeadOneLeft()
    {
        {
            TastoSway morto(SwayIpc::socket(), {QStringLiteral("/usr/bin/touch"), segno}, nota);
            registraEPremi(morto);
        } // gone without giving the key back, as a killed process
        // This fresh instance shares the dead one's note path and never registers, yet after its
        // rilascia a press must run nothing.
        TastoSway tasto(SwayIpc::socket(), {QStringLiteral("/usr/bin/touch"), segno}, nota);
        tasto.rilascia();
        tasto.aspetta();
        nonEseguito();
    }

    // A sway that answers the subscription to its events late: the key is
    // bound only after it, so a reload in between cannot go unseen.
    void theKeyIsBoundOnlyOnceReloadsCanBeHeard()
    {
        QLocalServer sway;
        QVERIFY(sway.listen(dir.filePath(QStringLiteral("sway-lento"))));
        QElapsedTimer orologio;
        orologio.start();
        qint64 iscritto = -1, legato = -1;
        connect(&sway, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket* s = sway.nextPendingConnection()) {
                // Each connection keeps its own buffer, shared with its readyRead handler, because
                // a message may arrive split across reads or several may arrive in one read.
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QLocalSocket::readyRead, s, [&, s, buffer] {
                    *buffer += s->readAll();
                    while (auto m = SwayIpc::estrai(*buffer)) {
                        if (m->first == SwayIpc::iscrizione) {
                            // The subscription reply is held back 300 ms; iscritto records when it
                            // was actually written.
                            QTimer::singleShot(300, s, [&, s] {
                                iscritto = orologio.elapsed();
                                s->write(SwayIpc::messaggio(SwayIpc::iscrizione, R"({"success":true})"));
                            });
                        } else if (m->first == SwayIpc::configurazione) {
                            // An empty configuration answers the configuration query.
                            s->write(SwayIpc::messaggio(SwayIpc::configurazione, R"({"config":""})"));
                        } else {
                            // Every other message is answered as a successful command; legato
                            // records when a bindsym arrived.
                            if (m->second.startsWith("bindsym"))
                                legato = orologio.elapsed();
                            s->write(SwayIpc::messaggio(SwayIpc::comando, R"([{"success":true}])"));
                        }
                    }
                });
            }
        });
        TastoSway tasto(sway.fullServerName(), {QStringLiteral("/usr/bin/touch"), segno},
                        dir.filePath(QStringLiteral("nota-lento")));
        QSignalSpy accettate(&tasto, &TastoGlobale::accettata);
        QVERIFY(tasto.registra());
        QVERIFY(accettate.wait(10000));
        QVERIFY(iscritto >= 0);
        // With the reply written at about 300 ms, a bindsym sent earlier gives legato < iscritto,
        // and no bindsym at all leaves legato at -1: both fail.
        QVERIFY2(legato >= iscritto, qPrintable(QStringLiteral("bound at %1 ms, subscribed at %2 ms").arg(legato).arg(iscritto)));
    }
};

QTEST_GUILESS_MAIN(TestTastoSway)
#include "tst_TastoSway.moc"
