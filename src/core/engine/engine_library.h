#pragma once
// The user's saved engines ("engines" in the settings) and the option values remembered for bare
// engine files ("uci_options"). Pure bookkeeping on a settings object the caller read; sending
// values needs a started adapter.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"

namespace kx {

class EngineAdapter;

// What the program starts as an engine. A bare file is a spec with a path and nothing else.
struct EngineSpec {
    std::string path;
    std::optional<std::string> name;
    Json options = Json::object();  // option name -> value, in the order saved
    bool own_pace = false;
};

// The well-formed saved engines (an object with a non-empty name and path), normalised.
[[nodiscard]] std::vector<EngineSpec> entries(const Json& settings);
// The entry whose name equals the trimmed `name` without regard to case.
[[nodiscard]] std::optional<EngineSpec> find(const Json& settings, std::string_view name);
// The saved name, else the file's base name without its extension.
[[nodiscard]] std::string label(const EngineSpec& spec);
[[nodiscard]] std::string label(const std::filesystem::path& bare_file);
// The values remembered for a bare file, looked up by its normalised path; empty when none.
[[nodiscard]] Json saved_uci_options(const Json& settings, const std::filesystem::path& engine_file);

// Sends each value whose option the engine advertises (buttons skipped) in the saved order; a
// refusal is passed over. Returns how many the engine accepted.
int apply_options(EngineAdapter& adapter, const Json& options);

}  // namespace kx
