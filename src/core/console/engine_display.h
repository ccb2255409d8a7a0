#pragma once
// What the ENGINE OUTPUT box shows, as text: the formatting of search numbers and main lines, the
// lines of the dot-matrix LCD (header, numbers, main line, paged when they do not fit), the depth
// table and the raw protocol log. The widget (ui/engine_output_box.h) only draws these texts.
//
// Pure functions over values the controller gathers on the user-interface thread. Any thread may
// call them; the SAN cache inside `_pv_as_san` has its own lock.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/engine_adapter.h"
#include "core/machine/machine_display.h"
#include "core/engine/uci_info.h"

namespace kx {

inline constexpr int ENGINE_DISPLAY_INTERVAL_MS = 2000;  // page tick
inline constexpr int MACHINE_DISPLAY_INTERVAL_MS = 300;  // machine display tick
inline constexpr std::string_view ENGINE_OUTPUT_HEADER = "DEP/SEL   SCORE   TIME  NODES  MAIN LINE";
inline constexpr std::string_view MACHINE_DISPLAY_HEADER = "TIME     DISPLAY";
inline constexpr std::size_t TABLE_CONTINUATION_CHARS = 18;
inline constexpr std::size_t TABLE_FALLBACK_INDENT_CHARS = 4;
// The width at which the controller reads an emulated machine's LCD rows; the LCD cuts them to its
// own columns, which gives the same text as reading them at that width.
inline constexpr std::size_t MACHINE_LCD_COLUMNS = 40;
inline constexpr std::size_t SAN_CACHE_LIMIT = 500;
inline constexpr std::string_view BOOK_MOVE_TEXT = "BOOK MOVE";
inline constexpr std::string_view NO_ENGINE_LABEL = "ENGINE";

// "--" without a score; "+0.31", "-1.20" for centipawns; "MATE +3". A bound reads as the score.
[[nodiscard]] std::string _format_evaluation(const std::optional<Score>& score);
// Empty without a time; "0.4s" below ten seconds, "12s" from there on.
[[nodiscard]] std::string _format_search_time(std::optional<long long> ms);
// Empty without a count; "2.8M", "147k" or the count itself.
[[nodiscard]] std::string _format_nodes(std::optional<long long> nodes);
// The UCI moves of `pv` in SAN from the position `fen`, up to the first move that does not read or
// is not legal there; with `numbered`, "11.Re1 b5 12.Bb3" and "11...b5 12.Bb3". When no move could
// be written: `pv` itself, or "--" when it is empty.
[[nodiscard]] std::string _pv_as_san(std::string_view pv, bool numbered, std::string_view fen);
// One row of the depth table, aligned under ENGINE_OUTPUT_HEADER; the main line is read from `fen`.
[[nodiscard]] std::string _engine_output_row(const SearchInfo& row, std::string_view fen);
// "1:07": minutes (not limited to 59) and two-digit seconds; negative counts as 0.
[[nodiscard]] std::string _since(double seconds);
// The words of `text` filled into lines of at most `width` characters; a longer word stands alone.
[[nodiscard]] std::vector<std::string> _wrap_words(std::string_view text, int width);

// The LCD's header: name and role, the status, the opening (Starting Position and Unclassified left
// out). Widths are in characters (UTF-8 code points).
[[nodiscard]] std::vector<std::string> engine_display_header(std::string_view engine_name, std::string_view role,
                                                             std::string_view status, std::string_view opening,
                                                             int width);
// The numbers of the latest depth, fitted to `height` lines.
[[nodiscard]] std::vector<std::string> engine_display_numbers(const SearchInfo& info, int width, int height);
// "+3.47 7/12 2.8s 911k 326k/S", as many of these as fit the width.
[[nodiscard]] std::string engine_display_summary(const SearchInfo& info, int width);
// The LCD's lines below any pinned rows: with `rotating`, the header and one page of the readout
// (`page` is the page counter); without, the summary and the main line over the header. The numbers
// are fitted to the lines a page leaves them, so that they take one page.
[[nodiscard]] std::vector<std::string> engine_display_screen(const std::vector<std::string>& header,
                                                             const SearchInfo& info, std::string_view main_line,
                                                             bool book, int width, int height, bool rotating,
                                                             long long page);

// Everything the box is drawn from; the controller fills it on the user-interface thread from the
// engine adapter, its machine display, the game and the console.
struct EngineDisplayData {
    std::string engine_name;  // the engine's label as the user knows it; empty: "ENGINE"
    std::string role;         // engine_role() of core/board_status.h
    std::string status;       // the console's status line
    std::string opening;      // OpeningDatabase::lookup of the game's moves
    // White's and Black's player names while an engine match is shown on the board (an empty name
    // stands for "WHITE" or "BLACK").
    std::optional<std::pair<std::string, std::string>> match;
    // The electronic board's header row for a width in characters, when it has one.
    std::function<std::optional<std::string>(int width)> board_header;

    SearchInfo status_info;               // get_status()
    std::vector<SearchInfo> rows;         // get_search_rows(), oldest first
    std::string search_fen;               // get_search_fen()
    std::string position_fen;             // the game's current position, for rows without a search position
    bool book = false;                    // is_book_move()
    std::vector<std::string> output;      // get_output()
    std::vector<TimedLine> timed_output;  // get_timed_output()

    // An emulated machine's display; all empty for an ordinary engine.
    std::string machine_text;                      // the settled digit text
    std::vector<std::string> machine_lcd_rows;     // LCD rows at MACHINE_LCD_COLUMNS
    std::vector<DisplayHistoryEntry> machine_log;  // texts with seconds since the process started

    std::vector<std::string> question;      // a question on the display, or empty
    std::vector<std::string> coach_notice;  // the coach's verdict, or empty
};

// The latest search record updated with the last search row.
[[nodiscard]] SearchInfo shown_record(const EngineDisplayData& data);

// The LCD's lines for a module of `columns` x `rows` characters at the page counter `page`.
[[nodiscard]] std::vector<std::string> engine_display_lines(const EngineDisplayData& data, int columns, int rows,
                                                            bool rotating, long long page);

struct EngineTable {
    std::string header;  // shown in the muted colour; empty: the box stays empty
    std::vector<std::string> lines;
    // Where continuation lines of a long line may start: the header's characters up to its last column.
    std::size_t indent_column = 0;
    bool machine = false;  // the emulated machine's display texts rather than depth rows
};
// The TABLE view: a row per depth, else the emulated machine's display texts with their times.
[[nodiscard]] EngineTable engine_table(const EngineDisplayData& data);

// The RAW LOG view: the protocol lines, or for a machine with a display history its texts and the
// protocol lines by time, the last RAW_OUTPUT_LINES, each after its time.
[[nodiscard]] std::vector<std::string> engine_raw_log(const EngineDisplayData& data);

}  // namespace kx
