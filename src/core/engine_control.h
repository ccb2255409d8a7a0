#pragma once
// How the engine's search is limited when no game clock rules it, and how the saved choice
// under "ui"/"engine_control" is read back at start.

#include <optional>
#include <string>
#include <string_view>

#include "core/app_config.h"
#include "core/quellon_levels.h"

namespace kx {

inline constexpr std::string_view FIXED_DEPTH = "FIXED DEPTH";
inline constexpr std::string_view TIME_PER_MOVE = "TIME PER MOVE";
inline constexpr std::string_view GAME_CLOCK = "GAME CLOCK";

inline constexpr int MIN_DEPTH = 1;
inline constexpr int MAX_DEPTH = 30;
inline constexpr int DEFAULT_DEPTH = 6;
inline constexpr int MIN_MOVETIME_MS = 100;
inline constexpr int DEFAULT_MOVETIME_MS = 1000;

struct EngineControl {
    std::string mode{FIXED_DEPTH};
    std::string mode_without_clock{FIXED_DEPTH};
    int depth = DEFAULT_DEPTH;
    int movetime_ms = DEFAULT_MOVETIME_MS;
    std::string level{DEFAULT_LEVEL};
};

struct EngineControlRestore {
    EngineControl control;
    // Set when a value could not be read as an integer; the steps before it stay applied.
    std::optional<std::string> error;
};

// Depth, time per move, mode and level, in that order. "GAME CLOCK" is not taken here: it comes
// back with the saved clock once the console stands.
[[nodiscard]] EngineControlRestore restore_engine_control(const Json& ui, EngineControl control = {});

}  // namespace kx
