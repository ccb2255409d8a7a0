#pragma once
// The widgets of the built console, as the controller keeps them between builds. Every pointer is
// owned by the Qt parent chain under `application_shell`; a rebuild destroys the shell and starts
// from an empty set. User-interface thread only.

#include <QPointer>
#include <map>
#include <string>

class QFrame;
class QLabel;
class QTextEdit;
class QToolButton;
class QWidget;

namespace kx {

class BoardCanvas;
class ClockWindowCanvas;
class ConsoleScrollbar;
class ControlDeck;
class EngineOutputBox;
class FasciaCanvas;
class PushButton;

struct ConsoleWidgets {
    QPointer<QFrame> application_shell;
    QPointer<FasciaCanvas> header_frame;  // STANDARD view only
    QPointer<FasciaCanvas> panel_fascia;  // MAXIMIZED view only
    QPointer<ControlDeck> control_panel;
    QPointer<QWidget> main_area;
    QPointer<QFrame> match_panel;
    QPointer<BoardCanvas> board_canvas;
    QPointer<QWidget> panel_sash;
    QPointer<QFrame> info_panel;
    QPointer<QWidget> clock_panel;
    QPointer<ClockWindowCanvas> clock_window_canvas;
    QPointer<QWidget> lower_area;
    QPointer<EngineOutputBox> engine_output;
    QPointer<QWidget> display_controls;
    QPointer<QWidget> output_sash;
    QPointer<QLabel> game_header_label;
    QPointer<QWidget> game_header_gap;
    QPointer<QFrame> move_list_frame;
    QPointer<QTextEdit> move_list;
    QPointer<ConsoleScrollbar> move_list_scrollbar;
    QPointer<QToolButton> text_larger;
    QPointer<QToolButton> text_smaller;

    std::map<std::string, QPointer<PushButton>> deck_keys;  // by caption as built
    QPointer<PushButton> move_now_button;
    QPointer<PushButton> analyze_button;
    QPointer<PushButton> play_from_here_button;
    QPointer<PushButton> engine_output_view_button;
    QPointer<PushButton> engine_rotate_button;
    QPointer<PushButton> engine_backlight_button;
    QPointer<PushButton> coach_button;
    QPointer<PushButton> yes_button;
    QPointer<PushButton> no_button;
    std::map<std::string, QPointer<PushButton>> replay_keys;
};

}  // namespace kx
