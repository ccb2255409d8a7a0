/*
 * Builds the options form row by row and reports each click to the caller without applying
 * anything itself. The constructor adds the fixed rows, then the electronic board's row and state
 * line if one was given, then the keys. A key that leads to another window records itself in
 * pressed_ before finishing, so the caller can read it once the dialog has closed.
 */
#include "ui/options/options_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "render/palette.h"
#include "render/qt_text.h"

namespace kx {

namespace {

constexpr int CHOICE_GAP = 10;  // right of each radio button
constexpr int TITLE_WIDTH_CHARS = 15;
constexpr double STATE_POINTS = 8.0;
constexpr int BOARD_STATE_REFRESH_MS = 1000;

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent, const std::map<OptionSection, std::string>& current, ChoiceMade chosen,
                             std::optional<std::pair<OptionsDialogRow, StateText>> electronic_board)
    : ConsoleForm(parent, OPTIONS_TITLE, OPTIONS_TITLE), chosen_(std::move(chosen)) {
    // A section missing from the map yields empty text instead of failing.
    const auto current_of = [&current](OptionSection section) {
        const auto value = current.find(section);
        return value == current.end() ? std::string() : value->second;
    };
    int row = 0;
    for (const OptionsDialogRow& options_row : OPTION_ROWS) _add_row(row++, options_row, current_of(options_row.section));
    // Makes the handler of one key. CLOSE finishes with the same false, so pressed_ is what tells
    // these keys apart from it.
    const auto close_for = [this](Key key) {
        return [this, key] {
            pressed_ = key;
            finish(false);
        };
    };
    if (electronic_board) {
        const auto& [board_row, state] = *electronic_board;
        // Copied into a member because the timer keeps calling it after the constructor's argument
        // is gone.
        board_state_ = state;
        _add_row(row++, board_row, current_of(board_row.section));
        board_state_label_ = text_label({}, colours().MUTED, STATE_POINTS);
        board_state_label_->setContentsMargins(0, px(2), 0, 0);
        rows()->addWidget(board_state_label_, row++, 1);
        // Filled in once by hand, since the timer's first tick comes only after a full second.
        _show_board_state();
        board_state_timer_.setInterval(BOARD_STATE_REFRESH_MS);
        connect(&board_state_timer_, &QTimer::timeout, this, &OptionsDialog::_show_board_state);
        board_state_timer_.start();
        add_left_key("E-BOARD", close_for(Key::electronic_board));
    }
    add_left_key("ABOUT", close_for(Key::about));
    add_left_key("SAVED ENGINES", close_for(Key::saved_engines));
    add_left_key("RESET LAYOUT", close_for(Key::reset_layout));
    add_key(
        "CLOSE", [this] { finish(false); }, true);
    present();
}

void OptionsDialog::_add_row(int row, const OptionsDialogRow& options_row, const std::string& current) {
    QLabel* title = add_row_title(row, options_row.title);
    title->setMinimumWidth(title->fontMetrics().horizontalAdvance(QLatin1Char('M')) * TITLE_WIDTH_CHARS);
    // A group per row keeps the choice exclusive within that row and independent of the others.
    auto* group = new QButtonGroup(this);
    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(px(CHOICE_GAP));
    lines->setVerticalSpacing(px(3));
    int index = 0;
    for (const std::string_view value : options_row.choices) {
        QRadioButton* button = choice_button(value);
        // setChecked() does not emit clicked, so marking the current choice never reports it as a
        // new one.
        button->setChecked(value == current);
        group->addButton(button);
        lines->addWidget(button, index / options_row.per_line, index % options_row.per_line, Qt::AlignLeft);
        buttons_[options_row.section].emplace(std::string(value), button);
        const OptionSection section = options_row.section;
        // The lambda owns its copy of the text. A click on the board row also refreshes the state
        // line at once instead of at the next tick.
        connect(button, &QRadioButton::clicked, this, [this, section, value = std::string(value)] {
            if (chosen_) chosen_(section, value);
            if (section == OptionSection::electronic_board) _show_board_state();
        });
        ++index;
    }
    // The column after the last button takes the spare width, so the buttons stay packed to the
    // left.
    lines->setColumnStretch(options_row.per_line, 1);
    rows()->addLayout(lines, row, 1);
}

void OptionsDialog::_show_board_state() {
    if (board_state_label_ && board_state_) board_state_label_->setText(qstring(board_state_()));
}

// Returns null for an unknown section or value. The inner map's std::less<> allows the lookup by
// string_view without building a string.
QRadioButton* OptionsDialog::choice(OptionSection section, std::string_view value) const {
    const auto row = buttons_.find(section);
    if (row == buttons_.end()) return nullptr;
    const auto button = row->second.find(value);
    return button == row->second.end() ? nullptr : button->second;
}

}  // namespace kx
