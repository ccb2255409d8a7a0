#include "core/engine/engine_starter.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/base/diagnostic_log.h"
#include "core/base/steady_seconds.h"
#include "core/engine/engine_adapter.h"
#include "platform/thread_name.h"

namespace kx {

namespace {

std::string _seconds_text(double seconds, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
    return text;
}

EngineStartOutcome _failure(const char* title, const char* text, std::string error) {
    return {nullptr, title, text + error, std::move(error)};
}

}  // namespace

EngineStartOutcome start_engine(const EngineStartRequest& request) {
    const std::string label = request.label();
    diagnostic_log("starting engine " + label + " from " + request.path.string() + " (handshake timeout " +
                   _seconds_text(request.handshake_timeout, 0) + "s)");
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<EngineAdapter> adapter;
    try {
        adapter = EngineAdapter::create(request.path, request.handshake_timeout, {}, request.abandoned);
    } catch (const std::system_error& error) {
        // The file could not be run at all: no handshake took place to fail.
        std::string reason = EngineAdapter::describe_start_error(error);
        diagnostic_log("engine start failed after " + _seconds_text(seconds_since(start), 1) + "s: " + reason);
        return _failure(ENGINE_ERROR_TITLE, ENGINE_ERROR_TEXT, std::move(reason));
    } catch (const std::exception& error) {
        std::string reason = EngineAdapter::describe_start_error(error);
        diagnostic_log("engine start failed after " + _seconds_text(seconds_since(start), 1) +
                       "s (handshake): " + reason);
        return _failure(INVALID_ENGINE_TITLE, INVALID_ENGINE_TEXT, std::move(reason));
    }
    try {
        (void)apply_saved_options(*adapter, request.entry ? request.entry->options : request.remembered_options, label);
        diagnostic_log("engine started: '" + adapter->engine_name() + "' (" + _seconds_text(seconds_since(start), 1) +
                       "s)");
        return {adapter, {}, {}, {}};
    } catch (const std::exception& error) {
        adapter->close();
        std::string reason = error.what();
        diagnostic_log("engine start failed after " + _seconds_text(seconds_since(start), 1) + "s: " + reason);
        return _failure(ENGINE_ERROR_TITLE, ENGINE_ERROR_TEXT, std::move(reason));
    }
}

void EngineStarter::start(EngineStartRequest request) {
    std::lock_guard lock(mutex_);
    if (running_ || closing_) return;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    outcome_.reset();
    worker_ = std::thread([this, request = std::move(request)] {
        name_this_thread("engine-start");
        EngineStartOutcome outcome = start_engine(request);
        std::lock_guard done(mutex_);
        running_ = false;
        if (closing_ && outcome.adapter) {
            diagnostic_log("engine start finished while the console was closing: the engine is closed again");
            outcome.adapter->close();
            return;
        }
        outcome_ = std::move(outcome);
    });
}

bool EngineStarter::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || outcome_.has_value();
}

std::optional<EngineStartOutcome> EngineStarter::take_outcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

void EngineStarter::shut_down() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        if (outcome_ && outcome_->adapter) outcome_->adapter->close();
        outcome_.reset();
    }
    if (worker_.joinable()) worker_.join();
}

}  // namespace kx
