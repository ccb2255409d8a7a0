#pragma once
// A number field between a large minus key and a large plus key, in place of a spin box with small
// arrows: FIXED DEPTH, TIME PER MOVE, the custom game clock and engines' numeric options. The value can
// still be typed; a step reads whatever the field holds (an unreadable text steps from the low bound).
//
// A widget of the user-interface thread.

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "ui/key_state.h"

class QLineEdit;
class QPushButton;

namespace kx {

struct QuellonPalette;

inline constexpr int STEPPER_FIELD_CHARS = 6;
inline constexpr int STEPPER_KEY_CHARS = 3;

// The text as a finite number (surrounding blanks allowed), or nothing.
[[nodiscard]] std::optional<double> read_number(std::string_view text);
// One step of `direction` (1 up, -1 down) from the value read from `text` (the low bound when it cannot
// be read), limited to low..high and rounded to `decimals` places (whole numbers without decimals).
[[nodiscard]] double stepped(std::string_view text, double low, double high, double step, int direction,
                             int decimals = 0);
// How the field shows a value: `decimals` places, or a whole number.
[[nodiscard]] std::string stepper_text(double value, int decimals = 0);

class Stepper : public QWidget {
    Q_OBJECT
public:
    Stepper(QWidget* parent, double low, double high, double step = 1.0, int decimals = 0,
            int width = STEPPER_FIELD_CHARS, const QuellonPalette* palette = nullptr);

    void shift(int direction);
    [[nodiscard]] QString text() const;
    void set_text(const QString& text);
    // The field's value, or nothing while it holds no number.
    [[nodiscard]] std::optional<double> value() const;
    // Both keys and the field.
    void set_state(KeyState state);
    [[nodiscard]] KeyState state() const;

    [[nodiscard]] QPushButton* minus_key() const { return minus_; }
    [[nodiscard]] QPushButton* plus_key() const { return plus_; }
    [[nodiscard]] QLineEdit* field() const { return field_; }

Q_SIGNALS:
    // The field's text changed, by a key or by typing.
    void changed(const QString& text);

private:
    double low_, high_, step_;
    int decimals_;
    QPushButton* minus_;
    QLineEdit* field_;
    QPushButton* plus_;
};

}  // namespace kx
