#include "core/machine/display_layouts.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/base/app_paths.h"
#include "core/base/text_helpers.h"

namespace kx {

namespace {

std::optional<std::vector<std::string>> _names(const nlohmann::json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& name : list) {
        if (!name.is_string()) return std::nullopt;
        names.push_back(name.get<std::string>());
    }
    return names;
}

// An entry that does not have the expected shape is left out rather than half read.
std::optional<DigitLayout> _layout_of(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    DigitLayout layout;
    if (const auto fields = entry.find("fields"); fields != entry.end()) {
        if (!fields->is_array()) return std::nullopt;
        for (const auto& field : *fields) {
            auto names = _names(field);
            if (!names) return std::nullopt;
            layout.fields.push_back(std::move(*names));
        }
    }
    if (const auto separators = entry.find("separators"); separators != entry.end()) {
        if (!separators->is_array()) return std::nullopt;
        for (const auto& item : *separators) {
            if (!item.is_object()) return std::nullopt;
            const auto after = item.find("after");
            const auto glyph = item.find("glyph");
            if (after == item.end() || !after->is_string() || glyph == item.end() || !glyph->is_string()) {
                return std::nullopt;
            }
            DigitSeparator separator{after->get<std::string>(), {}, glyph->get<std::string>()};
            if (const auto lamps = item.find("lamps"); lamps != item.end()) {
                auto names = _names(*lamps);
                if (!names) return std::nullopt;
                separator.lamps = std::move(*names);
            }
            layout.separators.push_back(std::move(separator));
        }
    }
    if (const auto kind = entry.find("kind"); kind != entry.end()) {
        if (!kind->is_string()) return std::nullopt;
        layout.kind = kind->get<std::string>();
    }
    if (const auto validated = entry.find("validated"); validated != entry.end()) {
        layout.validated = validated->is_boolean() && validated->get<bool>();
    }
    return layout;
}

}  // namespace

bool DigitLayout::seven_segment() const { return kind.starts_with("led7seg") || kind.starts_with("led8seg"); }

int DigitLayout::alphanumeric_width() const { return kind.find("16") != std::string::npos ? 16 : 14; }

DisplayLayouts read_display_layouts(const std::filesystem::path& file) {
    DisplayLayouts layouts;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return layouts;
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) return layouts;
    const auto machines = root.find("machines");
    if (machines == root.end() || !machines->is_object()) return layouts;
    for (const auto& [key, entry] : machines->items()) {
        if (auto layout = _layout_of(entry)) layouts.insert_or_assign(ascii_lower(key), std::move(*layout));
    }
    return layouts;
}

std::optional<DigitLayout> digit_layout_in(const DisplayLayouts& layouts, std::string_view machine,
                                           bool validated_only) {
    const auto found = layouts.find(ascii_lower(machine));
    if (found == layouts.end() || (validated_only && !found->second.validated)) return std::nullopt;
    return found->second;
}

std::optional<DigitLayout> digit_layout_of(std::string_view machine, bool validated_only) {
    static const DisplayLayouts layouts = read_display_layouts(packaged_data_directory() / DISPLAY_LAYOUTS_FILE);
    return digit_layout_in(layouts, machine, validated_only);
}

}  // namespace kx
