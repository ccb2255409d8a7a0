#include "core/machine/levels_file.h"

#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "core/base/text_encoding.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

// A value and its meaning are parted by a tab or two blanks or more.
const std::regex SEPARATOR(R"(\t|\s{2,})");
// "(or: 5 min)" or "(oder: ...)" at the end of a value: another way of writing it.
const std::regex ALTERNATIVE(R"(\s*(\((?:or|oder):[^)]*\))$)", std::regex::icase);

struct CachedFile {
    fs::file_time_type modified;
    LevelsByMachine levels;
};

std::string_view trim_right(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n\f\v");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool is_heading(std::string_view line) {
    const std::string lower = ascii_lower(trim(line));
    return lower == "levels" || lower == "levels:" || lower == "levels: ?";
}

std::vector<std::string> keys_of(std::string_view line) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('#', start);
        if (end == std::string_view::npos) end = line.size();
        const std::string key = ascii_lower(trim(line.substr(start, end - start)));
        if (!key.empty()) keys.push_back(key);
        start = end + 1;
    }
    return keys;
}

LevelEntry entry_of(std::string_view line) {
    const std::string text(line);
    std::smatch separator;
    LevelEntry entry;
    if (std::regex_search(text, separator, SEPARATOR)) {
        entry.value = std::string(trim(text.substr(0, static_cast<std::size_t>(separator.position(0)))));
        entry.meaning = std::string(trim(separator.suffix().str()));
    } else {
        entry.value = std::string(trim(text));
    }
    std::smatch alternative;
    if (std::regex_search(entry.value, alternative, ALTERNATIVE)) {
        const std::string note = alternative[1].str();
        entry.value = std::string(trim(entry.value.substr(0, static_cast<std::size_t>(alternative.position(0)))));
        entry.meaning = entry.meaning.empty() ? note : note + "  " + entry.meaning;
    }
    return entry;
}

std::mutex cache_mutex;
std::map<fs::path, CachedFile>& cache() {
    static std::map<fs::path, CachedFile> files;
    return files;
}

std::optional<LevelsByMachine> parsed(const fs::path& file) {
    std::error_code error;
    const auto modified = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    std::lock_guard lock(cache_mutex);
    auto found = cache().find(file);
    if (found != cache().end() && found->second.modified == modified) return found->second.levels;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto levels = parse_levels_file(windows1252_to_utf8(bytes.str()));
    cache()[file] = {modified, levels};
    return levels;
}

}  // namespace

LevelsByMachine parse_levels_file(std::string_view text) {
    struct Block {
        std::vector<std::string> keys;
        std::vector<LevelEntry> entries;
    };
    std::vector<Block> blocks;
    bool after_keys = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_right(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (!after_keys) blocks.emplace_back();
            for (std::string& key : keys_of(line)) blocks.back().keys.push_back(std::move(key));
            after_keys = true;
            continue;
        }
        after_keys = false;
        if (blocks.empty() || is_heading(line)) continue;
        auto& entries = blocks.back().entries;
        if (line.front() == ' ' || line.front() == '\t') {
            if (entries.empty()) entries.push_back({});
            entries.back().meaning += "  " + std::string(trim(line));
            continue;
        }
        entries.push_back(entry_of(line));
    }
    LevelsByMachine levels;
    for (const Block& block : blocks) {
        std::vector<LevelEntry> entries;
        for (const LevelEntry& entry : block.entries)
            if (!entry.value.empty()) entries.push_back(entry);
        for (const std::string& key : block.keys) levels[key] = entries;
    }
    return levels;
}

std::optional<fs::path> levels_file_of(const fs::path& cb_emu) {
    const fs::path file = (cb_emu / LEVELS_FILE).make_preferred();
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<std::vector<LevelEntry>> levels_from_file(const fs::path& cb_emu, std::string_view machine) {
    const auto file = levels_file_of(cb_emu);
    if (!file) return std::nullopt;
    const auto levels = parsed(*file);
    if (!levels) return std::nullopt;
    const std::string key = ascii_lower(machine);
    if (const auto exact = levels->find(key); exact != levels->end()) return exact->second;
    const std::vector<LevelEntry>* longest = nullptr;
    std::size_t longest_size = 0;
    for (const auto& [candidate, entries] : *levels)
        if (key.starts_with(candidate) && candidate.size() > longest_size) {
            longest = &entries;
            longest_size = candidate.size();
        }
    if (longest == nullptr) return std::nullopt;
    return *longest;
}

}  // namespace kx
