// A stand-in for an emulated chess computer, for tests: answers UCI with the first legal move,
// and while it "thinks" prints its display the way the emulator does (digit, lamp, LCD and
// watched-memory lines, each when it changes). Key presses read from the command file named by
// KELMORATHIX_COMMANDS page its display through the move, the depth and the score.
//
// With --machine it behaves as one of the machines whose keys tell their search: "milano" pages
// its INFO screens (line, evaluation with depth, positions) on ":KEY" 2; "mm5" shows its
// evaluation live once ":KEY1_3" and ":KEY2_3" were pressed; "conchess" lights its piece LEDs
// and the expected line's squares after "?" (":IN.0" 8) until OFF (":IN.0" 1); "renaissance"
// shows its evaluation in its segment line; "analyst" adds depth and best move to watched bytes.
// Every command received is appended to the file FAKE_EMULATOR_LOG names, when it is set.
// Faults on demand: --bestmove TEXT answers that instead of the move, --newgame-ms N makes
// "ucinewgame" take that long, --deaf never reads the command file.
//
//   fake_emulator [--display 7seg|14seg|16seg|lcd|leds|seglcd] [--descending] [--think-ms N]
//                 [--machine milano|mm5|conchess|renaissance|analyst] [--bestmove TEXT]
//                 [--newgame-ms N] [--deaf]
//
// Started as a batch file starts the emulator (the machine key first, then the emulator's own
// flags, which it passes over), a key that is one of its machines selects that machine and its
// display, so a copy named MessChess.exe stands in for the emulator of a CB-Emu folder.

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <utility>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tiny_board.h"

namespace fake {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int FRAMES_PER_SECOND = 60;
constexpr int DIGITS = 4;
constexpr int PAGES = 3;
constexpr double COMMAND_POLL_S = 0.05;
constexpr double DEPTH_STEP_S = 0.15;
const std::array<int, 4> LINE_ROWS = {7, 6, 5, 4};
const std::array<int, 7> LINE_COLUMNS = {13, 15, 18, 12, 17, 14, 16};
// The Conchess piece LEDs P N B R Q K, its "?" LED, and its cycle: the evaluation (K, Q, R, P on:
// +6.25 for White) for 3 s, then the depth (N on: 4) for 1 s.
const std::array<const char*, 6> CONCHESS_PIECES = {"9.0", "9.1", "9.2", "9.3", "9.4", "9.5"};
constexpr const char* CONCHESS_QUESTION = "0.3";
constexpr std::array<bool, 6> CONCHESS_EVALUATION = {true, false, false, true, true, true};
constexpr std::array<bool, 6> CONCHESS_DEPTH = {false, true, false, false, false, false};
constexpr double CONCHESS_EVALUATION_S = 3.0;
constexpr double CONCHESS_CYCLE_S = 4.0;
constexpr int ANALYST_DEPTH_ADDRESS = 0x486D;
constexpr int ANALYST_ORIGIN_ADDRESS = 0x489E;

const std::map<char, int> SEVEN_SEGMENT = {
    {' ', 0},   {'0', 63},  {'1', 6},   {'2', 91},  {'3', 79},  {'4', 102}, {'5', 109}, {'6', 125}, {'7', 7},
    {'8', 127}, {'9', 111}, {'A', 119}, {'b', 124}, {'C', 57},  {'c', 88},  {'d', 94},  {'E', 121}, {'F', 113},
    {'G', 61},  {'H', 118}, {'h', 116}, {'I', 48},  {'J', 30},  {'L', 56},  {'n', 84},  {'o', 92},  {'P', 115},
    {'r', 80},  {'t', 120}, {'U', 62},  {'u', 28},  {'y', 110}, {'-', 64},
};

// Segment names of the sixteen-segment element, bit n for the n-th name.
const std::array<const char*, 16> SEGMENT16 = {"A1", "A2", "B", "C", "D2", "D1", "E", "F",
                                               "G1", "G2", "I",  "L", "K", "H",  "J", "M"};
const std::map<char, const char*> FONT16 = {
    {' ', ""},
    {'-', "G1 G2"},
    {'0', "A1 A2 B C D1 D2 E F J K"},
    {'1', "B C J"},
    {'2', "A1 A2 B D1 D2 E G1 G2"},
    {'3', "A1 A2 B C D1 D2 G2"},
    {'4', "B C F G1 G2"},
    {'5', "A1 A2 C D1 D2 F G1 G2"},
    {'6', "A1 A2 C D1 D2 E F G1 G2"},
    {'7', "A1 A2 B C"},
    {'8', "A1 A2 B C D1 D2 E F G1 G2"},
    {'9', "A1 A2 B C D1 D2 F G1 G2"},
    {'A', "A1 A2 B C E F G1 G2"},
    {'B', "A1 A2 B C D1 D2 G2 I L"},
    {'C', "A1 A2 D1 D2 E F"},
    {'D', "A1 A2 B C D1 D2 I L"},
    {'E', "A1 A2 D1 D2 E F G1"},
    {'F', "A1 A2 E F G1"},
    {'G', "A1 A2 C D1 D2 E F G2"},
    {'H', "B C E F G1 G2"},
    {'K', "E F G1 J M"},
    {'L', "D1 D2 E F"},
    {'N', "B C E F H M"},
    {'P', "A1 A2 B E F G1 G2"},
    {'Q', "A1 A2 B C D1 D2 E F M"},
    {'R', "A1 A2 B E F G1 G2 M"},
    {'Y', "H J L"},
};
// Sixteen-segment bit to fourteen-segment bit (one top bar, one bottom bar).
const std::array<int, 16> TO_FOURTEEN = {0, 0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int shape16(char c) {
    const auto found = FONT16.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (found == FONT16.end()) return 0;
    int shape = 0;
    std::istringstream names(found->second);
    for (std::string name; names >> name;) {
        for (int bit = 0; bit < 16; ++bit) {
            if (name == SEGMENT16[bit]) shape |= 1 << bit;
        }
    }
    return shape;
}

int seven(char c) {
    for (char variant : {c, static_cast<char>(std::tolower(static_cast<unsigned char>(c))),
                         static_cast<char>(std::toupper(static_cast<unsigned char>(c)))}) {
        if (const auto found = SEVEN_SEGMENT.find(variant); found != SEVEN_SEGMENT.end()) return found->second;
    }
    return 0;
}

struct Options {
    std::string display = "7seg";
    bool descending = false;
    int think_ms = 700;
    std::string machine;
    std::string bestmove;
    int newgame_ms = 0;
    bool deaf = false;
};

// "e2e4" as the machine's display writes a move: "E2-E4".
std::string dashed(const std::string& move) {
    if (move.size() < 4) return "";
    std::string text = move.substr(0, 2) + "-" + move.substr(2, 2);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A square byte: the file in the high four bits, the rank in the low four.
int nibble_code(const std::string& square) { return (square[0] - 'a') * 16 + (square[1] - '1'); }

// The Conchess lamp of a square: row 8 - file, column rank.
std::string conchess_lamp(const std::string& square) {
    return std::to_string(8 - (square[0] - 'a')) + "." + std::to_string(square[1] - '1');
}

class FakeMachine {
public:
    explicit FakeMachine(Options options) : options_(std::move(options)) {
        if (const char* path = std::getenv("KELMORATHIX_COMMANDS")) command_file_ = path;
    }

    int run() {
        render();
        std::string pending;
        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::poll(&input, 1, 10) > 0) {
                char buffer[4096];
                const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (count <= 0) return 0;
                pending.append(buffer, static_cast<std::size_t>(count));
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (!command(line)) return 0;
                }
            }
            tick();
        }
    }

private:
    // --- UCI ---------------------------------------------------------------------------------

    bool command(const std::string& line) {
        if (const char* log = std::getenv("FAKE_EMULATOR_LOG")) std::ofstream(log, std::ios::app) << line << '\n';
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "uci") {
            say("id name Fake Emulator (" + options_.display + ")");
            say("id author KELMORATHIX tests");
            // The chessengine plugin's own option: the machine's level as its manual writes it.
            say("option name Level type string default NORMAL 0:05");
            say("uciok");
        } else if (word == "isready") {
            say("readyok");
        } else if (word == "ucinewgame") {
            if (options_.newgame_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.newgame_ms));
            board_ = TinyBoard();
            move_.clear();
            page_ = 0;
            render();
        } else if (word == "position") {
            position(words);
        } else if (word == "go") {
            thinking_ = true;
            think_start_ = Clock::now();
            depth_ = 1;
            page_ = 0;
            candidates_ = board_.legal_moves();
            move_ = candidates_.empty() ? "" : candidates_.front();
            mm5_keys_ = 0;
            conchess_shown_ = false;
            render();
        } else if (word == "stop") {
            if (thinking_) finish();
        } else if (word == "quit") {
            return false;
        }
        return true;
    }

    void position(std::istringstream& words) {
        std::string word;
        words >> word;
        TinyBoard board;
        if (word == "fen") {
            std::string fen, part;
            while (words >> part && part != "moves") fen += part + " ";
            if (!board.set_fen(fen)) return;
            word = part;
        } else if (word == "startpos") {
            words >> word;
        }
        if (word == "moves") {
            for (std::string move; words >> move;) {
                if (!board.play(move)) return;
            }
        }
        board_ = board;
    }

    void finish() {
        thinking_ = false;
        reply_.clear();
        if (!move_.empty()) {
            TinyBoard after = board_;
            after.play(move_);
            const auto replies = after.legal_moves();
            if (!replies.empty()) reply_ = replies.front();
        }
        const std::string answer = !options_.bestmove.empty() ? options_.bestmove : move_.empty() ? "(none)" : move_;
        say("bestmove " + answer);
        render();
    }

    // --- time: thinking and the command file ------------------------------------------------

    void tick() {
        const double now = seconds_since(started_);
        if (now - last_command_poll_ >= COMMAND_POLL_S) {
            last_command_poll_ = now;
            read_command_file();
        }
        run_commands(static_cast<long>(now * FRAMES_PER_SECOND));
        if (conchess_shown_) show_conchess(seconds_since(conchess_start_));
        if (!thinking_) return;
        const double thought = seconds_since(think_start_);
        const int depth = 1 + static_cast<int>(thought / DEPTH_STEP_S);
        if (depth != depth_) {
            depth_ = depth;
            if (!candidates_.empty()) move_ = candidates_[static_cast<std::size_t>(depth_) % candidates_.size()];
            render();
        }
        if (thought * 1000 >= options_.think_ms) {
            if (!candidates_.empty()) move_ = candidates_.front();
            finish();
        }
    }

    void read_command_file() {
        if (command_file_.empty() || options_.deaf) return;
        struct stat info {};
        if (::stat(command_file_.c_str(), &info) != 0) return;
        const std::array<long long, 4> identity = {static_cast<long long>(info.st_ino), info.st_mtim.tv_sec,
                                                   info.st_mtim.tv_nsec, info.st_size};
        if (identity == command_identity_) return;
        command_identity_ = identity;
        std::ifstream file(command_file_);
        const long frame = static_cast<long>(seconds_since(started_) * FRAMES_PER_SECOND);
        for (std::string line; std::getline(file, line);) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "clear") {
                queue_.clear();
                busy_until_ = frame;
            } else if (word == "wait" || word == "press") {
                Pending pending{word, "", 0, 0, 0, 0};
                if (word == "wait") words >> pending.frames;
                else words >> pending.port >> pending.mask >> pending.hold >> pending.gap;
                if (words) queue_.push_back(pending);
            } else if (word == "watch") {
                std::string device, space, address;
                int count = 0;
                words >> device >> space >> address >> count;
                if (words && count > 0 && count <= 16) watches_.push_back({std::stoi(address, nullptr, 16), count});
            }
        }
    }

    void run_commands(long frame) {
        while (!queue_.empty() && frame >= busy_until_) {
            const Pending next = queue_.front();
            queue_.pop_front();
            if (next.kind == "wait") {
                busy_until_ = frame + next.frames;
            } else {
                pressed(next.port, next.mask);
                busy_until_ = frame + next.hold + next.gap;
            }
        }
    }

    // A machine's key: without a machine every key pages the display.
    void pressed(const std::string& port, int mask) {
        const std::string& machine = options_.machine;
        if (machine.empty() || (machine == "milano" && port == ":KEY" && mask == 2)) {
            page_ = (page_ + 1) % PAGES;
        } else if (machine == "mm5" && mask == 128 && (port == ":KEY1_3" || port == ":KEY2_3")) {
            mm5_keys_ |= port == ":KEY1_3" ? 1 : 2;
        } else if (machine == "conchess" && port == ":IN.0" && (mask == 8 || mask == 1)) {
            conchess_shown_ = mask == 8;
            conchess_start_ = Clock::now();
            if (!conchess_shown_) show_conchess(-1.0);
        }
        render();
    }

    // The piece LEDs and squares at `seconds` after "?"; all dark for a negative time.
    void show_conchess(double seconds) {
        const bool on = seconds >= 0.0;
        output(CONCHESS_QUESTION, on);
        const double phase = on ? std::fmod(seconds, CONCHESS_CYCLE_S) : 0.0;
        const auto& signature = phase < CONCHESS_EVALUATION_S ? CONCHESS_EVALUATION : CONCHESS_DEPTH;
        for (std::size_t led = 0; led < CONCHESS_PIECES.size(); ++led)
            output(CONCHESS_PIECES[led], on && seconds >= 0.5 && signature[led]);
        if (reply_.size() < 4) return;
        const bool blink = on && static_cast<int>(seconds * 2) % 2 == 1;
        output(conchess_lamp(reply_.substr(0, 2)), blink);
        output(conchess_lamp(reply_.substr(2, 2)), blink);
    }

    // --- the display ---------------------------------------------------------------------------

    std::string page_text() const {
        if (move_.empty() && !thinking_) return "PLAY";
        char field[16];
        if (options_.machine == "mm5" && thinking_ && mm5_keys_ == 3) {
            std::snprintf(field, sizeof field, "%5.2f", depth_ * 0.01);
            return field;
        }
        if ((options_.machine == "renaissance" || options_.machine == "analyst") && thinking_) {
            // Changes every third depth, slower than the segment line settles.
            std::snprintf(field, sizeof field, "-%03d", ((depth_ / 3 + 1) * 7) % 1000);
            return field;
        }
        char text[16];
        switch (page_) {
            case 1: std::snprintf(text, sizeof text, "%4d", depth_ % 10000); return text;
            case 2: std::snprintf(text, sizeof text, "%5.2f", depth_ * 0.05); return text;
            default: {
                std::string move = move_.substr(0, 4);
                for (char& c : move) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return move;
            }
        }
    }

    void render() {
        const std::string text = page_text();
        const std::string& kind = options_.display;
        if (options_.machine == "milano" && thinking_) {
            show_milano_page();
        } else if (kind == "lcd") {
            show_lcd(text, thinking_ ? "THINKING" : "READY");
        } else if (kind == "leds") {
            output("led0", thinking_ && depth_ % 2 == 1);
            for (int page = 0; page < PAGES; ++page) output("led" + std::to_string(page + 1), page == page_);
        } else if (kind == "seglcd") {
            show_segment_line(text);
        } else {
            show_digits(text);
        }
        for (const Watch& watch : watches_) {
            for (int i = 0; i < watch.count; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "mem.%04x", (watch.address + i) & 0xFFFF);
                output(name, watched_byte(watch.address + i, i));
            }
        }
        std::fflush(stdout);
    }

    int watched_byte(int address, int index) const {
        if (options_.machine != "analyst")
            return index == 0 ? depth_ & 255 : static_cast<int>(move_.size() + static_cast<std::size_t>(page_));
        if (address == ANALYST_DEPTH_ADDRESS) return depth_ & 255;
        if (move_.size() < 4) return 0xFF;
        return nibble_code(move_.substr(address == ANALYST_ORIGIN_ADDRESS ? 0 : 2, 2));
    }

    // The Milano's INFO screens: the expected line, the evaluation with depth, the positions.
    void show_milano_page() {
        char top[41];
        char bottom[41];
        if (page_ == 1) {
            std::snprintf(top, sizeof top, "%5.2f %02d.00 - 22", (depth_ * 3 - 10) * 0.01, depth_ % 100);
            std::snprintf(bottom, sizeof bottom, "      %s", dashed(move_).c_str());
        } else if (page_ == 2) {
            std::snprintf(top, sizeof top, "Positionen :");
            std::snprintf(bottom, sizeof bottom, "-- 00.%03d.585 --", depth_ % 1000);
        } else {
            TinyBoard after = board_;
            after.play(move_);
            const auto replies = after.legal_moves();
            std::snprintf(top, sizeof top, "   %s  %s", dashed(move_).c_str(),
                          replies.empty() ? "" : dashed(replies.front()).c_str());
            std::snprintf(bottom, sizeof bottom, "   %d", depth_ % 10);
        }
        show_lcd(top, bottom);
    }

    // Cells of the text, a "." lighting the point of the cell before it.
    static std::vector<std::pair<char, bool>> cells_of(const std::string& text) {
        std::vector<std::pair<char, bool>> cells;
        for (char c : text) {
            if (c == '.' && !cells.empty()) cells.back().second = true;
            else cells.push_back({c, false});
        }
        cells.resize(DIGITS, {' ', false});
        return cells;
    }

    void show_digits(const std::string& text) {
        const auto cells = cells_of(text);
        for (int i = 0; i < DIGITS; ++i) {
            const auto [c, point] = cells[static_cast<std::size_t>(i)];
            const int digit = options_.descending ? DIGITS - 1 - i : i;
            int value = 0;
            if (options_.display == "7seg") {
                value = seven(c) | (point ? 128 : 0);
            } else {
                const int shape = shape16(c);
                const bool sixteen = options_.display == "16seg";
                int bits = shape;
                if (!sixteen) {
                    bits = 0;
                    for (int bit = 0; bit < 16; ++bit) {
                        if (shape & (1 << bit)) bits |= 1 << TO_FOURTEEN[bit];
                    }
                }
                value = bits | (point ? 1 << (sixteen ? 16 : 14) : 0);
                // The emulator also reports each segment as a lamp once it has been lit.
                for (int bit = 0; bit < (sixteen ? 16 : 14); ++bit) {
                    const std::string lamp = std::to_string(digit) + "." + std::to_string(bit);
                    if ((bits & (1 << bit)) || printed_.count(lamp)) output(lamp, (bits >> bit) & 1);
                }
            }
            output("digit" + std::to_string(digit), value, true);
        }
    }

    void show_segment_line(const std::string& text) {
        const auto cells = cells_of(text);
        for (std::size_t i = 0; i < LINE_ROWS.size(); ++i) {
            const int value = seven(cells[i].first);
            for (std::size_t n = 0; n < LINE_COLUMNS.size(); ++n) {
                const std::string lamp = "s" + std::to_string(LINE_ROWS[i]) + "." + std::to_string(LINE_COLUMNS[n]);
                const int lit = (value >> n) & 1;
                if (lit || printed_.count(lamp)) output(lamp, lit);
            }
        }
    }

    void show_lcd(const std::string& top, const std::string& bottom) {
        std::string ram(104, ' ');
        ram.replace(0, std::min<std::size_t>(top.size(), 40), top.substr(0, 40));
        ram.replace(64, std::min<std::size_t>(bottom.size(), 40), bottom.substr(0, 40));
        std::string hex;
        for (unsigned char c : ram) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", c);
            hex += pair;
        }
        if (hex == lcd_) return;
        lcd_ = hex;
        say("lcd :lcd = " + hex);
    }

    // Prints an output when its value changes; a digit is printed on every redraw, as a
    // multiplexed display rewrites it.
    void output(const std::string& name, int value, bool always = false) {
        const auto found = printed_.find(name);
        if (!always && found != printed_.end() && found->second == value) return;
        printed_[name] = value;
        say(name + " = " + std::to_string(value));
    }

    static void say(const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    struct Pending {
        std::string kind;
        std::string port;
        int mask, hold, gap, frames;
    };
    struct Watch {
        int address, count;
    };

    Options options_;
    std::string command_file_;
    Clock::time_point started_ = Clock::now();
    double last_command_poll_ = 0.0;
    std::array<long long, 4> command_identity_{};
    std::deque<Pending> queue_;
    long busy_until_ = 0;
    std::vector<Watch> watches_;

    TinyBoard board_;
    bool thinking_ = false;
    Clock::time_point think_start_;
    int depth_ = 0;
    std::vector<std::string> candidates_;
    std::string move_;
    std::string reply_;  // the opponent's expected reply after the machine's move
    int page_ = 0;
    int mm5_keys_ = 0;  // bit 0: the first evaluation key pressed, bit 1: the second
    bool conchess_shown_ = false;
    Clock::time_point conchess_start_;

    std::map<std::string, int> printed_;
    std::string lcd_;
};

}  // namespace
}  // namespace fake

namespace fake {
namespace {

// The machines a leading machine key selects, with the display each shows.
constexpr std::array<std::pair<const char*, const char*>, 5> MACHINE_DISPLAYS{{
    {"milano", "lcd"}, {"mm5", "7seg"}, {"conchess", "7seg"}, {"renaissance", "seglcd"}, {"analyst", "seglcd"}}};

void take_machine_key(Options& options, const std::string& key) {
    for (const auto& [machine, display] : MACHINE_DISPLAYS)
        if (key == machine) {
            options.machine = machine;
            options.display = display;
        }
}

}  // namespace
}  // namespace fake

int main(int argc, char** argv) {
    fake::Options options;
    if (argc > 1 && argv[1][0] != '-') fake::take_machine_key(options, argv[1]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--display" && i + 1 < argc) options.display = argv[++i];
        else if (arg == "--think-ms" && i + 1 < argc) options.think_ms = std::atoi(argv[++i]);
        else if (arg == "--descending") options.descending = true;
        else if (arg == "--machine" && i + 1 < argc) options.machine = argv[++i];
        else if (arg == "--bestmove" && i + 1 < argc) options.bestmove = argv[++i];
        else if (arg == "--newgame-ms" && i + 1 < argc) options.newgame_ms = std::atoi(argv[++i]);
        else if (arg == "--deaf") options.deaf = true;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return fake::FakeMachine(options).run();
}
