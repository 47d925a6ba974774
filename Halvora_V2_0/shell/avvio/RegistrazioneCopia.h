#pragma once

#include "NotchGeometry.h"

#include <QString>
#include <optional>

class AvvioAlLogin;

// The desktop's entries that start the application: the menu entry, which
// also opens halvora:// URLs as the default handler, and, when launch at
// login is on, the login item. They start the copy installed in
// ~/Applications when there is one, else the copy that runs. Blocking file
// work (and a child process), for a worker.
namespace RegistrazioneCopia {

// The entry's file name, in the user's applications folder.
inline constexpr char kVoce[] = "halvora.desktop";
// The application's icon, beside the executable in the bundle.
inline constexpr char kIcona[] = "halvora.svg";
inline constexpr char kSchema[] = "x-scheme-handler/halvora";

// Where the entries and what the desktop reads of them lie.
struct Cartelle {
    QString voci;         // ~/.local/share/applications
    QString collegamento; // a private folder for the link to a program whose path needs quotes
    QString mimeapps;     // ~/.config/mimeapps.list
    static Cartelle perUtente();
};

// The executable the desktop starts for the copy at `posizione`.
QString copiaDaAvviare(const NotchGeometry::Posizione& posizione);

// The menu entry for the program `eseguibile`, with the icon of its bundle,
// starting it through `avvio` (a link to it) when given.
QString voce(const QString& eseguibile, const QString& avvio = {});

// `testo` of a mimeapps.list with our entry as the default handler of
// halvora:// links; everything else kept.
QString conGestorePredefinito(const QString& testo);

// The path the entries name for `eseguibile`: itself when Exec= can hold
// it plainly, else a link to it in `cartella` (made private), since Debian
// 12's generic xdg-open does not unquote; itself when even that fails.
QString percorsoPerVoce(const QString& eseguibile, const QString& cartella);

// The program an entry's Exec= value starts, its quotes and escapes undone.
QString programmaDiExec(const QString& valore);

// Removes the menu entry, the link it may start through and the login
// entry `voceLogin` where they start a program in a place that is not
// safe (CartellaSicura): left from a copy run there, they would run
// whatever another user puts there later.
void rimuoviVociInsicure(const Cartelle& cartelle, const QString& voceLogin);

// Writes the menu entry unless it already starts `eseguibile`, makes it
// the default handler of halvora:// links and refreshes the desktop
// database when something changed, and registers the login item again
// when it is on, so that it starts that program too. The first error, or
// none.
std::optional<QString> aggiorna(const QString& eseguibile, const Cartelle& cartelle, AvvioAlLogin& avvio);

} // namespace RegistrazioneCopia
