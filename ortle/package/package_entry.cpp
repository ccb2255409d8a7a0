// The one symbol the console looks up in the shared library.

#include <algorithm>
#include <stdexcept>

#include "dgt_board_manager.h"
#include "ortle/board_package.h"

namespace {

// Must be the same text in the default registry and in the check below, or the default
// configuration would be refused.
constexpr const char* DGT_ADAPTER = "dgt";

ortle::Registry default_registry() { return ortle::Registry{{DGT_ADAPTER}}; }

std::unique_ptr<ortle::BoardManager> make_manager(const ortle::ManagerConfig& config) {
    const auto& adapters = config.registry.adapters;
    // An empty adapter list passes; one with entries must include "dgt".
    if (!adapters.empty() && std::find(adapters.begin(), adapters.end(), DGT_ADAPTER) == adapters.end()) {
        throw std::runtime_error("ortle drives DGT boards only, and the registry does not name them");
    }
    // The negated comparison also refuses NaN, which a plain test for less than zero would let
    // through.
    if (!(config.settle_s >= 0.0)) throw std::runtime_error("ortle: the settle time must not be negative");
    return std::make_unique<ortle::DgtBoardManager>(config);
}

const ortle::PackageEntry ENTRY{ortle::API_VERSION, &default_registry, &make_manager};

}  // namespace

#ifdef _WIN32
#define ORTLE_EXPORT __declspec(dllexport)
#else
#define ORTLE_EXPORT __attribute__((visibility("default")))
#endif

// C linkage keeps the symbol unmangled, so a lookup by this plain name finds it.
extern "C" ORTLE_EXPORT const ortle::PackageEntry* ortle_package_entry() { return &ENTRY; }
