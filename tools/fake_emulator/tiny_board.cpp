/*
 * Holds a chess position as 64 piece letters and works out which moves are legal in it. Moves go
 * through two stages: _pseudo_moves generates them by how the pieces move, then _leaves_king_safe
 * tries each one on a copy of the board and drops those that expose the mover's king. legal_moves
 * and play share both stages, so a listed move can be played back with the same text. _make checks
 * nothing itself and relies on getting a generated move.
 */
#include "tiny_board.h"

#include <cctype>
#include <sstream>

namespace fake {

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int KNIGHT[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KING[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int ROOK_DIRECTIONS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_DIRECTIONS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Must be asked before file and rank are folded into an index: h1 is 7 and a2 is 8, so a step off
// the right edge would otherwise land on the next rank.
bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
// False means black or empty, which is why callers test for '.' before comparing colours.
bool is_white(char piece) { return piece != '.' && std::isupper(static_cast<unsigned char>(piece)); }
char kind_of(char piece) { return static_cast<char>(std::tolower(static_cast<unsigned char>(piece))); }

// Turns "e3" into 2 * 8 + 4 = 20. Text that does not start with a square, such as the FEN "-",
// gives -1, which matches no square.
int square_of(std::string_view name) {
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return -1;
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

}  // namespace

TinyBoard::TinyBoard() { set_fen(START); }

bool TinyBoard::set_fen(std::string_view fen) {
    std::istringstream fields{std::string(fen)};
    // A failed read at the end of the text leaves these defaults alone, so a FEN with only
    // placement and side is accepted.
    std::string placement, side, castling = "-", en_passant = "-";
    fields >> placement >> side >> castling >> en_passant;
    // Parsing fills a local array, and the members are assigned only after the last check, so a
    // refused FEN leaves the old position whole.
    std::array<char, 64> squares;
    squares.fill('.');
    // FEN lists rank 8 first, so rows fill from index 7 downwards.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || --rank < 0) return false;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // For "4P3" file goes 4, then 5 after the pawn, then 8: a full row.
            file += c - '0';
        } else if (std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos && file < 8) {
            squares[rank * 8 + file++] = c;
        } else {
            return false;
        }
        if (file > 8) return false;
    }
    // Only eight full rows end at rank 0 and file 8; an empty placement fails here with rank still
    // 7. The number of kings is not checked.
    if (rank != 0 || file != 8 || (side != "w" && side != "b")) return false;
    squares_ = squares;
    white_to_move_ = side == "w";
    castling_ = castling == "-" ? "" : castling;
    en_passant_ = square_of(en_passant);
    return true;
}

// Looks outwards from the square for a piece that could reach it, which works because these
// attacks are symmetric except for pawns. What stands on the square itself does not matter, so
// empty squares can be tested for castling.
bool TinyBoard::_attacked(int square, bool by_white) const {
    const int file = square % 8, rank = square / 8;
    const auto piece_at = [&](int f, int r) { return on_board(f, r) ? squares_[r * 8 + f] : '.'; };
    const auto is = [&](char piece, char kind) { return piece != '.' && is_white(piece) == by_white && kind_of(piece) == kind; };
    // Pawns capture forwards, so a white attacker stands one rank below: e4 is attacked from d3
    // and f3.
    const int pawn_rank = by_white ? rank - 1 : rank + 1;
    if (is(piece_at(file - 1, pawn_rank), 'p') || is(piece_at(file + 1, pawn_rank), 'p')) return true;
    for (const auto& d : KNIGHT) {
        if (is(piece_at(file + d[0], rank + d[1]), 'n')) return true;
    }
    for (const auto& d : KING) {
        if (is(piece_at(file + d[0], rank + d[1]), 'k')) return true;
    }
    const auto slides = [&](const int (&directions)[4][2], char kind) {
        for (const auto& d : directions) {
            for (int f = file + d[0], r = rank + d[1]; on_board(f, r); f += d[0], r += d[1]) {
                const char piece = squares_[r * 8 + f];
                // Empty squares let the ray go on; the first piece met either attacks or blocks
                // what is behind it.
                if (piece == '.') continue;
                if (is(piece, kind) || is(piece, 'q')) return true;
                break;
            }
        }
        return false;
    };
    return slides(ROOK_DIRECTIONS, 'r') || slides(BISHOP_DIRECTIONS, 'b');
}

// Lists moves in a fixed order, by starting square from a1 to h8 with castling last. The mover's
// king may still be left in check by them.
std::vector<TinyBoard::Move> TinyBoard::_pseudo_moves() const {
    std::vector<Move> moves;
    const auto own = [&](char piece) { return piece != '.' && is_white(piece) == white_to_move_; };
    const auto enemy = [&](char piece) { return piece != '.' && is_white(piece) != white_to_move_; };
    for (int from = 0; from < 64; ++from) {
        const char piece = squares_[from];
        if (!own(piece)) continue;
        const int file = from % 8, rank = from / 8;
        const auto add = [&](int to) {
            const bool last_rank = to / 8 == (white_to_move_ ? 7 : 0);
            // A pawn reaching the last rank becomes four moves, one for each promotion piece; any
            // other move is stored once with promotion 0.
            if (kind_of(piece) == 'p' && last_rank) {
                for (char promotion : {'q', 'r', 'b', 'n'}) moves.push_back({from, to, promotion});
            } else {
                moves.push_back({from, to, 0});
            }
        };
        switch (kind_of(piece)) {
            case 'p': {
                const int step = white_to_move_ ? 1 : -1;
                const int start_rank = white_to_move_ ? 1 : 6;
                // The board test is needed because set_fen accepts a pawn on its last rank.
                if (on_board(file, rank + step) && squares_[(rank + step) * 8 + file] == '.') {
                    add((rank + step) * 8 + file);
                    // Nested in the single step, so a pawn cannot jump over a piece on its first
                    // move.
                    if (rank == start_rank && squares_[(rank + 2 * step) * 8 + file] == '.') {
                        add((rank + 2 * step) * 8 + file);
                    }
                }
                for (int side : {-1, 1}) {
                    if (!on_board(file + side, rank + step)) continue;
                    const int to = (rank + step) * 8 + file + side;
                    if (enemy(squares_[to]) || to == en_passant_) add(to);
                }
                break;
            }
            case 'n':
            case 'k':
                for (const auto& d : kind_of(piece) == 'n' ? KNIGHT : KING) {
                    if (on_board(file + d[0], rank + d[1]) && !own(squares_[(rank + d[1]) * 8 + file + d[0]])) {
                        add((rank + d[1]) * 8 + file + d[0]);
                    }
                }
                break;
            default: {
                const bool straight = kind_of(piece) != 'b';
                const bool diagonal = kind_of(piece) != 'r';
                // Indices 0 to 3 are rook directions and 4 to 7 bishop directions; a queen passes
                // both filters.
                for (int i = 0; i < 8; ++i) {
                    const int* d = i < 4 ? ROOK_DIRECTIONS[i] : BISHOP_DIRECTIONS[i - 4];
                    if ((i < 4 && !straight) || (i >= 4 && !diagonal)) continue;
                    for (int f = file + d[0], r = rank + d[1]; on_board(f, r); f += d[0], r += d[1]) {
                        if (own(squares_[r * 8 + f])) break;
                        add(r * 8 + f);
                        // An enemy piece is added as a capture before the ray stops.
                        if (squares_[r * 8 + f] != '.') break;
                    }
                }
            }
        }
    }
    // Castling: the king and rook on their squares, the way empty, the king not passing a check.
    const int home = white_to_move_ ? 0 : 56;
    const char king = white_to_move_ ? 'K' : 'k', rook = white_to_move_ ? 'R' : 'r';
    const auto may = [&](char right) { return castling_.find(white_to_move_ ? right : kind_of(right)) != std::string::npos; };
    // Castling out of check is ruled out here and passing through it below; the king's landing
    // square is left to _leaves_king_safe.
    if (squares_[home + 4] == king && !_attacked(home + 4, !white_to_move_)) {
        if (may('K') && squares_[home + 7] == rook && squares_[home + 5] == '.' && squares_[home + 6] == '.' &&
            !_attacked(home + 5, !white_to_move_)) {
            moves.push_back({home + 4, home + 6, 0});
        }
        // The b-file square must be empty for the rook, but it may be attacked, since the king
        // only crosses the d and c files.
        if (may('Q') && squares_[home] == rook && squares_[home + 1] == '.' && squares_[home + 2] == '.' &&
            squares_[home + 3] == '.' && !_attacked(home + 3, !white_to_move_)) {
            moves.push_back({home + 4, home + 2, 0});
        }
    }
    return moves;
}

void TinyBoard::_make(const Move& move) {
    const char piece = squares_[move.from];
    const int step = white_to_move_ ? 8 : -8;
    // The captured pawn is beside the start square, not on the target: e5 takes d6 (43) clears 43
    // - 8 = 35, d5. This has to run before en_passant_ is replaced below.
    if (kind_of(piece) == 'p' && move.to == en_passant_) squares_[move.to - step] = '.';
    // Only castling moves a king two squares. For White the rook goes from 7 to 5 on the king
    // side, or from 0 to 3 on the queen side.
    if (kind_of(piece) == 'k' && std::abs(move.to - move.from) == 2) {
        const bool king_side = move.to > move.from;
        squares_[king_side ? move.from + 1 : move.from - 1] = squares_[king_side ? move.from + 3 : move.from - 4];
        squares_[king_side ? move.from + 3 : move.from - 4] = '.';
    }
    // A double step from e2 (12) to e4 (28) records 20, e3; any other move clears the square, so
    // the capture is open for one reply only.
    en_passant_ = kind_of(piece) == 'p' && std::abs(move.to - move.from) == 16 ? move.from + step : -1;
    squares_[move.to] = move.promotion ? (white_to_move_ ? static_cast<char>(std::toupper(move.promotion)) : move.promotion)
                                       : piece;
    squares_[move.from] = '.';
    // A move from or to a corner or king square ends the rights that square carries.
    const std::pair<int, char> RIGHTS[] = {{0, 'Q'}, {7, 'K'}, {4, 'K'}, {4, 'Q'}, {56, 'q'}, {63, 'k'}, {60, 'k'}, {60, 'q'}};
    // The target counts too: if a rook is captured in its corner, another rook arriving there
    // later must not revive the right.
    for (const auto& [square, right] : RIGHTS) {
        if (move.from == square || move.to == square) {
            if (const auto at = castling_.find(right); at != std::string::npos) castling_.erase(at, 1);
        }
    }
    // Flipped last because the steps above read it as the side that is moving.
    white_to_move_ = !white_to_move_;
}

bool TinyBoard::_leaves_king_safe(const Move& move) const {
    TinyBoard after = *this;
    after._make(move);
    for (int square = 0; square < 64; ++square) {
        // The copy has already changed sides, but this object has not, so white_to_move_ still
        // means the mover and its negation the attacker.
        if (after.squares_[square] == (white_to_move_ ? 'K' : 'k')) return !after._attacked(square, !white_to_move_);
    }
    return true;  // no king: a test position, every move goes
}

// Squares 12 and 28 give "e2e4"; 52 to 60 with 'q' gives "e7e8q".
std::string TinyBoard::_uci(const Move& move) {
    std::string text;
    for (int square : {move.from, move.to}) {
        text += static_cast<char>('a' + square % 8);
        text += static_cast<char>('1' + square / 8);
    }
    if (move.promotion) text += move.promotion;
    return text;
}

std::vector<std::string> TinyBoard::legal_moves() const {
    std::vector<std::string> moves;
    for (const Move& move : _pseudo_moves()) {
        if (_leaves_king_safe(move)) moves.push_back(_uci(move));
    }
    return moves;
}

// Compares whole strings, so a promotion without its letter is refused, and unreadable text
// matches nothing and leaves the board as it was.
bool TinyBoard::play(std::string_view uci_move) {
    for (const Move& move : _pseudo_moves()) {
        if (_uci(move) == uci_move && _leaves_king_safe(move)) {
            _make(move);
            return true;
        }
    }
    return false;
}

}  // namespace fake
