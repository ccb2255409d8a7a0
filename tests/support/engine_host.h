#pragma once
// engine_host, a stand-in for the console that a test can kill: it starts the engine named by
// ENGINE_HOST_VARIABLE through platform::Process, sends "uci", passes the engine's output on
// until "uciok", then writes "engine PID". When its own input ends, it ends the engine's job and
// exits. Exit code 1 when the engine cannot be started or ends first, 2 without the variable.

#include <filesystem>

namespace kx::testing {

inline constexpr const char* ENGINE_HOST_VARIABLE = "KX_HOST_ENGINE";

inline std::filesystem::path engine_host() { return std::filesystem::path(KX_BIN_DIR) / "engine_host"; }

}  // namespace kx::testing
