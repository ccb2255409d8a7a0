#pragma once
// The coach's judgement, as pure rules: what the engine expected after its own move (its score and
// the reply it foresaw), and whether the user's move lost enough against that expectation to ask
// whether to take it back. The play loop keeps the state and the timing; the rules keep the text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/chess/board.h"
#include "core/engine/uci_info.h"

namespace kx {

inline constexpr int COACH_THRESHOLD_CP = 170;
inline constexpr int COACH_FLASH_MS = 420;
inline constexpr const char* COACH_GREEN = "#2EFF3C";
inline constexpr std::string_view COACH_QUESTION_STATUS = "COACH: TAKE IT BACK? YES / NO";

// Centipawns from the side to move: "cp N" is N; "mate N" is 10000 - |N| with the sign of N (mate 0,
// the side to move is mated, is -10000).
[[nodiscard]] std::optional<int> score_cp(const std::optional<Score>& score);

// The loss when `now` - `expected` is at least `threshold`; nothing otherwise or without both.
[[nodiscard]] std::optional<int> coach_verdict(std::optional<int> expected, std::optional<int> now, int threshold);

struct CoachExpectation {
    std::string fen;    // the position with the user to move
    int score = 0;      // the engine's, from its own side
    std::string reply;  // the user's move the engine foresaw, in UCI
};

// What the engine's search behind its move `played` (UCI, empty when unknown) foresaw, on `board`
// (the position after that move). Nothing, with the reason for the log when the line does not fit.
struct ExpectationReading {
    std::optional<CoachExpectation> expectation;
    std::string log_line;
};
[[nodiscard]] ExpectationReading read_coach_expectation(const chess::Board& board, const SearchInfo& status, bool book,
                                                        std::string_view played);

// The question after the user's move `user_move` (UCI) made on `before` (the expectation's
// position), given the engine's score of its reply search.
struct CoachQuestion {
    std::array<std::string, 3> lines;  // "COACH: BAD MOVE", "{SAN} LOSES {pawns}", "BETTER: {SAN}"
    chess::Move better;
};
struct CoachCheck {
    std::optional<CoachQuestion> question;
    std::string log_line;
};
[[nodiscard]] CoachCheck coach_check(const CoachExpectation& expectation, const chess::Board& before,
                                     std::string_view user_move, std::optional<int> new_score,
                                     int threshold = COACH_THRESHOLD_CP);

}  // namespace kx
