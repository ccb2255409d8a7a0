#pragma once
// The list both chess computer dialogs show: ivory lines in "Lucida Console" 9 on the bezel colour,
// sized in lines and characters, several lines selectable, with the console's scrollbar.
// User-interface thread only.

#include "ui/console_scrollbar.h"

namespace kx {

struct QuellonPalette;

[[nodiscard]] ScrollingList computer_list(QWidget* parent, const QuellonPalette& colours, int lines, int characters);

}  // namespace kx
