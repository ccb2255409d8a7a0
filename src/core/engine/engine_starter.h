#pragma once
// Starting an engine the user chose, away from the user-interface thread: the process start and the
// UCI handshake (for an emulated computer up to a minute of booting) and sending its saved option
// values run on a worker named "engine-start"; the user-interface thread asks for the outcome until
// there is one and installs the engine itself.
//
// One start at a time. `shut_down` marks the console as closing and joins the worker: an engine that
// finishes starting meanwhile is closed again on the worker, so no process is left behind. The
// settings are read by the caller before the start (the values to send come in the request).

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/base/app_config.h"
#include "core/engine/engine_library.h"

namespace kx {

class EngineAdapter;

inline constexpr const char* INVALID_ENGINE_TITLE = "INVALID UCI ENGINE";
inline constexpr const char* INVALID_ENGINE_TEXT = "The selected file did not pass the UCI handshake.\n\n";
inline constexpr const char* ENGINE_ERROR_TITLE = "ENGINE ERROR";
inline constexpr const char* ENGINE_ERROR_TEXT = "The engine could not be started.\n\n";

struct EngineStartRequest {
    std::filesystem::path path;
    std::optional<EngineSpec> entry;           // a saved engine, sent its own options
    Json remembered_options = Json::object();  // for a bare file: the values remembered for it
    double handshake_timeout = 0.0;
    std::function<bool()> abandoned;           // asked while the handshake waits: true ends the start

    [[nodiscard]] std::string label() const { return kx::label(path, entry); }
};

struct EngineStartOutcome {
    std::shared_ptr<EngineAdapter> adapter;  // set when the engine started
    std::string error_title;                 // INVALID_ENGINE_TITLE or ENGINE_ERROR_TITLE
    std::string error_text;                  // the box's whole text
    std::string error;                       // the explanation alone

    [[nodiscard]] bool failed_handshake() const { return error_title == INVALID_ENGINE_TITLE; }
};

// The start itself, on the calling thread (the worker's body; tests call it directly).
[[nodiscard]] EngineStartOutcome start_engine(const EngineStartRequest& request);

class EngineStarter {
public:
    EngineStarter() = default;
    ~EngineStarter() { shut_down(); }
    EngineStarter(const EngineStarter&) = delete;
    EngineStarter& operator=(const EngineStarter&) = delete;

    // Ignored while a start runs or after `shut_down`.
    void start(EngineStartRequest request);
    [[nodiscard]] bool busy() const;
    // The outcome once, when the worker has one.
    [[nodiscard]] std::optional<EngineStartOutcome> take_outcome();
    void shut_down();

private:
    mutable std::mutex mutex_;
    std::optional<EngineStartOutcome> outcome_;
    bool running_ = false;
    bool closing_ = false;
    std::thread worker_;
};

}  // namespace kx
