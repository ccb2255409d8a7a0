/*
 * Generates legal moves directly from bitboards, without making a move to test it. One templated
 * routine, compiled per colour and per kind of generation, finds the king's safe squares, the
 * checkers and the pinned pieces first, and then restricts all other moves by them. The results go
 * to a sink that either appends moves to a list or only adds up their number, so listing and
 * counting follow the same rules. The public functions pick the sink and the kind; the side to
 * move picks the colour.
 */
#include "core/chess/movegen.h"

#include <algorithm>

namespace kx::chess {

namespace {

// Where generated moves go: a list, or only their number.
struct ListSink {
    // Refers to the caller's list, which must outlive the sink.
    MoveList& list;

    void add_targets(Square from, Bitboard targets) {
        while (targets) list.push_back(Move::normal(from, pop_lsb(targets)));
    }
    // Pawns are moved as a whole set, so the origin is worked back from the destination: a push to
    // e4 with the offset of one rank came from e3, with that of two ranks from e2.
    void add_pawn_moves(Bitboard targets, int offset) {
        while (targets) {
            const Square to = pop_lsb(targets);
            list.push_back(Move::normal(Square(to - offset), to));
        }
    }
    void add_promotions(Bitboard targets, int offset) {
        while (targets) {
            const Square to = pop_lsb(targets);
            const Square from = Square(to - offset);
            for (const PieceType t : {QUEEN, ROOK, BISHOP, KNIGHT}) list.push_back(Move::promotion(from, to, t));
        }
    }
    void add(Move m) { list.push_back(m); }
};

// Must offer the same calls as ListSink and count exactly what that would append; a promotion
// square therefore counts four times, once for each piece.
struct CountSink {
    std::size_t count = 0;

    void add_targets(Square, Bitboard targets) { count += std::size_t(popcount(targets)); }
    void add_pawn_moves(Bitboard targets, int) { count += std::size_t(popcount(targets)); }
    void add_promotions(Bitboard targets, int) { count += 4 * std::size_t(popcount(targets)); }
    void add(Move) { ++count; }
};

template <Color Us>
struct PawnGeometry {
    static constexpr Direction UP = Us == WHITE ? NORTH : SOUTH;
    static constexpr Direction UP_LEFT = Us == WHITE ? NORTH_WEST : SOUTH_WEST;
    static constexpr Direction UP_RIGHT = Us == WHITE ? NORTH_EAST : SOUTH_EAST;
    static constexpr Bitboard LAST_RANK = Us == WHITE ? RANK_8_BB : RANK_1_BB;
    static constexpr Bitboard DOUBLE_STEP_RANK = Us == WHITE ? rank_bb(2) : rank_bb(5);  // after one step
};

// Which moves a generation lists: all, or only those that capture or promote.
enum class Moves { ALL, CAPTURES_AND_PROMOTIONS };

// Pawn moves of pawns that may move freely (not pinned), limited to `allowed` destinations.
template <Color Us, Moves Kind, typename Sink>
void free_pawn_moves(const Board& board, Sink& sink, Bitboard pawns, Bitboard allowed, Bitboard enemies) {
    using G = PawnGeometry<Us>;
    constexpr bool all = Kind == Moves::ALL;
    const Bitboard empty = ~board.occupied();
    // Not yet limited to `allowed`: a pawn on e2 may block a check on e4 although e3 does not
    // help, so the double step has to start from the unrestricted single step.
    const Bitboard single = shift<G::UP>(pawns) & empty;
    // Starting from `single` also means that a pawn blocked on its first square cannot jump over
    // the blocker.
    const Bitboard double_step = all ? shift<G::UP>(single & G::DOUBLE_STEP_RANK) & empty & allowed : 0;
    // A plain push neither captures nor promotes, so the restricted kind keeps only pushes to the
    // last rank.
    const Bitboard pushes = single & allowed & (all ? ALL_SQUARES : G::LAST_RANK);
    const Bitboard left = shift<G::UP_LEFT>(pawns) & enemies & allowed;
    const Bitboard right = shift<G::UP_RIGHT>(pawns) & enemies & allowed;

    sink.add_pawn_moves(pushes & ~G::LAST_RANK, G::UP);
    sink.add_pawn_moves(double_step, 2 * G::UP);
    sink.add_pawn_moves(left & ~G::LAST_RANK, G::UP_LEFT);
    sink.add_pawn_moves(right & ~G::LAST_RANK, G::UP_RIGHT);
    if ((pushes | left | right) & G::LAST_RANK) {
        sink.add_promotions(pushes & G::LAST_RANK, G::UP);
        sink.add_promotions(left & G::LAST_RANK, G::UP_LEFT);
        sink.add_promotions(right & G::LAST_RANK, G::UP_RIGHT);
    }
}

// The king is safe after an en-passant capture: checked on the position as it would be, because
// the capture empties two squares of one rank at once.
template <Color Us>
bool en_passant_is_legal(const Board& board, Square from, Square to, Square king) {
    constexpr Color Them = ~Us;
    // Flipping this bit moves one rank towards the captured pawn: e6 gives e5, and e3 gives e4.
    const Square captured = Square(to ^ 8);
    const Bitboard occupied = (board.occupied() ^ square_bb(from) ^ square_bb(captured)) | square_bb(to);
    const Bitboard attackers =
        (rook_attacks(king, occupied) & (board.pieces(Them, ROOK) | board.pieces(Them, QUEEN))) |
        (bishop_attacks(king, occupied) & (board.pieces(Them, BISHOP) | board.pieces(Them, QUEEN))) |
        (knight_attacks(king) & board.pieces(Them, KNIGHT)) |
        (pawn_attacks(Us, king) & board.pieces(Them, PAWN) & ~square_bb(captured));
    return attackers == 0;
}

// Expects `Us` to be the side to move. Without exactly one king on each side it produces nothing,
// because every later step starts from the king's square.
template <Color Us, Moves Kind, typename Sink>
void generate(const Board& board, Sink& sink) {
    constexpr Color Them = ~Us;
    constexpr bool all = Kind == Moves::ALL;
    if (!board.has_one_king_each()) return;
    const detail::AttackTables& a = detail::attack_tables();

    const Square king = board.king_square(Us);
    const Bitboard ours = board.pieces(Us);
    const Bitboard theirs = board.pieces(Them);
    const Bitboard occupied = ours | theirs;
    const Bitboard checkers = board.checkers();
    // Kings are never captured: the position before would already have been lost.
    const Bitboard capturable = theirs & ~board.pieces(Them, KING);

    // King moves: the destination must not be attacked once the king has left its square, so that
    // a slider's ray through the king's square counts.
    {
        const Bitboard without_king = occupied ^ square_bb(king);
        // Own pieces are excluded but defended enemy pieces are not; the loop below rejects those,
        // since a defender shows up among the attackers of the square.
        Bitboard targets = a.king_attacks(king) & (all ? ~ours & ~board.pieces(Them, KING) : capturable);
        Bitboard safe = 0;
        while (targets) {
            const Square to = pop_lsb(targets);
            if (!(board.attackers_to(to, without_king, a) & theirs)) safe |= square_bb(to);
        }
        sink.add_targets(king, safe);
    }
    // Against a double check only a king move helps, as no single capture or block answers both
    // checkers.
    if (more_than_one(checkers)) return;

    // Destinations that answer a check: capturing the checker or blocking its line.
    const Bitboard check_mask = checkers ? (a.between_bb(king, lsb(checkers)) | checkers) : ALL_SQUARES;

    Bitboard pinned = 0;
    {
        // Snipers are enemy sliders that would reach the king on an empty board. Exactly one piece
        // in between is pinned if it is ours; with two in between, either may leave without
        // exposing the king.
        Bitboard snipers = (a.rook_attacks(king, 0) & (board.pieces(Them, ROOK) | board.pieces(Them, QUEEN))) |
                           (a.bishop_attacks(king, 0) & (board.pieces(Them, BISHOP) | board.pieces(Them, QUEEN)));
        while (snipers) {
            const Bitboard blockers = a.between_bb(king, pop_lsb(snipers)) & occupied;
            if (blockers && !more_than_one(blockers)) pinned |= blockers & ours;
        }
    }

    // Used for knights, bishops, rooks and queens. The enemy king's square is neither empty nor
    // capturable, so it drops out.
    const Bitboard piece_destinations = (all ? ~occupied | capturable : capturable) & check_mask;
    const Bitboard pawns = board.pieces(Us, PAWN);

    free_pawn_moves<Us, Kind>(board, sink, pawns & ~pinned, check_mask, capturable);
    // A pinned pawn moves only along its pin line; when in check it cannot move at all, since a
    // pinned piece can never capture or block the checker as well as stay on its line.
    if (!checkers) {
        Bitboard pinned_pawns = pawns & pinned;
        while (pinned_pawns) {
            // Taken one at a time because each pinned pawn has its own line. With the king on e1
            // and a rook on e8, a pawn on e2 may still go to e3 or e4 but may not capture on d3.
            const Square from = pop_lsb(pinned_pawns);
            free_pawn_moves<Us, Kind>(board, sink, square_bb(from), a.line_bb(king, from), capturable);
        }
    }

    const Square ep = board.en_passant_square();
    if (ep != NO_SQUARE) {
        // Our pawns that can capture on `ep` stand where an enemy pawn on `ep` would attack.
        // Neither the pin set nor the check mask is applied, because en_passant_is_legal tests the
        // resulting position for both.
        Bitboard capturers = a.pawn_attacks(Them, ep) & pawns;
        while (capturers) {
            const Square from = pop_lsb(capturers);
            if (en_passant_is_legal<Us>(board, from, ep, king)) sink.add(Move::en_passant(from, ep));
        }
    }

    {
        // A pinned knight has no move at all, since no knight jump stays on the line to its king.
        Bitboard knights = board.pieces(Us, KNIGHT) & ~pinned;
        while (knights) {
            const Square from = pop_lsb(knights);
            sink.add_targets(from, a.knight_attacks(from) & piece_destinations);
        }
    }
    const Bitboard queens = board.pieces(Us, QUEEN);
    // Queens take part in this loop and the next, so their diagonal moves are listed among the
    // bishops' and their straight ones among the rooks'.
    Bitboard diagonal = board.pieces(Us, BISHOP) | queens;
    while (diagonal) {
        const Square from = pop_lsb(diagonal);
        Bitboard targets = a.bishop_attacks(from, occupied) & piece_destinations;
        if (pinned & square_bb(from)) targets &= a.line_bb(king, from);
        sink.add_targets(from, targets);
    }
    Bitboard straight = board.pieces(Us, ROOK) | queens;
    while (straight) {
        const Square from = pop_lsb(straight);
        Bitboard targets = a.rook_attacks(from, occupied) & piece_destinations;
        if (pinned & square_bb(from)) targets &= a.line_bb(king, from);
        sink.add_targets(from, targets);
    }

    // A king in check may not castle, and castling neither captures nor promotes.
    if (all && !checkers && (board.castling_rights() & (castling_right(Us, true) | castling_right(Us, false)))) {
        for (const bool king_side : {true, false}) {
            if (!(board.castling_rights() & castling_right(Us, king_side))) continue;
            const Square rook = relative_square(Us, king_side ? H1 : A1);
            const Square to = relative_square(Us, king_side ? G1 : C1);
            // Every square between king and rook must be empty, which on the queen side includes
            // b1 or b8.
            if (a.between_bb(king, rook) & occupied) continue;
            // Only the squares the king crosses and its destination must be free from attack. For
            // White's queen side these are d1 and c1, so an attack on b1 does not prevent
            // castling.
            Bitboard path = a.between_bb(king, to) | square_bb(to);
            bool safe = true;
            while (path && safe) safe = !(board.attackers_to(pop_lsb(path), occupied, a) & theirs);
            if (safe) sink.add(Move::castling(king, to));
        }
    }
}

// Turns the side to move into a template argument, so that the generator itself has no colour
// tests at run time.
template <Moves Kind = Moves::ALL, typename Sink>
void generate_any(const Board& board, Sink& sink) {
    if (board.side_to_move() == WHITE)
        generate<WHITE, Kind>(board, sink);
    else
        generate<BLACK, Kind>(board, sink);
}

}  // namespace

bool MoveList::contains(Move m) const { return std::find(begin(), end(), m) != end(); }

MoveList generate_legal(const Board& board) {
    MoveList list;
    ListSink sink{list};
    generate_any(board, sink);
    return list;
}

MoveList generate_captures_and_promotions(const Board& board) {
    MoveList list;
    ListSink sink{list};
    generate_any<Moves::CAPTURES_AND_PROMOTIONS>(board, sink);
    return list;
}

std::size_t count_legal(const Board& board) {
    CountSink sink;
    generate_any(board, sink);
    return sink.count;
}

// Compares whole moves, kind and promotion piece included: a pawn move to the last rank written as
// a normal move is not legal. The full list is generated on each call.
bool is_legal(const Board& board, Move m) { return !m.is_none() && generate_legal(board).contains(m); }

bool is_checkmate(const Board& board) { return board.in_check() && count_legal(board) == 0; }

bool is_stalemate(const Board& board) {
    // The test for kings comes first because the generator also finds no moves on a board that
    // lacks one.
    return board.has_one_king_each() && !board.in_check() && count_legal(board) == 0;
}

}  // namespace kx::chess
