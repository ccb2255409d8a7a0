#include "tools/quellon_tuner/parameter_file.h"

#include <charconv>
#include <cstdio>

#include "tools/quellon_tuner/weight_terms.h"

namespace kx::quellon::tuner {

namespace {

constexpr int BOARD_COUNT = 6;
constexpr int BOARD_FILES = 8;
constexpr int SQUARES = 64;

constexpr std::string_view HEADER_TOP =
    "#pragma once\n"
    "// The weights Quellon's evaluation plays with (evaluation_weights.h says what each one means).\n"
    "// Written by tools/quellon_tuner; tune again rather than edit by hand.\n";
constexpr std::string_view HEADER_OPEN =
    "\n#include \"engines/quellon/evaluation_weights.h\"\n\n"
    "namespace kx::quellon {\n\n"
    "// clang-format off\n"
    "inline constexpr EvaluationWeights EVALUATION_PARAMETERS = {\n";
constexpr std::string_view HEADER_CLOSE =
    "};\n"
    "// clang-format on\n\n"
    "}  // namespace kx::quellon\n";

std::string pair_text(const int* v) { return "{" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + "}"; }

std::string list_text(const int* v, int count, int step) {
    std::string text = "{";
    for (int i = 0; i < count; i += step) {
        if (i > 0) text += ", ";
        text += step == 2 ? pair_text(v + i) : std::to_string(v[i]);
    }
    return text + "}";
}

std::string boards_text(const int* v) {
    std::string text = "{\n";
    for (int board = 0; board < BOARD_COUNT; ++board) {
        text += "        {\n";
        for (int row = 0; row < SQUARES / BOARD_FILES; ++row) {
            text += "           ";
            for (int file = 0; file < BOARD_FILES; ++file) {
                char cell[16];
                std::snprintf(cell, sizeof cell, " %4d,", v[board * SQUARES + row * BOARD_FILES + file]);
                text += cell;
            }
            text += "\n";
        }
        text += "        },\n";
    }
    return text + "    }";
}

std::string term_text(const WeightTerm& term) {
    switch (term.shape) {
        case TermShape::SCALAR:
            return std::to_string(term.values[0]);
        case TermShape::PAIR:
            return pair_text(term.values);
        case TermShape::ARRAY:
            return list_text(term.values, term.count, 1);
        case TermShape::PAIR_ARRAY:
            return list_text(term.values, term.count, 2);
        case TermShape::BOARDS:
            return boards_text(term.values);
    }
    return {};
}

bool is_layout(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '{' || c == '}' || c == ','; }

// Past layout characters and // comments.
std::size_t skip_layout(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        if (is_layout(text[at])) {
            ++at;
        } else if (text.substr(at, 2) == "//") {
            const std::size_t end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end;
        } else {
            break;
        }
    }
    return at;
}

}  // namespace

std::string write_parameter_file(const EvaluationWeights& weights, std::string_view note) {
    EvaluationWeights copy = weights;
    std::string text(HEADER_TOP);
    while (!note.empty()) {
        const std::size_t end = note.find('\n');
        text += "// " + std::string(note.substr(0, end)) + "\n";
        note = end == std::string_view::npos ? std::string_view() : note.substr(end + 1);
    }
    text += HEADER_OPEN;
    for (const WeightTerm& term : weight_terms(copy))
        text += "    ." + std::string(term.name) + " = " + term_text(term) + ",\n";
    text += HEADER_CLOSE;
    return text;
}

chess::Parsed<EvaluationWeights> read_parameter_file(std::string_view text) {
    using Result = chess::Parsed<EvaluationWeights>;
    const std::size_t body = text.find("EVALUATION_PARAMETERS");
    if (body == std::string_view::npos) return Result::fail("No EVALUATION_PARAMETERS in the parameter file");
    EvaluationWeights weights{};
    for (const WeightTerm& term : weight_terms(weights)) {
        const std::string label = "." + std::string(term.name) + " =";
        const std::size_t found = text.find(label, body);
        if (found == std::string_view::npos) return Result::fail("No value for " + std::string(term.name));
        std::size_t at = found + label.size();
        for (int i = 0; i < term.count; ++i) {
            at = skip_layout(text, at);
            const char* first = text.data() + at;
            const auto [end, error] = std::from_chars(first, text.data() + text.size(), term.values[i]);
            if (error != std::errc() || at == text.size())
                return Result::fail("Unreadable or missing value " + std::to_string(i + 1) + " of " +
                                    std::string(term.name));
            at += std::size_t(end - first);
        }
        at = skip_layout(text, at);
        // The next term or the end of the definition.
        if (at == text.size() || (text[at] != '.' && text[at] != ';'))
            return Result::fail("More values than " + std::to_string(term.count) + " for " + std::string(term.name));
    }
    return Result::ok(weights);
}

}  // namespace kx::quellon::tuner
