#pragma once
// The engine a game session plays with: its adapter, the file it was started from and, when it is a
// saved engine, the saved entry. Starting the standard engine chooses it from the settings, falls
// back to TREVA96 with a warning, and leaves the adapter empty when no engine starts at all.
//
// Call on the user-interface thread (it reads nothing from disk but the engines it starts).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/engine/engine_library.h"

namespace kx {

class EngineAdapter;

struct SessionEngine {
    std::shared_ptr<EngineAdapter> adapter;  // empty when no engine could start
    std::filesystem::path path;
    std::optional<EngineSpec> entry;
    bool is_quellon = false;

    // The saved name, else the file's base name.
    [[nodiscard]] std::string label() const;
    // A saved engine may be told to search at its own pace.
    [[nodiscard]] bool own_pace() const { return entry && entry->own_pace; }
};

// The engine as the session keeps it; Quellon is recognised by its delivered file.
[[nodiscard]] SessionEngine make_session_engine(std::shared_ptr<EngineAdapter> adapter, const std::filesystem::path& path,
                                                std::optional<EngineSpec> entry, const DeliveredEngines& delivered);

struct StartedEngine {
    SessionEngine engine;
    std::string warning;  // shown once the console stands; empty when the choice stood
};

// The standard engine named in `settings`, with its remembered option values applied. `abandoned`,
// asked while a handshake waits, ends the start early with no engine and no TREVA96 in its place.
[[nodiscard]] StartedEngine start_standard_engine(const Json& settings, const DeliveredEngines& delivered,
                                                  const std::function<bool()>& abandoned = {});

}  // namespace kx
