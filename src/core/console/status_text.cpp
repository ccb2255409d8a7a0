#include "core/console/status_text.h"

#include <algorithm>

namespace kx {

namespace {

std::vector<std::string_view> _split_at_spaces(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', start)) {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

std::string _joined(const std::vector<std::string_view>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        if (i > from) text += ' ';
        text += words[i];
    }
    return text;
}

}  // namespace

std::string wrap_status(std::string_view text, const std::function<double(std::string_view)>& measure, double room) {
    if (text.find('\n') != std::string_view::npos || measure(text) <= room) return std::string(text);
    const std::vector<std::string_view> words = _split_at_spaces(text);
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string first = _joined(words, 0, i);
        if (!first.empty() && measure(first + ' ' + std::string(words[i])) > room)
            return first + '\n' + _joined(words, i, words.size());
    }
    return std::string(text);
}

std::vector<SanRun> san_runs(std::string_view san, bool figurines) {
    if (!figurines) return {{std::string(san), false}};
    std::vector<SanRun> runs;
    for (char letter : san) {
        const auto figurine = std::find_if(FIGURINES.begin(), FIGURINES.end(),
                                           [letter](const auto& entry) { return entry.first == letter; });
        if (figurine != FIGURINES.end()) {
            runs.push_back({std::string(figurine->second), true});
        } else if (!runs.empty() && !runs.back().figurine) {
            runs.back().text += letter;
        } else {
            runs.push_back({std::string(1, letter), false});
        }
    }
    return runs;
}

}  // namespace kx
