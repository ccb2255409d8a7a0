#include "platform/open_file.h"

#include <wchar.h>

#include <string>

namespace kx {

std::FILE* open_file(const std::filesystem::path& file, const char* mode) noexcept {
    // The mode is ASCII: widening each character is its whole conversion.
    std::wstring wide_mode;
    for (const char* c = mode; *c; ++c) wide_mode += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return ::_wfopen(file.c_str(), wide_mode.c_str());
}

}  // namespace kx
