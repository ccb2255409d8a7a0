#pragma once
// Files that other users of the computer can neither read nor plant: a folder of this user's own
// inside the temporary folder, and new files in it created without following links.

#include <filesystem>
#include <optional>
#include <string_view>

namespace kx {

// The folder `stem` inside the temporary folder (std::filesystem::temp_directory_path), made
// this user's own. POSIX: the name is `stem` + "-" + the effective user id, since every user
// shares /tmp; the folder is created with mode 0700 when missing, and an existing one is taken
// only when it is a real folder, not a link, owned by this user, and a mode wider than 0700 is
// narrowed to it. Win32: the name is `stem` alone, since the temporary folder is the user's own;
// an existing folder is taken unless it is a link. None when the folder cannot be had safely.
[[nodiscard]] std::optional<std::filesystem::path> private_temp_folder(std::string_view stem);

enum class NewFileWrite {
    written,
    // Something already exists at the path (a file, a folder, a link): nothing was opened.
    already_exists,
    // Any other fault; the file may then exist and hold part of the content.
    failed,
};

// Creates `file`, which must not exist yet, readable and writable by this user alone (POSIX:
// mode 0600, O_EXCL | O_NOFOLLOW; Win32: _O_EXCL), and writes `content` to it whole. A link at
// the path is never followed, so a planted one cannot make this write elsewhere.
[[nodiscard]] NewFileWrite write_new_private_file(const std::filesystem::path& file, std::string_view content);

}  // namespace kx
