/*
 * Turns a settled placement into at most one event by comparing it with the position set last.
 * evaluate drops a repeated placement and hands the rest to _judge, which tries the outcomes in a
 * fixed order. A detected move is reported, not applied: the game goes on only when the caller
 * sets the resulting position, and history_ grows or shrinks there.
 */
#include "board_sync.h"

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"

namespace ortle {

using kx::chess::Board;
using kx::chess::Move;

dgt::Placement placement_of(const Board& board) {
    dgt::Placement placement{};
    for (int square = 0; square < 64; ++square) placement[square] = board.piece_on(kx::chess::Square(square));
    return placement;
}

std::vector<std::string> differing_squares(const dgt::Placement& a, const dgt::Placement& b) {
    std::vector<std::string> squares;
    for (int square = 0; square < 64; ++square) {
        if (a[square] != b[square]) squares.push_back(kx::chess::square_name(kx::chess::Square(square)));
    }
    return squares;
}

namespace {

Event sync_event(SyncState state) {
    return Event{EventType::SYNC_STATE, {{"state", std::string(sync_state_value(state))}}};
}

// Ignores the move counters, so a FEN that differs only in its clocks is still the same position.
bool same_position(const Board& a, const Board& b) {
    return placement_of(a) == placement_of(b) && a.side_to_move() == b.side_to_move() &&
           a.castling_rights() == b.castling_rights() && a.en_passant_square() == b.en_passant_square();
}

// Whether `next` is `previous` after one legal move (how a game goes on, as opposed to a new setup).
bool one_move_on(const Board& previous, const Board& next) {
    for (const Move move : kx::chess::generate_legal(previous)) {
        Board after = previous;
        after.make_move(move);
        if (same_position(after, next)) return true;
    }
    return false;
}

}  // namespace

std::string BoardSync::set_expected(const std::string& fen, bool setup_mode) {
    // A FEN that cannot be read is refused before any member changes, so the old expectation stays
    // in force.
    auto parsed = kx::chess::read_fen(fen, kx::chess::FenMode::TOLERANT);
    if (!parsed) return parsed.error;
    Board next = std::move(*parsed.value);
    if (!expected_ || setup_mode) {
        history_.clear();
    } else if (same_position(*expected_, next)) {
        // The same position again (a redraw, or the move just reported now made on the screen).
    } else if (one_move_on(*expected_, next)) {
        history_.push_back(*expected_);
        if (history_.size() > HISTORY_PLIES) history_.erase(history_.begin());
    } else {
        // A takeback made on the screen keeps the older positions; anything else starts afresh.
        std::size_t keep = 0;
        // Searched from the newest entry. With A, B, C kept and B expected again, keep becomes 1
        // and only A stays, because B is now the expected position itself; without a match keep
        // stays 0 and the history is emptied.
        for (std::size_t i = history_.size(); i-- > 0;) {
            if (same_position(history_[i], next)) {
                keep = i;
                break;
            }
        }
        history_.resize(keep);
    }
    expected_ = std::move(next);
    pending_.reset();
    setup_mode_ = setup_mode;
    last_evaluated_.reset();
    return {};
}

std::string BoardSync::set_expected_with_pending(const std::string& fen, const std::string& pending_move) {
    if (auto error = set_expected(fen, false); !error.empty()) return error;
    // set_expected has already taken effect, so an illegal pending move leaves the new position
    // expected with no move awaited.
    const auto move = kx::chess::parse_uci_move(*expected_, pending_move);
    if (!move) return "the pending move " + pending_move + " is not legal in " + fen;
    pending_ = *move;
    return {};
}

void BoardSync::forget_evaluation() { last_evaluated_.reset(); }

std::optional<Event> BoardSync::evaluate(const dgt::Placement& placement) {
    if (!expected_ || last_evaluated_ == placement) return std::nullopt;
    last_evaluated_ = placement;
    auto event = _judge(placement);
    // A hand move leaves the flag alone, so SYNCED still follows a mismatch once the console
    // expects what stands on the board.
    if (event && event->type == EventType::SYNC_STATE) {
        out_of_sync_ = event->get("state") != sync_state_value(SyncState::SYNCED);
    }
    return event;
}

std::optional<Event> BoardSync::_judge(const dgt::Placement& placement) {
    const dgt::Placement expected = placement_of(*expected_);
    if (placement == expected) {
        if (!out_of_sync_) return std::nullopt;
        return sync_event(SyncState::SYNCED);
    }
    if (setup_mode_) return _mismatch(placement, expected);
    if (pending_) {
        Board after = *expected_;
        after.make_move(*pending_);
        const dgt::Placement target = placement_of(after);
        if (placement == target) return Event{EventType::PENDING_MOVE_DONE, nlohmann::json::object()};
        // Measured against the position after the move, so the squares named are those that still
        // keep it from being done.
        return _mismatch(placement, target);
    }
    // Legal moves are tried before takebacks because one placement can be both. After Nf3 Nf6 Ng1
    // from the start position, putting the black knight back on g8 restores the start placement:
    // it is reported as the move f6g8, not as a takeback of three plies.
    if (auto move = _hand_move(placement)) return move;
    for (std::size_t plies = 1; plies <= history_.size(); ++plies) {
        if (placement_of(history_[history_.size() - plies]) == placement) {
            auto event = sync_event(SyncState::TAKEBACK_SEQUENCE);
            event.fields["plies"] = plies;
            return event;
        }
    }
    return _mismatch(placement, expected);
}

std::optional<Event> BoardSync::_hand_move(const dgt::Placement& placement) const {
    for (const Move move : kx::chess::generate_legal(*expected_)) {
        Board after = *expected_;
        after.make_move(move);
        dgt::Placement target = placement_of(after);
        if (placement == target) return Event{EventType::MOVE_DETECTED, {{"move", kx::chess::to_uci(move)}}};
        // Until the new piece is placed, the promotions to one square look alike, so this
        // half-made state is checked once, on the queen's move; a finished promotion matches by
        // its piece above.
        if (move.promotion_type() != kx::chess::QUEEN) continue;
        // The pawn stands on the last rank and the hand has not yet put the new piece there.
        target[move.to()] = expected_->piece_on(move.from());
        if (placement != target) continue;
        nlohmann::json candidates = nlohmann::json::array();
        for (const Move other : kx::chess::generate_legal(*expected_)) {
            if (other.from() == move.from() && other.to() == move.to()) candidates.push_back(kx::chess::to_uci(other));
        }
        return Event{EventType::PROMOTION_NEEDED, {{"candidates", candidates}}};
    }
    return std::nullopt;
}

Event BoardSync::_mismatch(const dgt::Placement& placement, const dgt::Placement& target) const {
    auto event = sync_event(SyncState::MISMATCH);
    event.fields["squares"] = differing_squares(placement, target);
    return event;
}

}  // namespace ortle
