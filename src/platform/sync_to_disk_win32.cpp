#include "platform/sync_to_disk.h"

#include <io.h>

namespace kx {

bool sync_to_disk(std::FILE* stream) noexcept { return ::_commit(::_fileno(stream)) == 0; }

}  // namespace kx
