/*
 * Lays out and paints the tray's screenshot strip: a label row above a row of three mode buttons.
 * Every rectangle is measured up from the bottom of `dimensione`, and disegna reuses the same
 * helpers, so painting and hit-testing agree. altezza adds the top gap to give the strip's full
 * height. When no mode is possible, one message spans the button row instead of the buttons.
 */
#include "views/BarraScreenshotVassoio.h"

#include "Colori.h"
#include "clipboard/ColoriAppunti.h"
#include "Testi.h"
#include "views/TrayDisegno.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kSopraEtichetta = 16;
constexpr int kSottoEtichetta = 4;
constexpr int kTitolo = 13;     // headline
constexpr int kDidascalia = 11; // caption
constexpr int kSimbolo = 13;
constexpr int kMargineV = 8;
constexpr int kMargineH = 6;
constexpr int kTraBottoni = 8;

struct Bottone {
    ScreenshotMode modo;
    const char* titolo;
    const char* simbolo;
};
constexpr Bottone kBottoni[] = {
    {ScreenshotMode::fullScreen, QT_TRANSLATE_NOOP("Halvora", "Intero"), "square.fill"},
    {ScreenshotMode::area, QT_TRANSLATE_NOOP("Halvora", "Area"), "square.dashed"},
    {ScreenshotMode::window, QT_TRANSLATE_NOOP("Halvora", "Finestra"), "macwindow"},
};


int altezzaBottone(const QFont& base)
{
    return 2 * kMargineV + qMax(kSimbolo, QFontMetrics(TrayDisegno::carattere(base, kDidascalia, QFont::Medium)).height());
}

} // namespace

namespace BarraScreenshotVassoio {

QRect etichetta(const QFont& base, const QSize& dimensione)
{
    const int alta = QFontMetrics(TrayDisegno::carattere(base, kTitolo, QFont::Bold, 1.5)).height();
    // The label sits just above the button row: with a height of 100, buttons 40 high and a label
    // 20 high, its top is 100 - 40 - 4 - 20 = 36.
    return QRect(0, dimensione.height() - altezzaBottone(base) - kSottoEtichetta - alta, dimensione.width(), alta);
}

QRect bottone(ScreenshotMode modo, const QFont& base, const QSize& dimensione)
{
    const int y = etichetta(base, dimensione).bottom() + 1 + kSottoEtichetta;
    // A width of 300 gives (300 - 16) / 3 = 94 per button; the last one takes the rest, 300 - 204
    // = 96, so rounding leaves no gap at the right edge.
    const int largo = (dimensione.width() - 2 * kTraBottoni) / 3;
    int i = 0;
    // A mode that matches neither of the first two entries lands on index 2, the last button.
    while (i < 2 && kBottoni[i].modo != modo)
        ++i;
    const int x = i * (largo + kTraBottoni);
    return QRect(x, y, i == 2 ? dimensione.width() - x : largo, dimensione.height() - y);
}

int altezza(const QFont& base)
{
    // Called with a zero size only for the label's height, which does not depend on the size.
    return kSopraEtichetta + etichetta(base, {0, 0}).height() + kSottoEtichetta + altezzaBottone(base);
}

QString testoEtichetta(const Stato& stato)
{
    return stato.nonRiuscita ? Testi::tr("Screenshot non riuscito") : Testi::tr("SCREENSHOT");
}

QString testoAlPostoDeiBottoni(const Stato& stato)
{
    return stato.possibili.isEmpty() ? Testi::tr("Nessun modo di catturare lo schermo in questa sessione") : QString();
}

void disegna(QPainter& p, const QFont& base, const QSize& dimensione, const Stato& stato)
{
    // The failure text drops the 1.5 that the normal label and etichetta's height measurement both
    // use.
    p.setFont(TrayDisegno::carattere(base, kTitolo, QFont::Bold, stato.nonRiuscita ? 0 : 1.5));
    p.setPen(stato.nonRiuscita ? Colori::arancione() : TrayDisegno::secondario());
    p.drawText(etichetta(base, dimensione), Qt::AlignCenter, testoEtichetta(stato));

    const QFont f = TrayDisegno::carattere(base, kDidascalia, QFont::Medium);
    const QFontMetrics fm(f);
    p.setFont(f);
    if (const QString parole = testoAlPostoDeiBottoni(stato); !parole.isEmpty()) {
        // Uniting the first and last button covers the whole row, so the message takes the
        // buttons' place.
        const QRect riga = bottone(ScreenshotMode::fullScreen, base, dimensione)
                               .united(bottone(ScreenshotMode::window, base, dimensione));
        p.setPen(TrayDisegno::secondario());
        p.drawText(riga, Qt::AlignCenter | Qt::TextWordWrap, parole);
        return;
    }
    for (const Bottone& b : kBottoni) {
        // A mode the session cannot take stays in its place, faint.
        p.setOpacity(stato.possibili.contains(b.modo) ? 1.0 : 0.35);
        // The half-pixel inset puts the 1-pixel border on pixel centres, so it is drawn sharp.
        const QRectF r = QRectF(bottone(b.modo, base, dimensione)).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ColoriAppunti::conOpacita(Qt::white, 0.1), 1));
        p.setBrush(ColoriAppunti::materialeUltraSottile());
        p.drawRoundedRect(r, 10, 10);
        // Symbol and title centred together, as one label inside the padding.
        const QRectF interno = r.adjusted(kMargineH, kMargineV, -kMargineH, -kMargineV);
        // The title is elided so that the symbol, the 4-pixel gap and the text together fit inside
        // the padding.
        const QString titolo = fm.elidedText(Testi::tr(b.titolo), Qt::ElideRight, int(interno.width()) - kSimbolo - 4);
        const qreal largo = kSimbolo + 4 + fm.horizontalAdvance(titolo);
        const qreal x = interno.center().x() - largo / 2;
        TrayDisegno::simbolo(p, QString::fromLatin1(b.simbolo), QRectF(x, interno.top(), kSimbolo, interno.height()),
                             kSimbolo, Qt::white);
        p.setPen(Qt::white);
        // Not clipped to the padding: an accent on a capital ("Área") rises above it.
        p.drawText(QRectF(x + kSimbolo + 4, interno.top(), largo - kSimbolo - 4, interno.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, titolo);
    }
    // The painter is shared, so the last button's opacity would otherwise carry over to whatever
    // is drawn next.
    p.setOpacity(1.0);
}

} // namespace BarraScreenshotVassoio
