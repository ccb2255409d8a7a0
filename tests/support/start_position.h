#pragma once
// The standard start position as the engine adapter's callers pass it.

#include <string>

#include "core/uci_commands.h"

namespace kx::testing {

inline const std::string START(STANDARD_START_FEN);

}  // namespace kx::testing
