#pragma once
// `PushButton`: the console's long key, modelled on a 1980s chess computer's keypad: an optional red
// LED on top, a printed caption under it and a long, thin, rounded black key below that dips while
// pressed. Its pictures come from render/push_button_art (cached, shared by every key).
//
// A press of the first mouse button anywhere on the key presses it (not when disabled); the release
// runs the command if the key is still enabled, wherever the pointer is then. The key keeps its own
// enabled flag rather than QWidget's, so a key disabled while held still sees its release.
// User-interface thread only.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "render/push_button_art.h"
#include "ui/key_state.h"

namespace kx {

struct PushButtonStyle {
    std::string background;
    std::string caption_colour{KEY_CAPTION};
    std::string disabled_colour = "#4A2E1D";
    std::string lit_colour{DEFAULT_LIT_COLOUR};
    CaptionFont font = CAPTION_FONT;
    bool led = true;
    std::optional<int> caption_width;  // in character cells; nothing leaves the caption unwrapped
    int caption_lines = 1;
};

// What `set_button` changes; each field only when given.
struct ButtonChange {
    std::optional<std::string> text;
    std::optional<KeyState> state;
    std::optional<bool> lit;
    std::optional<std::string> lit_colour;
};

class PushButton : public QWidget {
    Q_OBJECT
public:
    PushButton(QWidget* parent, std::string caption, std::function<void()> command, PushButtonStyle style);

    void set_button(const ButtonChange& change);
    void set_text(std::string text) { set_button(ButtonChange{std::move(text), {}, {}, {}}); }
    void set_state(KeyState state) { set_button(ButtonChange{{}, state, {}, {}}); }
    void set_lit(bool lit) { set_button(ButtonChange{{}, {}, lit, {}}); }
    void set_lit_colour(std::string colour) { set_button(ButtonChange{{}, {}, {}, std::move(colour)}); }
    void set_command(std::function<void()> command) { command_ = std::move(command); }
    // Runs the command when the key is enabled and has one.
    void invoke();

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] bool has_command() const { return static_cast<bool>(command_); }
    [[nodiscard]] KeyState state() const { return key_state(enabled_); }
    [[nodiscard]] bool is_lit() const { return lit_; }
    [[nodiscard]] bool is_pressed() const { return pressed_; }
    [[nodiscard]] bool has_led() const { return style_.led; }
    // The caption's size in pixels: the font's points times the screen's pixels per point.
    [[nodiscard]] double caption_size_px() const;
    // The three pictures as shown now (the LED one is null without LED).
    [[nodiscard]] QImage led_picture() const;
    [[nodiscard]] QImage caption_picture() const;
    [[nodiscard]] QImage face_picture() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _refresh();

    PushButtonStyle style_;
    std::function<void()> command_;
    std::string text_;
    bool lit_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace kx
