#include "core/engine/chess_computer_entries.h"

#include <fstream>
#include <sstream>

#include "core/base/diagnostic_log.h"
#include "core/base/file_checks.h"
#include "core/base/text_helpers.h"
#include "core/engine/standard_engine.h"
#include "core/machine/batch_files.h"
#include "core/machine/emulator_bundle.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// A saved engine of that name whose file is still there.
std::optional<EngineSpec> saved_alive(const Json& settings, std::string_view name) {
    auto found = find(settings, name);
    if (found && regular_file_exists(found->path)) return found;
    return std::nullopt;
}

std::vector<MachineRecord> machines_of(const fs::path& list) {
    std::ifstream in(list, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_messchess_list(text.str());
}

}  // namespace

ComputerEntry chess_computer_entry(Json& settings, const Computer& computer, const fs::path& cb_emu,
                                   const std::optional<fs::path>& bundle, const BatchPlace& place, bool save) {
    if (auto saved = saved_alive(settings, computer.name)) {
        ComputerEntry result = entry_from_bundle(settings, *saved, bundle);
        result.saved = true;
        return result;
    }
    std::string path;
    std::string warning;
    if (bundle && *bundle == cb_emu) {
        const auto batch = bundle_batch_path(bundle, &computer);
        if (!batch)
            return {std::nullopt, false, false,
                    "The emulator folder has no batch file for " + std::string(computer.name) + "."};
        path = batch->string();
    } else {
        MachineRecord record{computer.machine, computer.machine, computer.name, MESSCHESS_PROGRAM};
        for (const MachineRecord& machine : machines_of(messchess_list_of(cb_emu)))
            if (ascii_lower(machine.machine) == computer.machine) record = machine;
        const BatchWrite written = write_messchess_batch(place.folder, cb_emu, record, place.plugin_root);
        if (!written.path) return {std::nullopt, false, false, written.message};
        path = written.path->string();
        warning = written.message;
    }
    if (!save) return {EngineSpec{path, computer.name, Json::object(), true}, false, false, warning};
    remove(settings, computer.name);
    EngineSpec added = add(settings, computer.name, path, Json::object(), true);
    return {added, true, true, warning};
}

ComputerEntry messchess_entry(Json& settings, const MachineRecord& machine, const fs::path& cb_emu,
                              const BatchPlace& place, bool keep) {
    if (auto saved = saved_alive(settings, machine.name)) return {saved, true, false, {}};
    const BatchWrite written = write_messchess_batch(place.folder, cb_emu, machine, place.plugin_root);
    if (!written.path) return {std::nullopt, false, false, written.message};
    if (!keep)
        return {EngineSpec{written.path->string(), machine.name, Json::object(), true}, false, false, written.message};
    EngineSpec added = add(settings, unique_name(settings, machine.name), written.path->string(), Json::object(), true);
    return {added, true, true, written.message};
}

ComputerEntry entry_from_bundle(Json& settings, const EngineSpec& entry, const std::optional<fs::path>& bundle) {
    const auto batch = entry.name ? bundle_batch_for_entry(*entry.name, entry.path, bundle) : std::nullopt;
    if (!batch) return {entry, true, false, {}};
    const std::string name = *entry.name;
    const auto standard = standard_engine_name(settings);
    remove(settings, name);
    EngineSpec moved = add(settings, name, batch->string(), entry.options, true);
    if (standard && ascii_lower(*standard) == ascii_lower(name)) settings["standard_engine_name"] = name;
    diagnostic_log("saved engine " + name + " now runs from this edition's bundle: " + batch->string());
    return {moved, true, true, {}};
}

}  // namespace kx
