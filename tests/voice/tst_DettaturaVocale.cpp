/*
 * Tests voice dictation on a fake audio backend, a fake clock and a settings file, with a
 * transcriber that only queues requests, so each test decides when and how it answers. A dictation
 * starts a recorder writing a temporary file. It stops on request, at the 30 s limit or when the
 * recorder ends on its own. It then waits for the recorder to close the file before asking the
 * transcriber, and hands the text, or nothing, to the caller's callback. Tests check the
 * in-progress and processing flags, the error text, pending clock timers, and that the file is
 * gone afterwards.
 */
#include "DettaturaVocale.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Esito = DettaturaVocale::Esito;

// The dictation on the fake audio backend and the fake clock, with a
// transcriber that answers only when the test says.
class TestDettaturaVocale : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> impostazioni;
    std::unique_ptr<FakeBackendAudio> audio;
    FakeClock clock;

    // One pending transcription: the file path, whether on-device-only was asked, and the callback
    // a test calls to answer.
    struct Richiesta {
        QString percorso;
        bool soloSulDispositivo = false;
        std::function<void(Esito)> fatto;
    };
    QList<Richiesta> richieste;

    // Built with a transcriber that only records each request; nothing answers until a test calls
    // fatto.
    std::unique_ptr<DettaturaVocale> nuova()
    {
        return std::make_unique<DettaturaVocale>(*audio, clock, *impostazioni,
                                                 [this](const QString& p, bool solo, std::function<void(Esito)> f) {
                                                     richieste.append({p, solo, std::move(f)});
                                                 });
    }
    // The newest recorder the backend made, or null when none was created.
    FakeRegistratore* ultimo() { return audio->registratori.isEmpty() ? nullptr : audio->registratori.last().data(); }

private slots:
    void init()
    {
        impostazioni = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("imp.ini")));
        // Each test starts with on-device-only off; the first test turns it on mid-recording.
        impostazioni->setValue(QStringLiteral("trascrizioneSoloSulMac"), false);
        audio = std::make_unique<FakeBackendAudio>();
        richieste.clear();
    }
    // A dictation gone mid-recording removes its file once the recorder
    // closes it: the recorders a test left open close now (as failed, so
    // that they write nothing more).
    void cleanup()
    {
        for (const QPointer<FakeRegistratore>& r : std::as_const(audio->registratori))
            if (r && !r->chiuso)
                r->concludi(false);
    }

    void aDictationRecordsIntoATemporaryFileAndHandsBackTheText()
    {
        auto d = nuova();
        d->avvia();
        QVERIFY(d->inCorso());
        QVERIFY(!d->inElaborazione());
        const QFileInfo file(d->file());
        // In the user's own runtime folder, in a folder only she can open.
        const QFileInfo cartella(file.absolutePath());
        QCOMPARE(cartella.absolutePath(), QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).absoluteFilePath());
        // The folder sits directly in the runtime location. The 0x0777 mask keeps the user, group
        // and other bits, and of those only the user's read, write and execute may be set.
        QCOMPARE(int(cartella.permissions() & 0x0777), int(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // The name must be dettatura- followed by 36 lowercase hex or dash characters, then .m4a.
        QVERIFY2(QRegularExpression(QStringLiteral("^dettatura-[0-9a-f-]{36}\\.m4a$")).match(file.fileName()).hasMatch(),
                 qPrintable(file.fileName()));
        QVERIFY(file.exists());

        // A second start while recording does nothing.
        d->avvia();
        QCOMPARE(audio->registratori.size(), 1);

        // Changed after the start, yet the request below carries it, so the setting is read after
        // recording began.
        impostazioni->setValue(QStringLiteral("trascrizioneSoloSulMac"), true);
        std::optional<std::optional<QString>> risposta;
        d->fermaETrascrivi([&](std::optional<QString> t) { risposta = t; });
        QVERIFY(!d->inCorso());
        QVERIFY(d->inElaborazione());
        // Stopping asks the recorder to stop exactly once and moves the dictation to processing
        // before any transcription.
        QCOMPARE(ultimo()->fermate, 1);
        // Transcribed only once the recorder has closed its file.
        QVERIFY(richieste.isEmpty());
        ultimo()->concludi(true);
        QCOMPARE(richieste.size(), 1);
        QCOMPARE(richieste[0].percorso, file.absoluteFilePath());
        QVERIFY(richieste[0].soloSulDispositivo);

        // Meanwhile nothing starts, and a second stop answers nothing at once.
        d->avvia();
        QCOMPARE(audio->registratori.size(), 1);
        bool seconda = false;
        d->fermaETrascrivi([&](std::optional<QString> t) { seconda = !t; });
        QVERIFY(seconda);

        // The answer may reach the callback on a later event-loop turn, hence the QTRY below.
        richieste[0].fatto({Esito::Tipo::testo, QStringLiteral("comprare il pane")});
        QTRY_VERIFY(risposta.has_value());
        QCOMPARE(*risposta, std::optional<QString>(QStringLiteral("comprare il pane")));
        QVERIFY(!d->inElaborazione());
        QCOMPARE(d->errore(), std::nullopt);
        // Success also deletes the recording and forgets its path.
        QVERIFY(!QFile::exists(file.absoluteFilePath()));
        QVERIFY(d->file().isEmpty());
    }

    void transcriptionFailuresLeaveTheirMessage_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("messaggio");
        // Only the transcriber's own failure passes its message through; the other kinds show
        // fixed texts whatever message comes with them.
        QTest::newRow("own failure") << int(Esito::Tipo::fallita) << QStringLiteral("Audio illeggibile");
        QTest::newRow("not allowed") << int(Esito::Tipo::permessoNegato)
                                     << QStringLiteral("Riconoscimento vocale non autorizzato.");
        QTest::newRow("unavailable") << int(Esito::Tipo::nonDisponibile)
                                     << QStringLiteral("Riconoscimento vocale non disponibile.");
    }
    void transcriptionFailuresLeaveTheirMessage()
    {
        QFETCH(int, tipo);
        QFETCH(QString, messaggio);
        auto d = nuova();
        d->avvia();
        const QString file = d->file();
        bool risposto = false;
        d->fermaETrascrivi([&](std::optional<QString> t) {
            risposto = true;
            QVERIFY(!t);
        });
        ultimo()->concludi(true);
        richieste[0].fatto({Esito::Tipo(tipo), QStringLiteral("Audio illeggibile")});
        QTRY_VERIFY(risposto);
        QCOMPARE(d->errore(), std::optional<QString>(messaggio));
        QVERIFY(!d->inElaborazione());
        QVERIFY(!QFile::exists(file));

        // The next start clears the message.
        d->avvia();
        QCOMPARE(d->errore(), std::nullopt);
    }

    void withoutARecogniserTheDefaultSaysSo()
    {
        // No transcriber is given, so the default answers that recognition is unavailable.
        DettaturaVocale d(*audio, clock, *impostazioni);
        d.avvia();
        const QString file = d.file();
        bool risposto = false;
        d.fermaETrascrivi([&](std::optional<QString> t) { risposto = !t; });
        ultimo()->concludi(true);
        QTRY_VERIFY(risposto);
        QCOMPARE(d.errore(), std::optional<QString>(QStringLiteral("Riconoscimento vocale non disponibile.")));
        QVERIFY(!d.inElaborazione());
        QVERIFY(!QFile::exists(file));
    }

    void theRecordingStopsByItselfAfterThirtySeconds()
    {
        auto d = nuova();
        d->avvia();
        // At 29.9 s it is still recording; the next 0.1 s reaches 30 s and stops it just as a user
        // stop would.
        clock.advance(29.9);
        QVERIFY(d->inCorso());
        clock.advance(0.1);
        QVERIFY(!d->inCorso());
        QVERIFY(d->inElaborazione());
        QCOMPARE(ultimo()->fermate, 1);
        ultimo()->concludi(true);
        QCOMPARE(richieste.size(), 1);
        const QString file = richieste[0].percorso;
        richieste[0].fatto({Esito::Tipo::nonDisponibile, {}});
        QTRY_VERIFY(!d->inElaborazione());
        QCOMPARE(d->errore(), std::optional<QString>(QStringLiteral("Riconoscimento vocale non disponibile.")));
        QVERIFY(!QFile::exists(file));
    }

    void aStopCancelsTheLimitSoALaterDictationRunsItsFullTime()
    {
        auto d = nuova();
        d->avvia();
        clock.advance(5);
        d->fermaETrascrivi();
        ultimo()->concludi(true);
        richieste[0].fatto({Esito::Tipo::testo, QStringLiteral("uno")});
        QTRY_VERIFY(!d->inElaborazione());

        d->avvia();
        QVERIFY(d->inCorso());
        clock.advance(26); // 31 s after the first start: the old limit must not stop this one
        QVERIFY(d->inCorso());
        QCOMPARE(richieste.size(), 1);
        // At 35 s, 30 s after the second start, that start's own limit stops it.
        clock.advance(4);
        QVERIFY(!d->inCorso());
    }

    void aRecorderThatNeverClosesIsTranscribedAfterAWhile()
    {
        auto d = nuova();
        d->avvia();
        d->fermaETrascrivi();
        // One tenth of a second short of the close wait, no request has been made yet.
        clock.advance(DettaturaVocale::kAttesaChiusura - 0.1);
        QVERIFY(richieste.isEmpty());
        clock.advance(0.1);
        QCOMPARE(richieste.size(), 1);
        // A late close changes nothing more.
        ultimo()->concludi(true);
        QCOMPARE(richieste.size(), 1);
    }

    void aRecordingThatEndsByItselfIsTranscribed()
    {
        auto d = nuova();
        d->avvia();
        ultimo()->concludi(false); // the microphone went away
        QVERIFY(!d->inCorso());
        QCOMPARE(richieste.size(), 1);
        QCOMPARE(clock.pending(), 0); // neither the limit nor the close wait is left
    }

    void startFailures_data()
    {
        QTest::addColumn<int>("permesso");
        QTest::addColumn<bool>("creazioneFallita");
        QTest::addColumn<bool>("avvioFallito");
        QTest::addColumn<QString>("messaggio");
        // Each row breaks one step of starting, and each ends with its own message.
        QTest::newRow("microphone denied")
            << int(PermessoMicrofono::negato) << false << false << QStringLiteral("Microfono non autorizzato.");
        QTest::newRow("no recorder") << int(PermessoMicrofono::autorizzato) << true << false
                                     << QStringLiteral("guasto finto"); // the backend's own description
        QTest::newRow("recorder refuses") << int(PermessoMicrofono::autorizzato) << false << true
                                          << QStringLiteral("Impossibile avviare la dettatura.");
    }
    void startFailures()
    {
        QFETCH(int, permesso);
        QFETCH(bool, creazioneFallita);
        QFETCH(bool, avvioFallito);
        QFETCH(QString, messaggio);
        audio->permesso = PermessoMicrofono(permesso);
        audio->falliscaCreazione = creazioneFallita;
        audio->falliscaAvvio = avvioFallito;
        auto d = nuova();
        QSignalSpy inCorso(d.get(), &DettaturaVocale::inCorsoChanged);
        d->avvia();
        QCOMPARE(d->errore(), std::optional<QString>(messaggio));
        QVERIFY(!d->inCorso());
        // A failed start never reports that it is in progress, so inCorsoChanged stays silent.
        QCOMPARE(inCorso.count(), 0);
        // No limit timer is left running.
        QCOMPARE(clock.pending(), 0);
        QVERIFY(d->file().isEmpty());
        if (ultimo()) // a start that failed leaves no file behind
            QVERIFY(!QFile::exists(ultimo()->percorso()));
    }

    void theMicrophoneQuestionIsAnsweredLater_data()
    {
        QTest::addColumn<bool>("concesso");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    void theMicrophoneQuestionIsAnsweredLater()
    {
        QFETCH(bool, concesso);
        audio->permesso = PermessoMicrofono::nonDeterminato;
        auto d = nuova();
        d->avvia();
        d->avvia(); // asked once only
        QCOMPARE(audio->richieste, 1);
        QVERIFY(!d->inCorso());
        audio->rispostaPendente(concesso);
        // The permission answer may arrive later, so the test waits for either outcome before
        // comparing.
        QTRY_VERIFY(d->inCorso() || d->errore());
        QCOMPARE(d->inCorso(), concesso);
        QCOMPARE(d->errore(), concesso ? std::nullopt : std::optional<QString>(QStringLiteral("Microfono non autorizzato.")));
    }

    void closingTheViewMidDictationLeavesNoFile()
    {
        auto d = nuova();
        d->avvia();
        QPointer<FakeRegistratore> r = ultimo();
        const QString file = d->file();
        // Destroying the dictation stops the recorder once; the file goes only when the recorder
        // then closes it.
        d.reset();
        QVERIFY(r && r->fermate == 1);
        r->concludi(true);
        QVERIFY(!QFile::exists(file));
        // The recorder is deleted after closing, which nulls the QPointer.
        QTRY_VERIFY(!r); // released once closed
    }
};

QTEST_GUILESS_MAIN(TestDettaturaVocale)
#include "tst_DettaturaVocale.moc"
