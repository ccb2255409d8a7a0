#pragma once
// The console's own inputs for dialogs built on the panel colour: a text field (ivory on the bezel
// colour in a sunken rim, sized in characters of its own font), a check box and a choice of a group
// whose indicators are bezel wells, and a line of text. Widgets of the user-interface thread.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <string>
#include <string_view>

namespace kx {

struct QuellonPalette;

[[nodiscard]] QLineEdit* console_text_field(QWidget* parent, const QuellonPalette& colours, int width_chars);
[[nodiscard]] QCheckBox* console_check_box(QWidget* parent, const QuellonPalette& colours, std::string_view text,
                                           double points = 9.0);
// Ivory, greyed when disabled; the chosen one carries an ivory dot.
[[nodiscard]] QRadioButton* console_choice_button(QWidget* parent, const QuellonPalette& colours,
                                                  std::string_view text);
// Plain text in `colour` and "Lucida Console" at `points`, on a transparent ground.
[[nodiscard]] QLabel* console_label(QWidget* parent, std::string_view text, const std::string& colour, double points,
                                    bool bold = false);

}  // namespace kx
