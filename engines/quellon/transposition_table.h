#pragma once
// The transposition table: what earlier searches learnt about positions, found by position key.
//
// Buckets of four entries fill one cache line; a new entry replaces the same position or else the
// shallowest or oldest one. Owned by the engine; used by the search thread while it searches and
// resized or cleared by the command thread only while no search runs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/chess/move.h"
#include "core/chess/zobrist.h"

namespace kx::quellon {

enum class Bound : std::uint8_t { NONE, UPPER, LOWER, EXACT };

struct TableHit {
    chess::Move move;
    int score = 0;  // as stored: mate scores counted from the node (score_from_table)
    int eval = 0;
    int depth = 0;
    Bound bound = Bound::NONE;
};

class TranspositionTable {
public:
    static constexpr std::size_t DEFAULT_MB = 16;
    static constexpr std::size_t MAX_MB = 4096;

    TranspositionTable() { resize(DEFAULT_MB); }

    // Empties the table. `megabytes` is clamped to 1..MAX_MB.
    void resize(std::size_t megabytes);
    void clear();
    // Marks later entries as this search's, so that older ones are replaced first.
    void new_search() { generation_ = std::uint8_t(generation_ + 1); }

    [[nodiscard]] bool probe(chess::zobrist::Key key, TableHit& hit) const;
    // Starts loading the position's bucket into the cache, ahead of its probe.
    void prefetch(chess::zobrist::Key key) const { __builtin_prefetch(&bucket(key)); }
    void store(chess::zobrist::Key key, chess::Move move, int score, int eval, int depth, Bound bound);

    // Permille of entries written in this search, from a sample.
    [[nodiscard]] int hashfull() const;

private:
    struct Entry {
        chess::zobrist::Key key = 0;
        std::uint16_t move = 0;
        std::int16_t score = 0;
        std::int16_t eval = 0;
        std::uint8_t depth = 0;
        std::uint8_t generation_and_bound = 0;  // generation in the high six bits, bound in the low two
    };
    // Aligned so that a probe touches one cache line, not two.
    struct alignas(64) Bucket {
        Entry entries[4];
    };
    static_assert(sizeof(Bucket) == 64);

    [[nodiscard]] const Bucket& bucket(chess::zobrist::Key key) const { return buckets_[key & mask_]; }

    std::vector<Bucket> buckets_;
    std::size_t mask_ = 0;
    std::uint8_t generation_ = 0;
};

}  // namespace kx::quellon
