#include "core/console/panel_scaling.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/base/rounding.h"

namespace kx {

namespace {

// A JSON number, or a text holding a whole number, with its fraction dropped and limited to
// [low, high]; nothing for anything else.
std::optional<int> _whole_number(const Json& value, int low, int high) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        long long parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        number = static_cast<double>(parsed);
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number)) return std::nullopt;
    return static_cast<int>(std::clamp(std::trunc(number), static_cast<double>(low), static_cast<double>(high)));
}

int _at_least_one(int line_height) { return line_height > 0 ? line_height : LINE_SPACING_FALLBACK; }

}  // namespace

int _clamp_panel_width(double width) {
    if (!std::isfinite(width)) return PANEL_BASE_WIDTH;
    return static_cast<int>(std::clamp(std::trunc(width), static_cast<double>(PANEL_WIDTH_RANGE.first),
                                       static_cast<double>(PANEL_WIDTH_RANGE.second)));
}

int _clamp_panel_width(const Json& value) {
    return _whole_number(value, PANEL_WIDTH_RANGE.first, PANEL_WIDTH_RANGE.second).value_or(PANEL_BASE_WIDTH);
}

int _default_panel_width(bool tablet) { return tablet ? TABLET_PANEL_WIDTH : PANEL_BASE_WIDTH; }

double _panel_scale_for(int width) {
    const double relative = static_cast<double>(_clamp_panel_width(static_cast<double>(width))) / PANEL_BASE_WIDTH;
    return std::max(PANEL_SCALE_MIN, 1.0 + (relative - 1.0) * PANEL_SCALE_GAIN);
}

int _panel_font_size(int width, int delta) {
    return std::max(TEXT_FONT_MIN,
                    std::min(TEXT_FONT_MAX, nearest_int(TEXT_FONT_BASE * _panel_scale_for(width)) + delta));
}

int _clamp_text_font_delta(const Json& value) {
    return _whole_number(value, TEXT_FONT_DELTA_RANGE.first, TEXT_FONT_DELTA_RANGE.second).value_or(0);
}

int _effective_panel_width(int preference, std::optional<int> window_width) {
    int width = _clamp_panel_width(static_cast<double>(preference));
    if (window_width) {
        const int room = *window_width - BOARD_ROOM;
        if (room >= PANEL_WIDTH_RANGE.first) width = std::min(width, room);
    }
    return width;
}

double _panel_scale(int effective_width, int panel_height, int reserve, double clock_height_at_one) {
    double scale = _panel_scale_for(effective_width);
    if (panel_height > CLOCK_CAP_FROM_HEIGHT && clock_height_at_one > 0)
        scale = std::min(scale, std::max(CLOCK_HEIGHT_FLOOR, (panel_height - reserve) / clock_height_at_one));
    return scale;
}

int _engine_output_min_lines(int output_line_height) {
    const double o = _at_least_one(output_line_height);
    return std::max(ENGINE_OUTPUT_MIN_LINES, static_cast<int>(std::ceil(ENGINE_OUTPUT_MIN_PX / o)));
}

int _panel_reserve_px(const std::optional<ReserveMeasures>& measures, TextLineHeights requested) {
    if (!measures) return PANEL_HEIGHT_RESERVE;
    const ReserveMeasures& m = *measures;
    const int besides =
        m.panel_requested - m.lower_requested - (m.clock_requested ? *m.clock_requested : -m.clock_margin);
    const int o = _at_least_one(requested.output);
    const int box_floor = m.output_requested - m.output_lines * m.output_line_height + _engine_output_min_lines(o) * o;
    const int list_floor = m.move_requested - m.move_lines * m.move_line_height + _at_least_one(requested.move);
    const int lower_floor = m.lower_requested - m.output_requested - m.move_requested + box_floor + list_floor;
    return std::max(0, besides) + std::max(0, lower_floor);
}

int _engine_output_lines(int wanted_px, int line_spacing) {
    return std::max(ENGINE_OUTPUT_MIN_LINES, nearest_int(static_cast<double>(wanted_px) / _at_least_one(line_spacing)));
}

int _saved_engine_output_px(const Json& ui, int lucida_console_10_spacing) {
    if (!ui.is_object()) return ENGINE_OUTPUT_DEFAULT_PX;
    const auto whole = [&](const char* key, int low, int high) -> std::optional<int> {
        const auto found = ui.find(key);
        if (found == ui.end() || !found->is_number_integer()) return std::nullopt;
        const auto value = found->get<long long>();
        if (value < low || value > high) return std::nullopt;
        return static_cast<int>(value);
    };
    if (auto px = whole("engine_output_px", ENGINE_OUTPUT_MIN_PX, ENGINE_OUTPUT_MAX_SAVED_PX)) return *px;
    if (auto lines = whole("engine_output_lines", ENGINE_OUTPUT_SAVED_LINES.first, ENGINE_OUTPUT_SAVED_LINES.second))
        return *lines * _at_least_one(lucida_console_10_spacing);
    return ENGINE_OUTPUT_DEFAULT_PX;
}

TextBoxFit _fit_text_boxes(int budget, int wanted_px, int size, const LineHeightsAt& line_heights, int extra,
                           std::optional<int> move_lines) {
    for (;; --size) {
        const TextLineHeights heights = line_heights(size);
        const int o = _at_least_one(heights.output);
        const int min_lines = _engine_output_min_lines(o);
        const int wanted_lines = std::max(min_lines, nearest_int(static_cast<double>(wanted_px) / o));
        const int available = floor_div(budget - extra - move_lines.value_or(MOVE_LIST_MIN_LINES) * heights.move, o);
        if (available >= min_lines || size <= TEXT_FONT_MIN)
            return {size, std::max(min_lines, std::min(wanted_lines, available))};
    }
}

int _move_list_floor(int budget, int size, const LineHeightsAt& line_heights, int extra,
                     const std::vector<int>& floors) {
    if (floors.empty()) return 0;
    const TextLineHeights heights = line_heights(size);
    const int o = _at_least_one(heights.output);
    const int min_lines = _engine_output_min_lines(o);
    std::optional<int> best;
    for (int floor : floors)
        if (floor_div(budget - extra - floor * heights.move, o) >= min_lines && (!best || floor > *best)) best = floor;
    return best.value_or(*std::min_element(floors.begin(), floors.end()));
}

LowerAreaFit _plan_lower_area(const LowerAreaMeasures& m, int current_size, int requested_size, int wanted_px,
                              const LineHeightsAt& line_heights, bool tablet) {
    const TextLineHeights current = line_heights(current_size);
    const int extra =
        (m.output_requested - m.output_lines * current.output) + (m.move_requested - m.move_lines * current.move);
    const int overhead = m.lower_requested - m.output_requested - m.move_frame_requested;
    const int budget = m.lower_height - overhead;
    const int view_floor = tablet ? TABLET_MOVE_LIST_MIN_LINES : MOVE_LIST_MIN_LINES;
    const int move_lines = _move_list_floor(budget, requested_size, line_heights, extra, {view_floor, 2, 1});
    const TextBoxFit fit = _fit_text_boxes(budget, wanted_px, requested_size, line_heights, extra, move_lines);
    return {move_lines, fit.size, fit.output_lines};
}

std::optional<int> _nudge_text_font(int step, int delta, int size_in_use, int effective_width) {
    const bool held_down = size_in_use < _panel_font_size(effective_width, delta);
    int next = delta + step;
    if (held_down) {
        if (step > 0) return std::nullopt;
        next = size_in_use - 1 - _panel_font_size(effective_width, 0);
    }
    return std::clamp(next, TEXT_FONT_DELTA_RANGE.first, TEXT_FONT_DELTA_RANGE.second);
}

int _panel_sash_limit(int window_width) {
    return std::max(PANEL_WIDTH_RANGE.first, std::min(PANEL_WIDTH_RANGE.second, window_width - BOARD_ROOM));
}

int _panel_sash_width(int start_width, int start_x, int pointer_x, int limit) {
    return _clamp_panel_width(static_cast<double>(std::min(limit, start_width + (start_x - pointer_x))));
}

OutputSashDrag _output_sash_press(int pointer_y, const OutputSashMeasures& m) {
    const int floor = m.move_requested - (m.move_lines - m.move_floor_lines) * m.move_line_height;
    const int spare = m.move_height - floor;
    const int current = m.output_lines * m.output_line_height;
    return {pointer_y, current, current + std::max(0, spare), m.output_line_height};
}

int _output_sash_wanted(const OutputSashDrag& drag, int pointer_y) {
    return std::max(ENGINE_OUTPUT_MIN_PX, std::min(drag.maximum, drag.current + (pointer_y - drag.start_y)));
}

bool _is_custom_layout(bool tablet, int panel_width, int text_delta, int engine_output_px) {
    return panel_width != _default_panel_width(tablet) || text_delta != 0 ||
           engine_output_px != ENGINE_OUTPUT_DEFAULT_PX;
}

WindowFit _window_fit_size(const WindowFitMeasures& m) {
    const int chrome_height = m.window_height - m.panel_height;
    const int chrome_width = m.window_width - m.fascia_width;
    const int height = std::max(WINDOW_FIT_MIN_HEIGHT,
                                std::min(chrome_height + m.needed_height, m.screen_height - SCREEN_HEIGHT_MARGIN));
    const int width =
        std::max(WINDOW_FIT_MIN_WIDTH, std::min(m.header_width + chrome_width, m.screen_width - SCREEN_WIDTH_MARGIN));
    return {width, height, std::max(width, m.window_width), std::max(height, m.window_height)};
}

int _reset_window_height(int screen_height) {
    return std::min(RESET_WINDOW_HEIGHT, std::max(WINDOW_FIT_MIN_HEIGHT, screen_height - SCREEN_HEIGHT_MARGIN));
}

}  // namespace kx
