/*
 * Removes bidirectional embedding, override and isolate characters from a string, and returns the
 * input itself when it holds none.
 */
#include "TestoEsterno.h"

#include <algorithm>

namespace TestoEsterno {

QString senzaControlliBidi(const QString& testo)
{
    const auto controllo = [](QChar c) { return controlloBidi(c.unicode()); };
    if (std::none_of(testo.begin(), testo.end(), controllo))
        return testo; // shared, not copied
    QString pulito = testo;
    pulito.removeIf(controllo);
    return pulito;
}

} // namespace TestoEsterno
