/*
 * Reads a Word numbering part into abstract list definitions (`astratti_`, keyed by abstractNumId,
 * each with kLivelli levels) and concrete lists (`numeri_`, keyed by numId). Each concrete list
 * names an abstract one and may override start values. `segno` keeps running counters per numId in
 * `contatori_`. Because each call advances one level's counter and resets the deeper ones, calls
 * must follow the document's paragraph order.
 */
#include "documents/NumerazioneDocx.h"

#include "documents/SegniElenco.h"

using namespace XmlDocx;

namespace {

// `start` is kept between 0 and 32767, and `lvlText` is cut to 64 characters.
void leggiLivello(QXmlStreamReader& x, NumerazioneDocx::Livello& l)
{
    while (x.readNextStartElement()) {
        if (nomeW(x, QLatin1StringView("start")))
            l.inizio = qBound(0, valore(x).toInt(), 32767);
        else if (nomeW(x, QLatin1StringView("numFmt")))
            l.formato = valore(x);
        else if (nomeW(x, QLatin1StringView("lvlText")))
            l.testo = valore(x).left(64);
        else if (nomeW(x, QLatin1StringView("suff")))
            l.dopo = valore(x);
        else if (nomeW(x, QLatin1StringView("pPr"))) {
            // The `pPr` and `rPr` readers consume their element themselves, so
            // `skipCurrentElement` must not run after them.
            leggiPPr(x, l.paragrafo);
            continue;
        } else if (nomeW(x, QLatin1StringView("rPr"))) {
            leggiRPr(x, l.run);
            continue;
        }
        x.skipCurrentElement();
    }
}

SegniElenco::Numerazione numerazioneDi(const QString& formato)
{
    using N = SegniElenco::Numerazione;
    static const QHash<QString, N> nomi{{QStringLiteral("lowerRoman"), N::romanaMinuscola},
                                        {QStringLiteral("upperRoman"), N::romanaMaiuscola},
                                        {QStringLiteral("lowerLetter"), N::letteraMinuscola},
                                        {QStringLiteral("upperLetter"), N::letteraMaiuscola},
                                        {QStringLiteral("decimalZero"), N::decimaleDueCifre},
                                        {QStringLiteral("none"), N::nessuna}};
    // "decimal", and any format name not listed here, numbers in decimal. "bullet" is handled in
    // `segno` before this is reached.
    return nomi.value(formato, N::decimale);
}

} // namespace

NumerazioneDocx NumerazioneDocx::leggi(const QByteArray& xml)
{
    NumerazioneDocx n;
    figliDellaRadice(xml, [&n](QXmlStreamReader& x) {
        if (nomeW(x, QLatin1StringView("abstractNum"))) {
            // The entry is created even when no level is read. Levels with no `lvl` keep the
            // defaults: decimal, starting at 1. An `ilvl` outside 0..kLivelli-1 is skipped.
            auto& livelli = n.astratti_[attributo(x, QLatin1StringView("abstractNumId"))];
            while (x.readNextStartElement()) {
                const int i = attributo(x, QLatin1StringView("ilvl")).toInt();
                if (nomeW(x, QLatin1StringView("lvl")) && i >= 0 && i < kLivelli)
                    leggiLivello(x, livelli[size_t(i)]);
                else
                    x.skipCurrentElement();
            }
        } else if (nomeW(x, QLatin1StringView("num"))) {
            // A repeated numId writes into the same entry, so later values replace earlier ones.
            auto& numero = n.numeri_[attributo(x, QLatin1StringView("numId"))];
            while (x.readNextStartElement()) {
                if (nomeW(x, QLatin1StringView("abstractNumId"))) {
                    numero.astratto = valore(x);
                    x.skipCurrentElement();
                } else if (nomeW(x, QLatin1StringView("lvlOverride"))) {
                    const int i = attributo(x, QLatin1StringView("ilvl")).toInt();
                    while (x.readNextStartElement()) {
                        // A start override applies only to its own level, and only when `ilvl` is
                        // in range.
                        if (nomeW(x, QLatin1StringView("startOverride")) && i >= 0 && i < kLivelli)
                            numero.inizi[size_t(i)] = qBound(0, valore(x).toInt(), 32767);
                        x.skipCurrentElement();
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
        } else {
            x.skipCurrentElement();
        }
    });
    return n;
}

const NumerazioneDocx::Livello* NumerazioneDocx::livelloDi(const QString& numero, int livello) const
{
    // numId "0" means the paragraph has no numbering.
    if (numero.isEmpty() || numero == QLatin1String("0"))
        return nullptr;
    const auto n = numeri_.constFind(numero);
    if (n == numeri_.cend())
        return nullptr;
    const auto a = astratti_.constFind(n->astratto);
    // `livello` must be in 0..kLivelli-1, and it is not checked here.
    return a == astratti_.cend() ? nullptr : &(*a)[size_t(livello)];
}

QString NumerazioneDocx::segno(const QString& numero, int livello)
{
    auto& contatori = contatori_[numero];
    const auto& inizi = numeri_.value(numero).inizi;
    // This dereferences without a check, so `segno` needs a numId for which `livelloDi` gives a
    // level.
    const auto livelloDiNumero = [&](int i) -> const Livello& { return *livelloDi(numero, i); };
    const auto inizio = [&](int i) { return inizi[size_t(i)].value_or(livelloDiNumero(i).inizio); };
    // The first paragraph at a level takes its start (the list's override first, otherwise the
    // level's own). Each later one adds 1, up to 99999.
    contatori[size_t(livello)] = contatori[size_t(livello)] ? qMin(*contatori[size_t(livello)] + 1, 99999) : inizio(livello);
    // Deeper levels are reset so they restart under the new item. For example, levels 0,1,1,0,1
    // with "%1." and "%1.%2." give 1., 1.1., 1.2., 2., 2.1.
    for (int i = livello + 1; i < kLivelli; ++i)
        contatori[size_t(i)].reset();
    const Livello& l = livelloDiNumero(livello);
    // A bullet level's text goes to `SegniElenco::punto`, and a "none" level gives no marker.
    if (l.formato == QLatin1String("bullet"))
        return SegniElenco::punto(l.testo);
    if (l.formato == QLatin1String("none"))
        return {};
    QString segno = l.testo;
    // Each placeholder "%n" is filled with level n−1's counter, written in that level's own
    // format. A level not counted yet shows its start value.
    for (int i = 0; i < kLivelli; ++i) {
        const QString segnaposto = QStringLiteral("%") + QString::number(i + 1);
        if (segno.contains(segnaposto))
            segno.replace(segnaposto, SegniElenco::numero(numerazioneDi(livelloDiNumero(i).formato), contatori[size_t(i)].value_or(inizio(i))));
    }
    return segno;
}
