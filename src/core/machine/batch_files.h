#pragma once
// The Windows batch files that start an emulated computer, and the conversion of older ones to
// the headless flags and the display plugin. Batch files are ASCII with CR LF line ends.
//
// What comes from outside (a machine list, a folder the user chose) is refused when it could
// change what the batch file does: a machine key must be `[a-z0-9_]{1,32}`, a list's arguments
// only `[A-Za-z0-9_.,:=/-]` and blanks, a path no double quote or line break; a "%" in a path is
// doubled so that cmd does not expand it. Pure apart from the file functions; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/machine/machine_list.h"

namespace kx {

inline constexpr const char* HEADLESS = "-video none -sound none -output console -nowc";
inline constexpr const char* DISPLAY_TAP = "-plugin chessengine,kelmorathix";
inline constexpr std::size_t MACHINE_KEY_LIMIT = 32;

[[nodiscard]] bool is_safe_machine_key(std::string_view machine);
// The sentence for the user why `record` cannot go into a batch file; empty when it can.
[[nodiscard]] std::string batch_refusal(const MachineRecord& record);
// The sentence for the user why the batch file for a folder cannot start; empty when it can.
[[nodiscard]] std::string path_refusal(const std::filesystem::path& folder);
// Why a batch file written for `folder` will not find the emulator: its path holds characters
// that ASCII cannot carry; empty when it is plain ASCII.
[[nodiscard]] std::string non_ascii_warning(const std::filesystem::path& folder);

// `text` as ASCII: every character outside it (a whole UTF-8 sequence) becomes "?".
[[nodiscard]] std::string ascii_or_question_marks(std::string_view text);

// Both assume a record that `batch_refusal` accepts and a folder `path_refusal` accepts.
[[nodiscard]] std::string messchess_batch_text(const std::filesystem::path& cb_emu_dir, const MachineRecord& record,
                                               const std::optional<std::filesystem::path>& plugin_root);
[[nodiscard]] std::string messchess_bundle_batch_text(const MachineRecord& record);

struct BatchWrite {
    std::optional<std::filesystem::path> path;  // none when refused or not written
    std::string message;                        // the refusal, failure or warning for the user
};

// Writes "<machine key>.bat" into `folder` (created when needed), whole through a twin.
[[nodiscard]] BatchWrite write_messchess_batch(const std::filesystem::path& folder,
                                               const std::filesystem::path& cb_emu_dir, const MachineRecord& record,
                                               const std::optional<std::filesystem::path>& plugin_root);

// The batch file with the headless flags and the display plugin added to its emulator lines;
// byte for byte the same when nothing was missing.
[[nodiscard]] std::string headless_batch_text(std::string_view text,
                                              const std::optional<std::filesystem::path>& plugin_root);
// Converts every ".bat" and ".cmd" of `folder`, keeping bytes outside ASCII as they are;
// answers how many were rewritten.
int headless_messchess_batches(const std::filesystem::path& folder,
                               const std::optional<std::filesystem::path>& plugin_root);

}  // namespace kx
