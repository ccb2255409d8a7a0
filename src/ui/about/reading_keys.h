#pragma once
// The console keys of the reading windows (ABOUT and the articles), in the dialogs' look.
// User-interface thread only.

#include <functional>
#include <string_view>

class QWidget;

namespace kx {

class KeyCap;

[[nodiscard]] KeyCap* reading_key(QWidget* parent, std::string_view caption, std::function<void()> command);

}  // namespace kx
