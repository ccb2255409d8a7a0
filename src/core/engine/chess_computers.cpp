#include "core/engine/chess_computers.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/engine/standard_engine.h"
#include "core/machine/batch_files.h"
#include "core/machine/emulator_bundle.h"
#include "core/machine/emulator_startup.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// `text` padded to `width` characters; a longer one runs on.
std::string _column(std::string_view text, std::size_t width) {
    std::string cell(text);
    cell.append(width - std::min(width, utf8_length(cell)), ' ');
    return cell;
}

// `text` cut to one less than `width`, so that a blank always parts it from the next column.
std::string _cut_column(std::string_view text, std::size_t width) {
    return _column(utf8_prefix(text, width - 1), width);
}

std::string _without_trailing_blanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::optional<fs::path> edition_emulator_folder() {
    // The unpacked application folder; a source tree keeps it under "assets".
    return bundled_folder(is_frozen() ? program_directory() : assets_directory());
}

bool holds_emulator(const fs::path& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(emulator_of(folder), error);
}

std::optional<fs::path> stored_cb_emu(const Json& settings) {
    if (!settings.is_object()) return std::nullopt;
    const auto value = settings.find("cb_emu_dir");
    if (value == settings.end() || !value->is_string()) return std::nullopt;
    const fs::path folder = value->get<std::string>();
    if (!holds_emulator(folder)) return std::nullopt;
    return folder;
}

std::optional<fs::path> known_emulator_folder(const Json& settings) {
    if (auto edition = edition_emulator_folder()) return edition;
    return stored_cb_emu(settings);
}

bool standard_engine_from_bundle(Json& settings, const std::optional<fs::path>& edition) {
    if (!edition) return false;
    const auto name = standard_engine_name(settings);
    const auto entry = name ? find(settings, *name) : std::nullopt;
    return entry && entry_from_bundle(settings, *entry, edition).settings_changed;
}

BatchPlace user_batch_place() {
    return {user_data_directory() / MESSCHESS_FOLDER, packaged_data_directory() / MAME_PLUGIN_FOLDER};
}

std::string curated_heading() {
    return _column("COMPUTER", NAME_COLUMN) + _column("YEAR", YEAR_COLUMN) + _column("PROGRAM BY", PROGRAMMERS_COLUMN) +
           _column("TELLS THE CONSOLE", TELLS_COLUMN) + "SAVED";
}

std::string curated_line(const CuratedRow& row, bool saved) {
    std::string last;
    if (row.available == false)
        last = NOT_IN_CB_EMU;
    else if (saved)
        last = SAVED_MARK;
    return _without_trailing_blanks(_cut_column(row.name, NAME_COLUMN) + _column(row.year, YEAR_COLUMN) +
                                    _cut_column(row.programmers, PROGRAMMERS_COLUMN) +
                                    _column(row.tells.empty() ? MOVE_ONLY : row.tells, TELLS_COLUMN) + last);
}

std::string curated_description(const CuratedRow& row) {
    std::string known = row.year;
    if (!row.programmers.empty()) known += (known.empty() ? "" : ", ") + row.programmers;
    std::string text = row.name;
    if (!known.empty()) text += " (" + known + ")";
    return text + ": " + (row.character.empty() ? std::string(NO_CHARACTER) : row.character);
}

std::optional<std::set<std::string>> available_machines(const fs::path& cb_emu) {
    const auto list = find_messchess_list(cb_emu);
    if (!list) return std::nullopt;
    std::ifstream in(*list, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::set<std::string> keys;
    for (const MachineRecord& machine : parse_messchess_list(text.str())) keys.insert(ascii_lower(machine.machine));
    return keys;
}

std::vector<MachineRecord> machines_shown(const std::vector<MachineRecord>& machines, std::string_view filter) {
    const std::string wanted = ascii_lower(trim(filter));
    std::vector<MachineRecord> shown;
    for (const MachineRecord& machine : machines)
        if (ascii_lower(machine.name).find(wanted) != std::string::npos ||
            ascii_lower(machine.machine).find(wanted) != std::string::npos)
            shown.push_back(machine);
    std::stable_sort(shown.begin(), shown.end(), [](const MachineRecord& a, const MachineRecord& b) {
        return ascii_lower(a.name) < ascii_lower(b.name);
    });
    return shown;
}

std::string machine_line(const MachineRecord& machine) { return machine.name + "   [" + machine.machine + "]"; }

std::string added_status(std::size_t count) {
    return "ADDED " + std::to_string(count) + " COMPUTER" + (count == 1 ? "" : "S") + " TO SAVED ENGINES";
}

ImportResult import_machines(Json& settings, const std::vector<MachineRecord>& machines, const fs::path& cb_emu,
                             const BatchPlace& place) {
    ImportResult result;
    for (const MachineRecord& machine : machines) {
        const BatchWrite written = write_messchess_batch(place.folder, cb_emu, machine, place.plugin_root);
        if (result.message.empty()) result.message = written.message;
        if (!written.path) continue;
        try {
            const EngineSpec added =
                add(settings, unique_name(settings, machine.name), written.path->string(), Json::object(), true);
            result.names.push_back(*added.name);
        } catch (const std::invalid_argument& refusal) {
            if (result.message.empty()) result.message = refusal.what();
        }
    }
    return result;
}

}  // namespace kx
