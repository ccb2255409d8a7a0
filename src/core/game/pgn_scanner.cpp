#include "core/game/pgn_scanner.h"

#include <algorithm>

#include "core/base/text_helpers.h"

namespace kx {

namespace {

// Tag names longer than this are no tag the list shows; they are not kept whole.
constexpr std::size_t TAG_NAME_LIMIT = 16;
// Bytes of a value kept before it is cut to LIST_VALUE_LIMIT: a character begun within the limit is
// whole, so the cut falls between characters.
constexpr std::size_t RAW_VALUE_LIMIT = LIST_VALUE_LIMIT + 3;
constexpr std::string_view RESULTS[] = {"1-0", "0-1", "1/2-1/2", "1/2"};
// A token's length once it cannot be a result: longer than any, or not beginning like one.
constexpr std::size_t NOT_A_RESULT = 9;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

constexpr bool _is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
constexpr bool _is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool _is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || _is_digit(c) || c == '_';
}
// Bytes that end a move-text token, as the reader has them.
constexpr bool _ends_token(char c) {
    return _is_blank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']' ||
           c == '$' || c == '"';
}
constexpr bool _is_control(unsigned char byte) { return byte < 0x20 && !_is_blank(static_cast<char>(byte)); }

// What the plain run of move text does with a byte: keeps it in the token, ends the token, or leaves
// it to the byte-by-byte path (delimiters, '%', control bytes and anything beyond ASCII).
enum class ByteKind : std::uint8_t { token, blank, other };
constexpr std::array<ByteKind, 256> make_byte_kinds() {
    std::array<ByteKind, 256> kinds{};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        kinds[std::size_t(byte)] = _is_blank(c)                                                ? ByteKind::blank
                                   : byte < 0x20 || byte >= 0x7F || _ends_token(c) || c == '%' ? ByteKind::other
                                                                                               : ByteKind::token;
    }
    return kinds;
}
constexpr std::array<ByteKind, 256> BYTE_KINDS = make_byte_kinds();

// At most `limit` bytes of UTF-8 `text`, cut between characters.
void _cut(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t end = limit;
    while (end > 0 && is_utf8_continuation(text[end])) --end;
    text.resize(end);
}

}  // namespace

// Only a token that may be a result is kept: the others are counted past without a copy.
void PgnScanner::_start_token(char c) {
    if (!has_tag_ && !first_token_seen_) {
        first_token_seen_ = true;
        numbered_start_ = _is_digit(c);
    }
    token_started_ = true;
    token_length_ = c == '0' || c == '1' ? 0 : NOT_A_RESULT;
}

void PgnScanner::_add_to_token(const char* bytes, std::size_t count) {
    if (token_length_ == NOT_A_RESULT) return;
    if (token_length_ + count > token_.size()) {
        token_length_ = NOT_A_RESULT;
        return;
    }
    std::copy(bytes, bytes + count, token_.begin() + static_cast<std::ptrdiff_t>(token_length_));
    token_length_ += count;
}

void PgnScanner::_token_end() {
    if (!token_started_) return;
    token_started_ = false;
    if (depth_ > 0 || token_length_ >= NOT_A_RESULT) return;
    const std::string_view token(token_.data(), token_length_);
    if (std::find(std::begin(RESULTS), std::end(RESULTS), token) != std::end(RESULTS)) state_ = State::between;
}

void PgnScanner::feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        if (state_ == State::moves && utf8_.settled()) {
            p = _move_text_run(p, end);
            if (p == end) break;
        } else if (state_ == State::tag_value && utf8_.settled()) {
            p = _tag_value_run(p, end);
            if (p == end) break;
        }
        _byte(*p++);
    }
}

void PgnScanner::_byte(char c) {
    _step(c);
    if (in_game_) {
        const auto byte = static_cast<unsigned char>(c);
        utf8_.feed(byte);
        if (_is_control(byte)) control_bytes_ = true;
    }
    at_line_start_ = c == '\n';
    ++position_;
}

const char* PgnScanner::_move_text_run(const char* p, const char* end) {
    const char* const start = p;
    const auto kind = [](const char* at) { return BYTE_KINDS[static_cast<unsigned char>(*at)]; };
    while (p < end) {
        const ByteKind first = kind(p);
        if (first == ByteKind::token) {
            if (!token_started_) {
                if (*p == '*') break;
                _start_token(*p);
            }
            const char* const token = p;
            while (p < end && kind(p) == ByteKind::token) ++p;
            _add_to_token(token, static_cast<std::size_t>(p - token));
        } else if (first == ByteKind::blank) {
            if (token_started_) {
                _token_end();
                if (state_ != State::moves) {  // a result; the blank after it needs nothing more
                    ++p;
                    break;
                }
            }
            while (p < end && kind(p) == ByteKind::blank) ++p;
        } else {
            break;
        }
    }
    if (p > start) {
        at_line_start_ = p[-1] == '\n';
        position_ += static_cast<std::uint64_t>(p - start);
    }
    return p;
}

void PgnScanner::finish() {
    if (state_ == State::moves) _token_end();
    if (in_game_) _end_game(position_);
}

const char* PgnScanner::_tag_value_run(const char* p, const char* end) {
    const char* const start = p;
    while (p < end) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') break;
        ++p;
    }
    const auto run = static_cast<std::size_t>(p - start);
    if (wanted_field_ < LIST_FIELD_COUNT && tag_value_.size() < RAW_VALUE_LIMIT)
        tag_value_.append(start, std::min(run, RAW_VALUE_LIMIT - tag_value_.size()));
    if (run > 0) {
        at_line_start_ = false;
        position_ += run;
    }
    return p;
}

void PgnScanner::_step(char c) {
    switch (state_) {
        case State::between:
            _between(c);
            return;
        case State::tag_name:
        case State::tag_value:
        case State::tag_escape:
        case State::tag_close:
        case State::tags_gap:
            _tag_byte(c);
            return;
        case State::moves:
            _move_text_byte(c);
            return;
        case State::comment:
            if (c == '}') state_ = State::moves;
            return;
        case State::line_comment:
            if (c == '\n') state_ = after_line_comment_;
            return;
    }
}

void PgnScanner::_between(char c) {
    if (_is_blank(c)) return;
    if (position_ < BYTE_ORDER_MARK.size() && c == BYTE_ORDER_MARK[position_]) return;
    if (c == ';' || (c == '%' && at_line_start_)) {
        after_line_comment_ = State::between;
        state_ = State::line_comment;
        return;
    }
    if (in_game_) _end_game(position_);
    _begin_game();
    if (c == '[') {
        state_ = State::tag_name;
        return;
    }
    state_ = State::moves;
    _move_text_byte(c);
}

void PgnScanner::_tag_byte(char c) {
    switch (state_) {
        case State::tag_name:
            if (_is_name_char(c) && !tag_name_ended_) {
                if (tag_name_.size() < TAG_NAME_LIMIT) tag_name_ += c;
            } else if (c == ' ' || c == '\t') {
                tag_name_ended_ = !tag_name_.empty();
            } else if (c == '"' && !tag_name_.empty()) {
                const auto* found = std::find(LIST_FIELD_TAGS.begin(), LIST_FIELD_TAGS.end(), tag_name_);
                wanted_field_ = static_cast<std::size_t>(found - LIST_FIELD_TAGS.begin());
                tag_value_.clear();
                state_ = State::tag_value;
            } else {
                _bad_tag(c);
            }
            return;
        case State::tag_value:
            if (c == '"') {
                state_ = State::tag_close;
            } else if (c == '\\') {
                state_ = State::tag_escape;
            } else if (c == '\n') {
                _bad_tag(c);
            } else if (wanted_field_ < LIST_FIELD_COUNT && tag_value_.size() < RAW_VALUE_LIMIT) {
                tag_value_ += c;
            }
            return;
        case State::tag_escape:
            if (c == '\n') {
                _bad_tag(c);
                return;
            }
            if (wanted_field_ < LIST_FIELD_COUNT && tag_value_.size() < RAW_VALUE_LIMIT) tag_value_ += c;
            state_ = State::tag_value;
            return;
        case State::tag_close:
            if (c == ']') {
                has_tag_ = true;
                // The first of two equal tags wins, as it does for the game read whole.
                if (wanted_field_ < LIST_FIELD_COUNT && raw_[wanted_field_].empty()) raw_[wanted_field_] = tag_value_;
                state_ = State::tags_gap;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                _bad_tag(c);
            }
            return;
        case State::tags_gap:
            if (_is_blank(c)) return;
            if (c == ';' || (c == '%' && at_line_start_)) {
                after_line_comment_ = State::tags_gap;
                state_ = State::line_comment;
            } else if (c == '[') {
                tag_name_.clear();
                tag_name_ended_ = false;
                state_ = State::tag_name;
            } else {
                state_ = State::moves;
                _move_text_byte(c);
            }
            return;
        default:
            return;
    }
}

// A broken tag is read past as move text: the game still counts when an earlier tag was readable,
// and the next '[' begins the next game.
void PgnScanner::_bad_tag(char c) {
    state_ = State::moves;
    _move_text_byte(c);
}

void PgnScanner::_move_text_byte(char c) {
    if (c == '%' && at_line_start_) {  // a line end came before: no token is open
        after_line_comment_ = State::moves;
        state_ = State::line_comment;
        return;
    }
    if (!_ends_token(c)) {
        if (!token_started_) {
            if (c == '*' && depth_ == 0) {
                state_ = State::between;
                return;
            }
            _start_token(c);
        }
        _add_to_token(&c, 1);
        return;
    }
    _token_end();
    if (state_ == State::between) {  // a result ended the game
        _between(c);
        return;
    }
    switch (c) {
        case '{':
            state_ = State::comment;
            return;
        case ';':
            after_line_comment_ = State::moves;
            state_ = State::line_comment;
            return;
        case '(':
            ++depth_;
            return;
        case ')':
            if (depth_ > 0) --depth_;
            return;
        case '[':
            // The next game's tags; inside a side line only at a line start, where the reader gives
            // the side line up.
            if (depth_ > 0 && !at_line_start_) return;
            _end_game(position_);
            _begin_game();
            state_ = State::tag_name;
            return;
        default:
            return;
    }
}

void PgnScanner::_begin_game() {
    in_game_ = true;
    has_tag_ = false;
    numbered_start_ = false;
    first_token_seen_ = false;
    control_bytes_ = false;
    utf8_.reset();
    game_ = ScannedGame{};
    game_.offset = position_;
    for (std::string& value : raw_) value.clear();
    tag_name_.clear();
    tag_name_ended_ = false;
    depth_ = 0;
    token_started_ = false;
}

void PgnScanner::_end_game(std::uint64_t end) {
    in_game_ = false;
    if (!has_tag_ && !(numbered_start_ && !control_bytes_)) return;
    game_.length = end - game_.offset;
    const bool utf8 = utf8_.valid();
    for (std::size_t i = 0; i < LIST_FIELD_COUNT; ++i) {
        game_.values[i] = utf8 ? raw_[i] : windows1252_to_utf8(raw_[i]);
        _cut(game_.values[i], LIST_VALUE_LIMIT);
    }
    emit_(std::move(game_));
}

}  // namespace kx
