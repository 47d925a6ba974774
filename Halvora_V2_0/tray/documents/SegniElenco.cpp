/*
 * Turns list counters into marker text in decimal, two-digit, roman or letter form, and cleans a
 * bullet's characters so a page can show them.
 */
#include "documents/SegniElenco.h"

#include <utility>

namespace {

QString romano(int n)
{
    static const std::pair<int, const char*> cifre[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"},  {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
    QString r;
    // Greedy, largest value first: 1994 gives m, cm, xc, iv, that is "mcmxciv". Output stops at 32
    // characters, and zero or a negative number gives nothing.
    for (const auto& [valore, segno] : cifre)
        for (; n >= valore && r.size() < 32; n -= valore)
            r += QLatin1String(segno);
    return r;
}

QString lettere(int n)
{
    if (n <= 0)
        return {};
    // The letter cycles every 26 and repeats once more for each cycle: 26 gives "z" and 28 gives
    // "bb". Repeats stop at eight.
    return QString(qMin((n - 1) / 26 + 1, 8), QChar(u'a' + (n - 1) % 26));
}

} // namespace

namespace SegniElenco {

QString numero(Numerazione numerazione, int n)
{
    switch (numerazione) {
    case Numerazione::decimale:
        return QString::number(n);
    case Numerazione::decimaleDueCifre:
        // The width of 2 is a minimum: 5 gives "05", while 123 stays "123".
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    case Numerazione::romanaMaiuscola:
        return romano(n).toUpper();
    case Numerazione::romanaMinuscola:
        return romano(n);
    case Numerazione::letteraMaiuscola:
        return lettere(n).toUpper();
    case Numerazione::letteraMinuscola:
        return lettere(n);
    case Numerazione::nessuna:
        break;
    }
    return {};
}

QString punto(const QString& testo)
{
    QString r;
    for (const QChar c : testo) {
        // U+E000 to U+F8FF is the private use area. Characters below space, surrogate halves and
        // U+FFFE/U+FFFF are dropped, so no character outside the basic plane survives.
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            r += QChar(u'\u2022');
        else if (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE)
            r += c;
    }
    return r.isEmpty() ? QStringLiteral("\u2022") : r;
}

} // namespace SegniElenco
