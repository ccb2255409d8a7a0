#pragma once
// The result of reading outside text: a value, or the sentence that says why there is none.

#include <optional>
#include <string>
#include <utility>

namespace kx::chess {

template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;  // empty exactly when there is a value

    static Parsed ok(T v) { return Parsed{std::move(v), {}}; }
    static Parsed fail(std::string message) { return Parsed{std::nullopt, std::move(message)}; }
    explicit operator bool() const { return value.has_value(); }
};

}  // namespace kx::chess
