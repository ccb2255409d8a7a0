// libFuzzer target: PGN files. Every move reported must be legal, and a game that read whole must
// write out and read back to the same moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/chess/movegen.h"
#include "core/chess/pgn_reader.h"
#include "core/chess/pgn_writer.h"

using namespace kx::chess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const PgnGame& game : read_pgn_games(text)) {
        Board board = game.start;
        for (const Move m : game.moves) {
            if (!is_legal(board, m)) std::abort();
            board.make_move(m);
        }
        if (!game.error.empty()) continue;
        const std::vector<PgnGame> again = read_pgn_games(write_pgn(game));
        if (again.size() != 1 || !again[0].error.empty() || again[0].moves != game.moves) std::abort();
    }
    return 0;
}
