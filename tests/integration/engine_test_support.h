#pragma once
// Helpers for tests over real processes: the fake engines, their dialogue logs, and process ids.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/chess/fen.h"
#include "core/chess/uci_move.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kx::testing {

inline std::filesystem::path fake_engine(const std::string& mode) {
    return std::filesystem::path(KX_BIN_DIR) / ("fake_engine_" + mode);
}

// The FEN after playing `moves` (all legal) from the standard start.
inline std::string fen_after(const std::vector<std::string>& moves) {
    chess::Board board;
    for (const auto& text : moves) board.make_move(*chess::parse_uci_move(board, text));
    return chess::write_fen(board);
}

// True while the process exists and is not a zombie.
inline bool process_alive(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto state = line.find(") ");
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

inline bool gone_within(long pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (process_alive(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every fake engine started while this lives records its dialogue here.
class DialogueLog {
public:
    DialogueLog() : env_("FAKE_ENGINE_LOG", (folder_.path() / "dialogue.txt").string()) {}

    [[nodiscard]] std::vector<std::string> lines() const {
        std::ifstream in(folder_.path() / "dialogue.txt");
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // The commands received after the line `marker` last appeared (the whole log without one).
    [[nodiscard]] std::vector<std::string> after(const std::string& marker) const {
        auto all = lines();
        auto from = all.begin();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (*it == marker) from = it + 1;
        }
        return {from, all.end()};
    }
    // The commands received since the log held `mark` lines.
    [[nodiscard]] std::vector<std::string> since(std::size_t mark) const {
        auto all = lines();
        return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
    }
    // The process ids of every run, in order.
    [[nodiscard]] std::vector<long> pids() const {
        std::vector<long> result;
        for (const auto& line : lines()) {
            if (line.starts_with("pid ")) result.push_back(std::stol(line.substr(4)));
        }
        return result;
    }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    ScopedEnv env_;
};

}  // namespace kx::testing
