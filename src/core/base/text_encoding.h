#pragma once
// Old game collections were written in Latin-1 or Windows-1252, new ones in UTF-8. Text is taken as
// UTF-8 when every byte sequence of it is valid UTF-8, else as Windows-1252, which covers Latin-1's
// printable characters too. Pure; any thread.

#include <string>
#include <string_view>

namespace kx {

// Checks a byte stream fed piece by piece, so that a file need not be held whole.
class Utf8Validator {
public:
    void feed(unsigned char byte) {
        if (byte >= 0x80 || needed_ > 0) _feed_outside_ascii(byte);
    }
    // Valid so far, and no character left open at the end.
    [[nodiscard]] bool valid() const { return !broken_ && needed_ == 0; }
    // ASCII may come without being fed: no character is open, or the text is known not to be UTF-8.
    [[nodiscard]] bool settled() const { return broken_ || needed_ == 0; }
    void reset() { *this = Utf8Validator{}; }

private:
    void _feed_outside_ascii(unsigned char byte);

    int needed_ = 0;                          // continuation bytes still to come
    unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next continuation byte
    bool broken_ = false;
};

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Every byte as its Windows-1252 character, in UTF-8 (the five bytes that encoding leaves undefined
// become the control characters of the same number, as web browsers read them).
[[nodiscard]] std::string windows1252_to_utf8(std::string_view text);

// `text` itself when it is valid UTF-8, else read as Windows-1252.
[[nodiscard]] std::string utf8_or_windows1252(std::string_view text);

}  // namespace kx
