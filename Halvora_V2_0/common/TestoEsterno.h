#pragma once

#include <QString>

// Texts that come from outside (file names, copied text, other programs'
// notices, track titles, application names) are shown without the
// bidirectional embeddings, overrides and isolates they may carry: one
// U+202E turns "txt.exe" into what reads as "exe.txt".
namespace TestoEsterno {

// `testo` without U+202A–U+202E and U+2066–U+2069.
QString senzaControlliBidi(const QString& testo);
// Whether `c` is one of them.
constexpr bool controlloBidi(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

} // namespace TestoEsterno
