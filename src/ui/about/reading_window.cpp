#include "ui/about/reading_window.h"

#include <QDialog>
#include <QLabel>

#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"

namespace kx {

void frame_reading_window(QDialog& window, const char* name, std::string_view title, QSize size, QSize least) {
    window.setWindowTitle(qstring(title));
    window.setModal(true);
    window.setObjectName(name);
    window.setStyleSheet(QString("QDialog#") + name + " { background: " + qstring(kx::palette().PANEL_DARK) + "; }");
    window.resize(size);
    window.setMinimumSize(least);
}

QLabel* reading_label(QWidget* parent, std::string_view text, std::string_view colour, const QFont& font, bool wrap) {
    auto* label = new QLabel(qstring(text), parent);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setStyleSheet("color: " + qstring(colour) + "; background: transparent;");
    return label;
}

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
