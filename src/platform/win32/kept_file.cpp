// Settings files' bytes kept between calls: see kept_file.h.
#include "win32/kept_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace stvgdi {

namespace {

// A change this close to a read may share its timestamp with a later one.
constexpr long kTimestampStepSeconds = 2;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool ChangedLongBefore(const FileStamp& stamp, const timespec& readAt)
{
    const timespec& last =
        (stamp.changed.tv_sec > stamp.modified.tv_sec ||
         (stamp.changed.tv_sec == stamp.modified.tv_sec && stamp.changed.tv_nsec > stamp.modified.tv_nsec))
            ? stamp.changed
            : stamp.modified;
    return readAt.tv_sec - last.tv_sec > kTimestampStepSeconds;
}

// Everything the file holds from where `fd` stands, into `bytes` (whose
// room is kept from call to call). A read that fails ends the text there,
// as a stream reading the file would. A regular file has reached its end
// where a read gives less than was asked for.
// `fromStart`: from its first byte whatever the descriptor has read before.
void ReadAll(int fd, const struct stat* status, bool fromStart, std::string& bytes)
{
    const bool regular = status && S_ISREG(status->st_mode);
    bytes.resize(status && status->st_size > 0 ? size_t(status->st_size) + 1 : 4096);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
        const size_t asked = bytes.size() - got;
        const ssize_t n = fromStart ? pread(fd, bytes.data() + got, asked, off_t(got))
                                    : read(fd, bytes.data() + got, asked);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
        if (regular && size_t(n) < asked)
            break;
    }
    bytes.resize(got);
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

FileStamp StampOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

KeptFileText::Look KeptFileText::Refresh(const std::string& path)
{
    struct stat now;
    if (stat(path.c_str(), &now) != 0) {
        Forget();
        return Look::Missing;
    }
    if (held_ && trusted_ && StampOf(now) == stamp_)
        return Look::Unchanged;
    timespec readAt{};
    clock_gettime(CLOCK_REALTIME, &readAt);
    struct stat opened;
    bool known = true;
    if (fd_ >= 0 && now.st_dev == heldDevice_ && now.st_ino == heldInode_) {
        // The path still names the file held open (its inode cannot have
        // gone to another file meanwhile): read it again from its start.
        opened = now;
        ReadAll(fd_, &opened, true, reread_);
    } else {
        Close();
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Forget();
            return Look::Missing;
        }
        known = fstat(fd, &opened) == 0;
        ReadAll(fd, known ? &opened : nullptr, false, reread_);
        if (holdOpen_ && known && S_ISREG(opened.st_mode)) {
            fd_ = fd;
            heldDevice_ = opened.st_dev;
            heldInode_ = opened.st_ino;
        } else {
            close(fd);
        }
    }
    const bool same = held_ && reread_ == text_;
    if (!same)
        text_.swap(reread_);
    held_ = true;
    stamp_ = known ? StampOf(opened) : FileStamp{};
    // The stamp is trusted later only when the file's last change is old
    // enough that a next one, also one made while it was being read, must
    // show in its times.
    trusted_ = known && ChangedLongBefore(stamp_, readAt);
    return same ? Look::Unchanged : Look::Changed;
}

KeptFileText::~KeptFileText()
{
    Close();
}

KeptFileText::KeptFileText(KeptFileText&& other) noexcept
    : holdOpen_(other.holdOpen_), fd_(other.fd_), heldDevice_(other.heldDevice_), heldInode_(other.heldInode_),
      held_(other.held_), trusted_(other.trusted_), stamp_(other.stamp_), text_(std::move(other.text_)),
      reread_(std::move(other.reread_))
{
    other.fd_ = -1;
    other.held_ = false;
    other.trusted_ = false;
}

void KeptFileText::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

void KeptFileText::Wrote(std::string&& text, const std::optional<FileStamp>& placed)
{
    // The file held open, if any, is no longer the one at the path.
    Close();
    text_ = std::move(text);
    held_ = true;
    trusted_ = placed.has_value();
    stamp_ = placed.value_or(FileStamp{});
}

void KeptFileText::Forget()
{
    Close();
    held_ = false;
    trusted_ = false;
    text_.clear();
}

}  // namespace stvgdi
