/*
 * Turns feature events into notices of the notch: each builder fills an AttivitaNotch with a
 * symbol, a translated title and, depending on the event, a detail line, a tint and a picture. The
 * warning notices for things not saved share one look through avvisoNonSalvato and differ only in
 * title and reason. The builders that return an optional give nothing when the event deserves no
 * notice. leggiAnteprima decodes an image file at the notice picture's size.
 */
#include "radice/Reazioni.h"

#include "Colori.h"
#include "Testi.h"
#include "views/TrayDisegno.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

namespace Reazioni {

namespace {

// The icon the desktop shows for the file, by its type.
std::optional<QImage> iconaDelFile(const QUrl& file)
{
    // The icon comes from the tray's drawing code for the local path; a null icon yields no
    // picture at all rather than an empty image.
    const QIcon icona = TrayDisegno::iconaFile(file.toLocalFile());
    if (icona.isNull())
        return std::nullopt;
    return icona.pixmap(kLatoAnteprima, kLatoAnteprima).toImage();
}

QString nomeFile(const QUrl& file)
{
    return QFileInfo(file.path()).fileName();
}

} // namespace

std::optional<AttivitaNotch> avvisoAlimentazione(const std::optional<StatoAlimentazione>& prima,
                                                 const std::optional<StatoAlimentazione>& dopo)
{
    if (!prima || !dopo || prima->allaCorrente == dopo->allaCorrente)
        return std::nullopt;
    AttivitaNotch a;
    // Charging is tested first, so on mains but not charging the plug notice is shown instead of
    // the charging one.
    if (dopo->allaCorrente && dopo->inCarica) {
        a.simbolo = QStringLiteral("battery.100.bolt");
        a.titolo = Testi::tr("In carica");
        a.tinta = Colori::verde();
    } else if (dopo->allaCorrente) {
        a.simbolo = QStringLiteral("powerplug.fill");
        a.titolo = Testi::tr("Alimentatore collegato");
        a.tinta = Colori::verde();
    } else {
        a.simbolo = QStringLiteral("battery.50");
        a.titolo = Testi::tr("Alimentazione a batteria");
        // On battery the tint turns orange at 20% or below (20 counts) and otherwise stays unset.
        if (dopo->percentuale <= 20)
            a.tinta = Colori::arancione();
    }
    // Every power notice shows the new percentage: a reading of 85 gives "85%".
    a.dettaglio = QStringLiteral("%1%").arg(dopo->percentuale);
    return a;
}

std::optional<AttivitaNotch> avvisoFileScaricato(const std::optional<QUrl>& file, bool annuncia)
{
    if (!annuncia || !file)
        return std::nullopt;
    AttivitaNotch a;
    a.simbolo = QStringLiteral("arrow.down.circle.fill");
    a.titolo = Testi::tr("File ricevuto");
    a.dettaglio = nomeFile(*file);
    a.tinta = Colori::blu();
    a.anteprima = iconaDelFile(*file);
    return a;
}

AttivitaNotch avvisoScreenshot(const QImage& anteprima)
{
    AttivitaNotch a;
    a.simbolo = QStringLiteral("camera.viewfinder");
    a.titolo = Testi::tr("Screenshot catturato");
    a.dettaglio = Testi::tr("Aggiunto al vassoio");
    a.tinta = Colori::accento();
    // A null picture leaves anteprima unset, so the notice shows no picture instead of a blank
    // one.
    if (!anteprima.isNull())
        a.anteprima = anteprima;
    return a;
}

AttivitaNotch avvisoConversione(const QString& titolo, const QUrl& file)
{
    AttivitaNotch a;
    a.simbolo = QStringLiteral("wand.and.rays");
    a.titolo = titolo;
    a.dettaglio = nomeFile(file);
    a.tinta = Colori::viola();
    a.anteprima = iconaDelFile(file);
    return a;
}

AttivitaNotch avvisoConversioneMancata(const QString& titolo, const QList<QUrl>& file)
{
    AttivitaNotch a;
    a.simbolo = QStringLiteral("exclamationmark.triangle.fill");
    a.titolo = titolo;
    // With two or more files the detail stays empty, since no single name fits.
    if (file.size() == 1)
        a.dettaglio = nomeFile(file.first());
    a.tinta = Colori::arancione();
    return a;
}

namespace {
AttivitaNotch avvisoNonSalvato(const QString& titolo, const QString& motivo)
{
    AttivitaNotch a;
    a.simbolo = QStringLiteral("exclamationmark.triangle.fill");
    a.titolo = titolo;
    a.dettaglio = motivo;
    a.tinta = Colori::arancione();
    return a;
}
} // namespace

AttivitaNotch avvisoRilascioNonRiuscito(int quanti, const QString& motivo)
{
    // One file takes the singular text; any other count uses the %n plural form with the count
    // filled in, e.g. 3 gives the plural with 3.
    return avvisoNonSalvato(quanti == 1 ? Testi::tr("File non aggiunto") : Testi::tr("%n file non aggiunti", nullptr, quanti), motivo);
}

AttivitaNotch avvisoScreenshotNonSalvato(const QString& motivo)
{
    return avvisoNonSalvato(Testi::tr("Screenshot non salvato"), motivo);
}

AttivitaNotch avvisoCatturaNonRiuscita(bool nessunModo)
{
    // The reason is empty unless the session has no way to capture the screen.
    return avvisoNonSalvato(Testi::tr("Screenshot non riuscito"),
                            nessunModo ? Testi::tr("Nessun modo di catturare lo schermo in questa sessione") : QString());
}

AttivitaNotch avvisoImpostazioneNonSalvata(const QString& motivo)
{
    return avvisoNonSalvato(Testi::tr("Impostazione non salvata"), motivo);
}

AttivitaNotch avvisoPromemoriaMessiDaParte(const QString& copia)
{
    return avvisoNonSalvato(Testi::tr("Promemoria messi da parte"), QFileInfo(copia).fileName());
}

AttivitaNotch avvisoImpostazioniMesseDaParte(const QString& copia)
{
    // The copy's name is what the user needs to find it.
    return avvisoNonSalvato(Testi::tr("Impostazioni illeggibili"), QFileInfo(copia).fileName());
}

AttivitaNotch avvisoLimiteAzzerato(const UsoIAMonitor::DiNuovoDisponibile& evento)
{
    AttivitaNotch a;
    a.simbolo = QStringLiteral("checkmark.circle.fill");
    a.titolo = Testi::tr("%1 è tornato").arg(nomeFornitore(evento.fornitore));
    a.dettaglio = evento.settimanale ? Testi::tr("Limite di 7 giorni azzerato") : Testi::tr("Limite di 5 ore azzerato");
    // Only Claude has a tint of its own; every other provider is grey.
    a.tinta = evento.fornitore == FornitoreIA::claude ? coloreClaude() : Colori::grigio();
    a.anteprima = iconaFornitore(evento.fornitore);
    return a;
}

QImage leggiAnteprima(const QString& percorso)
{
    QImageReader lettore(percorso);
    // Applies the orientation stored in the file, so a rotated photo reads upright.
    lettore.setAutoTransform(true);
    const QSize dimensione = lettore.size();
    // Only shrinks: a 4000×3000 file is decoded at 60×45, a 40×30 one at full size, and a file
    // whose size cannot be read ahead is decoded whole.
    if (dimensione.isValid() && std::max(dimensione.width(), dimensione.height()) > kLatoAnteprima)
        lettore.setScaledSize(dimensione.scaled(kLatoAnteprima, kLatoAnteprima, Qt::KeepAspectRatio));
    return lettore.read();
}

} // namespace Reazioni
