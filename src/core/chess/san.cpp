#include "core/chess/san.h"

#include "core/chess/movegen.h"

namespace kx::chess {

namespace {

constexpr std::string_view PIECE_LETTERS = "PNBRQK";  // by PieceType

std::string san_body(const Board& board, Move m, const MoveList& legal) {
    if (m.kind() == MoveKind::CASTLING) return file_of(m.to()) == 6 ? "O-O" : "O-O-O";
    const Square from = m.from(), to = m.to();
    const PieceType piece = type_of(board.piece_on(from));
    const bool capture = board.piece_on(to) != NO_PIECE || m.kind() == MoveKind::EN_PASSANT;
    std::string san;
    san.reserve(8);
    if (piece == PAWN) {
        if (capture) {
            san += char('a' + file_of(from));
            san += 'x';
        }
    } else {
        san += PIECE_LETTERS[piece];
        bool same_file = false, same_rank = false, ambiguous = false;
        for (const Move other : legal) {
            if (other == m || other.to() != to || type_of(board.piece_on(other.from())) != piece) continue;
            ambiguous = true;
            same_file |= file_of(other.from()) == file_of(from);
            same_rank |= rank_of(other.from()) == rank_of(from);
        }
        if (ambiguous) {
            if (!same_file)
                san += char('a' + file_of(from));
            else if (!same_rank)
                san += char('1' + rank_of(from));
            else
                san += square_name(from);
        }
        if (capture) san += 'x';
    }
    san += square_name(to);
    if (m.kind() == MoveKind::PROMOTION) {
        san += '=';
        san += PIECE_LETTERS[m.promotion_type()];
    }
    return san;
}

void add_check_mark(std::string& san, const Board& after) {
    if (after.in_check()) san += count_legal(after) == 0 ? '#' : '+';
}

Parsed<Move> refuse(std::string_view why, std::string_view text) {
    std::string shown(text.substr(0, 40));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return Parsed<Move>::fail(std::string(why) + " '" + shown + (text.size() > 40 ? "...'" : "'"));
}

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

PieceType promotion_piece(char c) {
    switch (c) {
        case 'Q':
        case 'q':
            return QUEEN;
        case 'R':
        case 'r':
            return ROOK;
        case 'B':
        case 'b':
            return BISHOP;
        case 'N':
        case 'n':
            return KNIGHT;
        default:
            return NO_PIECE_TYPE;
    }
}

}  // namespace

std::string to_san(const Board& board, Move m) {
    Board after = board;
    return make_san_move(after, m);
}

std::string make_san_move(Board& board, Move m) {
    std::string san = san_body(board, m, generate_legal(board));
    board.make_move(m);
    add_check_mark(san, board);
    return san;
}

Parsed<Move> parse_san(const Board& board, std::string_view original) {
    std::string_view text = original;
    while (!text.empty() && (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
        text.remove_suffix(1);
    if (text.size() > 4 && text.substr(text.size() - 4) == "e.p.") text.remove_suffix(4);
    if (text.empty() || text.size() > 12) return refuse("Unreadable move", original);

    const MoveList legal = generate_legal(board);
    if (text == "O-O" || text == "0-0" || text == "o-o" || text == "O-O-O" || text == "0-0-0" || text == "o-o-o") {
        const int king_file = text.size() == 3 ? 6 : 2;
        for (const Move m : legal)
            if (m.kind() == MoveKind::CASTLING && file_of(m.to()) == king_file) return Parsed<Move>::ok(m);
        return refuse("Illegal move", original);
    }

    PieceType piece = PAWN;
    std::size_t at = 0;
    if (const auto letter = PIECE_LETTERS.find(text[0]); letter != std::string_view::npos) {
        piece = PieceType(letter);
        at = 1;
    }
    std::string_view rest = text.substr(at);

    PieceType promotion = NO_PIECE_TYPE;
    if (rest.size() >= 3 && promotion_piece(rest.back()) != NO_PIECE_TYPE &&
        (is_rank(rest[rest.size() - 2]) || rest[rest.size() - 2] == '=')) {
        promotion = promotion_piece(rest.back());
        rest.remove_suffix(1);
        if (rest.back() == '=') rest.remove_suffix(1);
    }
    if (rest.size() < 2 || !is_file(rest[rest.size() - 2]) || !is_rank(rest.back()))
        return refuse("Unreadable move", original);
    const Square to = make_square(rest[rest.size() - 2] - 'a', rest.back() - '1');
    rest.remove_suffix(2);
    if (!rest.empty() && (rest.back() == 'x' || rest.back() == ':' || rest.back() == '-')) rest.remove_suffix(1);

    int from_file = -1, from_rank = -1;
    if (!rest.empty() && is_file(rest[0])) {
        from_file = rest[0] - 'a';
        rest.remove_prefix(1);
    }
    if (!rest.empty() && is_rank(rest[0])) {
        from_rank = rest[0] - '1';
        rest.remove_prefix(1);
    }
    if (!rest.empty()) return refuse("Unreadable move", original);

    Move found;
    int matches = 0;
    for (const Move m : legal) {
        if (m.to() != to || type_of(board.piece_on(m.from())) != piece || m.promotion_type() != promotion) continue;
        if ((from_file >= 0 && file_of(m.from()) != from_file) || (from_rank >= 0 && rank_of(m.from()) != from_rank))
            continue;
        found = m;
        ++matches;
    }
    if (matches == 1) return Parsed<Move>::ok(found);
    if (matches > 1) return refuse("Ambiguous move", original);
    if (piece == PAWN && promotion == NO_PIECE_TYPE && rank_of(to) % 7 == 0)
        return refuse("Promotion piece missing in", original);
    return refuse("Illegal move", original);
}

}  // namespace kx::chess
