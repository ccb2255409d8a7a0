#pragma once
// The right panel's arithmetic: its width and scale, the text size of its two text boxes, how its
// height is shared between the clock, the engine output box and the move list, the two sashes, the
// text keys, the start-up check of a saved layout and the size the window is fitted to.
//
// Pure functions: what the toolkit measures (requested heights, line spacings) is passed in, so the
// rules can be checked without a window. Any thread.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/app_config.h"

namespace kx {

inline constexpr int PANEL_BASE_WIDTH = 340;  // the STANDARD view's default; scale 1.0
inline constexpr std::pair<int, int> PANEL_WIDTH_RANGE{300, 720};
inline constexpr int TABLET_PANEL_WIDTH = 400;   // the MAXIMIZED view's default
inline constexpr double PANEL_SCALE_GAIN = 0.6;  // share of the width's growth the scale follows
inline constexpr double PANEL_SCALE_MIN = 0.85;
inline constexpr int TEXT_FONT_BASE = 10;  // points at scale 1.0
inline constexpr int TEXT_FONT_MIN = 7;
inline constexpr int TEXT_FONT_MAX = 28;
inline constexpr std::pair<int, int> TEXT_FONT_DELTA_RANGE{-3, 12};
inline constexpr int ENGINE_OUTPUT_MIN_LINES = 3;
inline constexpr int ENGINE_OUTPUT_MIN_PX = 64;
inline constexpr int ENGINE_OUTPUT_MAX_SAVED_PX = 1200;  // a larger saved height is not taken
inline constexpr int ENGINE_OUTPUT_DEFAULT_PX = 80;
inline constexpr std::pair<int, int> ENGINE_OUTPUT_SAVED_LINES{3, 40};  // the older line-count setting
inline constexpr int MOVE_LIST_MIN_LINES = 4;
inline constexpr int TABLET_MOVE_LIST_MIN_LINES = 2;
inline constexpr double CLOCK_HEIGHT_FLOOR = 0.5;
inline constexpr int CLOCK_CAP_FROM_HEIGHT = 200;  // a shorter panel is not measured yet
inline constexpr int PANEL_HEIGHT_RESERVE = 300;   // what the panel needs besides the clock, unmeasured
inline constexpr int BOARD_ROOM = 620;             // window width kept for the board and chrome
inline constexpr int LINE_SPACING_FALLBACK = 14;
inline constexpr int TEXT_BOX_EXTRA = 4;
inline constexpr int WINDOW_FIT_MIN_WIDTH = 900;
inline constexpr int WINDOW_FIT_MIN_HEIGHT = 560;
inline constexpr int SCREEN_WIDTH_MARGIN = 40;
inline constexpr int SCREEN_HEIGHT_MARGIN = 140;
inline constexpr int RESET_WINDOW_WIDTH = 1100;
inline constexpr int RESET_WINDOW_HEIGHT = 680;
inline constexpr int WINDOW_RESIZE_SETTLE_MS = 120;

// ---- Widths, scale and text size ----

// Limited to PANEL_WIDTH_RANGE; a value that is not a number (a JSON text, null, NaN) becomes 340,
// a fraction loses its fractional part.
[[nodiscard]] int _clamp_panel_width(double width);
[[nodiscard]] int _clamp_panel_width(const Json& value);
[[nodiscard]] int _default_panel_width(bool tablet);
// max(0.85, 1 + (clamped width / 340 - 1) x 0.6): 300 gives about 0.929, 720 about 1.671.
[[nodiscard]] double _panel_scale_for(int width);
// max(7, min(28, round(10 x scale) + delta)). For the effective width this is the requested text size.
[[nodiscard]] int _panel_font_size(int width, int delta);
// The text keys' saved offset: a number loses its fraction, an empty or unreadable value is 0;
// limited to TEXT_FONT_DELTA_RANGE.
[[nodiscard]] int _clamp_text_font_delta(const Json& value);
// The view's preference, clamped; once the window exists (its width given), at most window width - 620
// when that room is 300 or more. The saved preference itself is untouched.
[[nodiscard]] int _effective_panel_width(int preference, std::optional<int> window_width);
// The scale for the effective width, capped on a panel taller than 200 pixels at
// max(0.5, (panel height - reserve) / the clock window's height at scale 1), so the clock gives way first.
[[nodiscard]] double _panel_scale(int effective_width, int panel_height, int reserve, double clock_height_at_one);

// ---- Heights ----

// Line spacing of the engine output box's font and of the move list's font at one size.
struct TextLineHeights {
    int output = LINE_SPACING_FALLBACK;
    int move = LINE_SPACING_FALLBACK;
};
using LineHeightsAt = std::function<TextLineHeights(int points)>;

// The panel's needs apart from the clock, from the widgets' requested sizes as they stand.
struct ReserveMeasures {
    int panel_requested = 0;
    int lower_requested = 0;
    std::optional<int> clock_requested;  // nothing while the clock is hidden
    int clock_margin = 16;               // the clock panel's space below it (16 / 6)
    int output_requested = 0;
    int output_lines = 0;
    int output_line_height = 0;  // at the size in use
    int move_requested = 0;
    int move_lines = 0;
    int move_line_height = 0;  // at the size in use
};
// Besides the lower area, plus the lower area with both boxes at their floors at `requested` line
// heights; PANEL_HEIGHT_RESERVE when nothing could be measured.
[[nodiscard]] int _panel_reserve_px(const std::optional<ReserveMeasures>& measures, TextLineHeights requested);

// The fewest lines of the engine output box at an output line height: max(3, ceil(64 / o)).
[[nodiscard]] int _engine_output_min_lines(int output_line_height);
// The engine output box's lines for its wanted height: max(3, round(wanted / spacing)); a spacing
// that could not be measured (0 or less) counts as 14.
[[nodiscard]] int _engine_output_lines(int wanted_px, int line_spacing);
// The wanted height at build from the "ui" section: "engine_output_px" when a whole number within
// 64 .. 1200, else "engine_output_lines" within 3 .. 40 times the line spacing of "Lucida Console" 10,
// else 80.
[[nodiscard]] int _saved_engine_output_px(const Json& ui, int lucida_console_10_spacing);

struct TextBoxFit {
    int size = TEXT_FONT_BASE;
    int output_lines = ENGINE_OUTPUT_MIN_LINES;
    bool operator==(const TextBoxFit&) const = default;
};
// The text size (from `size` down to 7) and output lines for which the output box's floor fits
// `budget` beside `move_lines` (default 4) of the move list.
[[nodiscard]] TextBoxFit _fit_text_boxes(int budget, int wanted_px, int size, const LineHeightsAt& line_heights,
                                         int extra = TEXT_BOX_EXTRA, std::optional<int> move_lines = std::nullopt);
// The largest of `floors` that leaves the output box its fewest lines at `size`; the smallest when
// none does. A short panel shortens the move list before it reduces the text.
[[nodiscard]] int _move_list_floor(int budget, int size, const LineHeightsAt& line_heights, int extra,
                                   const std::vector<int>& floors);

// What the lower area measures once the move list stands at its view's floor.
struct LowerAreaMeasures {
    int lower_height = 0;  // actual
    int lower_requested = 0;
    int output_requested = 0;
    int output_lines = 0;
    int move_frame_requested = 0;
    int move_requested = 0;
    int move_lines = 0;
};
struct LowerAreaFit {
    int move_lines = 0;
    int text_size = 0;
    int output_lines = 0;
    bool operator==(const LowerAreaFit&) const = default;
};
// The move list's lines, the text size and the output lines for the lower area; `current_size` is
// the size the measures were taken at.
[[nodiscard]] LowerAreaFit _plan_lower_area(const LowerAreaMeasures& measures, int current_size, int requested_size,
                                            int wanted_px, const LineHeightsAt& line_heights, bool tablet);

// ---- Keys and sashes ----

// The "+" (step 1) and "-" (step -1) keys: the new offset, or nothing when the key does nothing ("+"
// while the fit holds the text below its requested size). Held down, "-" takes the requested size one
// point below the size in use.
[[nodiscard]] std::optional<int> _nudge_text_font(int step, int delta, int size_in_use, int effective_width);

// The widest the panel sash may make the panel: max(300, min(720, window width - 620)).
[[nodiscard]] int _panel_sash_limit(int window_width);
// Dragging left widens the panel.
[[nodiscard]] int _panel_sash_width(int start_width, int start_x, int pointer_x, int limit);

struct OutputSashMeasures {
    int output_lines = 0;
    int output_line_height = 0;
    int move_requested = 0;
    int move_lines = 0;
    int move_floor_lines = MOVE_LIST_MIN_LINES;
    int move_line_height = 0;
    int move_height = 0;  // actual
};
struct OutputSashDrag {
    int start_y = 0;
    int current = 0;
    int maximum = 0;
    int line_height = 0;
};
[[nodiscard]] OutputSashDrag _output_sash_press(int pointer_y, const OutputSashMeasures& measures);
// The engine output box's wanted height: dragging down takes the move list's spare lines, never
// below 64 pixels nor past the move list's floor.
[[nodiscard]] int _output_sash_wanted(const OutputSashDrag& drag, int pointer_y);

// ---- Window ----

// Whether the view's panel width, the text offset or the wanted output height differ from the defaults.
[[nodiscard]] bool _is_custom_layout(bool tablet, int panel_width, int text_delta, int engine_output_px);

struct WindowFitMeasures {
    int needed_height = 0;  // the right panel's requested height, the clock counted as shown
    int window_width = 0;
    int window_height = 0;
    int panel_height = 0;  // actual
    int fascia_width = 0;  // the fascia canvas; 0 in the MAXIMIZED view
    int header_width = 0;  // the fascia's minimum width; 0 in the MAXIMIZED view
    int screen_width = 0;
    int screen_height = 0;
};
struct WindowFit {
    int min_width = 0;
    int min_height = 0;
    int width = 0;  // the window's size afterwards: grown where the minimum exceeds it
    int height = 0;
    bool operator==(const WindowFit&) const = default;
};
[[nodiscard]] WindowFit _window_fit_size(const WindowFitMeasures& measures);
// RESET LAYOUT's window height: min(680, max(560, screen height - 140)); the width is RESET_WINDOW_WIDTH.
[[nodiscard]] int _reset_window_height(int screen_height);

}  // namespace kx
