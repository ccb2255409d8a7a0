#pragma once
// Which engine the program starts with: a saved engine named in the settings wins over a bare file
// path, and either falls back to the bundled TREVA96 with a warning for the user when its file is gone.
// The choice is kept in "standard_engine_name" or "standard_engine_path", never both; the functions
// that change it work on a settings object the caller read and writes back.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/engine/engine_library.h"

namespace kx {

inline constexpr const char* FALLBACK_LINE = "Falling back to the bundled TREVA96 engine.";
inline constexpr const char* DEFAULT_STANDARD_CAPTION = "TREVA96 (BUNDLED DEFAULT)";

struct StandardEngineChoice {
    std::filesystem::path path;
    std::optional<EngineSpec> entry;
    std::string warning;  // lines joined by "\n"; empty when the choice stands
};

[[nodiscard]] StandardEngineChoice choose_standard_engine(const Json& settings, const DeliveredEngines& delivered);

// A saved engine by its name, else a bare file by its absolute path.
void remember_standard_engine(Json& settings, const std::filesystem::path& path, const std::optional<EngineSpec>& entry);
// Forgets the choice, so that the next start uses TREVA96; true when there was one.
bool forget_standard_engine(Json& settings);
// The remembered name follows a renamed entry; a removed entry is forgotten as the standard engine.
void carry_rename_to_standard(Json& settings, std::string_view old_name, std::string_view new_name);
void forget_removed_standard(Json& settings, std::string_view removed_name);
// The remembered saved engine's name, when the choice is one.
[[nodiscard]] std::optional<std::string> standard_engine_name(const Json& settings);
// How the choice is shown: the saved name or the file's base name in capitals, else the default's caption.
[[nodiscard]] std::string standard_engine_caption(const Json& settings);

// The warning when the chosen engine's adapter could not be created.
[[nodiscard]] std::string start_failure_warning(const std::filesystem::path& path, const std::string& explanation);

}  // namespace kx
