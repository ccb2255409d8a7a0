#pragma once
// PLAY FROM HERE, the CONTINUE key's dialog during a replay: the user's colour, for Quellon its level
// (for other engines their control, shown only), and the game clock; START FROM HERE or CANCEL. The
// dialog changes nothing itself: it answers what to put in force.
//
// User-interface thread only; `ask_play_from_here` waits in a nested event loop.

#include <optional>
#include <string>

#include "core/chess/types.h"
#include "core/game/time_control.h"
#include "ui/console_form.h"

class QButtonGroup;

namespace kx {

class StyledOptionMenu;
class TimeControlMenu;

inline constexpr const char* PLAY_FROM_HERE_TITLE = "PLAY FROM HERE";
inline constexpr const char* PLAY_FROM_HERE_HEADING = "PLAY FROM THIS POSITION";

struct PlayFromHereSetup {
    chess::Color user_side = chess::WHITE;
    bool quellon = false;
    std::string level;                // Quellon's
    std::string engine_control_text;  // other engines', shown in capitals
    std::string time_control{NO_CLOCK};
    std::optional<CustomTimeControl> custom;
};

struct PlayFromHereChoice {
    chess::Color side = chess::WHITE;
    std::string level;  // Quellon's; the setup's for other engines
    std::string time_control;
    std::optional<CustomTimeControl> custom;
};

class PlayFromHereDialog : public ConsoleForm {
    Q_OBJECT
public:
    PlayFromHereDialog(QWidget* parent, PlayFromHereSetup setup);

    void start();
    [[nodiscard]] const std::optional<PlayFromHereChoice>& choice() const { return choice_; }
    [[nodiscard]] QButtonGroup* sides() const { return sides_; }
    [[nodiscard]] StyledOptionMenu* level_menu() const { return level_; }
    [[nodiscard]] TimeControlMenu* clock_menu() const { return clock_; }

private:
    PlayFromHereSetup setup_;
    QButtonGroup* sides_ = nullptr;
    StyledOptionMenu* level_ = nullptr;
    TimeControlMenu* clock_ = nullptr;
    std::optional<PlayFromHereChoice> choice_;
};

[[nodiscard]] std::optional<PlayFromHereChoice> ask_play_from_here(QWidget* parent, const PlayFromHereSetup& setup);

}  // namespace kx
