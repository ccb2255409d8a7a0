// uci_match: plays games between two UCI engines and prints the score, an Elo estimate and every
// fault (illegal move, crash, hang). Each opening is played twice, colours reversed. Our chess
// library checks every move and decides when a game is over.
//
//   uci_match --first PATH --second PATH [--first-go "depth 5"] [--second-go "movetime 100"]
//             [--first-option Name=Value]... [--second-option Name=Value]...
//             [--tc SECONDS+INCREMENT] [--openings FILE] [--games N] [--max-plies N]
//             [--resign-cp CP --resign-moves N] [--move-timeout S] [--pgn FILE] [--concurrency N]
//
// --concurrency N plays N games at a time, each on a pair of engine processes of its own;
// lines of finished games come in the order they finish, each with its number.
// A go text of "clock" plays with the --tc clock. An openings file holds one opening a line: UCI
// moves from the start position, or "fen <FEN>" with optional "moves ..."; '#' starts a comment.
// The last line of output is "FAULTS first <n> second <n>".

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/movegen.h"
#include "core/chess/pgn_writer.h"
#include "core/chess/uci_move.h"
#include "match_statistics.h"
#include "support/uci_pipe.h"

namespace {

using namespace kx;
using namespace std::chrono;
using testing::UciPipe;

// What one engine is run with. Players keep a reference to this struct instead of a copy, so it
// has to stay in place for as long as they live.
struct EngineConfig {
    std::string path;
    std::string go = "movetime 100";
    std::vector<std::pair<std::string, std::string>> options;
};

// Index 0 is the engine given by --first and index 1 the one given by --second. The same two
// numbers identify the engines in results, faults and streaks.
struct Settings {
    EngineConfig engines[2];
    double base_s = 10;
    double increment_s = 0.1;
    std::string openings_file;
    int games = 2;
    int max_plies = 400;
    int resign_cp = 0;  // 0: no resignation
    int resign_moves = 4;
    // Holds in clock games too: with --tc 300+0 an engine that thinks for more than 120 seconds is
    // stopped as a hang, although its clock still has time.
    int move_timeout_s = 120;
    std::string pgn_file;
    int concurrency = 1;
};

// An opening is kept in two forms: UCI text to send to the engines, and boards and moves already
// checked for the referee and the PGN record. An empty fen relies on a default Board being the
// start position.
struct Opening {
    std::string fen;  // empty: the start position
    std::vector<std::string> moves;
    // Checked when the file is read, so that a bad opening stops the match before any game.
    chess::Board start;
    std::vector<chess::Move> played;
    chess::Board after;  // the position the engines take over
};

// What counts against an engine in the FAULTS line. Losing by checkmate, on time or by
// adjudication stays NONE.
enum class Fault { NONE, ILLEGAL, CRASH, HANG };

// The defaults describe a draw without a fault, so a drawn game or one stopped at the move limit
// has to set little more than the reason. Points are seen from the first engine's side: 1, 0.5 or
// 0.
struct GameResult {
    double first_points = 0.5;
    std::string reason;
    Fault fault = Fault::NONE;
    int faulty_engine = -1;
    int white_engine = 0;  // index of the engine with the white pieces
    std::string detail;
};

// Ends the process with status 2. Besides bad arguments it serves unreadable openings and engines
// that do not start, and since it does not return, callers go on without an else branch.
[[noreturn]] void usage(const std::string& message) {
    std::cerr << "uci_match: " << message << "\n";
    std::exit(2);
}

Settings parse_arguments(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each argument takes a value, so a name in last place is refused before it is looked up.
        if (i + 1 >= argc) usage("missing value after " + arg);
        const std::string value = argv[++i];
        const auto option = [&](int engine) {
            // Splits at the first '=', so the value may hold more of them: "Path=a=b" gives the
            // name "Path" and the value "a=b".
            const auto eq = value.find('=');
            if (eq == std::string::npos) usage("option wants Name=Value: " + value);
            s.engines[engine].options.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        };
        try {
            if (arg == "--first") s.engines[0].path = value;
            else if (arg == "--second") s.engines[1].path = value;
            else if (arg == "--first-go") s.engines[0].go = value;
            else if (arg == "--second-go") s.engines[1].go = value;
            else if (arg == "--first-option") option(0);
            else if (arg == "--second-option") option(1);
            else if (arg == "--openings") s.openings_file = value;
            else if (arg == "--games") s.games = std::stoi(value);
            else if (arg == "--max-plies") s.max_plies = std::stoi(value);
            else if (arg == "--resign-cp") s.resign_cp = std::stoi(value);
            else if (arg == "--resign-moves") s.resign_moves = std::stoi(value);
            else if (arg == "--move-timeout") s.move_timeout_s = std::stoi(value);
            else if (arg == "--pgn") s.pgn_file = value;
            else if (arg == "--concurrency") s.concurrency = std::stoi(value);
            else if (arg == "--tc") {
                // "60+0.5" gives 60 s and 0.5 s a move. With no '+', find returns npos, substr
                // takes the whole text, and the increment becomes 0 instead of keeping its
                // default.
                const auto plus = value.find('+');
                s.base_s = std::stod(value.substr(0, plus));
                s.increment_s = plus == std::string::npos ? 0 : std::stod(value.substr(plus + 1));
            } else usage("unknown argument " + arg);
        } catch (const std::logic_error&) {
            usage("bad value for " + arg + ": " + value);
        }
    }
    if (s.engines[0].path.empty() || s.engines[1].path.empty()) usage("--first and --second are required");
    if (s.games < 1) usage("--games must be at least 1");
    if (s.concurrency < 1) usage("--concurrency must be at least 1");
    return s;
}

// Reads one opening a line and replays its moves on a board, so what comes back is ready to play.
// Without a file the list holds the bare start position; it is never empty, which main needs
// because it takes the game number modulo its size.
std::vector<Opening> read_openings(const std::string& file) {
    std::vector<Opening> openings;
    if (file.empty()) return {Opening{}};
    std::ifstream in(file);
    if (!in) usage("cannot read " + file);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' find returns npos and the whole line stays. A line that is blank or just a
        // comment leaves fen and moves empty and is skipped below.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        Opening opening;
        bool in_fen = false;
        while (words >> word) {
            if (word == "fen") {
                in_fen = true;
            } else if (word == "moves") {
                in_fen = false;
            } else if (in_fen) {
                // The stream splits the FEN at its spaces, so its fields are joined again with
                // single spaces until "moves" or the end of the line.
                opening.fen += (opening.fen.empty() ? "" : " ") + word;
            } else {
                opening.moves.push_back(word);
            }
        }
        if (opening.fen.empty() && opening.moves.empty()) continue;
        if (!opening.fen.empty()) {
            auto parsed = chess::read_fen(opening.fen, chess::FenMode::TOLERANT);
            if (!parsed) usage("bad opening FEN: " + parsed.error);
            opening.start = *parsed.value;
        }
        // Set once the FEN has been read, as each move is parsed in the position the moves before
        // it have led to.
        opening.after = opening.start;
        for (const std::string& text : opening.moves) {
            const auto m = chess::parse_uci_move(opening.after, text);
            if (!m) usage("illegal opening move " + text);
            opening.after.make_move(*m);
            opening.played.push_back(*m);
        }
        openings.push_back(opening);
    }
    if (openings.empty()) usage(file + " holds no opening");
    return openings;
}

// One engine process with what the match knows of it.
class Player {
public:
    // Starts no process; that is left to ensure_started, so a Player can outlive several engine
    // processes.
    Player(const EngineConfig& config, int move_timeout_s) : config_(config), move_timeout_(seconds(move_timeout_s)) {}

    // Starts the engine if it is not running; false when it does not come up.
    bool ensure_started() {
        // A live process is reused from game to game, so the handshake and the options below are
        // sent once for each process, not for each game.
        if (pipe_ && pipe_->running()) return true;
        try {
            pipe_ = std::make_unique<UciPipe>(config_.path);
        } catch (const std::exception&) {
            pipe_.reset();
            return false;
        }
        pipe_->send("uci");
        // The handshake has a fixed order: "uci", wait for "uciok", set the options, then
        // "isready". The closing readyok shows that the engine has worked through the options.
        const auto lines = pipe_->read_until("uciok", seconds(30));
        if (!lines) return false;
        for (const std::string& line : *lines)
            if (line.rfind("id name ", 0) == 0) name_ = line.substr(8);
        for (const auto& [name, value] : config_.options) pipe_->send("setoption name " + name + " value " + value);
        return ready();
    }

    // Uses the pipe without a check, so a process must have been started before.
    bool ready() {
        pipe_->send("isready");
        return pipe_->read_until("readyok", seconds(30)).has_value();
    }

    // Waiting for readyok after "ucinewgame" lets the engine finish clearing its state before the
    // first move is timed.
    bool new_game() {
        if (!ensure_started()) return false;
        pipe_->send("ucinewgame");
        return ready();
    }

    // When move is empty, crashed tells the two failures apart: true means the process is gone,
    // false that it still runs but gave no answer in time.
    struct Answer {
        std::optional<std::string> move;  // nothing: crashed or hung
        bool crashed = false;
        std::optional<int> score_cp;      // the last reported score, mates as +-100000
        milliseconds used{0};
    };

    // Sends the position and the search command, waits for "bestmove", then reads the score and
    // the move from the collected lines. It needs a running process, so new_game must have
    // succeeded first.
    Answer think(const std::string& position, const std::string& go) {
        Answer answer;
        const auto start = steady_clock::now();
        if (!pipe_->send(position) || !pipe_->send("go " + go)) {
            answer.crashed = true;
            return answer;
        }
        std::vector<std::string> lines;
        const auto done = pipe_->read_until("bestmove", move_timeout_, &lines);
        // Taken before the lines are parsed, so that the engine's clock is not charged for that
        // work.
        answer.used = duration_cast<milliseconds>(steady_clock::now() - start);
        if (!done) {
            answer.crashed = !pipe_->running();
            return answer;
        }
        for (const std::string& line : *done) {
            // Only the main line's score counts; other variations of a multi-line search do not.
            if (line.find(" multipv ") != std::string::npos && line.find(" multipv 1 ") == std::string::npos) continue;
            std::istringstream words(line);
            std::string word;
            while (words >> word) {
                if (word != "score") continue;
                std::string kind;
                int value = 0;
                // "score cp 35" gives 35 and "score mate -3" gives -100000. "mate 0", the side to
                // move being mated already, also counts as lost. Later lines overwrite earlier
                // ones, so the last report stands.
                if (words >> kind >> value) answer.score_cp = kind == "mate" ? (value > 0 ? 100000 : -100000) : value;
            }
        }
        // "bestmove e2e4 ponder e7e5" gives "e2e4". A bare "bestmove" gives an empty string, not
        // an empty optional, so it is not taken for a crash or a hang.
        std::istringstream words(done->back());
        std::string word, move;
        words >> word >> move;
        answer.move = move;
        return answer;
    }

    // After a crash or hang: the process goes and a new one starts with the next game.
    void discard() { pipe_.reset(); }
    // The name survives discard, so an engine that crashed is still reported under the name it
    // gave.
    [[nodiscard]] const std::string& name() const { return name_.empty() ? config_.path : name_; }
    [[nodiscard]] const std::string& go() const { return config_.go; }

private:
    const EngineConfig& config_;
    std::string name_;  // from "id name"
    milliseconds move_timeout_;
    // Null before the first start, after a failed launch and after discard. ensure_started is what
    // fills it again.
    std::unique_ptr<UciPipe> pipe_;
};

// Sends the whole game from its starting point each time, opening moves included, so that the
// engine can see repetitions: "position startpos moves e2e4 e7e5".
std::string position_command(const Opening& opening, const std::vector<std::string>& moves) {
    std::string text = opening.fen.empty() ? "position startpos" : "position fen " + opening.fen;
    if (!moves.empty()) {
        text += " moves";
        for (const std::string& m : moves) text += " " + m;
    }
    return text;
}

// A text other than "clock" is passed on as it stands. The clocks are indexed by colour, white
// first, not by engine.
std::string go_command(const std::string& go, const Settings& s, const std::int64_t clock_ms[2]) {
    if (go != "clock") return go;
    const auto inc = std::to_string(std::int64_t(s.increment_s * 1000));
    return "wtime " + std::to_string(clock_ms[0]) + " btime " + std::to_string(clock_ms[1]) + " winc " + inc +
           " binc " + inc;
}

// The text goes into the printed game line and the PGN Termination tag.
const char* termination_text(chess::Termination t) {
    switch (t) {
        case chess::Termination::CHECKMATE: return "checkmate";
        case chess::Termination::STALEMATE: return "stalemate";
        case chess::Termination::INSUFFICIENT_MATERIAL: return "insufficient material";
        case chess::Termination::SEVENTYFIVE_MOVES: return "75-move rule";
        case chess::Termination::FIVEFOLD_REPETITION: return "fivefold repetition";
        case chess::Termination::FIFTY_MOVES: return "50-move rule";
        case chess::Termination::THREEFOLD_REPETITION: return "threefold repetition";
    }
    return "?";
}

// Plays one game; `white` is the index (0 first, 1 second) of the engine with the white pieces
// in the standard start (for a FEN opening: the engine to move first).
GameResult play_game(Player* players[2], int white, const Opening& opening, const Settings& s,
                     chess::PgnGame& record) {
    GameResult r;
    // Ends the game as a loss for one engine. Only a real fault names that engine as faulty, so a
    // time forfeit or an adjudication costs the point without adding to the fault count.
    const auto lose = [&](int loser, std::string reason, Fault fault, std::string detail) {
        r.first_points = loser == 0 ? 0 : 1;
        r.reason = std::move(reason);
        r.fault = fault;
        r.faulty_engine = fault == Fault::NONE ? -1 : loser;
        r.detail = std::move(detail);
    };

    // Play begins after the opening, while the record starts before it and takes over its moves,
    // so the PGN shows the game from its first move.
    chess::Board board = opening.after;
    record.start = opening.start;
    record.moves = opening.played;
    std::vector<std::string> moves = opening.moves;
    // Index into `players` of the side to move, for each colour.
    const chess::Color first_mover = board.side_to_move();
    // `white` goes to whoever moves first after the opening. With the opening "e2e4" Black is to
    // move, so with white = 0 engine 0 plays Black and engine_of(WHITE) gives 1.
    const auto engine_of = [&](chess::Color c) { return c == first_mover ? white : 1 - white; };
    r.white_engine = engine_of(chess::WHITE);

    for (int i = 0; i < 2; ++i)
        if (!players[i]->new_game()) {
            lose(i, "did not start", Fault::CRASH, "no uciok/readyok");
            // Dropping the process makes the next game begin with a fresh start instead of reusing
            // one that did not answer.
            players[i]->discard();
            return r;
        }

    std::int64_t clock_ms[2] = {std::int64_t(s.base_s * 1000), std::int64_t(s.base_s * 1000)};  // by colour
    // Counted by engine, unlike the clocks, which go by colour.
    int winning_streak[2] = {0, 0};
    int losing_streak[2] = {0, 0};
    for (int ply = 0;; ++ply) {
        // Tested before the move limit, so a mate on the last allowed ply still counts as a win.
        // Without a winner first_points keeps its 0.5.
        if (const auto outcome = chess::outcome(board, true)) {
            r.reason = termination_text(outcome->termination);
            if (outcome->winner) r.first_points = engine_of(*outcome->winner) == 0 ? 1 : 0;
            break;
        }
        // Counts the plies played after the opening, not those of the opening itself. The game is
        // scored as a draw.
        if (ply >= s.max_plies) {
            r.reason = "move limit";
            break;
        }
        const chess::Color side = board.side_to_move();
        const int mover = engine_of(side);
        Player& p = *players[mover];
        const Player::Answer answer = p.think(position_command(opening, moves), go_command(p.go(), s, clock_ms));
        if (!answer.move) {
            // A hung engine may still send its "bestmove" later, and that would be read as the
            // answer to a later search, so the process has to go.
            p.discard();
            lose(mover, answer.crashed ? "crash" : "no answer", answer.crashed ? Fault::CRASH : Fault::HANG,
                 chess::write_fen(board));
            break;
        }
        const auto m = chess::parse_uci_move(board, *answer.move);
        if (!m) {
            lose(mover, "illegal move", Fault::ILLEGAL, *answer.move + " in " + chess::write_fen(board));
            break;
        }
        if (p.go() == "clock") {
            clock_ms[side] -= answer.used.count();
            // The increment is added only after this test, so it cannot save a late move: with 400
            // ms left, 450 ms used and an increment of 100 ms the clock stands at -50 and the game
            // is lost. Exactly 0 is still in time.
            if (clock_ms[side] < 0) {
                lose(mover, "time forfeit", Fault::NONE, "");
                break;
            }
            clock_ms[side] += std::int64_t(s.increment_s * 1000);
        }
        // The board, the PGN record and the UCI list must advance together, since the next
        // position command is built from the list while the referee judges by the board.
        board.make_move(*m);
        record.moves.push_back(*m);
        moves.push_back(*answer.move);

        // Each engine scores from its own side, so a decided game shows one high and one low
        // score. A move without a score leaves the streaks as they are.
        if (s.resign_cp > 0 && answer.score_cp) {
            winning_streak[mover] = *answer.score_cp >= s.resign_cp ? winning_streak[mover] + 1 : 0;
            losing_streak[mover] = *answer.score_cp <= -s.resign_cp ? losing_streak[mover] + 1 : 0;
            const int other = 1 - mover;
            // Both engines must agree. With --resign-cp 500 and --resign-moves 4, the loser has to
            // report -500 or less and the other 500 or more in four scored moves running. The
            // second test below covers the case where the winner's move completes the streaks.
            if (losing_streak[mover] >= s.resign_moves && winning_streak[other] >= s.resign_moves) {
                lose(mover, "adjudicated", Fault::NONE, "");
                break;
            }
            if (winning_streak[mover] >= s.resign_moves && losing_streak[other] >= s.resign_moves) {
                lose(other, "adjudicated", Fault::NONE, "");
                break;
            }
        }
    }
    return r;
}

// What the games played so far add up to, shared by the threads that play them.
class MatchRecord {
public:
    // Opens for appending, so games already in the file are kept.
    explicit MatchRecord(const std::string& pgn_file) {
        if (!pgn_file.empty()) pgn_.open(pgn_file, std::ios::app);
    }

    // Turns the first engine's points into a result for White, then counts, prints and records the
    // game. It writes tags into `record`, so the caller's copy changes.
    void add(int game, const GameResult& r, chess::PgnGame& record, const std::string& white_name,
             const std::string& black_name) {
        const double white_points = r.white_engine == 0 ? r.first_points : 1 - r.first_points;
        // Comparing doubles exactly works here because the points are only ever set to 0, 0.5 or
        // 1, which a double holds without rounding.
        const std::string result = white_points == 1 ? "1-0" : white_points == 0 ? "0-1" : "1/2-1/2";
        // Held to the end of the method, so that the counts, the printed line and the PGN entry of
        // one game do not mix with those of another thread.
        const std::lock_guard lock(mutex_);
        if (r.first_points == 1)
            ++score_.wins;
        else if (r.first_points == 0)
            ++score_.losses;
        else
            ++score_.draws;
        if (r.faulty_engine >= 0) ++faults_[r.faulty_engine];
        std::printf("game %d: %s - %s %s (%s, %zu plies)%s%s\n", game + 1, white_name.c_str(), black_name.c_str(),
                    result.c_str(), r.reason.c_str(), record.moves.size(), r.detail.empty() ? "" : ": ",
                    r.detail.c_str());
        std::fflush(stdout);
        if (pgn_) {
            record.set_tag("Event", "uci_match");
            record.set_tag("Round", std::to_string(game + 1));
            record.set_tag("White", white_name);
            record.set_tag("Black", black_name);
            record.set_tag("Result", result);
            record.set_tag("Termination", r.reason);
            record.result = result;
            pgn_ << chess::write_pgn(record) << "\n\n";
            // Written out after each game, so that an interrupted match keeps the games it has
            // finished.
            pgn_.flush();
        }
    }

    // Reads the counts without taking the lock, so it may be called only when the playing threads
    // have ended. Wins and losses are the first engine's: three wins, two draws and a loss print
    // as +3 =2 -1 with 4.0 points.
    void print_summary(const std::string& first_name, const std::string& second_name) const {
        const tools::EloEstimate elo = tools::estimate_elo(score_);
        std::printf("SCORE %s vs %s: +%d =%d -%d  %.1f/%d (%.1f%%)\n", first_name.c_str(), second_name.c_str(),
                    score_.wins, score_.draws, score_.losses, score_.wins + 0.5 * score_.draws, score_.games(),
                    100 * score_.fraction());
        std::printf("ELO %s\n", tools::elo_text(elo).c_str());
        std::printf("FAULTS first %d second %d\n", faults_[0], faults_[1]);
    }

private:
    std::mutex mutex_;
    tools::MatchScore score_;
    int faults_[2] = {0, 0};
    std::ofstream pgn_;
};

// One pair of engine processes that plays games one after another.
struct Table {
    // Both players refer to the Settings passed in, which must therefore outlive the table.
    Player first, second;

    explicit Table(const Settings& s) : first(s.engines[0], s.move_timeout_s), second(s.engines[1], s.move_timeout_s) {}
};

}  // namespace

int main(int argc, char** argv) {
    Settings s = parse_arguments(argc, argv);
    const std::vector<Opening> openings = read_openings(s.openings_file);
    std::vector<std::unique_ptr<Table>> tables;
    // No more tables than games: --games 2 with --concurrency 8 starts two.
    for (int t = 0; t < std::min(s.concurrency, s.games); ++t) {
        tables.push_back(std::make_unique<Table>(s));
        Player* players[2] = {&tables.back()->first, &tables.back()->second};
        // Starting the engines here makes a wrong path end the match at once, instead of being
        // scored as a crash in game after game.
        for (int i = 0; i < 2; ++i)
            if (!players[i]->ensure_started()) usage("cannot start " + s.engines[i].path);
    }

    MatchRecord match(s.pgn_file);
    // Shared by all threads. The increment hands each game number to one thread only, so a faster
    // table simply plays more games.
    std::atomic<int> next_game{0};
    const auto play = [&](Table& table) {
        Player* players[2] = {&table.first, &table.second};
        for (int game = next_game++; game < s.games; game = next_game++) {
            // Games 0 and 1 share opening 0, games 2 and 3 opening 1, and the list starts over at
            // its end: with three openings game 7 takes 7 / 2 = 3, 3 % 3 = 0. The odd game of a
            // pair gives the second engine the first move.
            const Opening& opening = openings[std::size_t(game / 2) % openings.size()];
            chess::PgnGame record;
            const GameResult r = play_game(players, game % 2, opening, s, record);
            const int w = r.white_engine;
            match.add(game, r, record, players[w]->name(), players[1 - w]->name());
        }
    };
    std::vector<std::thread> threads;
    // Table 0 is left to the main thread. std::ref is needed because std::thread copies its
    // arguments, and a Table, which owns its processes, cannot be copied.
    for (std::size_t t = 1; t < tables.size(); ++t) threads.emplace_back(play, std::ref(*tables[t]));
    play(*tables.front());
    // The threads use locals of main by reference, and print_summary takes no lock, so all of them
    // must have ended before going on.
    for (std::thread& thread : threads) thread.join();
    match.print_summary(tables.front()->first.name(), tables.front()->second.name());
    // The status says that the match was played through. Lost games and engine faults show only in
    // the output.
    return 0;
}
