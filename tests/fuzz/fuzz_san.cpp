// libFuzzer target: SAN and UCI move texts in positions rich in special moves. The first byte picks
// the position. A move that reads must be legal, and its own SAN must read back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/chess/fen.h"
#include "core/chess/movegen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"

using namespace kx::chess;

namespace {
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "7k/8/8/8/Q1Q5/8/Q7/K7 w - - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "8/8/8/8/8/8/8/8 w - - 0 1",
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::vector<Board> boards = [] {
        std::vector<Board> b;
        for (const char* fen : POSITIONS) b.push_back(*read_fen(fen).value);
        return b;
    }();
    const Board& board = boards[data[0] % boards.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const Parsed<Move> parsed = parse_san(board, text);
    const Move found = find_san_move(board, text);
    if (parsed.value.has_value() != !found.is_none()) std::abort();
    if (parsed) {
        if (*parsed.value != found || !is_legal(board, found)) std::abort();
        const Parsed<Move> back = parse_san(board, to_san(board, found));
        if (!back || *back.value != found) std::abort();
    }
    if (const auto uci = parse_uci_move(board, text)) {
        if (!is_legal(board, *uci) || to_uci(*uci) != text) std::abort();
    }
    return 0;
}
