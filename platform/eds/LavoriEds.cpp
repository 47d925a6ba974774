/*
 * Each worker job gets a fresh GCancellable under one mutex; any thread may cancel the running one
 * and records the highest job number already cut short.
 */
#include <gio/gio.h>

#include "LavoriEds.h"

#include <algorithm>

LavoriEds::~LavoriEds()
{
    if (annullamento_)
        g_object_unref(annullamento_);
}

void LavoriEds::inizio(quint64 n)
{
    std::lock_guard l(guardia_);
    lavoro_ = n;
    if (annullamento_)
        g_object_unref(annullamento_);
    annullamento_ = g_cancellable_new();
    // A job at or below a number already passed to interrompi starts cancelled, so its calls fail
    // at once.
    if (n <= scadutiFinoA_)
        g_cancellable_cancel(annullamento_);
}

void LavoriEds::interrompi(quint64 n)
{
    std::lock_guard l(guardia_);
    scadutiFinoA_ = std::max(scadutiFinoA_, n);
    if (annullamento_ && lavoro_ <= n)
        g_cancellable_cancel(annullamento_);
}

bool LavoriEds::interrotto() const
{
    std::lock_guard l(guardia_);
    return annullamento_ && g_cancellable_is_cancelled(annullamento_);
}

GCancellable* LavoriEds::annulla()
{
    std::lock_guard l(guardia_);
    if (!annullamento_)
        annullamento_ = g_cancellable_new();
    return annullamento_;
}
