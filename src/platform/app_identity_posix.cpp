#include "platform/app_identity.h"

namespace kx {

void set_windows_app_identity() noexcept {}

}  // namespace kx
