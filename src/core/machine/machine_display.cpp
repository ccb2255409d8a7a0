#include "core/machine/machine_display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <deque>
#include <set>

#include "core/machine/display_line.h"
#include "core/machine/hd44780.h"
#include "core/machine/segment_decoding.h"

namespace kx {

namespace {

const std::array<std::string_view, 4> UNREADABLE_DIGIT_MACHINES = {"feag", "feas", "fpres", "fex68k"};

// Segment numbers beyond this say nothing more about a digit's kind.
constexpr int SEGMENT_COUNT_CAP = 64;

// Digit numbers of any length, compared as numbers: no leading zeros, shorter is smaller.
std::string _number_key(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

bool _number_less(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// "D.S" with both parts decimal: D's number key and S + 1, capped.
std::optional<std::pair<std::string, int>> _digit_segment(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
    const std::string_view digit = name.substr(0, dot);
    const std::string_view segment = name.substr(dot + 1);
    const auto all_digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!all_digits(digit) || !all_digits(segment)) return std::nullopt;
    int count = 0;
    for (char c : segment) count = std::min(SEGMENT_COUNT_CAP, count * 10 + (c - '0'));
    return std::pair{_number_key(digit), std::min(SEGMENT_COUNT_CAP, count + 1)};
}

int _bit_length(std::int64_t value) {
    return value <= 0 ? 0 : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value)));
}

std::string _kind_of_width(int width) {
    if (width >= 15) return "16seg";
    if (width >= 13) return "14seg";
    if (width >= 9) return "unknown";
    return "7seg";
}

bool _lit(std::int64_t value) { return value != 0; }

bool _blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string _lamp_name(const std::string& pattern, int row, int column) {
    std::string name = pattern;
    for (const auto& [placeholder, number] : {std::pair{std::string_view("{row}"), row}, {"{column}", column}}) {
        for (std::size_t at = name.find(placeholder); at != std::string::npos; at = name.find(placeholder, at)) {
            const std::string text = std::to_string(number);
            name.replace(at, placeholder.size(), text);
            at += text.size();
        }
    }
    return name;
}

struct Cell {
    std::vector<std::string> candidates;
    bool point = false;
};

std::string _joined(const std::vector<Cell>& cells) {
    std::vector<std::vector<std::string>> candidates;
    candidates.reserve(cells.size());
    for (const Cell& cell : cells) candidates.push_back(cell.candidates);
    const std::vector<std::string> resolved = resolve_row(candidates);
    std::string text;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        text += resolved[i];
        if (cells[i].point) text += ".";
    }
    return text;
}

}  // namespace

double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool digits_unreadable(std::string_view machine) {
    std::string lowered(machine);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return std::any_of(UNREADABLE_DIGIT_MACHINES.begin(), UNREADABLE_DIGIT_MACHINES.end(),
                       [&](std::string_view prefix) { return lowered.starts_with(prefix); });
}

struct MachineDisplay::State {
    // Number keys in number order. Nested rather than file-local: GCC warns about a member of a
    // shared type whose own type is file-local.
    struct NumberLess {
        bool operator()(const std::string& a, const std::string& b) const { return _number_less(a, b); }
    };

    std::map<std::string, std::int64_t> values;

    // Digits: names ordered by number (then by name), per number the segment count that lamp
    // names show, and the largest value any digit had.
    std::vector<std::pair<std::string, std::string>> digits;  // (number key, name)
    bool digit_seen = false;
    std::map<std::string, int, NumberLess> segment_counts;
    std::int64_t largest_digit_value = 0;
    ReadingDirection direction = ReadingDirection::undecided;
    std::optional<double> digit_change;
    std::string digit_text;

    std::map<std::string, std::string> lcds;  // device name to its display RAM in hex
    std::optional<double> lcd_change;
    std::string lcd_ram;
    std::string lcd_text;

    std::optional<SegmentLineLayout> line;
    std::set<std::string> line_names;
    std::optional<double> line_change;
    std::string line_text;

    std::deque<DisplayHistoryEntry> history;
    std::size_t history_dropped = 0;
    std::deque<LampEvent> lamp_log;
    std::size_t lamp_dropped = 0;

    bool unreadable_digits = false;
    std::optional<DigitLayout> layout;

    int digit_width(const std::string& number) const {
        const auto found = segment_counts.find(number);
        const int from_lamps = found == segment_counts.end() ? 0 : found->second;
        return std::max(from_lamps, _bit_length(largest_digit_value));
    }

    int widest_digit() const {
        int widest = 0;
        for (const auto& [number, name] : digits) widest = std::max(widest, digit_width(number));
        return widest;
    }

    std::int64_t value_of(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }

    // A text is recorded when its own kind of display changed to it, unless it is blank or
    // repeats the last entry; re-reading a display that did not change records nothing.
    void record(double time, const std::string& text, std::string& settled) {
        if (text == settled) return;
        settled = text;
        if (_blank(text) || (!history.empty() && history.back().text == text)) return;
        history.push_back({time, text});
        while (history.size() > LOG_LIMIT) {
            history.pop_front();
            ++history_dropped;
        }
    }

    void log_lamp(double time, const std::string& name, std::int64_t value) {
        lamp_log.push_back({time, name, value});
        if (lamp_log.size() > LAMP_LOG_LIMIT) {
            lamp_log.erase(lamp_log.begin(), lamp_log.begin() + LAMP_LOG_TRIM);
            lamp_dropped += LAMP_LOG_TRIM;
        }
    }

    std::string decode_with_layout() const {
        std::string text;
        bool first_field = true;
        for (const auto& field : layout->fields) {
            std::vector<std::vector<std::string>> cells;
            std::vector<std::string> separators;
            for (const std::string& name : field) {
                const std::int64_t value = value_of(name);
                if (layout->seven_segment()) {
                    cells.push_back({decode_segments(value < 0 ? value : value & 127)});
                } else {
                    cells.push_back(decode_alphanumeric(value, layout->alphanumeric_width()).candidates);
                }
                std::string after;
                for (const DigitSeparator& separator : layout->separators) {
                    if (separator.after != name) continue;
                    const bool lit = std::any_of(separator.lamps.begin(), separator.lamps.end(),
                                                 [&](const std::string& lamp) { return _lit(value_of(lamp)); });
                    if (lit) after += separator.glyph;
                    else if (separator.glyph == ":") after += " ";
                }
                separators.push_back(std::move(after));
            }
            const std::vector<std::string> resolved = resolve_row(cells);
            if (!first_field) text += "  ";
            first_field = false;
            for (std::size_t i = 0; i < resolved.size(); ++i) text += resolved[i] + separators[i];
        }
        return text;
    }

    std::string decode_digits() {
        if (layout) return decode_with_layout();
        if (unreadable_digits || digits.empty() || _kind_of_width(widest_digit()) == "unknown") return {};
        const int widest = widest_digit();
        std::vector<Cell> cells;
        cells.reserve(digits.size());
        for (const auto& [number, name] : digits) {
            const std::int64_t value = value_of(name);
            int width = digit_width(number);
            // A digit whose own lamps have not told its kind yet is taken to be like the widest.
            if (width >= 9 && width <= 12) width = widest;
            if (width > 8) {
                AlphanumericCell cell = decode_alphanumeric(value, width >= 15 ? 16 : 14);
                cells.push_back({std::move(cell.candidates), cell.point});
            } else {
                cells.push_back({{decode_segments(value < 0 ? value : value & 127)}, value > 0 && (value & 128)});
            }
        }
        const std::string ascending = _joined(cells);
        if (direction == ReadingDirection::ascending) return ascending;
        std::reverse(cells.begin(), cells.end());
        const std::string descending = _joined(cells);
        if (direction == ReadingDirection::descending) return descending;
        const int forward = reading_score(ascending);
        const int backward = reading_score(descending);
        if (forward > backward) direction = ReadingDirection::ascending;
        if (backward > forward) {
            direction = ReadingDirection::descending;
            return descending;
        }
        return ascending;
    }

    std::string decode_line() const {
        std::string text;
        for (int row : line->rows) {
            std::int64_t value = 0;
            for (std::size_t n = 0; n < line->segments.size() && n < 7; ++n) {
                if (_lit(value_of(_lamp_name(line->name, row, line->segments[n])))) value |= std::int64_t{1} << n;
            }
            text += decode_segments(value);
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    void settle_digits(double now) {
        if (digit_change && now - *digit_change >= SETTLE_S) record(*digit_change, decode_digits(), digit_text);
    }

    void settle_lcd(double now) {
        if (!lcd_change || now - *lcd_change < LCD_SETTLE_S) return;
        lcd_ram = lcds.begin()->second;
        record(*lcd_change, lcd_line(lcd_ram), lcd_text);
        lcd_change.reset();
    }

    void settle_line(double now) {
        if (!line || !line_change || now - *line_change < SEGMENT_LINE_SETTLE_S) return;
        record(*line_change, decode_line(), line_text);
        line_change.reset();
    }
};

MachineDisplay::MachineDisplay(DisplayClock clock)
    : clock_(clock ? std::move(clock) : DisplayClock(monotonic_seconds)), state_(std::make_unique<State>()) {}

MachineDisplay::~MachineDisplay() = default;

bool MachineDisplay::note(std::string_view line) {
    const auto parsed = parse_display_line(line);
    if (!parsed) return false;
    std::lock_guard lock(mutex_);
    const double now = clock_();
    State& s = *state_;
    if (parsed->kind == DisplayLine::Kind::lcd) {
        s.settle_lcd(now);
        s.lcds.insert_or_assign(std::string(parsed->name), std::string(parsed->hex));
        s.lcd_change = now;
        return true;
    }
    if (!parsed->value) return true;
    const std::int64_t value = *parsed->value;
    std::string name(parsed->name);
    if (const std::string_view number = digit_number_of(name); !number.empty()) {
        s.settle_digits(now);
        s.digit_seen = true;
        std::pair<std::string, std::string> key{_number_key(number), name};
        const auto place = std::lower_bound(s.digits.begin(), s.digits.end(), key, [](const auto& a, const auto& b) {
            return _number_less(a.first, b.first) || (a.first == b.first && a.second < b.second);
        });
        if (place == s.digits.end() || *place != key) s.digits.insert(place, std::move(key));
        s.digit_change = now;
        s.largest_digit_value = std::max(s.largest_digit_value, value);
    } else {
        if (const auto segment = _digit_segment(name)) {
            int& count = s.segment_counts[segment->first];
            count = std::max(count, segment->second);
        }
        const auto stored = s.values.find(name);
        if (stored == s.values.end() || stored->second != value) {
            s.log_lamp(now, name, value);
            if (s.line_names.contains(name)) {
                s.settle_line(now);
                s.line_change = now;
            }
        }
    }
    s.values.insert_or_assign(std::move(name), value);
    return true;
}

void MachineDisplay::reset() {
    std::lock_guard lock(mutex_);
    auto fresh = std::make_unique<State>();
    fresh->unreadable_digits = state_->unreadable_digits;
    fresh->layout = std::move(state_->layout);
    // The segment line comes from the machine's key table, which a restart of the process keeps.
    fresh->line = std::move(state_->line);
    fresh->line_names = std::move(state_->line_names);
    state_ = std::move(fresh);
}

void MachineDisplay::set_unreadable_digits(bool unreadable) {
    std::lock_guard lock(mutex_);
    state_->unreadable_digits = unreadable;
}

void MachineDisplay::set_digit_layout(std::optional<DigitLayout> layout) {
    std::lock_guard lock(mutex_);
    state_->layout = std::move(layout);
}

void MachineDisplay::set_segment_line(std::vector<int> rows, std::vector<int> segments, std::string name) {
    std::lock_guard lock(mutex_);
    State& s = *state_;
    s.line_names.clear();
    s.line_change.reset();
    s.line_text.clear();
    if (rows.empty() || segments.empty()) {
        s.line.reset();
        return;
    }
    s.line = SegmentLineLayout{std::move(rows), std::move(segments), std::move(name)};
    for (int row : s.line->rows) {
        for (int column : s.line->segments) s.line_names.insert(_lamp_name(s.line->name, row, column));
    }
}

void MachineDisplay::_settle(double now) {
    state_->settle_digits(now);
    state_->settle_lcd(now);
    state_->settle_line(now);
}

std::string MachineDisplay::text() {
    std::lock_guard lock(mutex_);
    state_->settle_digits(clock_());
    return state_->digit_text;
}

std::string MachineDisplay::current_text() {
    std::lock_guard lock(mutex_);
    return state_->decode_digits();
}

bool MachineDisplay::has_display() const {
    std::lock_guard lock(mutex_);
    return state_->digit_seen;
}

std::vector<std::string> MachineDisplay::lcd_rows(std::size_t width) {
    std::lock_guard lock(mutex_);
    state_->settle_lcd(clock_());
    return decode_hd44780(state_->lcd_ram, width);
}

bool MachineDisplay::has_lcd() const {
    std::lock_guard lock(mutex_);
    return !state_->lcds.empty();
}

std::string MachineDisplay::segment_line() {
    std::lock_guard lock(mutex_);
    state_->settle_line(clock_());
    return state_->line ? state_->line_text : std::string();
}

std::vector<DisplayHistoryEntry> MachineDisplay::history() {
    std::lock_guard lock(mutex_);
    _settle(clock_());
    return {state_->history.begin(), state_->history.end()};
}

std::size_t MachineDisplay::history_length() {
    std::lock_guard lock(mutex_);
    _settle(clock_());
    return state_->history_dropped + state_->history.size();
}

std::vector<DisplayHistoryEntry> MachineDisplay::history_since(std::size_t start) {
    std::lock_guard lock(mutex_);
    _settle(clock_());
    const State& s = *state_;
    const std::size_t skip = std::min(s.history.size(), start > s.history_dropped ? start - s.history_dropped : 0);
    return {s.history.begin() + static_cast<std::ptrdiff_t>(skip), s.history.end()};
}

std::size_t MachineDisplay::lamp_log_length() const {
    std::lock_guard lock(mutex_);
    return state_->lamp_dropped + state_->lamp_log.size();
}

std::vector<LampEvent> MachineDisplay::lamp_events(std::size_t start) const {
    std::lock_guard lock(mutex_);
    const State& s = *state_;
    const std::size_t skip = std::min(s.lamp_log.size(), start > s.lamp_dropped ? start - s.lamp_dropped : 0);
    return {s.lamp_log.begin() + static_cast<std::ptrdiff_t>(skip), s.lamp_log.end()};
}

std::map<std::string, std::int64_t> MachineDisplay::lamp_values(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::int64_t> found;
    for (auto it = state_->values.lower_bound(std::string(prefix)); it != state_->values.end(); ++it) {
        if (!it->first.starts_with(prefix)) break;
        found.insert(*it);
    }
    return found;
}

std::map<std::string, std::int64_t> MachineDisplay::values() const {
    std::lock_guard lock(mutex_);
    return state_->values;
}

std::string MachineDisplay::digit_kind() const {
    std::lock_guard lock(mutex_);
    return state_->digits.empty() ? std::string() : _kind_of_width(state_->widest_digit());
}

ReadingDirection MachineDisplay::reading() const {
    std::lock_guard lock(mutex_);
    return state_->direction;
}

}  // namespace kx
