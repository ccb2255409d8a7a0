#pragma once
// The readers that turn what an emulated computer showed after its information keys into the
// numbers of a search record, and the Renaissance's segment line as the LCD shows it. Each is a
// pure function of what was recorded and of the position; any thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine/machine_display.h"
#include "core/machine/machine_keys.h"
#include "core/machine/machine_reading.h"

namespace kx {

inline constexpr unsigned RENAISSANCE_DEPTH_ADDRESS = 0x486D;
inline constexpr unsigned RENAISSANCE_ORIGIN_ADDRESS = 0x489E;
inline constexpr unsigned RENAISSANCE_TARGET_ADDRESS = 0x489F;
inline constexpr int RENAISSANCE_DEPTH_MAX = 30;

// Texts: the display history since the request, oldest first.
[[nodiscard]] MachineReading read_milano(const std::vector<std::string>& texts, std::string_view own_move);
[[nodiscard]] MachineReading read_mm5(const std::vector<std::string>& texts, std::string_view own_move);
// `lamps`: the latest value of every watched byte, by lamp name ("mem.486d").
[[nodiscard]] MachineReading read_renaissance(std::string_view line, std::string_view fen,
                                              const std::map<std::string, std::int64_t>& lamps);

// What a reader gets besides the display texts.
struct ReaderContext {
    std::vector<LampEvent> events;
    std::string fen;
    bool evaluation = true;
    std::string line;
    std::map<std::string, std::int64_t> lamps;
};

[[nodiscard]] MachineReading read_pages(KeyReader reader, const std::vector<std::string>& texts,
                                        std::string_view own_move, const ReaderContext& context);

// A byte holding a file (high four bits) and a rank (low four bits); none off the board.
[[nodiscard]] std::optional<int> nibble_square(std::optional<std::int64_t> code);

[[nodiscard]] std::string format_line(const KeyTable& keys, std::string_view line);
// The row the LCD shows for the segment line: with depth and move while a watching machine
// searches, else the field alone.
[[nodiscard]] std::string info_row(const KeyTable& keys, std::string_view line, const MachineReading* info,
                                   bool searching);

}  // namespace kx
