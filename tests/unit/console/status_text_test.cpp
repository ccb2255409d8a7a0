#include "core/console/status_text.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Every character 10 pixels wide.
double _measure(std::string_view text) { return 10.0 * static_cast<double>(text.size()); }

TEST(WrapStatus, BreaksOnceAtTheLastSpaceThatFits) {
    const struct {
        const char* text;
        double room;
        const char* shown;
    } cases[] = {
        {"WHITE TO MOVE", 130, "WHITE TO MOVE"},  // fits exactly
        {"WHITE TO MOVE", 129, "WHITE TO\nMOVE"},
        {"ENGINE IS THINKING ABOUT ITS MOVE", 150, "ENGINE IS\nTHINKING ABOUT ITS MOVE"},  // the rest may not fit
        {"CHECKMATE\nWHITE WINS THE GAME", 50, "CHECKMATE\nWHITE WINS THE GAME"},          // its own break stays
        {"UNBREAKABLEWORDTOOLONG", 50, "UNBREAKABLEWORDTOOLONG"},
        {"UNBREAKABLEWORDTOOLONG NEXT", 50, "UNBREAKABLEWORDTOOLONG\nNEXT"},
        {"A  B", 20, "A \nB"},  // split at single spaces: the empty word stays on the first line
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_status(c.text, _measure, c.room), c.shown) << c.text;
}

TEST(SanRuns, PieceLettersBecomeFigurines) {
    const struct {
        const char* san;
        bool figurines;
        std::vector<SanRun> runs;
    } cases[] = {
        {"Qxf7#", true, {{"\u265B", true}, {"xf7#", false}}},
        {"Qxf7#", false, {{"Qxf7#", false}}},
        {"Nxe5+", true, {{"\u265E", true}, {"xe5+", false}}},
        {"e4", true, {{"e4", false}}},
        {"O-O-O", true, {{"O-O-O", false}}},
        {"exd8=Q+", true, {{"exd8=", false}, {"\u265B", true}, {"+", false}}},
        {"Rbd1", true, {{"\u265C", true}, {"bd1", false}}},
        {"KQ", true, {{"\u265A", true}, {"\u265B", true}}},
        {"", true, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(san_runs(c.san, c.figurines), c.runs) << c.san;
}

}  // namespace
}  // namespace kx
