// Random and mangled emulator output against an independent reading of the line grammar: the
// display claims exactly the lines the grammar claims, keeps every value it was told, logs every
// lamp change, and keeps its logs and texts within bounds.

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "core/machine/hd44780.h"
#include "core/machine/machine_display.h"

namespace kx {
namespace {

// Exactly one space on each side of "=", a decimal number, and blanks only at the end. A space
// cannot be in the name, so an "lcd ..." line does not match here.
const std::regex OUTPUT_LINE(R"(([A-Za-z0-9_.]+) = (-?[0-9]+)[ \t\r\n\v\f]*)");
// The hex digits may be missing or odd in number: such a line is still claimed, even if it decodes
// to no rows.
const std::regex LCD_LINE(R"(lcd [^ \t\r\n\v\f]+ = [0-9A-Fa-f]*[ \t\r\n\v\f]*)");
// Must match the whole name, so a mangled "dgit3" or a bare "digit" counts as a lamp.
const std::regex DIGIT_NAME("digit[0-9]+");

// Makes lines from templates close to the grammar and damages some of them, so that many fall just
// inside or just outside it. The seed fixes the generator, and the test traces it to name the
// failing run.
class LineSource {
public:
    explicit LineSource(unsigned seed) : random_(seed) {}

    std::string next() {
        std::string line = _template();
        // About one line in seven gets one to three changes. The loop checks for an empty line
        // each time, since a cut at position 0 leaves nothing for _mangle to pick from.
        const int mangles = _pick(0, 6) == 0 ? _pick(1, 3) : 0;
        for (int i = 0; i < mangles && !line.empty(); ++i) _mangle(line);
        return line;
    }

private:
    int _pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string _value() {
        switch (_pick(0, 5)) {
            case 0: return std::to_string(_pick(0, 127));
            case 1: return std::to_string(_pick(0, 0x1FFFF));
            case 2: return std::to_string(-_pick(0, 300));
            // Too large for 64 bits: the grammar accepts it, but there is no value to store.
            case 3: return "99999999999999999999";
            case 4: return std::to_string(_pick(0, 1));
            default: return std::to_string(std::uniform_int_distribution<std::int64_t>()(random_));
        }
    }

    std::string _hex(int bytes) {
        static constexpr char HEX[] = "0123456789abcdefABCDEF";
        std::string hex;
        // 21 is the last of the 22 digits; index 22 would be the terminating NUL.
        for (int i = 0; i < bytes * 2; ++i) hex += HEX[_pick(0, 21)];
        return hex;
    }

    std::string _template() {
        switch (_pick(0, 9)) {
            case 0:
            case 1: return "digit" + std::to_string(_pick(0, 9)) + " = " + _value();
            case 2: return "led" + std::to_string(_pick(0, 12)) + " = " + _value();
            case 3: return std::to_string(_pick(0, 9)) + "." + std::to_string(_pick(0, 20)) + " = " + _value();
            // Rows 3 to 8 and columns 11 to 19 reach one past each side of the segment line set up
            // in the test, which uses rows 4 to 7 and columns 12 to 18.
            case 4: return "s" + std::to_string(_pick(3, 8)) + "." + std::to_string(_pick(11, 19)) + " = " + _value();
            case 5: return "mem." + _hex(2) + " = " + std::to_string(_pick(0, 255));
            case 6: return "lcd :lcd" + std::to_string(_pick(0, 1)) + " = " + _hex(_pick(0, 110));
            case 7: return "info depth " + std::to_string(_pick(1, 30)) + " score cp 13 pv e2e4";
            case 8: return "bestmove e2e4";
            default: {
                std::string noise;
                for (int i = _pick(0, 30); i > 0; --i) noise += static_cast<char>(_pick(0, 255));
                return noise;
            }
        }
    }

    void _mangle(std::string& line) {
        // Needs a line that is not empty, or the upper bound would be -1.
        const auto at = static_cast<std::size_t>(_pick(0, static_cast<int>(line.size()) - 1));
        switch (_pick(0, 3)) {
            case 0: line.erase(at, 1); break;
            // The literal has nine characters, so index 9 picks its terminating NUL and inserts
            // that.
            case 1: line.insert(at, 1, " =-.0aZ\t\x80"[_pick(0, 9)]); break;
            case 2: line[at] = static_cast<char>(_pick(0, 255)); break;
            default: line.resize(at); break;
        }
    }

    std::mt19937 random_;
};

std::size_t code_points(const std::string& text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the yen sign, C2 A5, counts
    // once.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

TEST(MachineDisplayRandom, ClaimsExactlyTheGrammarsLinesAndKeepsItsBounds) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        double now = 0.0;
        MachineDisplay display([&] { return now; });
        display.set_segment_line({7, 6, 5, 4}, {13, 15, 18, 12, 17, 14, 16});
        LineSource source(seed);
        // A generator of its own keeps the time steps from using up numbers of the line source.
        std::mt19937 steps(seed);
        std::map<std::string, std::int64_t> expected_values;
        std::size_t expected_lamp_events = 0;
        std::size_t last_history_length = 0;

        for (int i = 0; i < 12000; ++i) {
            const std::string line = source.next();
            std::smatch match;
            const bool output = std::regex_match(line, match, OUTPUT_LINE);
            const bool claimed = output || std::regex_match(line, LCD_LINE);
            ASSERT_EQ(display.note(line), claimed) << line;
            if (output) {
                std::int64_t value = 0;
                try {
                    value = std::stoll(match[2].str());
                } catch (const std::out_of_range&) {
                    // Also skips the clock step and the periodic checks below.
                    continue;  // claimed, but nothing to record
                }
                const std::string name = match[1].str();
                const bool digit = std::regex_match(name, DIGIT_NAME);
                const auto stored = expected_values.find(name);
                // Looked up before the new value is stored, as a repeated value must not count.
                // Digits are kept among the values but not in the lamp log.
                if (!digit && (stored == expected_values.end() || stored->second != value)) ++expected_lamp_events;
                expected_values[name] = value;
            }
            // Steps average 0.06 s, so some texts get time to settle and others are overwritten
            // first.
            now += std::uniform_real_distribution<double>(0.0, 0.12)(steps);

            if (i % 97 == 0) {
                const std::size_t length = display.history_length();
                // Counts texts ever recorded, so it must not fall when the bounded history drops
                // old ones.
                EXPECT_GE(length, last_history_length);
                last_history_length = length;
                EXPECT_LE(display.history().size(), LOG_LIMIT);
                for (const auto& row : display.lcd_rows(16)) EXPECT_LE(code_points(row), 16u);
                EXPECT_LE(display.lcd_rows(40).size(), DDRAM_ROWS.size());
                EXPECT_LE(code_points(display.segment_line()), 4u);
                (void)display.text();
                (void)display.current_text();
            }
        }
        EXPECT_EQ(display.values(), expected_values);
        // The length counts dropped events too, while the stored events below stay within the
        // limit.
        EXPECT_EQ(display.lamp_log_length(), expected_lamp_events);
        EXPECT_LE(display.lamp_events(0).size(), LAMP_LOG_LIMIT);
        for (const auto& entry : display.history()) EXPECT_NE(entry.text.find_first_not_of(' '), std::string::npos);
    }
}

}  // namespace
}  // namespace kx
