// halvora-cattura: takes one screenshot and writes it as PNG. "-x" takes
// the primary screen at once; "-i" freezes every screen under an overlay
// where the user drags an area, "-i -W" where the user picks a window: the
// window's own pixels where a compositor keeps them, else the frozen
// screens cut at its frame. Exit 0 saved, 1 cancelled, 2 failed, 3 not
// written (its errno on standard output); the file appears only when saved.
// In a Wayland session the X server sees none of the native windows: the
// desktop's portal or the compositor's screencopy takes the picture there.
// "--modi" lists what the session can take.
#include "capture/helper/CatturaWlroots.h"
#include "capture/helper/ContrattoCattura.h"
#include "capture/helper/PortaleScreenshot.h"
#include "capture/helper/SchermoX11.h"
#include "capture/helper/Sovrapposizione.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using ContrattoCattura::Esito;

// Writes all of it, going on after short writes; the errno of a failure.
int scriviTutto(int fd, const QByteArray& dati)
{
    for (qsizetype fatti = 0; fatti < dati.size();) {
        const ssize_t n = ::write(fd, dati.constData() + fatti, size_t(dati.size() - fatti));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        fatti += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Written whole and synced under the temporary name (the user's alone),
// then renamed into place: the path never holds half a picture, and a full
// disk is a failure, not an empty file.
Esito salva(const QImage& img, const QString& percorso)
{
    if (img.isNull())
        return Esito::fallito;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG"))
        return Esito::fallito;
    const QByteArray parziale = QFile::encodeName(ContrattoCattura::temporaneo(percorso));
    int errore = 0;
    const int fd = ::open(parziale.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        errore = errno;
    } else {
        errore = scriviTutto(fd, png);
        if (::close(fd) != 0 && !errore && errno != EINTR)
            errore = errno;
        if (!errore && ::rename(parziale.constData(), QFile::encodeName(percorso).constData()) != 0)
            errore = errno;
    }
    if (errore) {
        ::unlink(parziale.constData());
        std::fprintf(stderr, "cattura: impossibile scrivere il file: %s\n", std::strerror(errore));
        std::printf("%d\n", errore);
        return Esito::nonScritto;
    }
    return Esito::salvato;
}

bool sessioneWayland() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

// What a Wayland session can take: screencopy's modes and the portal's.
// The portal's picker chooses an area or a window everywhere but on wlroots,
// whose portal takes the whole screen whatever is asked.
struct ModiWayland {
    QList<ScreenshotMode> wlroots;
    bool portale = false;
    bool pickerDelPortale = false;

    ModiWayland() : wlroots(CatturaWlroots::modi()), portale(PortaleScreenshot::disponibile())
    {
        pickerDelPortale = portale && !CatturaWlroots::compositore();
    }
    QList<ScreenshotMode> tutti() const
    {
        QList<ScreenshotMode> m;
        for (ScreenshotMode modo : {ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window})
            if (wlroots.contains(modo) || pickerDelPortale || (portale && modo == ScreenshotMode::fullScreen))
                m << modo;
        return m;
    }
};

Esito catturaWayland(const ContrattoCattura::Richiesta& r)
{
    const ModiWayland modi;
    const bool daPortale = r.modo == ScreenshotMode::fullScreen ? modi.portale
                                                                : modi.pickerDelPortale && !modi.wlroots.contains(r.modo);
    if (daPortale) {
        const PortaleScreenshot::Risposta risposta = PortaleScreenshot::chiedi(r.modo != ScreenshotMode::fullScreen);
        if (risposta.esito == Esito::salvato) {
            const Esito e = salva(QImage(risposta.file), r.percorso);
            // The portal made that file for this request alone.
            QFile::remove(risposta.file);
            return e;
        }
        if (risposta.esito == Esito::annullato || !modi.wlroots.contains(r.modo))
            return risposta.esito;
    }
    if (!modi.wlroots.contains(r.modo)) {
        std::fputs("cattura: nessun modo di catturare lo schermo in questa sessione\n", stderr);
        return Esito::fallito;
    }
    const QString parziale = ContrattoCattura::temporaneo(r.percorso);
    const Esito e = CatturaWlroots::cattura(r, parziale);
    if (e == Esito::salvato && std::rename(qPrintable(parziale), qPrintable(r.percorso)) == 0)
        return e;
    std::remove(qPrintable(parziale));
    return e == Esito::salvato ? Esito::fallito : e;
}

} // namespace

int main(int argc, char** argv)
{
    // An overlay holding pointer and keyboard must never outlive the
    // application that asked for it.
    const pid_t genitore = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != genitore)
        return Esito::fallito;

    QStringList argomenti;
    for (int i = 1; i < argc; ++i)
        argomenti << QString::fromLocal8Bit(argv[i]);
    if (sessioneWayland()) {
        QCoreApplication app(argc, argv);
        if (ContrattoCattura::chiedeModi(argomenti)) {
            std::fputs(ContrattoCattura::scriviModi(ModiWayland().tutti()).constData(), stdout);
            return 0;
        }
        const auto richiesta = ContrattoCattura::leggi(argomenti);
        return richiesta ? catturaWayland(*richiesta) : Esito::fallito;
    }
    if (ContrattoCattura::chiedeModi(argomenti)) {
        // The X server sees every window: all three, wherever there is one.
        if (!SchermoX11().connesso())
            return 0;
        std::fputs(ContrattoCattura::scriviModi({ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window})
                       .constData(),
                   stdout);
        return 0;
    }

    // Device pixels throughout: the overlay shows the frozen screens 1:1.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QGuiApplication app(argc, argv);
    const auto richiesta = ContrattoCattura::leggi(argomenti);
    if (!richiesta) {
        std::fputs("uso: halvora-cattura (-x | -i [-W]) [--escludi PID] FILE.png\n", stderr);
        return Esito::fallito;
    }
    SchermoX11 schermo;
    if (!schermo.connesso())
        return Esito::fallito;

    if (richiesta->modo == ScreenshotMode::fullScreen) {
        const QScreen* primo = QGuiApplication::primaryScreen();
        const QRect area = primo ? primo->geometry() : schermo.radice();
        return salva(schermo.cattura(area), richiesta->percorso);
    }

    // The screens are taken first, then the windows over them, so both
    // describe one moment.
    const QImage congelata = schermo.cattura(schermo.radice());
    if (congelata.isNull())
        return Esito::fallito;
    const QList<SchermoX11::Cornice> cornici = schermo.finestre(richiesta->pidEscluso);
    QList<QRect> rettangoli;
    for (const auto& c : cornici)
        rettangoli << c.rettangolo;
    Sovrapposizione sopra(congelata, rettangoli,
                          richiesta->modo == ScreenshotMode::window ? Sovrapposizione::Modo::finestra
                                                                    : Sovrapposizione::Modo::area);
    int esito = Esito::fallito;
    QObject::connect(&sopra, &Sovrapposizione::scelto, &app, [&](const QRect& r) {
        sopra.hide();
        // A picked window is the first frame of that rectangle, as the overlay picks.
        const qsizetype i = sopra.modo() == Sovrapposizione::Modo::finestra ? rettangoli.indexOf(r) : -1;
        QImage propria = i >= 0 ? schermo.catturaFinestra(cornici[i].finestra) : QImage();
        esito = salva(propria.isNull() ? congelata.copy(r) : propria, richiesta->percorso);
        app.quit();
    });
    QObject::connect(&sopra, &Sovrapposizione::annullato, &app, [&] {
        esito = Esito::annullato;
        app.quit();
    });
    QObject::connect(&sopra, &Sovrapposizione::presaRifiutata, &app, [&] {
        std::fputs("cattura: puntatore o tastiera occupati\n", stderr);
        app.quit();
    });
    sopra.show();
    app.exec();
    return esito;
}
