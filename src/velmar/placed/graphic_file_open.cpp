/*
 * Keeps a path and, between Open and Close, a file opened for reading; Seek, GetSize and Read
 * report failure through their return value while nothing is open. OpenGraphicFile turns a
 * document's file reference into such an object without opening it, so Open must come before any
 * reading.
 */
#include "velmar/placed/graphic_file_open.h"

#include "velmar/db/edoc_list.h"
#include "velmar/util/velmarfile.h"

XFile::XFile(std::string filePath) : path(std::move(filePath)) {}

XFile::XFile(const XFile& other) : path(other.path) {}

XFile& XFile::operator=(const XFile& other)
{
    if (this != &other) {
        // The open file belongs to the old path, so it must go before the path changes.
        Close();
        path = other.path;
    }
    return *this;
}

XFile::~XFile()
{
    Close();
}

bool XFile::Open()
{
    // Closing first means that a failed Open leaves nothing open.
    Close();
    auto opened = std::make_unique<VELMARFILE>(path.c_str());
    if (path.empty() || opened->Open(kFileOpenRead) != 0)
        return false;
    file = std::move(opened);
    return true;
}

void XFile::Close()
{
    if (!file)
        return;
    file->Close();
    file.reset();
}

bool XFile::Seek(int32_t position)
{
    return file && file->Seek(position) == 0;
}

int32_t XFile::GetSize()
{
    int32_t size = -1;
    if (!file || file->GetSize(&size) != 0)
        return -1;
    return size;
}

bool XFile::Read(int32_t count, void* buffer)
{
    return file && count >= 0 && buffer && file->Read(buffer, count) == 0;
}

std::string XFile::GetName() const
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool XFile::Exists() const
{
    return !path.empty() && FileExists(path.c_str());
}

std::optional<XFile> OpenGraphicFile(uint16_t fileRef, int32_t fileType)
{
    (void)fileType;
    VELMARFILE file;
    if (!GetDocumentList().LoadGraphic(fileRef, &file))
        return std::nullopt;
    return XFile(file.GetPath() ? file.GetPath() : "");
}
