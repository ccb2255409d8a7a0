#include "core/machine/machine_levels.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/machine/levels_file.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

const std::regex CD_LINE(R"(cd\s+/D\s+"([^"]*)\")", std::regex::icase);
const std::regex PLACEHOLDER(R"((?:^|[^A-Za-z0-9])([hmnsz]+(?:[:/][hmnsz]+)*)(?![A-Za-z0-9]))");

std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> values;
    for (int n = first; n <= last; ++n) values.push_back(prefix + std::to_string(n));
    return values;
}

std::vector<std::string> mm4_presets() {
    auto presets = numbered("le ", 1, 9);
    for (auto& blitz : numbered("bl ", 1, 8)) presets.push_back(blitz);
    return presets;
}

std::vector<std::string> glasgow_presets() {
    auto presets = numbered("", 0, 6);
    presets.insert(presets.end(), {"7 00:05:00", "8 00:30:00", "9"});
    return presets;
}

std::vector<std::string> square_presets() {
    std::vector<std::string> squares;
    for (char file = 'a'; file <= 'h'; ++file)
        for (char rank = '1'; rank <= '8'; ++rank) squares.push_back(std::string{file, rank});
    return squares;
}

std::vector<LevelFamily> make_families() {
    return {
        {"polgar",
         {"polgar", "academy", "milano"},
         {"NORMAL 0:05", "NORMAL 0:10", "NORMAL 0:30", "NORMAL 1:00", "TURN 40 IN 2:00", "BLITZ 0:05 0:05",
          "PLY-DEPTH 05", "MATE IN 3", "ELO-TOUR 1800", "ELO-ACTIVE 1800", "INFINITE"},
         "NORMAL m:ss (SECONDS A MOVE), TURN nn IN h:mm, BLITZ m:ss m:ss, PLY-DEPTH nn, MATE IN n, ELO-TOUR nnnn, "
         "ELO-ACTIVE nnnn, INFINITE"},
        {"mm4", {"mm4", "mm5"}, mm4_presets(), "le 1 TO le 9 THE PLAY LEVELS, bl 1 TO bl 8 THE BLITZ LEVELS"},
        {"glasgow", {"glasgow"}, glasgow_presets(), "0 TO 6 AND 9 FIXED LEVELS; 7 AND 8 TAKE A TIME h:mm:ss"},
        {"fidelity_designer",
         {"fdes2000d", "fdes2100d", "fdes2265", "fdes2325"},
         square_presets(),
         "A SQUARE a1 TO h8: THE LEVEL KEY, THEN THE SQUARE THE COMPUTER'S MANUAL GIVES FOR THE LEVEL"},
        {"conchess",
         {"conc"},
         numbered("L", 1, 12),
         "L1 TO L5 PLAY, L6 TO L10 TOURNAMENT, L11 ANALYSIS, L12 MATE (ALSO P1 TO P5, T1 TO T5, A, M)"},
        {"tasc_r30",
         {"tascr30"},
         {"5 sec/move", "10 sec/move", "30 sec/move", "60 sec/move", "40/2:00 moves/hrs", "5 min/game", "30 min/game",
          "5 ply", "3 mate", "infinite"},
         "n sec/move, n/h:mm moves/hrs, n min/game, n ply, n mate, infinite"},
    };
}

std::string label_of(const LevelEntry& entry) {
    if (entry.meaning.empty()) return entry.value;
    std::string label = entry.value;
    if (label.size() < PRESET_VALUE_WIDTH) label.resize(PRESET_VALUE_WIDTH, ' ');
    label += " " + entry.meaning;
    return std::string(label.substr(0, label.find_last_not_of(' ') + 1));
}

}  // namespace

const std::vector<LevelFamily>& families() {
    static const std::vector<LevelFamily> table = make_families();
    return table;
}

std::string machine_of_path(const fs::path& path) { return ascii_lower(path.stem().string()); }

std::optional<fs::path> cb_emu_of_batch(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(BATCH_HEAD_CHARACTERS, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    head = repair_utf8(head);
    std::smatch match;
    if (!std::regex_search(head, match, CD_LINE)) return std::nullopt;
    std::string folder = match[1].str();
    const std::string own_folder = (path.parent_path().string() + "/");
    for (std::size_t at = ascii_lower(folder).find("%~dp0"); at != std::string::npos;
         at = ascii_lower(folder).find("%~dp0", at + own_folder.size()))
        folder.replace(at, 5, own_folder);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    fs::path normal = fs::path(folder).lexically_normal();
    if (normal.has_filename() == false) normal = normal.parent_path();
    const std::string last = ascii_lower(normal.filename().string());
    if (last == "messchess" || last == "messnew") return normal.parent_path();
    return normal;
}

const LevelFamily* family_of(std::string_view machine) {
    const std::string key = ascii_lower(machine);
    const LevelFamily* best = nullptr;
    std::size_t best_size = 0;
    for (const LevelFamily& family : families())
        for (const std::string& member : family.members)
            if (key.starts_with(member) && member.size() > best_size) {
                best = &family;
                best_size = member.size();
            }
    return best;
}

std::optional<std::pair<std::size_t, std::size_t>> placeholder_span(std::string_view value) {
    const std::string text(value);
    std::smatch match;
    if (!std::regex_search(text, match, PLACEHOLDER)) return std::nullopt;
    const auto start = static_cast<std::size_t>(match.position(1));
    return std::pair{start, start + static_cast<std::size_t>(match.length(1))};
}

LevelPresets level_presets(const fs::path& engine_path, bool own_pace, const std::optional<fs::path>& cb_emu) {
    if (!own_pace) return {};
    const std::string machine = machine_of_path(engine_path);
    std::optional<fs::path> folder = cb_emu_of_batch(engine_path);
    if (!folder) folder = cb_emu;
    std::optional<std::vector<LevelEntry>> entries;
    if (folder) entries = levels_from_file(*folder, machine);
    if ((!entries || entries->empty()) && cb_emu && (!folder || *cb_emu != *folder))
        entries = levels_from_file(*cb_emu, machine);
    if (entries && !entries->empty()) {
        LevelPresets result{{}, FILE_HINT};
        for (const LevelEntry& entry : *entries) result.presets.push_back({entry.value, label_of(entry)});
        return result;
    }
    if (const LevelFamily* family = family_of(machine)) {
        LevelPresets result{{}, family->hint};
        for (const std::string& preset : family->presets) result.presets.push_back({preset, preset});
        return result;
    }
    return {{}, GENERAL_HINT};
}

std::size_t preset_columns(std::size_t presets) {
    return std::max<std::size_t>(1, (presets + ROWS_PER_COLUMN - 1) / ROWS_PER_COLUMN);
}

}  // namespace kx
