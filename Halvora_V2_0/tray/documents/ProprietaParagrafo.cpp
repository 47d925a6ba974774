/*
 * Reads a Word paragraph's <w:pPr> children into a ProprietaParagrafo, setting only the fields the
 * XML names, so the result can be laid over styles and defaults with sopra. Each child is read
 * from its attributes and then skipped to its end, except the list child, which is walked one
 * level deeper.
 */
#include "documents/ProprietaParagrafo.h"

using namespace XmlDocx;

void leggiPPr(QXmlStreamReader& x, ProprietaParagrafo& p)
{
    using Allineamento = TestoFormattato::Allineamento;
    while (x.readNextStartElement()) {
        if (nomeW(x, QLatin1StringView("jc"))) {
            const QString v = valore(x);
            // Word's "start" and any unknown value fall back to left; "end" counts as right.
            p.allineamento = v == QLatin1String("center")                                      ? Allineamento::centro
                : v == QLatin1String("right") || v == QLatin1String("end")                    ? Allineamento::destra
                : v == QLatin1String("both") || v == QLatin1String("distribute")              ? Allineamento::giustificato
                                                                                              : Allineamento::sinistra;
        } else if (nomeW(x, QLatin1StringView("outlineLvl"))) {
            bool ok = false;
            const int v = valore(x).toInt(&ok);
            // Outline levels count from 0 and headings from 1: "0" gives heading 1 and "8" heading
            // 9, while 9, a negative or a non-number gives body text (0).
            p.titolo = ok && v >= 0 && v < TestoFormattato::kTitoloMassimo ? v + 1 : 0;
        } else if (nomeW(x, QLatin1StringView("pStyle"))) {
            p.stile = valore(x);
        } else if (nomeW(x, QLatin1StringView("ind"))) {
            if (auto v = twip(x, QLatin1StringView("left")))
                p.rientro = v;
            else if (auto s = twip(x, QLatin1StringView("start")))
                p.rientro = s;
            // A hanging indent wins over firstLine and is stored negative: hanging="360" gives -18
            // points.
            if (auto h = twip(x, QLatin1StringView("hanging")))
                p.primaRiga = 0.0 - *h;
            else if (auto f = twip(x, QLatin1StringView("firstLine")))
                p.primaRiga = f;
        } else if (nomeW(x, QLatin1StringView("spacing"))) {
            // Spaces are not negative; "auto" spacing is the writer's own and left to ours.
            if (auto v = twip(x, QLatin1StringView("before")))
                p.spazioPrima = qMax(0.0, *v);
            if (auto v = twip(x, QLatin1StringView("after")))
                p.spazioDopo = qMax(0.0, *v);
        } else if (nomeW(x, QLatin1StringView("numPr"))) {
            while (x.readNextStartElement()) {
                if (nomeW(x, QLatin1StringView("numId")))
                    p.numero = valore(x);
                else if (nomeW(x, QLatin1StringView("ilvl")))
                    p.livello = qBound(0, valore(x).toInt(), ProprietaParagrafo::kLivelli - 1);
                x.skipCurrentElement();
            }
            // The inner loop already reached numPr's end tag, so a second skip would read on past
            // what follows in <w:pPr>.
            continue;
        }
        // The paragraph mark's own run, section and tracked changes are not the text's.
        x.skipCurrentElement();
    }
}
