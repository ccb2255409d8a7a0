#pragma once
// The console's own text field and check box, for dialogs built on the panel colour: ivory on the
// bezel colour in a sunken rim, sized in characters of its own font; a check box whose indicator is a
// bezel well. Widgets of the user-interface thread.

#include <QCheckBox>
#include <QLineEdit>
#include <string_view>

namespace kx {

struct QuellonPalette;

[[nodiscard]] QLineEdit* console_text_field(QWidget* parent, const QuellonPalette& colours, int width_chars);
[[nodiscard]] QCheckBox* console_check_box(QWidget* parent, const QuellonPalette& colours, std::string_view text,
                                           double points = 9.0);

}  // namespace kx
