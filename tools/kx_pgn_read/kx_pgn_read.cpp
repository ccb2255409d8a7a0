// Reads PGN files with every move checked, as the program does, and reports what it found.
// Usage: kx_pgn_read FILE...   Prints "games N", "bad N", "moves N", "seconds S" and each bad game's
// fault on standard error. Exit status 1 when a file cannot be read or holds a bad game.
#include <chrono>
#include <cstdio>
#include <exception>

#include "core/chess/pgn_reader.h"

namespace {

class Counter : public kx::chess::PgnVisitor {
public:
    explicit Counter(const char* file) : file_(file) {}
    void move(const kx::chess::Board&, kx::chess::Move) override { ++moves; }
    void game_error(std::size_t line, const std::string& message) override {
        std::fprintf(stderr, "%s:%zu: %s\n", file_, line, message.c_str());
    }
    std::size_t moves = 0;

private:
    const char* file_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kx_pgn_read FILE...\n");
        return 2;
    }
    std::size_t games = 0, bad = 0, moves = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            const std::string text = kx::chess::read_text_file(argv[i]);
            Counter counter(argv[i]);
            const auto start = std::chrono::steady_clock::now();
            const kx::chess::PgnReadSummary summary = kx::chess::read_pgn(text, counter);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            games += summary.games;
            bad += summary.bad_games;
            moves += counter.moves;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kx_pgn_read: %s\n", e.what());
            return 1;
        }
    }
    std::printf("games %zu\nbad %zu\nmoves %zu\nseconds %.6f\n", games, bad, moves, seconds);
    return bad ? 1 : 0;
}
