#pragma once
// The console's file dialogs: what a dialog asks, and the toolkit's own (non-native) dialog that asks
// it. Features take a `FileChooser` so that tests answer without a dialog.
//
// User-interface thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace kx {

struct FileQuestion {
    std::string title;
    std::string filters;  // Qt's filter list, ";;" between types
    bool save = false;    // a file to write, which may not exist yet
    std::string default_suffix;  // added to a typed name without one (save dialogs)
    bool folder = false;         // an existing folder rather than a file
    std::filesystem::path start_in{};  // the folder it opens in; empty: the toolkit's choice
};
using FileChooser = std::function<std::optional<std::filesystem::path>(const FileQuestion&)>;

// "All files (*)" off Windows, where programs and many files carry no extension; "(*.*)" there.
[[nodiscard]] std::string all_files_filter();

// The dialog over `parent`; nothing when it was cancelled. Off Windows "All files" is selected
// first.
[[nodiscard]] std::optional<std::filesystem::path> ask_file(QWidget* parent, const FileQuestion& question);

}  // namespace kx
