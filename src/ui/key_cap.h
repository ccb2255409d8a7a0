#pragma once
// `KeyCap`: the console's rectangular key (message boxes and dialogs). Its raised cap in the console's
// colour carries the legend; it lightens under the pointer and sinks while pressed. Leaving the key
// cancels a press; a release runs the command only over the key and when it is not disabled.
// Pictures come from render/key_cap_art. User-interface thread only.

#include <QWidget>
#include <functional>
#include <string>

#include "render/key_cap_art.h"
#include "ui/key_state.h"

namespace kx {

inline constexpr int KEY_CAP_MIN_WIDTH = 92;
inline constexpr int KEY_CAP_HEIGHT = 26;

class KeyCap : public QWidget {
    Q_OBJECT
public:
    // `look.text` is the legend; `minimum_width` is in pixels (not scaled), `height` is scaled.
    KeyCap(QWidget* parent, KeyCapLook look, std::function<void()> command, int minimum_width = KEY_CAP_MIN_WIDTH,
           int height = KEY_CAP_HEIGHT);

    void set_text(std::string text);
    void set_state(KeyState state);
    void set_command(std::function<void()> command) { command_ = std::move(command); }
    // Runs the command unless disabled.
    void invoke();

    [[nodiscard]] const std::string& text() const { return look_.text; }
    [[nodiscard]] KeyState state() const { return key_state(!disabled_); }
    [[nodiscard]] CapState drawn_state() const;
    [[nodiscard]] QImage picture() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _refresh();

    KeyCapLook look_;
    std::function<void()> command_;
    int minimum_width_;
    int height_;  // scaled
    bool disabled_ = false;
    bool pressed_ = false;
    bool hover_ = false;
};

}  // namespace kx
