#pragma once
// The command file through which the emulator's display plugin presses an emulated machine's
// keys. Its path goes to the emulator in KELMORATHIX_COMMANDS; each content is written whole to
// a ".part" twin and moved into place, so the plugin never sees half a file. Times in the
// commands are emulator frames, 60 a second.
//
//   "clear"                             drop every command still pending
//   "wait {frames}"
//   "press {port} {mask} {hold} {gap}"  hold input bit `mask` of `port` down, then wait
//   "watch {device} {space} {address} {count}"
//
// The files live in a folder of our own inside the temporary folder, readable only by this user,
// and the ".part" twin is created exclusively without following links, so another user can
// neither read the commands nor plant a file or a link that we would write through.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kx {

inline constexpr const char* COMMANDS_ENVIRONMENT_VARIABLE = "KELMORATHIX_COMMANDS";
inline constexpr int FRAMES_PER_SECOND = 60;

// The folder for command files, created (mode 0700 off Windows) when missing; none when it
// cannot be made or is not safely ours (a link, another owner).
[[nodiscard]] std::optional<std::filesystem::path> command_folder();

// A fresh path "kelmorathix_" + 32 lower-case hex digits + ".cmd" in `folder`; not created.
[[nodiscard]] std::filesystem::path new_command_file_path(const std::filesystem::path& folder);

// The file's content: the lines joined by LF with a final LF. None when a line holds anything
// but printable ASCII (a line break would smuggle in another command).
[[nodiscard]] std::optional<std::string> command_file_text(const std::vector<std::string>& lines);

// Writes the lines to `file` through its ".part" twin; false on any failure, leaving no twin.
[[nodiscard]] bool write_command_file(const std::filesystem::path& file, const std::vector<std::string>& lines);

// Deletes the file and its ".part" twin where they exist; failures are ignored.
void delete_command_file(const std::filesystem::path& file);

// The command file of one engine process. Thread-safe: the search worker and the user-interface
// thread both write to it.
class CommandFile {
public:
    CommandFile() = default;
    ~CommandFile();
    CommandFile(const CommandFile&) = delete;
    CommandFile& operator=(const CommandFile&) = delete;

    // For a new launch: deletes the previous launch's files and chooses a fresh path (none when
    // no safe folder can be had; the engine then runs without a command file).
    std::optional<std::filesystem::path> renew();
    [[nodiscard]] std::optional<std::filesystem::path> path() const;
    // Nothing without a path; false when the file could not be written.
    bool write(const std::vector<std::string>& lines);
    // Deletes the files and forgets the path.
    void remove();

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> path_;
};

}  // namespace kx
