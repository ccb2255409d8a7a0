/*
 * Turns a position and the engine's chosen move into a waiting time in milliseconds.
 * think_position reduces the board to a few counts and flags, think_window gives the range of the
 * base time, and human_think_time_ms joins the two with random draws and the factor from
 * think_factor. The one state kept between calls is the generator behind process_random_source,
 * shared by all the sources it returns.
 */
#include "core/game/human_think.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

// En passant is tested by kind because its target square is empty. Castling is ruled out before
// the target is looked at, so a piece standing there does not count as taken.
bool _is_capture(const chess::Board& board, chess::Move move) {
    return move.kind() == chess::MoveKind::EN_PASSANT ||
           (move.kind() != chess::MoveKind::CASTLING && board.piece_on(move.to()) != chess::NO_PIECE);
}

}  // namespace

ThinkPosition think_position(const chess::Board& before, std::string_view engine_move,
                             std::optional<chess::Move> last_move, bool book) {
    const chess::MoveList legal = chess::generate_legal(before);
    ThinkPosition position{
        .legal_moves = static_cast<int>(legal.size()),
        .in_check = before.in_check(),
        .book = book,
        .fullmove_number = before.fullmove_number(),
        .pieces = chess::popcount(before.occupied()),
    };
    for (const chess::Move move : legal) position.captures += _is_capture(before, move);
    const auto engine = chess::parse_uci_move(before, engine_move);
    // An engine move that does not parse leaves this false; the other fields do not depend on it.
    position.recapture = engine && last_move && _is_capture(before, *engine) && engine->to() == last_move->to();
    return position;
}

ThinkWindow think_window(bool quellon, const EngineControl& control) {
    if (!quellon) return {HUMAN_THINK.base_min_s, HUMAN_THINK.base_max_s};
    // The default level must be in the table: its lookup is evaluated and dereferenced even when
    // the asked level is found.
    const QuellonLevel level = find_level(control.level).value_or(*find_level(DEFAULT_LEVEL));
    return {level.think_min_ms / 1000.0, level.think_max_ms / 1000.0};
}

RandomSource process_random_source() {
    return [] {
        static std::mutex mutex;
        static std::mt19937_64 engine{std::random_device{}()};
        std::lock_guard lock(mutex);
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

double think_factor(const ThinkPosition& position) {
    const HumanThinkTable& t = HUMAN_THINK;
    if (position.legal_moves <= 1) return t.forced_factor;
    if (position.in_check && position.legal_moves <= 3) return t.check_evasion_factor;
    if (position.recapture) return t.recapture_factor;
    if (position.book || position.fullmove_number <= t.opening_moves) return t.opening_factor;
    if (position.pieces <= t.endgame_pieces) return t.endgame_factor;
    if (position.legal_moves >= t.complex_moves && position.captures >= t.complex_captures) return t.complex_factor;
    return 1.0;
}

std::int64_t human_think_time_ms(const ThinkPosition& position, ThinkWindow window,
                                 std::optional<std::int64_t> budget_ms, const RandomSource& random) {
    // With a window of 2.5 to 6.0 and a draw of 0.5 the base is 4.25 s; an opening factor of 0.35
    // makes it about 1.49 s.
    const double base = window.min_s + (window.max_s - window.min_s) * random();
    double factor = think_factor(position);
    if (random() < HUMAN_THINK.long_think_chance) factor *= HUMAN_THINK.long_think_factor;
    double seconds = std::clamp(base * factor, HUMAN_THINK.min_s, HUMAN_THINK.max_s);
    // Applied after the clamp, so a short budget can go below the minimum: 500 ms allows at most
    // 0.3 s.
    if (budget_ms) seconds = std::min(seconds, static_cast<double>(*budget_ms) * HUMAN_THINK.clock_share / 1000);
    return static_cast<std::int64_t>(std::nearbyint(seconds * 1000));
}

}  // namespace kx
