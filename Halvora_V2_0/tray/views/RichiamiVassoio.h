#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class Pasteboard;

// What the shell is told of a screenshot or a conversion started on the
// tray tab; an empty entry is skipped. They are copied into each capture
// and conversion, which may outlive the tab.
struct RichiamiVassoio {
    // Just before the capture: the notch gets out of the way.
    std::function<void()> onRequestHideNotch;
    // The picture kept in the tray (told after onCatturaTerminata).
    std::function<void(const QUrl&)> onCatturaCompletata;
    // The attempt is over, whatever came of it.
    std::function<void()> onCatturaTerminata;
    // A conversion produced something: the title to show and its first file.
    std::function<void(const QString&, const QUrl&)> onConversioneCompletata = {};
    // The conversion menu opened (true) or closed: the notch stays open meanwhile.
    std::function<void(bool)> onMenuConversione = {};
    // Where recognised text is copied; it must outlive every conversion.
    Pasteboard* appunti = nullptr;
};
