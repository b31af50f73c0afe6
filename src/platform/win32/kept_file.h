// A settings file's bytes kept between calls, so that readers that must see
// every change made by another call or another program do not read and
// parse the whole file again each time it has not changed.
//
// The file is looked at on every call. Its stat stamp (device, inode, size,
// change and modification times) alone is trusted only once its last change
// lies clearly before the read that kept it (a change within the file
// system's timestamp step could leave the times as they were), or for a file
// this process has just renamed into place. Otherwise the file is read again
// and its bytes compared with the kept ones: the parse is skipped when they
// are the same, which for a file read a few dozen times in a row is most of
// the work.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

namespace stvgdi {

// What tells that a file is still the one whose bytes were kept.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const;
};

FileStamp StampOf(const struct stat& status);

class KeptFileText {
public:
    // `holdOpen`: the file last read is kept open, so that a look at it
    // while its times cannot tell reads it again without opening it (for a
    // file read very often; each one held takes a descriptor).
    KeptFileText() = default;
    explicit KeptFileText(bool holdOpen) : holdOpen_(holdOpen) {}
    ~KeptFileText();
    KeptFileText(KeptFileText&& other) noexcept;
    KeptFileText& operator=(KeptFileText&&) = delete;
    KeptFileText(const KeptFileText&) = delete;

    enum class Look {
        Missing,    // not there or not readable: nothing is kept
        Unchanged,  // it holds the bytes kept (Text())
        Changed,    // it holds other bytes, now kept
    };

    // Looks at the file at `path` as it is now.
    Look Refresh(const std::string& path);
    const std::string& Text() const { return text_; }

    // This process has just put a file of these bytes at the path; `placed`
    // is its stamp after the rename, empty when the path may name another
    // file by then (the next look then reads it).
    void Wrote(std::string&& text, const std::optional<FileStamp>& placed);
    // Nothing kept: the next look reads the file.
    void Forget();

private:
    void Close();

    const bool holdOpen_ = false;
    int fd_ = -1;  // the file whose bytes are kept, when held open
    dev_t heldDevice_ = 0;
    ino_t heldInode_ = 0;
    bool held_ = false;
    bool trusted_ = false;  // the stamp alone tells whether the file changed
    FileStamp stamp_;
    std::string text_;
    std::string reread_;  // the buffer a read that must compare goes into
};

}  // namespace stvgdi
