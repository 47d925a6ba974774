#pragma once

#include <QString>
#include <QUrl>

// What a drag out of the panel hands other programs in place of a file the
// panel keeps (a tray copy, a memo): a file of the same name and content in
// a private folder of ours, hard-linked where the file system allows, so it
// costs no copy. A target that moves or deletes what it was given ("Move
// Here" in a file manager) takes the stand-in, never the kept file. Each
// drag gets its own stand-in, which stays as long as the file it stands
// for: a link a target made to it ("Link Here") lasts as long as a link to
// the kept file would. A stand-in shares the kept file's data, so a program
// that writes into it in place writes into the kept file too; programs that
// save by replacing (most editors) leave it alone.
namespace Controfigure {

// <AppData>/Trascinati, where the stand-ins live; made 0700 on use.
QString cartella();

// A fresh stand-in for the local file or folder `file`; `file` itself when
// it is no local file, is gone, or no stand-in can be made. Folders are
// stood in for by a tree of links. A link or quick syscall per entry, and
// a copy only where the file system has no hard links.
QUrl per(const QUrl& file);

// The file a stand-in stands for (its own path for a path inside a
// stand-in folder); `percorso` itself when it is no stand-in.
QString originale(const QString& percorso);

// Removes every stand-in of `file` (its row or memo went). Blocks.
void ritira(const QString& file);

// Removes the stand-ins of files that are gone: what a quit, a crash or a
// memo deleted left behind. Blocks: once at start, off the GUI thread.
void ripulisci();

} // namespace Controfigure
