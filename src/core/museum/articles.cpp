#include "core/museum/articles.h"

namespace kx {

namespace {

constexpr std::string_view SPACES = " \t\r\n";

std::string_view _trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(SPACES);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(SPACES) - first + 1);
}

ArticleLine _block(std::string_view line) {
    if (line.starts_with("# ")) return {ArticleLineStyle::title, std::string(line.substr(2))};
    if (line.starts_with("## ")) return {ArticleLineStyle::subtitle, std::string(line.substr(3))};
    // "****" alone is no question: it has nothing between its pairs.
    if (line.size() > 4 && line.starts_with("**") && line.ends_with("**"))
        return {ArticleLineStyle::question, std::string(line.substr(2, line.size() - 4))};
    return {ArticleLineStyle::body, std::string(line)};
}

}  // namespace

std::string_view article_file(std::string_view key) {
    for (const ArticleFile& article : ARTICLE_FILES)
        if (article.key == key) return article.file;
    return {};
}

std::vector<ArticleLine> article_lines(std::string_view markdown) {
    std::vector<ArticleLine> blocks;
    while (!markdown.empty()) {
        const auto end = markdown.find('\n');
        const std::string_view line = _trimmed(markdown.substr(0, end));
        markdown = end == std::string_view::npos ? std::string_view{} : markdown.substr(end + 1);
        if (!line.empty()) blocks.push_back(_block(line));
    }
    return blocks;
}

}  // namespace kx
