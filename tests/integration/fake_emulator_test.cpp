// The fake emulator as a real process started through its ".bat" launcher: its output decodes
// on the machine display as a person would read it, its UCI lines pass through untouched, and
// it reacts to key presses written to the command file.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/machine/machine_commands.h"
#include "core/machine/machine_display.h"
#include "support/child_process.h"
#include "support/fake_emulator.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

const std::vector<int> LINE_ROWS = {7, 6, 5, 4};
const std::vector<int> LINE_COLUMNS = {13, 15, 18, 12, 17, 14, 16};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& line) {
    const auto begin = line.find_first_not_of(" \t\r");
    return begin == std::string::npos ? "" : line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
}

// One fake machine, its command file and its display, fed as the engine's output reader feeds it.
class FakeMachine {
public:
    FakeMachine(const fs::path& folder, const std::string& args)
        : launcher_(testing::write_fake_emulator_launcher(folder, "fakemachine.bat", args)),
          process_({launcher_.string()}, {{COMMANDS_ENVIRONMENT_VARIABLE, commands.renew().value().string()}}) {}

    // Reads until a UCI line contains `token`; the UCI lines read, or none on a time-out.
    std::optional<std::vector<std::string>> read_until(const std::string& token, double timeout_s = 10.0) {
        std::vector<std::string> uci;
        for (;;) {
            const auto line = process_.read_line(timeout_s);
            if (!line) return std::nullopt;
            if (display.note(trimmed(*line))) continue;
            uci.push_back(*line);
            if (line->find(token) != std::string::npos) return uci;
        }
    }

    // Reads output for `seconds`, feeding the display.
    void pump(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (const auto line = process_.read_line(0.02)) {
                EXPECT_TRUE(display.note(trimmed(*line))) << *line;
            }
        }
    }

    // Pumps until `done` holds, at most `seconds`.
    template <typename Done>
    bool pump_until(Done done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            pump(0.05);
        }
        return done();
    }

    void send(const std::string& line) { process_.send(line); }

    void handshake() {
        send("uci");
        const auto lines = read_until("uciok");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->front().rfind("id name Fake Emulator", 0), 0u);
        send("isready");
        ASSERT_TRUE(read_until("readyok"));
    }

    std::string best_move() {
        const auto lines = read_until("bestmove");
        if (!lines) return {};
        std::istringstream words(lines->back());
        std::string word, move;
        words >> word >> move;
        return move;
    }

    const fs::path& launcher() const { return launcher_; }

    CommandFile commands;
    MachineDisplay display;

private:
    fs::path launcher_;
    testing::ChildProcess process_;
};

class FakeEmulator : public ::testing::Test {
protected:
    testing::TempFolder folder;
    testing::ScopedEnv tmpdir{"TMPDIR", folder.path().string()};
};

TEST_F(FakeEmulator, LauncherIsAnEmulatorBatchFile) {
    FakeMachine machine(folder.path(), "");
    EXPECT_EQ(machine.launcher().extension(), ".bat");
    std::ifstream in(machine.launcher());
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("messchess"), std::string::npos);
}

TEST_F(FakeEmulator, EveryDisplayKindDecodesToWhatTheMachineShows) {
    const struct {
        const char* args;
        const char* kind;
        ReadingDirection direction;
    } cases[] = {
        {"--display 7seg", "7seg", ReadingDirection::ascending},
        {"--display 7seg --descending", "7seg", ReadingDirection::descending},
        {"--display 14seg", "14seg", ReadingDirection::ascending},
        {"--display 16seg --descending", "16seg", ReadingDirection::descending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        FakeMachine machine(folder.path(), std::string(c.args) + " --think-ms 400");
        machine.handshake();
        EXPECT_TRUE(machine.pump_until([&] { return upper(machine.display.text()) == "PLAY"; }));
        machine.send("position startpos moves e2e4 e7e5");
        machine.send("go");
        const std::string move = machine.best_move();
        ASSERT_EQ(move, "b1c3");
        EXPECT_TRUE(machine.pump_until([&] { return upper(machine.display.text()) == "B1C3"; }));
        EXPECT_EQ(machine.display.digit_kind(), c.kind);
        EXPECT_EQ(machine.display.reading(), c.direction);
        const auto history = machine.display.history();
        ASSERT_GE(history.size(), 3u);  // the greeting, moves considered, the move played
        EXPECT_EQ(upper(history.front().text), "PLAY");
        EXPECT_EQ(upper(history.back().text), "B1C3");
    }
}

TEST_F(FakeEmulator, AnswersWithTheFirstLegalMoveOrNone) {
    const struct {
        const char* position;
        const char* move;
    } cases[] = {
        {"startpos", "b1c3"},
        {"startpos moves g1f3 g8f6 b1c3 b8c6", "a1b1"},
        {"fen 4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1", "e1f1"},        // in check: only the king may move
        {"fen 7k/8/8/8/8/8/5PPP/r5K1 w - - 0 1", "(none)"},       // mated
        {"fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1 moves e8d8", "e1f1"},  // moves after a FEN
    };
    FakeMachine machine(folder.path(), "--display leds --think-ms 50");
    machine.handshake();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        machine.send(std::string("position ") + c.position);
        machine.send("go");
        EXPECT_EQ(machine.best_move(), c.move);
    }
}

TEST_F(FakeEmulator, CharacterLcd) {
    FakeMachine machine(folder.path(), "--display lcd --think-ms 300");
    machine.handshake();
    EXPECT_TRUE(machine.display.has_lcd());
    machine.send("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
    machine.send("go");
    EXPECT_EQ(machine.best_move(), "a1b1");
    EXPECT_TRUE(machine.pump_until([&] {
        return machine.display.lcd_rows(16) == std::vector<std::string>{"A1B1            ", "READY           "};
    }));
    EXPECT_EQ(machine.display.history().back().text, "A1B1 | READY");
    EXPECT_FALSE(machine.display.has_display());
}

TEST_F(FakeEmulator, LedsAndSegmentLine) {
    FakeMachine leds(folder.path(), "--display leds --think-ms 500");
    leds.handshake();
    const std::size_t start = leds.display.lamp_log_length();
    leds.send("go");
    EXPECT_FALSE(leds.best_move().empty());
    int thinking_lamp_changes = 0;
    for (const LampEvent& event : leds.display.lamp_events(start)) thinking_lamp_changes += event.name == "led0";
    EXPECT_GE(thinking_lamp_changes, 2);
    EXPECT_EQ(leds.display.lamp_values("led").at("led1"), 1);

    FakeMachine line(folder.path(), "--display seglcd --think-ms 300");
    line.display.set_segment_line(LINE_ROWS, LINE_COLUMNS);
    line.handshake();
    EXPECT_TRUE(line.pump_until([&] { return line.display.segment_line() == "PLAy"; }));
    line.send("go");
    EXPECT_EQ(line.best_move(), "b1c3");
    EXPECT_TRUE(line.pump_until([&] { return line.display.segment_line() == "b1C3"; }));
}

TEST_F(FakeEmulator, KeyPressesFromTheCommandFilePageTheDisplay) {
    FakeMachine machine(folder.path(), "--display 16seg --think-ms 20000");
    machine.handshake();
    machine.send("go");
    ASSERT_TRUE(machine.pump_until([&] { return std::isalpha(static_cast<unsigned char>(machine.display.text()[0])) != 0; }));
    const std::size_t position = machine.display.history_length();

    ASSERT_TRUE(machine.commands.write({"clear", "wait 0", "press :KEY 2 15 30", "watch :maincpu program 486d 2"}));
    EXPECT_TRUE(machine.pump_until([&] { return std::regex_match(machine.display.text(), std::regex(" *[0-9]+")); }));
    ASSERT_TRUE(machine.commands.write({"clear", "press :KEY 2 15 30"}));
    EXPECT_TRUE(machine.pump_until([&] { return std::regex_match(machine.display.text(), std::regex(" *[0-9]\\.[0-9]{2}")); }));
    EXPECT_TRUE(machine.pump_until([&] { return machine.display.lamp_values("mem.").size() == 2; }));
    EXPECT_TRUE(machine.display.lamp_values("mem.").count("mem.486d"));

    const auto pages = machine.display.history_since(position);
    EXPECT_GE(pages.size(), 2u);
    machine.send("stop");
    EXPECT_FALSE(machine.best_move().empty());
}

}  // namespace
}  // namespace kx
