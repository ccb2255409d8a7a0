#include "core/match/engine_match_runner.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"
#include "core/engine/engine_adapter.h"
#include "core/engine/engine_starter.h"

namespace kx {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* STARTING_ENGINES = "STARTING ENGINES";
constexpr const char* MATCH_IN_PROGRESS = "MATCH IN PROGRESS";
constexpr const char* MATCH_STOPPED = "MATCH STOPPED";
constexpr const char* MOVE_LIMIT_REACHED = "MOVE LIMIT REACHED";
constexpr const char* GAME_OVER = "GAME OVER";
constexpr auto PAUSE_STEP = std::chrono::milliseconds(100);
// An engine past its remaining time has lost whatever it answers; this little is waited before
// it is closed, so the time it did use is what the clock shows.
constexpr std::int64_t FORFEIT_CLOSE_MS = 100;
// How long an engine whose move did not come is given to show that its process has ended.
constexpr auto EXIT_CODE_WAIT = std::chrono::milliseconds(500);

// A failure that one side's engine caused.
class SideFailure : public std::runtime_error {
public:
    SideFailure(const std::string& text, chess::Color side) : std::runtime_error(text), side(side) {}
    chess::Color side;
};

const char* _termination_name(chess::Termination termination) {
    switch (termination) {
        case chess::Termination::CHECKMATE:
            return "CHECKMATE";
        case chess::Termination::STALEMATE:
            return "STALEMATE";
        case chess::Termination::INSUFFICIENT_MATERIAL:
            return "INSUFFICIENT MATERIAL";
        case chess::Termination::SEVENTYFIVE_MOVES:
            return "SEVENTYFIVE MOVES";
        case chess::Termination::FIVEFOLD_REPETITION:
            return "FIVEFOLD REPETITION";
        case chess::Termination::FIFTY_MOVES:
            return "FIFTY MOVES";
        case chess::Termination::THREEFOLD_REPETITION:
            return "THREEFOLD REPETITION";
    }
    return GAME_OVER;
}

double _ms_since(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The score an "info" line gives for the main line, when it gives an exact one.
std::optional<Score> _main_line_score(std::string_view line) {
    if (!line.starts_with("info")) return std::nullopt;
    const SearchInfo info = parse_info_line(line);
    if (!info.score || info.score->bound != Score::Bound::exact) return std::nullopt;
    if (info.multipv && *info.multipv != 1) return std::nullopt;
    return info.score;
}

template <typename Fill>
MatchEvent _event(MatchEventType type, Fill fill) {
    MatchEvent event;
    event.type = type;
    fill(event);
    return event;
}

}  // namespace

EngineMatchRunner::EngineMatchRunner(EngineSpec white, EngineSpec black, MatchSettings settings, MatchEventSink sink,
                                     RunnerOptions options)
    : specs_{std::move(white), std::move(black)},
      settings_(std::move(settings)),
      sink_(std::move(sink)),
      options_(std::move(options)) {
    if (settings_.clock) clock_.emplace(*settings_.clock);
}

EngineMatchRunner::~EngineMatchRunner() { _close_engines(); }

chess::Board EngineMatchRunner::run(std::optional<int> max_plies) {
    chess::Board board;
    try {
        _play(board, max_plies);
    } catch (const SideFailure& failure) {
        _fail(board, failure.what(), failure.side);
    } catch (const std::exception& failure) {
        _fail(board, failure.what(), std::nullopt);
    }
    _close_engines();
    std::lock_guard lock(mutex_);
    adapters_[chess::WHITE].reset();
    adapters_[chess::BLACK].reset();
    return board;
}

void EngineMatchRunner::pause() {
    std::lock_guard lock(mutex_);
    may_go_on_ = false;
}

void EngineMatchRunner::resume() {
    {
        std::lock_guard lock(mutex_);
        may_go_on_ = true;
    }
    signal_changed_.notify_all();
}

void EngineMatchRunner::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
    }
    signal_changed_.notify_all();
    _close_engines();
}

void EngineMatchRunner::_play(chess::Board& board, std::optional<int> max_plies) {
    GameHistory history = _set_up(board);
    _emit(_event(MatchEventType::status, [](MatchEvent& e) { e.text = STARTING_ENGINES; }));
    for (const chess::Color side : {chess::WHITE, chess::BLACK}) {
        if (stop_requested_) return _finish(board, "*", MATCH_STOPPED);
        _start_engine(side);
    }
    if (stop_requested_) return _finish(board, "*", MATCH_STOPPED);
    _emit(_event(MatchEventType::status, [](MatchEvent& e) { e.text = MATCH_IN_PROGRESS; }));
    if (clock_) _emit_clock();

    Adjudicator adjudicator(options_.adjudication);
    while (!stop_requested_ && !chess::outcome(board, true)) {
        if (max_plies && board.move_stack_size() >= static_cast<std::size_t>(*max_plies))
            return _finish(board, "*", MOVE_LIMIT_REACHED);
        if (!_hold(board)) break;
        const chess::Color side = board.side_to_move();
        const Answer answer = _ask(side, board, history);
        if (stop_requested_) break;
        if (clock_ && clock_->record_move(side, answer.elapsed_ms)) {
            _emit_clock();
            const chess::Color opponent = side == chess::WHITE ? chess::BLACK : chess::WHITE;
            const std::string name = side_name(side);
            if (chess::has_insufficient_material(board, opponent))
                return _finish(board, "1/2-1/2", name + " TIME EXPIRED, NO MATING MATERIAL");
            return _finish(board, side == chess::WHITE ? "0-1" : "1-0", name + " LOST ON TIME");
        }
        const std::optional<chess::Move> move = answer.move ? chess::parse_uci_move(board, *answer.move) : std::nullopt;
        if (!move) throw SideFailure(_no_move_text(side, answer), side);

        const int fullmove = board.fullmove_number();
        MatchEvent played;
        played.type = MatchEventType::move;
        played.side = side;
        played.uci = chess::to_uci(*move);
        played.san = chess::make_san_move(board, *move);
        played.ply = static_cast<int>(board.move_stack_size());
        played.fen = chess::write_fen(board);
        history.moves.push_back(played.uci);
        _emit(std::move(played));
        if (clock_) _emit_clock();
        const std::optional<Adjudicated> adjudicated = adjudicator.after_move(side, answer.score, fullmove);
        if (adjudicated && !chess::outcome(board, true))
            return _finish(board, adjudicated->result, adjudicated->reason);
    }
    if (stop_requested_) return _finish(board, "*", MATCH_STOPPED);
    const std::optional<chess::Outcome> outcome = chess::outcome(board, true);
    if (!outcome) return _finish(board, "*", GAME_OVER);
    _finish(board, outcome->result(), _termination_name(outcome->termination));
}

GameHistory EngineMatchRunner::_set_up(chess::Board& board) const {
    const MatchOpening& opening = options_.opening;
    GameHistory history{std::string(chess::START_FEN), {}};
    if (!opening.fen.empty()) {
        chess::Parsed<chess::Board> start = chess::read_fen(opening.fen, chess::FenMode::TOLERANT);
        if (!start) throw std::invalid_argument("The opening position cannot be read: " + start.error);
        board = *start.value;
        history.start_fen = chess::write_fen(board);
    }
    for (const std::string& text : opening.moves) {
        const std::optional<chess::Move> move = chess::parse_uci_move(board, text);
        if (!move) throw std::invalid_argument("The opening move " + text + " is not legal.");
        board.make_move(*move);
        history.moves.push_back(text);
    }
    return history;
}

void EngineMatchRunner::_start_engine(chess::Color side) {
    const EngineSpec& spec = specs_[side];
    EngineStartRequest request{spec.path, spec, {}, EngineAdapter::handshake_timeout_for(spec.path, spec.own_pace),
                               [this] { return stop_requested_.load(); }};
    EngineStartOutcome started = start_engine(request);
    // A stop during the handshake ends it: the game ends as stopped, not as the engine's failure.
    if (!started.adapter && stop_requested_) return;
    if (!started.adapter) throw SideFailure(started.error, side);
    {
        std::lock_guard lock(mutex_);
        if (!stop_requested_) {
            adapters_[side] = std::move(started.adapter);
            return;
        }
    }
    started.adapter->close();
}

bool EngineMatchRunner::_hold(const chess::Board& board) {
    {
        std::lock_guard lock(mutex_);
        if (may_go_on_) return true;
    }
    last_bestmove_at_.reset();
    const std::string fen = chess::write_fen(board);
    _emit(_event(MatchEventType::paused, [&](MatchEvent& e) { e.fen = fen; }));
    {
        std::unique_lock lock(mutex_);
        while (!may_go_on_ && !stop_requested_) signal_changed_.wait_for(lock, PAUSE_STEP);
        if (stop_requested_) return false;
    }
    _emit(_event(MatchEventType::resumed, [&](MatchEvent& e) { e.fen = fen; }));
    return true;
}

EngineMatchRunner::Answer EngineMatchRunner::_ask(chess::Color side, const chess::Board& board,
                                                  const GameHistory& history) {
    Answer answer;
    const std::shared_ptr<EngineAdapter> adapter = _adapter(side);
    if (!adapter) return answer;  // stopped meanwhile
    SearchRequest request{chess::write_fen(board), _limits(side), history, nullptr};
    request.output = [this, side, &answer](std::string_view line) {
        if (line.starts_with("bestmove")) last_bestmove_at_ = SteadyClock::now();
        if (std::optional<Score> score = _main_line_score(line)) answer.score = score;
        _emit(_event(MatchEventType::output, [&](MatchEvent& e) {
            e.side = side;
            e.line = line;
        }));
    };
    const auto start = SteadyClock::now();
    if (last_bestmove_at_) overheads_ms_.push_back(_ms_since(*std::exchange(last_bestmove_at_, std::nullopt)));
    watchdog_.arm(start + std::chrono::milliseconds(_patience_ms(side, request.limits, request.fen)),
                  [adapter] { adapter->close(); });
    std::exception_ptr failure;
    try {
        answer.move = adapter->best_move_from_fen(request);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    answer.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    answer.timed_out = watchdog_.disarm();
    // A dialogue that broke because the engine died, was closed by the watchdog or by a stop is
    // judged as a missing move; anything else is a failure of its own.
    if (failure && !answer.timed_out && !stop_requested_ && !adapter->exit_code(EXIT_CODE_WAIT))
        std::rethrow_exception(failure);
    return answer;
}

SearchLimits EngineMatchRunner::_limits(chess::Color side) const {
    SearchLimits limits;
    const MatchSettings& settings = options_.own_limits[side] ? *options_.own_limits[side] : settings_;
    if (specs_[side].own_pace) {
        limits.own_pace = true;
    } else if (settings.depth) {
        limits.depth = settings.depth;
    } else if (settings.movetime_ms) {
        limits.movetime_ms = *settings.movetime_ms;
    } else if (clock_) {
        limits.clock = clock_->go_arguments(side);
    }
    return limits;
}

std::int64_t EngineMatchRunner::_patience_ms(chess::Color side, const SearchLimits& limits,
                                             const std::string& fen) const {
    if (limits.kind() == SearchKind::clock) return clock_->remaining_ms(side) + FORFEIT_CLOSE_MS;
    if (limits.kind() == SearchKind::movetime) return limits.movetime_ms + options_.no_move_grace_ms;
    return std::llround(search_timeout_s(limits, fen) * 1000) + options_.no_move_grace_ms;
}

std::string EngineMatchRunner::_no_move_text(chess::Color side, const Answer& answer) const {
    const std::string name = side_name(side);
    if (answer.move) return name + " returned an invalid move: " + *answer.move;
    if (!answer.timed_out) {
        if (const std::shared_ptr<EngineAdapter> adapter = _adapter(side))
            if (const std::optional<int> code = adapter->exit_code(EXIT_CODE_WAIT))
                return name + " engine stopped running (exit code " + std::to_string(*code) + ")";
    }
    return name + " returned no move within the time limit";
}

std::shared_ptr<EngineAdapter> EngineMatchRunner::_adapter(chess::Color side) const {
    std::lock_guard lock(mutex_);
    return adapters_[side];
}

void EngineMatchRunner::_close_engines() {
    std::shared_ptr<EngineAdapter> adapters[2];
    {
        std::lock_guard lock(mutex_);
        adapters[0] = adapters_[0];
        adapters[1] = adapters_[1];
    }
    for (const auto& adapter : adapters)
        if (adapter) adapter->close();
}

void EngineMatchRunner::_emit(MatchEvent event) const {
    if (sink_) sink_(std::move(event));
}

void EngineMatchRunner::_emit_clock() const {
    _emit(_event(MatchEventType::clock, [&](MatchEvent& e) { e.clock = clock_->state(); }));
}

void EngineMatchRunner::_finish(const chess::Board& board, std::string result, std::string reason) const {
    _emit(_event(MatchEventType::finished, [&](MatchEvent& e) {
        e.fen = chess::write_fen(board);
        e.result = std::move(result);
        e.reason = std::move(reason);
    }));
}

void EngineMatchRunner::_fail(const chess::Board& board, const std::string& text,
                              std::optional<chess::Color> side) const {
    if (stop_requested_) return _finish(board, "*", MATCH_STOPPED);
    _emit(_event(MatchEventType::error, [&](MatchEvent& e) {
        e.text = text;
        e.failed_side = side;
    }));
}

}  // namespace kx
