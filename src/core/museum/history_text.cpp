/*
 * Turns database records into display text, from single values up to whole articles. `value_text`
 * reduces a value to a string and `field_text` does so for a key; records are read through these
 * two, so a missing, null or nested field comes out as an empty string. Empty strings are then
 * dropped on the way up, by `_join`, by `_push` and by the `add` step of the hardware lines, which
 * is why few places test for absent fields. `article` and `brand_article` put the pieces together
 * in the order they are shown. No state is kept between calls.
 */
#include "core/museum/history_text.h"

#include <array>
#include <cstdio>

#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"

namespace kx {

namespace {

// One size in the shared memory line: rom_kb 32 gives "ROM 32 KB". A key added to the table must
// also join KNOWN_HARDWARE_KEYS, or its value appears a second time among the remaining keys.
struct MemoryField {
    const char* key;
    const char* label;
    const char* unit;
};

// The memory sizes share one hardware line, in this order.
constexpr std::array<MemoryField, 4> MEMORY_FIELDS{{
    {"rom_kb", "ROM", "KB"},
    {"ram_kb", "RAM", "KB"},
    {"ram_bytes", "RAM", "bytes"},
    {"hash_kb", "hash", "KB"},
}};
// Keys with a line of their own; every other key is shown by its name.
constexpr std::array<const char*, 12> KNOWN_HARDWARE_KEYS{
    "cpu",    "cpu_family", "clock_mhz", "internal_clock_mhz", "platform",     "rom_kb",
    "ram_kb", "ram_bytes",  "hash_kb",   "opening_book_ply",   "architecture", "note"};

// Record key and printed heading, in the order of the article. A section without text loses its
// heading too.
constexpr std::array<std::pair<const char*, const char*>, 3> STORY_SECTIONS{{
    {"story", "THE STORY"},
    {"playing_character", "PLAYING CHARACTER"},
    {"did_you_know", "DID YOU KNOW?"},
}};

// `%.6g` drops trailing zeros and keeps six digits: 4.0 becomes "4", 4.9152 stays as it is, and
// 12345678.0 becomes "1.23457e+07".
std::string _number_text(double number) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6g", number);
    return text.data();
}

// The joiner goes in only once something has been written, so empty parts leave no stray
// separator: "" and "1985" give "1985".
std::string _join(const std::vector<std::string>& parts, std::string_view joiner) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += joiner;
        joined += part;
    }
    return joined;
}

bool _known_hardware_key(std::string_view key) {
    for (const char* known : KNOWN_HARDWARE_KEYS)
        if (key == known) return true;
    return false;
}

std::string _spaced(std::string_view key) {
    std::string text(key);
    for (char& c : text)
        if (c == '_') c = ' ';
    return text;
}

// Skipping empty text here lets the article builders pass optional fields straight through. A
// label alone does not keep a block.
void _push(std::vector<ArticleBlock>& blocks, BlockKind kind, std::string text, std::string label = {}) {
    if (!text.empty()) blocks.push_back({kind, std::move(text), std::move(label)});
}

}  // namespace

std::string value_text(const Json& value) {
    if (value.is_string()) return std::string(trim(value.get_ref<const std::string&>()));
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    // Integers bypass `_number_text` to keep all their digits: 1234567 prints in full, where six
    // significant digits would give 1.23457e+06.
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) return _number_text(value.get<double>());
    return {};
}

std::string field_text(const Json* record, std::string_view key) {
    // A null record is accepted because a family may have no brand record: `article` passes its
    // `brand` pointer here unchecked.
    if (!record || !record->is_object()) return {};
    const auto found = record->find(key);
    return found == record->end() ? std::string() : value_text(*found);
}

std::optional<std::string> emulator_id_of(const std::filesystem::path& path, bool saved_own_pace) {
    if (!saved_own_pace) return std::nullopt;
    // "Alpha.BAT" gives "alpha", the form under which `History` stores its variant keys. A file
    // named just ".bat" counts as having no extension and gives nothing.
    const std::string extension = ascii_lower(path.extension().string());
    if (extension != ".bat" && extension != ".cmd") return std::nullopt;
    std::string id = ascii_lower(path.stem().string());
    if (id.empty()) return std::nullopt;
    return id;
}

std::string year_text(const Json& computer) {
    const std::string year = field_text(&computer, "year");
    // The text is compared, so the number 0 and the string "0" both mean no year.
    return year == "0" ? std::string() : year;
}

std::string programmers_text(const Json& computer) {
    const auto names = computer.find("programmers");
    if (names == computer.end() || !names->is_array()) return {};
    std::vector<std::string> texts;
    // Null or nested entries become empty strings here, and `_join` drops them.
    for (const Json& name : *names) texts.push_back(value_text(name));
    return _join(texts, ", ");
}

// Builds the lines in a fixed order: processor and clock, platform, memory, opening book,
// architecture, note, then the remaining keys. Anything but an object gives no lines.
std::vector<std::string> hardware_lines(const Json& hardware) {
    if (!hardware.is_object()) return {};
    std::vector<std::string> lines;
    const auto add = [&lines](std::string line) {
        if (!line.empty()) lines.push_back(std::move(line));
    };
    std::string cpu = field_text(&hardware, "cpu");
    if (cpu.empty()) cpu = field_text(&hardware, "cpu_family");
    const std::string clock = field_text(&hardware, "clock_mhz");
    const std::string internal = field_text(&hardware, "internal_clock_mhz");
    // With cpu 6502, clock 4 and internal clock 8 the line reads "6502 at 4 MHz (internal 8 MHz)".
    // Processor or clock may stand alone, but the internal clock is printed only beside both.
    if (!cpu.empty() && !clock.empty())
        add(cpu + " at " + clock + " MHz" + (internal.empty() ? "" : " (internal " + internal + " MHz)"));
    else if (!cpu.empty())
        add(cpu);
    else if (!clock.empty())
        add(clock + " MHz");
    add(field_text(&hardware, "platform"));
    std::vector<std::string> memory;
    for (const MemoryField& field : MEMORY_FIELDS)
        if (const std::string size = field_text(&hardware, field.key); !size.empty())
            memory.push_back(std::string(field.label) + " " + size + " " + field.unit);
    // With no sizes recorded the joined text is empty and `add` drops it.
    add(_join(memory, TEXT_JOINER));
    if (const std::string plies = field_text(&hardware, "opening_book_ply"); !plies.empty())
        add("opening book " + plies + " plies");
    add(field_text(&hardware, "architecture"));
    add(field_text(&hardware, "note"));
    for (const auto& [key, value] : hardware.items()) {
        // Known keys were handled above. For the others underscores become spaces, so a key
        // lcd_type with "dot" prints "lcd type: dot"; nested values have no text and are skipped.
        if (_known_hardware_key(key)) continue;
        if (const std::string text = value_text(value); !text.empty()) add(_spaced(key) + ": " + text);
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> variant_lines(const std::vector<const Json*>& variants,
                                                               std::string_view current_id) {
    std::vector<std::pair<std::string, std::string>> lines;
    const std::string current = ascii_lower(current_id);
    for (const Json* variant : variants) {
        const std::string id = field_text(variant, "emulator_id");
        std::string name = field_text(variant, "display_name");
        if (name.empty()) name = id;
        // Both ids are lowered, as the record keeps its own spelling. The empty check keeps a
        // record without an id from being marked when no current id is given.
        if (!current.empty() && ascii_lower(id) == current) name += IN_THE_MACHINE_MARK;
        lines.emplace_back(id, std::move(name));
    }
    return lines;
}

std::vector<ArticleBlock> article(const Json& computer, const Json* variant, const Json* brand,
                                  const std::vector<const Json*>& variants, std::string_view current_id) {
    std::vector<ArticleBlock> blocks;
    const std::string title = field_text(&computer, "title");
    _push(blocks, BlockKind::title, title.empty() ? UNNAMED_COMPUTER : title);
    _push(blocks, BlockKind::subtitle, field_text(&computer, "subtitle"));
    std::string maker = field_text(&computer, "manufacturer");
    // The family's own manufacturer text wins over the name in the brand record.
    if (maker.empty()) maker = field_text(brand, "name");
    _push(blocks, BlockKind::meta, _join({maker, year_text(computer)}, TEXT_JOINER));
    if (variant) {
        std::string in_machine = field_text(variant, "display_name");
        if (in_machine.empty()) in_machine = field_text(variant, "emulator_id");
        _push(blocks, BlockKind::field, in_machine, "IN THE MACHINE");
    }
    _push(blocks, BlockKind::field, programmers_text(computer), "PROGRAM BY");
    _push(blocks, BlockKind::field, field_text(&computer, "program_family"), "PROGRAM FAMILY");
    if (const auto hardware = computer.find("hardware"); hardware != computer.end()) {
        bool first = true;
        for (std::string& line : hardware_lines(*hardware)) {
            // Just the first hardware line carries the label, so the lines below it read as one
            // group.
            _push(blocks, BlockKind::field, std::move(line), first ? "HARDWARE" : "");
            first = false;
        }
    }
    for (const auto& [key, heading] : STORY_SECTIONS) {
        std::string text = field_text(&computer, key);
        if (text.empty()) continue;
        _push(blocks, BlockKind::heading, heading);
        _push(blocks, BlockKind::body, std::move(text));
    }
    if (!variants.empty()) {
        _push(blocks, BlockKind::heading, variants.size() > 1 ? "EMULATED VARIANTS" : "EMULATED AS");
        // Added without `_push`, so there is one block for each variant passed in, even if its
        // name is empty.
        for (auto& [id, name] : variant_lines(variants, current_id))
            blocks.push_back({BlockKind::variant, std::move(name), std::move(id)});
    }
    _push(blocks, BlockKind::note, field_text(&computer, "variant_notes"));
    return blocks;
}

std::vector<ArticleBlock> brand_article(const Json& brand, const std::vector<const Json*>& computers) {
    std::vector<ArticleBlock> blocks;
    const std::string name = field_text(&brand, "name");
    _push(blocks, BlockKind::title, name.empty() ? UNNAMED_MANUFACTURER : name);
    _push(blocks, BlockKind::meta, _join({field_text(&brand, "company"), field_text(&brand, "country")}, TEXT_JOINER));
    _push(blocks, BlockKind::body, field_text(&brand, "summary"));
    // Zero takes the plural as well: "0 COMPUTER FAMILIES IN THE MUSEUM".
    _push(blocks, BlockKind::heading,
          std::to_string(computers.size()) + " COMPUTER " + (computers.size() == 1 ? "FAMILY" : "FAMILIES") +
              " IN THE MUSEUM");
    return blocks;
}

std::vector<std::string> sources_of(const Json& computer) {
    // A single text in place of a list counts as no sources.
    const auto sources = computer.find("sources");
    if (sources == computer.end() || !sources->is_array()) return {};
    std::vector<std::string> texts;
    for (const Json& source : *sources)
        if (std::string text = value_text(source); !text.empty()) texts.push_back(std::move(text));
    return texts;
}

}  // namespace kx
