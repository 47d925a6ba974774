#pragma once

#include <QtGlobal>
#include <mutex>

typedef struct _GCancellable GCancellable;

// The jobs of the calendar store's worker, numbered in the order they were
// asked for, and how each is cut short: the calls of the job running now
// wait with a cancellable of its own, which any thread may cancel.
class LavoriEds {
public:
    LavoriEds() = default;
    ~LavoriEds();
    LavoriEds(const LavoriEds&) = delete;
    LavoriEds& operator=(const LavoriEds&) = delete;

    // On the worker, before job `n`: born cut short when `interrompi` named it already.
    void inizio(quint64 n);
    // Any thread: cuts short job `n` if it runs now, and every job up to `n`
    // that has not begun.
    void interrompi(quint64 n);
    // Whether the job running now was cut short.
    bool interrotto() const;
    // What the calls of the job running now wait with; worker thread only.
    GCancellable* annulla();

private:
    mutable std::mutex guardia_;
    GCancellable* annullamento_ = nullptr;
    quint64 lavoro_ = 0, scadutiFinoA_ = 0;
};
