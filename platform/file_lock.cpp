/*
 * Holds an exclusive flock on a file's folder from construction to destruction, resolving a link
 * first so that both names lead to one lock.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamvok::platform {

namespace fs = std::filesystem;

FolderLock::FolderLock(const fs::path& file) {
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(file, ec)) {
        fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // A signal can interrupt the wait, so EINTR tries again; another error leaves the descriptor
    // open without a lock.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace tamvok::platform
