#pragma once
// The program's only channel to a chess engine.
//
// One adapter owns one engine process: it starts the engine file (an executable or an
// emulator launcher), speaks UCI over its pipes, learns its name and options in the
// handshake, sends option values and the opening book, searches, restarts an engine that
// does not answer "stop", and shuts it down leaving no process behind.
//
// The adapter itself keeps the engine's lifecycle, handshake, options and book; the search
// dialogue is its EngineSearch (engine_search.h) and what the displays read of a search is its
// SearchRecord (search_record.h).
//
// Ownership: adapters are shared (`create`); a worker that talks to one holds a reference.
// The adapter owns its process, the two reader threads, its command file and its machine display.
//
// Threads: `best_move_from_fen`, `set_option` and `configure_opening_book` take the search
// lock, so searches never overlap and options never land inside one; they run on a worker
// (or the user-interface thread for options). `stop_search`, `new_game`, `clear_search`,
// `close` and every accessor may be called from any thread without that lock; accessors
// return copies.

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/engine_process.h"
#include "core/engine/engine_search.h"
#include "core/engine/search_record.h"
#include "core/engine/uci_commands.h"
#include "core/engine/uci_info.h"
#include "core/engine/uci_options.h"
#include "core/machine/machine_commands.h"
#include "core/machine/machine_display.h"
#include "core/machine/machine_exchange.h"
#include "core/machine/machine_info_exchange.h"

namespace kx {

inline constexpr double HANDSHAKE_TIMEOUT_S = 45.0;
inline constexpr double EMULATOR_HANDSHAKE_S = 90.0;
inline constexpr double FIRST_OUTPUT_WAIT_S = 20.0;
// Name prefixes (lower case) of engines known not to answer "stop".
inline constexpr std::string_view STOP_DEAF_ENGINES[] = {"treva 9.6"};

// Waits that tests may shorten; the defaults are the program's.
struct EngineTimings {
    double first_output_wait_s = FIRST_OUTPUT_WAIT_S;
    double stop_grace_s = STOP_GRACE_SECONDS;
    double stop_reply_s = STOP_REPLY_SECONDS;
    double quick_move_wait_s = QUICK_MOVE_WAIT_S;
    double stop_repeat_s = STOP_REPEAT_S;
};

// An awaited token did not come.
class HandshakeError : public std::runtime_error {
public:
    HandshakeError(const std::string& message, std::string token, std::string detail)
        : std::runtime_error(message), token_(std::move(token)), detail_(std::move(detail)) {}
    [[nodiscard]] const std::string& token() const { return token_; }
    // The engine's last error line, "exited with code {code}", or empty.
    [[nodiscard]] const std::string& detail() const { return detail_; }

private:
    std::string token_;
    std::string detail_;
};

class EngineAdapter {
    struct Token {};

public:
    // Success, or the sentence for the user.
    struct Result {
        bool success = false;
        std::string message;
    };
    struct StartResult {
        std::shared_ptr<EngineAdapter> adapter;
        std::string explanation;  // empty on success
    };

    // Launches and handshakes at once; a created adapter is a running, handshaken engine.
    // Throws HandshakeError, std::system_error (the file cannot be started) or EngineNotRunning.
    // `abandoned`, asked while the handshake waits, ends it early with a HandshakeError (a match
    // stopped while its engine boots need not wait for the time-out).
    [[nodiscard]] static std::shared_ptr<EngineAdapter> create(const std::filesystem::path& engine_file,
                                                               std::optional<double> handshake_timeout = {},
                                                               EngineTimings timings = {},
                                                               std::function<bool()> abandoned = {});
    EngineAdapter(Token, const std::filesystem::path& engine_file, std::optional<double> handshake_timeout,
                  EngineTimings timings, std::function<bool()> abandoned = {});
    ~EngineAdapter();
    EngineAdapter(const EngineAdapter&) = delete;
    EngineAdapter& operator=(const EngineAdapter&) = delete;

    [[nodiscard]] static double handshake_timeout_for(const std::filesystem::path& path, bool own_pace = false);
    // A ".bat" or ".cmd" file whose first 8192 bytes name the emulator.
    [[nodiscard]] static bool is_emulator_launcher(const std::filesystem::path& path);
    // The engine is started once: the handshake itself is the check.
    [[nodiscard]] static StartResult start_or_explain(const std::filesystem::path& path,
                                                      std::optional<double> timeout = {});
    [[nodiscard]] static Result validate_uci_engine(const std::filesystem::path& path,
                                                    std::optional<double> timeout = {});
    [[nodiscard]] static std::string describe_start_error(const std::exception& error);

    // Writes one command. Throws std::invalid_argument when it holds CR, LF or NUL, and
    // EngineNotRunning when the engine has gone.
    void send(std::string_view command);
    // Throws what the engine dialogue throws (the engine gone, no "readyok" in time).
    [[nodiscard]] Result set_option(std::string_view name, std::optional<OptionValue> value = {});
    // On success the message is the name of the option that received the file.
    [[nodiscard]] Result configure_opening_book(const std::string& book_path);
    // "stop" and "quit", bounded waits, then the job is ended. Never throws; later calls do nothing.
    void close() noexcept;

    // The move in UCI notation, "(none)" or "0000" as the engine gave them, or nullopt (also for
    // NO_EDIT_MODE_MOVE, which leaves a `no_move_note`).
    // Throws std::invalid_argument for a position holding CR, LF or NUL, and what the
    // dialogue throws outside the wait for the move.
    [[nodiscard]] std::optional<std::string> best_move_from_fen(const SearchRequest& request);
    // MOVE NOW: true when an interrupt was or will be delivered. An idle engine gets nothing.
    bool stop_search();
    // The next search belongs to another game; with its start the engine is told at once.
    void new_game(const std::optional<std::string>& start_fen = std::nullopt);
    void clear_search();

    // The information-key steps of an emulated computer; none for an ordinary engine.
    void set_machine_exchange(std::shared_ptr<MachineExchange> exchange);
    // The key table of an emulated computer whose keys tell its search, chosen from the launcher's
    // name when the engine is an emulator launcher; null otherwise.
    [[nodiscard]] const KeyTable* machine_info() const;
    // Writes the lines to the command file; nothing without one, file errors ignored.
    void send_machine_commands(const std::vector<std::string>& lines);
    void clear_machine_commands();
    // Reads what the machine showed since its last request into the search record: true when
    // something new was read. Call from the engine display's tick (user-interface thread).
    bool collect_machine_info();
    // The machine's settled digit text; its LCD rows, `width` wide, after its segment line's row.
    [[nodiscard]] std::string machine_display_text() const;
    [[nodiscard]] std::vector<std::string> machine_lcd_rows(std::size_t width) const;
    // The display history, times in seconds since the current run started (never below 0).
    [[nodiscard]] std::vector<DisplayHistoryEntry> machine_display_log() const;

    [[nodiscard]] SearchInfo get_status() const;
    [[nodiscard]] bool is_book_move() const;
    [[nodiscard]] std::vector<std::string> get_output() const;
    [[nodiscard]] std::vector<SearchInfo> get_search_rows() const;
    [[nodiscard]] std::string get_search_fen() const;
    [[nodiscard]] std::vector<TimedLine> get_timed_output() const;
    [[nodiscard]] std::string no_move_note() const;
    [[nodiscard]] bool searching() const;

    [[nodiscard]] const std::filesystem::path& exe_path() const { return exe_path_; }
    [[nodiscard]] const std::filesystem::path& engine_dir() const { return engine_dir_; }
    [[nodiscard]] bool emulator_launcher() const { return emulator_launcher_; }
    [[nodiscard]] double handshake_timeout() const { return handshake_timeout_; }
    [[nodiscard]] std::string engine_name() const;
    [[nodiscard]] UciOptions uci_options() const;
    [[nodiscard]] AppliedOptions applied_options() const;
    [[nodiscard]] std::optional<std::string> book_path() const;
    [[nodiscard]] bool honours_stop() const;
    [[nodiscard]] int restarts() const;
    // Of the current run; none when no private folder could be had.
    [[nodiscard]] std::optional<std::filesystem::path> command_file() const { return command_file_.path(); }
    // The emulated machine's display, fed by the output reader; shared with the displays.
    [[nodiscard]] std::shared_ptr<MachineDisplay> machine() const { return machine_; }
    // Of the current run; 0 before the first.
    [[nodiscard]] long process_id() const;
    // The exit code of the current run once its process has ended (a signal as its negative
    // number), waiting up to `limit` for that; none while it runs or before the first run.
    [[nodiscard]] std::optional<int> exit_code(std::chrono::milliseconds limit = {}) const;

private:
    // The search dialogue speaks through the adapter: it uses `_session`, `_running_session`,
    // `_read_until`, `_mark_stop_deaf`, `_restart`, `_reapply_options`, `search_lock_` and
    // `timings_`, and nothing else of it that is private.
    friend class EngineSearch;

    std::shared_ptr<EngineProcess> _session() const;
    std::shared_ptr<EngineProcess> _running_session() const;
    void _launch();
    void _handshake(EngineProcess& session);
    std::string _read_until(std::string_view token, std::optional<double> timeout = std::nullopt);
    [[noreturn]] void _fail_read(EngineProcess& session, std::string_view token, bool output_closed);
    void _send_option(const std::string& name, const UciOption& option, const std::optional<OptionValue>& value);
    void _apply_book(const std::string& book_path);
    // The engine did not answer "stop": from now on it is not sent one.
    void _mark_stop_deaf();
    // Kills the current run and launches, handshakes and configures (book, options) a new one.
    void _restart();
    void _reapply_options();

    const std::filesystem::path exe_path_;
    const std::filesystem::path engine_dir_;
    const bool emulator_launcher_;
    const double handshake_timeout_;
    const EngineTimings timings_;
    std::function<bool()> start_abandoned_;  // during the constructor's handshake only
    // Claims the emulator's display lines before they reach the output queue.
    const std::shared_ptr<MachineDisplay> machine_;
    // Renewed at every launch, which deletes the files of the launch before.
    CommandFile command_file_;
    // Null for an ordinary engine; the search holds it too, as its exchange.
    std::shared_ptr<MachineInfoExchange> machine_exchange_;
    double launched_at_ = 0.0;  // on the machine display's clock

    // The adapter's lock: a whole search, an option, the book.
    std::mutex search_lock_;

    // What a restart or close replaces, and the handshake's findings.
    mutable std::mutex state_mutex_;
    std::shared_ptr<EngineProcess> session_;
    std::string engine_name_;
    UciOptions uci_options_;
    AppliedOptions applied_options_;
    std::optional<std::string> book_path_;
    bool honours_stop_ = true;
    int restarts_ = 0;
    bool closed_ = false;

    // What the displays read; written by the search dialogue.
    SearchRecord record_;
    // The search dialogue, with its own flags and lock.
    EngineSearch search_;
};

}  // namespace kx
