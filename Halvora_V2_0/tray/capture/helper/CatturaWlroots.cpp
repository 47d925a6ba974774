/*
 * Captures on wlroots compositors by running external tools: grim writes the PNG, slurp lets the
 * user pick an area, and swaymsg supplies the window tree under sway. modi probes which tools
 * exist and whether the compositor offers the screencopy global. cattura builds grim's arguments,
 * first asking slurp for a geometry when the mode is not fullScreen; for window mode the sway tree
 * becomes slurp's frame list.
 */
#include "capture/helper/CatturaWlroots.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>
#include <wayland-client.h>

namespace {

using ContrattoCattura::Esito;

} // namespace

namespace CatturaWlroots {

// Whether the compositor lists the screencopy manager among its globals.
bool compositore()
{
    wl_display* d = wl_display_connect(nullptr);
    if (!d)
        return false;
    bool trovato = false;
    // The globals handler flags the screencopy interface through the bool passed as user data;
    // removals of globals are ignored.
    static const wl_registry_listener ascolto = {
        [](void* dati, wl_registry*, uint32_t, const char* interfaccia, uint32_t) {
            if (std::strcmp(interfaccia, "zwlr_screencopy_manager_v1") == 0)
                *static_cast<bool*>(dati) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registro = wl_display_get_registry(d);
    wl_registry_add_listener(registro, &ascolto, &trovato);
    // One roundtrip lets the compositor announce its globals before the registry and connection
    // are torn down.
    wl_display_roundtrip(d);
    wl_registry_destroy(registro);
    wl_display_disconnect(d);
    return trovato;
}

} // namespace

namespace {

QString programma(const char* nome) { return QStandardPaths::findExecutable(QString::fromLatin1(nome)); }

struct Uscita {
    int codice = -1;
    QByteArray testo;
};

// A picker waits for the user: no limit but the helper's own life.
Uscita esegui(const QString& prog, const QStringList& argomenti, const QByteArray& ingresso = {}, int limiteMs = -1)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(prog, argomenti);
    // A program that cannot start gives the default Uscita: code -1 and no text.
    if (!p.waitForStarted())
        return {};
    p.write(ingresso);
    p.closeWriteChannel();
    // With limiteMs at -1 this waits without limit; on timeout the child is killed and reaped, and
    // -1 is returned.
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // A crash also yields -1, so callers never mistake it for slurp's 1 or a success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

void raccogli(const QJsonObject& nodo, qint64 pidEscluso, QByteArray& righe)
{
    const qint64 pid = nodo.value(QLatin1String("pid")).toInteger();
    // Only visible nodes with a positive pid other than the excluded one count; for example, rect
    // x 10, y 20, width 800, height 600 gives the line "10,20 800x600".
    if (pid > 0 && pid != pidEscluso && nodo.value(QLatin1String("visible")).toBool()) {
        const QJsonObject r = nodo.value(QLatin1String("rect")).toObject();
        const int w = r.value(QLatin1String("width")).toInt(), h = r.value(QLatin1String("height")).toInt();
        if (w > 0 && h > 0)
            righe += QByteArray::number(r.value(QLatin1String("x")).toInt()) + ',' +
                     QByteArray::number(r.value(QLatin1String("y")).toInt()) + ' ' + QByteArray::number(w) + 'x' +
                     QByteArray::number(h) + '\n';
    }
    // Tiled and floating children are walked recursively, so frames at every depth of the tree are
    // listed.
    for (const char* figli : {"nodes", "floating_nodes"})
        for (const QJsonValue& f : nodo.value(QLatin1String(figli)).toArray())
            raccogli(f.toObject(), pidEscluso, righe);
}

} // namespace

namespace CatturaWlroots {

QList<ScreenshotMode> modi()
{
    if (programma("grim").isEmpty() || !compositore())
        return {};
    QList<ScreenshotMode> m{ScreenshotMode::fullScreen};
    if (programma("slurp").isEmpty())
        return m;
    m << ScreenshotMode::area;
    // Window mode needs a sway session, seen through SWAYSOCK, and swaymsg on the PATH.
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK") && !programma("swaymsg").isEmpty())
        m << ScreenshotMode::window;
    return m;
}

QByteArray cornici(const QByteArray& albero, qint64 pidEscluso)
{
    QByteArray righe;
    raccogli(QJsonDocument::fromJson(albero).object(), pidEscluso, righe);
    return righe;
}

Esito cattura(const ContrattoCattura::Richiesta& r, const QString& destinazione)
{
    QStringList argomenti{QStringLiteral("-t"), QStringLiteral("png")};
    if (r.modo != ScreenshotMode::fullScreen) {
        QStringList scelta;
        QByteArray finestre;
        if (r.modo == ScreenshotMode::window) {
            // The tree query gets 10 s; a failed or empty result fails the capture before slurp
            // runs.
            const Uscita albero = esegui(programma("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"),
                                                                QStringLiteral("get_tree")}, {}, 10000);
            finestre = cornici(albero.testo, r.pidEscluso);
            if (albero.codice != 0 || finestre.isEmpty()) {
                std::fputs("cattura: nessuna finestra da scegliere\n", stderr);
                return Esito::fallito;
            }
            // Only the listed frames can be picked.
            scelta << QStringLiteral("-r");
        }
        const Uscita area = esegui(programma("slurp"), scelta, finestre);
        // slurp says 1 when the user cancels.
        if (area.codice == 1)
            return Esito::annullato;
        if (area.codice != 0 || area.testo.trimmed().isEmpty())
            return Esito::fallito;
        argomenti << QStringLiteral("-g") << QString::fromUtf8(area.testo.trimmed());
    }
    // grim gets 60 s, and the slurp geometry comes before the destination path; any non-zero exit
    // counts as fallito.
    return esegui(programma("grim"), argomenti << destinazione, {}, 60000).codice == 0 ? Esito::salvato
                                                                                       : Esito::fallito;
}

} // namespace CatturaWlroots
