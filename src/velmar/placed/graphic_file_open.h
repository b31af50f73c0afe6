// Opening the file behind a file reference of the current document (its
// graphic file list), as placed graphics and audio clip names need it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An opened file reference: its name (the last part of its path) and
// whether the file is on disk.
class XFile {
public:
    explicit XFile(std::string filePath) : path(std::move(filePath)) {}
    std::string GetName() const;
    bool Exists() const;
    const std::string& GetPath() const { return path; }

private:
    std::string path;
};

// None when the current document has no file under the reference.
std::optional<XFile> OpenGraphicFile(uint16_t fileRef, int32_t fileType);
