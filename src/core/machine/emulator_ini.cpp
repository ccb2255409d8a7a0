#include "core/machine/emulator_ini.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/text_helpers.h"
#include "core/base/text_lines.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> split_lf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

std::string_view without_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

bool last_word_is(std::string_view line, std::string_view word) {
    const std::string_view trimmed = trim(line);
    const std::size_t blank = trimmed.find_last_of(" \t");
    return trimmed.substr(blank == std::string_view::npos ? 0 : blank + 1) == word;
}

bool touched_by_us(const std::vector<std::string_view>& lines) {
    bool video_none = false;
    bool output_console = false;
    for (std::string_view line : lines) {
        if (line.starts_with("plugin ") && line.find("kelmorathix") != std::string_view::npos) return true;
        if (line.starts_with("pluginspath ") && line.find("mame_plugin") != std::string_view::npos) return true;
        video_none = video_none || (line.starts_with("video ") && last_word_is(line, "none"));
        output_console = output_console || (line.starts_with("output ") && last_word_is(line, "console"));
    }
    return video_none && output_console;
}

}  // namespace

std::string repair_messchess_ini_text(std::string_view text) {
    const auto lines = split_lf(text);
    if (!touched_by_us(lines)) return std::string(text);
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view body = without_cr(line);
        const std::string_view first_word = body.substr(0, body.find(' '));
        std::string repaired(line);
        for (const auto& [key, value] : PRISTINE_INI) {
            if (first_word != key) continue;
            std::string padded(key);
            padded.resize(std::max(padded.size(), INI_KEY_WIDTH), ' ');
            repaired = padded + value + (body.size() != line.size() ? "\r" : "");
        }
        result += repaired;
        if (i + 1 < lines.size()) result += '\n';
    }
    return result;
}

int repair_messchess_inis(const fs::path& cb_emu_dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(cb_emu_dir / "MessChess" / "ini", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind_error;
        if (ascii_lower(it->path().extension().string()) == ".ini" && it->is_regular_file(kind_error))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    int repaired = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string repaired_text = repair_messchess_ini_text(text.str());
        if (repaired_text != text.str() && write_file_atomically(file, repaired_text)) ++repaired;
    }
    return repaired;
}

}  // namespace kx
