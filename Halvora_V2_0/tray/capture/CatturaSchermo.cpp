/*
 * Runs the capture helper as a child process for each screenshot, and once more to ask which modes
 * it supports. cattura arms a clock pause, then avviaAiutante starts the helper. Its finished or
 * errorOccurred handler maps the exit to an Esito and calls termina, which removes leftovers,
 * clears the busy state and calls the stored callback. The mode question runs on its own QProcess,
 * guarded by domandaModi_, and its answer lands in modi_ before modiNoti.
 */
#include "capture/CatturaSchermo.h"

#include "Aiutanti.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

CatturaSchermo::CatturaSchermo(Clock& clock, QString programma, QObject* parent)
    : QObject(parent), clock_(clock), programma_(std::move(programma))
{
}

CatturaSchermo::~CatturaSchermo()
{
    if (QProcess* p = domandaModi_) {
        // Disconnecting first keeps the kill's finished signal from reaching termina and the
        // callback while the object is being destroyed.
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
    }
    if (QProcess* p = processo_) {
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
        // termina will never run for this helper, so its temporary file is removed here.
        QFile::remove(ContrattoCattura::temporaneo(percorso_));
    }
}

QString CatturaSchermo::programmaPredefinito()
{
#ifdef HALVORA_CATTURA
    return Aiutanti::percorso(QStringLiteral("halvora-cattura"), QStringLiteral(HALVORA_CATTURA));
#else
    return Aiutanti::percorso(QStringLiteral("halvora-cattura"));
#endif
}

double CatturaSchermo::pausa(ScreenshotMode modo)
{
    return modo == ScreenshotMode::fullScreen ? 0.5 : 0.25;
}

bool CatturaSchermo::cattura(ScreenshotMode modo, const QString& percorso,
                             std::function<void(ContrattoCattura::Esito)> fatto)
{
    // Two overlays would fight over pointer and keyboard.
    if (inCorso_)
        return false;
    inCorso_ = true;
    percorso_ = percorso;
    fatto_ = std::move(fatto);
    pausa_ = clock_.singleShot(pausa(modo), [this, modo] { avviaAiutante(modo); });
    return true;
}

void CatturaSchermo::avviaAiutante(ScreenshotMode modo)
{
    auto* p = new QProcess(this);
    p->setProgram(programma_);
    p->setArguments(ContrattoCattura::argomenti({modo, percorso_, QCoreApplication::applicationPid()}));
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(p, &QProcess::finished, this, [this, p](int codice, QProcess::ExitStatus stato) {
        p->deleteLater();
        using ContrattoCattura::Esito;
        // The helper reports its outcome through its exit code, which is compared with the Esito
        // values.
        if (stato == QProcess::NormalExit && codice == Esito::annullato) {
            termina(Esito::annullato);
        } else if (stato == QProcess::NormalExit && codice == Esito::nonScritto) {
            // A picture taken but not written: the user hears why.
            const int n = p->readAllStandardOutput().trimmed().toInt();
            // The helper's stdout carries an errno number; anything not positive, such as empty
            // output read as 0, falls back to EIO.
            erroreScrittura_ = SalvataggioSicuro::Errore{n > 0 ? n : EIO};
            termina(Esito::nonScritto);
        } else {
            // A clean salvato exit still fails if no file is at percorso_; crashes and unknown
            // codes also fail.
            termina(stato == QProcess::NormalExit && codice == Esito::salvato && QFileInfo::exists(percorso_)
                        ? Esito::salvato
                        : Esito::fallito);
        }
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        // A crash is followed by finished, which handles it; a failed start never emits finished,
        // so it is ended here.
        if (e != QProcess::FailedToStart)
            return;
        p->deleteLater();
        termina(ContrattoCattura::fallito);
    });
    processo_ = p;
    p->start();
}

void CatturaSchermo::chiediModi()
{
    if (domandaModi_)
        return;
    auto* p = new QProcess(this);
    p->setProgram(programma_);
    p->setArguments({QStringLiteral("--modi")});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto risposta = [this, p](std::optional<QByteArray> uscita) {
        p->deleteLater();
        // A failed or non-zero run stores an empty list rather than nullopt, so modi() reports the
        // question as answered.
        modi_ = uscita ? ContrattoCattura::leggiModi(*uscita) : QList<ScreenshotMode>();
        emit modiNoti();
    };
    connect(p, &QProcess::finished, this, [p, risposta](int codice, QProcess::ExitStatus stato) {
        risposta(stato == QProcess::NormalExit && codice == 0 ? std::optional(p->readAllStandardOutput())
                                                             : std::nullopt);
    });
    connect(p, &QProcess::errorOccurred, this, [risposta](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            risposta(std::nullopt);
    });
    domandaModi_ = p;
    p->start();
}

void CatturaSchermo::termina(ContrattoCattura::Esito esito)
{
    const bool salvato = esito == ContrattoCattura::salvato;
    // A helper killed half way leaves its temporary picture behind, and one
    // that breaks the contract may leave a picture it did not call saved:
    // neither may come back in the tray at the next start.
    if (!salvato) {
        QFile::remove(ContrattoCattura::temporaneo(percorso_));
        QFile::remove(percorso_);
    }
    processo_ = nullptr;
    inCorso_ = false;
    // The callback is moved out and inCorso_ cleared before it runs, so fatto may start a new
    // capture. erroreScrittura_ stays readable during the call and is reset only after it.
    auto fatto = std::move(fatto_);
    fatto_ = nullptr;
    if (fatto)
        fatto(esito);
    erroreScrittura_.reset();
}
