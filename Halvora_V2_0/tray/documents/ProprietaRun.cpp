/*
 * Reads a Word run's <w:rPr> children into a ProprietaRun, setting only what the XML states, and
 * reads the run's style id too when it is given somewhere to put it.
 */
#include "documents/ProprietaRun.h"

using namespace XmlDocx;

void leggiRPr(QXmlStreamReader& x, ProprietaRun& r, QString* stile)
{
    while (x.readNextStartElement()) {
        if (nomeW(x, QLatin1StringView("rStyle")) && stile) {
            *stile = valore(x);
        } else if (nomeW(x, QLatin1StringView("b"))) {
            r.grassetto = interruttore(x);
        } else if (nomeW(x, QLatin1StringView("i"))) {
            r.corsivo = interruttore(x);
        } else if (nomeW(x, QLatin1StringView("u"))) {
            r.sottolineato = interruttore(x);
        } else if (nomeW(x, QLatin1StringView("strike")) || nomeW(x, QLatin1StringView("dstrike"))) {
            // Either switches it on; a switched-off one leaves the other alone.
            if (interruttore(x))
                r.barrato = true;
            else if (!r.barrato)
                r.barrato = false;
        } else if (nomeW(x, QLatin1StringView("sz"))) {
            // Sizes are in half points: "24" gives 12 points, and the cap keeps 1600 at most. A
            // zero, negative or unreadable size leaves the value unset.
            const int mezzi = valore(x).toInt();
            if (mezzi > 0)
                r.punti = qMin(mezzi, 3200) / 2.0;
        } else if (nomeW(x, QLatin1StringView("color"))) {
            bool ok = false;
            const QString v = valore(x);
            // Only six hex digits count: "FF0000" gives 0xFF0000. "auto" or anything else stores
            // the automatic colour as an empty inner optional, which still overrides a colour
            // below.
            const quint32 rgb = v.size() == 6 ? v.toUInt(&ok, 16) : 0;
            r.colore = ok ? std::optional<quint32>(rgb) : std::nullopt;
        }
        x.skipCurrentElement();
    }
}
