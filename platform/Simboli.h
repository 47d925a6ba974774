#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The one table from the system symbol names the interface uses
// ("music.note", "bell.fill", …) to the pictures drawn for them, shipped
// with the program. The desktop's icon theme serves only the icons of
// applications and files (preparaTema).
namespace Simboli {

// Whether the name is a symbol we can draw.
bool esiste(const QString& nome);
// The icon of a symbol; a null icon for an unknown name.
QIcon icona(const QString& nome);
// The symbol drawn in one colour at `lato` device-independent pixels.
QPixmap pixmap(const QString& nome, int lato, const QColor& colore, qreal dpr = 1.0);
// Every symbol name the table knows, sorted.
QStringList nomi();
// The picture behind a symbol (a resource path), empty for an unknown name.
QString percorso(const QString& nome);
// Points Qt at the desktop's icon theme, falling back on Adwaita, for the
// icons of applications and files looked up by theme name.
void preparaTema();

} // namespace Simboli
