#pragma once
// The list of a PGN collection's games: where each one lies in its file and the tags a game list
// shows. Built by a worker while the user-interface thread already shows the first rows: the worker
// appends, any thread reads. Values are stored once each (player names, events and dates repeat
// across a collection), so a million games take tens of megabytes.
//
// Thread-safe: every member may be called from any thread. A string_view handed out stays valid as
// long as the index lives.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/game/pgn_scanner.h"

namespace kx {

// Where a game's text lies in its file.
struct GameSpan {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

class PgnIndex {
public:
    // The worker's side.
    void append(std::vector<ScannedGame>& games);
    void set_progress(std::uint64_t bytes_read, std::uint64_t bytes_total);
    // Reading is over; `error` says why it stopped early (the file could not be read).
    void finish(std::optional<std::string> error = std::nullopt);

    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] GameSpan span(std::size_t game) const;
    [[nodiscard]] std::string_view value(std::size_t game, ListField field) const;
    // Each value has a number of its own, equal for equal values: a filter decides once per number.
    [[nodiscard]] std::uint32_t value_id(std::size_t game, ListField field) const;
    [[nodiscard]] std::string_view value_text(std::uint32_t id) const;
    [[nodiscard]] std::size_t value_count() const;

    [[nodiscard]] bool finished() const { return finished_.load(std::memory_order_acquire); }
    [[nodiscard]] std::optional<std::string> error() const;
    // 0..1 of the file read.
    [[nodiscard]] double progress() const;

private:
    struct Entry {
        std::uint64_t offset;
        std::uint32_t length;  // a game of more than 4 GB is read no further than this
        std::array<std::uint32_t, LIST_FIELD_COUNT> values;
    };

    std::uint32_t _intern(const std::string& value);

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;  // a deque: growing never copies a million entries at once
    // The values' bytes in blocks that never move, so that views into them stay valid.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_used_ = 0;
    std::vector<std::string_view> texts_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::atomic<std::uint64_t> bytes_read_{0};
    std::atomic<std::uint64_t> bytes_total_{0};
    std::atomic<bool> finished_{false};
    std::optional<std::string> error_;
};

}  // namespace kx
