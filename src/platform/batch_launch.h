#pragma once
// Windows batch files on a system without cmd. The emulator batch files the program writes are
// a program line and its folder ("@echo off", "cd /D" a folder in quotes, a quoted program with
// its arguments). POSIX reads such a file and runs its program directly, with the arguments split
// as cmd splits them, in that folder: no shell, so nothing in the file can add a command. A line
// it does not understand is refused rather than guessed at. A file beginning "#!" is a script of
// this system and runs as it is. Win32 hands batch files to cmd, as before.
//
// Pure apart from reading the file; any thread.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace kx {

// Only the head of a batch file is read; a longer one is not one of ours.
inline constexpr std::size_t BATCH_FILE_LIMIT = 64 * 1024;

// The sentence why a batch file cannot run here.
class BatchRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ProgramLine {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
};

// ".bat" or ".cmd", in any case.
[[nodiscard]] bool is_batch_file(const std::filesystem::path& path);

// The program line of a batch file's text. Backslashes become "/", "%~dp0" the folder of
// `batch_file` with a trailing "/", "%%" a "%"; a relative program or folder is taken from
// `folder`, where the file runs. Throws BatchRefused.
[[nodiscard]] ProgramLine parse_batch_launch(std::string_view text, const std::filesystem::path& batch_file,
                                             const std::filesystem::path& folder);

// POSIX: how `how` runs: a batch file without "#!" by its program line, anything else as it is,
// without arguments. Throws BatchRefused naming the file.
[[nodiscard]] ProgramLine launch_line(const ProcessStart& how);

}  // namespace kx
