#pragma once
// The parameter file: engines/quellon/evaluation_parameters.h, a C++ header that defines
// EVALUATION_PARAMETERS term by term with designated initializers, so that the engine compiles the
// values in and the tuner can read them back. Pure functions; any thread.

#include <string>
#include <string_view>

#include "core/chess/parsed.h"
#include "engines/quellon/evaluation_weights.h"

namespace kx::quellon::tuner {

// The whole header. Each line of `note` (where the values came from) becomes a comment line.
[[nodiscard]] std::string write_parameter_file(const EvaluationWeights& weights, std::string_view note);

// Every term's values from a header as written above; comments and layout do not matter. An error
// names the term that is missing, short, too long or unreadable.
[[nodiscard]] chess::Parsed<EvaluationWeights> read_parameter_file(std::string_view text);

}  // namespace kx::quellon::tuner
