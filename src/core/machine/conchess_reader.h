#pragma once
// The Conchess Plymate shows its search on lamps: after "?" the six piece LEDs alternate
// between an evaluation and a depth signature (each LED on, blinking or off), and pairs of
// blinking squares show the expected line. The reader samples the lamp events into slots,
// judges each LED over a short window and reads the phases that held long enough. Pure.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine/machine_display.h"
#include "core/machine/machine_reading.h"

namespace kx {

inline constexpr double CONCHESS_SLOT_S = 0.1;
inline constexpr int CONCHESS_WINDOW_SLOTS = 4;  // CONCHESS_WINDOW_S, 0.4 s
inline constexpr double CONCHESS_MIN_PHASE_S = 0.4;
inline constexpr double CONCHESS_EVAL_PHASE_S = 2.0;
inline constexpr double CONCHESS_DEPTH_PHASE_S = 1.2;
inline constexpr double CONCHESS_HELD_DEPTH_S = 1.0;
inline constexpr double CONCHESS_READ_SPAN_S = 30.0;
inline constexpr double CONCHESS_BOOK_BLANK_S = 4.0;
inline constexpr int CONCHESS_DEPTH_MAX = 24;
inline constexpr const char* CONCHESS_QUESTION_LED = "0.3";
// The piece LEDs P, N, B, R, Q, K.
inline constexpr std::array<const char*, 6> CONCHESS_PIECE_LEDS{"9.0", "9.1", "9.2", "9.3", "9.4", "9.5"};
inline constexpr std::array<int, 5> CONCHESS_LEVEL_LED{1, 3, 5, 7, 9};
inline constexpr std::array<int, 4> CONCHESS_MATERIAL{1, 1, 3, 5};
inline constexpr std::array<int, 8> CONCHESS_SMALL_CP{1, 3, 4, 6, 7, 9, 10, 12};
inline constexpr std::array<int, 8> CONCHESS_CLEAR_CP{15, 19, 24, 29, 34, 38, 43, 47};

enum class LedState { off, blink, on };
enum ConchessPiece { LED_P, LED_N, LED_B, LED_R, LED_Q, LED_K };
using ConchessSignature = std::array<LedState, 6>;

// The square (0 = a1) of a board lamp "{row}.{column}", none for other lamps.
[[nodiscard]] std::optional<int> conchess_square(std::string_view name);
[[nodiscard]] std::optional<int> conchess_depth(const ConchessSignature& signature);
// Centipawns for White.
[[nodiscard]] std::optional<int> conchess_evaluation(const ConchessSignature& signature);

// `fen`: the position the machine searched, before `own_move`.
[[nodiscard]] MachineReading read_conchess(const std::vector<LampEvent>& events, std::string_view own_move,
                                           std::string_view fen, bool evaluation);

}  // namespace kx
