#include "core/chess/board.h"

#include <algorithm>

namespace kx::chess {

namespace {

using zobrist::KEYS;

// Castling rights that survive a move touching the square (from or to).
constexpr std::array<CastlingRights, 64> make_castling_kept() {
    std::array<CastlingRights, 64> kept{};
    kept.fill(ALL_CASTLING);
    kept[A1] = ALL_CASTLING & ~WHITE_QUEEN_SIDE;
    kept[H1] = ALL_CASTLING & ~WHITE_KING_SIDE;
    kept[E1] = ALL_CASTLING & ~(WHITE_KING_SIDE | WHITE_QUEEN_SIDE);
    kept[A8] = ALL_CASTLING & ~BLACK_QUEEN_SIDE;
    kept[H8] = ALL_CASTLING & ~BLACK_KING_SIDE;
    kept[E8] = ALL_CASTLING & ~(BLACK_KING_SIDE | BLACK_QUEEN_SIDE);
    return kept;
}
constexpr std::array<CastlingRights, 64> CASTLING_KEPT = make_castling_kept();

constexpr PieceType START_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

}  // namespace

Board::Board() {
    clear();
    for (int f = 0; f < 8; ++f) {
        add_piece(make_square(f, 0), make_piece(WHITE, START_RANK[f]));
        add_piece(make_square(f, 1), WHITE_PAWN);
        add_piece(make_square(f, 6), BLACK_PAWN);
        add_piece(make_square(f, 7), make_piece(BLACK, START_RANK[f]));
    }
    castling_ = ALL_CASTLING;
    refresh_derived();
}

Board Board::empty() {
    Board b;
    b.clear();
    return b;
}

inline Board::Undo& Board::push_undo() {
    if (plies_ == undo_.size()) [[unlikely]]
        undo_.emplace_back();
    return undo_[plies_++];
}

inline void Board::add_piece(Square s, Piece p) {
    const Bitboard b = square_bb(s);
    by_type_[type_of(p)] |= b;
    by_color_[color_of(p)] |= b;
    squares_[s] = p;
    key_ ^= KEYS.piece[p][s];
}

inline void Board::take_piece(Square s) {
    const Piece p = squares_[s];
    const Bitboard b = square_bb(s);
    by_type_[type_of(p)] ^= b;
    by_color_[color_of(p)] ^= b;
    squares_[s] = NO_PIECE;
    key_ ^= KEYS.piece[p][s];
}

inline void Board::move_piece(Square from, Square to) {
    const Piece p = squares_[from];
    const Bitboard b = square_bb(from) | square_bb(to);
    by_type_[type_of(p)] ^= b;
    by_color_[color_of(p)] ^= b;
    squares_[from] = NO_PIECE;
    squares_[to] = p;
    key_ ^= KEYS.piece[p][from] ^ KEYS.piece[p][to];
}

bool Board::en_passant_capturable(Square s) const {
    if (s >= NO_SQUARE || relative_rank(side_, s) != 5) return false;
    const Color them = ~side_;
    const Square pushed = Square(side_ == WHITE ? s - 8 : s + 8);
    const Square origin = Square(side_ == WHITE ? s + 8 : s - 8);
    return squares_[pushed] == make_piece(them, PAWN) && squares_[s] == NO_PIECE && squares_[origin] == NO_PIECE &&
           (pawn_attacks(them, s) & pieces(side_, PAWN)) != 0;
}

void Board::make_move(Move m) {
    const Square from = m.from(), to = m.to();
    const Color us = side_, them = ~us;
    Undo& undo = push_undo();
    undo = Undo{key_, m, checkers_, castling_, en_passant_, NO_PIECE, halfmove_clock_};

    key_ ^= KEYS.black_to_move;
    if (en_passant_ != NO_SQUARE) {
        key_ ^= KEYS.en_passant_file[file_of(en_passant_)];
        en_passant_ = NO_SQUARE;
    }
    ++halfmove_clock_;

    const Piece moved = squares_[from];
    if (m.kind() == MoveKind::CASTLING) {
        const CastlingRookMove rook = castling_rook(to);
        move_piece(from, to);
        move_piece(rook.from, rook.to);
    } else {
        const Square captured_on = m.kind() == MoveKind::EN_PASSANT ? Square(to ^ 8) : to;
        const Piece captured = squares_[captured_on];
        if (captured != NO_PIECE) {
            undo.captured = captured;
            take_piece(captured_on);
            halfmove_clock_ = 0;
        }
        move_piece(from, to);
        if (type_of(moved) == PAWN) {
            halfmove_clock_ = 0;
            if ((from ^ to) == 16) {
                const Square passed = Square((from + to) / 2);
                if (detail::attack_tables().pawn_attacks(us, passed) & pieces(them, PAWN)) {
                    en_passant_ = passed;
                    key_ ^= KEYS.en_passant_file[file_of(passed)];
                }
            } else if (m.kind() == MoveKind::PROMOTION) {
                take_piece(to);
                add_piece(to, make_piece(us, m.promotion_type()));
            }
        }
    }

    const CastlingRights castling = castling_ & CASTLING_KEPT[from] & CASTLING_KEPT[to];
    if (castling != castling_) {
        key_ ^= KEYS.castling[castling_] ^ KEYS.castling[castling];
        castling_ = castling;
    }
    if (us == BLACK) ++fullmove_number_;
    side_ = them;
    const Square king = king_square(them);
    const Bitboard occ = occupied();
    const detail::AttackTables& a = detail::attack_tables();
    checkers_ = ((a.pawn_attacks(them, king) & by_type_[PAWN]) | (a.knight_attacks(king) & by_type_[KNIGHT]) |
                 (a.bishop_attacks(king, occ) & (by_type_[BISHOP] | by_type_[QUEEN])) |
                 (a.rook_attacks(king, occ) & (by_type_[ROOK] | by_type_[QUEEN]))) &
                by_color_[us];
}

void Board::make_null_move() {
    push_undo() = Undo{key_, Move(), checkers_, castling_, en_passant_, NO_PIECE, halfmove_clock_};
    key_ ^= KEYS.black_to_move;
    if (en_passant_ != NO_SQUARE) {
        key_ ^= KEYS.en_passant_file[file_of(en_passant_)];
        en_passant_ = NO_SQUARE;
    }
    halfmove_clock_ = 0;
    if (side_ == BLACK) ++fullmove_number_;
    side_ = ~side_;
    checkers_ = 0;
}

void Board::unmake_move() {
    if (plies_ == 0) return;
    const Undo& undo = undo_[--plies_];
    const Move m = undo.move;

    side_ = ~side_;
    const Color us = side_;
    if (us == BLACK) --fullmove_number_;
    const Square from = m.from(), to = m.to();
    if (m.kind() == MoveKind::CASTLING) {
        const CastlingRookMove rook = castling_rook(to);
        move_piece(rook.to, rook.from);
        move_piece(to, from);
    } else if (!m.is_none()) {  // a null move moved no piece
        if (m.kind() == MoveKind::PROMOTION) {
            take_piece(to);
            add_piece(to, make_piece(us, PAWN));
        }
        move_piece(to, from);
        if (undo.captured != NO_PIECE) add_piece(m.kind() == MoveKind::EN_PASSANT ? Square(to ^ 8) : to, undo.captured);
    }
    key_ = undo.key;
    checkers_ = undo.checkers;
    castling_ = undo.castling;
    en_passant_ = undo.en_passant;
    halfmove_clock_ = undo.halfmove_clock;
}

int Board::repetition_distance() const {
    const int plies = int(plies_);
    const int reach = std::min(plies, halfmove_clock_);
    for (int back = 2; back <= reach; back += 2)
        if (undo_[plies - back].key == key_) return back;
    return 0;
}

int Board::repetition_count() const {
    int count = 1;
    const int plies = int(plies_);
    const int reach = std::min(plies, halfmove_clock_);
    for (int back = 2; back <= reach; back += 2)
        if (undo_[plies - back].key == key_) ++count;
    return count;
}

void Board::clear() {
    by_type_.fill(0);
    by_color_.fill(0);
    squares_.fill(NO_PIECE);
    side_ = WHITE;
    castling_ = NO_CASTLING;
    en_passant_ = NO_SQUARE;
    halfmove_clock_ = 0;
    fullmove_number_ = 1;
    refresh_derived();
}

void Board::put_piece(Square s, Piece p) {
    if (s >= NO_SQUARE) return;
    if (squares_[s] != NO_PIECE) take_piece(s);
    if (p != NO_PIECE && type_of(p) != NO_PIECE_TYPE && p < PIECE_INDEX_COUNT) add_piece(s, p);
    castling_ = clean_castling_rights(castling_);
    if (!en_passant_capturable(en_passant_)) en_passant_ = NO_SQUARE;
    refresh_derived();
}

void Board::set_side_to_move(Color c) {
    side_ = c;
    if (!en_passant_capturable(en_passant_)) en_passant_ = NO_SQUARE;
    refresh_derived();
}

void Board::set_castling_rights(CastlingRights rights) {
    castling_ = clean_castling_rights(CastlingRights(rights & ALL_CASTLING));
    refresh_derived();
}

void Board::set_en_passant_square(Square s) {
    en_passant_ = en_passant_capturable(s) ? s : NO_SQUARE;
    refresh_derived();
}

void Board::set_halfmove_clock(int n) {
    halfmove_clock_ = std::clamp(n, 0, MAX_COUNTER);
    refresh_derived();
}

void Board::set_fullmove_number(int n) {
    fullmove_number_ = std::clamp(n, 1, MAX_COUNTER);
    refresh_derived();
}

CastlingRights Board::clean_castling_rights(CastlingRights rights) const {
    CastlingRights kept = NO_CASTLING;
    for (const Color c : {WHITE, BLACK}) {
        if (squares_[relative_square(c, E1)] != make_piece(c, KING)) continue;
        const Piece rook = make_piece(c, ROOK);
        if (squares_[relative_square(c, H1)] == rook) kept |= castling_right(c, true);
        if (squares_[relative_square(c, A1)] == rook) kept |= castling_right(c, false);
    }
    return CastlingRights(rights & kept);
}

std::vector<Move> Board::move_stack() const {
    std::vector<Move> moves;
    moves.reserve(plies_);
    for (std::size_t i = 0; i < plies_; ++i) moves.push_back(undo_[i].move);
    return moves;
}

void Board::refresh_derived() {
    undo_.clear();
    plies_ = 0;
    key_ = side_ == BLACK ? KEYS.black_to_move : 0;
    for (int s = 0; s < 64; ++s)
        if (squares_[s] != NO_PIECE) key_ ^= KEYS.piece[squares_[s]][s];
    key_ ^= KEYS.castling[castling_];
    if (en_passant_ != NO_SQUARE) key_ ^= KEYS.en_passant_file[file_of(en_passant_)];
    kings_ok_ = popcount(pieces(WHITE, KING)) == 1 && popcount(pieces(BLACK, KING)) == 1;
    checkers_ = kings_ok_ ? attackers_to(king_square(side_), occupied()) & pieces(~side_) : 0;
}

std::optional<std::string> Board::validation_error() const {
    for (const Color c : {WHITE, BLACK}) {
        const int kings = popcount(pieces(c, KING));
        const char* name = c == WHITE ? "White" : "Black";
        if (kings == 0) return std::string(name) + " has no king";
        if (kings > 1) return std::string(name) + " has more than one king";
        // No game reaches more; stranger set-ups are refused so that no move list can overflow.
        const int pawns = popcount(pieces(c, PAWN));
        const int promoted = std::max(0, popcount(pieces(c, KNIGHT)) - 2) +
                             std::max(0, popcount(pieces(c, BISHOP)) - 2) + std::max(0, popcount(pieces(c, ROOK)) - 2) +
                             std::max(0, popcount(pieces(c, QUEEN)) - 1);
        if (pawns > 8 || pawns + promoted > 8) return std::string(name) + " has more material than a game can reach";
    }
    if (is_attacked(king_square(~side_), side_)) return std::string("The side not to move is in check");
    if (pieces(PAWN) & (RANK_1_BB | RANK_8_BB)) return std::string("A pawn stands on the first or last rank");
    return std::nullopt;
}

bool Board::operator==(const Board& other) const {
    return squares_ == other.squares_ && side_ == other.side_ && castling_ == other.castling_ &&
           en_passant_ == other.en_passant_ && halfmove_clock_ == other.halfmove_clock_ &&
           fullmove_number_ == other.fullmove_number_ && move_stack() == other.move_stack();
}

}  // namespace kx::chess
