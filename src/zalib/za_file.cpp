#include "zalib/za_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/path_map.h"
#include "zalib/path_parts.h"
#include "zalib/system_utilities.h"
#include "zalib/za_file_impl_win_disk.h"
#include "zalib/za_file_list.h"

namespace zaLib {

namespace {

constexpr int32_t kKindOfInvalid = -2;
constexpr int32_t kLineBlock = 512;
constexpr int32_t kAppendCopyBlock = 8192;

}  // namespace

// ---- Construction and ownership ----

zaFile::zaFile(const char* path, int32_t kind) : impl(CreateFileImpl(kind, CharString(path))) {}

zaFile::zaFile(const CharString& path, int32_t kind) : impl(CreateFileImpl(kind, path)) {}

zaFile::zaFile(const zaFile& folder, const char* name)
    : impl(CreateFileImpl(folder.GetKind(), JoinPath(folder.GetPath(), CharString(name))))
{
}

zaFile::zaFile(const zaFile& folder, const CharString& name)
    : impl(CreateFileImpl(folder.GetKind(), JoinPath(folder.GetPath(), name)))
{
}

zaFile::zaFile(const zaFile& other) : deleteOnDestroy(other.deleteOnDestroy), impl(other.impl ? other.impl->Clone() : nullptr)
{
    other.deleteOnDestroy = false;
}

zaFile::~zaFile()
{
    Release();
}

void zaFile::Release()
{
    if (!impl)
        return;
    if (deleteOnDestroy)
        impl->Delete();
    else
        impl->Close();
    impl->Dispose();
    impl = nullptr;
}

zaFile& zaFile::Assign(const zaFile& other)
{
    if (&other == this)
        return *this;
    Release();
    impl = other.impl ? other.impl->Clone() : nullptr;
    deleteOnDestroy = other.deleteOnDestroy;
    other.deleteOnDestroy = false;
    return *this;
}

bool zaFile::IsValid() const
{
    return impl && impl->HasPath();
}

// ---- Forwarded operations ----

CharString zaFile::GetPath() const
{
    return IsValid() ? impl->GetPath() : CharString();
}

CharString zaFile::GetName() const
{
    return IsValid() ? impl->GetName() : CharString();
}

CharString zaFile::GetFullName() const
{
    return IsValid() ? impl->GetFullName() : CharString();
}

int32_t zaFile::GetKind() const
{
    return IsValid() ? impl->GetKind() : kKindOfInvalid;
}

bool zaFile::IsFile(bool flag) const
{
    return IsValid() && impl->IsFile(flag);
}

bool zaFile::IsDirectory(bool flag) const
{
    return IsValid() && impl->IsDirectory(flag);
}

bool zaFile::IsFolder() const
{
    return IsValid() && impl->IsFolder();
}

bool zaFile::IsHidden() const
{
    return IsValid() && impl->IsHidden();
}

bool zaFile::IsReadOnly() const
{
    return IsValid() && impl->IsReadOnly();
}

bool zaFile::IsOpen() const
{
    return IsValid() && impl->IsOpen();
}

bool zaFile::IsClosed() const
{
    return !IsOpen();
}

bool zaFile::OpenRead(int32_t mode)
{
    return IsValid() && impl->OpenRead(mode);
}

bool zaFile::OpenReadWrite(int32_t mode)
{
    return IsValid() && impl->OpenReadWrite(mode);
}

bool zaFile::Create(int32_t mode)
{
    return IsValid() && impl->Create(mode);
}

bool zaFile::Close()
{
    return IsValid() && impl->Close();
}

bool zaFile::MakeDirectory()
{
    return IsValid() && impl->MakeDirectory();
}

bool zaFile::Delete()
{
    return IsValid() && impl->Delete();
}

bool zaFile::Rename(const CharString& newName)
{
    return IsValid() && impl->Rename(newName);
}

bool zaFile::SetHidden(bool flag)
{
    return IsValid() && impl->SetHidden(flag);
}

bool zaFile::SetReadOnly(bool flag)
{
    return IsValid() && impl->SetReadOnly(flag);
}

bool zaFile::Flush()
{
    return IsValid() && impl->Flush();
}

bool zaFile::SeekRelative(int32_t delta)
{
    return IsValid() && impl->SeekRelative(delta);
}

bool zaFile::SeekAbsolute(int32_t offset)
{
    return IsValid() && impl->SeekAbsolute(offset);
}

bool zaFile::SeekEnd()
{
    return IsValid() && impl->SeekEnd();
}

bool zaFile::Truncate(int32_t size)
{
    return IsValid() && impl->Truncate(size);
}

bool zaFile::FindFiles(zaFileList& list, bool includeFolders)
{
    return IsValid() && impl->FindFiles(list, includeFolders);
}

bool zaFile::MoveTo(const zaFile& other)
{
    return IsValid() && other.IsValid() && impl->MoveTo(*other.impl);
}

bool zaFile::CopyFrom(const zaFile& source, ProgressCallback progress, void* context)
{
    return IsValid() && source.IsValid() && impl->CopyFrom(*source.impl, progress, context);
}

bool zaFile::IsEndOfFile()
{
    return IsValid() && impl->IsEndOfFile();
}

int32_t zaFile::Tell()
{
    return IsValid() ? impl->Tell() : -1;
}

int32_t zaFile::GetSize()
{
    return IsValid() ? impl->GetSize() : -1;
}

int32_t zaFile::Read(void* buffer, int32_t count)
{
    return IsOpen() ? impl->Read(buffer, count) : 0;
}

int32_t zaFile::Write(const void* buffer, int32_t count)
{
    return IsOpen() ? impl->Write(buffer, count) : 0;
}

// ---- Helpers ----

CharString zaFile::GetExtension() const
{
    return IsValid() ? GetExtensionPart(GetName()) : CharString();
}

int32_t zaFile::ReadString(CharString& text, int32_t count)
{
    if (!IsOpen())
        return 0;
    std::vector<char> bytes(size_t(count > 0 ? count : 0));
    const int32_t read = count > 0 ? Read(bytes.data(), count) : 0;
    text = CharString(bytes.data(), read);
    return read;
}

bool zaFile::ReadChar(char& c)
{
    return Read(&c, 1) == 1;
}

bool zaFile::ReadLine(CharString& line)
{
    if (!IsOpen())
        return !line.IsEmpty();
    line = CharString();
    // The file is read a block at a time and the position put back just
    // after the line's end: a line costs a read and a seek, where a read per
    // byte made every text file as slow to read as it was long.
    char block[kLineBlock];
    char ending = 0;  // a line end that was the last byte of its block
    for (;;) {
        const int32_t got = Read(block, kLineBlock);
        if (got <= 0)
            break;
        if (ending != 0) {
            // The byte after the end: the second half of a CR LF or LF CR
            // belongs to this line, anything else starts the next one.
            const int32_t used = block[0] == (ending == '\r' ? '\n' : '\r') ? 1 : 0;
            SeekRelative(used - got);
            break;
        }
        int32_t i = 0;
        while (i < got && block[i] != '\r' && block[i] != '\n')
            ++i;
        if (i > 0)
            line += CharString(block, i);
        if (i == got)
            continue;
        ending = block[i];
        if (i + 1 == got)
            continue;
        const int32_t used = block[i + 1] == (ending == '\r' ? '\n' : '\r') ? i + 2 : i + 1;
        SeekRelative(used - got);
        break;
    }
    return ending != 0 || !line.IsEmpty();
}

void zaFile::ReadLines(const std::function<void(std::string_view line)>& take)
{
    if (!IsOpen())
        return;
    std::string rest;
    std::vector<char> block(static_cast<size_t>(kAppendCopyBlock));
    for (;;) {
        const int32_t got = Read(block.data(), kAppendCopyBlock);
        if (got <= 0)
            break;
        rest.append(block.data(), size_t(got));
    }
    const auto next = [&rest](size_t from, char c) {
        const void* found = std::memchr(rest.data() + from, c, rest.size() - from);
        return found != nullptr ? size_t(static_cast<const char*>(found) - rest.data()) : rest.size();
    };
    // Each CR and LF is searched for once, not every byte compared with both.
    size_t nextCr = next(0, '\r');
    size_t nextLf = next(0, '\n');
    std::string cut;
    size_t start = 0;
    while (start < rest.size()) {
        const size_t end = std::min(nextCr, nextLf);
        std::string_view line(rest.data() + start, end - start);
        if (std::memchr(line.data(), '\0', line.size()) != nullptr) {
            // ReadLine takes a line a block at a time and keeps each block's
            // bytes before a NUL: the same pieces are cut here.
            cut.clear();
            for (size_t piece = start; piece < end; piece += size_t(kLineBlock)) {
                const size_t length = std::min(end - piece, size_t(kLineBlock));
                const void* nul = std::memchr(rest.data() + piece, '\0', length);
                cut.append(rest.data() + piece,
                           nul ? size_t(static_cast<const char*>(nul) - (rest.data() + piece)) : length);
            }
            line = cut;
        }
        if (end == rest.size()) {
            // An unended last line counts when it holds something.
            if (!line.empty())
                take(line);
            break;
        }
        take(line);
        const char pair = rest[end] == '\r' ? '\n' : '\r';
        start = end + 1 < rest.size() && rest[end + 1] == pair ? end + 2 : end + 1;
        if (nextCr < start)
            nextCr = next(start, '\r');
        if (nextLf < start)
            nextLf = next(start, '\n');
    }
}

int32_t zaFile::WriteString(const CharString& text)
{
    return IsOpen() ? Write(text.GetText(), text.GetLength()) : 0;
}

bool zaFile::WriteChar(char c)
{
    return Write(&c, 1) == 1;
}

bool zaFile::WriteLine(const CharString& text)
{
    if (!IsOpen())
        return false;
    return WriteString(text) == text.GetLength() && WriteChar('\n');
}

bool zaFile::DeleteTree()
{
    if (!IsValid())
        return false;
    // A link to a folder would lead into the folder it points to.
    const bool link = GetKind() == kFileKindWinDisk && IsLinkPath(GetPath());
    if (IsFolder() && !link) {
        zaFileList entries(true);
        for (const char* pattern : {"*", "*.*"}) {
            zaFile search(*this, pattern);
            search.FindFiles(entries, true);
        }
        for (int32_t i = 0; i < entries.GetCount(); ++i)
            entries.At(i)->DeleteTree();
    }
    return Delete();
}

bool zaFile::AppendFrom(zaFile& source, int32_t mode, ProgressCallback progress, void* context)
{
    if (!OpenReadWrite(mode)) {
        ReportProgress(progress, context, -2);
        return false;
    }
    zaFile& from = source;
    if (!from.OpenRead(kKeepMode)) {
        ReportProgress(progress, context, -1);
        return false;
    }
    const int32_t total = from.GetSize();
    int64_t copied = 0;
    bool go = true;
    char block[kAppendCopyBlock];
    while (!from.IsEndOfFile() && go) {
        const int32_t n = from.Read(block, kAppendCopyBlock);
        if (n <= 0)
            break;  // nothing more comes, even before the end
        if (Write(block, n) != n) {
            ReportProgress(progress, context, -1);
            return false;
        }
        copied += n;
        if (total != 0 && progress)
            go = progress(int32_t(copied * 100 / total), context);
    }
    ReportProgress(progress, context, 100);
    if (go) {
        from.Close();
        Close();
    }
    return go;
}

// ---- Free helpers ----

FILE* OpenStream(const zaFile& file, const char* mode)
{
    if (!file.IsValid() || !mode)
        return nullptr;
    const std::string posix = StvPosixPathFromAnsi(file.GetPath().GetText());
    return posix.empty() ? nullptr : std::fopen(posix.c_str(), mode);
}

zaFile TempFolder()
{
    zaFile folder;
    GetSpecialFolder(folder, kSpecialFolderTemp);
    return folder;
}

namespace {

std::mutex& RegisteredFilesMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<uint32_t, zaFile>& RegisteredFiles()
{
    static auto* files = new std::map<uint32_t, zaFile>;
    return *files;
}

}  // namespace

bool RegisterFile(uint32_t id, const zaFile& file)
{
    std::lock_guard<std::mutex> lock(RegisteredFilesMutex());
    RegisteredFiles()[id] = file;
    return true;
}

bool GetRegisteredFile(uint32_t id, zaFile& out)
{
    std::lock_guard<std::mutex> lock(RegisteredFilesMutex());
    const auto found = RegisteredFiles().find(id);
    if (found == RegisteredFiles().end())
        return false;
    out = found->second;
    return true;
}

bool UnregisterFile(uint32_t id)
{
    std::lock_guard<std::mutex> lock(RegisteredFilesMutex());
    return RegisteredFiles().erase(id) != 0;
}

}  // namespace zaLib
