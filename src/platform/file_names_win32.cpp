#include "platform/file_names.h"

namespace kx {

const char* executable_suffix() noexcept { return ".exe"; }

bool file_names_ignore_case() noexcept { return true; }

const char* all_files_pattern() noexcept { return "*.*"; }

}  // namespace kx
