#include "core/machine/machine_list.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(';', start);
        fields.push_back(
            trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

bool holds_emulator(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "MessChess" / "MessChess.exe", error) ||
           fs::is_regular_file(folder / "MessNew" / "MessNew.exe", error);
}

// Folders below `folder` up to `depth` levels, top-down in name order, each listed before
// its children. False when more than `budget` entries would have to be looked at: such a tree
// is not an emulator folder, and a partial search would answer by chance.
bool collect_folders(const fs::path& folder, int depth, std::size_t& budget, std::vector<fs::path>& out) {
    if (depth == 0) return true;
    std::vector<fs::path> children;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (budget == 0) return false;
        --budget;
        std::error_code kind_error;
        if (it->is_directory(kind_error) && !it->is_symlink(kind_error)) children.push_back(it->path());
    }
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        out.push_back(child);
        if (!collect_folders(child, depth - 1, budget, out)) return false;
    }
    return true;
}

std::optional<fs::path> list_in(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (it->is_regular_file(kind_error) && ascii_lower(it->path().filename().string()) == "messchess.lst")
            files.push_back(it->path());
    }
    if (files.empty()) return std::nullopt;
    return *std::min_element(files.begin(), files.end());
}

}  // namespace

std::vector<MachineRecord> parse_messchess_list(std::string_view text) {
    std::vector<MachineRecord> records;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const auto fields = split_fields(text.substr(start, end - start));
        start = end + 1;
        if (fields.size() < 3 || fields[0].empty() || fields[0].front() == '#') continue;
        MachineRecord record{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
        if (fields.size() > 3 && !fields[3].empty()) record.program = MESSNEW_PROGRAM;
        records.push_back(std::move(record));
    }
    return records;
}

fs::path messchess_root(const fs::path& list_path) {
    const fs::path list_folder = fs::absolute(list_path).lexically_normal().parent_path();
    fs::path folder = list_folder;
    for (int level = 0; level <= ROOT_SEARCH_LEVELS; ++level) {
        if (holds_emulator(folder)) return folder;
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return list_folder.parent_path().parent_path();
}

std::optional<fs::path> find_messchess_list(const fs::path& folder) {
    const fs::path messchess = folder / "MessChess";
    std::error_code error;
    if (!fs::is_directory(messchess, error)) return std::nullopt;
    for (const fs::path& known : {messchess / "MessChess.lst", messchess / "Hiarcs" / "MessChess.lst"})
        if (fs::is_regular_file(known, error)) return known;
    std::vector<fs::path> folders{messchess};
    std::size_t budget = LIST_SEARCH_ENTRIES;
    if (!collect_folders(messchess, LIST_SEARCH_DEPTH, budget, folders)) return std::nullopt;
    for (const fs::path& candidate : folders)
        if (auto found = list_in(candidate)) return found;
    return std::nullopt;
}

std::vector<std::string> brand_keys(const std::vector<std::string>& names, std::size_t limit) {
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (const std::string& name : names) {
        const std::string_view trimmed = trim(name);
        const std::string_view word = trimmed.substr(0, trimmed.find(' '));
        if (word.size() <= 2 || !std::isalpha(static_cast<unsigned char>(word.front()))) continue;
        if (counts[std::string(word)]++ == 0) order.emplace_back(word);
    }
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        if (counts[a] != counts[b]) return counts[a] > counts[b];
        return ascii_lower(a) < ascii_lower(b);
    });
    if (order.size() > limit) order.resize(limit);
    std::erase_if(order, [&](const std::string& word) { return counts[word] < 2; });
    return order;
}

}  // namespace kx
