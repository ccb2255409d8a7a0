#include "core/machine/machine_readers.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "core/base/text_lines.h"
#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"
#include "core/machine/conchess_reader.h"

namespace kx {

namespace {

const std::regex MOVE_PATTERN(R"(\b([A-Ha-h][1-8])-([A-Ha-h][1-8])\b)");
const std::regex EVALUATION_WITH_DEPTH(R"(^\s*([-+]?\d+\.\d+)\s+(\d+)(\.\d+)?\b)");
const std::regex DEPTH_ALONE(R"(^\s*(\d+)\.\d+\s+-\s+\d+)");
const std::regex NODES_PATTERN(R"(Positionen\s*:[^0-9.]*([0-9.]+))");
const std::regex MM5_EVALUATION(R"(^[ -]\d\.\d\d$)");
const std::regex RENAISSANCE_FIELD(R"(^\s*([-+ ]?)(\d)(\d\d)\s*$)");

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string centipawns(double pawns) { return "cp " + std::to_string(std::lround(pawns * 100.0)); }

std::string memory_name(unsigned address) {
    char name[16];
    std::snprintf(name, sizeof name, "mem.%04x", address);
    return name;
}

std::optional<std::int64_t> byte_at(const std::map<std::string, std::int64_t>& lamps, unsigned address) {
    const auto it = lamps.find(memory_name(address));
    return it == lamps.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
}

std::optional<std::string> legal_move(const chess::Board& board, int origin, int target) {
    for (const chess::Move move : chess::generate_legal(board)) {
        if (move.from() != origin || move.to() != target) continue;
        if (move.promotion_type() != chess::NO_PIECE_TYPE && move.promotion_type() != chess::QUEEN) continue;
        return chess::to_uci(move);
    }
    return std::nullopt;
}

}  // namespace

MachineReading read_milano(const std::vector<std::string>& texts, std::string_view own_move) {
    MachineReading reading;
    for (const std::string& text : texts) {
        std::vector<std::string> moves;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), MOVE_PATTERN); it != std::sregex_iterator(); ++it)
            moves.push_back(lower((*it)[1].str() + (*it)[2].str()));
        if (!moves.empty() && text.find("Positionen") == std::string::npos) {
            if (!own_move.empty() && moves.front() != own_move) moves.insert(moves.begin(), std::string(own_move));
            std::string pv;
            for (const std::string& move : moves) pv += (pv.empty() ? "" : " ") + move;
            reading.pv = pv;
        }
        std::smatch match;
        if (std::regex_search(text, match, EVALUATION_WITH_DEPTH)) {
            reading.score = centipawns(std::stod(match[1].str()));
            reading.depth = std::stoi(match[2].str());
        } else if (std::regex_search(text, match, DEPTH_ALONE)) {
            reading.depth = std::stoi(match[1].str());
        }
        if (std::regex_search(text, match, NODES_PATTERN)) {
            std::string digits;
            for (char c : match[1].str())
                if (c != '.') digits += c;
            if (!digits.empty() && digits.size() <= 18) reading.nodes = std::stoll(digits);
        }
    }
    return reading;
}

MachineReading read_mm5(const std::vector<std::string>& texts, std::string_view /*own_move*/) {
    MachineReading reading;
    for (const std::string& text : texts)
        if (std::regex_match(text, MM5_EVALUATION)) reading.score = centipawns(std::stod(text));
    return reading;
}

std::optional<int> nibble_square(std::optional<std::int64_t> code) {
    if (!code || *code < 0 || *code > 119) return std::nullopt;
    const int file = static_cast<int>(*code >> 4);
    const int rank = static_cast<int>(*code & 15);
    if (file > 7 || rank > 7) return std::nullopt;
    return rank * 8 + file;
}

MachineReading read_renaissance(std::string_view line, std::string_view fen,
                                const std::map<std::string, std::int64_t>& lamps) {
    MachineReading reading;
    const auto board = chess::read_fen(fen);
    const std::string text(line);
    std::smatch match;
    if (std::regex_match(text, match, RENAISSANCE_FIELD)) {
        int value = std::stoi(match[2].str() + match[3].str());
        if (match[1].str() == "-") value = -value;
        if (board && board.value->side_to_move() == chess::BLACK) value = -value;
        reading.score = "cp " + std::to_string(value);
    }
    const auto depth = byte_at(lamps, RENAISSANCE_DEPTH_ADDRESS);
    if (depth && *depth >= 1 && *depth <= RENAISSANCE_DEPTH_MAX) reading.depth = static_cast<int>(*depth);
    const auto origin = nibble_square(byte_at(lamps, RENAISSANCE_ORIGIN_ADDRESS));
    const auto target = nibble_square(byte_at(lamps, RENAISSANCE_TARGET_ADDRESS));
    if (origin && target && board) {
        if (auto move = legal_move(*board.value, *origin, *target)) reading.pv = *move;
    }
    return reading;
}

MachineReading read_pages(KeyReader reader, const std::vector<std::string>& texts, std::string_view own_move,
                          const ReaderContext& context) {
    switch (reader) {
        case KeyReader::milano:
            return read_milano(texts, own_move);
        case KeyReader::mm5:
            return read_mm5(texts, own_move);
        case KeyReader::conchess:
            return read_conchess(context.events, own_move, context.fen, context.evaluation);
        case KeyReader::renaissance:
            return read_renaissance(context.line, context.fen, context.lamps);
    }
    return {};
}

std::string format_line(const KeyTable& keys, std::string_view line) {
    const std::string text(line);
    std::smatch match;
    if (!keys.line || !keys.line->renaissance_format || !std::regex_match(text, match, RENAISSANCE_FIELD)) return text;
    return (match[1].str() == "-" ? "-" : "") + match[2].str() + "." + match[3].str();
}

std::string info_row(const KeyTable& keys, std::string_view line, const MachineReading* info, bool searching) {
    const std::string field = format_line(keys, line);
    if (!searching || keys.watch.empty() || info == nullptr || !std::regex_match(std::string(line), RENAISSANCE_FIELD))
        return field;
    std::string row;
    if (info->depth) row += std::to_string(*info->depth) + ":";
    if (info->pv) row += info->pv->substr(0, info->pv->find(' '));
    row += " " + field;
    return std::string(trim(row));
}

}  // namespace kx
