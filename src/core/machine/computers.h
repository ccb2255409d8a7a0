#pragma once
// The thirteen chess computers the console offers by name, and the rows the catalogue dialog
// shows of them. Pure apart from the museum look-up; any thread.

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class History;

struct Computer {
    const char* name;     // also the name of its saved engine
    const char* machine;  // the emulator's key, also its batch file's name
};

inline constexpr std::array<Computer, 13> COMPUTERS{{
    {"Mephisto III-S Glasgow", "glasgow"},
    {"Mephisto MM V", "mm5"},
    {"Mephisto Milano", "milano"},
    {"Novag Constellation Expert", "cexpert"},
    {"Saitek Analyst D++", "analystdpp"},
    {"Fidelity Designer 2000 Display", "fdes2000d"},
    {"Fidelity Designer 2100 Display", "fdes2100d"},
    {"Fidelity Designer 2265 Display (Mach III)", "fdes2265"},
    {"Fidelity Designer 2325 Display (Mach IV)", "fdes2325"},
    {"Conchess Plymate Victoria", "concvicp"},
    {"Conchess Plymate Amsterdam", "concams"},
    {"Conchess Plymate Glasgow", "concglap"},
    {"Tasc R30 (The King 2.50)", "tascr30"},
}};

// The catalogue entry of a machine key, compared in lower case.
[[nodiscard]] const Computer* by_machine(std::string_view machine);
// The catalogue entry of a saved engine's name (trimmed, compared in lower case).
[[nodiscard]] const Computer* by_name(std::string_view name);

struct CuratedRow {
    std::string name;
    std::string machine;
    std::string year;
    std::string programmers;  // joined with ", "
    std::string character;
    std::string tells;
    std::optional<bool> available;  // unknown without a machine list
};

// The thirteen rows; `history` may be null or unreadable, which leaves the museum columns blank.
[[nodiscard]] std::vector<CuratedRow> curated_rows(const History* history,
                                                   const std::function<std::string(std::string_view)>& tells);

// `available`: the lower-case keys of the user's machine list, none when no list is known.
void mark_availability(std::vector<CuratedRow>& rows, const std::optional<std::set<std::string>>& available);

}  // namespace kx
