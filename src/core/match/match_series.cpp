/*
 * Keeps the tally of a two-engine series and writes its records. Each result passes through count,
 * either from record, which then builds the PGN text and appends it, or directly for a game
 * already on file. Colours follow from the parity of the round number, in colours and in count
 * alike, so the two must change together. Both output files are written through the same append
 * helper, which throws on failure.
 */
#include "core/match/match_series.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "core/base/local_time.h"
#include "core/base/text_helpers.h"
#include "core/chess/fen.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/uci_move.h"
#include "platform/durable_write.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

void _append(const fs::path& file, const std::string& text) {
    std::error_code error;
    // A bare file name has no parent folder to create. If creating the folder fails, the append
    // below is not tried.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), error);
    if (error || !append_file_durably(file, text))
        throw std::runtime_error("Cannot write " + file.string() + (error ? ": " + error.message() : ""));
}

}  // namespace

// Only a space starts a new word, so a letter after a hyphen stays small.
std::string termination_words(std::string_view reason) {
    std::string words = ascii_lower(reason);
    bool word_start = true;
    for (char& c : words) {
        if (word_start) c = ascii_upper(std::string_view(&c, 1))[0];
        word_start = c == ' ';
    }
    return words;
}

// At least one game is set. The paths are built from engines_, not from the parameters, which have
// been moved from by then; this relies on engines_ being declared before pgn_path_.
MatchSeries::MatchSeries(EngineSpec first, EngineSpec second, MatchSettings settings, int games, fs::path folder,
                         TimePoint started)
    : engines_{std::move(first), std::move(second)},
      settings_(std::move(settings)),
      games_(std::max(games, 1)),
      started_(started),
      pgn_path_(folder / (format_local_time(started, "%Y%m%d-%H%M%S") + "_" + file_stem(engines_[FIRST]) + "_vs_" +
                          file_stem(engines_[SECOND]) + ".pgn")),
      results_path_(folder / RESULTS_FILE_NAME) {}

MatchSeries MatchSeries::writing_to(fs::path pgn_path, EngineSpec first, EngineSpec second, MatchSettings settings,
                                    int games, TimePoint started) {
    MatchSeries series(std::move(first), std::move(second), std::move(settings), games, pgn_path.parent_path(),
                       started);
    // The constructor has already placed results.txt in the parent folder, so only the generated
    // PGN name needs replacing. The path may be moved only now, after parent_path() has been read
    // from it.
    series.pgn_path_ = std::move(pgn_path);
    return series;
}

std::pair<EngineSpec, EngineSpec> MatchSeries::colours(int game_number) const {
    if (game_number % 2 == 1) return {engines_[FIRST], engines_[SECOND]};
    return {engines_[SECOND], engines_[FIRST]};
}

std::string MatchSeries::record(const EngineSpec& white, const EngineSpec& black, const std::string& result,
                                const std::string& reason, const std::vector<std::string>& moves,
                                const std::optional<std::string>& initial_fen, std::optional<int> round) {
    // Must be read before count raises played_, or the default round would be one too high.
    const int number = round.value_or(played_ + 1);
    // The game is tallied before the write, so calling record again after a failed write would
    // count it twice.
    count(number, result);
    std::string text = pgn_text(white, black, result, reason, moves, number, initial_fen);
    _append(pgn_path_, text + "\n\n");
    return text;
}

std::string MatchSeries::pgn_text(const EngineSpec& white, const EngineSpec& black, const std::string& result,
                                  const std::string& reason, const std::vector<std::string>& moves, int round_number,
                                  const std::optional<std::string>& initial_fen) const {
    chess::PgnGame game;
    game.set_tag("Event", SERIES_EVENT);
    game.set_tag("Site", SERIES_SITE);
    game.set_tag("Date", format_local_time(started_, "%Y.%m.%d"));
    game.set_tag("Round", std::to_string(round_number));
    game.set_tag("White", label(white));
    game.set_tag("Black", label(black));
    game.set_tag("Result", result);
    game.set_tag("Termination", termination_words(reason));
    game.set_tag("MatchCondition", describe_settings(settings_));
    if (initial_fen && *initial_fen != chess::START_FEN) {
        // If the FEN cannot be read, game.start keeps its default, as when none is given.
        if (chess::Parsed<chess::Board> start = chess::read_fen(*initial_fen, chess::FenMode::TOLERANT))
            game.start = *start.value;
    }
    chess::Board board = game.start;
    for (const std::string& text : moves) {
        const std::optional<chess::Move> move = chess::parse_uci_move(board, text);
        if (!move) break;
        // The board has to advance with the list, because each UCI text is read against the
        // position it is played in.
        board.make_move(*move);
        game.moves.push_back(*move);
    }
    game.result = result;
    return chess::write_pgn(game);
}

void MatchSeries::count(int round, const std::string& result) {
    ++played_;
    // The point goes by round and not by engine name: "1-0" in round 2 is a win for the second
    // engine, which has White there.
    const Engine white = round % 2 == 1 ? FIRST : SECOND;
    const Engine black = white == FIRST ? SECOND : FIRST;
    if (result == "1-0" || result == "0-1") {
        const Engine winner = result == "1-0" ? white : black;
        points_[winner] += 1;
        ++wins_[winner];
    } else if (result == "1/2-1/2") {
        points_[FIRST] += 0.5;
        points_[SECOND] += 0.5;
        ++draws_;
    } else {
        // Any other result, such as "*", gives no points but has raised played_, so it still uses
        // up one of the series' games.
        ++unfinished_;
    }
}

std::string MatchSeries::score_line() const {
    std::string line = ascii_upper(label(engines_[FIRST])) + " " + shortest_number(points_[FIRST]) + " - " +
                       shortest_number(points_[SECOND]) + " " + ascii_upper(label(engines_[SECOND]));
    // Seen from the first engine: the second engine's wins are its losses.
    if (played_ > 0)
        line +=
            "  +" + std::to_string(wins_[FIRST]) + " =" + std::to_string(draws_) + " -" + std::to_string(wins_[SECOND]);
    return line;
}

std::string MatchSeries::progress_line() const {
    if (finished()) return "SERIES OF " + std::to_string(games_) + " GAMES FINISHED";
    return "GAME " + std::to_string(next_game()) + " OF " + std::to_string(games_);
}

std::string MatchSeries::summary() const {
    const std::string first = label(engines_[FIRST]);
    std::string text = first + " vs " + label(engines_[SECOND]) + ": " + std::to_string(played_) + " of " +
                       std::to_string(games_) + " games, " + describe_settings(settings_) + ". " + first + " +" +
                       std::to_string(wins_[FIRST]) + " =" + std::to_string(draws_) + " -" +
                       std::to_string(wins_[SECOND]);
    // Named because the points then fall short of the games played: 10 games with 1 unfinished
    // share only 9 points.
    if (unfinished_ > 0) text += ", " + std::to_string(unfinished_) + " unfinished";
    return text + ". Score " + shortest_number(points_[FIRST]) + " - " + shortest_number(points_[SECOND]) + ".";
}

// Nothing here checks that the series is finished or already has its line; each call appends
// another, so the caller decides when to call it.
void MatchSeries::write_results_line() const {
    _append(results_path_, format_local_time(started_, "%Y-%m-%d %H:%M") + "  " + summary() + "  (" +
                               pgn_path_.filename().string() + ")\n");
}

}  // namespace kx
