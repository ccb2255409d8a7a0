#include "ui/play/custom_clock_dialog.h"

#include <QGridLayout>
#include <QLabel>

#include "render/palette.h"
#include "ui/console_dialog.h"
#include "ui/stepper.h"

namespace kx {

namespace {

constexpr double HINT_POINTS = 8.0;

}  // namespace

CustomClockDialog::CustomClockDialog(QWidget* parent, const std::optional<CustomTimeControl>& current)
    : ConsoleForm(parent, CUSTOM_CLOCK_TITLE, CUSTOM_CLOCK_TITLE) {
    const std::array<double, 5> values = custom_clock_field_values(current);
    for (std::size_t i = 0; i < CUSTOM_CLOCK_FIELDS.size(); ++i) {
        const CustomClockField& spec = CUSTOM_CLOCK_FIELDS[i];
        const int row = static_cast<int>(i);
        add_row_title(row, spec.label);
        auto* stepper =
            new Stepper(panel(), spec.minimum, spec.maximum, spec.step, spec.decimals, STEPPER_FIELD_CHARS, &colours());
        stepper->setObjectName(QString("field%1").arg(i));
        stepper->set_text(QString::fromStdString(stepper_text(values[i], spec.decimals)));
        rows()->addWidget(stepper, row, 1, Qt::AlignLeft);
        if (!spec.hint.empty()) rows()->addWidget(text_label(spec.hint, colours().MUTED, HINT_POINTS), row, 2);
        fields_[i] = stepper;
    }
    add_key(
        "OK", [this] { confirm(); }, true);
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void CustomClockDialog::confirm() {
    if (is_finished()) return;
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < fields_.size(); ++i) texts[i] = fields_[i]->text().toStdString();
    const std::optional<TimeControlSpec> spec = custom_time_control_from_fields(texts);
    if (!spec) {
        (void)show_error(std::string(CUSTOM_CLOCK_TITLE), std::string(CUSTOM_CLOCK_ERROR), this);
        return;
    }
    control_ = CustomTimeControl{describe_time_control(*spec), *spec};
    finish(true);
}

std::optional<CustomTimeControl> ask_custom_time_control(QWidget* parent,
                                                         const std::optional<CustomTimeControl>& current) {
    return run_form<CustomClockDialog>([](const CustomClockDialog& dialog) { return dialog.control(); }, parent,
                                       current);
}

}  // namespace kx
