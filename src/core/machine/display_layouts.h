#pragma once
// The display layout tables: for some machines, which digit outputs form which field of the
// display and which lamps stand between them as separators. Read from "display_layouts.json" in
// the program's data folder; a file that is missing or broken counts as empty, and every machine
// is then read by the general rules of MachineDisplay.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr const char* DISPLAY_LAYOUTS_FILE = "display_layouts.json";

struct DigitSeparator {
    std::string after;               // the digit output name after which it stands
    std::vector<std::string> lamps;  // lit when any of these outputs is lit
    std::string glyph;               // such as ":" or "."
    bool operator==(const DigitSeparator&) const = default;
};

struct DigitLayout {
    std::vector<std::vector<std::string>> fields;  // digit output names in reading order
    std::vector<DigitSeparator> separators;
    std::string kind = "led7seg";
    bool validated = false;

    [[nodiscard]] bool seven_segment() const;
    // 16 or 14 for an alphanumeric kind.
    [[nodiscard]] int alphanumeric_width() const;
    bool operator==(const DigitLayout&) const = default;
};

// Machine key (lower case) to its layout.
using DisplayLayouts = std::map<std::string, DigitLayout>;

// Reads a layout tables file; a missing or unparsable file, or malformed entries, give nothing
// (entries that fail are skipped, the rest kept).
[[nodiscard]] DisplayLayouts read_display_layouts(const std::filesystem::path& file);

[[nodiscard]] std::optional<DigitLayout> digit_layout_in(const DisplayLayouts& layouts, std::string_view machine,
                                                         bool validated_only = true);

// The layout of a machine from the program's own tables, read once on first use (thread-safe).
[[nodiscard]] std::optional<DigitLayout> digit_layout_of(std::string_view machine, bool validated_only = true);

}  // namespace kx
