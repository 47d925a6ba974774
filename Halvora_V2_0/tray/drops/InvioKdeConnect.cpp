/*
 * Sends files to a nearby device by running the kdeconnect-cli tool. esegui runs one invocation
 * and reports whether it succeeded, together with its standard output. dispositivi lists the ids
 * of available devices, and puoInviare answers whether there is at least one. invia sends to the
 * first device listed, one file per run, and each run starts only once the previous one has
 * answered.
 */
#include "drops/InvioKdeConnect.h"

#include "Clock.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

InvioKdeConnect::InvioKdeConnect(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void InvioKdeConnect::esegui(const QStringList& argomenti, Esito esito)
{
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("kdeconnect-cli"));
    // Without the tool the answer comes at once, as a failure with no output.
    if (programma.isEmpty()) {
        esito(false, {});
        return;
    }
    auto* processo = new QProcess(this);
    // Answers exactly once, whichever of exit, failure or time-out comes first.
    struct Stato {
        Esito esito;
        TimerHandle scadenza;
    };
    auto stato = std::make_shared<Stato>(Stato{std::move(esito), {}});
    // Whichever path calls first takes the callback and clears it, so later calls return at once.
    // The time-out is cancelled, and the output is read only on success.
    auto chiudi = [stato, processo](bool riuscito) {
        if (!stato->esito)
            return;
        const Esito e = std::move(stato->esito);
        stato->esito = nullptr;
        stato->scadenza.cancel();
        const QByteArray uscita = riuscito ? processo->readAllStandardOutput() : QByteArray();
        processo->disconnect();
        // A process still running, after a time-out say, is killed and deleted only once it has
        // finished.
        if (processo->state() == QProcess::NotRunning) {
            processo->deleteLater();
        } else {
            // Reaped before it goes, so no zombie is left behind.
            QObject::connect(processo, &QProcess::finished, processo, &QObject::deleteLater);
            processo->kill();
        }
        // The caller hears the answer last, after the process has been dealt with.
        e(riuscito, uscita);
    };
    connect(processo, &QProcess::finished, this, [chiudi](int codice, QProcess::ExitStatus modo) {
        chiudi(modo == QProcess::NormalExit && codice == 0);
    });
    connect(processo, &QProcess::errorOccurred, this, [chiudi](QProcess::ProcessError errore) {
        // Only a failed start is answered here; other errors leave the answer to `finished` or to
        // the time-out.
        if (errore == QProcess::FailedToStart)
            chiudi(false);
    });
    stato->scadenza = clock_.singleShot(kAttesaMassima, [chiudi] { chiudi(false); });
    // Standard input comes from the null device, so the tool cannot sit waiting for input.
    processo->setStandardInputFile(QProcess::nullDevice());
    processo->start(programma, argomenti);
}

void InvioKdeConnect::dispositivi(std::function<void(QStringList)> risposta)
{
    esegui({QStringLiteral("--list-available"), QStringLiteral("--id-only")},
           [risposta = std::move(risposta)](bool riuscito, const QByteArray& uscita) {
               QStringList id;
               // Each non-empty trimmed line of the output is one id. A failed run gives an empty
               // list.
               if (riuscito)
                   for (const QByteArray& riga : uscita.split('\n'))
                       if (const QString r = QString::fromUtf8(riga).trimmed(); !r.isEmpty())
                           id << r;
               risposta(id);
           });
}

void InvioKdeConnect::puoInviare(const QStringList& percorsi, std::function<void(bool)> risposta)
{
    // An empty list answers false without running the tool.
    if (percorsi.isEmpty()) {
        risposta(false);
        return;
    }
    dispositivi([risposta = std::move(risposta)](const QStringList& id) { risposta(!id.isEmpty()); });
}

void InvioKdeConnect::invia(const QStringList& percorsi)
{
    if (percorsi.isEmpty())
        return;
    dispositivi([this, percorsi](const QStringList& id) {
        // When no device is available, nothing is sent and nothing is reported.
        if (!id.isEmpty())
            inviaDa(id.first(), percorsi);
    });
}

// One file at a time, so the device receives them in the tray's order.
void InvioKdeConnect::inviaDa(QString dispositivo, QStringList restanti)
{
    if (restanti.isEmpty())
        return;
    const QString file = restanti.takeFirst();
    // The result of each run is ignored, so a file that fails to send does not stop the ones after
    // it.
    esegui({QStringLiteral("--device"), dispositivo, QStringLiteral("--share"), file},
           [this, dispositivo, restanti](bool, const QByteArray&) { inviaDa(dispositivo, restanti); });
}
