/*
 * Keeps a growing list of games as small records of numbers, with the bytes of each distinct tag
 * value stored once. append() turns values into ids through _intern(), and value() goes back from
 * game to id to text. One mutex covers records, texts and error, while progress and the finished
 * flag are atomics read without it.
 */
#include "core/game/pgn_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx {

namespace {

constexpr std::size_t BLOCK_SIZE = 1 << 20;  // values are at most LIST_VALUE_LIMIT bytes

}  // namespace

// The lock spans the whole batch, so size() grows by whole batches; the vector is left empty for
// refilling.
void PgnIndex::append(std::vector<ScannedGame>& games) {
    const std::lock_guard lock(mutex_);
    for (const ScannedGame& game : games) {
        Entry entry{
            game.offset,
            static_cast<std::uint32_t>(std::min<std::uint64_t>(game.length, std::numeric_limits<std::uint32_t>::max())),
            {}};
        for (std::size_t i = 0; i < LIST_FIELD_COUNT; ++i) entry.values[i] = _intern(game.values[i]);
        entries_.push_back(entry);
    }
    games.clear();
}

// Needs mutex_ held by the caller. An id is the value's position in texts_.
std::uint32_t PgnIndex::_intern(const std::string& value) {
    if (const auto found = ids_.find(value); found != ids_.end()) return found->second;
    // A value is never split: with 1048500 bytes used, one of 100 would pass 1048576, so it opens
    // a new block and 76 bytes stay unused.
    if (blocks_.empty() || block_used_ + value.size() > BLOCK_SIZE) {
        blocks_.push_back(std::make_unique<char[]>(std::max(BLOCK_SIZE, value.size())));
        block_used_ = 0;
    }
    char* stored = blocks_.back().get() + block_used_;
    std::memcpy(stored, value.data(), value.size());
    block_used_ += value.size();
    const std::string_view text(stored, value.size());
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    // The key must view the stored bytes, since append() clears the strings behind `value`.
    ids_.emplace(text, id);
    return id;
}

void PgnIndex::set_progress(std::uint64_t bytes_read, std::uint64_t bytes_total) {
    bytes_total_.store(bytes_total, std::memory_order_relaxed);
    bytes_read_.store(bytes_read, std::memory_order_relaxed);
}

void PgnIndex::finish(std::optional<std::string> error) {
    {
        const std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    // Set after error_, so a reader that sees finished() true also finds the reason.
    finished_.store(true, std::memory_order_release);
}

std::size_t PgnIndex::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

GameSpan PgnIndex::span(std::size_t game) const {
    const std::lock_guard lock(mutex_);
    const Entry& entry = entries_.at(game);
    return {entry.offset, entry.length};
}

std::string_view PgnIndex::value(std::size_t game, ListField field) const {
    const std::lock_guard lock(mutex_);
    return texts_[entries_.at(game).values[static_cast<std::size_t>(field)]];
}

std::uint32_t PgnIndex::value_id(std::size_t game, ListField field) const {
    const std::lock_guard lock(mutex_);
    return entries_.at(game).values[static_cast<std::size_t>(field)];
}

std::string_view PgnIndex::value_text(std::uint32_t id) const {
    const std::lock_guard lock(mutex_);
    return texts_.at(id);
}

std::size_t PgnIndex::value_count() const {
    const std::lock_guard lock(mutex_);
    return texts_.size();
}

std::optional<std::string> PgnIndex::error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

double PgnIndex::progress() const {
    const std::uint64_t total = bytes_total_.load(std::memory_order_relaxed);
    // Gives 1.0 even when reading stopped early or the file is empty.
    if (finished()) return 1.0;
    return total == 0 ? 0.0 : static_cast<double>(bytes_read_.load(std::memory_order_relaxed)) / double(total);
}

}  // namespace kx
