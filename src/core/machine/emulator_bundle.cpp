#include "core/machine/emulator_bundle.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"
#include "platform/file_names.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> words_of(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

bool is_set_name(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }) && word.find_first_not_of('_') != std::string::npos;
}

std::string comparable(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    return file_names_ignore_case() ? ascii_lower(absolute.string()) : absolute.string();
}

}  // namespace

fs::path emulator_of(const fs::path& cb_emu_dir) { return cb_emu_dir / "MessChess" / "MessChess.exe"; }
fs::path messchess_list_of(const fs::path& cb_emu_dir) { return cb_emu_dir / "MessChess" / "Hiarcs" / "MessChess.lst"; }

std::optional<fs::path> bundled_folder(const fs::path& base) {
    const fs::path folder = base / BUNDLE_FOLDER;
    std::error_code error;
    if (!fs::is_regular_file(emulator_of(folder), error)) return std::nullopt;
    return folder;
}

std::optional<fs::path> bundle_batch_path(const std::optional<fs::path>& folder, const Computer* computer) {
    if (!folder || computer == nullptr) return std::nullopt;
    const fs::path path = *folder / (std::string(computer->machine) + ".bat");
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return path;
}

std::optional<fs::path> bundle_batch_for_entry(std::string_view entry_name, const fs::path& entry_path,
                                               const std::optional<fs::path>& bundle) {
    const Computer* computer = by_name(entry_name);
    const auto batch = bundle_batch_path(bundle, computer);
    if (!batch || comparable(*batch) == comparable(entry_path)) return std::nullopt;
    return batch;
}

std::string bundle_list_text(std::string_view list_text) {
    std::string result;
    for (std::string_view line : lines_of(list_text)) {
        const std::string_view key = trim(line.substr(0, line.find(';')));
        if (by_machine(key) == nullptr) continue;
        result += std::string(line);
        result += '\n';
    }
    return result;
}

std::map<std::string, std::string> parents_from_listclones(std::string_view text) {
    std::map<std::string, std::string> parents;
    for (std::string_view line : lines_of(text)) {
        const auto words = words_of(line);
        if (words.size() == 2 && is_set_name(words[0]) && is_set_name(words[1])) parents[words[0]] = words[1];
    }
    return parents;
}

std::vector<std::string> missing_sets_from_verifyroms(std::string_view text) {
    std::vector<std::string> missing;
    for (std::string_view line : lines_of(text)) {
        const std::size_t marker = line.find("NOT FOUND");
        if (marker == std::string_view::npos) continue;
        const std::string_view after = line.substr(marker + 9);
        const std::size_t open = after.find('(');
        const std::size_t close = after.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
        const std::string name = ascii_lower(trim(after.substr(open + 1, close - open - 1)));
        if (!name.empty() && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    }
    return missing;
}

std::vector<std::string> rom_sets_for(const MachineRecord& machine, const std::map<std::string, std::string>& parents) {
    std::vector<std::string> sets;
    const auto add = [&](const std::string& name) {
        if (std::find(sets.begin(), sets.end(), name) == sets.end()) sets.push_back(name);
    };
    std::string current = ascii_lower(machine.machine);
    std::set<std::string> seen{current};
    add(current);
    for (auto parent = parents.find(current); parent != parents.end(); parent = parents.find(current)) {
        current = parent->second;
        if (!seen.insert(current).second) break;
        add(current);
    }
    const auto words = words_of(machine.args);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "-exp") add(ascii_lower(words[i + 1].substr(0, words[i + 1].find(','))));
    return sets;
}

}  // namespace kx
