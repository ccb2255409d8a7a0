#include "platform/file_lock.h"

#include <windows.h>

namespace kx {

FileLock::FileLock(const std::filesystem::path& lock_file) {
    HANDLE file = ::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle_ = file;
    OVERLAPPED whole{};
    locked_ = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

FileLock::~FileLock() {
    // Closing the handle releases the lock.
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace kx
