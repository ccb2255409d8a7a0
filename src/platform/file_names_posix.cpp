#include "platform/file_names.h"

namespace kx {

const char* executable_suffix() noexcept { return ""; }

bool file_names_ignore_case() noexcept { return false; }

const char* all_files_pattern() noexcept { return "*"; }

}  // namespace kx
