// The articles' Markdown subset: titles, subtitles, questions between asterisk pairs, body lines, and
// empty lines that add nothing.

#include "core/museum/articles.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(ArticleMarkdown, EachTrimmedLineIsOneStyledBlock) {
    const std::string markdown =
        "# The Title\n"
        "## A subtitle\r\n"
        "\n\n\n"
        "  **How did it start?**  \n"
        "It started small.\n"
        "****\n"
        "**not closed\n"
        "#no blank after the hash\n"
        "\t\n";
    const std::vector<std::pair<ArticleLineStyle, std::string>> expected{
        {ArticleLineStyle::title, "The Title"},
        {ArticleLineStyle::subtitle, "A subtitle"},
        {ArticleLineStyle::question, "How did it start?"},
        {ArticleLineStyle::body, "It started small."},
        {ArticleLineStyle::body, "****"},
        {ArticleLineStyle::body, "**not closed"},
        {ArticleLineStyle::body, "#no blank after the hash"},
    };
    const auto blocks = article_lines(markdown);
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].style, expected[i].first) << i;
        EXPECT_EQ(blocks[i].text, expected[i].second) << i;
    }
    EXPECT_TRUE(article_lines("").empty());
    EXPECT_TRUE(article_lines("\n \n\t").empty());
}

TEST(ArticleMarkdown, ArticleKeysNameTheirFiles) {
    EXPECT_EQ(article_file("treva"), "Inside the Kelmorathix 3100 \xE2\x80\x94 The Story of Treva.md");
    EXPECT_EQ(article_file("interview"),
              "Kelmorathix 3100 \xE2\x80\x94 Malverin Veskor and a Life in Computer Chess.md");
    EXPECT_EQ(article_file("../etc/passwd"), "");
}

}  // namespace
}  // namespace kx
