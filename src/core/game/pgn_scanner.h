#pragma once
// Splits PGN text into games without reading their moves, for a list of a large collection: where
// each game begins and ends and the tags a list shows. Game boundaries follow the chess library's
// reader (tags, then move text up to a result at the top level, the next game's '[' or the end;
// comments, ';' lines, '%' lines and side lines passed), so a game's bytes read on their own give the
// same game. Text that is not PGN gives no games: a game counts when it has a readable tag, or,
// without tags, when the first token of its move text (comments aside) is a move number and it holds
// no control characters.
//
// The text is fed in pieces of any size; memory stays bounded whatever the input (values are kept
// up to LIST_VALUE_LIMIT bytes). One thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/text_encoding.h"

namespace kx {

// The tags a game list shows, in its column order.
enum class ListField { white, black, result, date, event };
inline constexpr std::size_t LIST_FIELD_COUNT = 5;
inline constexpr std::array<std::string_view, LIST_FIELD_COUNT> LIST_FIELD_TAGS = {"White", "Black", "Result", "Date",
                                                                                   "Event"};
// Longer values are cut in the list (the game itself keeps them whole).
inline constexpr std::size_t LIST_VALUE_LIMIT = 200;

struct ScannedGame {
    std::uint64_t offset = 0;                          // of its first byte in the text
    std::uint64_t length = 0;                          // up to the next game or the end
    std::array<std::string, LIST_FIELD_COUNT> values;  // UTF-8 (see text_encoding.h), empty when missing
};

class PgnScanner {
public:
    using Emit = std::function<void(ScannedGame&&)>;
    explicit PgnScanner(Emit on_game) : emit_(std::move(on_game)) {}

    void feed(std::string_view bytes);
    // The end of the text: emits the last game.
    void finish();

private:
    enum class State {
        between,     // before a game: blanks, ';' and '%' lines
        tag_name,    // after '['
        tag_value,   // inside the quotes
        tag_escape,  // after '\' in the quotes
        tag_close,   // after the closing quote, before ']'
        tags_gap,    // after a tag: another tag or the move text
        moves,
        comment,       // { ... }
        line_comment,  // ; or % to the line end
    };

    void _byte(char c);
    // Passes the plain run of move text from `p` (ASCII moves, numbers and blanks) in one loop: the
    // bulk of a collection. Returns where the run ends.
    const char* _move_text_run(const char* p, const char* end);
    // Likewise the plain run of a tag value (ASCII without quotes or backslashes).
    const char* _tag_value_run(const char* p, const char* end);
    void _step(char c);
    void _between(char c);
    void _tag_byte(char c);
    void _move_text_byte(char c);
    void _begin_game();
    void _end_game(std::uint64_t end);
    void _bad_tag(char c);
    void _start_token(char c);
    void _add_to_token(const char* bytes, std::size_t count);
    void _token_end();

    Emit emit_;
    State state_ = State::between;
    State after_line_comment_ = State::between;
    std::uint64_t position_ = 0;  // of the byte being stepped
    bool at_line_start_ = true;

    bool in_game_ = false;
    bool has_tag_ = false;
    bool first_token_seen_ = false;
    bool numbered_start_ = false;  // the move text's first token (comments aside) begins with a digit
    bool control_bytes_ = false;
    ScannedGame game_;
    std::array<std::string, LIST_FIELD_COUNT> raw_;
    Utf8Validator utf8_;

    std::string tag_name_;
    bool tag_name_ended_ = false;
    std::string tag_value_;
    std::size_t wanted_field_ = LIST_FIELD_COUNT;  // LIST_FIELD_COUNT: a tag the list does not show

    int depth_ = 0;  // of side lines
    bool token_started_ = false;
    std::array<char, 8> token_{};  // enough for the longest result, "1/2-1/2"
    std::size_t token_length_ = 0;
};

}  // namespace kx
