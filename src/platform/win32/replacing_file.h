// A file written beside its target and put in its place in one rename once
// everything is written and on the disk, so that a failed or abandoned write
// never leaves a half-written file where the old one was.
#pragma once

#include "win32/kept_file.h"

#include <cstddef>
#include <optional>
#include <string>

namespace stvgdi {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();  // an uncommitted file is dropped
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts the temporary file beside `posixPath`; false when it cannot be made.
    bool Open(const std::string& posixPath);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& TempPath() const { return temp_; }
    // False, now and at Commit, once a write has failed.
    bool Write(const void* data, size_t size);
    // Flushes, syncs and renames over the target; false (and the temporary
    // file removed) when anything failed. `placed`, when given, gets the
    // stamp of the file put in place, or stays empty when the path already
    // names another file after the rename.
    bool Commit(std::optional<FileStamp>* placed = nullptr);
    void Abandon();

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string path_;
    std::string temp_;
};

// The path that replacing `posixPath` renames onto: through a link, the file
// it points at is replaced, not the link.
std::string ReplacedPath(const std::string& posixPath);

// Writes the whole of `data` to `posixPath` through a ReplacingFile.
bool ReplaceFileWith(const std::string& posixPath, const void* data, size_t size,
                     std::optional<FileStamp>* placed = nullptr);

}  // namespace stvgdi
