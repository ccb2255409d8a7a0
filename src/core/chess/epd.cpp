#include "core/chess/epd.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/text_blanks.h"

namespace kx::chess {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Next blank-separated word of `s`, removed from it.
std::string_view next_word(std::string_view& s) {
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !is_blank(s[end])) ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

std::optional<int> read_number(std::string_view text) {
    int value = 0;
    if (text.empty() || text.size() > 7) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The operations after the position fields: "opcode operand...;" each, operands possibly quoted.
std::vector<std::pair<std::string_view, std::string_view>> split_operations(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> operations;
    while (!(text = trim(text)).empty()) {
        std::size_t end = 0;
        bool quoted = false;
        while (end < text.size() && (quoted || text[end] != ';')) {
            if (text[end] == '"') quoted = !quoted;
            ++end;
        }
        std::string_view operation = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::string_view opcode = next_word(operation);
        if (!opcode.empty()) operations.emplace_back(opcode, trim(operation));
    }
    return operations;
}

}  // namespace

Parsed<Board> read_epd(std::string_view line) {
    std::string_view rest = line;
    const std::string_view placement = next_word(rest);
    const std::string_view side = next_word(rest);
    const std::string_view castling = next_word(rest);
    const std::string_view en_passant = next_word(rest);
    if (en_passant.empty()) return Parsed<Board>::fail("EPD needs four position fields");
    Board board = Board::empty();
    if (std::string error = read_fen_position_fields(placement, side, castling, en_passant, FenMode::TOLERANT, board);
        !error.empty())
        return Parsed<Board>::fail(error);
    for (const auto& [opcode, operand] : split_operations(rest)) {
        const std::optional<int> number = read_number(operand);
        if (opcode == "hmvc" && number) board.set_halfmove_clock(*number);
        if (opcode == "fmvn" && number && *number > 0) board.set_fullmove_number(*number);
    }
    return Parsed<Board>::ok(std::move(board));
}

Parsed<Board> parse_position_text(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string first_error;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[' || line[0] == '%') continue;
        Parsed<Board> fen = read_fen(line, FenMode::TOLERANT);
        if (fen) return fen;
        Parsed<Board> epd = read_epd(line);
        if (epd) return epd;
        if (first_error.empty()) first_error = fen.error;
    }
    std::string message = "No FEN or EPD position found";
    if (!first_error.empty()) message += ": " + first_error;
    return Parsed<Board>::fail(message);
}

}  // namespace kx::chess
