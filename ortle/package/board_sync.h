#pragma once
// Compares the pieces standing on the board with the position the console expects and names what
// happened: nothing, a move made by hand, the pending move done, a takeback of several plies, or a
// difference. Knows nothing of ports and time: the caller hands it settled placements only.
// Not thread-safe; the board manager's I/O thread owns it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/chess/board.h"
#include "core/chess/move.h"
#include "dgt_protocol.h"
#include "ortle/board_package.h"

namespace ortle {

class BoardSync {
public:
    // How many expected positions are kept for takebacks made on the board.
    static constexpr std::size_t HISTORY_PLIES = 64;

    // Empty on success, else why the position was refused.
    std::string set_expected(const std::string& fen, bool setup_mode);
    std::string set_expected_with_pending(const std::string& fen, const std::string& pending_move);

    [[nodiscard]] std::size_t history_size() const { return history_.size(); }

    // The event the board's settled placement calls for, or nothing when there is nothing new.
    [[nodiscard]] std::optional<Event> evaluate(const dgt::Placement& placement);
    // Makes the next `evaluate` report even an unchanged placement (after a reconnection).
    void forget_evaluation();

private:
    [[nodiscard]] std::optional<Event> _judge(const dgt::Placement& placement);
    [[nodiscard]] std::optional<Event> _hand_move(const dgt::Placement& placement) const;
    [[nodiscard]] Event _mismatch(const dgt::Placement& placement, const dgt::Placement& target) const;

    std::optional<kx::chess::Board> expected_;
    std::optional<kx::chess::Move> pending_;
    bool setup_mode_ = false;
    std::vector<kx::chess::Board> history_;  // oldest first, one per ply before `expected_`
    std::optional<dgt::Placement> last_evaluated_;
    bool out_of_sync_ = false;
};

[[nodiscard]] dgt::Placement placement_of(const kx::chess::Board& board);
// Lower-case square names ("e2") where the two placements differ, a1 first.
[[nodiscard]] std::vector<std::string> differing_squares(const dgt::Placement& a, const dgt::Placement& b);

}  // namespace ortle
