#pragma once
// The evaluation's weights as named terms, in the order EvaluationWeights declares them: what the
// parameter file writes and reads and what the tuner varies. Any thread.

#include <string_view>
#include <vector>

#include "engines/quellon/evaluation_weights.h"

namespace kx::quellon::tuner {

// How a term is written: a number, an {mg, eg} pair, a list of either, or the six piece-square tables.
enum class TermShape { SCALAR, PAIR, ARRAY, PAIR_ARRAY, BOARDS };

struct WeightTerm {
    std::string_view name;  // the member's name in EvaluationWeights
    TermShape shape;
    int* values;  // `count` ints inside the weights the term was taken from
    int count;
};

// Points into `weights`, which must outlive the terms.
[[nodiscard]] std::vector<WeightTerm> weight_terms(EvaluationWeights& weights);

}  // namespace kx::quellon::tuner
