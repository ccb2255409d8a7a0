#include "platform/title_bar.h"

namespace kx {

bool native_title_bars() { return false; }

TitleBarFlags apply_title_bar(std::uintptr_t, std::uint32_t, std::uint32_t, std::optional<std::uint32_t>) noexcept {
    return {};
}

}  // namespace kx
