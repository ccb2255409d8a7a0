#pragma once
// A chess position with the moves that led to it.
//
// Board is a value type: copies are independent. It holds the pieces (bitboards and a square table),
// the side to move, castling rights, the en-passant square, both move counters, the position key and
// a move stack, so that moves can be unmade and repetitions counted. The en-passant square is kept
// only when a pawn of the side to move attacks it, so equal positions have equal keys.
//
// The editing functions (put_piece, set_side_to_move ...) may produce any arrangement, also one that
// is not a legal position; they clear the move stack. Move generation on a board whose kings are not
// exactly one per side yields no moves. A Board is not thread-safe: one thread at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/chess/attacks.h"
#include "core/chess/bitboard.h"
#include "core/chess/move.h"
#include "core/chess/types.h"
#include "core/chess/zobrist.h"

namespace kx::chess {

// The rook's move of a castling, by the king's destination square (G1, C1, G8 or C8).
struct CastlingRookMove {
    Square from;
    Square to;
};
constexpr CastlingRookMove castling_rook(Square king_to) {
    switch (king_to) {
        case G1:
            return {H1, F1};
        case C1:
            return {A1, D1};
        case G8:
            return {H8, F8};
        default:
            return {A8, D8};
    }
}

class Board {
public:
    // The standard start position, White to move.
    Board();
    // No pieces, White to move, no castling rights, counters 0 and 1.
    [[nodiscard]] static Board empty();

    [[nodiscard]] Piece piece_on(Square s) const { return squares_[s]; }
    [[nodiscard]] Bitboard occupied() const { return by_color_[WHITE] | by_color_[BLACK]; }
    [[nodiscard]] Bitboard pieces(Color c) const { return by_color_[c]; }
    [[nodiscard]] Bitboard pieces(PieceType t) const { return by_type_[t]; }
    [[nodiscard]] Bitboard pieces(Color c, PieceType t) const { return by_color_[c] & by_type_[t]; }
    // Precondition: `c` has exactly one king (has_one_king_each()).
    [[nodiscard]] Square king_square(Color c) const { return lsb(pieces(c, KING)); }
    [[nodiscard]] bool has_one_king_each() const { return kings_ok_; }

    [[nodiscard]] Color side_to_move() const { return side_; }
    [[nodiscard]] CastlingRights castling_rights() const { return castling_; }
    [[nodiscard]] Square en_passant_square() const { return en_passant_; }
    [[nodiscard]] int halfmove_clock() const { return halfmove_clock_; }
    [[nodiscard]] int fullmove_number() const { return fullmove_number_; }
    [[nodiscard]] zobrist::Key key() const { return key_; }

    // Pieces of the side not to move that attack the king of the side to move.
    [[nodiscard]] Bitboard checkers() const { return checkers_; }
    [[nodiscard]] bool in_check() const { return checkers_ != 0; }
    // Pieces of either colour that attack `s`, with `occupied` as the blockers.
    [[nodiscard]] Bitboard attackers_to(Square s, Bitboard occupied) const {
        return attackers_to(s, occupied, detail::attack_tables());
    }
    [[nodiscard]] Bitboard attackers_to(Square s, Bitboard occupied, const detail::AttackTables& a) const {
        return (a.pawn_attacks(BLACK, s) & pieces(WHITE, PAWN)) | (a.pawn_attacks(WHITE, s) & pieces(BLACK, PAWN)) |
               (a.knight_attacks(s) & by_type_[KNIGHT]) | (a.king_attacks(s) & by_type_[KING]) |
               (a.rook_attacks(s, occupied) & (by_type_[ROOK] | by_type_[QUEEN])) |
               (a.bishop_attacks(s, occupied) & (by_type_[BISHOP] | by_type_[QUEEN]));
    }
    [[nodiscard]] bool is_attacked(Square s, Color by) const { return (attackers_to(s, occupied()) & pieces(by)) != 0; }

    // Precondition: `m` is legal here (taken from generate_legal or a parser that checked it).
    void make_move(Move m);
    // Takes back the last move of the move stack; nothing when it is empty.
    void unmake_move();
    // The moves made since the position was set, oldest first.
    [[nodiscard]] std::vector<Move> move_stack() const;
    [[nodiscard]] std::size_t move_stack_size() const { return plies_; }
    // The move that led here; no move when the stack is empty or after a null move.
    [[nodiscard]] Move last_move() const { return plies_ == 0 ? Move() : undo_[plies_ - 1].move; }
    // Passes the turn, for a search that asks what the other side would do if it could move twice.
    // Pushes "no move" onto the move stack; repetitions are not counted across it.
    // Precondition: the side to move is not in check.
    void make_null_move();

    // How often the current position has occurred since the last capture or pawn move, counting
    // itself (1 when it is new). Only positions on the move stack are known.
    [[nodiscard]] int repetition_count() const;
    // How many plies back the current position last occurred, 0 when it is new.
    [[nodiscard]] int repetition_distance() const;

    // Editing. Each clears the move stack.
    void clear();
    void put_piece(Square s, Piece p);  // NO_PIECE empties the square
    void remove_piece(Square s) { put_piece(s, NO_PIECE); }
    void set_side_to_move(Color c);
    // Rights whose king or rook is not on its home square are dropped (clean_castling_rights).
    void set_castling_rights(CastlingRights rights);
    // Kept only when a pawn of the side not to move stands in front of `s` after a double step and a
    // pawn of the side to move can capture on it; anything else clears it.
    void set_en_passant_square(Square s);
    // Counters are clamped to 0..MAX_COUNTER (the full-move number to 1..MAX_COUNTER).
    void set_halfmove_clock(int n);
    void set_fullmove_number(int n);
    static constexpr int MAX_COUNTER = 1'000'000;

    // The given rights less those whose king or rook is not on its home square.
    [[nodiscard]] CastlingRights clean_castling_rights(CastlingRights rights) const;

    // Nothing when the position can be played: one king per side, the side not to move not in check,
    // no pawn on the first or last rank. Otherwise the first fault, as a sentence.
    [[nodiscard]] std::optional<std::string> validation_error() const;
    [[nodiscard]] bool is_valid() const { return !validation_error(); }

    bool operator==(const Board& other) const;  // same position, counters and move stack

private:
    struct Undo {
        zobrist::Key key;
        Move move;
        Bitboard checkers;
        CastlingRights castling;
        Square en_passant;
        Piece captured;
        int halfmove_clock;
    };

    inline Undo& push_undo();
    inline void add_piece(Square s, Piece p);
    inline void take_piece(Square s);
    inline void move_piece(Square from, Square to);
    void refresh_derived();  // key, checkers, king check after an edit
    [[nodiscard]] bool en_passant_capturable(Square s) const;

    std::array<Bitboard, 6> by_type_{};
    std::array<Bitboard, 2> by_color_{};
    std::array<Piece, 64> squares_{};
    Color side_ = WHITE;
    CastlingRights castling_ = NO_CASTLING;
    Square en_passant_ = NO_SQUARE;
    bool kings_ok_ = false;
    int halfmove_clock_ = 0;
    int fullmove_number_ = 1;
    zobrist::Key key_ = 0;
    Bitboard checkers_ = 0;
    // The move stack is undo_[0, plies_). Unmaking keeps the entry, so that making a move only
    // writes one and the vector grows only past the deepest line so far.
    std::vector<Undo> undo_;
    std::size_t plies_ = 0;
};

}  // namespace kx::chess
