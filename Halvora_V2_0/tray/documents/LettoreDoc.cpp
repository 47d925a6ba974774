/*
 * Runs halvora-doc with the .doc file as its standard input, collects its standard output as
 * document XML and hands that to LettoreDocx::leggiXml. programmaPredefinito locates the helper,
 * with a path fixed at build time when HALVORA_DOC is defined.
 */
#include "documents/LettoreDoc.h"

#include "Aiutanti.h"
#include "conversions/Interruzione.h"
#include "documents/LettoreDocx.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

QString LettoreDoc::programmaPredefinito()
{
#ifdef HALVORA_DOC
    return Aiutanti::percorso(QStringLiteral("halvora-doc"), QStringLiteral(HALVORA_DOC));
#else
    return Aiutanti::percorso(QStringLiteral("halvora-doc"));
#endif
}

std::optional<TestoFormattato> LettoreDoc::leggi(const QString& percorso, const Interruzione& stop, const QString& programma,
                                                 int limiteMs)
{
    // Only regular files: a pipe would keep the helper waiting.
    if (!QFileInfo(percorso).isFile())
        return std::nullopt;
    QProcess p;
    p.setProgram(programma);
    p.setStandardInputFile(percorso);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted())
        return std::nullopt;
    const QDeadlineTimer scadenza(limiteMs);
    QByteArray xml;
    bool finito = false;
    // Polls in 100 ms steps, so a stop request, the deadline or oversized output is noticed while
    // the helper still runs; output is read on every turn.
    while (!finito && !stop.richiesta() && !scadenza.hasExpired() && xml.size() <= LettoreDocx::kMassimoXml) {
        finito = p.waitForFinished(100);
        xml += p.readAllStandardOutput();
    }
    if (!finito) {
        p.kill();
        // Waited for after the kill, so the process is reaped before returning.
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || xml.size() > LettoreDocx::kMassimoXml)
        return std::nullopt;
    return LettoreDocx::leggiXml(xml);
}
