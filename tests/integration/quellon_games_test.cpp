// Quellon plays whole games against a real engine, every move checked by our rules library:
// no illegal move, no crash, no silence, whatever the game brings. The long series of fifty
// games is bench/quellon_vs_glaurung.sh.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/base/app_paths.h"
#include "core/chess/game_end.h"
#include "core/chess/uci_move.h"
#include "support/uci_pipe.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr const char* GLAURUNG = "/usr/games/glaurung";
constexpr int MAX_PLIES = 120;

TEST(QuellonGames, PlaysLegalGamesAgainstGlaurung) {
    const std::string quellon = delivered_engine_paths(KX_SOURCE_ROOT, false).quellon.string();
    if (!std::filesystem::exists(quellon)) GTEST_SKIP() << "QuellonCpp is not built";
    if (!std::filesystem::exists(GLAURUNG)) GTEST_SKIP() << "glaurung is not installed";

    for (int quellon_colour = 0; quellon_colour < 2; ++quellon_colour) {
        SCOPED_TRACE(quellon_colour == 0 ? "Quellon has White" : "Quellon has Black");
        testing::UciPipe q(quellon), g(GLAURUNG);
        testing::UciPipe* players[2] = {quellon_colour == 0 ? &q : &g, quellon_colour == 0 ? &g : &q};
        for (testing::UciPipe* p : players) {
            p->send("uci");
            ASSERT_TRUE(p->read_until("uciok", 30s));
            // Its helper threads would only wait for a processor on a busy machine.
            if (p == &g) p->send("setoption name Threads value 1");
            p->send("ucinewgame");
            p->send("isready");
            ASSERT_TRUE(p->read_until("readyok", 30s));
        }
        chess::Board board;
        std::string moves;
        // A clock for Quellon, so that its time management is exercised too; Glaurung moves fast.
        std::int64_t quellon_ms = 2000;
        for (int ply = 0; ply < MAX_PLIES && !chess::outcome(board, true); ++ply) {
            const int mover = board.side_to_move() == chess::WHITE ? 0 : 1;
            testing::UciPipe& p = *players[mover];
            const bool is_quellon = &p == &q;
            p.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
            const auto start = std::chrono::steady_clock::now();
            p.send(is_quellon ? "go wtime " + std::to_string(quellon_ms) + " btime " + std::to_string(quellon_ms) +
                                    " winc 50 binc 50"
                              : std::string("go movetime 20"));
            const auto lines = p.read_until("bestmove", 60s);
            ASSERT_TRUE(lines) << (is_quellon ? "Quellon" : "Glaurung") << " gave no move after" << moves;
            if (is_quellon) {
                quellon_ms -= std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
                quellon_ms = std::max<std::int64_t>(quellon_ms, 50) + 50;
            }
            std::istringstream words(lines->back());
            std::string word, move;
            words >> word >> move;
            const auto m = chess::parse_uci_move(board, move);
            ASSERT_TRUE(m) << (is_quellon ? "Quellon" : "Glaurung") << " played " << move << " after" << moves;
            board.make_move(*m);
            moves += " " + move;
        }
        EXPECT_TRUE(q.running()) << "Quellon has gone";
    }
}

}  // namespace
}  // namespace kx
