#include "core/base/text_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

std::vector<std::string> split(const std::vector<std::string>& chunks, std::size_t limit = 100) {
    LineSplitter splitter(limit);
    std::vector<std::string> lines;
    for (const auto& chunk : chunks) splitter.feed(chunk, [&](std::string&& line) { lines.push_back(line); });
    if (auto rest = splitter.finish()) lines.push_back("<" + *rest + ">");
    return lines;
}

TEST(LineSplitter, EveryKindOfLineEndAcrossChunks) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::vector<std::string> chunks;
        Lines expected;
    };
    const Case cases[] = {
        {{"uciok\n"}, {"uciok"}},
        {{"id name X\r\n", "uciok\r\n"}, {"id name X", "uciok"}},
        {{"a\r", "\nb\r", "c\n"}, {"a", "b", "c"}},
        {{"a\r", "", "\n"}, {"a"}},
        {{"a\n\nb"}, {"a", "", "<b>"}},
        {{"best", "mo", "ve"}, {"<bestmove>"}},
        {{"a\r"}, {"a"}},
        {{""}, {}},
        {{"0123456789abc\nshort\n"}, {"0123456789", "short"}},
        {{"01234567", "89abc", "def\nnext"}, {"0123456789", "<next>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.chunks, 10), c.expected) << ::testing::PrintToString(c.chunks);
}

TEST(RepairUtf8, ReplacesEachBrokenByte) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::string R = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"K\xc3\xb6nig \xe2\x99\x9e \xf0\x9f\x98\x80", "K\xc3\xb6nig \xe2\x99\x9e \xf0\x9f\x98\x80"},
        {"a\xff"
         "b",
         "a" + R + "b"},
        {"\xc3", R},
        {"\xc0\xaf", R + R},                  // overlong
        {"\xed\xa0\x80", R + R + R},          // a surrogate
        {"\xf4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
        {"\xe2\x99", R + R},                  // cut short
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const Case& c : cases) EXPECT_EQ(repair_utf8(c.bytes), c.expected);
}

TEST(Text, TrimAndLineBreaks) {
    EXPECT_EQ(trim("  \t info depth 1 \r\n"), "info depth 1");
    EXPECT_EQ(trim(" \r\n "), "");
    EXPECT_FALSE(breaks_uci_line("C:/books/a b.bin"));
    for (const std::string& text : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_TRUE(breaks_uci_line(text));
    }
}

}  // namespace
}  // namespace kx
