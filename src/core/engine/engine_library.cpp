#include "core/engine/engine_library.h"

#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "core/engine/engine_adapter.h"

namespace kx {

namespace {

std::optional<EngineSpec> _entry_from(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto name = value.find("name");
    const auto path = value.find("path");
    if (name == value.end() || path == value.end() || !name->is_string() || !path->is_string()) return std::nullopt;
    if (name->get_ref<const std::string&>().empty() || path->get_ref<const std::string&>().empty()) return std::nullopt;
    EngineSpec spec;
    spec.name = name->get<std::string>();
    spec.path = path->get<std::string>();
    if (const auto options = value.find("options"); options != value.end() && options->is_object())
        spec.options = *options;
    if (const auto own_pace = value.find("own_pace"); own_pace != value.end() && own_pace->is_boolean())
        spec.own_pace = own_pace->get<bool>();
    return spec;
}


void _write_entries(Json& settings, const std::vector<EngineSpec>& list) {
    Json written = Json::array();
    for (const EngineSpec& spec : list) written.push_back(spec_json(spec));
    settings["engines"] = std::move(written);
}

bool _same_name(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

bool _name_taken(const std::vector<EngineSpec>& list, std::string_view name, const EngineSpec* except = nullptr) {
    for (const EngineSpec& spec : list) {
        if (&spec != except && _same_name(*spec.name, name)) return true;
    }
    return false;
}

std::string _checked_name(const std::vector<EngineSpec>& list, std::string_view wanted,
                          const EngineSpec* except = nullptr) {
    const std::string name(trim(wanted));
    if (name.empty()) throw std::invalid_argument(NAME_NEEDED_ERROR);
    if (_name_taken(list, name, except)) throw std::invalid_argument(std::string(NAME_TAKEN_ERROR) + name + ".");
    return name;
}

bool _is_file_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::optional<OptionValue> _option_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

}  // namespace

Json spec_json(const EngineSpec& spec) {
    return Json{
        {"name", spec.name.value_or("")}, {"path", spec.path}, {"options", spec.options}, {"own_pace", spec.own_pace}};
}

std::optional<EngineSpec> spec_from(const Json& value) {
    if (value.is_string() && !value.get_ref<const std::string&>().empty())
        return spec_from(std::filesystem::path(value.get<std::string>()));
    if (!value.is_object()) return std::nullopt;
    if (auto entry = _entry_from(value)) return entry;
    const auto path = value.find("path");
    if (path == value.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) return std::nullopt;
    EngineSpec spec = spec_from(std::filesystem::path(path->get<std::string>()));
    if (const auto options = value.find("options"); options != value.end() && options->is_object())
        spec.options = *options;
    if (const auto own_pace = value.find("own_pace"); own_pace != value.end() && own_pace->is_boolean())
        spec.own_pace = own_pace->get<bool>();
    return spec;
}

EngineSpec spec_from(const std::filesystem::path& bare_file) {
    EngineSpec spec;
    spec.path = bare_file.string();
    return spec;
}

std::vector<EngineSpec> entries(const Json& settings) {
    std::vector<EngineSpec> result;
    if (!settings.is_object()) return result;
    const auto list = settings.find("engines");
    if (list == settings.end() || !list->is_array()) return result;
    for (const Json& value : *list) {
        if (auto spec = _entry_from(value)) result.push_back(std::move(*spec));
    }
    return result;
}

std::optional<EngineSpec> find(const Json& settings, std::string_view name) {
    const std::string wanted = ascii_lower(trim(name));
    for (EngineSpec& spec : entries(settings)) {
        if (ascii_lower(*spec.name) == wanted) return std::move(spec);
    }
    return std::nullopt;
}

std::string label(const EngineSpec& spec) { return spec.name ? *spec.name : label(std::filesystem::path(spec.path)); }

std::string label(const std::filesystem::path& bare_file) { return bare_file.stem().string(); }

std::string label(const std::filesystem::path& file, const std::optional<EngineSpec>& entry) {
    return entry ? label(*entry) : label(file);
}

std::string file_stem(const EngineSpec& spec) {
    std::string stem;
    for (const char c : label(spec)) {
        if (_is_file_character(c))
            stem += c;
        else if (stem.empty() || stem.back() != '_')
            stem += '_';
    }
    const auto first = stem.find_first_not_of('_');
    if (first == std::string::npos) return UNNAMED_ENGINE;
    return stem.substr(first, stem.find_last_not_of('_') - first + 1);
}

EngineSpec add(Json& settings, std::string_view name, const std::string& path, const Json& options, bool own_pace) {
    std::vector<EngineSpec> list = entries(settings);
    EngineSpec spec;
    spec.name = _checked_name(list, name);
    spec.path = path;
    spec.options = options.is_object() ? options : Json::object();
    spec.own_pace = own_pace;
    list.push_back(spec);
    _write_entries(settings, list);
    return spec;
}

std::string unique_name(const Json& settings, std::string_view base) {
    const std::vector<EngineSpec> list = entries(settings);
    std::string name(trim(base));
    if (name.empty()) name = UNNAMED_ENGINE;
    if (!_name_taken(list, name)) return name;
    for (int number = 2;; ++number) {
        std::string candidate = name + " (" + std::to_string(number) + ")";
        if (!_name_taken(list, candidate)) return candidate;
    }
}

EngineSpec rename(Json& settings, std::string_view old_name, std::string_view new_name) {
    std::vector<EngineSpec> list = entries(settings);
    for (EngineSpec& spec : list) {
        if (!_same_name(*spec.name, old_name)) continue;
        spec.name = _checked_name(list, new_name, &spec);
        _write_entries(settings, list);
        return spec;
    }
    if (trim(new_name).empty()) throw std::invalid_argument(NAME_NEEDED_ERROR);
    throw std::invalid_argument(std::string(UNKNOWN_ENGINE_ERROR) + std::string(old_name) + ".");
}

bool remove(Json& settings, std::string_view name) {
    std::vector<EngineSpec> list = entries(settings);
    const auto gone = std::erase_if(list, [&](const EngineSpec& spec) { return _same_name(*spec.name, trim(name)); });
    _write_entries(settings, list);
    return gone > 0;
}

std::optional<EngineSpec> update_options(Json& settings, std::string_view name, const Json& options) {
    std::vector<EngineSpec> list = entries(settings);
    for (EngineSpec& spec : list) {
        if (!_same_name(*spec.name, trim(name))) continue;
        spec.options = options.is_object() ? options : Json::object();
        _write_entries(settings, list);
        return spec;
    }
    return std::nullopt;
}

Json saved_uci_options(const Json& settings, const std::filesystem::path& engine_file) {
    if (!settings.is_object()) return Json::object();
    const auto remembered = settings.find("uci_options");
    if (remembered == settings.end() || !remembered->is_object()) return Json::object();
    const auto values = remembered->find(normalised_path(engine_file));
    if (values == remembered->end() || !values->is_object()) return Json::object();
    return *values;
}

void remember_uci_options(Json& settings, const std::filesystem::path& engine_file, const Json& values) {
    Json& remembered = settings["uci_options"];
    if (!remembered.is_object()) remembered = Json::object();
    const std::string key = normalised_path(engine_file);
    if (values.is_object() && !values.empty())
        remembered[key] = values;
    else
        remembered.erase(key);
}

Json merged_option_values(const Json& before, const Json& chosen, const UciOptions& advertised) {
    Json merged = chosen.is_object() ? chosen : Json::object();
    if (!before.is_object()) return merged;
    for (const auto& [name, value] : before.items()) {
        if (!find_option(advertised, name) && !merged.contains(name)) merged[name] = value;
    }
    return merged;
}

int apply_saved_options(EngineAdapter& adapter, const Json& options, std::string_view engine_label) {
    const int applied = apply_options(adapter, options);
    if (applied)
        diagnostic_log("applied " + std::to_string(applied) + " saved UCI option(s) to " + std::string(engine_label));
    return applied;
}

int apply_options(EngineAdapter& adapter, const Json& options) {
    if (!options.is_object()) return 0;
    const UciOptions advertised = adapter.uci_options();
    int accepted = 0;
    for (const auto& [name, value] : options.items()) {
        const UciOption* option = find_option(advertised, name);
        if (!option || option->type == "button") continue;
        const auto option_value = _option_value(value);
        if (!option_value) continue;
        try {
            if (adapter.set_option(name, option_value).success) ++accepted;
        } catch (const std::exception&) {
            // A failing option must not keep the others from the engine.
        }
    }
    return accepted;
}

}  // namespace kx
