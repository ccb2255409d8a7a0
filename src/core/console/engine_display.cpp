/*
 * Turns an engine's search records, status and machine display into lines of text for three views:
 * a small LCD screen, a table of search rows and a raw log. For the LCD, engine_display_lines
 * merges the newest record, builds a header, sets aside the pinned machine rows and lets
 * engine_display_screen fit or page the rest into the height left. engine_table and engine_raw_log
 * read the same EngineDisplayData but do not depend on the LCD path. The formatting helpers are
 * shared, and the one lasting state is the cache of converted main lines in _pv_as_san, guarded by
 * a mutex.
 */
#include "core/console/engine_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "core/base/text_helpers.h"
#include "core/chess/fen.h"
#include "core/chess/san.h"
#include "core/chess/uci_move.h"
#include "core/console/console_options.h"
#include "core/game/opening_names.h"

namespace kx {

namespace {

// Widths on the LCD and in the table count characters, and names may hold accented letters.
std::string _left(std::string_view text, std::size_t width) {
    // Only pads: a text longer than `width` comes back whole, which shifts what follows it but
    // loses no character.
    const std::size_t length = utf8_length(text);
    return std::string(text) + std::string(width > length ? width - length : 0, ' ');
}

std::string _right(std::string_view text, std::size_t width) {
    const std::size_t length = utf8_length(text);
    return std::string(width > length ? width - length : 0, ' ') + std::string(text);
}

std::string _strip_right(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t");
    // A text of blanks alone becomes empty, which is how _pinned_rows recognises an LCD with
    // nothing on it.
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool _space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into `text`, so they must not outlive the string behind it.
std::vector<std::string_view> _words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && _space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !_space(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Capitals of ASCII and of the accented letters of Latin-1 (the LCD has the German ones).
std::string _capitals(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result[i]);
        if (byte >= 'a' && byte <= 'z') {
            result[i] = static_cast<char>(byte - 'a' + 'A');
        } else if (byte == 0xC3 && i + 1 < result.size()) {
            const auto next = static_cast<unsigned char>(result[i + 1]);
            // In UTF-8 these small letters are C3 A0 to C3 BE and their capitals lie 0x20 lower: ü
            // is C3 BC and Ü is C3 9C. C3 B7 is the division sign and has no capital. ß (C3 9F)
            // and ÿ (C3 BF) fall outside the range and stay as they are.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) result[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return result;
}

bool _starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Zero gets a plus as well; the minus of a negative value comes from to_string.
std::string _signed(long long value) { return (value < 0 ? "" : "+") + std::to_string(value); }

std::string _printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::vector<std::string> _first(std::vector<std::string> lines, std::size_t count) {
    if (lines.size() > count) lines.resize(count);
    return lines;
}

void _append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

std::vector<std::vector<std::string>> _pages(const std::vector<std::string>& lines, int height) {
    std::vector<std::vector<std::string>> pages;
    // A height of 0 or less counts as 1, or the loop would never advance. Five lines at height 2
    // give pages of 2, 2 and 1; no lines give no pages.
    const std::size_t size = static_cast<std::size_t>(std::max(1, height));
    for (std::size_t start = 0; start < lines.size(); start += size)
        pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(start),
                           lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), start + size)));
    return pages;
}

// A record counts as a search only with a main line or a depth; a time or node count alone leaves
// the display idle.
bool _searching(const SearchInfo& info) { return info.pv.has_value() || info.depth.has_value(); }

std::string _depth_text(const SearchInfo& info) {
    std::string text = std::to_string(info.depth.value_or(0));
    if (info.seldepth) text += "/" + std::to_string(*info.seldepth);
    return text;
}

std::optional<std::string> _nodes_per_second(const SearchInfo& info) {
    // A speed of 0 is treated like a missing one, so the callers leave the figure out instead of
    // showing 0/S.
    if (!info.nps || *info.nps == 0) return std::nullopt;
    return _format_nodes(info.nps) + "/S";
}

// Main lines have to be replayed from the position that was searched; the position on display
// stands in when that is not given.
std::string _row_fen(const EngineDisplayData& data) {
    return data.search_fen.empty() ? data.position_fen : data.search_fen;
}

// The machine's LCD rows, else its digits in brackets, centred; nothing for an ordinary engine.
std::vector<std::string> _pinned_rows(const EngineDisplayData& data, int columns, int rows) {
    std::vector<std::string> pinned;
    for (const std::string& row : data.machine_lcd_rows)
        pinned.push_back(_strip_right(utf8_prefix(row, static_cast<std::size_t>(std::max(0, columns)))));
    // One row with text is enough to keep them all, blank ones included, so the machine's own
    // spacing survives. At most rows - 1 of them are pinned, to leave a line for the rest.
    if (std::any_of(pinned.begin(), pinned.end(), [](const std::string& row) { return !row.empty(); }))
        return _first(std::move(pinned), static_cast<std::size_t>(std::max(0, rows - 1)));
    if (data.machine_text.find_first_not_of(' ') == std::string::npos) return {};
    const std::string text = "[" + data.machine_text + "]";
    const long long spare = static_cast<long long>(columns) - static_cast<long long>(utf8_length(text));
    // An odd spare column goes to the left only when the screen's width is odd too: a text of 6 in
    // 15 columns gets 5 blanks before it, and a text of 5 in 16 columns also gets 5. A text wider
    // than the screen starts at the left edge.
    const long long left = spare > 0 ? spare / 2 + (spare % 2 == 1 && columns % 2 == 1 ? 1 : 0) : 0;
    return {_strip_right(std::string(static_cast<std::size_t>(left), ' ') + text)};
}

}  // namespace

std::string _format_evaluation(const std::optional<Score>& score) {
    if (!score) return "--";
    const long long value = score->value;
    if (score->kind == Score::Kind::mate) return "MATE " + _signed(value);
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The sign is written separately from the whole part, so -5 becomes -0.05 and keeps its minus
    // although 5 / 100 is 0; the added zero keeps 5 from reading as .5.
    const std::string hundredths = std::to_string(magnitude % 100);
    return (value < 0 ? "-" : "+") + std::to_string(magnitude / 100) + "." + (hundredths.size() < 2 ? "0" : "") +
           hundredths;
}

std::string _format_search_time(std::optional<long long> ms) {
    if (!ms) return {};
    const double seconds = static_cast<double>(*ms) / 1000.0;
    // Tenths are shown only below ten seconds: 9400 ms gives 9.4s and 12400 ms gives 12s.
    return _printed(seconds < 10.0 ? "%.1fs" : "%.0fs", seconds);
}

// 999 stays 999, 45300 becomes 45k and 2340000 becomes 2.3M. A missing count is an empty text,
// which leaves the table's column blank; the LCD functions write -- themselves.
std::string _format_nodes(std::optional<long long> nodes) {
    if (!nodes) return {};
    if (*nodes >= 1'000'000) return _printed("%.1fM", static_cast<double>(*nodes) / 1e6);
    if (*nodes >= 1000) return _printed("%.0fk", static_cast<double>(*nodes) / 1e3);
    return std::to_string(*nodes);
}

std::string _pv_as_san(std::string_view pv, bool numbered, std::string_view fen) {
    // The same main line is written four times a second while an engine thinks.
    static std::mutex cache_mutex;
    static std::unordered_map<std::string, std::string> cache;
    // The same moves read differently from another position or without numbers, so both are part
    // of the key.
    std::string key = std::string(fen) + '\n' + std::string(pv) + '\n' + (numbered ? '1' : '0');
    {
        // The lock is not held during the conversion. Two threads may then work out the same line,
        // which does no harm: the second emplace finds the key and changes nothing.
        std::lock_guard lock(cache_mutex);
        if (const auto found = cache.find(key); found != cache.end()) return found->second;
    }
    std::vector<std::string> moves;
    const auto parsed = chess::read_fen(fen, chess::FenMode::TOLERANT);
    if (parsed && parsed.value->is_valid()) {
        chess::Board board = *parsed.value;
        for (const std::string_view token : _words(pv)) {
            const auto move = chess::parse_uci_move(board, token);
            // The moves after an unreadable one have no known position to be read in, so the line
            // ends here and the part before it is kept.
            if (!move) break;
            // Number and side belong to the position before the move, so they are read ahead of
            // make_san_move.
            const int number = board.fullmove_number();
            const bool white = board.side_to_move() == chess::WHITE;
            std::string san = chess::make_san_move(board, *move);
            // White's moves carry the number, and Black's only at the start of the line: from
            // Black's 12th move on, it reads 12...Nf6 13.e4 e5.
            if (numbered && white)
                san = std::to_string(number) + "." + san;
            else if (numbered && moves.empty())
                san = std::to_string(number) + "..." + san;
            moves.push_back(std::move(san));
        }
    }
    std::string result;
    for (const std::string& move : moves) result += (result.empty() ? "" : " ") + move;
    // When no move could be converted, whether from a bad position or a bad first move, the
    // engine's own text is shown; a blank line becomes --.
    if (moves.empty()) result = _words(pv).empty() ? "--" : std::string(pv);
    std::lock_guard lock(cache_mutex);
    // The whole cache is dropped at once instead of tracking which entries are old. The test comes
    // before the insertion, so it can hold SAN_CACHE_LIMIT + 1 entries at most.
    if (cache.size() > SAN_CACHE_LIMIT) cache.clear();
    cache.emplace(std::move(key), result);
    return result;
}

// The fields take 3 + 4 + 8 + 7 + 7 characters and two blanks, so the main line starts after 31
// characters unless a field overflows. A missing selective depth still fills its four places.
// These widths have to agree with ENGINE_OUTPUT_HEADER, from which engine_table takes the indent.
std::string _engine_output_row(const SearchInfo& row, std::string_view fen) {
    const std::string depth = row.depth ? std::to_string(*row.depth) : std::string();
    const std::string selective = row.seldepth ? "/" + _left(std::to_string(*row.seldepth), 3) : std::string(4, ' ');
    return _right(depth, 3) + selective + _right(_format_evaluation(row.score), 8) +
           _right(_format_search_time(row.time), 7) + _right(_format_nodes(row.nodes), 7) + "  " +
           _pv_as_san(row.pv.value_or(""), true, fen);
}

// Minutes run on without hours: 3725 seconds give 62:05. Negative input and NaN fail the
// comparison with 0 and give 0:00.
std::string _since(double seconds) {
    // A day of minutes is plenty; the bound keeps the conversion defined for any input.
    const long long whole = seconds > 0 ? static_cast<long long>(std::min(seconds, 1e12)) : 0;
    const std::string tens = whole % 60 < 10 ? "0" : "";
    return std::to_string(whole / 60) + ":" + tens + std::to_string(whole % 60);
}

// Runs of white space shrink to one blank, and a blank text gives no lines. A word longer than
// `width` is not cut but stands on its own line, so a line can be wider than asked for.
std::vector<std::string> _wrap_words(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string_view word : _words(text)) {
        if (line.empty()) {
            line = word;
        } else if (static_cast<long long>(utf8_length(line) + 1 + utf8_length(word)) <= width) {
            line += ' ';
            line += word;
        } else {
            lines.push_back(std::move(line));
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> engine_display_header(std::string_view engine_name, std::string_view role,
                                               std::string_view status, std::string_view opening, int width) {
    const std::size_t columns = static_cast<std::size_t>(std::max(0, width));
    std::string shown_role(role);
    // The 8 is the length of the prefix with its blank: PLAYING WHITE becomes PLAYS WHITE.
    if (_starts_with(shown_role, "PLAYING ")) shown_role = "PLAYS " + shown_role.substr(8);
    std::string first(engine_name);
    if (!shown_role.empty()) first += (_starts_with(shown_role, "VS ") ? " " : " \u00B7 ") + shown_role;
    std::vector<std::string> lines;
    // Name and role share a line only when both fit whole; otherwise each gets its own and is cut
    // to the width. Either way the header has at least one line.
    if (utf8_length(first) <= columns) {
        lines.push_back(first);
    } else {
        lines.push_back(utf8_prefix(engine_name, columns));
        if (!shown_role.empty()) lines.push_back(utf8_prefix(shown_role, columns));
    }
    _append(lines, _first(_wrap_words(_capitals(status), width), 2));
    const std::string opening_capitals = _capitals(opening);
    // Compared in capitals, so the letter case of the two placeholder names does not matter. A
    // blank opening adds no line either.
    if (_words(opening).size() > 0 && opening_capitals != _capitals(STARTING_POSITION) &&
        opening_capitals != _capitals(UNCLASSIFIED)) {
        std::string text(opening);
        // Only a colon followed by a blank is replaced, as in Sicilian: Najdorf, which becomes
        // Sicilian, Najdorf.
        for (std::size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 2)) text[at] = ',';
        _append(lines, _first(_wrap_words(text, width), 2));
    }
    return lines;
}

std::vector<std::string> engine_display_numbers(const SearchInfo& info, int width, int height) {
    const std::size_t room = static_cast<std::size_t>(std::max(1, height));
    const std::string depth = _depth_text(info);
    const std::string evaluation = _format_evaluation(info.score);
    const std::string time = info.time ? _format_search_time(info.time) : "--";
    const std::string nodes = info.nodes ? _format_nodes(info.nodes) : "--";
    const auto nps = _nodes_per_second(info);
    // A narrow screen gets two fixed lines without most labels. If there is room for only one, the
    // evaluation, depth and time stay and the nodes go.
    if (width < 24) {
        return _first({evaluation + " " + depth + " " + time, "NODES " + nodes + (nps ? " " + *nps : "")}, room);
    }
    std::vector<std::pair<std::string, std::string>> cells{
        {"DEPTH", depth}, {"SCORE", evaluation}, {"TIME", time}, {"NODES", nodes}};
    if (nps) cells.emplace_back("NPS", *nps);
    std::vector<std::string> lines;
    // One labelled value per line when all four or five fit; otherwise they are paired in two
    // columns below.
    if (room >= cells.size()) {
        for (const auto& [label, value] : cells) lines.push_back(_left(label, 6) + " " + value);
        return lines;
    }
    std::vector<std::string> texts;
    std::size_t longest = 0;
    for (const auto& [label, value] : cells) {
        texts.push_back(label + " " + value);
        longest = std::max(longest, utf8_length(texts.back()));
    }
    // The second column starts at half the width, or two past the longest text if that is further.
    // At width 24, SCORE MATE +12 is 14 long and moves the column from 12 to 16. With a speed
    // there are five cells, and the last stands alone on the third line.
    const std::size_t column = std::max(static_cast<std::size_t>(std::max(0, width)) / 2, longest + 2);
    for (std::size_t i = 0; i < texts.size(); i += 2)
        lines.push_back(i + 1 < texts.size() ? _strip_right(_left(texts[i], column) + texts[i + 1]) : texts[i]);
    return _first(std::move(lines), room);
}

std::string engine_display_summary(const SearchInfo& info, int width) {
    std::vector<std::string> tokens{_format_evaluation(info.score), _depth_text(info),
                                    info.time ? _format_search_time(info.time) : "--",
                                    info.nodes ? _format_nodes(info.nodes) : "--"};
    if (const auto nps = _nodes_per_second(info)) tokens.push_back(*nps);
    std::string line = tokens.front();
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        // Stops at the first token that does not fit, so a shorter later one is not mistaken for
        // it. The evaluation is in the line even when it is wider than the screen.
        if (static_cast<long long>(utf8_length(line) + 1 + utf8_length(tokens[i])) > width) break;
        line += " " + tokens[i];
    }
    return line;
}

std::vector<std::string> engine_display_screen(const std::vector<std::string>& header, const SearchInfo& info,
                                               std::string_view main_line, bool book, int width, int height,
                                               bool rotating, long long page) {
    const bool searching = _searching(info);
    const std::size_t rows = static_cast<std::size_t>(std::max(1, height));
    // `page` is a running counter that may be of any size or sign: with 3 pages, 7 shows page 1
    // and -1 shows page 2, counting from 0. `pages` must not be empty, since its size is the
    // divisor.
    const auto page_of = [page](const std::vector<std::vector<std::string>>& pages) {
        const auto count = static_cast<long long>(pages.size());
        return pages[static_cast<std::size_t>(((page % count) + count) % count)];
    };
    // A still screen has no later page, so the search comes first and _first cuts from the bottom.
    // The header's second line goes ahead of its first for the same reason: it survives longer.
    if (!rotating) {
        std::vector<std::string> lines;
        if (searching) {
            lines.push_back(engine_display_summary(info, width));
            _append(lines, _wrap_words(main_line, width));
        } else if (book) {
            lines.emplace_back(BOOK_MOVE_TEXT);
        }
        if (header.size() > 1) lines.push_back(header[1]);
        if (!header.empty()) lines.push_back(header[0]);
        if (header.size() > 2) lines.insert(lines.end(), header.begin() + 2, header.end());
        return _first(std::move(lines), rows);
    }

    // The numbers are fitted to the lines left for them, so that a screen shows them compactly.
    const auto sections_for = [&](int room) {
        std::vector<std::vector<std::string>> sections;
        if (searching) {
            sections.push_back(engine_display_numbers(info, width, room));
            if (auto wrapped = _wrap_words(main_line, width); !wrapped.empty()) sections.push_back(std::move(wrapped));
        } else if (book) {
            sections.push_back({std::string(BOOK_MOVE_TEXT)});
        }
        return sections;
    };
    const int count = static_cast<int>(header.size());
    // The 1 is for the blank line under the header: 12 rows with a header of 4 leave 7. The result
    // may be negative, which engine_display_numbers takes as one row.
    const auto sections = sections_for(height - count - 1);
    std::vector<std::string> whole = header;
    if (!sections.empty()) {
        whole.emplace_back();
        for (const auto& section : sections) _append(whole, section);
    }
    // When everything fits at once, nothing turns and `page` plays no part.
    if (whole.size() <= rows) return whole;

    if (height >= 4) {
        // Looks for the fullest header that leaves two rows or more for the pages, first with a
        // blank line between and then without it. Header lines are given up from the end, but not
        // below two. With 8 rows and 7 header lines, 5 are kept, then the blank line and 2 rows.
        // From a height of 4 on, a header of two lines or fewer without the blank always leaves 2
        // rows, so the search ends with a return.
        for (const int separator : {1, 0}) {
            for (int kept = count; kept >= std::min(count, 2); --kept) {
                const int room = height - kept - separator;
                if (room < 2) continue;
                if (sections.empty()) return _first(header, rows);
                std::vector<std::vector<std::string>> pages;
                // Built again because the layout of the numbers depends on the room. Whether there
                // are sections depends only on the search and the book, so `pages` is not empty
                // here. Each section is cut by itself, and the numbers and the main line do not
                // mix on a page.
                for (const auto& section : sections_for(room)) {
                    auto cut = _pages(section, room);
                    pages.insert(pages.end(), cut.begin(), cut.end());
                }
                std::vector<std::string> screen(header.begin(), header.begin() + kept);
                if (separator) screen.emplace_back();
                _append(screen, page_of(pages));
                return screen;
            }
        }
    }
    // A module of fewer than four rows shows everything in turn.
    std::vector<std::vector<std::string>> pages = _pages(header, height);
    for (const auto& section : sections_for(height)) {
        auto cut = _pages(section, height);
        pages.insert(pages.end(), cut.begin(), cut.end());
    }
    return pages.empty() ? std::vector<std::string>() : page_of(pages);
}

SearchInfo shown_record(const EngineDisplayData& data) {
    // Merged into a copy, so the caller's status_info stays as it is.
    SearchInfo record = data.status_info;
    if (!data.rows.empty()) record.merge(data.rows.back());
    return record;
}

std::vector<std::string> engine_display_lines(const EngineDisplayData& data, int columns, int rows, bool rotating,
                                              long long page) {
    const SearchInfo record = shown_record(data);
    const bool idle = !_searching(record);
    const std::string main_line = idle ? std::string() : _pv_as_san(record.pv.value_or(""), true, _row_fen(data));

    std::string name, role;
    if (data.match) {
        name = _capitals(data.match->first.empty() ? "WHITE" : data.match->first);
        // The VS in front makes engine_display_header join the two names with a blank instead of a
        // dot.
        role = "VS " + _capitals(data.match->second.empty() ? "BLACK" : data.match->second);
    } else {
        name = _capitals(_words(data.engine_name).empty() ? NO_ENGINE_LABEL : std::string_view(data.engine_name));
        role = data.role;
    }
    std::vector<std::string> header = engine_display_header(name, role, data.status, data.opening, columns);
    if (data.board_header) {
        // The board's row goes last in the header, which makes it the first to be given up when
        // the screen gets tight. The callback may return nothing for this width.
        if (auto row = data.board_header(columns)) header.push_back(std::move(*row));
    }

    const std::vector<std::string> pinned = data.match ? std::vector<std::string>() : _pinned_rows(data, columns, rows);
    const int height = pinned.empty() ? rows : std::max(1, rows - static_cast<int>(pinned.size()));
    // Pinned rows take space from the screen, so it turns its pages even when rotation is off.
    const std::vector<std::string> screen = engine_display_screen(
        header, idle ? SearchInfo() : record, main_line, data.book, columns, height, rotating || !pinned.empty(), page);

    std::vector<std::string> lines;
    // A question hides the coach's notice. Whichever is shown pushes the rest down, and the final
    // cut to `rows` drops lines from the bottom.
    const std::vector<std::string>& above = data.question.empty() ? data.coach_notice : data.question;
    if (!above.empty()) {
        lines = above;
        lines.emplace_back();
    }
    _append(lines, pinned);
    // The screen was laid out for at least one row, but here only what is truly left counts: with
    // `rows` 1 and the machine's digits pinned, the room is 0 and the screen is left out.
    const std::size_t room = static_cast<std::size_t>(std::max(0, rows - static_cast<int>(pinned.size())));
    _append(lines, _first(screen, room));
    return _first(std::move(lines), static_cast<std::size_t>(std::max(0, rows)));
}

EngineTable engine_table(const EngineDisplayData& data) {
    std::vector<SearchInfo> rows = data.rows;
    // Until the first row arrives, a status record that already has a main line serves as the only
    // row.
    if (rows.empty() && data.status_info.pv) rows.push_back(data.status_info);
    EngineTable table;
    if (!rows.empty()) {
        table.header = ENGINE_OUTPUT_HEADER;
        // The indent is read from the header text, so the heading and the column of the main line
        // in _engine_output_row have to move together.
        table.indent_column = ENGINE_OUTPUT_HEADER.find("MAIN LINE");
        const std::string fen = _row_fen(data);
        for (const SearchInfo& row : rows) table.lines.push_back(_engine_output_row(row, fen));
    } else if (!data.machine_log.empty()) {
        table.machine = true;
        table.header = MACHINE_DISPLAY_HEADER;
        // The entries put the time in 7 characters and two blanks, so their text starts after 9;
        // the heading has to stand there too.
        table.indent_column = MACHINE_DISPLAY_HEADER.find("DISPLAY");
        for (const DisplayHistoryEntry& entry : data.machine_log)
            table.lines.push_back(_left(_since(entry.time), 7) + "  " + entry.text);
    }
    return table;
}

std::vector<std::string> engine_raw_log(const EngineDisplayData& data) {
    // Without a machine display there is nothing to interleave, and the output is returned as it
    // stands, with no times in front.
    if (data.machine_log.empty()) return data.output;
    std::vector<std::pair<double, std::string>> entries;
    for (const DisplayHistoryEntry& entry : data.machine_log)
        entries.emplace_back(entry.time, "display  " + entry.text);
    for (const TimedLine& line : data.timed_output) entries.emplace_back(line.seconds, line.line);
    // The sort is stable and the display entries were added first, so at equal times the display
    // stands before the engine's line.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The limit counts both sources together after sorting, so the oldest entries drop out,
    // whichever source they came from.
    const std::size_t start = entries.size() > RAW_OUTPUT_LINES ? entries.size() - RAW_OUTPUT_LINES : 0;
    std::vector<std::string> lines;
    for (std::size_t i = start; i < entries.size(); ++i)
        lines.push_back(_since(entries[i].first) + "  " + entries[i].second);
    return lines;
}

}  // namespace kx
