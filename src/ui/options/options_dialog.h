#pragma once
// OPTIONS: one row of radio buttons per console option (scheme, pieces, move indicator, board LEDs,
// game mode, beep, notation, board view; the electronic board where one can be used, with its state
// under it) and the keys E-BOARD (likewise), ABOUT, SAVED ENGINES, RESET LAYOUT and CLOSE.
// Choosing a button tells the caller at once; what the choice does is the caller's (OptionsView).
//
// User-interface thread only.

#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/console/console_options.h"
#include "ui/console_form.h"

class QButtonGroup;
class QRadioButton;

namespace kx {

inline constexpr std::string_view OPTIONS_TITLE = "OPTIONS";

class OptionsDialog : public ConsoleForm {
    Q_OBJECT
public:
    // The keys that close the dialog for something else.
    enum class Key { none, electronic_board, about, saved_engines, reset_layout };
    using ChoiceMade = std::function<void(OptionSection, const std::string&)>;

    // `current` marks the choice in use of each section. With `electronic_board` (the row and where
    // its state text comes from), the dialog has the E-BOARD row and key; the state under the row
    // follows the board while the dialog is open.
    using StateText = std::function<std::string()>;
    OptionsDialog(QWidget* parent, const std::map<OptionSection, std::string>& current, ChoiceMade chosen,
                  std::optional<std::pair<OptionsDialogRow, StateText>> electronic_board = std::nullopt);

    [[nodiscard]] QRadioButton* choice(OptionSection section, std::string_view value) const;
    // The key that closed the dialog, if one did.
    [[nodiscard]] Key pressed_key() const { return pressed_; }

private:
    void _add_row(int row, const OptionsDialogRow& options_row, const std::string& current);
    void _show_board_state();

    ChoiceMade chosen_;
    std::map<OptionSection, std::map<std::string, QRadioButton*, std::less<>>> buttons_;
    Key pressed_ = Key::none;
    StateText board_state_;
    QLabel* board_state_label_ = nullptr;
    QTimer board_state_timer_;
};

}  // namespace kx
