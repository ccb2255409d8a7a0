// The four delivered engines start from the paths the program looks for them at and speak UCI.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/base/app_paths.h"
#include "core/chess/movegen.h"
#include "core/chess/uci_move.h"
#include "support/uci_pipe.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

struct DeliveredEngine {
    const char* label;
    std::filesystem::path DeliveredEngines::*path;
};

constexpr DeliveredEngine DELIVERED[] = {
    {"Quellon", &DeliveredEngines::quellon},
    {"TREVA96", &DeliveredEngines::treva96},
    {"Vantrosk", &DeliveredEngines::vantrosk},
    {"Ostlinder", &DeliveredEngines::ostlinder},
};

TEST(DeliveredEngines, StartFromTheirPathsAndAnswerUci) {
    const DeliveredEngines paths = delivered_engine_paths(KX_SOURCE_ROOT, false);
    for (const DeliveredEngine& engine : DELIVERED) {
        const std::filesystem::path& path = paths.*engine.path;
        SCOPED_TRACE(std::string(engine.label) + " at " + path.string());
        ASSERT_TRUE(std::filesystem::exists(path)) << "missing: the build links or builds it there";
        testing::UciPipe pipe(path.string());
        ASSERT_TRUE(pipe.send("uci"));
        const auto handshake = pipe.read_until("uciok", 30s);
        ASSERT_TRUE(handshake) << "no uciok";
        EXPECT_TRUE(std::any_of(handshake->begin(), handshake->end(),
                                [](const std::string& l) { return l.rfind("id name ", 0) == 0; }));
        pipe.send("isready");
        EXPECT_TRUE(pipe.read_until("readyok", 30s));
        // And it plays: a legal answer to the first move.
        pipe.send("position startpos moves e2e4");
        pipe.send("go depth 4");
        const auto answer = pipe.read_until("bestmove", 60s);
        ASSERT_TRUE(answer);
        chess::Board board;
        board.make_move(*chess::parse_uci_move(board, "e2e4"));
        std::istringstream words(answer->back());
        std::string word, move;
        words >> word >> move;
        EXPECT_TRUE(chess::parse_uci_move(board, move)) << answer->back();
        pipe.send("quit");
        EXPECT_TRUE(pipe.wait_exit(5s));
    }
}

}  // namespace
}  // namespace kx
