#include "tools/quellon_tuner/weight_terms.h"

#include <cstddef>
#include <type_traits>

namespace kx::quellon::tuner {

namespace {

template <typename T>
int int_count(const T&) {
    constexpr std::size_t BYTES = sizeof(T);
    static_assert(BYTES % sizeof(int) == 0);
    return int(BYTES / sizeof(int));
}

template <typename T>
int* first_int(T& member) {
    return reinterpret_cast<int*>(&member);
}

}  // namespace

std::vector<WeightTerm> weight_terms(EvaluationWeights& w) {
    static_assert(std::is_standard_layout_v<Pair> && sizeof(Pair) == 2 * sizeof(int));
#define KX_TERM(member, shape) WeightTerm{#member, TermShape::shape, first_int(w.member), int_count(w.member)}
    std::vector<WeightTerm> terms = {
        KX_TERM(material, PAIR_ARRAY),
        KX_TERM(placement_mg, BOARDS),
        KX_TERM(placement_eg, BOARDS),
        KX_TERM(mobility, PAIR_ARRAY),
        KX_TERM(doubled_pawn, PAIR),
        KX_TERM(isolated_pawn, PAIR),
        KX_TERM(backward_pawn, PAIR),
        KX_TERM(connected_pawn_by_rank, PAIR_ARRAY),
        KX_TERM(passed_pawn_by_rank, PAIR_ARRAY),
        KX_TERM(passed_king_distance, SCALAR),
        KX_TERM(rook_open_file, PAIR),
        KX_TERM(rook_half_open_file, PAIR),
        KX_TERM(on_seventh_rank, PAIR),
        KX_TERM(bishop_pair, PAIR),
        KX_TERM(bishop_pawns_on_colour, PAIR),
        KX_TERM(minor_behind_pawn, PAIR),
        KX_TERM(tempo, PAIR),
        KX_TERM(knight_outpost, PAIR),
        KX_TERM(bishop_outpost, PAIR),
        KX_TERM(threat_by_pawn, PAIR),
        KX_TERM(threat_by_minor, PAIR),
        KX_TERM(threat_by_rook, PAIR),
        KX_TERM(hanging, PAIR),
        KX_TERM(hanging_pawn, PAIR),
        KX_TERM(pawn_push_threat, PAIR),
        KX_TERM(shield_missing, SCALAR),
        KX_TERM(shield_advanced, SCALAR),
        KX_TERM(open_file_at_king, SCALAR),
        KX_TERM(pawn_storm, ARRAY),
        KX_TERM(king_attack_weight, ARRAY),
        KX_TERM(safe_check_weight, ARRAY),
    };
#undef KX_TERM
    return terms;
}

}  // namespace kx::quellon::tuner
