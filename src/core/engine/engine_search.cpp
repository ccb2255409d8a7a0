#include "core/engine/engine_search.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/base/diagnostic_log.h"
#include "core/base/steady_seconds.h"
#include "core/base/text_lines.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/search_record.h"
#include "core/machine/machine_exchange.h"

namespace kx {

namespace {

using Clock = EngineSearch::Clock;

constexpr auto MIN_WAIT = std::chrono::milliseconds(50);
constexpr auto ENTRY_SYNC_READ_S = 0.5;
constexpr const char* NO_EDIT_MODE_NOTE =
    "the computer's emulation could not enter this position; its plugin interface has no edit mode";

std::string _one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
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

EngineSearch::EngineSearch(EngineAdapter& engine, SearchRecord& record) : engine_(engine), record_(record) {}

bool EngineSearch::searching() const {
    std::lock_guard lock(mutex_);
    return searching_ || starting_ > 0;
}

void EngineSearch::set_machine_exchange(std::shared_ptr<MachineExchange> exchange) {
    std::lock_guard lock(mutex_);
    exchange_ = std::move(exchange);
}

std::shared_ptr<MachineExchange> EngineSearch::_exchange() const {
    std::lock_guard lock(mutex_);
    return exchange_;
}

void EngineSearch::engine_launched() {
    std::lock_guard lock(mutex_);
    readyok_owed_ = 0;
}

void EngineSearch::settle_new_game() {
    int owed;
    {
        std::lock_guard lock(mutex_);
        owed = std::exchange(readyok_owed_, 0);
    }
    for (; owed > 0; --owed) (void)engine_._read_until("readyok");
}

std::optional<std::string> EngineSearch::best_move(const SearchRequest& request) {
    if (_unsafe(request)) {
        throw std::invalid_argument("The position cannot be sent: it holds a line break or NUL character.");
    }
    const SearchLimits& limits = request.limits;
    const bool own_pace = limits.kind() == SearchKind::own_pace;
    bool went = false;
    {
        std::lock_guard flags(mutex_);
        ++starting_;
        interrupt_pending_ = false;
    }
    std::lock_guard search(engine_.search_lock_);
    // Whatever ends the search, even a failure, it is over.
    struct SearchEnd {
        EngineSearch& search;
        const bool& went;
        ~SearchEnd() {
            std::lock_guard flags(search.mutex_);
            if (!went) --search.starting_;
            search.searching_ = false;
            search.own_pace_search_ = false;
        }
    } search_end{*this, went};

    auto session = engine_._running_session();
    const std::shared_ptr<MachineExchange> exchange = _exchange();
    record_.set_no_move_note({});

    // The user took moves back: an emulated computer only takes the final move of a position,
    // so it is reset and given the whole game again.
    bool takeback_reset = false;
    if (own_pace && request.history) {
        std::lock_guard flags(mutex_);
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
    if (exchange) exchange->prepare_search(request.fen, moves);
    if (exchange || own_pace) {
        std::lock_guard flags(mutex_);
        moves_sent_ = moves;
    }

    settle_new_game();
    session->output().discard_lines();
    _start_new_game_if_due(request);
    if (takeback_reset) engine_._reapply_options();

    const std::string position = position_command(request.fen, request.history);
    {
        std::lock_guard flags(mutex_);
        current_position_ = position;
    }
    session->send(position);
    const Clock::time_point go_time = Clock::now();
    session->send(go_command(limits));
    record_.begin(request.fen);
    const bool entry_sync = exchange && exchange->syncs_entry();
    if (entry_sync) session->send("isready");

    {
        std::lock_guard flags(mutex_);
        searching_ = true;
        own_pace_search_ = own_pace;
        --starting_;
        went = true;
        if (std::exchange(interrupt_pending_, false)) {
            try {
                if (engine_.honours_stop() && !own_pace) session->send("stop");
            } catch (const EngineNotRunning&) {
                // The wait below meets the end of the output.
            }
            session->output().push_interrupt();
        }
    }
    return _wait_for_move(*session, request, go_time, entry_sync);
}

void EngineSearch::_start_new_game_if_due(const SearchRequest& request) {
    const std::optional<std::string> start =
        request.history ? std::optional<std::string>(request.history->start_fen) : std::nullopt;
    bool due;
    {
        std::lock_guard flags(mutex_);
        due = newgame_pending_ || !start || start != game_start_;
    }
    if (due) {
        engine_.send("ucinewgame");
        if (const auto exchange = _exchange()) exchange->machine_reset();
        engine_.send("isready");
        (void)engine_._read_until("readyok");
    }
    std::lock_guard flags(mutex_);
    if (due) newgame_pending_ = false;
    game_start_ = start;
}

std::optional<std::string> EngineSearch::_wait_for_move(EngineProcess& session, const SearchRequest& request,
                                                        Clock::time_point go_time, bool entry_sync) {
    const EngineTimings& timings = engine_.timings_;
    const bool own_pace = request.limits.kind() == SearchKind::own_pace;
    const std::shared_ptr<MachineExchange> exchange = _exchange();
    Clock::time_point deadline = Clock::now() + steady_duration(search_timeout_s(request.limits, request.fen));
    bool stop_sent = false;
    std::optional<Clock::time_point> interrupt_deadline;
    std::optional<Clock::time_point> repeat_at;

    while (true) {
        Clock::time_point now = Clock::now();
        if (interrupt_deadline && now >= *interrupt_deadline) return _quick_move_after_restart(request.output);
        try {
            if (repeat_at && now >= *repeat_at) {
                session.send("stop");
                repeat_at = now + steady_duration(timings.stop_repeat_s);
                _log_move_now("stop repeated", go_time);
            }
            if (now >= deadline) {
                if (stop_sent || session.ended()) return std::nullopt;
                session.send("stop");
                stop_sent = true;
                deadline = now + steady_duration(timings.stop_grace_s);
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
                    interrupt_deadline = now + (engine_.honours_stop() ? steady_duration(timings.stop_reply_s)
                                                                       : Clock::duration::zero());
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
            repeat_at = now + steady_duration(timings.stop_repeat_s);
            _log_move_now("stop sent", go_time);
            continue;
        }

        const std::string line(trim(entry->text));
        if (line.empty()) continue;
        if (line == "readyok") {
            if (entry_sync) {
                entry_sync = false;
                exchange->moves_entered(seconds_since(go_time, now));
            }
            continue;
        }
        if (line.starts_with("info")) {
            record_.note_info_line(line, now);
            _tell(request.output, line);
            continue;
        }
        if (!line.starts_with("bestmove")) continue;

        record_.note_protocol_line(line, now);
        if (entry_sync) {
            try {
                (void)engine_._read_until("readyok", ENTRY_SYNC_READ_S);
            } catch (const std::exception&) {
                // The move stands; the plugin's late answer is thrown away by the next search.
            }
        }
        _tell(request.output, line);
        std::string move = _move_of(line);
        if (move == NO_EDIT_MODE_MOVE) {
            record_.set_no_move_note(NO_EDIT_MODE_NOTE);
            diagnostic_log(std::string("no move: ") + NO_EDIT_MODE_NOTE);
            return std::nullopt;
        }
        if (move.empty()) return std::nullopt;
        if (!is_no_move(move)) {
            if (exchange || own_pace) {
                std::lock_guard flags(mutex_);
                moves_sent_.push_back(move);
            }
            if (exchange) exchange->machine_moved(move);
            if (seconds_since(go_time, now) < BOOK_INFERENCE_MAX_S) record_.infer_book_move();
        }
        // "(none)" and "0000" as the engine gave them.
        return move;
    }
}

std::optional<std::string> EngineSearch::_quick_move_after_restart(const OutputCallback& output) {
    engine_._mark_stop_deaf();
    try {
        engine_._restart();
        const std::string name = engine_.engine_name();
        _tell(output, "info string " + (name.empty() ? std::string("engine") : name) +
                          " does not answer stop: restarted for a quick move");
        engine_.send("ucinewgame");
        if (const auto exchange = _exchange()) exchange->machine_reset();
        engine_.send("isready");
        (void)engine_._read_until("readyok");
        std::string position;
        {
            std::lock_guard flags(mutex_);
            newgame_pending_ = false;
            position = current_position_;
        }
        engine_.send(position);
        engine_.send("go movetime " + std::to_string(QUICK_MOVE_MS));
        auto session = engine_._running_session();
        const Clock::time_point give_up = Clock::now() + steady_duration(engine_.timings_.quick_move_wait_s);
        for (Clock::time_point now = Clock::now(); now < give_up; now = Clock::now()) {
            auto entry = session->output().pop(give_up - now);
            if (!entry || entry->kind == OutputEntry::Kind::end) return std::nullopt;
            if (entry->kind != OutputEntry::Kind::line) continue;
            const std::string_view line = trim(entry->text);
            if (!line.starts_with("bestmove")) continue;
            std::string move = _move_of(line);
            if (is_no_move(move)) return std::nullopt;
            return move;
        }
    } catch (const std::exception& error) {
        diagnostic_log(std::string("quick move after a restart failed: ") + error.what());
    }
    return std::nullopt;
}

void EngineSearch::_log_move_now(const char* what, Clock::time_point go_time) const {
    std::string message =
        std::string("MOVE NOW: ") + what + " " + _one_decimal(seconds_since(go_time)) + " s into the search";
    if (std::string_view(what) == "stop sent") {
        message += ", repeated every " + std::to_string(static_cast<int>(engine_.timings_.stop_repeat_s)) +
                   " s until the computer moves";
    }
    diagnostic_log(message);
}

bool EngineSearch::stop() {
    auto session = engine_._session();
    if (!session || session->ended()) return false;
    std::lock_guard flags(mutex_);
    if (!searching_) {
        if (starting_ == 0) return false;
        interrupt_pending_ = true;
        return true;
    }
    if (engine_.honours_stop() && !own_pace_search_) {
        try {
            session->send("stop");
        } catch (const EngineNotRunning&) {
            return false;
        }
    }
    session->output().push_interrupt();
    return true;
}

void EngineSearch::new_game(const std::optional<std::string>& start_fen) {
    auto session = engine_._session();
    const std::shared_ptr<MachineExchange> exchange = _exchange();
    std::lock_guard flags(mutex_);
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

}  // namespace kx
