#pragma once
// What a reader found on an emulated computer's display: the numbers of a search record, each
// absent when the machine did not show it.

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

struct MachineReading {
    std::optional<std::string> score;  // "cp {n}" from the machine's side
    std::optional<int> depth;
    std::optional<std::string> pv;  // UCI moves separated by blanks
    std::optional<std::int64_t> nodes;
    bool book = false;

    [[nodiscard]] bool empty() const { return !score && !depth && !pv && !nodes && !book; }
    bool operator==(const MachineReading&) const = default;
};

}  // namespace kx
