/*
 * Starts the engine a session plays with in up to two attempts: the one chosen from the settings
 * with its saved options, then the bundled one. A start that throws a standard exception ends in a
 * warning or a log line, so the caller looks at the adapter to see whether an engine is there.
 */
#include "core/game/session_engine.h"

#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/standard_engine.h"

namespace kx {

std::string SessionEngine::label() const { return kx::label(path, entry); }

SessionEngine make_session_engine(std::shared_ptr<EngineAdapter> adapter, const std::filesystem::path& path,
                                  std::optional<EngineSpec> entry, const DeliveredEngines& delivered) {
    SessionEngine engine;
    engine.adapter = std::move(adapter);
    engine.path = path;
    engine.entry = std::move(entry);
    // Normalising both sides lets different spellings of one path compare equal.
    engine.is_quellon = normalised_path(path) == normalised_path(delivered.quellon);
    return engine;
}

StartedEngine start_standard_engine(const Json& settings, const DeliveredEngines& delivered,
                                    const std::function<bool()>& abandoned) {
    StandardEngineChoice choice = choose_standard_engine(settings, delivered);
    StartedEngine started;
    SessionEngine& engine = started.engine;
    // Filled in without an adapter first, because own_pace() sets the handshake time-out and
    // label() is needed for the options.
    engine = make_session_engine(nullptr, choice.path, std::move(choice.entry), delivered);
    started.warning = std::move(choice.warning);
    try {
        engine.adapter = EngineAdapter::create(
            engine.path, EngineAdapter::handshake_timeout_for(engine.path, engine.own_pace()), {}, abandoned);
        (void)apply_saved_options(*engine.adapter,
                                  engine.entry ? engine.entry->options : saved_uci_options(settings, engine.path),
                                  engine.label());
        return started;
    } catch (const std::exception& error) {
        // An abandoned start returns empty, which keeps the fallback from starting and a warning
        // from being shown.
        if (abandoned && abandoned()) return {};
        started.warning = start_failure_warning(engine.path, EngineAdapter::describe_start_error(error));
    }
    // Clears the entry and the Quellon mark of the failed choice, and also its adapter when the
    // failure came only while applying options.
    engine = SessionEngine{};
    engine.path = delivered.treva96;
    try {
        engine.adapter = EngineAdapter::create(engine.path);
    } catch (const std::exception& error) {
        // Without any engine the console still opens: the user can play both sides and choose another.
        engine.adapter.reset();
        diagnostic_log("bundled TREVA96 engine failed to start: " + EngineAdapter::describe_start_error(error));
    }
    return started;
}

}  // namespace kx
