#pragma once
// ENGINE SETTINGS: how an ordinary engine is searched (a fixed depth, a time per move or the game
// clock), with a way on to UCI OPTIONS. Quellon is led by its level and only says so. An emulated
// computer keeps its own pace and a game clock rules every ordinary engine: both grey the depth and
// time rows and say why.
//
// The dialog changes nothing itself: it answers the control to put in force, or that UCI OPTIONS was
// asked for. APPLY of USE GAME CLOCK without a clock is refused with an error box and the dialog stays.
//
// User-interface thread only; `ask_engine_settings` waits in a nested event loop.

#include <optional>
#include <string>
#include <string_view>

#include "core/game/engine_control.h"
#include "ui/console_form.h"
#include "ui/engine_control_rows.h"

namespace kx {

inline constexpr const char* ENGINE_SETTINGS_TITLE = "ENGINE SETTINGS";
inline constexpr const char* QUELLON_SETTINGS_TEXT = "QUELLON USES THE CALIBRATED\nKELMORATHIX LEVEL LADDER.";
inline constexpr const char* OWN_PACE_SETTINGS_NOTE =
    "THE COMPUTER PLAYS AT ITS OWN LEVEL AND PACE.\n"
    "SET ITS LEVEL IN UCI OPTIONS; DEPTH AND TIME PER MOVE DO NOT REACH IT.";
inline constexpr ControlChoices ENGINE_SETTINGS_CHOICES{{
    {"FIXED DEPTH", FIXED_DEPTH},
    {"TIME PER MOVE (SEC)", TIME_PER_MOVE},
    {"USE GAME CLOCK", GAME_CLOCK},
}};
inline constexpr int SETTINGS_TIME_FIELD_CHARS = 7;

// "GAME CLOCK {TIME CONTROL}: THE ENGINE PLAYS TO THE CLOCK. ..." for a clock in use.
[[nodiscard]] std::string game_clock_settings_note(std::string_view time_control);
// "UCI OPTIONS (n)".
[[nodiscard]] std::string uci_options_key(int count);

struct EngineSettingsSetup {
    std::string engine_label;
    bool quellon = false;
    bool own_pace = false;
    EngineControl control;
    std::string time_control{NO_CLOCK};
    int option_count = 0;  // the options the engine advertises; no UCI OPTIONS key without
};

struct EngineSettingsChoice {
    enum class Kind { apply, uci_options };
    Kind kind = Kind::apply;
    // apply: the mode (GAME CLOCK while a clock is in use), the mode to return to without a clock,
    // the depth and the time per move.
    EngineControl control;
};

class EngineSettingsDialog : public ConsoleForm {
    Q_OBJECT
public:
    EngineSettingsDialog(QWidget* parent, EngineSettingsSetup setup);

    void apply();
    [[nodiscard]] const std::optional<EngineSettingsChoice>& choice() const { return choice_; }
    // Nothing for Quellon.
    [[nodiscard]] EngineControlRows* control_rows() const { return control_; }

private:
    void _choose(EngineSettingsChoice choice);

    EngineSettingsSetup setup_;
    EngineControlRows* control_ = nullptr;
    std::optional<EngineSettingsChoice> choice_;
};

[[nodiscard]] std::optional<EngineSettingsChoice> ask_engine_settings(QWidget* parent,
                                                                      const EngineSettingsSetup& setup);

}  // namespace kx
