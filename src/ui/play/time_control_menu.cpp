#include "ui/play/time_control_menu.h"

#include "ui/play/custom_clock_dialog.h"

namespace kx {

namespace {

std::vector<std::string> _entries() { return {TIME_CONTROLS.begin(), TIME_CONTROLS.end()}; }

}  // namespace

TimeControlMenu::TimeControlMenu(QWidget* parent, std::string label, std::optional<CustomTimeControl> custom,
                                 const QuellonPalette* palette)
    : StyledOptionMenu(parent, _entries(), std::move(label), palette), custom_(std::move(custom)) {
    set_entry_action(CUSTOM_TIME_CONTROL_ENTRY, [this]() -> std::optional<std::string> {
        std::optional<CustomTimeControl> made = ask_custom_time_control(this, custom_);
        if (!made) return std::nullopt;
        custom_ = std::move(made);
        return custom_->label;
    });
}

}  // namespace kx
