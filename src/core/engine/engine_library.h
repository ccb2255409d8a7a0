#pragma once
// The user's saved engines ("engines" in the settings) and the option values remembered for bare
// engine files ("uci_options"). Pure bookkeeping on a settings object the caller read and writes
// back; sending values needs a started adapter.
//
// Every change writes the normalised list back, so malformed entries go at the first change. A
// refused change throws std::invalid_argument with the sentence for the user and leaves the
// settings as they were. Names are compared without regard to ASCII case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/app_config.h"
#include "core/engine/uci_options.h"

namespace kx {

class EngineAdapter;

// What the program starts as an engine. A bare file is a spec with a path and nothing else.
struct EngineSpec {
    std::string path;
    std::optional<std::string> name;
    Json options = Json::object();  // option name -> value, in the order saved
    bool own_pace = false;
};

inline constexpr const char* NAME_NEEDED_ERROR = "An engine needs a name.";
// Followed by the name and ".".
inline constexpr const char* NAME_TAKEN_ERROR = "There is already an engine called ";
inline constexpr const char* UNKNOWN_ENGINE_ERROR = "No engine called ";
inline constexpr const char* UNNAMED_ENGINE = "engine";

// A saved entry or a bare path (a JSON string) as a spec; nothing for anything else.
[[nodiscard]] std::optional<EngineSpec> spec_from(const Json& value);
[[nodiscard]] EngineSpec spec_from(const std::filesystem::path& bare_file);
// A spec as a saved entry, which `spec_from` reads back.
[[nodiscard]] Json spec_json(const EngineSpec& spec);

// The well-formed saved engines (an object with a non-empty name and path), normalised.
[[nodiscard]] std::vector<EngineSpec> entries(const Json& settings);
// The entry whose name equals the trimmed `name` without regard to case.
[[nodiscard]] std::optional<EngineSpec> find(const Json& settings, std::string_view name);
// The saved name, else the file's base name without its extension.
[[nodiscard]] std::string label(const EngineSpec& spec);
[[nodiscard]] std::string label(const std::filesystem::path& bare_file);
// An engine started from `file`, as a saved engine when `entry` is one.
[[nodiscard]] std::string label(const std::filesystem::path& file, const std::optional<EngineSpec>& entry);
// The label made safe inside a file name: runs of anything but ASCII letters, digits, "." and "-"
// become one "_", none at either end; "engine" when nothing is left.
[[nodiscard]] std::string file_stem(const EngineSpec& spec);

// Appends a saved engine (name trimmed) and returns it.
EngineSpec add(Json& settings, std::string_view name, const std::string& path, const Json& options = Json::object(),
               bool own_pace = false);
// The trimmed base ("engine" when empty) when no entry has it, else "base (2)", "base (3)" ...
[[nodiscard]] std::string unique_name(const Json& settings, std::string_view base);
// Gives the first entry called `old_name` the trimmed new name (its own name in another case is
// allowed) and returns it.
EngineSpec rename(Json& settings, std::string_view old_name, std::string_view new_name);
// Removes every entry of that name; true when one went.
bool remove(Json& settings, std::string_view name);
// Replaces the entry's options; nothing (and no change) when there is no such entry.
std::optional<EngineSpec> update_options(Json& settings, std::string_view name, const Json& options);

// The values remembered for a bare file, looked up by its normalised path; empty when none.
[[nodiscard]] Json saved_uci_options(const Json& settings, const std::filesystem::path& engine_file);

// Remembers `values` for a bare file under its normalised path; empty values forget it.
void remember_uci_options(Json& settings, const std::filesystem::path& engine_file, const Json& values);

// The values to remember after the user set `chosen` for the options the engine advertises: the
// chosen ones, then those of `before` that the engine does not advertise now (an engine update may
// bring them back).
[[nodiscard]] Json merged_option_values(const Json& before, const Json& chosen, const UciOptions& advertised);

// Sends each value whose option the engine advertises (buttons skipped) in the saved order; a
// refusal is passed over. Returns how many the engine accepted.
int apply_options(EngineAdapter& adapter, const Json& options);
// The values a starting engine gets (a saved engine's own, or those remembered for its file), with
// "applied {n} saved UCI option(s) to {label}" in the diagnostic log when any was accepted.
int apply_saved_options(EngineAdapter& adapter, const Json& options, std::string_view engine_label);

}  // namespace kx
