/*
 * Runs one engine search on a worker thread and passes its outcome through a slot guarded by
 * mutex_. running_ falls only when take collects the outcome or abandon drops it, so a finished
 * search still blocks the next start until then.
 */
#include "core/game/side_search.h"

#include <exception>

#include "core/engine/engine_adapter.h"

namespace kx {

void SideSearch::start(std::shared_ptr<EngineAdapter> engine, SearchRequest request) {
    if (running_) return;
    // Assigning to a std::thread that is still joinable would end the program.
    join();
    running_ = true;
    worker_ = std::thread([this, engine = std::move(engine), request = std::move(request)] {
        SideSearchResult result{request.fen, {}, {}};
        try {
            // An exception leaving the thread function would end the program, so it travels as
            // text instead.
            result.move = engine->best_move_from_fen(request);
        } catch (const std::exception& error) {
            result.error = error.what();
        }
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    });
}

std::optional<SideSearchResult> SideSearch::take() {
    std::optional<SideSearchResult> result;
    {
        std::lock_guard lock(mutex_);
        result.swap(result_);
    }
    if (result) {
        join();
        running_ = false;
    }
    return result;
}

void SideSearch::abandon() {
    // Join before locking: the worker needs the mutex to store its result, and waiting with it
    // held would deadlock.
    join();
    std::lock_guard lock(mutex_);
    result_.reset();
    running_ = false;
}

void SideSearch::join() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace kx
