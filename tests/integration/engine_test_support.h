#pragma once
// Helpers for tests over real processes: the fake engines, their dialogue logs, and processes as
// /proc shows them.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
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

// What /proc says of one process.
struct ProcessStat {
    char state = '?';  // 'Z' for a zombie
    long parent = 0;
    long group = 0;
};

inline std::optional<ProcessStat> process_stat(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name in parentheses may hold blanks and parentheses of its own.
    const auto name_end = line.rfind(") ");
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(name_end + 2));
    ProcessStat result;
    if (!(fields >> result.state >> result.parent >> result.group)) return std::nullopt;
    return result;
}

// The ids of every process whose stat matches `wanted`.
template <typename Wanted>
std::set<long> processes_where(Wanted wanted) {
    std::set<long> result;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(name);
        if (const auto stat = process_stat(pid); stat && wanted(*stat)) result.insert(pid);
    }
    return result;
}

// This program's children, zombies included: a child nobody collected shows here.
inline std::set<long> child_processes() {
    const long self = static_cast<long>(::getpid());
    return processes_where([&](const ProcessStat& stat) { return stat.parent == self; });
}

// True while the process exists and is not a zombie.
inline bool process_alive(long pid) {
    const auto stat = process_stat(pid);
    return stat && stat->state != 'Z';
}

template <typename Alive>
bool gone_within(std::chrono::milliseconds limit, Alive alive) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (alive()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline bool gone_within(long pid, std::chrono::milliseconds limit) {
    return gone_within(limit, [&] { return process_alive(pid); });
}

// True once no living process is left in the process group `group`.
inline bool group_gone_within(long group, std::chrono::milliseconds limit) {
    return gone_within(limit, [&] {
        return !processes_where([&](const ProcessStat& stat) {
                    return stat.group == group && stat.state != 'Z';
                }).empty();
    });
}

// An executable shell script `name` in `folder`.
inline std::filesystem::path write_script(const TempFolder& folder, const std::string& name, const std::string& body) {
    const std::filesystem::path path = folder.path() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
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
