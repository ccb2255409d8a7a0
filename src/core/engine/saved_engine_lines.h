#pragma once
// How the SAVED ENGINES list writes a saved engine: its name, "  *" for the standard engine, three
// blanks, and in round brackets the engine file's name, a colon and its option values ("engine
// defaults" when it has none). A saved engine whose file has gone stays in the list, marked.

#include <string>

#include "core/engine/engine_library.h"

namespace kx {

inline constexpr const char* MISSING_FILE_MARK = "  [FILE MISSING]";

[[nodiscard]] std::string option_values_text(const Json& options);
[[nodiscard]] std::string saved_engine_line(const EngineSpec& spec, bool standard, bool file_exists);
// The line under the list: "* standard engine: {name}", or that the standard engine is a file.
[[nodiscard]] std::string standard_engine_note(const Json& settings);

}  // namespace kx
