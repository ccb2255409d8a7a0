#include "core/engine/uci_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/base/text_lines.h"

namespace kx {

namespace {

bool _word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

char _lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool _starts_with_ci(std::string_view text, std::string_view word) {
    return text.size() >= word.size() &&
           std::equal(word.begin(), word.end(), text.begin(), [](char a, char b) { return _lower(a) == _lower(b); });
}

std::string_view _skip_blanks(std::string_view text) {
    while (!text.empty() && is_space_or_tab(text.front())) text.remove_prefix(1);
    return text;
}

// Consumes `word` (any case) and the blanks after it; nullopt unless both are there.
std::optional<std::string_view> _take_word(std::string_view text, std::string_view word) {
    if (!_starts_with_ci(text, word) || text.size() == word.size() || !is_space_or_tab(text[word.size()])) {
        return std::nullopt;
    }
    return _skip_blanks(text.substr(word.size()));
}

// The option kind at the start of `text`, followed by a blank or the end.
std::optional<std::string_view> _kind_at(std::string_view text) {
    for (std::string_view kind : OPTION_TYPES) {
        if (_starts_with_ci(text, kind) && (text.size() == kind.size() || is_space_or_tab(text[kind.size()])))
            return kind;
    }
    return std::nullopt;
}

// Start of the first whole word `word` in `text` (case as written) followed by a blank, or npos.
std::size_t _find_word(std::string_view text, std::string_view word, std::size_t from = 0) {
    for (std::size_t at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !_word_char(text[at - 1]);
        const std::size_t end = at + word.size();
        if (starts && end < text.size() && is_space_or_tab(text[end])) return at;
    }
    return std::string_view::npos;
}

// Where the default's text ends: the first " min ", " max " or " var ".
std::size_t _default_end(std::string_view text) {
    std::size_t end = text.size();
    for (std::string_view word : {" min ", " max ", " var "}) end = std::min(end, text.find(word));
    return end;
}

std::optional<long long> _number_after(std::string_view rest, std::string_view word) {
    for (std::size_t at = _find_word(rest, word); at != std::string_view::npos; at = _find_word(rest, word, at + 1)) {
        const std::string_view digits = rest.substr(at + word.size() + 1);
        long long value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end != digits.data() && *digits.data() != '+') return value;
    }
    return std::nullopt;
}

std::vector<std::string> _choices(std::string_view rest) {
    std::vector<std::string> choices;
    std::size_t at = _find_word(rest, "var");
    if (at == std::string_view::npos) return choices;
    rest.remove_prefix(at + 4);
    while (true) {
        const std::size_t next = rest.find(" var ");
        choices.emplace_back(trim(rest.substr(0, next)));
        if (next == std::string_view::npos) return choices;
        rest.remove_prefix(next + 5);
    }
}

}  // namespace

std::optional<NamedOption> parse_option_line(std::string_view line) {
    line = trim(line);
    auto text = _take_word(line, "option");
    if (text) text = _take_word(*text, "name");
    if (!text || text->empty()) return std::nullopt;
    const std::string_view after_name = *text;

    // The shortest name that a " type <kind>" follows.
    for (std::size_t at = 1; at < after_name.size(); ++at) {
        if (!is_space_or_tab(after_name[at])) continue;
        const auto type = _take_word(_skip_blanks(after_name.substr(at)), "type");
        const auto kind = type ? _kind_at(*type) : std::nullopt;
        if (!kind) continue;

        NamedOption named;
        named.name = std::string(trim(after_name.substr(0, at)));
        UciOption& option = named.option;
        option.type = std::string(*kind);
        option.line = std::string(line);
        const std::string_view rest = type->substr(kind->size());
        if (const std::size_t word = _find_word(rest, "default"); word != std::string_view::npos) {
            const std::string_view from_blank = rest.substr(word + 7);
            const std::string_view text_value = trim(from_blank.substr(0, _default_end(from_blank)));
            const bool empty_marker = text_value.size() == 7 && _starts_with_ci(text_value, "<empty>");
            option.default_value = empty_marker ? std::string() : std::string(text_value);
        } else if (rest.ends_with(" default")) {
            option.default_value = std::string();
        }
        if (option.type == "spin") {
            option.min = _number_after(rest, "min");
            option.max = _number_after(rest, "max");
        }
        if (option.type == "combo") option.var = _choices(rest);
        return named;
    }
    return std::nullopt;
}

UciOptions parse_options(std::string_view handshake_text) {
    UciOptions options;
    while (!handshake_text.empty()) {
        const std::size_t end = handshake_text.find('\n');
        if (auto named = parse_option_line(handshake_text.substr(0, end))) {
            auto same = std::find_if(options.begin(), options.end(),
                                     [&](const NamedOption& known) { return known.name == named->name; });
            if (same != options.end()) {
                same->option = std::move(named->option);
            } else {
                options.push_back(std::move(*named));
            }
        }
        if (end == std::string_view::npos) break;
        handshake_text.remove_prefix(end + 1);
    }
    return options;
}

const UciOption* find_option(const UciOptions& options, std::string_view name) {
    auto found = std::find_if(options.begin(), options.end(), [&](const NamedOption& o) { return o.name == name; });
    return found == options.end() ? nullptr : &found->option;
}

std::string option_value_text(const OptionValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const long long* number = std::get_if<long long>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

std::string setoption_command(std::string_view name, const UciOption& option, const std::optional<OptionValue>& value) {
    std::string command = "setoption name " + std::string(name);
    if (option.type != "button" && value) command += " value " + option_value_text(*value);
    return command;
}

}  // namespace kx
