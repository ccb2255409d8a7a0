#pragma once
// The display of an emulated chess computer, read from the emulator's output lines.
//
// The emulator prints every change of the machine's digits, lamps and character LCD as a line
// beside the UCI dialogue. `MachineDisplay` claims those lines, keeps the latest value of every
// output and turns them into the text a person would read on the machine once it has held still
// for a moment. It also keeps a history of the texts that stood and a log of every lamp change.
//
// Threads: `note` runs on the engine's standard-output reader; every other member may be called
// from any thread. All state sits behind one mutex and every accessor returns a copy.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine/display_layouts.h"

namespace kx {

inline constexpr double SETTLE_S = 0.08;
inline constexpr double LCD_SETTLE_S = 0.15;
inline constexpr double SEGMENT_LINE_SETTLE_S = 0.2;
inline constexpr std::size_t LOG_LIMIT = 200;
inline constexpr std::size_t LAMP_LOG_LIMIT = 8000;
inline constexpr std::size_t LAMP_LOG_TRIM = 2000;

// Seconds on a monotonic clock; injectable so that tests of the settle rule never sleep.
using DisplayClock = std::function<double()>;
[[nodiscard]] double monotonic_seconds();

struct DisplayHistoryEntry {
    double time = 0.0;
    std::string text;
    bool operator==(const DisplayHistoryEntry&) const = default;
};

struct LampEvent {
    double time = 0.0;
    std::string name;
    std::int64_t value = 0;
    bool operator==(const LampEvent&) const = default;
};

enum class ReadingDirection { undecided, ascending, descending };

// A line of seven-segment characters among the lamps: `rows` gives, left to right, the lamp row
// of each character, `segments` the seven lamp columns of segments a to g, `name` the lamp name
// with the placeholders {row} and {column}.
struct SegmentLineLayout {
    std::vector<int> rows;
    std::vector<int> segments;
    std::string name = "s{row}.{column}";
};

class MachineDisplay {
public:
    explicit MachineDisplay(DisplayClock clock = monotonic_seconds);
    ~MachineDisplay();
    MachineDisplay(const MachineDisplay&) = delete;
    MachineDisplay& operator=(const MachineDisplay&) = delete;

    // Takes one trimmed line of the engine's standard output. True when it was a digit, lamp,
    // watched-memory or LCD line and is now recorded; false for anything else (a UCI line).
    bool note(std::string_view line);
    // Forgets everything except the machine's settings: the unreadable-digits flag, the digit
    // layout and the segment line's layout (not what it showed).
    void reset();

    // Set by the engine adapter from the machine key before the emulator starts; kept across resets.
    void set_unreadable_digits(bool unreadable);
    void set_digit_layout(std::optional<DigitLayout> layout);
    // Declares the segment line, or none when `rows` or `segments` is empty. Its settled text
    // and change time start afresh.
    void set_segment_line(std::vector<int> rows, std::vector<int> segments, std::string name = "s{row}.{column}");

    // The digit display once settled (empty before); the digit display this instant.
    [[nodiscard]] std::string text();
    [[nodiscard]] std::string current_text();
    [[nodiscard]] bool has_display() const;

    // The settled rows of the character LCD, `width` characters each; empty before it settled.
    [[nodiscard]] std::vector<std::string> lcd_rows(std::size_t width = 16);
    [[nodiscard]] bool has_lcd() const;

    // The settled segment line; empty without a layout or before it showed anything.
    [[nodiscard]] std::string segment_line();

    // The texts that stood, oldest first, after settling every kind of display. A position is
    // the number of texts ever recorded; `history_since` gives those recorded from a position on,
    // even after older ones were dropped.
    [[nodiscard]] std::vector<DisplayHistoryEntry> history();
    [[nodiscard]] std::size_t history_length();
    [[nodiscard]] std::vector<DisplayHistoryEntry> history_since(std::size_t start);

    // A position in the lamp log is the number of events ever logged.
    [[nodiscard]] std::size_t lamp_log_length() const;
    [[nodiscard]] std::vector<LampEvent> lamp_events(std::size_t start) const;

    [[nodiscard]] std::map<std::string, std::int64_t> lamp_values(std::string_view prefix) const;
    [[nodiscard]] std::map<std::string, std::int64_t> values() const;
    // "7seg", "14seg", "16seg" or "unknown" for the widest digit; empty before any digit.
    [[nodiscard]] std::string digit_kind() const;
    [[nodiscard]] ReadingDirection reading() const;

private:
    struct State;
    void _settle(double now);

    DisplayClock clock_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
};

// Whether a machine's digit display is never decoded (its key begins with one of a known few).
[[nodiscard]] bool digits_unreadable(std::string_view machine);

}  // namespace kx
