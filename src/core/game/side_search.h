#pragma once
// One search beside the play loop's own (a hint, a slice of analysis): `best_move_from_fen` on a
// worker thread, its outcome handed back through a locked slot that the user-interface thread polls.
// The engine runs one search at a time, so such a search waits for any other to end first.
//
// `start` and `take` belong to one thread (the user-interface thread). The worker keeps the adapter
// alive while it runs; `join` (and the destructor) waits for it, so no worker outlives its owner.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/engine/engine_search.h"

namespace kx {

class EngineAdapter;

struct SideSearchResult {
    std::string fen;                  // the position searched
    std::optional<std::string> move;  // the engine's answer
    std::optional<std::string> error;
};

class SideSearch {
public:
    SideSearch() = default;
    ~SideSearch() { join(); }
    SideSearch(const SideSearch&) = delete;
    SideSearch& operator=(const SideSearch&) = delete;

    // Nothing when a search runs.
    void start(std::shared_ptr<EngineAdapter> engine, SearchRequest request);
    [[nodiscard]] bool running() const { return running_; }
    // The outcome once the search has ended (the worker is joined then).
    [[nodiscard]] std::optional<SideSearchResult> take();
    void join();
    // Waits for a search that can no longer matter (its engine was closed) and forgets its outcome.
    void abandon();

private:
    bool running_ = false;
    std::thread worker_;
    std::mutex mutex_;
    std::optional<SideSearchResult> result_;
};

}  // namespace kx
