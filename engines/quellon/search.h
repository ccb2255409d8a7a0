#pragma once
// The search: iterative deepening over a principal-variation alpha-beta search with a quiescence
// search at the leaves (captures, and quiet checks on its first ply), the transposition table,
// null-move and late-move reductions, check extensions (and singular ones at the deepest fixed
// depths) and a little pruning of hopeless quiet moves near the leaves. A search limited only by
// depth plays at that depth's strength (depth_strength.h).
//
// A Searcher belongs to the engine and is driven by one search thread at a time; the command
// thread talks to a running search only through SearchSignals.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/movegen.h"
#include "engines/quellon/evaluation.h"
#include "engines/quellon/move_ordering.h"
#include "engines/quellon/score.h"
#include "engines/quellon/time_management.h"
#include "engines/quellon/transposition_table.h"

namespace kx::quellon {

// Shared between the command thread and a running search. Change `stop` and `pondering` with
// `mutex` held and then notify `wake`, so that a finished search waiting for them sees it.
struct SearchSignals {
    std::atomic<bool> stop{false};
    std::atomic<bool> pondering{false};
    // When the search's clock started: at "go", or again at "ponderhit".
    std::atomic<std::chrono::steady_clock::time_point> start{};
    std::mutex mutex;
    std::condition_variable wake;

    [[nodiscard]] std::int64_t elapsed_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start.load())
            .count();
    }
};

struct SearchResult {
    chess::Move best;    // the null move when the position has no legal move
    chess::Move ponder;  // the expected reply, when known
    int score = 0;
    int depth = 0;       // the last completed iteration
    std::uint64_t nodes = 0;
};

class Searcher {
public:
    // `emit` receives the "info" lines, one at a time, without line end.
    Searcher(TranspositionTable& table, SearchSignals& signals, std::function<void(const std::string&)> emit);

    // Searches `board` within `limits` and returns the best move. With "infinite" or while
    // pondering it returns only after "stop" (or "ponderhit"), as UCI requires.
    [[nodiscard]] SearchResult run(const chess::Board& board, const SearchLimits& limits, int overhead_ms);

    // Forgets what was learnt about quiet moves (a new game).
    void clear() { history_.clear(); }

private:
    struct RootMove {
        chess::Move move;
        std::uint64_t nodes = 0;
    };

    int aspiration_search(int depth, int previous_score);
    // After a search limited only by depth: the move played at that depth's strength.
    int choose_at_depth_strength(int depth, int best_score);
    int root_search(int alpha, int beta, int depth);
    int search(int alpha, int beta, int depth, int ply, bool pv_node, bool null_allowed);
    // `checks`: whether quiet moves that give check are tried too (the first ply past the leaves).
    int quiescence(int alpha, int beta, int ply, bool pv_node, bool checks);
    [[nodiscard]] bool is_draw(int ply) const;
    [[nodiscard]] Continuation continuation(int ply) const {
        return {arrival_[ply], ply >= 1 ? arrival_[ply - 1] : NO_CONTINUATION};
    }

    void check_limits();
    void update_pv(int ply, chess::Move m);
    void report_iteration(int depth, int score) const;
    void wait_for_release() const;

    TranspositionTable& table_;
    SearchSignals& signals_;
    std::function<void(const std::string&)> emit_;
    History history_;
    PawnCache pawn_cache_;

    chess::Board board_;
    SearchLimits limits_;
    TimePlan plan_;
    std::vector<RootMove> root_moves_;
    chess::Move best_move_;
    int root_depth_ = 0;
    // A fixed-depth search from FULL_WIDTH_FIXED_DEPTH on: late moves are not reduced more the deeper
    // the node and the later the move, and a table move no other move comes near is extended.
    bool full_width_ = false;
    int completed_depth_ = 0;
    int seldepth_ = 0;
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
    int eval_stack_[MAX_PLY + 2] = {};
    // Per ply, the move that led there, for the continuation history.
    ContinuationKey arrival_[MAX_PLY + 2] = {};
    // Per ply, the material and placement of the position there, kept up to date move by move.
    Placement placement_[MAX_PLY + 2];
    // Per ply, the move a singular-extension test leaves out.
    chess::Move excluded_[MAX_PLY + 2];
    chess::Move pv_[MAX_PLY + 2][MAX_PLY + 2];
    int pv_length_[MAX_PLY + 2] = {};
    std::vector<chess::Move> root_pv_;
};

// "cp 35", "mate 3" or "mate -2": a score as UCI writes it.
[[nodiscard]] std::string uci_score(int score);

}  // namespace kx::quellon
