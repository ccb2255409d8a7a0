/*
 * Turns an opening file into a list of start positions and UCI moves, and deals that list out by
 * game number. read_openings picks the reader for the format and refuses an empty result;
 * OpeningSchedule fixes the order once, when it is built, so for_game is a plain lookup.
 */
#include "core/match/match_openings.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string_view>

#include "core/base/text_lines.h"
#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

std::vector<MatchOpening> _epd_openings(std::string_view text) {
    std::vector<MatchOpening> openings;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        // Steps past the line break; after a last line without one, start is beyond the text and
        // the loop ends.
        start = end + 1;
        if (line.empty() || line.starts_with('#')) continue;
        if (const chess::Parsed<chess::Board> board = chess::read_epd(line); board && board.value->is_valid())
            openings.push_back({chess::write_fen(*board.value), {}});
    }
    return openings;
}

std::vector<MatchOpening> _pgn_openings(std::string_view text) {
    std::vector<MatchOpening> openings;
    for (const chess::PgnGame& game : chess::read_pgn_games(text)) {
        if (!game.error.empty()) continue;
        MatchOpening opening;
        // The standard start position is not written out: fen then keeps its default.
        if (chess::write_fen(game.start) != chess::START_FEN) opening.fen = chess::write_fen(game.start);
        for (const chess::Move move : game.moves) opening.moves.push_back(chess::to_uci(move));
        openings.push_back(std::move(opening));
    }
    return openings;
}

}  // namespace

std::vector<MatchOpening> read_openings(const std::filesystem::path& file, OpeningFormat format) {
    const std::string text = chess::read_text_file(file);
    std::vector<MatchOpening> openings = format == OpeningFormat::epd ? _epd_openings(text) : _pgn_openings(text);
    if (openings.empty()) throw std::runtime_error(file.string() + " holds no opening that can be played");
    return openings;
}

OpeningSchedule::OpeningSchedule(std::vector<MatchOpening> openings, OpeningOrder order, bool repeat,
                                 std::uint32_t seed)
    : openings_(std::move(openings)), repeat_(repeat) {
    // One default opening stands in for an empty list, so the remainder in for_game never divides
    // by zero.
    if (openings_.empty()) openings_.emplace_back();
    if (order == OpeningOrder::random) std::shuffle(openings_.begin(), openings_.end(), std::mt19937(seed));
}

const MatchOpening& OpeningSchedule::for_game(int game_number) const {
    // With repeat, games 1 and 2 give index 0 and games 3 and 4 index 1; without it, game 3 gives
    // index 2. Numbers below 1 get the first opening.
    const int index = repeat_ ? (game_number - 1) / 2 : game_number - 1;
    return openings_[static_cast<std::size_t>(std::max(index, 0)) % openings_.size()];
}

}  // namespace kx
