/*
 * Parses word/styles.xml into the document defaults and a table of styles keyed by id. catena
 * resolves a style's basedOn links into a chain ordered base first, so laying each entry over the
 * one before it with sopra lets the derived style win. leggi fills perId and predefinito; catena
 * only reads them.
 */
#include "documents/StiliDocx.h"

using namespace XmlDocx;

namespace {

// Chains of styles based on styles end here, whatever loop a file makes.
constexpr int kCatenaMassima = 32;

} // namespace

QList<const StiliDocx::Stile*> StiliDocx::catena(const QString& id) const
{
    QList<const Stile*> c;
    QString corrente = id;
    // Stops at a style with no basedOn, at an id missing from the table, or after 32 entries. A
    // loop such as A based on B based on A therefore ends with 32 alternating entries.
    while (!corrente.isEmpty() && c.size() < kCatenaMassima) {
        const auto it = perId.constFind(corrente);
        if (it == perId.cend())
            break;
        // Prepending puts the base first: Heading1 based on Normal gives [Normal, Heading1].
        c.prepend(&*it);
        corrente = it->basatoSu;
    }
    return c;
}

StiliDocx StiliDocx::leggi(const QByteArray& xml)
{
    StiliDocx s;
    figliDellaRadice(xml, [&s](QXmlStreamReader& x) {
        if (nomeW(x, QLatin1StringView("docDefaults"))) {
            while (x.readNextStartElement()) {
                // Both default blocks are read the same way, so an rPr inside pPrDefault also
                // lands in the run defaults.
                if (nomeW(x, QLatin1StringView("rPrDefault")) || nomeW(x, QLatin1StringView("pPrDefault"))) {
                    while (x.readNextStartElement()) {
                        if (nomeW(x, QLatin1StringView("rPr")))
                            leggiRPr(x, s.run);
                        else if (nomeW(x, QLatin1StringView("pPr")))
                            leggiPPr(x, s.paragrafo);
                        else
                            x.skipCurrentElement();
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
        } else if (nomeW(x, QLatin1StringView("style"))) {
            const QString id = attributo(x, QLatin1StringView("styleId"));
            const QString d = attributo(x, QLatin1StringView("default"));
            const bool predefinito = (d == QLatin1String("1") || d == QLatin1String("true"))
                                     && attributo(x, QLatin1StringView("type")) == QLatin1String("paragraph");
            Stile stile;
            while (x.readNextStartElement()) {
                if (nomeW(x, QLatin1StringView("basedOn"))) {
                    stile.basatoSu = valore(x);
                    // valore reads the attribute without moving the reader, so the element still
                    // has to be skipped; leggiRPr and leggiPPr consume their own elements.
                    x.skipCurrentElement();
                } else if (nomeW(x, QLatin1StringView("rPr"))) {
                    leggiRPr(x, stile.run);
                } else if (nomeW(x, QLatin1StringView("pPr"))) {
                    leggiPPr(x, stile.paragrafo);
                } else {
                    x.skipCurrentElement();
                }
            }
            // A style never names itself: its own list or heading is all it has.
            stile.paragrafo.stile.reset();
            // Only the first paragraph style marked default is kept.
            if (predefinito && s.predefinito.isEmpty())
                s.predefinito = id;
            // A later style with the same id replaces the earlier one.
            s.perId.insert(id, stile);
        } else {
            x.skipCurrentElement();
        }
    });
    return s;
}
