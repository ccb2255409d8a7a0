#include "core/chess/san.h"

#include "core/chess/movegen.h"

namespace kx::chess {

namespace {

constexpr std::string_view SAN_PIECE_LETTERS = "PNBRQK";  // by PieceType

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
        san += SAN_PIECE_LETTERS[piece];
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
        san += SAN_PIECE_LETTERS[m.promotion_type()];
    }
    return san;
}

void add_check_mark(std::string& san, const Board& after) {
    // Expects the board after the move, so the side asked about is the opponent. Replies are
    // counted only in check; stalemate gets no mark.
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
    // The text must be built before make_move: it reads the moving piece and the captured piece
    // from their old squares.
    std::string san = san_body(board, m, generate_legal(board));
    board.make_move(m);
    add_check_mark(san, board);
    return san;
}

namespace {

// What a SAN text says about its move.
struct SanParts {
    PieceType piece = PAWN;
    // -1 means the text does not give it; the same holds for from_rank.
    int from_file = -1;
    int from_rank = -1;
    Square to = NO_SQUARE;
    PieceType promotion = NO_PIECE_TYPE;
};

std::optional<SanParts> split_san(std::string_view text) {
    SanParts parts;
    if (const auto letter = SAN_PIECE_LETTERS.find(text[0]); letter != std::string_view::npos) {
        parts.piece = PieceType(letter);
        text.remove_prefix(1);
    }
    if (text.size() >= 3 && promotion_piece(text.back()) != NO_PIECE_TYPE &&
        (is_rank(text[text.size() - 2]) || text[text.size() - 2] == '=')) {
        parts.promotion = promotion_piece(text.back());
        text.remove_suffix(1);
        if (text.back() == '=') text.remove_suffix(1);
    }
    if (text.size() < 2 || !is_file(text[text.size() - 2]) || !is_rank(text.back())) return std::nullopt;
    parts.to = make_square(text[text.size() - 2] - 'a', text.back() - '1');
    text.remove_suffix(2);
    if (!text.empty() && (text.back() == 'x' || text.back() == ':' || text.back() == '-')) text.remove_suffix(1);
    if (!text.empty() && is_file(text[0])) {
        parts.from_file = text[0] - 'a';
        text.remove_prefix(1);
    }
    if (!text.empty() && is_rank(text[0])) {
        parts.from_rank = text[0] - '1';
        text.remove_prefix(1);
    }
    if (!text.empty()) return std::nullopt;
    return parts;
}

// True when `m` (a move of the side to move's piece, not the king) leaves its king unattacked.
bool keeps_king_safe(const Board& board, Move m, const detail::AttackTables& a) {
    const Color us = board.side_to_move(), them = ~us;
    const Square king = board.king_square(us);
    const Square from = m.from(), to = m.to();
    // Off every line through the king, a move cannot uncover it.
    if (!board.checkers() && !a.line_bb(king, from) && m.kind() != MoveKind::EN_PASSANT) return true;
    if (from == king) return !(board.attackers_to(to, board.occupied() ^ square_bb(from), a) & board.pieces(them));
    const Square captured = m.kind() == MoveKind::EN_PASSANT ? Square(to ^ 8) : to;
    const Bitboard occupied = (board.occupied() ^ square_bb(from) ^ square_bb(captured)) | square_bb(to);
    const Bitboard theirs = board.pieces(them) & ~square_bb(captured);
    const Bitboard attackers =
        (a.rook_attacks(king, occupied) & theirs & (board.pieces(ROOK) | board.pieces(QUEEN))) |
        (a.bishop_attacks(king, occupied) & theirs & (board.pieces(BISHOP) | board.pieces(QUEEN))) |
        (a.knight_attacks(king) & theirs & board.pieces(KNIGHT)) |
        (a.pawn_attacks(us, king) & theirs & board.pieces(PAWN));
    return attackers == 0;
}

// The one legal move that fits `parts`, found from the destination backwards without listing every
// move; no move when none or several fit (the full list then decides, and words the refusal).
Move find_single_move(const Board& board, const SanParts& parts) {
    if (!board.has_one_king_each()) return {};
    const detail::AttackTables& a = detail::attack_tables();
    const Color us = board.side_to_move(), them = ~us;
    const Square to = parts.to;
    const Piece target = board.piece_on(to);
    if (target != NO_PIECE && (color_of(target) == us || type_of(target) == KING)) return {};
    if (parts.piece == PAWN && relative_rank(us, to) < 2) return {};  // no pawn ever lands there
    const bool promoting = parts.piece == PAWN && relative_rank(us, to) == 7;
    if (promoting != (parts.promotion != NO_PIECE_TYPE)) return {};

    Bitboard origins = 0;
    bool en_passant = false;
    if (parts.piece != PAWN) {
        origins = a.piece_attacks(parts.piece, to, board.occupied()) & board.pieces(us, parts.piece);
    } else if (target != NO_PIECE || to == board.en_passant_square()) {
        origins = a.pawn_attacks(them, to) & board.pieces(us, PAWN);
        en_passant = target == NO_PIECE;
    } else {
        const Piece pawn = make_piece(us, PAWN);
        const Square one_back = Square(us == WHITE ? to - 8 : to + 8);
        if (board.piece_on(one_back) == pawn) {
            origins = square_bb(one_back);
        } else if (board.piece_on(one_back) == NO_PIECE && relative_rank(us, to) == 3) {
            const Square two_back = Square(us == WHITE ? to - 16 : to + 16);
            if (board.piece_on(two_back) == pawn) origins = square_bb(two_back);
        }
    }
    if (parts.from_file >= 0) origins &= file_bb(parts.from_file);
    if (parts.from_rank >= 0) origins &= rank_bb(parts.from_rank);

    Move found;
    int count = 0;
    while (origins) {
        const Square from = pop_lsb(origins);
        const Move m = promoting    ? Move::promotion(from, to, parts.promotion)
                       : en_passant ? Move::en_passant(from, to)
                                    : Move::normal(from, to);
        if (keeps_king_safe(board, m, a)) {
            found = m;
            ++count;
        }
    }
    return count == 1 ? found : Move();
}

}  // namespace

namespace {

// May return an empty text, for instance for "!?", so callers test for that before reading the
// first character.
std::string_view strip_annotations(std::string_view text) {
    while (!text.empty() && (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
        text.remove_suffix(1);
    if (text.size() > 4 && text.substr(text.size() - 4) == "e.p.") text.remove_suffix(4);
    return text;
}

// The king's destination file for a castling text, or -1.
int castling_file(std::string_view text) {
    if (text[0] != 'O' && text[0] != '0' && text[0] != 'o') return -1;
    if (text == "O-O" || text == "0-0" || text == "o-o") return 6;
    if (text == "O-O-O" || text == "0-0-0" || text == "o-o-o") return 2;
    return -1;
}

// Searching the legal list means castling is found only when it can be played now.
Move find_castling(const Board& board, int king_file) {
    for (const Move m : generate_legal(board))
        if (m.kind() == MoveKind::CASTLING && file_of(m.to()) == king_file) return m;
    return {};
}

}  // namespace

Move find_san_move(const Board& board, std::string_view original) {
    const std::string_view text = strip_annotations(original);
    // The length is tested after stripping, so trailing marks do not count towards the limit.
    if (text.empty() || text.size() > 12) return {};
    if (const int king_file = castling_file(text); king_file >= 0) return find_castling(board, king_file);
    const std::optional<SanParts> parts = split_san(text);
    if (!parts) return {};
    if (const Move m = find_single_move(board, *parts); !m.is_none()) return m;
    // Reached only when the quick search found no single move. It passes the original text because
    // parse_san strips annotations itself.
    const Parsed<Move> slow = parse_san(board, original);
    return slow ? *slow.value : Move();
}

Parsed<Move> parse_san(const Board& board, std::string_view original) {
    const std::string_view text = strip_annotations(original);
    if (text.empty() || text.size() > 12) return refuse("Unreadable move", original);
    if (const int king_file = castling_file(text); king_file >= 0) {
        const Move m = find_castling(board, king_file);
        return m.is_none() ? refuse("Illegal move", original) : Parsed<Move>::ok(m);
    }

    const std::optional<SanParts> parts = split_san(text);
    if (!parts) return refuse("Unreadable move", original);
    if (const Move m = find_single_move(board, *parts); !m.is_none()) return Parsed<Move>::ok(m);

    // Several or no candidates: the full list tells an ambiguous move from an illegal one.
    Move found;
    int matches = 0;
    for (const Move m : generate_legal(board)) {
        // The promotion must match too, so "e8" without a piece fits no promoting move and falls
        // through to the refusals below.
        if (m.to() != parts->to || type_of(board.piece_on(m.from())) != parts->piece ||
            m.promotion_type() != parts->promotion)
            continue;
        if ((parts->from_file >= 0 && file_of(m.from()) != parts->from_file) ||
            (parts->from_rank >= 0 && rank_of(m.from()) != parts->from_rank))
            continue;
        found = m;
        ++matches;
    }
    if (matches == 1) return Parsed<Move>::ok(found);
    if (matches > 1) return refuse("Ambiguous move", original);
    // Tested after the match count, and by destination alone: the message appears even when no
    // pawn could reach that square.
    if (parts->piece == PAWN && parts->promotion == NO_PIECE_TYPE &&
        relative_rank(board.side_to_move(), parts->to) == 7)
        return refuse("Promotion piece missing in", original);
    return refuse("Illegal move", original);
}

}  // namespace kx::chess
