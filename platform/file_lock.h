// The suite's advisory lock on a shared file that is replaced by renames (tamvok_.ini, the
// registry hives): an flock() on the folder holding the file (the folder a link leads to),
// whose inode outlives the renames and which leaves nothing behind. Held for the lifetime of
// the object; it waits for another holder. No lock when the folder cannot be opened.
#pragma once

#include <filesystem>

namespace tamvok::platform {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& file);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace tamvok::platform
