#include "core/match/series_resume.h"

#include <charconv>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/chess/pgn_reader.h"

namespace kx {

namespace {

std::size_t _offset_of_line(std::string_view text, std::size_t line) {
    std::size_t offset = 0;
    for (std::size_t current = 1; current < line && offset != std::string_view::npos; ++current) {
        offset = text.find('\n', offset);
        if (offset != std::string_view::npos) ++offset;
    }
    return offset == std::string_view::npos ? text.size() : offset;
}

// Written whole: read without fault, and closed by the result its tag announces.
bool _is_complete_game(const chess::PgnGame& game) { return game.error.empty() && game.tag("Result") == game.result; }

int _round_of(const chess::PgnGame& game) {
    const std::string text = game.tag("Round").value_or("");
    int round = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), round);
    return error == std::errc() && end == text.data() + text.size() ? round : 0;
}

}  // namespace

std::set<int> resume_series(MatchSeries& series) {
    const std::filesystem::path& path = series.pgn_path();
    if (!std::filesystem::exists(path)) return {};
    std::string text = chess::read_text_file(path);
    std::vector<chess::PgnGame> games = chess::read_pgn_games(text);

    // Every game is appended with two line ends in one write; a last game without them, or not
    // readable whole, was cut short.
    if (!games.empty() && (!text.ends_with("\n\n") || !_is_complete_game(games.back()))) {
        text.resize(_offset_of_line(text, games.back().line));
        games.pop_back();
        if (!write_file_atomically(path, text)) throw std::runtime_error("Cannot rewrite " + path.string());
    }

    std::vector<std::pair<int, std::string>> found;
    std::set<int> rounds;
    for (const chess::PgnGame& game : games) {
        if (!_is_complete_game(game)) continue;
        const int round = _round_of(game);
        const std::string where = path.string() + ", round " + game.tag("Round").value_or("?");
        if (round < 1 || round > series.games() || !rounds.insert(round).second)
            throw std::runtime_error(where + ": not a game of this series");
        const auto [white, black] = series.colours(round);
        if (game.tag("White") != label(white) || game.tag("Black") != label(black))
            throw std::runtime_error(where + ": a game of other engines");
        found.emplace_back(round, game.result);
    }
    for (const auto& [round, result] : found) series.count(round, result);
    return rounds;
}

}  // namespace kx
