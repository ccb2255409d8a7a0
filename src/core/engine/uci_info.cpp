#include "core/engine/uci_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "core/base/text_lines.h"

namespace kx {

namespace {

// Splits off the next blank-separated word of `text`.
std::string_view _next_word(std::string_view& text) {
    while (!text.empty() && is_space_or_tab(text.front())) text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !is_space_or_tab(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

std::optional<long long> _integer(std::string_view word) {
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return value;
}

std::optional<int> _small_integer(std::string_view word) {
    const auto value = _integer(word);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

bool _says_book_move(std::string_view line) {
    constexpr std::string_view PHRASE = "book move";
    return std::search(line.begin(), line.end(), PHRASE.begin(), PHRASE.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) != line.end();
}

template <typename T>
void _take(std::optional<T>& field, const std::optional<T>& newer) {
    if (newer) field = newer;
}

}  // namespace

void SearchInfo::merge(const SearchInfo& newer) {
    _take(depth, newer.depth);
    _take(seldepth, newer.seldepth);
    _take(multipv, newer.multipv);
    _take(score, newer.score);
    _take(time, newer.time);
    _take(nodes, newer.nodes);
    _take(nps, newer.nps);
    _take(pv, newer.pv);
    _take(book, newer.book);
}

bool SearchInfo::empty() const { return *this == SearchInfo{}; }

SearchInfo parse_info_line(std::string_view line) {
    SearchInfo info;
    if (_says_book_move(line)) info.book = true;
    std::string_view rest = trim(line);
    while (!rest.empty()) {
        const std::string_view word = _next_word(rest);
        if (word == "string") break;
        if (word == "pv") {
            const std::string_view line_text = trim(rest);
            if (!line_text.empty()) info.pv = std::string(line_text);
            break;
        }
        if (word == "score") {
            std::string_view after = rest;
            const std::string_view kind = _next_word(after);
            const auto value = _integer(_next_word(after));
            if ((kind == "cp" || kind == "mate") && value) {
                Score score = kind == "cp" ? Score::centipawns(*value) : Score::mate(*value);
                std::string_view past_bound = after;
                const std::string_view bound = _next_word(past_bound);
                if (bound == "lowerbound" || bound == "upperbound") {
                    score.bound = bound == "lowerbound" ? Score::Bound::lower : Score::Bound::upper;
                    after = past_bound;
                }
                info.score = score;
                rest = after;
            }
            continue;
        }
        if (word == "depth" || word == "seldepth" || word == "multipv") {
            std::string_view after = rest;
            if (const auto value = _small_integer(_next_word(after))) {
                (word == "depth" ? info.depth : word == "seldepth" ? info.seldepth : info.multipv) = value;
                rest = after;
            }
            continue;
        }
        if (word == "time" || word == "nodes" || word == "nps") {
            std::string_view after = rest;
            if (const auto value = _integer(_next_word(after))) {
                (word == "time" ? info.time : word == "nodes" ? info.nodes : info.nps) = value;
                rest = after;
            }
        }
    }
    return info;
}

void note_search_row(std::vector<SearchInfo>& rows, const SearchInfo& info) {
    if (!info.depth || !info.pv || (info.multipv && *info.multipv != 1)) return;
    if (!rows.empty() && rows.back().depth == info.depth) {
        rows.back().merge(info);
        return;
    }
    rows.push_back(info);
    if (rows.size() > SEARCH_ROWS) rows.erase(rows.begin(), rows.end() - SEARCH_ROWS);
}

}  // namespace kx
