#include "core/base/text_encoding.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(TextEncoding, ValidUtf8StaysAndAnythingElseReadsAsWindows1252) {
    struct Case {
        const char* bytes;
        bool utf8;
        const char* text;
    };
    const Case cases[] = {
        {"Kasparov", true, "Kasparov"},
        {"Ljubojevi\xC4\x87", true, "Ljubojevi\xC4\x87"},
        {"J\xFCrgen Dueball", false, "J\xC3\xBCrgen Dueball"},                    // Latin-1 ü
        {"\x80 \x8A\x9C", false, "\xE2\x82\xAC \xC5\xA0\xC5\x93"},                // Windows-1252's € Š œ
        {"a\x81", false, "a\xC2\x81"},                                            // undefined in Windows-1252
        {"\xC0\x80", false, "\xC3\x80\xE2\x82\xAC"},                              // an overlong NUL is no UTF-8
        {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                  // nor is a surrogate
        {"\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // past U+10FFFF
        {"\xE2\x82", false, "\xC3\xA2\xE2\x80\x9A"},                              // a character cut off at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.utf8) << c.bytes;
        EXPECT_EQ(utf8_or_windows1252(c.bytes), c.text) << c.bytes;
    }
}

}  // namespace
}  // namespace kx
