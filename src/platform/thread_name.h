#pragma once
// Names the calling thread for debuggers, crash reports and `top -H`. Best effort: a system that
// cannot name threads, or a name too long for it (Linux keeps 15 bytes), is not an error.

#include <string_view>

namespace kx {

void name_this_thread(std::string_view name) noexcept;

}  // namespace kx
