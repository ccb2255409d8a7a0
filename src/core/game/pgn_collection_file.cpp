#include "core/game/pgn_collection_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/base/text_encoding.h"
#include "core/chess/pgn_reader.h"
#include "platform/thread_name.h"
#include "platform/thread_priority.h"

namespace kx {

namespace {

// Big enough that reading costs little per byte, small enough that the first rows show at once.
constexpr std::size_t READ_PIECE = 1 << 20;
// A game is read no further than this: real games, thousands of moves with comments, are far shorter,
// and a "game" of a gigabyte of junk must not be loaded whole on the user-interface thread.
constexpr std::uint64_t GAME_READ_LIMIT = 16 << 20;

std::string _cannot_read(const std::filesystem::path& file, const std::string& reason) {
    return "Cannot read " + file.string() + ": " + reason;
}

}  // namespace

void index_pgn_file(const std::filesystem::path& file, PgnIndex& index, const std::atomic<bool>& stop) {
    std::ifstream in(file, std::ios::binary);
    std::error_code size_error;
    const std::uint64_t total = std::filesystem::file_size(file, size_error);
    if (!in || size_error) {
        index.finish(_cannot_read(file, std::strerror(errno ? errno : ENOENT)));
        return;
    }
    std::vector<ScannedGame> batch;
    PgnScanner scanner([&batch](ScannedGame&& game) { batch.push_back(std::move(game)); });
    std::vector<char> piece(READ_PIECE);
    std::uint64_t read = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        scanner.feed(std::string_view(piece.data(), got));
        read += got;
        // Each piece's games are published at once, so the list fills while the file is read.
        index.append(batch);
        index.set_progress(read, total);
        if (in.bad()) {
            index.finish(_cannot_read(file, "read error"));
            return;
        }
    }
    if (!stop.load(std::memory_order_relaxed)) {
        scanner.finish();
        index.append(batch);
    }
    index.finish();
}

PgnIndexJob::PgnIndexJob(std::filesystem::path file, std::shared_ptr<PgnIndex> index)
    : worker_([this, file = std::move(file), index = std::move(index)] {
          name_this_thread("kx-pgn-index");
          lower_this_thread_priority();
          index_pgn_file(file, *index, stop_);
      }) {}

PgnIndexJob::~PgnIndexJob() {
    stop_.store(true, std::memory_order_relaxed);
    worker_.join();
}

std::optional<chess::PgnGame> read_indexed_game(const std::filesystem::path& file, GameSpan span) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(_cannot_read(file, std::strerror(errno ? errno : ENOENT)));
    std::string bytes(static_cast<std::size_t>(std::min(span.length, GAME_READ_LIMIT)), '\0');
    in.seekg(static_cast<std::streamoff>(span.offset));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error(_cannot_read(file, "read error"));
    std::vector<chess::PgnGame> games = chess::read_pgn_games(utf8_or_windows1252(bytes), 1);
    if (games.empty()) return std::nullopt;
    return std::move(games.front());
}

}  // namespace kx
