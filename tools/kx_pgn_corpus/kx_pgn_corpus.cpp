// Generates a corpus of real games: a UCI engine plays itself after a few random opening moves, and
// each game is written by our PGN writer. Beside the PGN file, FILE.uci holds one line per game: the
// result and the moves in UCI, to check what a reader gives back.
// Usage: kx_pgn_corpus --out FILE [--games N] [--engine PATH] [--nodes N] [--seed S] [--random-plies N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/chess/game_end.h"
#include "core/chess/movegen.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/uci_move.h"
#include "support/uci_pipe.h"

namespace {

using namespace kx::chess;

// Long enough for any answer the corpus asks for; a silent engine then ends the run.
constexpr std::chrono::minutes ANSWER_TIMEOUT{5};

// The engine as a child process spoken to through two pipes.
class Engine {
public:
    explicit Engine(const std::string& path) : pipe_(path) {
        send("uci");
        wait_for("uciok");
        send("setoption name Threads value 1");
        send("setoption name Hash value 16");
        send("isready");
        wait_for("readyok");
    }
    ~Engine() { send("quit"); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void send(const std::string& line) { (void)pipe_.send(line); }
    // The first word after `prefix` of the first line that starts with it.
    std::string wait_for(const std::string& prefix) {
        const auto lines = pipe_.read_until(prefix, ANSWER_TIMEOUT);
        if (!lines) throw std::runtime_error("the engine stopped answering");
        const std::string rest = lines->back().substr(prefix.size());
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string::npos) return {};
        return rest.substr(start, rest.find(' ', start) - start);
    }

private:
    kx::testing::UciPipe pipe_;
};

struct Options {
    std::string out;
    std::string engine = "/usr/games/stockfish";
    int games = 200;
    int nodes = 1500;
    int random_plies = 6;
    int max_plies = 300;
    unsigned long long seed = 1;
};

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--out")
            o.out = value;
        else if (name == "--engine")
            o.engine = value;
        else if (name == "--games")
            o.games = std::atoi(value.c_str());
        else if (name == "--nodes")
            o.nodes = std::atoi(value.c_str());
        else if (name == "--random-plies")
            o.random_plies = std::atoi(value.c_str());
        else if (name == "--max-plies")
            o.max_plies = std::atoi(value.c_str());
        else if (name == "--seed")
            o.seed = std::strtoull(value.c_str(), nullptr, 10);
        else
            throw std::invalid_argument("unknown option " + name);
    }
    if (o.out.empty()) throw std::invalid_argument("--out FILE is required");
    return o;
}

PgnGame play_game(Engine& engine, const Options& o, std::mt19937_64& rng, int round) {
    PgnGame game;
    Board board;
    std::string position = "position startpos moves";
    engine.send("ucinewgame");
    std::string result = "*";
    const int random_plies = 1 + int(rng() % unsigned(std::max(1, o.random_plies)));
    for (int ply = 0; ply < o.max_plies; ++ply) {
        if (const auto end = outcome(board, true)) {
            result = end->result();
            break;
        }
        Move m;
        if (ply < random_plies) {
            const MoveList moves = generate_legal(board);
            m = moves[rng() % moves.size()];
        } else {
            engine.send(position);
            engine.send("go nodes " + std::to_string(o.nodes));
            const std::optional<Move> answer = parse_uci_move(board, engine.wait_for("bestmove"));
            if (!answer) break;
            m = *answer;
        }
        position += " " + to_uci(m);
        game.moves.push_back(m);
        board.make_move(m);
    }
    game.set_tag("Event", "Corpus \"quick\" games");
    game.set_tag("Site", "Localhost");
    game.set_tag("Date", "2024.06.01");
    game.set_tag("Round", std::to_string(round));
    game.set_tag("White", "Stockfish " + std::to_string(o.nodes) + " nodes");
    game.set_tag("Black", "Stockfish " + std::to_string(o.nodes) + " nodes");
    game.set_tag("Result", result);
    game.set_tag("PlyCount", std::to_string(game.moves.size()));
    return game;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse_options(argc, argv);
        std::mt19937_64 rng(o.seed);
        Engine engine(o.engine);
        std::ofstream pgn(o.out, std::ios::binary), uci(o.out + ".uci", std::ios::binary);
        if (!pgn || !uci) throw std::runtime_error("cannot write " + o.out);
        for (int round = 1; round <= o.games; ++round) {
            const PgnGame game = play_game(engine, o, rng, round);
            pgn << write_pgn(game) << "\n\n";
            uci << game.tag("Result").value_or("*");
            for (const Move m : game.moves) uci << ' ' << to_uci(m);
            uci << '\n';
        }
        if (!pgn.flush() || !uci.flush()) throw std::runtime_error("cannot write " + o.out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kx_pgn_corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
