#pragma once

#include <atomic>
#include <functional>
#include <memory>

// Raised when long work should give up (the user stops it, the application
// is quitting); workers look at it between their steps, and tell it how
// far they got.
class Interruzione {
public:
    Interruzione() = default;
    // One that gives up also when `generale` is raised, and hands the
    // steps it is told to `avanzamento` (called on the worker).
    Interruzione(std::shared_ptr<const Interruzione> generale, std::function<void(int fatti, int totale)> avanzamento)
        : generale_(std::move(generale)), avanzamento_(std::move(avanzamento))
    {
    }

    bool richiesta() const
    {
        return richiesta_.load(std::memory_order_relaxed) || (generale_ && generale_->richiesta());
    }
    void richiedi() { richiesta_.store(true, std::memory_order_relaxed); }
    // `fatti` steps of `totale` are done.
    void avanza(int fatti, int totale) const
    {
        if (avanzamento_)
            avanzamento_(fatti, totale);
    }

private:
    std::atomic_bool richiesta_{false};
    std::shared_ptr<const Interruzione> generale_;
    std::function<void(int, int)> avanzamento_;
};
