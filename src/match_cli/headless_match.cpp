#include "headless_match.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <exception>
#include <thread>
#include <vector>

#include "core/chess/uci_move.h"
#include "core/match/engine_match_runner.h"
#include "core/match/match_statistics.h"
#include "core/match/move_overheads.h"

namespace kx {

namespace {

std::string _fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

bool _time_loss(const std::string& reason) {
    return reason.ends_with("LOST ON TIME") || reason.find("TIME EXPIRED") != std::string::npos;
}

struct PlayedGame {
    int number = 0;
    EngineSpec white;
    EngineSpec black;
    MatchEvent last;  // the game's "finished" or "error"
    std::vector<std::string> moves;
    std::vector<double> overheads_ms;
};

class HeadlessMatch {
public:
    HeadlessMatch(const HeadlessMatchConfig& config, MatchSeries& series, const OpeningSchedule& openings,
                  std::vector<int> pending, std::ostream& out)
        : config_(config), series_(series), openings_(openings), pending_(std::move(pending)), out_(out) {}

    int run() {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t workers =
            std::min<std::size_t>(static_cast<std::size_t>(config_.concurrency), pending_.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < workers; ++i) threads.emplace_back([this] { _work(); });
        for (std::thread& thread : threads) thread.join();
        const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;

        _standing();
        out_ << "Played " << played_now_ << " games in " << _fixed(minutes, 2) << " min ("
             << _fixed(minutes > 0 ? played_now_ / minutes : 0, 1) << " games per minute), " << time_losses_
             << " lost on time\n";
        out_ << "Runner overhead per move (an engine's bestmove to the next search request): median "
             << _fixed(overheads_.median_ms(), 3) << " ms over " << overheads_.count() << " moves\n";
        try {
            series_.write_results_line();
        } catch (const std::exception& error) {
            out_ << "series result not saved: " << error.what() << "\n";
        }
        out_ << series_.summary() << "\nThe games are in " << series_.pgn_path().string() << "\n" << std::flush;
        return failed_ ? 1 : 0;
    }

private:
    void _work() {
        while (const std::optional<int> number = _next()) _record(_play(*number));
    }

    std::optional<int> _next() {
        std::lock_guard lock(mutex_);
        if (failed_ || next_ >= pending_.size()) return std::nullopt;
        return pending_[next_++];
    }

    PlayedGame _play(int number) const {
        PlayedGame game;
        game.number = number;
        std::tie(game.white, game.black) = series_.colours(number);
        RunnerOptions options{openings_.for_game(number), config_.adjudication};
        // The engines' own limits follow them from colour to colour.
        const bool first_has_white = number % 2 == 1;
        options.own_limits[chess::WHITE] = config_.own_limits[first_has_white ? 0 : 1];
        options.own_limits[chess::BLACK] = config_.own_limits[first_has_white ? 1 : 0];
        MatchEvent& last = game.last;
        EngineMatchRunner runner(
            game.white, game.black, config_.settings,
            [&last](MatchEvent event) {
                if (event.type == MatchEventType::finished || event.type == MatchEventType::error)
                    last = std::move(event);
            },
            options);
        for (const chess::Move move : runner.run().move_stack()) game.moves.push_back(chess::to_uci(move));
        game.overheads_ms = runner.move_overheads_ms();
        return game;
    }

    void _record(const PlayedGame& game) {
        std::lock_guard lock(mutex_);
        const std::string title =
            "game " + std::to_string(game.number) + " (" + label(game.white) + " vs " + label(game.black) + ")";
        std::string result = game.last.result;
        std::string reason = game.last.reason;
        if (game.last.type == MatchEventType::error) {
            out_ << "Error in " << title << ": " << game.last.text << "\n";
            if (!config_.recover || !game.last.failed_side) {
                out_ << "The match ends here; -recover counts such a game as a loss and goes on\n";
                failed_ = true;
                return;
            }
            result = *game.last.failed_side == chess::WHITE ? "0-1" : "1-0";
            reason = std::string(side_name(*game.last.failed_side)) + " ENGINE FAILED";
        }
        const MatchOpening& opening = openings_.for_game(game.number);
        try {
            series_.record(game.white, game.black, result, reason, game.moves,
                           opening.fen.empty() ? std::nullopt : std::optional<std::string>(opening.fen), game.number);
        } catch (const std::exception& error) {
            out_ << "series game not saved: " << error.what() << "\n";
        }
        out_ << "Finished " << title << ": " << result << " {" << termination_words(reason) << "}\n" << std::flush;
        for (const double ms : game.overheads_ms) overheads_.add(ms);
        if (_time_loss(reason)) ++time_losses_;
        if (++played_now_ % STATS_EVERY == 0) _standing();
    }

    void _standing() {
        const MatchScore score{series_.wins(MatchSeries::FIRST), series_.draws(), series_.wins(MatchSeries::SECOND)};
        out_ << "Score of " << label(series_.engine(MatchSeries::FIRST)) << " vs "
             << label(series_.engine(MatchSeries::SECOND)) << ": " << score.wins << " - " << score.losses << " - "
             << score.draws << "  [" << _fixed(score.fraction(), 3) << "] " << series_.played() << "\n";
        out_ << "Elo difference: " << elo_text(estimate_elo(score))
             << ", LOS: " << _fixed(100 * likelihood_of_superiority(score), 1) << " %\n"
             << std::flush;
    }

    const HeadlessMatchConfig& config_;
    MatchSeries& series_;
    const OpeningSchedule& openings_;
    const std::vector<int> pending_;
    std::ostream& out_;

    std::mutex mutex_;  // everything below, the series and the output
    std::size_t next_ = 0;
    bool failed_ = false;
    int played_now_ = 0;
    int time_losses_ = 0;
    MoveOverheads overheads_;
};

}  // namespace

int play_headless_match(const HeadlessMatchConfig& config, MatchSeries& series, const OpeningSchedule& openings,
                        const std::set<int>& done, std::ostream& out) {
    std::vector<int> pending;
    for (int number = 1; number <= series.games(); ++number)
        if (!done.contains(number)) pending.push_back(number);
    if (!done.empty()) out << "Resuming: " << done.size() << " games already in " << series.pgn_path().string() << "\n";
    return HeadlessMatch(config, series, openings, std::move(pending), out).run();
}

}  // namespace kx
