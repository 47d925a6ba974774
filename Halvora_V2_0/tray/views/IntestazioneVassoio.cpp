/*
 * Lays out and paints the tray tab's header row, holding no state of its own. rettangolo works out
 * every control's box from the right edge inward on each call, from the font, the width and the
 * Stato it is given. disegna paints the title, then asks rettangolo for each control and paints
 * only those that come back non-empty. Clicks and tooltips are tested against the same rettangolo,
 * so what is drawn and what answers stay in step as long as both callers pass the same font, width
 * and Stato.
 */
#include "views/IntestazioneVassoio.h"

#include "Colori.h"
#include "SchedaChiusa.h"
#include "views/TrayDisegno.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace IntestazioneVassoio {

namespace {

// Gap between neighbouring controls, and between the chip or Converti and whatever lies to their
// right.
constexpr int kSpaziatura = 6;
// Side of the square empty-tray and share buttons.
constexpr int kBottone = 22;

using TrayDisegno::carattere;

// Used both to measure the Converti control's width and to draw its text, so the measured box
// always fits the drawn label.
QString testoConverti() { return QCoreApplication::translate("Halvora", "Converti"); }

} // namespace

QString testoChip(int selezionati)
{
    // The %n plural form is chosen by the translation from `selezionati`, so 1 and 3 can read
    // differently.
    return QCoreApplication::translate("SmartTrayView", "%n selezionati", nullptr, selezionati);
}

QRect rettangolo(Controllo controllo, const QFont& base, int larghezza, const Stato& stato)
{
    // Vertical centre of the header: with kAltezza 24, cy is 12, and a 22-point button spans y 1
    // to 23.
    const int cy = kAltezza / 2;
    // The empty-tray button hugs the right edge. In a 300-wide tab its box starts at x 278.
    QRect svuota(larghezza - kBottone, cy - kBottone / 2, kBottone, kBottone);
    // The share button sits one button and one gap further left: 278 - 22 - 6 = 250.
    QRect invio = svuota.translated(-kBottone - kSpaziatura, 0);
    // Converti ends one gap left of the leftmost button shown. Without the share button it moves
    // right, next to the empty-tray button.
    const int fineConverti = (stato.invioDisponibile ? invio.left() : svuota.left()) - kSpaziatura;
    const QFontMetrics fmConverti(carattere(base, 11, QFont::DemiBold));
    // The width is the 11-point symbol, a 4-point gap and the text, the same offsets disegna uses
    // to place them.
    const int largoConverti = 11 + 4 + fmConverti.horizontalAdvance(testoConverti());
    const QRect converti(fineConverti - largoConverti, 0, largoConverti, kAltezza);
    // The chip ends one gap before Converti. When the tray is empty those controls are absent, so
    // the chip measures from the right edge instead.
    const int finePrima = (stato.pieno ? converti.left() : larghezza) - kSpaziatura;
    switch (controllo) {
    case Controllo::converti:
        return stato.pieno ? converti : QRect();
    case Controllo::svuota:
        return stato.pieno ? svuota : QRect();
    case Controllo::invio:
        return stato.pieno && stato.invioDisponibile ? invio : QRect();
    case Controllo::chip: {
        // No selection, no chip: an empty box, so it is neither drawn nor hit.
        if (stato.selezionati == 0)
            return {};
        const QFontMetrics fm(carattere(base, 11, QFont::DemiBold));
        // 8 padding, the text, a 4 gap, the 11-point close symbol and 8 padding. disegna carves
        // the text span back out with the same numbers.
        const int larghezzaChip = 8 + fm.horizontalAdvance(testoChip(stato.selezionati)) + 4 + 11 + 8;
        // The chip is one text line plus 6 tall, centred on cy.
        const int altezza = fm.height() + 6;
        return QRect(finePrima - larghezzaChip, cy - altezza / 2, larghezzaChip, altezza);
    }
    }
    // Reached only for a value outside the four declared controls.
    return {};
}

void disegna(QPainter& p, const QFont& base, int larghezza, const Stato& stato)
{
    const int cy = kAltezza / 2;
    // The tray symbol takes the first 12 points; the title starts 4 points after it and may use
    // half the width.
    TrayDisegno::simbolo(p, QStringLiteral("tray.fill"), QRectF(0, cy - 6, 12, 12), 11, Colori::blu());
    p.setFont(carattere(base, 16, QFont::Bold, 2));
    p.setPen(TrayDisegno::secondario());
    p.drawText(QRect(12 + 4, 0, larghezza / 2, kAltezza), Qt::AlignVCenter | Qt::AlignLeft,
               QCoreApplication::translate("SmartTrayView", "SMART TRAY"));

    if (const QRect chip = rettangolo(Controllo::chip, base, larghezza, stato); !chip.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(TrayDisegno::conOpacita(Colori::accento(), 0.12));
        p.drawRoundedRect(chip, chip.height() / 2.0, chip.height() / 2.0);
        p.setFont(carattere(base, 11, QFont::DemiBold));
        // The chip text colour is chosen by leggibileSulPannello against the chip's own 12% accent
        // fill, the fill drawn just above.
        const QColor colore =
            AspettoScheda::leggibileSulPannello(Colori::accento(), 0, TrayDisegno::conOpacita(Colori::accento(), 0.12));
        p.setPen(colore);
        // The text span leaves room on the right for the gap and the close symbol, matching the
        // width computed in rettangolo.
        const QRect testo = chip.adjusted(8, 0, -(8 + 11 + 4), 0);
        p.drawText(testo, Qt::AlignVCenter | Qt::AlignLeft, testoChip(stato.selezionati));
        TrayDisegno::simbolo(p, QStringLiteral("xmark.circle.fill"),
                             QRectF(testo.right() + 4, chip.top(), 11, chip.height()), 11, colore);
    }
    if (const QRect r = rettangolo(Controllo::converti, base, larghezza, stato); !r.isEmpty()) {
        const QColor colore = TrayDisegno::secondario();
        // The symbol sits at the control's left edge. The text starts 15 points in, as
        // largoConverti assumed.
        TrayDisegno::simbolo(p, QStringLiteral("wand.and.rays"), QRectF(r.left(), r.center().y() - 6, 11, 12), 11,
                             colore);
        p.setFont(carattere(base, 11, QFont::DemiBold));
        p.setPen(colore);
        p.drawText(r.adjusted(11 + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, testoConverti());
    }
    if (const QRect r = rettangolo(Controllo::invio, base, larghezza, stato); !r.isEmpty())
        TrayDisegno::simbolo(p, QStringLiteral("square.and.arrow.up"), r, 14, TrayDisegno::secondario());
    if (const QRect r = rettangolo(Controllo::svuota, base, larghezza, stato); !r.isEmpty())
        TrayDisegno::simbolo(p, QStringLiteral("trash"), r, 14, TrayDisegno::secondario());
}

} // namespace IntestazioneVassoio
