#pragma once
// An advisory lock between processes on one file, held for the lifetime of the object: two
// windows of the program that change the settings at once take turns, so neither loses the other's
// change. The lock file is created when missing and left behind (removing it would race).
//
// POSIX: flock on the file; Win32: LockFileEx. The lock blocks until it is had; without one (the
// file cannot be opened) the holder goes on unlocked, which is what a single window always did.

#include <filesystem>

namespace kx {

class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lock_file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] bool locked() const { return locked_; }

private:
    bool locked_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

}  // namespace kx
