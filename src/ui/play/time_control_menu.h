#pragma once
// The game clock's drop-down in the dialogs: the preset time controls and "CUSTOM...", which opens
// the custom game clock dialog and shows the label it makes, or keeps the previous label when it is
// cancelled. The menu remembers the custom control it made, so a second CUSTOM... opens with it.
//
// A widget of the user-interface thread.

#include <optional>
#include <string>

#include "core/game/time_control.h"
#include "ui/styled_option_menu.h"

namespace kx {

class TimeControlMenu : public StyledOptionMenu {
    Q_OBJECT
public:
    // `label` is shown first; `custom` is the session's custom control, if there is one.
    TimeControlMenu(QWidget* parent, std::string label, std::optional<CustomTimeControl> custom,
                    const QuellonPalette* palette = nullptr);

    // The custom control as passed in, or the one made here since.
    [[nodiscard]] const std::optional<CustomTimeControl>& custom() const { return custom_; }

private:
    std::optional<CustomTimeControl> custom_;
};

}  // namespace kx
