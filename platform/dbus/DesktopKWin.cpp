/*
 * Follows the desktop state as KWin reports it. The object is exported on the bus, a JavaScript
 * script is written into the runtime folder, and KWin's scripting interface is asked to load and
 * run it; from then on the script calls finestre and spazioCambiato back on kPercorso. The
 * constructor drives the chain in order: register the object, clear what dead runs left, write the
 * file, then carica loads and runs it. inArrivo_ stays true until the first finestre call, the
 * timer, or a failure on the way, and appAttivaCambiata is emitted once when it drops. The
 * destructor unregisters, unloads the script by name and removes its file.
 */
#include "DesktopKWin.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <csignal>

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
// The name every run used before each had its own.
const QString kNomeComune = QStringLiteral("halvora-stato");

// The pid in the file name is what avanziMorti reads back to tell dead runs, e.g. pid 4242 gives
// "halvora-kwin-4242.js".
QString nomeFile(qint64 pid)
{
    return QStringLiteral("halvora-kwin-%1.js").arg(pid);
}

// Signal 0 only checks that the process exists. EPERM means it exists under another user, so it
// counts as alive. errno is read only when kill failed, thanks to the short-circuit.
bool vivo(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Callers send it with asyncCall; only carica waits for a reply.
QDBusMessage chiamata(const QString& percorso, const QString& interfaccia, const QString& metodo,
                      const QVariantList& argomenti = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(kKWin, percorso, interfaccia, metodo);
    m.setArguments(argomenti);
    return m;
}

} // namespace

DesktopKWin::DesktopKWin(QDBusConnection bus, QObject* parent)
    : StatoDesktop(parent), bus_(std::move(bus)), nome_(nomeScript(QCoreApplication::applicationPid())),
      scala_(scalaXwayland())
{
    // A copy made before the script first says who is in front waits for it.
    QTimer::singleShot(kAttesaPrimaRispostaMs, this, &DesktopKWin::finisciAttesa);
    // Without the exported object the script's calls would have nowhere to land, so nothing is
    // loaded. Clearing inArrivo_ here means the pending timer's finisciAttesa later emits nothing.
    if (!bus_.isConnected() || !bus_.registerObject(kPercorso, this, QDBusConnection::ExportScriptableSlots)) {
        inArrivo_ = false;
        return;
    }
    // The per-user runtime folder is preferred; the temporary folder is used when the platform
    // gives none.
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath();
    // Leftovers of earlier runs are unloaded and deleted before this run's own file is written.
    ripulisciAvanzi(cartella);
    QFile file(QDir(cartella).filePath(nomeFile(QCoreApplication::applicationPid())));
    // The script embeds bus_.baseService(), this connection's unique name, so its callbacks reach
    // this process alone. Any failed open, write or flush leaves file_ empty, so the destructor
    // removes nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(script(bus_.baseService()).toUtf8()) < 0 || !file.flush()) {
        inArrivo_ = false;
        return;
    }
    // file_ is set only after a complete write; both carica and the destructor use it.
    file_ = file.fileName();
    carica();
}

DesktopKWin::~DesktopKWin()
{
    bus_.unregisterObject(kPercorso);
    // connesso_ is true only once loadScript returned an id, so a script never loaded is not
    // unloaded.
    if (connesso_)
        bus_.asyncCall(chiamata(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"), {nome_}));
    // KWin read it when the script ran.
    if (!file_.isEmpty())
        QFile::remove(file_);
}

QString DesktopKWin::nomeScript(qint64 pid)
{
    return QStringLiteral("%1-%2").arg(kNomeComune).arg(pid);
}

// The glob finds candidates and the regex keeps only digit pids, so "halvora-kwin-x.js" is
// skipped. Files whose pid `vivo` reports dead come back as full paths.
QStringList DesktopKWin::avanziMorti(const QString& cartella, const std::function<bool(qint64)>& vivo)
{
    static const QRegularExpression nome(QStringLiteral("^halvora-kwin-(\\d+)\\.js$"));
    QStringList morti;
    for (const QString& f : QDir(cartella).entryList({QStringLiteral("halvora-kwin-*.js")}, QDir::Files)) {
        const auto m = nome.match(f);
        if (m.hasMatch() && !vivo(m.captured(1).toLongLong()))
            morti << QDir(cartella).filePath(f);
    }
    return morti;
}

void DesktopKWin::ripulisciAvanzi(const QString& cartella)
{
    // Replies to these unload calls are not waited for.
    auto togli = [this](const QString& nome) {
        bus_.asyncCall(chiamata(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"), {nome}));
    };
    // The shared name is unloaded at every start, whether or not an older run used it.
    togli(kNomeComune);
    // Each path from avanziMorti matched its stricter pattern, so this capture always finds the
    // pid.
    static const QRegularExpression pid(QStringLiteral("(\\d+)\\.js$"));
    for (const QString& f : avanziMorti(cartella, vivo)) {
        // Its script may still run in KWin, calling a bus name that is gone.
        togli(nomeScript(pid.match(f).captured(1).toLongLong()));
        QFile::remove(f);
    }
}

double DesktopKWin::scalaXwayland()
{
    const QString kwinrc = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kwinrc"));
    if (kwinrc.isEmpty())
        return 1;
    const double scala = QSettings(kwinrc, QSettings::IniFormat).value(QStringLiteral("Xwayland/Scale"), 1).toDouble();
    return scala > 0 ? scala : 1;
}

QString DesktopKWin::script(const QString& servizio)
{
    // %1 becomes the bus name and %2 kPercorso, both in one arg call; the script has no other
    // percent signs to be replaced.
    return QStringLiteral(R"(var servizio = "%1";
function chiama(metodo, a, b, c) {
    if (a === undefined)
        callDBus(servizio, "%2", "org.halvora.StatoDesktop", metodo);
    else
        callDBus(servizio, "%2", "org.halvora.StatoDesktop", metodo, a, b, c);
}
function contiene(r, x, y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
// From the top of the stack down: a full-screen window counts when no
// window above it on the current desktop lies over its middle.
function stato() {
    // Each window tells its place in the stack, the topmost the highest.
    var pila = workspace.clientList().slice().sort(function (a, b) { return b.stackingOrder - a.stackingOrder; });
    var sopra = [], interi = [];
    for (var i = 0; i < pila.length; ++i) {
        var f = pila[i];
        if (!f || f.minimized || !(f.normalWindow || f.dialog))
            continue;
        if (!f.onAllDesktops && f.desktop != workspace.currentDesktop)
            continue;
        var g = f.frameGeometry;
        var x = g.x + g.width / 2, y = g.y + g.height / 2;
        if (f.fullScreen && !sopra.some(function (r) { return contiene(r, x, y); }))
            interi.push([g.x, g.y, g.width, g.height].join(","));
        sopra.push({x: g.x, y: g.y, width: g.width, height: g.height});
    }
    var c = workspace.activeClient;
    var app = c ? String(c.desktopFileName || c.resourceClass || "") : "";
    chiama("finestre", interi.join(";"), app, String(c ? c.pid : 0));
}
function segui(c) {
    c.fullScreenChanged.connect(stato);
}
workspace.clientList().forEach(segui);
workspace.clientAdded.connect(function (c) {
    segui(c);
    stato();
});
workspace.clientRemoved.connect(stato);
workspace.clientActivated.connect(stato);
workspace.clientMinimized.connect(stato);
workspace.clientUnminimized.connect(stato);
workspace.currentDesktopChanged.connect(function () {
    chiama("spazioCambiato");
    stato();
});
stato();
)")
        .arg(servizio, kPercorso);
}

void DesktopKWin::carica()
{
    // The watcher is parented to this, so it goes with the object even if no reply ever comes.
    auto* attesa = new QDBusPendingCallWatcher(
        bus_.asyncCall(chiamata(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"),
                                {file_, nome_})),
        this);
    connect(attesa, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<int> id = *w;
        // An error or a negative id ends the wait at once, so appAttivaCambiata is emitted with no
        // active app.
        if (id.isError() || id.value() < 0)
            return finisciAttesa();
        connesso_ = true;
        // KWin exposes each loaded script at "/<id>", e.g. id 3 gives "/3", where run starts it.
        bus_.asyncCall(chiamata(QStringLiteral("/%1").arg(id.value()), QStringLiteral("org.kde.kwin.Script"),
                                QStringLiteral("run")));
    });
}

// Each "x,y,w,h" is scaled and rounded: with scala_ 1.5, "0,0,1920,1080" becomes
// QRect(0,0,2880,1620). Entries without exactly four parts are dropped.
void DesktopKWin::finestre(const QString& schermiInteri, const QString& app, const QString& testoPid)
{
    const qint64 pid = testoPid.toLongLong();
    QList<QRect> interi;
    for (const QString& r : schermiInteri.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList v = r.split(QLatin1Char(','));
        if (v.size() == 4)
            interi << QRect(qRound(v[0].toDouble() * scala_), qRound(v[1].toDouble() * scala_),
                            qRound(v[2].toDouble() * scala_), qRound(v[3].toDouble() * scala_));
    }
    // exchange stores the new list and hands back the old one for the comparison, so the signal
    // fires only on a real change.
    if (std::exchange(schermiInteri_, interi) != interi)
        emit schermoInteroCambiato();
    std::optional<AppAttiva> nuova;
    // Empty app with pid "0" means no active window, and leaves nuova empty.
    if (!app.isEmpty() || pid > 0)
        nuova = AppAttiva{app, pid};
    const bool cambiata = nuova.has_value() != app_.has_value() || (nuova && (nuova->id != app_->id || nuova->pid != app_->pid));
    app_ = nuova;
    // The first call always emits, even when nothing changed, to end the wait; the exchange makes
    // that happen once.
    if (std::exchange(inArrivo_, false) || cambiata)
        emit appAttivaCambiata();
}

// Reached from the timer or from a failed load; it emits only while the first answer is still
// awaited.
void DesktopKWin::finisciAttesa()
{
    if (std::exchange(inArrivo_, false))
        emit appAttivaCambiata();
}

void DesktopKWin::spazioCambiato()
{
    emit desktopCambiato();
}
