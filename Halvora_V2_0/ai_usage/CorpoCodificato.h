#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Bodies as a web server sends them, compressed by the content encodings
// it names. Every decoder stops at `massimo` bytes of output: a body that
// would give more is refused, not cut.
namespace CorpoCodificato {

// zlib's formats: `gzip` true for a gzip member, false for "deflate",
// which servers send wrapped in zlib's header or, some of them, raw.
std::optional<QByteArray> inflaZlib(QByteArrayView corpo, bool gzip, qsizetype massimo);

std::optional<QByteArray> decomprimiBrotli(QByteArrayView corpo, qsizetype massimo);

} // namespace CorpoCodificato
