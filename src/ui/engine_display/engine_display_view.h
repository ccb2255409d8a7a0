#pragma once
// The engine display feature on the console: the engine output box fed from the game session and
// the engine in use, and its DISPLAY / ROTATE / LIGHT keys, whose choices are saved.
//
// User-interface thread only. The session and the widgets must outlive it.

#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "core/base/app_config.h"
#include "core/console/engine_display.h"
#include "core/console/engine_display_controls.h"
#include "core/game/opening_names.h"

class QTimer;

namespace kx {

class GameSession;
class EngineOutputBox;
struct ConsoleWidgets;

class EngineDisplayView {
public:
    // `status` gives the console's status line, which the display's header repeats.
    EngineDisplayView(const GameSession& session, ConsoleWidgets& ui, std::optional<std::filesystem::path> settings_path,
                      std::function<std::string()> status);
    ~EngineDisplayView();

    // The saved choices of the keys, read when the console is built.
    void restore(const Json& ui);
    // A new box: theme, view, rotation, backlight and its data source.
    void attach(EngineOutputBox& box, const std::string& scheme);
    void render();

    // The keys.
    void cycle_view();
    void toggle_rotation();
    void toggle_backlight();
    void update_keys();

    // While it answers two names, the display names the match's engines instead of the console's.
    using MatchPlayers = std::function<std::optional<std::pair<std::string, std::string>>()>;
    void set_match_players(MatchPlayers players) { match_players_ = std::move(players); }
    // The electronic board's header row for a width, when it has one.
    void set_board_header(std::function<std::optional<std::string>(int)> header) { board_header_ = std::move(header); }
    // One redraw at the next idle moment; requests before it runs are absorbed.
    void schedule_render();

    [[nodiscard]] const EngineDisplayControls& controls() const { return controls_; }
    [[nodiscard]] EngineDisplayData data() const;

    // The machine display tick, every MACHINE_DISPLAY_INTERVAL_MS for the life of the view: the
    // emulated computer's display and what its keys told are read, and the box redrawn when either
    // changed.
    void machine_tick();

private:
    void _toggle(bool& flag, std::string_view key, void (EngineOutputBox::*apply)(bool));
    void _save(std::string_view key, const Json& value) const;

    const GameSession& session_;
    ConsoleWidgets& ui_;
    std::optional<std::filesystem::path> settings_path_;
    std::function<std::string()> status_;
    MatchPlayers match_players_;
    std::function<std::optional<std::string>(int)> board_header_;
    // The opening names are read on a worker from construction on, so the file never holds up the
    // first frame; the first lookup waits for them.
    [[nodiscard]] const OpeningDatabase& _openings() const;
    mutable std::future<OpeningDatabase> openings_loading_;
    mutable std::optional<OpeningDatabase> openings_;
    EngineDisplayControls controls_;
    std::unique_ptr<QTimer> machine_timer_;
};

}  // namespace kx
