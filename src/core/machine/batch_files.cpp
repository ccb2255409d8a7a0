#include "core/machine/batch_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/text_helpers.h"

namespace kx {

namespace fs = std::filesystem;

namespace {

constexpr const char* CRLF = "\r\n";
constexpr std::string_view ARGUMENT_CHARACTERS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.,:=/- ";
constexpr std::string_view HEADLESS_FLAGS[] = {"-video none", "-sound none", "-output console", "-nowc"};

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string doubled_percent(std::string_view text) {
    std::string result;
    for (char c : text) {
        result += c;
        if (c == '%') result += '%';
    }
    return result;
}

// Windows paths inside a batch file, whatever the platform that writes it.
std::string windows_join(std::string base, std::string_view part) {
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    return base + std::string(part);
}

std::string plugin_flags(const std::string& program_folder, const fs::path& plugin_root) {
    return "-pluginspath \"" + windows_join(program_folder, "plugins") + ";" + doubled_percent(plugin_root.string()) +
           "\" " + DISPLAY_TAP;
}

bool contains_lower(std::string_view text, std::string_view word) {
    return ascii_lower(text).find(word) != std::string::npos;
}

// The folder of a double-quoted executable on the line, as written there.
std::optional<std::string> quoted_exe_folder(std::string_view line) {
    std::size_t open = line.find('"');
    while (open != std::string_view::npos) {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view inside = line.substr(open + 1, close - open - 1);
        if (ascii_lower(inside).ends_with(".exe")) {
            const std::size_t slash = inside.find_last_of("\\/");
            return std::string(slash == std::string_view::npos ? std::string_view(".") : inside.substr(0, slash));
        }
        open = line.find('"', close + 1);
    }
    return std::nullopt;
}

std::string headless_line(std::string_view line, const std::optional<fs::path>& plugin_root) {
    const bool had_cr = !line.empty() && line.back() == '\r';
    std::string body(had_cr ? line.substr(0, line.size() - 1) : line);
    const std::string lower = ascii_lower(body);
    std::string added;
    for (std::string_view flag : HEADLESS_FLAGS) {
        const std::string_view option = flag.substr(0, flag.find(' '));
        if (lower.find(option) == std::string::npos) added += " " + std::string(flag);
    }
    if (lower.find("kelmorathix") == std::string::npos) {
        if (lower.find("%~dp0") != std::string::npos) {
            added += " " + std::string(DISPLAY_TAP);
        } else if (plugin_root) {
            if (const auto folder = quoted_exe_folder(body)) added += " " + plugin_flags(*folder, *plugin_root);
        }
    }
    if (added.empty()) return std::string(line);
    return body + added + (had_cr ? "\r" : "");
}

std::optional<std::string> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

bool is_safe_machine_key(std::string_view machine) {
    return !machine.empty() && machine.size() <= MACHINE_KEY_LIMIT &&
           std::all_of(machine.begin(), machine.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string batch_refusal(const MachineRecord& record) {
    if (!is_safe_machine_key(record.machine))
        return "The machine key \"" + record.machine +
               "\" cannot name a batch file: only lower-case letters, digits and _ (at most 32) are accepted.";
    if (record.args.find_first_not_of(ARGUMENT_CHARACTERS) != std::string::npos)
        return "The emulator arguments of " + record.machine +
               " hold characters a batch file would treat as commands (such as & | < > ^ % or quotes); "
               "the machine is not written.";
    return {};
}

std::string path_refusal(const fs::path& folder) {
    const std::string text = folder.string();
    if (text.find_first_of("\"\r\n") != std::string::npos)
        return "The folder " + text + " holds a quote or a line break, which a batch file cannot carry.";
    return {};
}

std::string non_ascii_warning(const fs::path& folder) {
    if (is_ascii(folder.string())) return {};
    return "The folder " + folder.string() +
           " holds characters outside ASCII. Batch files are written in ASCII, so they show \"?\" there and "
           "cannot start the emulator; move CB-Emu to a folder with a plain name.";
}

std::string ascii_or_question_marks(std::string_view text) {
    std::string result;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            result += c;
        else if (!is_utf8_continuation(c))
            result += '?';
    }
    return result;
}

std::string messchess_batch_text(const fs::path& cb_emu_dir, const MachineRecord& record,
                                 const std::optional<fs::path>& plugin_root) {
    const std::string program_folder = windows_join(doubled_percent(cb_emu_dir.string()), record.program);
    const std::string exe = windows_join(program_folder, record.program + ".exe");
    std::string text = std::string("@echo off") + CRLF;
    text += "cd /D \"" + program_folder + "\"" + CRLF;
    text += "\"" + exe + "\" " + record.args + " " + HEADLESS;
    if (plugin_root) text += " " + plugin_flags(program_folder, *plugin_root);
    text += CRLF;
    return ascii_or_question_marks(text);
}

std::string messchess_bundle_batch_text(const MachineRecord& record) {
    const std::string& program = record.program;
    std::string text = std::string("@echo off") + CRLF;
    text += "cd /D \"%~dp0" + program + "\"" + CRLF;
    text += "\"%~dp0" + program + "\\" + program + ".exe\" " + record.args + " " + HEADLESS;
    if (program == MESSCHESS_PROGRAM) text += " " + std::string(DISPLAY_TAP);
    text += CRLF;
    return ascii_or_question_marks(text);
}

BatchWrite write_messchess_batch(const fs::path& folder, const fs::path& cb_emu_dir, const MachineRecord& record,
                                 const std::optional<fs::path>& plugin_root) {
    for (const std::string& refusal :
         {batch_refusal(record), path_refusal(cb_emu_dir), plugin_root ? path_refusal(*plugin_root) : std::string()})
        if (!refusal.empty()) return {std::nullopt, refusal};
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path path = folder / (record.machine + ".bat");
    if (!write_file_atomically(path, messchess_batch_text(cb_emu_dir, record, plugin_root)))
        return {std::nullopt, "The batch file " + path.string() + " could not be written."};
    std::string warning = non_ascii_warning(cb_emu_dir);
    if (warning.empty() && plugin_root) warning = non_ascii_warning(*plugin_root);
    return {path, warning};
}

std::string headless_batch_text(std::string_view text, const std::optional<fs::path>& plugin_root) {
    std::string result;
    bool changed = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string converted(line);
        if (contains_lower(line, "messchess.exe") || contains_lower(line, "messnew.exe"))
            converted = headless_line(line, plugin_root);
        changed = changed || converted != line;
        result += converted;
        if (end == std::string_view::npos) break;
        result += '\n';
        start = end + 1;
    }
    return changed ? result : std::string(text);
}

int headless_messchess_batches(const fs::path& folder, const std::optional<fs::path>& plugin_root) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = ascii_lower(it->path().extension().string());
        std::error_code kind_error;
        if ((extension == ".bat" || extension == ".cmd") && it->is_regular_file(kind_error))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    int rewritten = 0;
    for (const fs::path& file : files) {
        const auto text = read_bytes(file);
        if (!text) continue;
        // Bytes outside ASCII stay as they were: what we add is ASCII, and replacing them would
        // break a path in a file the user wrote in another code page.
        const std::string converted = headless_batch_text(*text, plugin_root);
        if (converted == *text) continue;
        if (write_file_atomically(file, converted)) ++rewritten;
    }
    return rewritten;
}

}  // namespace kx
