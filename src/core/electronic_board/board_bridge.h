#pragma once
// The console's side of an electronic board: the only part of the program that talks to the board
// package. It keeps one board manager, drains its events on the user-interface thread (`poll`,
// every POLL_MS while `wants_poll`), passes moves made by hand into the game as if clicked on the
// screen board, tells the board which position it should show and lights its LEDs for the
// engine's move, a hint or the coach's better move. Its texts go to the console's status line
// (through the session), the LCD's header row and OPTIONS.
//
// User-interface thread only. The session must outlive the bridge.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/electronic_board/board_package.h"
#include "core/game/board_follower.h"

namespace kx {

class GameSession;

inline constexpr std::array<std::string_view, 2> MODES{"AUTO", "OFF"};
inline constexpr int POLL_MS = 60;
inline constexpr double BOARD_SETTLE_S = 1.5;
inline constexpr int HEADER_ROW_WIDTH = 20;
inline constexpr const char* BOARD_PACKAGE_FOLDER = "ortle";

// "OFF" in any letter case, else "AUTO".
[[nodiscard]] std::string board_mode(std::string_view mode);

// Makes the package's board manager; throws with a readable text when it cannot.
using BoardManagerMaker = std::function<std::unique_ptr<ortle::BoardManager>(const ortle::ManagerConfig&)>;

// The package's maker and registry, or the reason it could not be loaded.
struct BoardPackageAccess {
    BoardManagerMaker make_manager;
    ortle::Registry registry;
    std::string error;  // set when `make_manager` is empty
};
[[nodiscard]] BoardPackageAccess board_package_access(std::variant<BoardPackage, std::string> loaded);

struct BoardChoice {
    std::string name;
    std::string key;
};

class BoardBridge final : public BoardFollower {
public:
    // `redraw_display` asks for one redraw of the engine display (its header row may have changed).
    // Without a package, or when its manager cannot be made, the bridge has no manager and only
    // keeps the mode.
    BoardBridge(GameSession& session, BoardPackageAccess package, const std::filesystem::path& user_data_dir,
                std::function<void()> redraw_display);
    ~BoardBridge() override;
    BoardBridge(const BoardBridge&) = delete;
    BoardBridge& operator=(const BoardBridge&) = delete;

    [[nodiscard]] bool available() const { return manager_ != nullptr; }
    [[nodiscard]] const std::string& mode() const { return mode_; }
    void start(std::string_view mode) { set_mode(mode); }
    void set_mode(std::string_view mode);
    void stop();

    [[nodiscard]] bool wants_poll() const;
    // Handles the events drained from the manager; true when there were any.
    bool poll();

    // BoardFollower: from the session.
    void game_changed() override;
    void engine_moved(const std::string& uci) override;
    void show_hint(const std::string& uci) override;
    void show_coach(const std::string& uci) override;
    void clear_indicators() override;

    // The LCD's header row, cut to `width`; nothing when there is no row.
    [[nodiscard]] std::optional<std::string> header_row(int width = HEADER_ROW_WIDTH) const;
    // One line for OPTIONS.
    [[nodiscard]] std::string state_text() const;

    // ---- For the diagnostics dialog ----
    [[nodiscard]] const std::vector<BoardChoice>& choices() const { return choices_; }
    void choose(const std::string& key);
    // Serial ports that are not recognised as a board, for the ASK keys.
    [[nodiscard]] std::vector<BoardChoice> ports() const;
    void probe_port(const std::string& key);
    [[nodiscard]] bool supports_calibration() const;
    [[nodiscard]] bool pieces_taught() const;
    void calibrate();
    void set_orientation(const std::string& value);
    [[nodiscard]] std::string diagnostics_text() const;
    // The trace's file, or nothing when it could not be started.
    std::optional<std::filesystem::path> start_trace();
    void stop_trace();
    [[nodiscard]] bool tracing() const;
    [[nodiscard]] std::vector<std::filesystem::path> export_diagnostics();

    // For tests and the header row.
    [[nodiscard]] const std::string& state() const { return state_; }
    [[nodiscard]] const std::string& pending_san() const { return pending_san_; }

private:
    [[nodiscard]] bool _active() const;
    void _handle(const ortle::Event& event);
    void _sync(const ortle::Event& event);
    void _move_from_board(const std::string& uci);
    void _promotion_needed(const ortle::Event& event);
    void _status(const std::string& text);
    [[nodiscard]] std::string _whose_turn() const;
    [[nodiscard]] std::string _stamped_file(std::string_view prefix, std::string_view suffix) const;

    GameSession& session_;
    BoardPackageAccess package_;  // outlives the manager it made
    std::unique_ptr<ortle::BoardManager> manager_;
    std::function<void()> redraw_display_;

    std::string mode_ = "OFF";
    std::map<std::string, ortle::Transport> transports_;
    std::string state_ = "none";
    std::string label_;
    std::optional<int> battery_;
    std::string last_error_;
    std::vector<BoardChoice> choices_;
    std::string pending_san_;
};

}  // namespace kx
