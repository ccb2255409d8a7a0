// A UCI engine that misbehaves in one chosen way, for the tests of the engine adapter.
//
// The mode is the part of the program's name after "fake_engine_" (the build links one name per
// mode), or the first argument. Every mode records each command it receives, after the lines
// "pid N" and "commands {KELMORATHIX_COMMANDS}", in the file named by FAKE_ENGINE_LOG when that is
// set, so tests can assert the exact dialogue. FAKE_ENGINE_MOVE is the move it plays (e2e4 when
// unset), or a comma-separated list of moves for its searches in turn (the last one repeats);
// FAKE_ENGINE_SCORES likewise gives the centipawn score each search reports (10 + depth when unset); FAKE_ENGINE_THINK_MS sets the thinking time of the "book" mode; FAKE_ENGINE_UCIOK_DELAY_MS
// holds back "uciok" (an engine that takes its time to start).
//
//   normal          a well-behaved engine with one option of every kind
//   no_uciok        never sends "uciok"
//   file_not_found  writes "runtime error 2 (file not found)" to standard error and exits with 2
//   exit_nonzero    exits with 3 and says nothing
//   exit_zero       exits with 0 and says nothing
//   deaf            ignores "stop" and the clock: only a move time ends its search
//   treva           like deaf, under the name of an engine known not to answer "stop"
//   deaf_once       ignores the first "stop" of each search
//   crash           aborts in the middle of a search
//   garbage         writes bytes that are not UTF-8 and a line of one megabyte
//   flood           "go depth D" floods D x 1000 info lines as fast as it can, "go movetime T" for T ms
//   slow            pauses 0.15 s before each line of the handshake and each "readyok"
//   book            answers "go" after FAKE_ENGINE_THINK_MS with a move and no search lines
//   quit_deaf       ignores "quit" and the end of its input (a launcher's child)
//   mute            never answers "go": no search lines, no move, whatever the limits

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

std::string mode;
std::mutex output_mutex;
std::atomic<bool> stop_requested{false};
std::atomic<int> stops_seen{0};
std::thread search_thread;

void say(const std::string& line) {
    std::lock_guard lock(output_mutex);
    std::cout << line << '\n' << std::flush;
}

void record(const std::string& line) {
    static const char* path = std::getenv("FAKE_ENGINE_LOG");
    if (!path) return;
    std::ofstream(path, std::ios::app) << line << '\n';
}

bool deaf() { return mode == "deaf" || mode == "treva"; }

void handshake() {
    if (mode == "garbage") {
        say("id name Fake \xff\xfe Garbage \xc3");
        say(std::string(1 << 20, 'x'));
    }
    const char* lines[] = {
        "id name Fake Engine",
        "id author the KELMORATHIX tests",
        "option name Hash type spin default 16 min 1 max 1024",
        "option name Skill Level type spin default 20 min -5 max 20",
        "option name Clear Hash type button",
        "option name Ponder type check default false",
        "option name Style type combo default Normal var Solid var Normal var Risky Play",
        "option name Book File type string default <empty>",
        "option name OwnBook type check default false",
        "option name Debug Log File type string default",
    };
    for (const char* line : lines) {
        if (mode == "slow") std::this_thread::sleep_for(150ms);
        std::string text = line;
        if (text == "id name Fake Engine" && mode == "treva") text = "id name TREVA 9.6 (fake)";
        if (text == "id name Fake Engine" && mode == "garbage") continue;
        say(text);
    }
    if (mode == "no_uciok") return;
    if (mode == "slow") std::this_thread::sleep_for(150ms);
    if (const char* delay = std::getenv("FAKE_ENGINE_UCIOK_DELAY_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(delay)));
    say("uciok");
}

long long number_after(const std::string& command, const std::string& word, long long fallback) {
    std::istringstream words(command);
    std::string token;
    while (words >> token) {
        if (token == word && words >> token) return std::atoll(token.c_str());
    }
    return fallback;
}

int searches_started = 0;

// The entry of a comma-separated list for the current search; the last entry repeats.
std::optional<std::string> for_this_search(const char* list) {
    if (!list) return std::nullopt;
    std::istringstream entries(list);
    std::string entry, last;
    for (int i = 0; i < searches_started && std::getline(entries, entry, ','); ++i) last = entry;
    return last;
}

std::string best_move() { return for_this_search(std::getenv("FAKE_ENGINE_MOVE")).value_or("e2e4"); }

std::string info(long long depth, long long elapsed_ms) {
    const auto score = for_this_search(std::getenv("FAKE_ENGINE_SCORES"));
    return "info depth " + std::to_string(depth) + " seldepth " + std::to_string(depth + 2) + " multipv 1 score cp " +
           score.value_or(std::to_string(10 + depth)) + " nodes " + std::to_string(1000 * depth) +
           " nps 200000 time " + std::to_string(elapsed_ms) + " pv " + best_move() + " e7e5 g1f3";
}

void search(std::string command) {
    ++searches_started;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    const long long depth = number_after(command, "depth", 0);
    long long movetime = number_after(command, "movetime", 0);
    if (command.find("wtime") != std::string::npos && !deaf()) movetime = 150;
    const bool endless = command.find("infinite") != std::string::npos || (deaf() && !movetime);

    if (mode == "book") {
        const char* think = std::getenv("FAKE_ENGINE_THINK_MS");
        std::this_thread::sleep_for(std::chrono::milliseconds(think ? std::atoll(think) : 300));
        say("bestmove e2e4");
        return;
    }
    if (mode == "flood") {
        for (long long line = 0; (movetime ? elapsed() < movetime : line < depth * 1000) && !stop_requested; ++line) {
            say(info(1 + line / 1000, elapsed()));
        }
        say("bestmove e2e4 ponder e7e5");
        return;
    }
    for (long long d = 1;; ++d) {
        if (mode == "crash" && d == 3) std::abort();
        if (mode == "garbage" && d == 1) say("info string \xc0\xaf not \xf5 UTF-8");
        say(info(d, elapsed()));
        const bool done = stop_requested || (!endless && depth && d >= depth) || (movetime && elapsed() >= movetime);
        if (done) break;
        std::this_thread::sleep_for(depth && !endless ? 5ms : 50ms);
    }
    say("bestmove " + best_move() + " ponder e7e5");
}

void finish_search() {
    if (search_thread.joinable()) search_thread.join();
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argv[0];
    name = name.substr(name.find_last_of("/\\") + 1);
    const std::string prefix = "fake_engine_";
    mode = argc > 1 ? argv[1] : name.starts_with(prefix) ? name.substr(prefix.size()) : "normal";
    record("pid " + std::to_string(getpid()));
    const char* commands = std::getenv("KELMORATHIX_COMMANDS");
    record(std::string("commands ") + (commands ? commands : "(none)"));

    if (mode == "file_not_found") {
        std::cerr << "runtime error 2 (file not found)" << std::endl;
        return 2;
    }
    if (mode == "exit_nonzero") return 3;
    if (mode == "exit_zero") return 0;

    std::string command;
    while (std::getline(std::cin, command)) {
        if (!command.empty() && command.back() == '\r') command.pop_back();
        record(command);
        if (command == "uci") {
            handshake();
        } else if (command == "isready") {
            if (mode == "slow") std::this_thread::sleep_for(150ms);
            say("readyok");
        } else if (command.starts_with("go") && mode == "mute") {
            continue;
        } else if (command.starts_with("go")) {
            finish_search();
            stop_requested = false;
            stops_seen = 0;
            search_thread = std::thread(search, command);
        } else if (command == "stop") {
            const bool ignored = deaf() || (mode == "deaf_once" && stops_seen++ == 0);
            if (!ignored) {
                stop_requested = true;
                finish_search();
            }
        } else if (command == "quit" && mode != "quit_deaf") {
            break;
        }
    }
    if (mode == "quit_deaf") {
        // Lives on until someone kills it.
        while (true) std::this_thread::sleep_for(1s);
    }
    stop_requested = true;
    finish_search();
    return 0;
}
