#include "platform/batch_launch.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BLANKS = " \t";
// Outside quotes cmd gives these a meaning of its own (pipes, redirection, a second command, an
// escape); a program started without cmd would get them as text, so the file is refused.
constexpr std::string_view CMD_SPECIALS = "&|<>^";
constexpr std::string_view OWN_FOLDER = "%~dp0";

std::string _lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return lower;
}

std::string_view _trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

[[noreturn]] void _refuse(int line, const std::string& why) {
    throw BatchRefused("line " + std::to_string(line) + " " + why);
}

// The line as cmd would see it once its variables are expanded, with "/" for "\".
std::string _expanded(std::string_view line, const std::string& own_folder, int number) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            text += '/';
        } else if (c != '%') {
            text += c;
        } else if (line.substr(i, 2) == "%%") {
            text += '%';
            ++i;
        } else if (_lower(line.substr(i, OWN_FOLDER.size())) == OWN_FOLDER) {
            text += own_folder;
            i += OWN_FOLDER.size() - 1;
        } else {
            _refuse(number, "uses a variable (%) that only cmd can expand");
        }
    }
    return text;
}

// Words split as cmd hands them to a program: blanks part them outside double quotes, the quotes
// themselves go.
std::vector<std::string> _words(std::string_view text, int number) {
    std::vector<std::string> words;
    std::optional<std::string> word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            if (!word) word.emplace();
        } else if (!quoted && BLANKS.find(c) != std::string_view::npos) {
            if (word) words.push_back(std::move(*word));
            word.reset();
        } else if (!quoted && CMD_SPECIALS.find(c) != std::string_view::npos) {
            _refuse(number, std::string("holds ") + c + " outside quotes, which only cmd understands");
        } else {
            if (!word) word.emplace();
            *word += c;
        }
    }
    if (quoted) _refuse(number, "has a double quote that is never closed");
    if (word) words.push_back(std::move(*word));
    return words;
}

// A path of the file, taken from `folder` when relative; a Windows drive does not exist here.
fs::path _local_path(const std::string& text, const fs::path& folder, int number) {
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
        _refuse(number, "names the Windows drive " + text.substr(0, 2) + ", which this system does not have");
    const fs::path path(text);
    return path.is_absolute() ? path : folder / path;
}

bool _is_comment(std::string_view lower) {
    return lower == "rem" || lower.starts_with("rem ") || lower.starts_with("::");
}

}  // namespace

bool is_batch_file(const fs::path& path) {
    const std::string suffix = _lower(path.extension().string());
    return suffix == ".bat" || suffix == ".cmd";
}

ProgramLine parse_batch_launch(std::string_view text, const fs::path& batch_file, const fs::path& folder) {
    std::string own_folder = batch_file.parent_path().string();
    if (!own_folder.ends_with('/')) own_folder += '/';
    ProgramLine launch{{}, {}, folder};
    bool have_program = false;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        std::string_view line = _trimmed(raw);
        if (line.starts_with('@')) line = _trimmed(line.substr(1));
        const std::string lower = _lower(line);
        if (line.empty() || lower == "echo off" || _is_comment(lower)) continue;
        if (have_program) _refuse(number, "follows the program line; only one command can run");
        const std::string expanded = _expanded(line, own_folder, number);
        if (lower.starts_with("cd ") || lower.starts_with("cd\t")) {
            std::vector<std::string> words = _words(std::string_view(expanded).substr(3), number);
            if (!words.empty() && _lower(words.front()) == "/d") words.erase(words.begin());
            if (words.size() != 1) _refuse(number, "changes to a folder this system cannot read from it");
            launch.working_directory = _local_path(words.front(), launch.working_directory, number);
            continue;
        }
        if (!line.starts_with('"'))
            _refuse(number, "is a command that only cmd can run: " + std::string(line.substr(0, 60)));
        std::vector<std::string> words = _words(expanded, number);
        if (words.empty() || words.front().empty()) _refuse(number, "names no program");
        launch.program = _local_path(words.front(), launch.working_directory, number);
        launch.arguments.assign(words.begin() + 1, words.end());
        have_program = true;
    }
    if (!have_program) throw BatchRefused("there is no program line in quotes");
    return launch;
}

}  // namespace kx
