#pragma once
// Where the build delivers Quellon in a development run.

#include <string>

#include "core/base/app_paths.h"

namespace kx::testing {

inline std::string quellon_path() { return delivered_engine_paths(KX_SOURCE_ROOT, false).quellon.string(); }

}  // namespace kx::testing
