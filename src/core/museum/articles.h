#pragma once
// The program's reading material: the two articles delivered as Markdown files in the packaged data
// folder, the interview's portrait, and the reading of the small Markdown subset they are written in.
// Pure functions; any thread.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct ArticleFile {
    std::string_view key;
    std::string_view file;  // UTF-8
};
inline constexpr std::array<ArticleFile, 2> ARTICLE_FILES{{
    {"treva", "Inside the Kelmorathix 3100 \xE2\x80\x94 The Story of Treva.md"},
    {"interview", "Kelmorathix 3100 \xE2\x80\x94 Malverin Veskor and a Life in Computer Chess.md"},
}};
inline constexpr std::string_view PORTRAIT_FILE = "Lorvent.png";

// The file of an article key; empty for an unknown key.
[[nodiscard]] std::string_view article_file(std::string_view key);

enum class ArticleLineStyle { title, subtitle, question, body };
struct ArticleLine {
    ArticleLineStyle style;
    std::string text;
};

// Each non-empty trimmed line is one block: "# " a title, "## " a subtitle, a line between two pairs
// of asterisks a question (without them), anything else body text. Empty lines give nothing.
[[nodiscard]] std::vector<ArticleLine> article_lines(std::string_view markdown);

}  // namespace kx
