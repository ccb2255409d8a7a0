#include "core/engine/engine_adapter.h"

#include "core/machine/machine_readers.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/base/steady_seconds.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/machine/display_layouts.h"
#include "core/machine/machine_readers.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t LAUNCHER_PROBE_BYTES = 8192;
constexpr std::string_view EMULATOR_NAMES[] = {"messchess", "messnew"};
// After the output closed: how long the exit code and the last error lines are waited for.
constexpr auto FAREWELL_WAIT = std::chrono::seconds(1);
constexpr auto CLOSE_OUTPUT_WAIT = std::chrono::seconds(2);
constexpr auto CLOSE_EXIT_WAIT = std::chrono::milliseconds(500);
constexpr auto CLOSE_KILL_WAIT = std::chrono::seconds(2);
constexpr auto READER_JOIN_WAIT = std::chrono::seconds(1);
constexpr auto ABANDON_CHECK = std::chrono::milliseconds(100);  // how soon an abandoned start ends

bool _batch_file(const fs::path& path) {
    const std::string extension = ascii_lower(path.extension().string());
    return extension == ".bat" || extension == ".cmd";
}

// The last non-empty error line, emptying the store.
std::string _last_error_line(EngineProcess& session) {
    const auto lines = session.errors().take_all();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const auto text = trim(*line); !text.empty()) return std::string(text);
    }
    return {};
}

std::string _engine_name_in(std::string_view handshake_text) {
    while (!handshake_text.empty()) {
        const std::size_t end = handshake_text.find('\n');
        const std::string_view line = trim(handshake_text.substr(0, end));
        if (line.starts_with("id name ")) return std::string(trim(line.substr(8)));
        if (end == std::string_view::npos) break;
        handshake_text.remove_prefix(end + 1);
    }
    return {};
}

bool _contains_ci(std::string_view text, std::string_view word) {
    return ascii_lower(text).find(word) != std::string::npos;
}

}  // namespace

std::shared_ptr<EngineAdapter> EngineAdapter::create(const fs::path& engine_file,
                                                     std::optional<double> handshake_timeout, EngineTimings timings,
                                                     std::function<bool()> abandoned) {
    return std::make_shared<EngineAdapter>(Token{}, engine_file, handshake_timeout, timings, std::move(abandoned));
}

EngineAdapter::EngineAdapter(Token, const fs::path& engine_file, std::optional<double> handshake_timeout,
                             EngineTimings timings, std::function<bool()> abandoned)
    : exe_path_(engine_file),
      engine_dir_(fs::absolute(engine_file).parent_path()),
      emulator_launcher_(is_emulator_launcher(engine_file)),
      handshake_timeout_(handshake_timeout.value_or(handshake_timeout_for(engine_file))),
      timings_(timings),
      machine_(std::make_shared<MachineDisplay>()),
      search_(*this, record_) {
    const std::string machine_key = engine_file.stem().string();
    machine_->set_unreadable_digits(digits_unreadable(machine_key));
    machine_->set_digit_layout(digit_layout_of(machine_key));
    if (const KeyTable* keys = emulator_launcher_ ? info_keys(machine_key) : nullptr) {
        machine_exchange_ = std::make_shared<MachineInfoExchange>(
            *keys, machine_, [this](const std::vector<std::string>& lines) { send_machine_commands(lines); });
        search_.set_machine_exchange(machine_exchange_);
    }
    start_abandoned_ = std::move(abandoned);
    _launch();
    start_abandoned_ = {};
}

EngineAdapter::~EngineAdapter() { close(); }

double EngineAdapter::handshake_timeout_for(const fs::path& path, bool own_pace) {
    return own_pace || _batch_file(path) ? EMULATOR_HANDSHAKE_S : HANDSHAKE_TIMEOUT_S;
}

bool EngineAdapter::is_emulator_launcher(const fs::path& path) {
    if (!_batch_file(path)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string head(LAUNCHER_PROBE_BYTES, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    const std::string text = ascii_lower(head);
    return std::any_of(std::begin(EMULATOR_NAMES), std::end(EMULATOR_NAMES),
                       [&](std::string_view name) { return text.find(name) != std::string::npos; });
}

EngineAdapter::StartResult EngineAdapter::start_or_explain(const fs::path& path, std::optional<double> timeout) {
    try {
        return {create(path, timeout.value_or(handshake_timeout_for(path))), ""};
    } catch (const std::exception& error) {
        return {nullptr, describe_start_error(error)};
    }
}

EngineAdapter::Result EngineAdapter::validate_uci_engine(const fs::path& path, std::optional<double> timeout) {
    auto started = start_or_explain(path, timeout);
    if (!started.adapter) return {false, started.explanation};
    started.adapter->close();
    return {true, ""};
}

std::string EngineAdapter::describe_start_error(const std::exception& error) {
    const auto* handshake = dynamic_cast<const HandshakeError*>(&error);
    if (!handshake) return error.what();
    const std::string token = handshake->token().empty() ? "uciok" : handshake->token();
    if (!handshake->detail().empty())
        return "Engine did not return " + token + ". The engine reported: " + handshake->detail();
    return "Engine did not return " + token + ". " + handshake->what();
}

std::shared_ptr<EngineProcess> EngineAdapter::_session() const {
    std::lock_guard lock(state_mutex_);
    return session_;
}

std::shared_ptr<EngineProcess> EngineAdapter::_running_session() const {
    auto session = _session();
    if (!session) throw EngineNotRunning();
    return session;
}

void EngineAdapter::_launch() {
    const auto command_file = command_file_.renew();
    machine_->reset();
    auto session =
        std::make_shared<EngineProcess>(exe_path_, engine_dir_, command_file,
                                        [machine = machine_](std::string_view line) { return machine->note(line); });
    {
        std::lock_guard lock(state_mutex_);
        if (closed_) {
            session->kill();
            throw EngineNotRunning();
        }
        session_ = session;
        launched_at_ = monotonic_seconds();
    }
    search_.engine_launched();
    record_.clear_timed_output();
    try {
        _handshake(*session);
    } catch (...) {
        session->kill();
        throw;
    }
}

void EngineAdapter::_handshake(EngineProcess& session) {
    if (emulator_launcher_) (void)session.first_output().wait_for(steady_duration(timings_.first_output_wait_s));
    try {
        session.send("uci");
        session.send("isready");
    } catch (const EngineNotRunning&) {
        // An engine that ended at once is explained by what the read below finds.
    }
    const std::string text = _read_until("uciok");
    UciOptions options = parse_options(text);
    std::string name = _engine_name_in(text);
    const std::string lower_name = ascii_lower(name);
    const bool deaf = std::any_of(std::begin(STOP_DEAF_ENGINES), std::end(STOP_DEAF_ENGINES),
                                  [&](std::string_view prefix) { return lower_name.starts_with(prefix); });
    {
        std::lock_guard lock(state_mutex_);
        uci_options_ = std::move(options);
        engine_name_ = std::move(name);
        if (deaf) honours_stop_ = false;
    }
    (void)_read_until("readyok");
}

std::string EngineAdapter::_read_until(std::string_view token, std::optional<double> timeout) {
    auto session = _running_session();
    const auto wait = steady_duration(timeout.value_or(handshake_timeout_));
    std::string text;
    auto quiet_until = std::chrono::steady_clock::now() + wait;
    while (true) {
        const auto left = std::max(quiet_until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
        auto entry = session->output().pop(start_abandoned_ ? std::min<std::chrono::steady_clock::duration>(left, ABANDON_CHECK) : left);
        if (!entry && start_abandoned_ && start_abandoned_())
            throw HandshakeError("engine start abandoned", std::string(token), "");
        if (!entry && std::chrono::steady_clock::now() < quiet_until) continue;
        if (!entry) _fail_read(*session, token, false);
        quiet_until = std::chrono::steady_clock::now() + wait;
        if (entry->kind == OutputEntry::Kind::end) _fail_read(*session, token, true);
        if (entry->kind == OutputEntry::Kind::interrupt) continue;
        text += entry->text;
        text += '\n';
        if (ascii_lower(trim(entry->text)).find(token) != std::string::npos) return text;
    }
}

void EngineAdapter::_fail_read(EngineProcess& session, std::string_view token, bool output_closed) {
    const std::string awaited(token);
    if (!output_closed) {
        const std::string detail = _last_error_line(session);
        const auto code = session.exit_code();
        std::string message = "Engine did not return expected token: " + awaited + "; " +
                              (code ? "process exit code " + std::to_string(*code) : "process still running");
        if (!detail.empty()) message += " (" + detail + ")";
        throw HandshakeError(message, awaited, detail);
    }
    // The end of the output usually comes just before the exit and the last error lines.
    const auto deadline = std::chrono::steady_clock::now() + FAREWELL_WAIT;
    const auto code = session.wait_for_exit(std::chrono::duration_cast<std::chrono::milliseconds>(FAREWELL_WAIT));
    (void)session.errors_closed().wait_for(
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    std::string detail = _last_error_line(session);
    const bool from_errors = !detail.empty();
    if (!from_errors && code && *code != 0) detail = "exited with code " + std::to_string(*code);
    std::string message = "Engine closed output before token: " + awaited + "; exit code " +
                          (code ? std::to_string(*code) : std::string("unknown (process still running)"));
    if (from_errors) message += " (" + detail + ")";
    throw HandshakeError(message, awaited, detail);
}

void EngineAdapter::send(std::string_view command) {
    if (breaks_uci_line(command)) {
        throw std::invalid_argument("A command for the engine cannot hold a line break or NUL character.");
    }
    _running_session()->send(command);
}

void EngineAdapter::_send_option(const std::string& name, const UciOption& option,
                                 const std::optional<OptionValue>& value) {
    send(setoption_command(name, option, value));
    send("isready");
    (void)_read_until("readyok");
}

EngineAdapter::Result EngineAdapter::set_option(std::string_view name, std::optional<OptionValue> value) {
    std::optional<UciOption> option;
    std::string engine;
    {
        std::lock_guard lock(state_mutex_);
        if (const UciOption* known = find_option(uci_options_, name)) option = *known;
        engine = engine_name_.empty() ? "The engine" : engine_name_;
    }
    if (!option) return {false, engine + " has no option " + std::string(name) + "."};
    if (searching()) return {false, "The engine is thinking; apply options between moves."};
    if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr; text && breaks_uci_line(*text)) {
        return {false,
                "The value for " + std::string(name) + " holds a line break or NUL character, which UCI cannot carry."};
    }

    std::lock_guard search(search_lock_);
    search_.settle_new_game();
    _send_option(std::string(name), *option, value);
    if (option->type != "button" && value) {
        std::lock_guard lock(state_mutex_);
        auto same = std::find_if(applied_options_.begin(), applied_options_.end(),
                                 [&](const auto& entry) { return entry.first == name; });
        if (same != applied_options_.end()) {
            same->second = *value;
        } else {
            applied_options_.emplace_back(std::string(name), *value);
        }
    }
    return {true, ""};
}

EngineAdapter::Result EngineAdapter::configure_opening_book(const std::string& book_path) {
    bool has_file_option;
    {
        std::lock_guard lock(state_mutex_);
        has_file_option = std::any_of(uci_options_.begin(), uci_options_.end(), [](const NamedOption& named) {
            return named.option.type == "string" && _contains_ci(named.name, "book");
        });
    }
    if (!has_file_option) return {false, "This engine does not advertise a configurable opening-book file option."};
    if (breaks_uci_line(book_path)) {
        return {false, "The book path holds a line break or NUL character, which UCI cannot carry."};
    }
    std::lock_guard search(search_lock_);
    search_.settle_new_game();
    _apply_book(book_path);
    std::lock_guard lock(state_mutex_);
    auto file_option = std::find_if(uci_options_.begin(), uci_options_.end(), [](const NamedOption& named) {
        return named.option.type == "string" && _contains_ci(named.name, "book");
    });
    return {true, file_option == uci_options_.end() ? std::string() : file_option->name};
}

void EngineAdapter::_apply_book(const std::string& book_path) {
    std::vector<std::string> commands;
    {
        std::lock_guard lock(state_mutex_);
        bool file_set = false;
        for (const NamedOption& named : uci_options_) {
            if (!file_set && named.option.type == "string" && _contains_ci(named.name, "book")) {
                commands.insert(commands.begin(), "setoption name " + named.name + " value " + book_path);
                file_set = true;
            } else if (named.option.type == "check" && _contains_ci(named.name, "book")) {
                commands.push_back("setoption name " + named.name + " value true");
            }
        }
        if (!file_set) return;
    }
    for (const std::string& command : commands) send(command);
    send("isready");
    (void)_read_until("readyok");
    std::lock_guard lock(state_mutex_);
    book_path_ = book_path;
}

void EngineAdapter::_mark_stop_deaf() {
    std::lock_guard lock(state_mutex_);
    honours_stop_ = false;
}

void EngineAdapter::_restart() {
    if (auto session = _session()) session->kill();
    {
        std::lock_guard lock(state_mutex_);
        ++restarts_;
    }
    _launch();
    search_.new_game();  // the new run starts from a new game
    if (const auto book = book_path()) {
        try {
            _apply_book(*book);
        } catch (const std::exception&) {
            // The engine then runs with its own book setting.
        }
    }
    _reapply_options();
}

void EngineAdapter::_reapply_options() {
    for (const auto& [name, value] : applied_options()) {
        std::optional<UciOption> option;
        {
            std::lock_guard lock(state_mutex_);
            if (const UciOption* known = find_option(uci_options_, name)) option = *known;
        }
        if (!option) continue;
        try {
            _send_option(name, *option, value);
        } catch (const std::exception&) {
            // The engine then runs with its default for this option.
        }
    }
}

void EngineAdapter::close() noexcept {
    std::shared_ptr<EngineProcess> session;
    bool honours;
    {
        std::lock_guard lock(state_mutex_);
        if (closed_) return;
        closed_ = true;
        session = session_;
        honours = honours_stop_;
    }
    command_file_.remove();
    if (!session) return;
    try {
        if (honours) session->send("stop");
        session->send("quit");
    } catch (const std::exception&) {
        // An engine that has gone cannot be asked to quit; the job below ends it.
    }
    const bool output_closed = session->output_closed().wait_for(CLOSE_OUTPUT_WAIT);
    const auto exit_wait = output_closed ? CLOSE_EXIT_WAIT : std::chrono::milliseconds(CLOSE_OUTPUT_WAIT);
    if (!session->wait_for_exit(exit_wait)) {
        session->kill_process();
        (void)session->wait_for_exit(CLOSE_KILL_WAIT);
    }
    session->end_job();
    session->close_input();
    session->join_readers(READER_JOIN_WAIT);
}

std::optional<std::string> EngineAdapter::best_move_from_fen(const SearchRequest& request) {
    return search_.best_move(request);
}

bool EngineAdapter::stop_search() { return search_.stop(); }

void EngineAdapter::new_game(const std::optional<std::string>& start_fen) { search_.new_game(start_fen); }

void EngineAdapter::clear_search() { record_.clear(); }

bool EngineAdapter::searching() const { return search_.searching(); }

void EngineAdapter::set_machine_exchange(std::shared_ptr<MachineExchange> exchange) {
    search_.set_machine_exchange(std::move(exchange));
}

const KeyTable* EngineAdapter::machine_info() const {
    return machine_exchange_ ? &machine_exchange_->keys() : nullptr;
}

void EngineAdapter::send_machine_commands(const std::vector<std::string>& lines) { (void)command_file_.write(lines); }

void EngineAdapter::clear_machine_commands() { send_machine_commands({"clear"}); }

bool EngineAdapter::collect_machine_info() {
    if (!machine_exchange_) return false;
    const auto found = machine_exchange_->collect();
    if (!found) return false;
    std::string line = "info";
    if (found->depth) line += " depth " + std::to_string(*found->depth);
    if (found->score) line += " score " + *found->score;
    if (found->nodes) line += " nodes " + std::to_string(*found->nodes);
    if (found->pv) line += " pv " + *found->pv;
    SearchInfo info = parse_info_line(line);
    if (found->book) info.book = true;
    record_.note_machine_info(info);
    return true;
}

std::string EngineAdapter::machine_display_text() const { return machine_->text(); }

std::vector<std::string> EngineAdapter::machine_lcd_rows(std::size_t width) const {
    std::vector<std::string> rows;
    if (const KeyTable* keys = machine_info(); keys && keys->line) {
        const std::string line = machine_->segment_line();
        if (!trim(line).empty()) {
            const SearchInfo status = record_.status();
            MachineReading latest;
            latest.depth = status.depth;
            latest.pv = status.pv;
            rows.push_back(utf8_prefix(info_row(*keys, line, &latest, searching()), width));
        }
    }
    for (std::string& row : machine_->lcd_rows(width)) rows.push_back(std::move(row));
    return rows;
}

std::vector<DisplayHistoryEntry> EngineAdapter::machine_display_log() const {
    double launched;
    {
        std::lock_guard lock(state_mutex_);
        launched = launched_at_;
    }
    std::vector<DisplayHistoryEntry> log = machine_->history();
    for (DisplayHistoryEntry& entry : log) entry.time = std::max(0.0, entry.time - launched);
    return log;
}

SearchInfo EngineAdapter::get_status() const { return record_.status(); }

bool EngineAdapter::is_book_move() const { return record_.is_book_move(); }

std::vector<std::string> EngineAdapter::get_output() const { return record_.output(); }

std::vector<SearchInfo> EngineAdapter::get_search_rows() const { return record_.rows(); }

std::string EngineAdapter::get_search_fen() const { return record_.fen(); }

std::vector<TimedLine> EngineAdapter::get_timed_output() const {
    const auto session = _session();
    return record_.timed_output(session ? session->launch_time() : std::chrono::steady_clock::time_point());
}

std::string EngineAdapter::no_move_note() const { return record_.no_move_note(); }

std::string EngineAdapter::engine_name() const {
    std::lock_guard lock(state_mutex_);
    return engine_name_;
}

UciOptions EngineAdapter::uci_options() const {
    std::lock_guard lock(state_mutex_);
    return uci_options_;
}

AppliedOptions EngineAdapter::applied_options() const {
    std::lock_guard lock(state_mutex_);
    return applied_options_;
}

std::optional<std::string> EngineAdapter::book_path() const {
    std::lock_guard lock(state_mutex_);
    return book_path_;
}

bool EngineAdapter::honours_stop() const {
    std::lock_guard lock(state_mutex_);
    return honours_stop_;
}

int EngineAdapter::restarts() const {
    std::lock_guard lock(state_mutex_);
    return restarts_;
}

long EngineAdapter::process_id() const {
    auto session = _session();
    return session ? session->id() : 0;
}

std::optional<int> EngineAdapter::exit_code(std::chrono::milliseconds limit) const {
    auto session = _session();
    return session ? session->wait_for_exit(limit) : std::nullopt;
}

}  // namespace kx
