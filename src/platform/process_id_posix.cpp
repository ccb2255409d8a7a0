/*
 * Gives the process number from getpid, converted to long.
 */
#include "platform/process_id.h"

#include <unistd.h>

namespace kx {

long current_process_id() noexcept { return static_cast<long>(::getpid()); }

}  // namespace kx
