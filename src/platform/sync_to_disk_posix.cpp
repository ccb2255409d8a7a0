#include "platform/sync_to_disk.h"

#include <unistd.h>

namespace kx {

bool sync_to_disk(std::FILE* stream) noexcept { return ::fsync(::fileno(stream)) == 0; }

}  // namespace kx
