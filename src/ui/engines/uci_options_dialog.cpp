#include "ui/touch_keyboard.h"
#include "ui/engines/uci_options_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "core/base/text_helpers.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/console_inputs.h"
#include "ui/console_scrollbar.h"
#include "ui/key_cap.h"
#include "ui/stepper.h"
#include "ui/styled_option_menu.h"

namespace kx {

namespace {

constexpr double LABEL_POINTS = 9.0;
constexpr double NAME_POINTS = 9.0;
constexpr double RANGE_POINTS = 8.0;
constexpr int WHEEL_NOTCH = 120;
constexpr int FORM_PAD = 4;
constexpr int CONTROL_GAP = 8;

}  // namespace

int fitted_form_height(int form_height, int screen_height) {
    return std::max(OPTIONS_MIN_HEIGHT, std::min(form_height + FORM_PAD, screen_height - OPTIONS_SCREEN_MARGIN));
}

UciOptionsDialog::UciOptionsDialog(QWidget* parent, UciOptionsSetup setup)
    : ConsoleForm(parent, UCI_OPTIONS_TITLE, UCI_OPTIONS_TITLE), setup_(std::move(setup)) {
    const QuellonPalette& p = colours();
    QLabel* label = text_label(ascii_upper(setup_.engine_label) + "  (" + setup_.file_name + ")", p.CYAN, LABEL_POINTS,
                               true);
    label->setObjectName("engine_label");
    rows()->addWidget(label, 0, 0, 1, 2);

    auto* holder = new QWidget(panel());
    auto* holder_line = new QHBoxLayout(holder);
    holder_line->setContentsMargins(0, 0, 0, 0);
    holder_line->setSpacing(px(SCROLLBAR_MARGIN));
    form_ = new QScrollArea(holder);
    form_->setObjectName("options_form");
    form_->setFrameShape(QFrame::NoFrame);
    form_->setWidgetResizable(true);
    form_->setStyleSheet(QString("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
                             .arg(qstring(p.PANEL_DARK)));
    auto* inner = new QWidget();
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(px(CONTROL_GAP));
    grid->setVerticalSpacing(px(4));
    for (std::size_t i = 0; i < setup_.rows.size(); ++i) {
        const OptionRow& row = setup_.rows[i];
        QLabel* name = console_label(inner, row.name, p.IVORY, NAME_POINTS, true);
        name->setFixedWidth(name->fontMetrics().horizontalAdvance('0') * OPTION_NAME_CHARS);
        name->setToolTip(qstring(row.name));
        grid->addWidget(name, int(i), 0, Qt::AlignLeft | Qt::AlignVCenter);
        QWidget* control = _build_control(row, inner);
        controls_.push_back(control);
        QWidget* shown = row.level_presets && row.control == OptionControl::string
                             ? _with_level_forms(static_cast<QLineEdit*>(control), inner) : control;
        grid->addWidget(shown, int(i), 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(int(setup_.rows.size()), 1);
    form_->setWidget(inner);
    form_->viewport()->installEventFilter(this);
    form_->verticalScrollBar()->setSingleStep(px(OPTION_ROW_PX));
    form_->setFixedWidth(px(OPTIONS_FORM_WIDTH));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_height = screen ? screen->availableGeometry().height() : 1080;
    form_->setFixedHeight(fitted_form_height(inner->sizeHint().height(), screen_height));
    holder_line->addWidget(form_);
    auto* bar = new ConsoleScrollbar(holder, {}, &p);
    connect_scrollbar(*bar, *form_);
    holder_line->addWidget(bar);
    rows()->addWidget(holder, 1, 0, 1, 2);

    add_left_key("APPLY", [this] { apply(); }, true);
    add_left_key("DEFAULTS", [this] { defaults(); });
    if (setup_.open_keyboard) add_left_key("KEYBOARD", [this] { setup_.open_keyboard(); });
    add_left_key("SAVE AS ENGINE", [this] { save_as_engine(); });
    add_key("CANCEL", [this] { finish(false); });
    present();
    // The first option takes the keyboard at once, so values can be typed without the mouse.
    if (!controls_.empty()) {
        Stepper* stepper = controls_.front()->findChild<Stepper*>("stepper");
        (stepper ? static_cast<QWidget*>(stepper->field()) : controls_.front())->setFocus();
    }
    // The first size fits the options; from here the user may make the form shorter or taller.
    form_->setMinimumHeight(px(OPTIONS_MIN_HEIGHT));
    form_->setMaximumHeight(QWIDGETSIZE_MAX);
    allow_height_change();
}

QWidget* UciOptionsDialog::_build_control(const OptionRow& row, QWidget* parent) {
    const QuellonPalette& p = colours();
    switch (row.control) {
        case OptionControl::check: {
            QCheckBox* box = console_check_box(parent, p, "");
            box->setChecked(std::get<bool>(row.value));
            return box;
        }
        case OptionControl::spin: {
            auto* line = new QWidget(parent);
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(px(CONTROL_GAP));
            auto* stepper = new Stepper(line, double(row.low), double(row.high), double(row.step), 0, SPIN_FIELD_CHARS, &p);
            stepper->setObjectName("stepper");
            stepper->set_text(qstring(std::to_string(std::get<long long>(row.value))));
            layout->addWidget(stepper);
            layout->addWidget(console_label(line, std::to_string(row.low) + " .. " + std::to_string(row.high), p.MUTED,
                                            RANGE_POINTS));
            layout->addStretch(1);
            return line;
        }
        case OptionControl::combo:
            return new StyledOptionMenu(parent, row.choices, std::get<std::string>(row.value), &p);
        case OptionControl::string: {
            QLineEdit* field = console_text_field(parent, p, STRING_FIELD_CHARS);
            (void)bind_field(*field);
            field->setText(qstring(std::get<std::string>(row.value)));
            return field;
        }
        case OptionControl::button:
            break;
    }
    const std::string name = row.name;
    KeyCap* key = make_key(name, [this, name] {
        if (setup_.press_button) setup_.press_button(name);
    }, 0);
    key->setParent(parent);
    return key;
}

QWidget* UciOptionsDialog::_with_level_forms(QLineEdit* field, QWidget* parent) {
    const LevelPresets& forms = setup_.level_forms;
    if (forms.presets.empty() && forms.hint.empty()) return field;
    const QuellonPalette& p = colours();
    level_field_ = field;
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(2));
    auto* line = new QHBoxLayout();
    line->setSpacing(px(CONTROL_GAP));
    field->setParent(holder);
    line->addWidget(field);
    if (!forms.presets.empty()) {
        std::vector<std::string> labels;
        for (const LevelPreset& preset : forms.presets) labels.push_back(preset.label);
        forms_ = new StyledOptionMenu(holder, labels, FORMS_KEY, &p);
        forms_->setObjectName("forms");
        // A form goes into the field; the key keeps its caption.
        for (const LevelPreset& preset : forms.presets)
            forms_->set_entry_action(preset.label, [this, value = preset.value]() -> std::optional<std::string> {
                choose_level_form(value);
                return std::nullopt;
            });
        forms_->set_columns(preset_columns(forms.presets.size()));
        line->addWidget(forms_);
    }
    line->addStretch(1);
    column->addLayout(line);
    level_hint_ = console_label(holder, forms.hint, p.MUTED, RANGE_POINTS);
    level_hint_->setObjectName("level_hint");
    level_hint_->setWordWrap(true);
    // As wide as the field and FORMS, and as tall as its wrapped lines: the form's first height is
    // fitted before the label would wrap.
    const int hint_width =
        field->sizeHint().width() + (forms_ ? px(CONTROL_GAP) + forms_->sizeHint().width() : 0);
    level_hint_->setFixedWidth(hint_width);
    level_hint_->setMinimumHeight(level_hint_->heightForWidth(hint_width));
    column->addWidget(level_hint_);
    return holder;
}

void UciOptionsDialog::choose_level_form(const std::string& value) {
    if (!level_field_) return;
    level_field_->setText(qstring(value));
    level_field_->setFocus();
    if (const auto span = placeholder_span(value))
        level_field_->setSelection(static_cast<int>(span->first), static_cast<int>(span->second - span->first));
    else
        level_field_->end(false);
}

std::vector<OptionValue> UciOptionsDialog::read() const {
    std::vector<OptionValue> values;
    for (std::size_t i = 0; i < setup_.rows.size(); ++i) {
        const OptionRow& row = setup_.rows[i];
        QWidget* control = controls_[i];
        switch (row.control) {
            case OptionControl::check:
                values.emplace_back(static_cast<QCheckBox*>(control)->isChecked());
                break;
            case OptionControl::spin: {
                const auto number = control->findChild<Stepper*>("stepper")->value();
                values.emplace_back(number ? std::clamp(static_cast<long long>(*number), row.low, row.high) : row.low);
                break;
            }
            case OptionControl::combo:
                values.emplace_back(static_cast<StyledOptionMenu*>(control)->value());
                break;
            case OptionControl::string:
                values.emplace_back(static_cast<QLineEdit*>(control)->text().toStdString());
                break;
            case OptionControl::button:
                values.emplace_back(std::string{});
                break;
        }
    }
    return values;
}

void UciOptionsDialog::set_value(std::size_t row, const OptionValue& value) {
    QWidget* control = controls_.at(row);
    switch (setup_.rows.at(row).control) {
        case OptionControl::check:
            if (const bool* on = std::get_if<bool>(&value)) static_cast<QCheckBox*>(control)->setChecked(*on);
            return;
        case OptionControl::spin:
            if (const long long* number = std::get_if<long long>(&value))
                control->findChild<Stepper*>("stepper")->set_text(qstring(std::to_string(*number)));
            return;
        case OptionControl::combo:
            static_cast<StyledOptionMenu*>(control)->set_value(option_value_text(value));
            return;
        case OptionControl::string:
            static_cast<QLineEdit*>(control)->setText(qstring(option_value_text(value)));
            return;
        case OptionControl::button:
            return;
    }
}

void UciOptionsDialog::apply() {
    if (is_finished()) return;
    applied_ = read();
    finish(true);
}

void UciOptionsDialog::defaults() {
    for (std::size_t i = 0; i < setup_.rows.size(); ++i) {
        if (const UciOption* option = find_option(setup_.options, setup_.rows[i].name))
            set_value(i, default_value(setup_.rows[i], *option));
    }
}

void UciOptionsDialog::save_as_engine() {
    if (is_finished() || !setup_.save_as) return;
    QPointer<UciOptionsDialog> self(this);
    const bool saved = setup_.save_as(read());
    if (self && saved) finish(false);
}

void UciOptionsDialog::_scroll_by_wheel(int angle_delta) {
    wheel_rest_ += angle_delta;
    const int notches = wheel_rest_ / WHEEL_NOTCH;
    wheel_rest_ -= notches * WHEEL_NOTCH;
    QScrollBar* bar = form_->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
}

void UciOptionsDialog::wheelEvent(QWheelEvent* event) {
    _scroll_by_wheel(event->angleDelta().y());
    event->accept();
}

bool UciOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return ConsoleForm::eventFilter(watched, event);
}

std::optional<std::vector<OptionValue>> ask_uci_options(QWidget* parent, UciOptionsSetup setup) {
    return run_form<UciOptionsDialog>([](const UciOptionsDialog& dialog) { return dialog.applied(); }, parent,
                                      std::move(setup));
}

}  // namespace kx
