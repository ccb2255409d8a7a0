#include "ui/about/reading_keys.h"

#include "render/console_fonts.h"
#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"

namespace kx {

KeyCap* reading_key(QWidget* parent, std::string_view caption, std::function<void()> command) {
    const DialogSettings& s = console_dialog::settings();
    const QuellonPalette& p = kx::palette();
    const KeyCapLook look{std::string(caption),
                          s.font_file.value_or(font_file(console_dialog::LEGEND_FONT_FILE)),
                          p.CONTROL,
                          p.IVORY,
                          p.PANEL_DARK,
                          s.scale,
                          CapArrow::none};
    return new KeyCap(parent, look, std::move(command), console_dialog::KEY_MIN_WIDTH);
}

}  // namespace kx
