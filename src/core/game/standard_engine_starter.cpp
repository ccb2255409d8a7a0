/*
 * Starts the standard engine on one worker at a time and hands the outcome over once. mutex_
 * guards the two flags and the outcome. closing_ is never cleared, so no start is accepted after
 * shut_down.
 */
#include "core/game/standard_engine_starter.h"

#include "core/engine/engine_adapter.h"
#include "platform/thread_name.h"

namespace kx {

void StandardEngineStarter::start(Json settings, DeliveredEngines delivered) {
    std::lock_guard lock(mutex_);
    if (running_ || closing_) return;
    // With running_ false the worker is past its last locked section, so joining while holding the
    // mutex cannot deadlock.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    outcome_.reset();
    worker_ = std::thread([this, settings = std::move(settings), delivered = std::move(delivered)] {
        name_this_thread("engine-start");
        StartedEngine started = start_standard_engine(settings, delivered, [this] {
            std::lock_guard lock(mutex_);
            return closing_;
        });
        std::lock_guard lock(mutex_);
        running_ = false;
        if (closing_) {
            // Nobody will collect this engine any more, so it is closed here.
            if (started.engine.adapter) started.engine.adapter->close();
            return;
        }
        outcome_ = std::move(started);
    });
}

bool StandardEngineStarter::busy() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::optional<StartedEngine> StandardEngineStarter::take_outcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

void StandardEngineStarter::shut_down() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // Joined without the lock, which the worker takes to read closing_ and to finish.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    // An outcome stored before closing but never taken still owns an engine.
    if (outcome_ && outcome_->engine.adapter) outcome_->engine.adapter->close();
    outcome_.reset();
}

}  // namespace kx
