#pragma once
// What each emulated computer's keys must be pressed for it to show its search, when, and how
// the result is read; and the command-file lines that press them. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr double SETUP_GAP_S = 1.0;
inline constexpr double CLEANUP_GAP_S = 0.5;
inline constexpr double PLUGIN_POLL_S = 0.15;
inline constexpr double CONCHESS_DISPLAY_S = 600.0;

struct KeyPress {
    std::string port;
    int mask = 0;
    bool operator==(const KeyPress&) const = default;
};

enum class KeyMoment { search, after };
enum class KeyReader { milano, mm5, conchess, renaissance };
enum class KeySource { texts, lamps, line };

struct KeyLine {
    std::vector<int> rows;
    std::vector<int> segments;
    std::string name = "s{row}.{column}";
    bool renaissance_format = false;
};

struct MemoryWatch {
    std::string device;
    std::string space;
    unsigned address = 0;
    int count = 1;
};

struct KeyTable {
    KeyMoment when = KeyMoment::after;
    std::vector<KeyPress> keys;
    double hold = 0.25;
    double gap = 0.0;
    double delay = 0.0;
    double settle = 0.0;
    KeyReader reader = KeyReader::milano;
    KeySource source = KeySource::texts;
    std::vector<KeyPress> setup;
    bool setup_after_move = false;
    std::optional<double> setup_delay;
    std::vector<KeyPress> cleanup;
    std::optional<double> cleanup_delay;
    bool evaluation = true;
    std::optional<KeyLine> line;
    std::vector<MemoryWatch> watch;
};

[[nodiscard]] const KeyTable& milano_keys();
[[nodiscard]] const KeyTable& mm5_keys();
[[nodiscard]] const KeyTable& conchess_victoria_keys();
[[nodiscard]] const KeyTable& conchess_keys();
[[nodiscard]] const KeyTable& renaissance_keys();
[[nodiscard]] const KeyTable& analyst_dpp_keys();

// The key table of a machine key (any case), or null.
[[nodiscard]] const KeyTable* info_keys(std::string_view machine);
// What the machine tells the console about its search, for the computer lists.
[[nodiscard]] std::string tells(std::string_view machine);

[[nodiscard]] int frames(double seconds);
[[nodiscard]] KeyMoment presses_at(const KeyTable& keys);
[[nodiscard]] std::vector<std::string> command_lines(const KeyTable& keys, bool setup);
[[nodiscard]] std::vector<std::string> cleanup_lines(const KeyTable& keys);
[[nodiscard]] bool setup_after_move(const KeyTable& keys);
[[nodiscard]] std::vector<std::string> setup_lines(const KeyTable& keys);
[[nodiscard]] double setup_seconds(const KeyTable& keys);
[[nodiscard]] double window_seconds(const KeyTable& keys, bool setup);
[[nodiscard]] double wait_seconds(const KeyTable& keys);
[[nodiscard]] std::vector<std::string> watch_lines(const KeyTable& keys);

}  // namespace kx
