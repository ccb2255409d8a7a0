#include "core/game/coach.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/chess/fen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

namespace kx {

namespace {

constexpr int MATE_SCORE = 10000;

std::string _first_word(std::string_view text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        start = text.find_first_not_of(' ', start);
        if (start == std::string_view::npos) return {};
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (i == index) return std::string(text.substr(start, end - start));
        start = end;
    }
}

std::string _pawns(int centipawns) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", centipawns / 100.0);
    return text;
}

}  // namespace

std::optional<int> score_cp(const std::optional<Score>& score) {
    if (!score) return std::nullopt;
    if (score->kind == Score::Kind::centipawns) return static_cast<int>(score->value);
    if (score->value == 0) return -MATE_SCORE;
    const int distance = static_cast<int>(std::min<long long>(std::llabs(score->value), MATE_SCORE));
    return score->value > 0 ? MATE_SCORE - distance : distance - MATE_SCORE;
}

std::optional<int> coach_verdict(std::optional<int> expected, std::optional<int> now, int threshold) {
    if (!expected || !now || *now - *expected < threshold) return std::nullopt;
    return *now - *expected;
}

ExpectationReading read_coach_expectation(const chess::Board& board, const SearchInfo& status, bool book,
                                          std::string_view played) {
    const std::optional<int> score = score_cp(status.score);
    const std::string line = status.pv.value_or("");
    const std::string first = _first_word(line, 0);
    const std::string second = _first_word(line, 1);
    if (book || !score || second.empty()) return {};
    if (first != played)
        return {std::nullopt, "coach: no expectation, the engine's line starts with " + first + " but it played " +
                                  (played.empty() ? std::string("-") : std::string(played))};
    if (!chess::is_uci_move_text(second))
        return {std::nullopt, "coach: no expectation, the engine's line continues with \"" + second + "\""};
    if (!chess::parse_uci_move(board, second))
        return {std::nullopt, "coach: no expectation, the engine's expected reply " + second + " is not legal in " +
                                  chess::write_fen(board)};
    return {CoachExpectation{chess::write_fen(board), *score, second}, {}};
}

CoachCheck coach_check(const CoachExpectation& expectation, const chess::Board& before, std::string_view user_move,
                       std::optional<int> new_score, int threshold) {
    const auto loss = coach_verdict(expectation.score, new_score, threshold);
    if (!loss || !chess::is_uci_move_text(expectation.reply) || expectation.reply == user_move) return {};
    const auto better = chess::parse_uci_move(before, expectation.reply);
    if (!better)
        return {std::nullopt, "coach: verdict skipped, the expected reply " + expectation.reply + " is not legal in " +
                                  chess::write_fen(before)};
    const auto made = chess::parse_uci_move(before, user_move);
    if (!made) return {};
    return {CoachQuestion{{"COACH: BAD MOVE", chess::to_san(before, *made) + " LOSES " + _pawns(*loss),
                           "BETTER: " + chess::to_san(before, *better)},
                          *better},
            {}};
}

}  // namespace kx
