#pragma once
// UCI OPTIONS: every option the engine advertises as a control of its type in a scrolling form (a
// check box, a stepper with its range, a drop-down, a text field, or a key that sends a button
// option at once), with APPLY, DEFAULTS, KEYBOARD (where the system has an on-screen keyboard) and
// SAVE AS ENGINE at the left and CANCEL at the right. The form grows with the options up to the
// screen; the user may change its height, and the mouse wheel scrolls it one row per notch anywhere
// over the dialog.
//
// The dialog sends nothing itself: APPLY answers the values read from the controls, in the rows'
// order; a button and SAVE AS ENGINE go to the caller's hooks while the dialog stays open.
//
// User-interface thread only; `ask_uci_options` waits in a nested event loop.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/uci_option_form.h"
#include "core/machine/machine_levels.h"
#include "ui/console_form.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace kx {

class StyledOptionMenu;

inline constexpr const char* UCI_OPTIONS_TITLE = "UCI OPTIONS";
inline constexpr int OPTIONS_FORM_WIDTH = 680;
inline constexpr int OPTION_ROW_PX = 34;
inline constexpr int OPTIONS_MIN_HEIGHT = 120;
inline constexpr int OPTIONS_SCREEN_MARGIN = 300;
inline constexpr int OPTION_NAME_CHARS = 26;
inline constexpr int SPIN_FIELD_CHARS = 9;
inline constexpr int STRING_FIELD_CHARS = 34;
inline constexpr const char* FORMS_KEY = "FORMS";

// Fitted to the laid-out form: its height plus 4, at least 120, at most the screen less 300.
[[nodiscard]] int fitted_form_height(int form_height, int screen_height);

struct UciOptionsSetup {
    std::string engine_label;
    std::string file_name;
    std::vector<OptionRow> rows;
    UciOptions options;  // the engine's, for DEFAULTS
    // A button option's key.
    std::function<void(const std::string& name)> press_button;
    // SAVE AS ENGINE with the values read; true when it saved and the dialog is to close.
    std::function<bool(const std::vector<OptionValue>& values)> save_as;
    // KEYBOARD: the system's on-screen keyboard; no key without it.
    std::function<void()> open_keyboard;
    // An emulated computer's levels: FORMS beside its Level field and the hint under it.
    LevelPresets level_forms;
};

class UciOptionsDialog : public ConsoleForm {
    Q_OBJECT
public:
    UciOptionsDialog(QWidget* parent, UciOptionsSetup setup);

    void apply();
    void defaults();
    void save_as_engine();

    // One per row: a check box's boolean, a stepper's whole number (the row's low bound while it
    // holds none), the text of the others; buttons give an empty text.
    [[nodiscard]] std::vector<OptionValue> read() const;
    // Puts a control to `value` (a number for a stepper, a boolean for a check box, text otherwise).
    void set_value(std::size_t row, const OptionValue& value);
    // What APPLY answered.
    [[nodiscard]] const std::optional<std::vector<OptionValue>>& applied() const { return applied_; }
    [[nodiscard]] QWidget* control(std::size_t row) const { return controls_.at(row); }
    // FORMS: the Level field takes the preset's value with its first placeholder selected.
    void choose_level_form(const std::string& value);
    [[nodiscard]] StyledOptionMenu* forms_key() const { return forms_; }
    [[nodiscard]] QLabel* level_hint() const { return level_hint_; }
    [[nodiscard]] QScrollArea* form() const { return form_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_control(const OptionRow& row, QWidget* parent);
    // The Level field with FORMS and the hint, when the engine is a computer with levels to offer.
    QWidget* _with_level_forms(QLineEdit* field, QWidget* parent);
    void _scroll_by_wheel(int angle_delta);

    UciOptionsSetup setup_;
    QScrollArea* form_ = nullptr;
    std::vector<QWidget*> controls_;
    QLineEdit* level_field_ = nullptr;
    StyledOptionMenu* forms_ = nullptr;
    QLabel* level_hint_ = nullptr;
    int wheel_rest_ = 0;
    std::optional<std::vector<OptionValue>> applied_;
};

// The values APPLY answered, or nothing when the dialog was cancelled or closed otherwise.
[[nodiscard]] std::optional<std::vector<OptionValue>> ask_uci_options(QWidget* parent, UciOptionsSetup setup);

}  // namespace kx
