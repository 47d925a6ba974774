#pragma once

#include "views/MenuConversione.h"

#include <QList>
#include <QObject>
#include <QPointer>

class DropManager;
class QMenu;
class QPoint;
class QWidget;
struct RichiamiVassoio;

// The tray tab's "Converti" menu and what its entries start: the operation
// runs on the DropManager and its result is told through the tab's
// callbacks. While the menu is open the notch is told to stay; an open
// menu closes with it, releasing the notch.
class TendinaConversione final : public QObject {
public:
    // `richiami` is read at each opening and each entry; it, the manager
    // and `vista` (the menu's parent) outlive this.
    TendinaConversione(DropManager& dropManager, const RichiamiVassoio& richiami, QWidget& vista);
    ~TendinaConversione() override;

    // Opens the menu of `sezioni` at `punto` (global), closing one still open.
    QMenu* apri(const QList<MenuConversione::Sezione>& sezioni, const QPoint& punto);
    void converti(const MenuConversione::Voce& voce) const;

private:
    DropManager& dropManager_;
    const RichiamiVassoio& richiami_;
    QWidget& vista_;
    QPointer<QMenu> menu_;
};
