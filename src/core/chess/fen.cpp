/*
 * Converts between FEN text and a Board. Reading cuts the text into fields, lets the position
 * reader fill a cleared board from the first four, then reads the two counters. The first fault
 * ends the work and travels up as a sentence, which read_fen wraps into a failed Parsed, so a
 * half-filled board never leaves read_fen. Writing walks the board from rank 8 down to rank 1 and
 * needs no error path.
 */
#include "core/chess/fen.h"

#include <charconv>
#include <vector>

namespace kx::chess {

namespace {

// The fields are views into `text` and are valid only as long as its characters are. Runs of
// blanks, also at either end, give no empty fields.
std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// Makes input fit for an error sentence: control characters become '?', so the sentence stays on
// one line, and more than 40 bytes are cut and marked with "...".
std::string quoted(std::string_view text) {
    constexpr std::size_t SHOWN = 40;
    std::string shown(text.substr(0, SHOWN));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return "'" + shown + (text.size() > SHOWN ? "...'" : "'");
}

// `board` must be empty on entry, because only occupied squares are written. After a fault the
// pieces placed so far stay on it.
std::string read_placement(std::string_view placement, Board& board) {
    int rank = 7, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            // A rank is checked for being full when its '/' arrives: "4p2/" adds up to 4 + 1 + 2 =
            // 7 and is refused. The last rank has no '/' after it, so the checks after the loop
            // cover it.
            if (file != 8)
                return "FEN rank " + std::to_string(rank + 1) + " has " + std::to_string(file) + " squares, not 8";
            if (--rank < 0) return "FEN piece placement has more than 8 ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            // For example "p8" gives 1 + 8 = 9.
            if (file > 8) return "FEN rank " + std::to_string(rank + 1) + " has more than 8 squares";
        } else {
            const Piece p = piece_from_char(c);
            if (p == NO_PIECE) return "FEN piece placement has an unknown letter " + quoted(std::string_view(&c, 1));
            // Has to come before put_piece, since file 8 is no longer on this rank.
            if (file >= 8) return "FEN rank " + std::to_string(rank + 1) + " has more than 8 squares";
            board.put_piece(make_square(file++, rank), p);
        }
    }
    // `rank` counts down from 7, so 8 - rank is the number of ranks begun: a text that stops in
    // its third rank leaves rank at 5, and 8 - 5 = 3.
    if (rank != 0) return "FEN piece placement has " + std::to_string(8 - rank) + " ranks, not 8";
    if (file != 8) return "FEN rank 1 has " + std::to_string(file) + " squares, not 8";
    return {};
}

// Whole numbers of at most 7 digits: longer ones are refused rather than wrapped.
std::optional<int> read_counter(std::string_view text) {
    if (text.empty() || text.size() > 7) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" is caught by comparing
    // `end` with the end of the text. It does accept a minus sign, hence the test for negative
    // values.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// The side to move has to be set before the en-passant field is read, because the rank wanted
// there depends on it. On an error `board` is left partly filled, so the caller must discard it.
std::string read_fen_position_fields(std::string_view placement, std::string_view side, std::string_view castling,
                                     std::string_view en_passant, FenMode mode, Board& board) {
    const bool tolerant = mode == FenMode::TOLERANT;
    board.clear();
    if (std::string error = read_placement(placement, board); !error.empty()) return error;

    if (side == "w" || (tolerant && side == "W"))
        board.set_side_to_move(WHITE);
    else if (side == "b" || (tolerant && side == "B"))
        board.set_side_to_move(BLACK);
    else
        return "FEN side to move must be 'w' or 'b', not " + quoted(side);

    CastlingRights rights = NO_CASTLING;
    if (castling != "-") {
        for (const char c : castling) {
            CastlingRights right = NO_CASTLING;
            switch (c) {
                case 'K':
                    right = WHITE_KING_SIDE;
                    break;
                case 'Q':
                    right = WHITE_QUEEN_SIDE;
                    break;
                case 'k':
                    right = BLACK_KING_SIDE;
                    break;
                case 'q':
                    right = BLACK_QUEEN_SIDE;
                    break;
                default:
                    break;
            }
            // An unknown letter leaves `right` at NO_CASTLING; a letter given twice, as in "KK",
            // finds its right already set. Both are faults in either mode.
            if (right == NO_CASTLING || (rights & right))
                return "FEN castling field must be '-' or letters of 'KQkq', not " + quoted(castling);
            rights |= right;
        }
    }
    board.set_castling_rights(rights);

    if (en_passant != "-") {
        const std::optional<Square> square = parse_square(en_passant);
        // The en-passant square lies behind a pawn that has just moved two squares. With White to
        // move that is a black pawn, so rank 6 (index 5); with Black to move it is rank 3 (index
        // 2).
        const int wanted_rank = board.side_to_move() == WHITE ? 5 : 2;
        if (!square || rank_of(*square) != wanted_rank) {
            // With White to move, tolerant reading drops "e4", a real square on the wrong rank,
            // but still refuses text that names no square.
            if (!tolerant || !square)
                return "FEN en-passant square must be '-' or a square on rank " + std::to_string(wanted_rank + 1) +
                       ", not " + quoted(en_passant);
        } else {
            board.set_en_passant_square(*square);
        }
    }
    return {};
}

Parsed<Board> read_fen(std::string_view text, FenMode mode) {
    const bool tolerant = mode == FenMode::TOLERANT;
    const std::vector<std::string_view> fields = split_fields(text);
    if (fields.empty()) return Parsed<Board>::fail("FEN is empty");
    if (fields.size() > 6) return Parsed<Board>::fail("FEN has more than six fields");
    if (fields.size() < 6 && !tolerant)
        return Parsed<Board>::fail("FEN has " + std::to_string(fields.size()) + " fields, not six");
    // The fallbacks for missing fields only matter in tolerant mode, because strict mode has
    // already refused fewer than six fields.
    auto field = [&fields](std::size_t i, std::string_view fallback) {
        return i < fields.size() ? fields[i] : fallback;
    };

    Board board = Board::empty();
    if (std::string error =
            read_fen_position_fields(fields[0], field(1, "w"), field(2, "-"), field(3, "-"), mode, board);
        !error.empty())
        return Parsed<Board>::fail(std::move(error));

    const std::optional<int> halfmove = read_counter(field(4, "0"));
    if (!halfmove)
        return Parsed<Board>::fail("FEN half-move clock must be a whole number, not " + quoted(field(4, "")));
    std::optional<int> fullmove = read_counter(field(5, "1"));
    // An unreadable number is an empty optional, which does not equal 0, so it is not turned into
    // 1 and still fails below.
    if (tolerant && fullmove == 0) fullmove = 1;
    if (!fullmove || *fullmove == 0)
        return Parsed<Board>::fail("FEN full-move number must be a whole number from 1, not " + quoted(field(5, "")));
    board.set_halfmove_clock(*halfmove);
    board.set_fullmove_number(*fullmove);
    return Parsed<Board>::ok(std::move(board));
}

// The order is fixed whatever order was read: rights read from "qK" are written as "Kq".
std::string castling_text(CastlingRights rights) {
    std::string text;
    if (rights & WHITE_KING_SIDE) text += 'K';
    if (rights & WHITE_QUEEN_SIDE) text += 'Q';
    if (rights & BLACK_KING_SIDE) text += 'k';
    if (rights & BLACK_QUEEN_SIDE) text += 'q';
    return text.empty() ? "-" : text;
}

std::string write_fen(const Board& board) {
    std::string fen;
    fen.reserve(90);
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece p = board.piece_on(make_square(file, rank));
            if (p == NO_PIECE) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece ends it, and once more after the loop
            // for a run that reaches the h-file. A lone pawn on e4 gives 4, then P, then 3: "4P3".
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += piece_char(p);
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += board.side_to_move() == WHITE ? " w " : " b ";
    fen += castling_text(board.castling_rights());
    fen += ' ';
    fen += square_name(board.en_passant_square());
    fen += ' ' + std::to_string(board.halfmove_clock()) + ' ' + std::to_string(board.fullmove_number());
    return fen;
}

}  // namespace kx::chess
