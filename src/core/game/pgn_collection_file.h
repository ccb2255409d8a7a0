#pragma once
// A PGN file of many games on disk: its game list built by a worker, and one game of it read whole.
// The file is read in pieces, never held whole, so that a collection of gigabytes lists in bounded
// memory.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "core/chess/pgn_game.h"
#include "core/game/pgn_index.h"

namespace kx {

// Lists the games of `file` into `index` until the end or until `stop` is set, then finishes the
// index (with the reason when the file cannot be read). Runs on the calling thread.
void index_pgn_file(const std::filesystem::path& file, PgnIndex& index, const std::atomic<bool>& stop);

// `index_pgn_file` on a worker of its own, at a lower priority than the user-interface thread.
// Destroying the job stops the worker and waits for it (within one piece of the file), so nothing
// outlives the job but the index it shares.
class PgnIndexJob {
public:
    PgnIndexJob(std::filesystem::path file, std::shared_ptr<PgnIndex> index);
    ~PgnIndexJob();
    PgnIndexJob(const PgnIndexJob&) = delete;
    PgnIndexJob& operator=(const PgnIndexJob&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The game at `span` of `file`, read by the chess library's reader (its bytes taken as UTF-8, or as
// Windows-1252 when they are not UTF-8); nothing when the text holds no game. A game that breaks off
// keeps the moves read before the fault, with its `error` set; one of more than 16 MB is read as far
// as that. Throws std::runtime_error("Cannot
// read {path}: {reason}") when the file cannot be read. Any thread.
[[nodiscard]] std::optional<chess::PgnGame> read_indexed_game(const std::filesystem::path& file, GameSpan span);

}  // namespace kx
