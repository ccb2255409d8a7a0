#pragma once
// Which engine the program starts with: a saved engine named in the settings wins over a bare file
// path, and either falls back to the bundled TREVA96 with a warning for the user when its file is gone.

#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/engine/engine_library.h"

namespace kx {

inline constexpr const char* FALLBACK_LINE = "Falling back to the bundled TREVA96 engine.";

struct StandardEngineChoice {
    std::filesystem::path path;
    std::optional<EngineSpec> entry;
    std::string warning;  // lines joined by "\n"; empty when the choice stands
};

[[nodiscard]] StandardEngineChoice choose_standard_engine(const Json& settings, const DeliveredEngines& delivered);

// The warning when the chosen engine's adapter could not be created.
[[nodiscard]] std::string start_failure_warning(const std::filesystem::path& path, const std::string& explanation);

}  // namespace kx
