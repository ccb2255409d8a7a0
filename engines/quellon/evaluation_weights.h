#pragma once
// The weights of the static evaluation: every value the tuner (tools/quellon_tuner) may change. The
// engine plays with EVALUATION_PARAMETERS (evaluation_parameters.h), which the tuner writes; the
// evaluation's structure and its fixed rules stay in evaluation.cpp. A plain aggregate of ints, so
// that a table of values can be written, read and varied term by term.

namespace kx::quellon {

// A middlegame and an endgame value, blended by the phase at the end.
struct Pair {
    int mg = 0;
    int eg = 0;
    constexpr Pair& operator+=(Pair o) {
        mg += o.mg;
        eg += o.eg;
        return *this;
    }
    constexpr Pair& operator-=(Pair o) {
        mg -= o.mg;
        eg -= o.eg;
        return *this;
    }
    friend constexpr Pair operator*(Pair p, int k) { return {p.mg * k, p.eg * k}; }
    friend constexpr Pair operator+(Pair a, Pair b) { return {a.mg + b.mg, a.eg + b.eg}; }
    friend constexpr Pair operator-(Pair a, Pair b) { return {a.mg - b.mg, a.eg - b.eg}; }
    friend constexpr bool operator==(Pair a, Pair b) = default;
};

// Arrays by piece type are indexed by chess::PieceType (pawn .. king); by rank, from the owner's side.
struct EvaluationWeights {
    Pair material[6];
    // Piece-square tables from White's side, written as the board is seen: a8 first, h1 last.
    int placement_mg[6][64];
    int placement_eg[6][64];
    // Per safe square a piece reaches, around the count it usually has.
    Pair mobility[6];
    Pair doubled_pawn;
    Pair isolated_pawn;
    Pair backward_pawn;
    Pair connected_pawn_by_rank[8];
    Pair passed_pawn_by_rank[8];
    // Endgame bonus per square of king distance, scaled by the passed pawn's rank.
    int passed_king_distance;
    Pair rook_open_file;
    Pair rook_half_open_file;
    Pair on_seventh_rank;
    Pair bishop_pair;
    // Per own pawn on the squares of a bishop's colour, for each bishop.
    Pair bishop_pawns_on_colour;
    Pair minor_behind_pawn;
    Pair tempo;
    Pair knight_outpost;
    Pair bishop_outpost;
    Pair threat_by_pawn;
    Pair threat_by_minor;
    Pair threat_by_rook;
    Pair hanging;
    Pair hanging_pawn;
    // Per piece of the other side that a safe pawn push of ours would attack.
    Pair pawn_push_threat;
    // King safety, middlegame only.
    int shield_missing;
    int shield_advanced;
    int open_file_at_king;
    // By the ranks between the storming pawn and the king.
    int pawn_storm[5];
    int king_attack_weight[6];
    int safe_check_weight[6];

    friend bool operator==(const EvaluationWeights&, const EvaluationWeights&) = default;
};

}  // namespace kx::quellon
