/*
 * Controls a running browser on Linux through the desktop's services. MPRIS on the session D-Bus
 * tells what is playing and takes pause, play and seek; the Chromium session file and the
 * browser's X11 windows give its tabs; PulseAudio streams tell whether it sounds; and its desktop
 * entry opens addresses. Each MPRIS call first looks up the bus name of the browser's pid and
 * yields nothing or false when there is none. The X11 client is opened once, on the first call
 * that needs windows, and segnaAttive fills in tab titles the session file lacks from window
 * titles and the player's title.
 */
#include "ControlloBrowserLinux.h"

#include "ClientMpris.h"
#include "DesktopEntries.h"
#include "Processi.h"
#include "ProgrammiUtente.h"
#include "SessioneChromium.h"
#include "SuonoPulse.h"
#include "X11Client.h"

#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace {
// Timeout in milliseconds for each D-Bus call: the bus name lookup, and then the read or command.
constexpr int kAttesaBusMs = 1000;
// Timeout in milliseconds for listing the PulseAudio streams.
constexpr int kAttesaSuonoMs = 500;
QDBusConnection bus() { return QDBusConnection::sessionBus(); }

// The same page's title, one perhaps followed by more after " - " (a
// window adds the browser's name, a tab the site's).
bool stessoTitolo(const QString& a, const QString& b)
{
    // Both must be non-empty; "Song - Site" matches "Song", but "Songs" does not, because " - "
    // must follow the shorter title.
    return !a.isEmpty() && !b.isEmpty()
           && (a == b || a.startsWith(b + QLatin1String(" - ")) || b.startsWith(a + QLatin1String(" - ")));
}
} // namespace

ControlloBrowserLinux::ControlloBrowserLinux(const DesktopEntries& applicazioni) : applicazioni_(applicazioni) {}

ControlloBrowserLinux::~ControlloBrowserLinux() = default;

X11Client& ControlloBrowserLinux::x11()
{
    // std::call_once opens the X11 connection on first use, once even when several threads ask
    // together, and never again.
    std::call_once(x11Aperto_, [this] { x11_ = std::make_unique<X11Client>(); });
    return *x11_;
}

QString ControlloBrowserLinux::nomeBus(const IstanzaBrowser& b)
{
    // Looked up afresh on every call, so each media request costs one bus round trip before its
    // own.
    return ClientMpris::perPid(bus(), b.pid, kAttesaBusMs);
}

PermessoAutomazione ControlloBrowserLinux::permesso(const IstanzaBrowser&, bool)
{
    // Always granted here: no permission is asked for before automating a browser.
    return PermessoAutomazione::concesso;
}

std::optional<MediaBrowser> ControlloBrowserLinux::media(const IstanzaBrowser& b)
{
    const QString nome = nomeBus(b);
    if (nome.isEmpty())
        return std::nullopt;
    const auto s = ClientMpris::leggi(bus(), nome, kAttesaBusMs);
    if (!s)
        return std::nullopt;
    // MPRIS positions are in microseconds: 2 500 000 becomes 2.5 seconds.
    return MediaBrowser{s->titolo, s->url, s->posizioneUs / 1.0e6, s->inRiproduzione()};
}

void ControlloBrowserLinux::segnaAttive(QList<SchedaBrowser>& schede, const QStringList& titoliFinestre,
                                        const QString& titoloPlayer)
{
    // spiegata[i] marks window titles matched by a tab that has a title; the others may name an
    // untitled tab.
    QList<bool> spiegata(titoliFinestre.size(), false);
    QList<SchedaBrowser*> senzaTitolo, attiveSenzaTitolo;
    for (SchedaBrowser& s : schede) {
        if (s.titolo.isEmpty()) {
            senzaTitolo << &s;
            if (s.attiva)
                attiveSenzaTitolo << &s;
            continue;
        }
        // With no window titles, a titled tab keeps the active flag it was read with.
        if (titoliFinestre.isEmpty())
            continue;
        // With windows, a titled tab is active only when some window shows its title, alone or
        // followed by " - ".
        s.attiva = false;
        for (qsizetype i = 0; i < titoliFinestre.size(); ++i)
            if (titoliFinestre.at(i) == s.titolo || titoliFinestre.at(i).startsWith(s.titolo + QLatin1String(" - ")))
                s.attiva = spiegata[i] = true;
    }
    QStringList libere;
    for (qsizetype i = 0; i < titoliFinestre.size(); ++i)
        if (!spiegata.at(i)) {
            const QString& t = titoliFinestre.at(i);
            // Cuts at the last " - ": "Video - Site - Browser" gives "Video - Site"; marca > 0
            // keeps a title that begins with " - " whole.
            const qsizetype marca = t.lastIndexOf(QLatin1String(" - "));
            libere << (marca > 0 ? t.left(marca) : t);
        }
    auto nomina = [&](SchedaBrowser* s, const QString& titolo) {
        s->titolo = titolo;
        senzaTitolo.removeOne(s);
    };
    // Only a lone active untitled tab is named from a window: by the single unmatched title, or
    // else by one matching the player's title; with two unmatched titles and no match, nothing is
    // named.
    if (attiveSenzaTitolo.size() == 1) {
        const auto mostra = std::find_if(libere.cbegin(), libere.cend(),
                                         [&](const QString& t) { return stessoTitolo(t, titoloPlayer); });
        if (libere.size() == 1)
            nomina(attiveSenzaTitolo.first(), libere.first());
        else if (mostra != libere.cend())
            nomina(attiveSenzaTitolo.first(), *mostra);
    }
    // Checked after the naming above, so a tab that has just taken the player's title counts.
    const bool suonaNominata = std::any_of(schede.cbegin(), schede.cend(),
                                           [&](const SchedaBrowser& s) { return stessoTitolo(s.titolo, titoloPlayer); });
    // Finally the player's title goes to the only tab still untitled, unless some tab already
    // carries it.
    if (!titoloPlayer.isEmpty() && !suonaNominata && senzaTitolo.size() == 1)
        nomina(senzaTitolo.first(), titoloPlayer);
}

QList<SchedaBrowser> ControlloBrowserLinux::schede(const IstanzaBrowser& b)
{
    QList<SchedaBrowser> r;
    // A player that names its address is the one tab known for sure.
    const auto m = media(b);
    // Only an http or https address counts, and its tab goes first so that the session's tabs can
    // be compared with it.
    if (m && (m->url.startsWith(QLatin1String("http://")) || m->url.startsWith(QLatin1String("https://"))))
        r << SchedaBrowser{1, 1, false, m->url, m->titolo};
    if (!b.cartellaDati.isEmpty()) {
        // The data folder and profile come from the process's arguments when they name them;
        // otherwise the folder is the config location joined with cartellaDati.
        auto [dati, profilo] = SessioneChromium::cartelleDaArgomenti(Processi::argomenti(b.pid));
        if (dati.isEmpty())
            dati = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(b.cartellaDati);
        if (auto sessione = SessioneChromium::leggi(SessioneChromium::fileCorrente(dati, profilo)))
            for (const SchedaBrowser& s : *sessione)
                if (r.isEmpty() || s.url != r.first().url)
                    r << s;
    }
    QStringList titoli;
    // Unnamed windows are left out, so they never count as unmatched titles.
    for (const FinestraX11& f : x11().finestre(b.pid))
        if (!f.nome.isEmpty())
            titoli << f.nome;
    segnaAttive(r, titoli, m ? m->titolo : QString());
    return r;
}

bool ControlloBrowserLinux::pausa(const IstanzaBrowser& b)
{
    const QString nome = nomeBus(b);
    return !nome.isEmpty() && ClientMpris::invia(bus(), nome, ClientMpris::Comando::pausa, kAttesaBusMs);
}

bool ControlloBrowserLinux::riproduci(const IstanzaBrowser& b)
{
    const QString nome = nomeBus(b);
    return !nome.isEmpty() && ClientMpris::invia(bus(), nome, ClientMpris::Comando::riproduci, kAttesaBusMs);
}

bool ControlloBrowserLinux::posiziona(const IstanzaBrowser& b, double secondi)
{
    // NaN, infinities and negative positions are refused before any bus call.
    if (!std::isfinite(secondi) || secondi < 0)
        return false;
    const QString nome = nomeBus(b);
    return !nome.isEmpty() && ClientMpris::posiziona(bus(), nome, secondi, kAttesaBusMs);
}

SuonoBrowser ControlloBrowserLinux::suona(const IstanzaBrowser& b)
{
    const auto m = media(b);
    const auto flussi = SuonoPulse::flussi(kAttesaSuonoMs);
    // A stream counts as the browser's when its pid descends from the browser's; no answer gives
    // nonSo, otherwise si or no.
    const auto r = SuonoPulse::suona(flussi, m && m->inRiproduzione,
                                     [&b](qint64 pid) { return Processi::discendeDa(pid, b.pid); });
    return !r ? SuonoBrowser::nonSo : *r ? SuonoBrowser::si : SuonoBrowser::no;
}

bool ControlloBrowserLinux::portaDavanti(const IstanzaBrowser& b)
{
    const QList<FinestraX11> finestre = x11().finestre(b.pid);
    // Only the pid's first window is brought forward; false when it has none.
    return !finestre.isEmpty() && x11().attiva(finestre.first().id);
}

bool ControlloBrowserLinux::apri(const IstanzaBrowser& b, const QUrl& url)
{
    const QString indirizzo = url.toString(QUrl::FullyEncoded);
    // Only valid http and https addresses are opened; anything else returns false without starting
    // anything.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    // The browser's own command, which hands the address to the running copy; no shell in between.
    if (const auto voce = applicazioni_.perId(b.desktopId)) {
        const QStringList comando = DesktopEntries::comandoPerUrl(*voce, indirizzo);
        // When the entry is unknown, its command is empty or starting it fails, the address goes
        // to ProgrammiUtente::apri instead.
        if (!comando.isEmpty() && ProgrammiUtente::avvia(comando.first(), comando.mid(1)))
            return true;
    }
    return ProgrammiUtente::apri(url);
}

QString ControlloBrowserLinux::nome(const QString& desktopId) const
{
    const auto voce = applicazioni_.perId(desktopId);
    // The desktop id itself stands in when there is no entry or the entry has no name.
    return voce && !voce->nome.isEmpty() ? voce->nome : desktopId;
}
