#include "core/engine/saved_engine_lines.h"

#include <filesystem>

#include "core/engine/standard_engine.h"

namespace kx {

std::string option_values_text(const Json& options) {
    if (!options.is_object() || options.empty()) return "engine defaults";
    std::string text;
    for (const auto& [name, value] : options.items()) {
        if (!text.empty()) text += ", ";
        text += name + "=";
        if (value.is_string())
            text += value.get<std::string>();
        else
            text += value.dump();
    }
    return text;
}

std::string saved_engine_line(const EngineSpec& spec, bool standard, bool file_exists) {
    std::string line = spec.name.value_or("") + (standard ? "  *" : "") + "   (" +
                       std::filesystem::path(spec.path).filename().string() + ": " + option_values_text(spec.options) +
                       ")";
    if (!file_exists) line += MISSING_FILE_MARK;
    return line;
}

std::string standard_engine_note(const Json& settings) {
    if (const auto name = standard_engine_name(settings)) return "* standard engine: " + *name;
    return "the standard engine is a file, not a saved engine";
}

}  // namespace kx
