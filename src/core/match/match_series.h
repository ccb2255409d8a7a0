#pragma once
// The bookkeeping of a series of engine games between the same two engines under one condition:
// which engine has White in which game (the colours alternate), the tally, the PGN file to which
// every finished game is appended, the lines a match panel shows, and the one line per series in
// results.txt. It plays nothing itself: whoever runs the games hands each result in.
//
// Files: each game goes to the PGN file in one write, flushed to the disk, so a crash leaves every
// recorded game whole; resume_series (series_resume.h) reads them back. Write failures reach the
// caller as std::runtime_error; the tally has changed all the same.
//
// Threads: not shared; one thread calls it (a console's user-interface thread, the headless
// runner's main thread).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/engine_library.h"
#include "core/match/match_settings.h"

namespace kx {

inline constexpr const char* SERIES_EVENT = "KELMORATHIX 3100 engine match";
inline constexpr const char* SERIES_SITE = "KELMORATHIX 3100";
inline constexpr const char* MATCHES_FOLDER = "matches";
inline constexpr const char* RESULTS_FILE_NAME = "results.txt";

// "WHITE LOST ON TIME" as "White Lost On Time": the PGN Termination of a finished game's reason.
[[nodiscard]] std::string termination_words(std::string_view reason);

class MatchSeries {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    enum Engine { FIRST = 0, SECOND = 1 };

    // The PGN file is "{start time}_{first}_vs_{second}.pgn" in `folder`, beside results.txt.
    MatchSeries(EngineSpec first, EngineSpec second, MatchSettings settings, int games, std::filesystem::path folder,
                TimePoint started = std::chrono::system_clock::now());
    // A series whose games go to the file `pgn_path`, with results.txt in its folder.
    [[nodiscard]] static MatchSeries writing_to(std::filesystem::path pgn_path, EngineSpec first, EngineSpec second,
                                                MatchSettings settings, int games,
                                                TimePoint started = std::chrono::system_clock::now());

    // (White, Black) of a game, counted from 1: the first engine has White in the odd games.
    [[nodiscard]] std::pair<EngineSpec, EngineSpec> colours(int game_number) const;
    [[nodiscard]] int next_game() const { return played_ + 1; }
    [[nodiscard]] bool finished() const { return played_ >= games_; }

    // Tallies the game, appends its PGN text and two line breaks to the PGN file (creating the
    // folder) and returns the text. `moves` are UCI texts from the start position (`initial_fen`, else
    // the standard one). The round is `round`, else the game's place in the order of recording;
    // the tally goes by the colours of that round, so a series of an engine against the very same
    // spec keeps the two apart.
    std::string record(const EngineSpec& white, const EngineSpec& black, const std::string& result,
                       const std::string& reason, const std::vector<std::string>& moves,
                       const std::optional<std::string>& initial_fen = std::nullopt,
                       std::optional<int> round = std::nullopt);
    // The PGN text of one game; a move that is not legal where it stands ends the move list there.
    [[nodiscard]] std::string pgn_text(const EngineSpec& white, const EngineSpec& black, const std::string& result,
                                       const std::string& reason, const std::vector<std::string>& moves,
                                       int round_number,
                                       const std::optional<std::string>& initial_fen = std::nullopt) const;
    // Tallies a game without writing it (one read back from the file).
    void count(int round, const std::string& result);

    // "TREVA96 2.5 - 1.5 VANTROSK  +2 =1 -1"
    [[nodiscard]] std::string score_line() const;
    // "GAME 3 OF 10", "SERIES OF 10 GAMES FINISHED"
    [[nodiscard]] std::string progress_line() const;
    // "TREVA96 vs Vantrosk: 10 of 10 games, fixed depth 6. TREVA96 +4 =3 -3. Score 5.5 - 4.5."
    [[nodiscard]] std::string summary() const;
    // Appends "{start}  {summary}  ({PGN file name})" to results.txt.
    void write_results_line() const;

    [[nodiscard]] const EngineSpec& engine(Engine which) const { return engines_[which]; }
    [[nodiscard]] const MatchSettings& settings() const { return settings_; }
    [[nodiscard]] int games() const { return games_; }
    [[nodiscard]] int played() const { return played_; }
    [[nodiscard]] double points(Engine which) const { return points_[which]; }
    [[nodiscard]] int wins(Engine which) const { return wins_[which]; }
    [[nodiscard]] int draws() const { return draws_; }
    [[nodiscard]] int unfinished() const { return unfinished_; }
    [[nodiscard]] TimePoint started() const { return started_; }
    [[nodiscard]] const std::filesystem::path& pgn_path() const { return pgn_path_; }
    [[nodiscard]] const std::filesystem::path& results_path() const { return results_path_; }

private:
    EngineSpec engines_[2];
    MatchSettings settings_;
    int games_;
    TimePoint started_;
    std::filesystem::path pgn_path_;
    std::filesystem::path results_path_;
    int played_ = 0;
    double points_[2] = {0, 0};
    int wins_[2] = {0, 0};
    int draws_ = 0;
    int unfinished_ = 0;
};

}  // namespace kx
