#pragma once
// ENGINE MATCH SETUP, the MATCH key's dialog: the engine for White and for Black (a delivered
// engine, a file, or a saved engine), the game condition (fixed depth, time per move or a game
// clock) and the number of games. START MATCH answers what was set; a field that cannot be read, or
// a player whose file is missing, gives an error box and the dialog stays.
//
// User-interface thread only; `ask_engine_match` waits in a nested event loop.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chess/types.h"
#include "core/engine/engine_library.h"
#include "core/match/match_setup.h"
#include "ui/console_form.h"
#include "ui/file_chooser.h"

class QLineEdit;
class QRadioButton;

namespace kx {

class Stepper;

inline constexpr const char* MATCH_SETUP_TITLE = "ENGINE MATCH SETUP";
inline constexpr const char* MATCH_ERROR_TITLE = "ENGINE MATCH";
inline constexpr const char* MATCH_FILES_ERROR = "Select two engine executable files.";
inline constexpr const char* MATCH_FIELDS_ERROR = "Enter a valid fixed depth, time per move or game clock.";
inline constexpr const char* START_MATCH_KEY = "START MATCH";

struct MatchDialogSetup {
    std::vector<std::pair<std::string, std::filesystem::path>> delivered;  // key caption, engine file
    EngineSpec white;
    EngineSpec black;
    std::vector<EngineSpec> saved;
    FileChooser choose_file;
};

struct MatchRequest {
    EngineSpec white;
    EngineSpec black;
    MatchSetup setup;
};

// A player as its field shows it: a saved engine as "{name}  ({file name})", a bare file as its path.
[[nodiscard]] std::string player_text(const EngineSpec& spec);

class EngineMatchDialog : public ConsoleForm {
    Q_OBJECT
public:
    EngineMatchDialog(QWidget* parent, MatchDialogSetup setup);

    void set_player(chess::Color side, EngineSpec spec);
    void choose_saved(chess::Color side);
    // START MATCH.
    void start();

    [[nodiscard]] const std::optional<MatchRequest>& request() const { return request_; }
    [[nodiscard]] QLineEdit* player_field(chess::Color side) const { return player_fields_[side]; }
    [[nodiscard]] QRadioButton* mode_button(MatchMode mode) const { return mode_buttons_[static_cast<int>(mode)]; }
    // 0 depth, 1 seconds per move, 2-5 the clock's moves, minutes, extra moves, extra minutes, 6 games.
    [[nodiscard]] Stepper* stepper(std::size_t index) const { return steppers_.at(index); }

private:
    void _add_player_row(int row, chess::Color side);
    Stepper* _add_stepper(QWidget* parent, std::size_t index);
    [[nodiscard]] MatchMode _mode() const;

    MatchDialogSetup setup_;
    std::array<EngineSpec, 2> players_;
    std::array<QLineEdit*, 2> player_fields_{};
    std::array<QRadioButton*, 3> mode_buttons_{};
    std::array<Stepper*, 7> steppers_{};
    std::optional<MatchRequest> request_;
};

// What START MATCH answered, or nothing when the dialog was cancelled or closed.
[[nodiscard]] std::optional<MatchRequest> ask_engine_match(QWidget* parent, MatchDialogSetup setup);

}  // namespace kx
