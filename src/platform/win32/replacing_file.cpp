// Files written beside their target and renamed over it.
#include "win32/replacing_file.h"
#include "win32/files_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace stvgdi {

namespace {

// Whether a name along the path is "." or "..".
bool HasDotName(const std::string& path)
{
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const size_t length = end - start;
        // With a length of 1 only the first dot of ".." is compared, so one test catches both
        // names: in "/a/./b" the piece at 3 has length 1 and matches, while "..." is too long to
        // be tried.
        if ((length == 1 || length == 2) && path.compare(start, length, "..", length) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string ReplacedPath(const std::string& posixPath)
{
    // A full path whose last name is no link (or not there yet) is taken as
    // it is: a link among its folders leads the rename to the same folder.
    struct stat named;
    const bool plain = !posixPath.empty() && posixPath[0] == '/' && !HasDotName(posixPath) &&
                       (lstat(posixPath.c_str(), &named) != 0 ? errno == ENOENT : !S_ISLNK(named.st_mode));
    if (!plain) {
        // Fails for a file that does not exist yet, so a relative name of a new file falls through
        // and is returned as given.
        if (char* full = realpath(posixPath.c_str(), nullptr)) {
            std::string resolved = full;
            std::free(full);
            return resolved;
        }
    }
    return posixPath;
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

bool ReplacingFile::Open(const std::string& posixPath)
{
    Abandon();
    path_ = ReplacedPath(posixPath);
    temp_ = path_ + ".XXXXXX";
    // mkstemp writes the real name over the X's, so temp_ is what Commit renames and Abandon
    // removes. Sharing the target's folder keeps the rename within one file system.
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0)
        return false;
    failed_ = false;
    struct stat old;
    if (stat(path_.c_str(), &old) == 0) {
        fchmod(fd_, old.st_mode & 07777);
    } else {
        // mkstemp makes the file private to its owner, so a new target gets the usual mode
        // instead. The mask can only be read by setting it, hence the second call; a mask of 022
        // gives 0644.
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

bool ReplacingFile::Commit(std::optional<FileStamp>* placed)
{
    if (placed)
        placed->reset();
    if (fd_ < 0)
        return false;
    // The data must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    bool ok = !failed_ && fsync(fd_) == 0;
    struct stat made{};
    const bool madeKnown = placed && fstat(fd_, &made) == 0;
    // close stands first so that it runs even when the sync failed.
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || rename(temp_.c_str(), path_.c_str()) != 0) {
        unlink(temp_.c_str());
        return false;
    }
    struct stat now;
    if (madeKnown && stat(path_.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
        now.st_size == made.st_size)
        *placed = StampOf(now);
    StvSyncPath(StvFolderOf(path_), O_RDONLY | O_DIRECTORY);
    return true;
}

// An open fd_ is the sign that a temporary file is still owed a removal; Commit resets it, so the
// destructor does nothing after either outcome.
void ReplacingFile::Abandon()
{
    if (fd_ < 0)
        return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
}

bool ReplaceFileWith(const std::string& posixPath, const void* data, size_t size, std::optional<FileStamp>* placed)
{
    if (placed)
        placed->reset();
    ReplacingFile file;
    return file.Open(posixPath) && file.Write(data, size) && file.Commit(placed);
}

}  // namespace stvgdi
