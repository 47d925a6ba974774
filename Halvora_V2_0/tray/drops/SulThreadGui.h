#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

// Wraps an answer given on any thread: it is taken once, and handled on
// the GUI thread while `contesto` still exists.
template <typename T>
std::function<void(T)> sulThreadGui(QPointer<QObject> contesto, std::function<void(T)> poi)
{
    auto risposto = std::make_shared<std::atomic_bool>(false);
    return [contesto, poi = std::move(poi), risposto](T valore) {
        if (risposto->exchange(true) || !contesto)
            return;
        QMetaObject::invokeMethod(
            contesto.data(), [poi, valore = std::move(valore)] { poi(valore); }, Qt::QueuedConnection);
    };
}
