#pragma once

#include <QString>

// Folders the panel keeps the user's things in (memos, screenshots, tray
// copies, caches, settings) are hers alone: made 0700, and one an older
// copy made readable to others is closed again. Small blocking calls.
namespace CartellaPrivata {

// Makes `cartella` and any missing folder above it (0700), and closes it
// to others when it is the user's own. False when it is not a folder the
// user can use.
bool prepara(const QString& cartella);

// Where temporary files go: a private folder in the user's runtime folder,
// else one in the panel's cache. Made on first use; empty when none can be.
QString temporanei();

} // namespace CartellaPrivata
