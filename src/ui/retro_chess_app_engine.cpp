// The standard engine: chosen from the settings, started during construction, with TREVA96 as the
// fall-back the user is warned about once the console stands.

#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/standard_engine.h"
#include "ui/retro_chess_app.h"

namespace kx {

void RetroChessApp::_start_standard_engine(const Json& settings) {
    StandardEngineChoice choice = choose_standard_engine(settings, delivered_);
    engine_path_ = choice.path;
    engine_entry_ = std::move(choice.entry);
    startup_warning_ = std::move(choice.warning);
    is_quellon_ = normalised_path(engine_path_) == normalised_path(delivered_.quellon);
    try {
        const bool own_pace = engine_entry_ && engine_entry_->own_pace;
        engine_ = EngineAdapter::create(engine_path_, EngineAdapter::handshake_timeout_for(engine_path_, own_pace));
        const int applied = apply_options(*engine_, engine_entry_ ? engine_entry_->options
                                                                  : saved_uci_options(settings, engine_path_));
        if (applied) {
            diagnostic_log("applied " + std::to_string(applied) + " saved UCI option(s) to " +
                           (engine_entry_ ? label(*engine_entry_) : label(engine_path_)));
        }
        return;
    } catch (const std::exception& error) {
        startup_warning_ = start_failure_warning(engine_path_, EngineAdapter::describe_start_error(error));
    }
    engine_path_ = delivered_.treva96;
    engine_entry_.reset();
    is_quellon_ = false;
    try {
        engine_ = EngineAdapter::create(engine_path_);
    } catch (const std::exception& error) {
        // Without any engine the console still opens: the user can play both sides and choose another.
        engine_.reset();
        diagnostic_log("bundled TREVA96 engine failed to start: " + EngineAdapter::describe_start_error(error));
    }
}

}  // namespace kx
