// Files written beside their target and renamed over it.
#include "win32/replacing_file.h"
#include "win32/files_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace stvgdi {

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

bool ReplacingFile::Open(const std::string& posixPath)
{
    Abandon();
    path_ = posixPath;
    // Through a link, the file it points at is replaced, not the link.
    if (char* full = realpath(posixPath.c_str(), nullptr)) {
        path_ = full;
        std::free(full);
    }
    temp_ = path_ + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0)
        return false;
    failed_ = false;
    struct stat old;
    if (stat(path_.c_str(), &old) == 0) {
        fchmod(fd_, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

bool ReplacingFile::Write(const void* data, size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t done = ::write(fd_, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            failed_ = true;
            return false;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0)
        return false;
    bool ok = !failed_ && fsync(fd_) == 0;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || rename(temp_.c_str(), path_.c_str()) != 0) {
        unlink(temp_.c_str());
        return false;
    }
    StvSyncPath(StvFolderOf(path_), O_RDONLY | O_DIRECTORY);
    return true;
}

void ReplacingFile::Abandon()
{
    if (fd_ < 0)
        return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
}

bool ReplaceFileWith(const std::string& posixPath, const void* data, size_t size)
{
    ReplacingFile file;
    return file.Open(posixPath) && file.Write(data, size) && file.Commit();
}

}  // namespace stvgdi
