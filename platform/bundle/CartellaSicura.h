#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// Whether a copy of the application lies where it may be registered with
// the desktop (menu, links, login): a place only its user (or the system)
// can change and that does not vanish. Not so: /tmp, /var/tmp, /dev/shm,
// removable media, and anything under a folder that another user owns,
// that is group-writable and not the user's, or world-writable without
// the sticky bit. Symbolic links on the way are followed. Blocking (stat of
// each folder on the way), cheap enough for the start.
namespace CartellaSicura {

// Why `percorso` is no such place, in a few words for the diagnostics;
// none when it is one. A path that no longer exists is judged by the
// folders of it that do and by where it lay.
std::optional<QString> motivo(const QString& percorso, uid_t utente);
std::optional<QString> motivo(const QString& percorso);

inline bool sicura(const QString& percorso)
{
    return !motivo(percorso);
}

} // namespace CartellaSicura
