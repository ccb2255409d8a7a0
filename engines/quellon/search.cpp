#include "engines/quellon/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/chess/uci_move.h"
#include "engines/quellon/depth_strength.h"
#include "engines/quellon/evaluation.h"

namespace kx::quellon {

using namespace chess;

namespace {

constexpr int ASPIRATION_FROM_DEPTH = 5;
constexpr int ASPIRATION_WINDOW = 30;
// The pruning is kept light: Quellon's levels are fixed depths, and each ply should count.
constexpr int REVERSE_FUTILITY_DEPTH = 3;
constexpr int REVERSE_FUTILITY_MARGIN = 90;  // per ply of depth left
constexpr int NULL_MOVE_REDUCTION = 3;       // and one more for every NULL_MOVE_DEPTH_STEP plies
constexpr int NULL_MOVE_DEPTH_STEP = 8;
constexpr double LATE_MOVE_REDUCTION_BASE = 0.25;
constexpr double LATE_MOVE_REDUCTION_DIVISOR = 5.0;
// A search to a fixed depth from here on (the Grandmaster level) leaves out the reductions that grow
// with depth and move count and extends singular moves: the strongest level buys its strength with
// the time its window gives it.
constexpr int FULL_WIDTH_FIXED_DEPTH = 11;
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int FUTILITY_DEPTH = 3;
constexpr int FUTILITY_MARGIN = 110;  // base and per ply
constexpr int LATE_MOVE_PRUNING_DEPTH = 2;
// A table move whose score no other move comes near is searched one ply deeper.
constexpr int SINGULAR_MIN_DEPTH = 6;
constexpr int SINGULAR_TABLE_DEPTH_SLACK = 3;
constexpr int SINGULAR_MARGIN = 2;  // per ply of depth
constexpr int QUIESCENCE_DELTA = 200;
constexpr int NO_EVAL = -INFINITE_SCORE;
// How often (in nodes) the clock and the stop signal are looked at.
constexpr std::uint64_t CHECK_INTERVAL = 1024;

// Late moves are searched less deep: more the later they come and the deeper the node.
struct ReductionTable {
    std::array<std::array<int, 64>, 64> r{};
    ReductionTable() {
        for (int d = 1; d < 64; ++d)
            for (int m = 1; m < 64; ++m) r[d][m] = int(LATE_MOVE_REDUCTION_BASE + std::log(d) * std::log(m) / LATE_MOVE_REDUCTION_DIVISOR);
    }
};
const ReductionTable REDUCTIONS;

bool has_pieces(const Board& board, Color c) {
    return (board.pieces(c) & ~board.pieces(c, PAWN) & ~board.pieces(c, KING)) != 0;
}

}  // namespace

std::string uci_score(int score) {
    if (score >= MATE_BOUND) return "mate " + std::to_string((MATE_SCORE - score + 1) / 2);
    if (score <= -MATE_BOUND) return "mate " + std::to_string(-(MATE_SCORE + score) / 2);
    return "cp " + std::to_string(score);
}

Searcher::Searcher(TranspositionTable& table, SearchSignals& signals, std::function<void(const std::string&)> emit)
    : table_(table), signals_(signals), emit_(std::move(emit)) {}

SearchResult Searcher::run(const Board& board, const SearchLimits& limits, int overhead_ms) {
    board_ = board;
    placement_[0] = Placement::of(board_);
    limits_ = limits;
    plan_ = plan_time(limits, board.side_to_move(), overhead_ms);
    const bool depth_only = limits.depth > 0 && plan_.hard_ms < 0 && limits.nodes == 0 && !limits.infinite &&
                            !limits.ponder;
    full_width_ = depth_only && limits.depth >= FULL_WIDTH_FIXED_DEPTH;
    nodes_ = 0;
    stopped_ = false;
    completed_depth_ = 0;
    root_pv_.clear();
    table_.new_search();

    SearchResult result;
    const MoveList moves = generate_legal(board_);
    if (moves.empty()) {
        wait_for_release();
        return result;
    }
    TableHit hit;
    const Move table_move = table_.probe(board_.key(), hit) ? hit.move : Move();
    arrival_[0] = arrival_key(board_);
    MovePicker picker(board_, moves, table_move, history_, 0, continuation(0));
    root_moves_.clear();
    for (Move m = picker.next(); !m.is_none(); m = picker.next()) root_moves_.push_back({m, 0});
    best_move_ = root_moves_.front().move;

    // A clock search with a single legal move has nothing to think about.
    const bool timed = plan_.hard_ms >= 0 && limits.movetime == 0;
    const int max_depth = limits.depth > 0 ? std::min(limits.depth, MAX_PLY - 1) : MAX_PLY - 1;
    int score = 0;
    Move previous_best;
    int changes = 0;
    Move reported_best;
    for (int depth = 1; depth <= max_depth; ++depth) {
        root_depth_ = depth;
        seldepth_ = 0;
        const int iteration_score = aspiration_search(depth, score);
        if (stopped_) break;
        score = iteration_score;
        completed_depth_ = depth;
        report_iteration(depth, score);
        reported_best = best_move_;
        changes = best_move_ != previous_best ? changes + 1 : changes / 2;
        previous_best = best_move_;

        if (limits.infinite || signals_.pondering) continue;
        if (timed && root_moves_.size() == 1) break;
        if (!should_start_iteration(plan_, signals_.elapsed_ms(), changes > 1)) break;
        if (plan_.hard_ms >= 0 && is_mate_score(score) && depth > MATE_SCORE - std::abs(score) + 2) break;
        if (limits.nodes > 0 && nodes_ >= limits.nodes) break;
    }
    // A stopped iteration may already have found a better first move: the last main line shown
    // must start with the move that is played.
    if (completed_depth_ > 0 && best_move_ != reported_best) {
        if (root_pv_.empty() || root_pv_.front() != best_move_) root_pv_.assign(1, best_move_);
        report_iteration(completed_depth_, score);
    }
    // A mate seen is a mate played, at every depth.
    if (depth_only && completed_depth_ == limits.depth && depth_margin(limits.depth) > 0 && root_moves_.size() > 1 &&
        !is_mate_score(score)) {
        const int chosen = choose_at_depth_strength(limits.depth, score);
        if (!stopped_) {
            score = chosen;
            report_iteration(limits.depth, score);
        }
    }
    wait_for_release();

    result.best = best_move_;
    result.score = score;
    result.depth = completed_depth_;
    result.nodes = nodes_;
    if (root_pv_.size() >= 2 && root_pv_[0] == best_move_) result.ponder = root_pv_[1];
    return result;
}

void Searcher::wait_for_release() const {
    std::unique_lock lock(signals_.mutex);
    signals_.wake.wait(lock, [this] { return signals_.stop || (!limits_.infinite && !signals_.pondering); });
}

int Searcher::aspiration_search(int depth, int previous_score) {
    if (depth < ASPIRATION_FROM_DEPTH || is_mate_score(previous_score))
        return root_search(-INFINITE_SCORE, INFINITE_SCORE, depth);
    int delta = ASPIRATION_WINDOW;
    int alpha = std::max(previous_score - delta, -INFINITE_SCORE);
    int beta = std::min(previous_score + delta, INFINITE_SCORE);
    for (;;) {
        const int score = root_search(alpha, beta, depth);
        if (stopped_) return score;
        if (score <= alpha) {
            beta = (alpha + beta) / 2;
            alpha = std::max(score - delta, -INFINITE_SCORE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE_SCORE);
        } else {
            return score;
        }
        delta += delta;
        if (delta > 1000) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
        }
    }
}

int Searcher::choose_at_depth_strength(int depth, int best_score) {
    const int margin = depth_margin(depth);
    const int floor = best_score - margin;
    const zobrist::Key key = board_.key();
    Move chosen = best_move_;
    int chosen_score = best_score;
    int chosen_value = best_score + depth_variation(key, best_move_, margin);
    const std::vector<RootMove> candidates = root_moves_;
    for (const RootMove& candidate : candidates) {
        if (candidate.move == best_move_) continue;
        // Only whether the move stays within the margin matters, and its score if it does.
        arrival_[1] = continuation_key(board_, candidate.move);
        placement_[1] = placement_[0].after(board_, candidate.move);
        board_.make_move(candidate.move);
        const int new_depth = depth - 1 + (board_.in_check() ? 1 : 0);
        const int score = std::min(-search(-(best_score + 1), -(floor - 1), new_depth, 1, true, true), best_score);
        board_.unmake_move();
        if (stopped_) return best_score;
        if (score < floor) continue;
        const int value = score + depth_variation(key, candidate.move, margin);
        if (value > chosen_value) {
            chosen_value = value;
            chosen = candidate.move;
            chosen_score = score;
        }
    }
    if (chosen != best_move_) {
        best_move_ = chosen;
        root_pv_.assign(1, chosen);
    }
    return chosen_score;
}

int Searcher::root_search(int alpha, int beta, int depth) {
    int best_score = -INFINITE_SCORE;
    for (std::size_t i = 0; i < root_moves_.size(); ++i) {
        const Move m = root_moves_[i].move;
        const std::uint64_t nodes_before = nodes_;
        arrival_[1] = continuation_key(board_, m);
        placement_[1] = placement_[0].after(board_, m);
        board_.make_move(m);
        const int new_depth = depth - 1 + (board_.in_check() ? 1 : 0);
        int score;
        if (i == 0) {
            score = -search(-beta, -alpha, new_depth, 1, true, true);
        } else {
            score = -search(-alpha - 1, -alpha, new_depth, 1, false, true);
            if (score > alpha && score < beta) score = -search(-beta, -alpha, new_depth, 1, true, true);
        }
        board_.unmake_move();
        root_moves_[i].nodes += nodes_ - nodes_before;
        if (stopped_) break;
        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                best_move_ = m;
                update_pv(0, m);
                root_pv_.assign(pv_[0], pv_[0] + pv_length_[0]);
                // The new best move leads the next iterations.
                std::rotate(root_moves_.begin(), root_moves_.begin() + std::ptrdiff_t(i),
                            root_moves_.begin() + std::ptrdiff_t(i) + 1);
                if (score >= beta) break;
                alpha = score;
            }
        }
    }
    // Behind the best move, the others by the effort their refutation took.
    std::stable_sort(root_moves_.begin() + 1, root_moves_.end(),
                     [](const RootMove& a, const RootMove& b) { return a.nodes > b.nodes; });
    return best_score;
}

// A position met before within the search is a draw: the side that wants one can repeat it. One
// met only in the game before the search is not, unless this is its third time: the other side
// may well play something else on the way.
bool Searcher::is_draw(int ply) const {
    if (board_.halfmove_clock() >= 100) return true;
    const int back = board_.repetition_distance();
    return back > 0 && (back <= ply || board_.repetition_count() >= 3);
}

void Searcher::update_pv(int ply, Move m) {
    pv_[ply][0] = m;
    const int child = ply + 1;
    const int length = pv_length_[child];
    for (int i = 0; i < length; ++i) pv_[ply][i + 1] = pv_[child][i];
    pv_length_[ply] = length + 1;
}

void Searcher::check_limits() {
    if (signals_.stop) {
        stopped_ = true;
        return;
    }
    // The first iteration always completes, so that there is a searched move to play.
    if (completed_depth_ < 1 || signals_.pondering) return;
    if (limits_.nodes > 0 && nodes_ >= limits_.nodes) stopped_ = true;
    if (plan_.hard_ms >= 0 && nodes_ % CHECK_INTERVAL == 0 && signals_.elapsed_ms() >= plan_.hard_ms) stopped_ = true;
}

int Searcher::search(int alpha, int beta, int depth, int ply, bool pv_node, bool null_allowed) {
    // Re-searches may still be asked for once the search has stopped; they must not count as nodes.
    if (stopped_) return 0;
    if (depth <= 0) return quiescence(alpha, beta, ply, pv_node, true);
    pv_length_[ply] = 0;
    ++nodes_;
    if (nodes_ % CHECK_INTERVAL == 0 || limits_.nodes > 0) check_limits();
    if (stopped_) return 0;
    seldepth_ = std::max(seldepth_, ply);

    if (is_draw(ply)) return DRAW_SCORE;
    if (ply >= MAX_PLY - 1) return evaluate(board_, pawn_cache_, placement_[ply]);
    alpha = std::max(alpha, mated_in(ply));
    beta = std::min(beta, mate_in(ply + 1));
    if (alpha >= beta) return alpha;

    const zobrist::Key key = board_.key();
    const bool in_check = board_.in_check();
    TableHit hit;
    const bool found = table_.probe(key, hit);
    const Move table_move = found ? hit.move : Move();
    const Move excluded = excluded_[ply];
    if (found && !pv_node && excluded.is_none() && hit.depth >= depth) {
        const int stored = score_from_table(hit.score, ply);
        if (hit.bound == Bound::EXACT || (hit.bound == Bound::LOWER && stored >= beta) ||
            (hit.bound == Bound::UPPER && stored <= alpha))
            return stored;
    }

    const int static_eval = in_check ? NO_EVAL : found ? hit.eval : evaluate(board_, pawn_cache_, placement_[ply]);
    eval_stack_[ply] = static_eval;
    const bool improving = !in_check && ply >= 2 && static_eval > eval_stack_[ply - 2];

    if (!pv_node && !in_check && excluded.is_none() && !is_mate_score(beta)) {
        if (depth <= REVERSE_FUTILITY_DEPTH && static_eval - REVERSE_FUTILITY_MARGIN * depth >= beta)
            return static_eval;
        if (null_allowed && depth >= NULL_MOVE_MIN_DEPTH && static_eval >= beta &&
            has_pieces(board_, board_.side_to_move())) {
            const int reduction = NULL_MOVE_REDUCTION + depth / NULL_MOVE_DEPTH_STEP + std::min(3, (static_eval - beta) / 200);
            arrival_[ply + 1] = NO_CONTINUATION;
            placement_[ply + 1] = placement_[ply];
            board_.make_null_move();
            const int score = -search(-beta, -beta + 1, depth - 1 - reduction, ply + 1, false, false);
            board_.unmake_move();
            if (stopped_) return 0;
            if (score >= beta) return is_mate_score(score) ? beta : score;
        }
    }

    const MoveList moves = generate_legal(board_);
    if (moves.empty()) return in_check ? mated_in(ply) : DRAW_SCORE;
    // Without a move from an earlier search this node is probably not worth its full depth.
    if (table_move.is_none() && depth >= 6) --depth;

    MovePicker picker(board_, moves, table_move, history_, ply, continuation(ply));
    history_.clear_killers(ply + 1);
    const int original_alpha = alpha;
    int best_score = -INFINITE_SCORE;
    Move best_move;
    Move quiets_tried[64];
    int quiet_count = 0;
    int move_count = 0;
    // For the quiet moves that futility and late-move pruning may leave out.
    std::optional<CheckTest> check_test;
    if (!pv_node && !in_check && depth <= FUTILITY_DEPTH) check_test.emplace(board_);

    for (Move m = picker.next(); !m.is_none(); m = picker.next()) {
        if (m == excluded) continue;
        const bool tactical = picker.last_was_tactical();
        const bool losing_capture = picker.last_was_losing_capture();
        const bool prunable = !pv_node && !in_check && move_count > 0 && best_score > -MATE_BOUND;
        if (prunable && losing_capture && depth <= FUTILITY_DEPTH && !see_at_least(board_, m, -100 * depth)) continue;

        int singular_extension = 0;
        if (full_width_ && m == table_move && excluded.is_none() && depth >= SINGULAR_MIN_DEPTH && ply < root_depth_ &&
            hit.depth >= depth - SINGULAR_TABLE_DEPTH_SLACK && hit.bound != Bound::UPPER && !is_mate_score(hit.score)) {
            const int singular_beta = score_from_table(hit.score, ply) - SINGULAR_MARGIN * depth;
            excluded_[ply] = m;
            const int others = search(singular_beta - 1, singular_beta, (depth - 1) / 2, ply, false, false);
            excluded_[ply] = Move();
            if (stopped_) return 0;
            if (others < singular_beta)
                singular_extension = 1;
            else if (singular_beta >= beta)
                return singular_beta;  // more than one move beats beta: this node will fail high
        }

        // Quiet moves near the leaves that cannot raise alpha are left out unless they give check,
        // which is found without making them: most are never worth making.
        if (prunable && !tactical && depth <= FUTILITY_DEPTH) {
            const int late_limit = 3 + depth * depth * (improving ? 2 : 1);
            const bool futile = static_eval + FUTILITY_MARGIN * (depth + 1) <= alpha;
            if (((depth <= LATE_MOVE_PRUNING_DEPTH && move_count >= late_limit) || futile) &&
                !check_test->gives_check(m))
                continue;
        }
        arrival_[ply + 1] = continuation_key(board_, m);
        placement_[ply + 1] = placement_[ply].after(board_, m);
        board_.make_move(m);
        table_.prefetch(board_.key());
        const bool checks = board_.in_check();
        ++move_count;
        // Checks are searched one ply deeper, within reason; in the full-width search so is a pawn
        // that reaches the seventh rank, whose promotion is often just past the horizon.
        const bool to_seventh = full_width_ && type_of(board_.piece_on(m.to())) == PAWN &&
                                relative_rank(~board_.side_to_move(), m.to()) == 6;
        const int extension = (checks || to_seventh) && ply < 2 * root_depth_ ? 1 : singular_extension;
        const int new_depth = depth - 1 + extension;

        int score;
        if (move_count == 1) {
            score = -search(-beta, -alpha, new_depth, ply + 1, pv_node, true);
        } else {
            int reduction = 0;
            if (depth >= 3 && move_count > (pv_node ? 3 : 2) && !tactical && !checks && !in_check) {
                reduction = full_width_ ? 0 : REDUCTIONS.r[std::min(depth, 63)][std::min(move_count, 63)];
                if (pv_node) --reduction;
                if (!improving) ++reduction;
                if (m == history_.killer(ply, 0) || m == history_.killer(ply, 1)) --reduction;
                reduction -= history_.quiet_score(~board_.side_to_move(), m) / 5000;
                reduction = std::clamp(reduction, 0, new_depth - 1);
            }
            score = -search(-alpha - 1, -alpha, new_depth - reduction, ply + 1, false, true);
            if (score > alpha && reduction > 0) score = -search(-alpha - 1, -alpha, new_depth, ply + 1, false, true);
            if (score > alpha && score < beta && pv_node) score = -search(-beta, -alpha, new_depth, ply + 1, true, true);
        }
        board_.unmake_move();
        if (stopped_) return 0;

        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                best_move = m;
                if (pv_node) update_pv(ply, m);
                if (score >= beta) {
                    if (!tactical) history_.reward(board_, m, quiets_tried, quiet_count, depth, ply, continuation(ply));
                    break;
                }
                alpha = score;
            }
        }
        if (!tactical && quiet_count < 64) quiets_tried[quiet_count++] = m;
    }

    // A search without one of the moves knows nothing worth keeping about the position.
    if (!excluded.is_none()) return best_score;
    const Bound bound = best_score >= beta            ? Bound::LOWER
                        : best_score > original_alpha ? Bound::EXACT
                                                      : Bound::UPPER;
    table_.store(key, best_move, score_to_table(best_score, ply), in_check ? 0 : static_eval, depth, bound);
    return best_score;
}

int Searcher::quiescence(int alpha, int beta, int ply, bool pv_node, bool checks) {
    if (stopped_) return 0;
    pv_length_[ply] = 0;
    ++nodes_;
    if (nodes_ % CHECK_INTERVAL == 0 || limits_.nodes > 0) check_limits();
    if (stopped_) return 0;
    seldepth_ = std::max(seldepth_, ply);
    if (is_draw(ply)) return DRAW_SCORE;
    if (ply >= MAX_PLY - 1) return evaluate(board_, pawn_cache_, placement_[ply]);

    const zobrist::Key key = board_.key();
    const bool in_check = board_.in_check();
    TableHit hit;
    const bool found = table_.probe(key, hit);
    if (found && !pv_node) {
        const int stored = score_from_table(hit.score, ply);
        if (hit.bound == Bound::EXACT || (hit.bound == Bound::LOWER && stored >= beta) ||
            (hit.bound == Bound::UPPER && stored <= alpha))
            return stored;
    }

    int best_score = -INFINITE_SCORE;
    int stand_pat = 0;
    if (!in_check) {
        stand_pat = found ? hit.eval : evaluate(board_, pawn_cache_, placement_[ply]);
        if (stand_pat >= beta) return stand_pat;
        alpha = std::max(alpha, stand_pat);
        best_score = stand_pat;
    }

    const MoveList moves = in_check ? generate_legal(board_) : generate_captures_and_promotions(board_);
    if (in_check && moves.empty()) return mated_in(ply);
    const int original_alpha = alpha;
    Move best_move;
    // Searches `m`; true when it refutes the node.
    const auto try_move = [&](Move m) {
        placement_[ply + 1] = placement_[ply].after(board_, m);
        board_.make_move(m);
        table_.prefetch(board_.key());
        const int score = -quiescence(-beta, -alpha, ply + 1, pv_node, false);
        board_.unmake_move();
        if (stopped_) return true;
        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                best_move = m;
                if (pv_node) update_pv(ply, m);
                if (score >= beta) return true;
                alpha = score;
            }
        }
        return false;
    };
    MovePicker picker(board_, moves);
    bool refuted = false;
    for (Move m = picker.next(); !m.is_none() && !refuted; m = picker.next()) {
        if (!in_check) {
            if (m.promotion_type() != QUEEN && stand_pat + captured_value(board_, m) + QUIESCENCE_DELTA <= alpha)
                continue;
            if (!see_at_least(board_, m, 0)) continue;
        }
        refuted = try_move(m);
    }
    if (stopped_) return 0;
    // On its first ply the quiescence search also tries the quiet moves that give check and lose nothing.
    if (checks && !in_check && !refuted) {
        const CheckTest check_test(board_);
        for (const Move m : generate_legal(board_)) {
            if (refuted) break;
            if (m.kind() != MoveKind::NORMAL || is_capture(board_, m)) continue;
            if (!check_test.gives_direct_check(m)) continue;
            if (!see_at_least(board_, m, 0)) continue;
            refuted = try_move(m);
        }
        if (stopped_) return 0;
    }
    const Bound bound = best_score >= beta            ? Bound::LOWER
                        : best_score > original_alpha ? Bound::EXACT
                                                      : Bound::UPPER;
    table_.store(key, best_move, score_to_table(best_score, ply), in_check ? 0 : stand_pat, 0, bound);
    return best_score;
}

void Searcher::report_iteration(int depth, int score) const {
    const std::int64_t elapsed = signals_.elapsed_ms();
    const std::uint64_t nps = elapsed > 0 ? nodes_ * 1000 / std::uint64_t(elapsed) : nodes_ * 1000;
    std::string line = "info depth " + std::to_string(depth) + " seldepth " + std::to_string(std::max(seldepth_, depth)) +
                       " multipv 1 score " + uci_score(score) + " nodes " + std::to_string(nodes_) + " nps " +
                       std::to_string(nps) + " hashfull " + std::to_string(table_.hashfull()) + " time " +
                       std::to_string(elapsed) + " pv";
    for (const Move m : root_pv_) line += " " + to_uci(m);
    emit_(line);
}

}  // namespace kx::quellon
