#pragma once
// Pictures of the second group of instruments for the gallery: the clock, the LCD, the control deck,
// the message boxes, the scrollbar, the stepper and the board. Each function draws in the scheme now in force.

#include <QImage>
#include <QSize>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::gallery {

using NamedPicture = std::pair<std::string, QImage>;

// clock_<SCHEME>.png: the face at two scales, and single displays with and without their pane.
[[nodiscard]] std::vector<NamedPicture> clock_pictures(std::string_view scheme);
// lcd_<SCHEME>.png: the engine readout unlit and backlit, behind glass, at the box's usual sizes.
[[nodiscard]] std::vector<NamedPicture> lcd_pictures(std::string_view scheme);
// lcd_glyphs.png: every glyph of the font and a few fallbacks, unlit.
[[nodiscard]] NamedPicture lcd_glyph_sheet();
// deck_<SCHEME>.png: the control deck wide and narrow (with the support key over the logo) and the
// keypad plate.
[[nodiscard]] std::vector<NamedPicture> deck_pictures(std::string_view scheme);
// dialogs_<SCHEME>.png, scrollbar_<SCHEME>.png, stepper_<SCHEME>.png: the widgets, grabbed.
[[nodiscard]] std::vector<NamedPicture> control_pictures(std::string_view scheme);
// board_<SCHEME>.png: two boards of BOARD_PICTURE_SIZE side by side, a few moves into a game: the LED
// indicator with the last move, a hint and a coach's move lit; the SQUARE indicator, turned.
inline constexpr QSize BOARD_PICTURE_SIZE(520, 520);
[[nodiscard]] NamedPicture board_picture(std::string_view scheme);

}  // namespace kx::gallery
