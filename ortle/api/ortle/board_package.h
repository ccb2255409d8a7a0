#pragma once
// The electronic-board package as the console sees it. The package is a shared library beside the
// program ("libortle.so", "ortle.dll") that exports ORTLE_ENTRY_SYMBOL; everything about how it
// finds, connects and reads boards is its own. The console knows only this header.
//
// Threads: every call on a BoardManager comes from one thread (the console's user-interface
// thread) and must return quickly; serial I/O and waiting happen on the package's own threads,
// which hand their findings to `drain`.
//
// Squares are numbered 0 (a1) to 63 (h8), file first. Positions cross the boundary as FEN, moves
// as UCI ("e2e4", "e7e8q"), so that no object layout of the console is shared with the package.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ortle {

// Raised when the header changes in a way an older package or console cannot follow.
inline constexpr int API_VERSION = 1;
inline constexpr const char* ENTRY_SYMBOL = "ortle_package_entry";

enum class Mode { AUTO, OFF };

// Every event and the fields it carries (read with `Event::get`).
enum class EventType {
    BOARD_DISCOVERED,    // "name", "port": a board answered on a port
    BOARD_CONNECTING,    // "name"
    BOARD_READY,         // "label" (name, optionally " via " and a transport), "reconnected" (bool),
                         // "orientation" ("normal" or "rotated")
    BOARD_DISCONNECTED,  // "detail"
    BOARD_RECONNECTING,  // no fields
    BOARDS_FOUND,        // "boards": [{"name", "key"}...]: several boards, `choose` one
    MOVE_DETECTED,       // "move": a legal move from the expected position, made by hand
    PENDING_MOVE_DONE,   // the hand made the pending move
    PROMOTION_NEEDED,    // "candidates": the UCI promotions the board cannot tell apart
    SYNC_STATE,          // "state" (a SyncState value), "squares" (["e2", ...] that differ),
                         // "plies" (how many moves a takeback sequence took back)
    BATTERY_CHANGED,     // "percent"
    CALIBRATION,         // "ok" (bool), "count" (chips taught), "detail"
    PROBE,               // "port", "ok" (bool), "detail"
    ERROR,               // "kind" (a short word: "timeout", "garbage", "io" ...), "detail"
};

enum class SyncState { MISMATCH, TAKEBACK_SEQUENCE, SYNCED };

[[nodiscard]] inline std::string_view event_type_value(EventType type) {
    switch (type) {
        case EventType::BOARD_DISCOVERED: return "BOARD_DISCOVERED";
        case EventType::BOARD_CONNECTING: return "BOARD_CONNECTING";
        case EventType::BOARD_READY: return "BOARD_READY";
        case EventType::BOARD_DISCONNECTED: return "BOARD_DISCONNECTED";
        case EventType::BOARD_RECONNECTING: return "BOARD_RECONNECTING";
        case EventType::BOARDS_FOUND: return "BOARDS_FOUND";
        case EventType::MOVE_DETECTED: return "MOVE_DETECTED";
        case EventType::PENDING_MOVE_DONE: return "PENDING_MOVE_DONE";
        case EventType::PROMOTION_NEEDED: return "PROMOTION_NEEDED";
        case EventType::SYNC_STATE: return "SYNC_STATE";
        case EventType::BATTERY_CHANGED: return "BATTERY_CHANGED";
        case EventType::CALIBRATION: return "CALIBRATION";
        case EventType::PROBE: return "PROBE";
        case EventType::ERROR: return "ERROR";
    }
    return "?";
}

[[nodiscard]] inline std::string_view sync_state_value(SyncState state) {
    switch (state) {
        case SyncState::MISMATCH: return "MISMATCH";
        case SyncState::TAKEBACK_SEQUENCE: return "TAKEBACK_SEQUENCE";
        case SyncState::SYNCED: return "SYNCED";
    }
    return "?";
}

struct Event {
    EventType type = EventType::ERROR;
    nlohmann::json fields = nlohmann::json::object();

    // The field, or null when the event does not carry it.
    [[nodiscard]] nlohmann::json get(const std::string& key) const {
        const auto found = fields.find(key);
        return found == fields.end() ? nlohmann::json() : *found;
    }
};

// The board kinds a manager may drive, by the package's own adapter names.
struct Registry {
    std::vector<std::string> adapters;
};

// A connection kind the manager set up: whether it can be used here, and why not.
struct Transport {
    bool usable = false;
    std::string detail;
};

struct ManagerConfig {
    std::filesystem::path config_dir;  // the package's own folder in the user data folder
    Registry registry;
    std::function<void(const std::string&)> host_log;  // the console's diagnostic log
    double settle_s = 1.5;  // how long the pieces must stand still before a change counts
};

class BoardManager {
public:
    virtual ~BoardManager() = default;

    // The connection kinds of this computer, by name.
    virtual std::map<std::string, Transport> add_windows_sources() = 0;

    [[nodiscard]] virtual bool running() const = 0;
    // AUTO looks for boards and keeps one connected; OFF lets go of any board.
    virtual void start(Mode mode) = 0;
    virtual void stop() = 0;
    // The events since the last call, oldest first.
    virtual std::vector<Event> drain() = 0;

    // What the board should show. In setup the pieces are moved freely and no move is reported.
    virtual void set_expected_position(const std::string& fen, bool setup_mode) = 0;
    // The position before `pending_move`, which the hand is still to make (PENDING_MOVE_DONE).
    virtual void set_expected_position_with_pending(const std::string& fen, const std::string& pending_move) = 0;

    // "show_move", "set_squares", "clear_leds".
    [[nodiscard]] virtual bool supports(std::string_view feature) const = 0;
    virtual void show_move(int from_square, int to_square) = 0;
    virtual void set_squares(std::pair<int, int> squares) = 0;
    virtual void flash_squares(std::pair<int, int> squares) = 0;
    virtual void clear_leds() = 0;

    // A board of BOARDS_FOUND by its key.
    virtual void choose(const std::string& key) = 0;
    // Asks a port the user named whether a board answers there (PROBE).
    virtual void probe_port(const std::string& key) = 0;
    // "auto", "normal" or "rotated" (the board turned, black on the near side).
    virtual void set_orientation(const std::string& value) = 0;

    [[nodiscard]] virtual bool supports_calibration() const = 0;
    // Teaches the pieces (CALIBRATION).
    virtual void calibrate() = 0;
    // Whether the connected board's pieces have been taught.
    [[nodiscard]] virtual bool pieces_taught() const = 0;

    // {"ports": [{"port", "key"}...] (serial ports not recognised as boards),
    //  "transports": {name: {"available", "detail"}}, "adapters": {name: version or state},
    //  "log": [recent lines]}
    [[nodiscard]] virtual nlohmann::json diagnostics() const = 0;
    [[nodiscard]] virtual std::string diagnostics_text() const = 0;

    [[nodiscard]] virtual std::filesystem::path config_dir() const = 0;
    // Records every byte to and from the board, one JSON line each, until `stop_trace`.
    virtual void start_trace(const std::filesystem::path& path) = 0;
    virtual void stop_trace() = 0;
    [[nodiscard]] virtual std::optional<std::filesystem::path> trace() const = 0;
    // Writes the package's diagnostics to `path` (and whatever else helps a bug report beside it);
    // the files written.
    virtual std::vector<std::filesystem::path> export_diagnostics(const std::filesystem::path& path) = 0;
};

// What ENTRY_SYMBOL returns.
struct PackageEntry {
    int api_version = API_VERSION;
    Registry (*default_registry)() = nullptr;
    // Throws std::exception with a readable text when no manager can be made.
    std::unique_ptr<BoardManager> (*make_manager)(const ManagerConfig& config) = nullptr;
};

}  // namespace ortle

// Exported by the package: extern "C" const ortle::PackageEntry* ortle_package_entry();
using OrtlePackageEntryFunction = const ortle::PackageEntry* (*)();
