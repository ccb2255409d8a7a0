#pragma once
// Starting the standard engine away from the user-interface thread, so the console's first frame
// does not wait for a handshake (a script that never answers holds it for the whole time-out, an
// emulated computer for up to a minute and a half). The worker runs `start_standard_engine` (the
// chosen engine, else TREVA96 with a warning); the user-interface thread asks for the outcome until
// there is one.
//
// `shut_down` ends a handshake still waiting and joins the worker; an engine that finishes starting
// after it was asked is closed again on the worker, so no process is left behind.

#include <mutex>
#include <optional>
#include <thread>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/game/session_engine.h"

namespace kx {

class StandardEngineStarter {
public:
    StandardEngineStarter() = default;
    ~StandardEngineStarter() { shut_down(); }
    StandardEngineStarter(const StandardEngineStarter&) = delete;
    StandardEngineStarter& operator=(const StandardEngineStarter&) = delete;

    // `settings` is read by the caller on the user-interface thread. Ignored while a start runs.
    void start(Json settings, DeliveredEngines delivered);
    [[nodiscard]] bool busy() const;
    // The outcome once, when the worker has one.
    [[nodiscard]] std::optional<StartedEngine> take_outcome();
    void shut_down();

private:
    mutable std::mutex mutex_;
    std::optional<StartedEngine> outcome_;
    bool running_ = false;
    bool closing_ = false;
    std::thread worker_;
};

}  // namespace kx
