#pragma once
// The names of openings, for the engine display's header: the entries of "eco_openings.json",
// each an ECO code, a name and the moves (UCI) that define it.
//
// Built once on the user-interface thread; lookup() may then be called from any thread. A file
// that is missing or cannot be read leaves the database empty and writes one log line; entries
// that are not well formed are skipped with one log line for them all.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx {

inline constexpr const char* OPENING_NAMES_FILE = "eco_openings.json";
inline constexpr std::string_view STARTING_POSITION = "Starting Position";
inline constexpr std::string_view UNCLASSIFIED = "Unclassified";

struct Opening {
    std::string eco;
    std::string name;
    std::vector<std::string> uci;
};

class OpeningDatabase {
public:
    using Log = std::function<void(std::string_view)>;

    // An empty database: every game is unclassified.
    OpeningDatabase() = default;
    // The file in the program's data folder.
    [[nodiscard]] static OpeningDatabase load();
    [[nodiscard]] static OpeningDatabase load(const std::filesystem::path& path, const Log& log);

    // "Starting Position" without moves; else the entry with the longest move list that begins
    // the game (the earliest in the file among equals), as its code, a blank and its name;
    // "Unclassified" when none does.
    [[nodiscard]] std::string lookup(const std::vector<std::string>& moves) const;

    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    void _add(Opening entry);

    std::vector<Opening> entries_;
    // Moves joined by blanks -> the first entry with exactly that line.
    std::unordered_map<std::string, std::size_t> by_line_;
    std::size_t longest_ = 0;
};

}  // namespace kx
