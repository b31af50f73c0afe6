// Opening the file behind a file reference of the current document (its
// graphic file list), as placed graphics and audio clip names need it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VELMARFILE;

// An opened file reference: its name (the last part of its path), whether
// the file is on disk, and reading it. A copy takes the path, never the
// open file.
class XFile {
public:
    explicit XFile(std::string filePath);
    XFile(const XFile& other);
    XFile& operator=(const XFile& other);
    ~XFile();
    std::string GetName() const;
    bool Exists() const;
    const std::string& GetPath() const { return path; }

    // Opens the file for reading; false when it cannot be opened.
    bool Open();
    void Close();
    bool IsOpen() const { return file != nullptr; }
    bool Seek(int32_t position);
    // Bytes in the file; -1 when it is not open or cannot be measured.
    int32_t GetSize();
    // True when all `count` bytes were read.
    bool Read(int32_t count, void* buffer);

private:
    std::string path;
    std::unique_ptr<VELMARFILE> file;  // while open
};

// None when the current document has no file under the reference.
std::optional<XFile> OpenGraphicFile(uint16_t fileRef, int32_t fileType);
