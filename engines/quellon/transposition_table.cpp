/*
 * Keeps search results in a power-of-two array of four-entry buckets, the low bits of a key
 * picking the bucket. Storing and probing touch only that bucket and compare the full key. A
 * six-bit generation beside the bound tells store which entries are stale and hashfull which are
 * current.
 */
#include "engines/quellon/transposition_table.h"

#include <algorithm>

namespace kx::quellon {

namespace {

constexpr std::uint8_t GENERATION_MASK = 0xFC;

std::uint8_t generation_bits(std::uint8_t generation) { return std::uint8_t(generation << 2); }

}  // namespace

// Masking needs a power of two, so the size is rounded down: 100 MB gives 2^20 buckets of 64
// bytes, which is 64 MB.
void TranspositionTable::resize(std::size_t megabytes) {
    megabytes = std::clamp<std::size_t>(megabytes, 1, MAX_MB);
    std::size_t count = 1;
    while (count * 2 * sizeof(Bucket) <= megabytes * 1024 * 1024) count *= 2;
    buckets_.assign(count, Bucket{});
    buckets_.shrink_to_fit();
    mask_ = count - 1;
}

void TranspositionTable::clear() {
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
    generation_ = 0;
}

bool TranspositionTable::probe(chess::zobrist::Key key, TableHit& hit) const {
    for (const Entry& e : bucket(key).entries) {
        // A bound of 0 marks an empty slot; without this test a position whose key is 0 would
        // match one.
        if (e.key != key || (e.generation_and_bound & 3) == 0) continue;
        hit.move = chess::Move::from_raw(e.move);
        hit.score = e.score;
        hit.eval = e.eval;
        hit.depth = e.depth;
        hit.bound = Bound(e.generation_and_bound & 3);
        return true;
    }
    return false;
}

void TranspositionTable::store(chess::zobrist::Key key, chess::Move move, int score, int eval, int depth,
                               Bound bound) {
    Bucket& b = buckets_[key & mask_];
    const std::uint8_t now = generation_bits(generation_);
    Entry* target = &b.entries[0];
    int worst = 1 << 30;
    for (Entry& e : b.entries) {
        if (e.key == key) {
            target = &e;
            break;
        }
        // Entries of older searches count as shallower the older they are.
        const int age = std::uint8_t(now - (e.generation_and_bound & GENERATION_MASK)) >> 2;
        // The eight-bit subtraction survives the generation's wrap: 63 seen from 1 is (4 - 252)
        // mod 256 >> 2 = 2. A depth 20 entry that old is worth 4 and goes before a fresh one of
        // depth 5.
        const int worth = e.depth - 8 * age;
        if (worth < worst) {
            worst = worth;
            target = &e;
        }
    }
    // Keep the move we knew when the new result brings none.
    if (move.is_none() && target->key == key) move = chess::Move::from_raw(target->move);
    // A shallower non-exact result does not replace a deeper one of the same position.
    if (target->key == key && bound != Bound::EXACT && depth + 2 < target->depth &&
        (target->generation_and_bound & GENERATION_MASK) == now)
        return;
    // Within one search a depth 5 bound leaves a stored depth 8 alone (7 < 8) but overwrites a
    // depth 7.
    target->key = key;
    target->move = move.raw();
    target->score = std::int16_t(score);
    target->eval = std::int16_t(eval);
    target->depth = std::uint8_t(std::clamp(depth, 0, 255));
    target->generation_and_bound = std::uint8_t(now | std::uint8_t(bound));
}

int TranspositionTable::hashfull() const {
    const std::uint8_t now = generation_bits(generation_);
    // 250 buckets hold 1000 entries, so the count is already the permille.
    const std::size_t sample = std::min<std::size_t>(250, buckets_.size());
    int used = 0;
    for (std::size_t i = 0; i < sample; ++i)
        for (const Entry& e : buckets_[i].entries)
            if ((e.generation_and_bound & 3) != 0 && (e.generation_and_bound & GENERATION_MASK) == now) ++used;
    return int(used * 1000 / (sample * 4));
}

}  // namespace kx::quellon
