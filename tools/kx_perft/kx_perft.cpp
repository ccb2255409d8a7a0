// Counts the move tree of a position and times it: the figure compared with other engines' perft.
// Usage: kx_perft DEPTH [FEN]   (the standard start position without a FEN)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/chess/fen.h"
#include "core/chess/perft.h"

int main(int argc, char** argv) {
    using namespace kx::chess;
    if (argc < 2) {
        std::fprintf(stderr, "usage: kx_perft DEPTH [FEN]\n");
        return 2;
    }
    const int depth = std::atoi(argv[1]);
    std::string fen(START_FEN);
    if (argc > 2) {
        fen.clear();
        for (int i = 2; i < argc; ++i) fen += std::string(i > 2 ? " " : "") + argv[i];
    }
    Parsed<Board> board = read_fen(fen, FenMode::TOLERANT);
    if (!board) {
        std::fprintf(stderr, "kx_perft: %s\n", board.error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes = perft(*board.value, depth);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("nodes %llu\nseconds %.6f\nnps %.0f\n", static_cast<unsigned long long>(nodes), seconds,
                seconds > 0 ? double(nodes) / seconds : 0.0);
    return 0;
}
