#include "zalib/za_file_impl_std_disk.h"

#include <cstdio>
#include <string>

#include "win32/io.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "zalib/path_parts.h"

namespace zaLib {

namespace {

std::string StreamPosixPath(const CharString& path)
{
    return StvPosixPathFromAnsi(path.GetText());
}

DWORD StreamPathAttributes(const CharString& path)
{
    return GetFileAttributesA(path.GetText());
}

}  // namespace

zaFileImpl_stdDisk::zaFileImpl_stdDisk(const CharString& path) : zaFileImpl_Disk(kFileKindWinDisk, path) {}

zaFileImpl* zaFileImpl_stdDisk::Clone() const
{
    auto* copy = new zaFileImpl_stdDisk(GetPath());
    copy->binary = binary;
    return copy;
}

void zaFileImpl_stdDisk::TakeMode(int32_t mode)
{
    if (mode != kKeepMode)
        binary = mode != 0;
}

bool zaFileImpl_stdDisk::IsFile(bool) const
{
    const DWORD attributes = StreamPathAttributes(GetPath());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool zaFileImpl_stdDisk::IsDirectory(bool) const
{
    const DWORD attributes = StreamPathAttributes(GetPath());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool zaFileImpl_stdDisk::IsFolder() const
{
    return IsDirectory(true);
}

bool zaFileImpl_stdDisk::IsOpen() const
{
    return stream != nullptr;
}

bool zaFileImpl_stdDisk::Open(int32_t mode, const char* binaryMode, const char* textMode)
{
    TakeMode(mode);
    const std::string posix = StreamPosixPath(GetPath());
    stream = posix.empty() ? nullptr : std::fopen(posix.c_str(), binary ? binaryMode : textMode);
    last = LastAccess::None;
    return IsOpen();
}

bool zaFileImpl_stdDisk::OpenRead(int32_t mode)
{
    Close();
    return Open(mode, "rb", "r");
}

bool zaFileImpl_stdDisk::OpenReadWrite(int32_t mode)
{
    Close();
    TakeMode(mode);
    if (!IsFile(true))
        return Create(binary);
    GrantEveryoneAccess();
    if (Open(kKeepMode, "r+b", "r+"))
        SeekEnd();
    return IsOpen();
}

bool zaFileImpl_stdDisk::Close()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    return IsClosed();
}

bool zaFileImpl_stdDisk::Create(int32_t mode)
{
    Close();
    return Open(mode, "w+b", "w+");
}

bool zaFileImpl_stdDisk::MakeDirectory()
{
    return CreateDirectoryA(GetPath().GetText(), nullptr) != FALSE;
}

bool zaFileImpl_stdDisk::Delete()
{
    Close();
    if (RemoveDirectoryA(GetPath().GetText()))
        return true;
    const std::string posix = StreamPosixPath(GetPath());
    return !posix.empty() && std::remove(posix.c_str()) == 0;
}

bool zaFileImpl_stdDisk::Rename(const CharString& newName)
{
    Close();
    // Joined as the Windows backend joins: a path without a folder stays in
    // the current folder instead of moving to the root.
    const CharString newPath = JoinPath(GetFolderPart(GetPath()), newName);
    const std::string from = StreamPosixPath(GetPath());
    const std::string to = StreamPosixPath(newPath);
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SetPath(newPath);
    return true;
}

bool zaFileImpl_stdDisk::MoveTo(const zaFileImpl& other)
{
    Close();
    const CharString target = other.GetPath();
    const std::string from = StreamPosixPath(GetPath());
    const std::string to = StreamPosixPath(target);
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SetPath(target);
    GrantEveryoneAccess();
    return true;
}

bool zaFileImpl_stdDisk::GrantEveryoneAccess()
{
    const DWORD attributes = StreamPathAttributes(GetPath());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return SetFileAttributesA(GetPath().GetText(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) != FALSE;
}

bool zaFileImpl_stdDisk::Flush()
{
    return IsOpen() && std::fflush(stream) == 0;
}

int32_t zaFileImpl_stdDisk::Tell()
{
    return IsOpen() ? int32_t(std::ftell(stream)) : 0;
}

bool zaFileImpl_stdDisk::SeekRelative(int32_t delta)
{
    if (!IsOpen())
        return false;
    last = LastAccess::None;
    if (std::fseek(stream, delta, SEEK_CUR) == 0)
        return true;
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
    return false;
}

bool zaFileImpl_stdDisk::SeekAbsolute(int32_t offset)
{
    last = LastAccess::None;
    return IsOpen() && std::fseek(stream, offset < 0 ? 0 : offset, SEEK_SET) == 0;
}

bool zaFileImpl_stdDisk::SeekEnd()
{
    last = LastAccess::None;
    return IsOpen() && std::fseek(stream, 0, SEEK_END) == 0;
}

bool zaFileImpl_stdDisk::IsEndOfFile()
{
    return !IsOpen() || std::feof(stream) != 0;
}

int32_t zaFileImpl_stdDisk::GetSize()
{
    if (!IsOpen())
        return 0;
    const long position = std::ftell(stream);
    if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) {
        std::clearerr(stream);
        return 0;
    }
    const long size = std::ftell(stream);
    std::fseek(stream, position, SEEK_SET);
    last = LastAccess::None;
    return size < 0 ? 0 : int32_t(size);
}

bool zaFileImpl_stdDisk::Truncate(int32_t size)
{
    // What the stream still holds would land past the new end otherwise.
    if (!IsOpen() || size < 0 || std::fflush(stream) != 0)
        return false;
    return _chsize(_fileno(stream), size) == 0 && SeekEnd();
}

int32_t zaFileImpl_stdDisk::Read(void* buffer, int32_t count)
{
    if (!IsOpen() || count <= 0)
        return 0;
    if (last == LastAccess::Write)
        std::fflush(stream);
    last = LastAccess::Read;
    return int32_t(std::fread(buffer, 1, size_t(count), stream));
}

int32_t zaFileImpl_stdDisk::Write(const void* buffer, int32_t count)
{
    if (!IsOpen() || count <= 0)
        return 0;
    if (last == LastAccess::Read)
        std::fseek(stream, 0, SEEK_CUR);
    last = LastAccess::Write;
    return int32_t(std::fwrite(buffer, 1, size_t(count), stream));
}

}  // namespace zaLib
