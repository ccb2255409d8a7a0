#pragma once
// The score of a match and what it says about the difference in playing strength. Pure; any thread.

#include <string>

namespace kx {

struct MatchScore {
    int wins = 0;
    int draws = 0;
    int losses = 0;

    [[nodiscard]] int games() const { return wins + draws + losses; }
    // Points per game, 0..1.
    [[nodiscard]] double fraction() const;
};

struct EloEstimate {
    double difference = 0;  // of the first player over the second
    double margin = 0;      // half the width of the 95 % interval
};

// The logistic Elo difference that gives the score, with a margin from the spread of the game
// results. A clean sweep is held just short of 100 % so that the figures stay finite.
[[nodiscard]] EloEstimate estimate_elo(const MatchScore& score);

// "+123 +- 45"
[[nodiscard]] std::string elo_text(const EloEstimate& e);

// The likelihood that the first player is the stronger, 0..1, from wins and losses alone (draws
// say nothing about which side is stronger); 0.5 before any decisive game.
[[nodiscard]] double likelihood_of_superiority(const MatchScore& score);

}  // namespace kx
