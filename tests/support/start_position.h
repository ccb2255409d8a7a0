#pragma once
// The standard start position as the engine adapter's callers pass it.

#include <string>

#include "core/chess/fen.h"

namespace kx::testing {

inline const std::string START(chess::START_FEN);

}  // namespace kx::testing
