/*
 * Gives the process number from _getpid, converted to long.
 */
#include "platform/process_id.h"

#include <process.h>

namespace kx {

long current_process_id() noexcept { return static_cast<long>(::_getpid()); }

}  // namespace kx
