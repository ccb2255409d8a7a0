#pragma once
// The museum's records turned into what the museum screen prints: the values as the record gives
// them, hardware lines, variant lines and the blocks of a family's article and a manufacturer's page.
// Only the database's own texts appear, besides the fixed headings; a field a record lacks is left
// out. Pure functions; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/app_config.h"

namespace kx {

enum class BlockKind { title, subtitle, meta, field, heading, body, note, variant, status, source };

// A field's `label` is its label; a variant's `label` is its emulator id. Other kinds have no label.
struct ArticleBlock {
    BlockKind kind = BlockKind::body;
    std::string text;
    std::string label;
    bool operator==(const ArticleBlock&) const = default;
};

inline constexpr const char* UNNAMED_COMPUTER = "UNNAMED COMPUTER";
inline constexpr const char* UNNAMED_MANUFACTURER = "MANUFACTURER";
inline constexpr const char* IN_THE_MACHINE_MARK = "  \u25C4 in the machine now";
inline constexpr const char* TEXT_JOINER = " \u00B7 ";

// A value as the record gives it: text trimmed, whole numbers plainly, other numbers in the shortest
// form of up to six significant digits, booleans as True or False; empty for anything else.
[[nodiscard]] std::string value_text(const Json& value);
// The key's value text in an object; empty when the key is absent or `record` is no object.
[[nodiscard]] std::string field_text(const Json* record, std::string_view key);

// The emulator id of an engine: the lower-cased base name of a ".bat" or ".cmd" file (any case)
// when the engine is a saved one that plays at its own pace; nothing for every other engine.
[[nodiscard]] std::optional<std::string> emulator_id_of(const std::filesystem::path& path, bool saved_own_pace);

// The year as given; empty for a missing year, 0 or an empty text.
[[nodiscard]] std::string year_text(const Json& computer);
// The programmers joined by ", ", empty names dropped.
[[nodiscard]] std::string programmers_text(const Json& computer);
[[nodiscard]] std::vector<std::string> hardware_lines(const Json& hardware);
// (emulator id, shown name) per variant; the current one marked.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> variant_lines(const std::vector<const Json*>& variants,
                                                                             std::string_view current_id);
// `variant` is the variant in the machine when the article is about the family in the machine now.
[[nodiscard]] std::vector<ArticleBlock> article(const Json& computer, const Json* variant, const Json* brand,
                                                const std::vector<const Json*>& variants, std::string_view current_id);
[[nodiscard]] std::vector<ArticleBlock> brand_article(const Json& brand, const std::vector<const Json*>& computers);
// Trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> sources_of(const Json& computer);

}  // namespace kx
