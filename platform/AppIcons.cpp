/*
 * Resolves and caches an application's icon by desktop-entry id. shared() reads the system's
 * entries once, on first use, and icona() remembers each id's answer. An absolute Icon= value
 * loads as a file, and a bare name goes through the prepared icon theme.
 */
#include "AppIcons.h"

#include "DesktopEntries.h"
#include "Simboli.h"

#include <QFileInfo>

AppIcons::AppIcons(Sorgente voci) : voci_(std::move(voci)) {}

std::optional<QIcon> AppIcons::icona(const QString& id)
{
    auto it = cache_.constFind(id);
    if (it != cache_.constEnd())
        return *it;
    std::optional<QIcon> risultato;
    if (auto voce = voci_().perId(id))
        risultato = iconaDi(*voce);
    // A missing entry or icon is cached as nullopt as well, so an unknown id is looked up only
    // once.
    cache_.insert(id, risultato);
    return risultato;
}

std::optional<QIcon> AppIcons::iconaDi(const DesktopEntry& voce)
{
    if (voce.icona.isEmpty())
        return std::nullopt;
    Simboli::preparaTema();
    QIcon i = QFileInfo(voce.icona).isAbsolute() ? QIcon(voce.icona) : QIcon::fromTheme(voce.icona);
    if (i.isNull())
        return std::nullopt;
    return i;
}

AppIcons& AppIcons::shared()
{
    static AppIcons istanza([]() -> const DesktopEntries& {
        static const DesktopEntries voci = DesktopEntries::daSistema();
        return voci;
    });
    return istanza;
}
