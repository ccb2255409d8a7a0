#include "core/base/text_encoding.h"

#include <cstdint>

namespace kx {

namespace {

// The characters of bytes 0x80..0x9F; the rest of the upper half is Latin-1's.
constexpr std::uint16_t WINDOWS1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void _append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void Utf8Validator::_feed_outside_ascii(unsigned char byte) {
    if (broken_) return;
    if (needed_ > 0) {
        if (byte < low_ || byte > high_) {
            broken_ = true;
            return;
        }
        low_ = 0x80;
        high_ = 0xBF;
        --needed_;
        return;
    }
    if (byte < 0x80) return;
    // Lead bytes; the narrowed ranges refuse overlong forms, surrogates and code points past U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
        needed_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        needed_ = 2;
        if (byte == 0xE0) low_ = 0xA0;
        if (byte == 0xED) high_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        needed_ = 3;
        if (byte == 0xF0) low_ = 0x90;
        if (byte == 0xF4) high_ = 0x8F;
    } else {
        broken_ = true;
    }
}

bool is_valid_utf8(std::string_view text) {
    Utf8Validator validator;
    for (const char c : text) validator.feed(static_cast<unsigned char>(c));
    return validator.valid();
}

std::string windows1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        _append_utf8(out, byte >= 0x80 && byte < 0xA0 ? WINDOWS1252_HIGH[byte - 0x80] : byte);
    }
    return out;
}

std::string utf8_or_windows1252(std::string_view text) {
    return is_valid_utf8(text) ? std::string(text) : windows1252_to_utf8(text);
}

}  // namespace kx
