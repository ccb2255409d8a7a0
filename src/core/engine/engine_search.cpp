// The search dialogue of EngineAdapter: position, go, the wait for the move, MOVE NOW, the
// restart of an engine that does not answer "stop", and new games.

#include <algorithm>
#include <cstdio>

#include "core/base/diagnostic_log.h"
#include "core/engine/engine_adapter.h"
#include "core/base/text_lines.h"

namespace kx {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto MIN_WAIT = std::chrono::milliseconds(50);
constexpr auto ENTRY_SYNC_READ_S = 0.5;
constexpr const char* NO_EDIT_MODE_NOTE =
    "the computer's emulation could not enter this position; its plugin interface has no edit mode";

Clock::duration _seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double _since(Clock::time_point start, Clock::time_point now = Clock::now()) {
    return std::chrono::duration<double>(now - start).count();
}

std::string _one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

bool _real_move(std::string_view move) {
    return !move.empty() && std::find(std::begin(NO_MOVE), std::end(NO_MOVE), move) == std::end(NO_MOVE);
}

// The second word of a "bestmove" line, empty when there is none.
std::string _move_of(std::string_view line) {
    line.remove_prefix(std::min(line.size(), std::string_view("bestmove").size()));
    line = trim(line);
    return std::string(line.substr(0, line.find_first_of(" \t")));
}

bool _unsafe(const SearchRequest& request) {
    if (breaks_uci_line(request.fen)) return true;
    if (!request.history) return false;
    return breaks_uci_line(request.history->start_fen) ||
           std::any_of(request.history->moves.begin(), request.history->moves.end(),
                       [](const std::string& move) { return breaks_uci_line(move); });
}

void _tell(const OutputCallback& output, std::string_view line) {
    if (output) output(line);
}

}  // namespace

bool EngineAdapter::searching() const {
    std::lock_guard lock(flags_mutex_);
    return searching_ || starting_ > 0;
}

std::optional<std::string> EngineAdapter::best_move_from_fen(const SearchRequest& request) {
    if (_unsafe(request)) {
        throw std::invalid_argument("The position cannot be sent: it holds a line break or NUL character.");
    }
    const SearchLimits& limits = request.limits;
    const bool own_pace = limits.kind() == SearchKind::own_pace;
    bool went = false;
    {
        std::lock_guard flags(flags_mutex_);
        ++starting_;
        interrupt_pending_ = false;
    }
    std::lock_guard search(search_lock_);
    // Whatever ends the search, even a failure, it is over.
    struct SearchEnd {
        EngineAdapter& adapter;
        const bool& went;
        ~SearchEnd() {
            std::lock_guard flags(adapter.flags_mutex_);
            if (!went) --adapter.starting_;
            adapter.searching_ = false;
            adapter.own_pace_search_ = false;
        }
    } search_end{*this, went};

    auto session = _running_session();
    std::shared_ptr<MachineExchange> exchange;
    {
        std::lock_guard lock(state_mutex_);
        exchange = exchange_;
    }
    {
        std::lock_guard lock(info_mutex_);
        no_move_note_.clear();
    }

    // The user took moves back: an emulated computer only takes the final move of a position,
    // so it is reset and given the whole game again.
    bool takeback_reset = false;
    if (own_pace && request.history) {
        std::lock_guard flags(flags_mutex_);
        const auto& moves = request.history->moves;
        const bool extends =
            moves.size() >= moves_sent_.size() && std::equal(moves_sent_.begin(), moves_sent_.end(), moves.begin());
        if (!newgame_pending_ && !moves_sent_.empty() && game_start_ == request.history->start_fen && !extends) {
            newgame_pending_ = true;
            takeback_reset = true;
        }
    }
    if (takeback_reset) {
        diagnostic_log(
            "takeback: the moves no longer extend what the emulated computer was given; it is reset and the game "
            "entered again");
        _tell(request.output, "KELMORATHIX: takeback, the computer is reset and the whole game entered again");
    }
    const std::vector<std::string> moves = request.history ? request.history->moves : std::vector<std::string>{};
    if (exchange) exchange->prepare_search(moves);
    if (exchange || own_pace) {
        std::lock_guard flags(flags_mutex_);
        moves_sent_ = moves;
    }

    _settle_new_game();
    session->output().discard_lines();
    _start_new_game_if_due(request);
    if (takeback_reset) _reapply_options();

    const std::string position = position_command(request.fen, request.history);
    {
        std::lock_guard flags(flags_mutex_);
        current_position_ = position;
    }
    session->send(position);
    const Clock::time_point go_time = Clock::now();
    session->send(go_command(limits));
    {
        std::lock_guard lock(info_mutex_);
        last_info_ = {};
        last_book_ = false;
        last_output_.clear();
        search_rows_.clear();
        search_fen_ = request.fen;
    }
    const bool entry_sync = exchange && exchange->syncs_entry();
    if (entry_sync) session->send("isready");

    {
        std::lock_guard flags(flags_mutex_);
        searching_ = true;
        own_pace_search_ = own_pace;
        --starting_;
        went = true;
        if (std::exchange(interrupt_pending_, false)) {
            try {
                if (honours_stop() && !own_pace) session->send("stop");
            } catch (const EngineNotRunning&) {
                // The wait below meets the end of the output.
            }
            session->output().push_interrupt();
        }
    }
    auto move = _wait_for_move(*session, request, go_time, entry_sync);
    if (!move || *move == "----") return std::nullopt;
    return move;
}

void EngineAdapter::_start_new_game_if_due(const SearchRequest& request) {
    const std::optional<std::string> start =
        request.history ? std::optional<std::string>(request.history->start_fen) : std::nullopt;
    bool due;
    {
        std::lock_guard flags(flags_mutex_);
        due = newgame_pending_ || !start || start != game_start_;
    }
    if (due) {
        send("ucinewgame");
        std::shared_ptr<MachineExchange> exchange;
        {
            std::lock_guard lock(state_mutex_);
            exchange = exchange_;
        }
        if (exchange) exchange->machine_reset();
        send("isready");
        (void)_read_until("readyok");
    }
    std::lock_guard flags(flags_mutex_);
    if (due) newgame_pending_ = false;
    game_start_ = start;
}

std::optional<std::string> EngineAdapter::_wait_for_move(EngineProcess& session, const SearchRequest& request,
                                                         Clock::time_point go_time, bool entry_sync) {
    const bool own_pace = request.limits.kind() == SearchKind::own_pace;
    std::shared_ptr<MachineExchange> exchange;
    {
        std::lock_guard lock(state_mutex_);
        exchange = exchange_;
    }
    Clock::time_point deadline = Clock::now() + _seconds(search_timeout_s(request.limits, request.fen));
    bool stop_sent = false;
    std::optional<Clock::time_point> interrupt_deadline;
    std::optional<Clock::time_point> repeat_at;

    while (true) {
        Clock::time_point now = Clock::now();
        if (interrupt_deadline && now >= *interrupt_deadline) return _quick_move_after_restart(request.output);
        try {
            if (repeat_at && now >= *repeat_at) {
                session.send("stop");
                repeat_at = now + _seconds(timings_.stop_repeat_s);
                _log_move_now("stop repeated", go_time);
            }
            if (now >= deadline) {
                if (stop_sent || session.ended()) return std::nullopt;
                session.send("stop");
                stop_sent = true;
                deadline = now + _seconds(timings_.stop_grace_s);
                continue;
            }
        } catch (const EngineNotRunning&) {
            return std::nullopt;
        }

        Clock::time_point until = deadline;
        if (interrupt_deadline) until = std::min(until, *interrupt_deadline);
        if (repeat_at) until = std::min(until, *repeat_at);
        auto entry = session.output().pop(std::max<Clock::duration>(until - now, MIN_WAIT));
        if (!entry) continue;
        now = Clock::now();
        if (entry->kind == OutputEntry::Kind::end) return std::nullopt;
        if (entry->kind == OutputEntry::Kind::interrupt) {
            if (!own_pace) {
                if (!interrupt_deadline)
                    interrupt_deadline =
                        now + (honours_stop() ? _seconds(timings_.stop_reply_s) : Clock::duration::zero());
                continue;
            }
            if (repeat_at) continue;
            if (exchange) exchange->interrupting();
            try {
                session.send("stop");
            } catch (const EngineNotRunning&) {
                return std::nullopt;
            }
            stop_sent = true;
            repeat_at = now + _seconds(timings_.stop_repeat_s);
            _log_move_now("stop sent", go_time);
            continue;
        }

        const std::string line(trim(entry->text));
        if (line.empty()) continue;
        if (line == "readyok") {
            if (entry_sync) {
                entry_sync = false;
                exchange->moves_entered(_since(go_time, now));
            }
            continue;
        }
        if (line.starts_with("info")) {
            _note_info_line(line, now);
            _tell(request.output, line);
            continue;
        }
        if (!line.starts_with("bestmove")) continue;

        _note_protocol_line(line, now);
        if (entry_sync) {
            try {
                (void)_read_until("readyok", ENTRY_SYNC_READ_S);
            } catch (const std::exception&) {
                // The move stands; the plugin's late answer is thrown away by the next search.
            }
        }
        _tell(request.output, line);
        std::string move = _move_of(line);
        if (move == "----") {
            {
                std::lock_guard lock(info_mutex_);
                no_move_note_ = NO_EDIT_MODE_NOTE;
            }
            diagnostic_log(std::string("no move: ") + NO_EDIT_MODE_NOTE);
        }
        if (_real_move(move)) {
            if (exchange || own_pace) {
                std::lock_guard flags(flags_mutex_);
                moves_sent_.push_back(move);
            }
            if (exchange) exchange->machine_moved(move);
            std::lock_guard lock(info_mutex_);
            const bool searched = last_info_.depth.value_or(0) != 0 || last_info_.nodes.value_or(0) != 0;
            if (!searched && _since(go_time, now) < BOOK_INFERENCE_MAX_S) {
                last_book_ = true;
                last_info_.book = true;
            }
        }
        if (move.empty()) return std::nullopt;
        return move;
    }
}

void EngineAdapter::_note_protocol_line(const std::string& line, Clock::time_point when) {
    std::lock_guard lock(info_mutex_);
    last_output_.push_back(line);
    timed_output_.emplace_back(when, line);
    if (timed_output_.size() > TIMED_OUTPUT_LINES) timed_output_.pop_front();
}

void EngineAdapter::_note_info_line(const std::string& line, Clock::time_point when) {
    const SearchInfo info = parse_info_line(line);
    _note_protocol_line(line, when);
    std::lock_guard lock(info_mutex_);
    if (last_output_.size() > RAW_OUTPUT_LINES) last_output_.pop_front();
    if (info.empty()) return;
    last_info_.merge(info);
    if (info.book) last_book_ = true;
    note_search_row(search_rows_, info);
}

std::optional<std::string> EngineAdapter::_quick_move_after_restart(const OutputCallback& output) {
    {
        std::lock_guard lock(state_mutex_);
        honours_stop_ = false;
    }
    try {
        _restart();
        const std::string name = engine_name();
        _tell(output, "info string " + (name.empty() ? std::string("engine") : name) +
                          " does not answer stop: restarted for a quick move");
        send("ucinewgame");
        std::shared_ptr<MachineExchange> exchange;
        {
            std::lock_guard lock(state_mutex_);
            exchange = exchange_;
        }
        if (exchange) exchange->machine_reset();
        send("isready");
        (void)_read_until("readyok");
        std::string position;
        {
            std::lock_guard flags(flags_mutex_);
            newgame_pending_ = false;
            position = current_position_;
        }
        send(position);
        send("go movetime " + std::to_string(QUICK_MOVE_MS));
        auto session = _running_session();
        const Clock::time_point give_up = Clock::now() + _seconds(timings_.quick_move_wait_s);
        for (Clock::time_point now = Clock::now(); now < give_up; now = Clock::now()) {
            auto entry = session->output().pop(give_up - now);
            if (!entry || entry->kind == OutputEntry::Kind::end) return std::nullopt;
            if (entry->kind != OutputEntry::Kind::line) continue;
            const std::string_view line = trim(entry->text);
            if (!line.starts_with("bestmove")) continue;
            std::string move = _move_of(line);
            if (move.empty() || move == "(none)" || move == "0000") return std::nullopt;
            return move;
        }
    } catch (const std::exception& error) {
        diagnostic_log(std::string("quick move after a restart failed: ") + error.what());
    }
    return std::nullopt;
}

void EngineAdapter::_log_move_now(const char* what, Clock::time_point go_time) const {
    std::string message = std::string("MOVE NOW: ") + what + " " + _one_decimal(_since(go_time)) + " s into the search";
    if (std::string_view(what) == "stop sent") {
        message += ", repeated every " + std::to_string(static_cast<int>(timings_.stop_repeat_s)) +
                   " s until the computer moves";
    }
    diagnostic_log(message);
}

bool EngineAdapter::stop_search() {
    auto session = _session();
    if (!session || session->ended()) return false;
    std::lock_guard flags(flags_mutex_);
    if (!searching_) {
        if (starting_ == 0) return false;
        interrupt_pending_ = true;
        return true;
    }
    if (honours_stop() && !own_pace_search_) {
        try {
            session->send("stop");
        } catch (const EngineNotRunning&) {
            return false;
        }
    }
    session->output().push_interrupt();
    return true;
}

void EngineAdapter::new_game(const std::optional<std::string>& start_fen) {
    auto session = _session();
    std::shared_ptr<MachineExchange> exchange;
    {
        std::lock_guard lock(state_mutex_);
        exchange = exchange_;
    }
    std::lock_guard flags(flags_mutex_);
    if (start_fen && !searching_ && starting_ == 0 && session && !session->ended()) {
        try {
            // The answer is read by the next search or option change, so that an emulated
            // computer's long reset runs while the user thinks.
            session->send("ucinewgame");
            session->send("isready");
            ++readyok_owed_;
            newgame_pending_ = false;
            game_start_ = start_fen;
            moves_sent_.clear();
            if (exchange) exchange->machine_reset();
            return;
        } catch (const EngineNotRunning&) {
            // Announced before the next search instead.
        }
    }
    newgame_pending_ = true;
}

void EngineAdapter::clear_search() {
    std::lock_guard lock(info_mutex_);
    last_info_ = {};
    last_book_ = false;
    last_output_.clear();
    search_rows_.clear();
    search_fen_.clear();
}

SearchInfo EngineAdapter::get_status() const {
    std::lock_guard lock(info_mutex_);
    return last_info_;
}

bool EngineAdapter::is_book_move() const {
    std::lock_guard lock(info_mutex_);
    return last_book_;
}

std::vector<std::string> EngineAdapter::get_output() const {
    std::lock_guard lock(info_mutex_);
    return {last_output_.begin(), last_output_.end()};
}

std::vector<SearchInfo> EngineAdapter::get_search_rows() const {
    std::lock_guard lock(info_mutex_);
    return search_rows_;
}

std::string EngineAdapter::get_search_fen() const {
    std::lock_guard lock(info_mutex_);
    return search_fen_;
}

std::vector<TimedLine> EngineAdapter::get_timed_output() const {
    const auto session = _session();
    const Clock::time_point launched = session ? session->launch_time() : Clock::time_point();
    std::lock_guard lock(info_mutex_);
    std::vector<TimedLine> lines;
    lines.reserve(timed_output_.size());
    for (const auto& [when, line] : timed_output_) lines.push_back({std::max(0.0, _since(launched, when)), line});
    return lines;
}

std::string EngineAdapter::no_move_note() const {
    std::lock_guard lock(info_mutex_);
    return no_move_note_;
}

}  // namespace kx
