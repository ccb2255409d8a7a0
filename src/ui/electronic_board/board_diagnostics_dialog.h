#pragma once
// ELECTRONIC BOARD: what the board bridge and the board package know (ports, connections, recent
// lines), the choice of a board when several were found, teaching the pieces, asking a port that was
// not recognised, the board's orientation, a byte trace and an export for a bug report. It refreshes
// itself every REFRESH_MS while it exists.
//
// User-interface thread only. The bridge may be null (the package is not there); it must outlive
// the dialog otherwise.

#include <QTimer>
#include <functional>
#include <string>

#include "ui/console_form.h"

class QHBoxLayout;
class QPlainTextEdit;

namespace kx {

class BoardBridge;
class StyledOptionMenu;

inline constexpr const char* BOARD_DIAGNOSTICS_TITLE = "ELECTRONIC BOARD";

class BoardDiagnosticsDialog : public ConsoleForm {
    Q_OBJECT
public:
    // `status_changed` runs after a key that put a text on the console's status line.
    BoardDiagnosticsDialog(QWidget* parent, BoardBridge* bridge, std::function<void()> status_changed);

    void refresh();
    [[nodiscard]] QPlainTextEdit* text_box() const { return text_; }
    [[nodiscard]] StyledOptionMenu* orientation_menu() const { return orientation_; }
    // The keys of the row of choices as it stands, by caption ("ASK /DEV/TTYUSB0", "CALIBRATE" ...).
    [[nodiscard]] std::vector<std::string> choice_captions() const;

private:
    void _rebuild_choices();
    void _add_choice_key(const std::string& caption, std::function<void()> command, int refresh_after_ms);
    void _toggle_trace();
    void _export();
    void _told();

    BoardBridge* bridge_;
    std::function<void()> status_changed_;
    QPlainTextEdit* text_ = nullptr;
    QHBoxLayout* choices_ = nullptr;
    std::vector<std::string> choice_captions_;
    StyledOptionMenu* orientation_ = nullptr;
    KeyCap* trace_key_ = nullptr;
    QTimer refresh_timer_;
};

}  // namespace kx
