#include "core/engine/engine_library.h"

#include "core/base/app_paths.h"
#include "core/base/text_helpers.h"
#include "core/engine/engine_adapter.h"
#include "core/base/text_lines.h"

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
    if (const auto options = value.find("options"); options != value.end() && options->is_object()) spec.options = *options;
    if (const auto own_pace = value.find("own_pace"); own_pace != value.end() && own_pace->is_boolean())
        spec.own_pace = own_pace->get<bool>();
    return spec;
}

std::optional<OptionValue> _option_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

}  // namespace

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

std::string label(const EngineSpec& spec) {
    return spec.name ? *spec.name : label(std::filesystem::path(spec.path));
}

std::string label(const std::filesystem::path& bare_file) { return bare_file.stem().string(); }

Json saved_uci_options(const Json& settings, const std::filesystem::path& engine_file) {
    if (!settings.is_object()) return Json::object();
    const auto remembered = settings.find("uci_options");
    if (remembered == settings.end() || !remembered->is_object()) return Json::object();
    const auto values = remembered->find(normalised_path(engine_file));
    if (values == remembered->end() || !values->is_object()) return Json::object();
    return *values;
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
