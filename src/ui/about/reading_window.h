#pragma once
// What the reading windows (ABOUT and the articles) share: their frame, their text colours, their
// labels and their console keys, in the dialogs' look. User-interface thread only.

#include <QSize>
#include <functional>
#include <string_view>

class QDialog;
class QFont;
class QLabel;
class QWidget;

namespace kx {

class KeyCap;

inline constexpr std::string_view READING_GOLD = "#E6C784";
inline constexpr std::string_view READING_RED = "#F04432";

// A modal window of `size` (at least `least`) on the dark panel colour, named `name` for its style.
void frame_reading_window(QDialog& window, const char* name, std::string_view title, QSize size, QSize least);
// Text on a transparent ground; `wrap` breaks it at the label's width.
[[nodiscard]] QLabel* reading_label(QWidget* parent, std::string_view text, std::string_view colour, const QFont& font,
                                    bool wrap = false);
[[nodiscard]] KeyCap* reading_key(QWidget* parent, std::string_view caption, std::function<void()> command);

}  // namespace kx
