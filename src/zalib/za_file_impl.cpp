#include "zalib/za_file_impl.h"

#include "zalib/path_parts.h"
#include "zalib/za_file_impl_mem.h"
#include "zalib/za_file_impl_std_disk.h"
#include "zalib/za_file_impl_win_disk.h"

namespace zaLib {

namespace {

constexpr int32_t kGenericCopyBlock = 8192;

}  // namespace

bool ReportProgress(ProgressCallback progress, void* context, int32_t percent)
{
    return progress ? progress(percent, context) : true;
}

zaFileImpl* CreateFileImpl(int32_t kind, const CharString& path)
{
    switch (kind) {
    case kFileKindMemory:
        return new zaFileImpl_Mem(path);
    case kFileKindStdDisk:
        return new zaFileImpl_stdDisk(path);
    default:
        return new zaFileImpl_WinDisk(path);
    }
}

zaFileImpl::zaFileImpl(int32_t kind, const CharString& path) : kind(kind), path(path) {}

zaFileImpl::~zaFileImpl() = default;

zaFileImpl* zaFileImpl::Clone() const
{
    return new zaFileImpl(kind, path);
}

void zaFileImpl::Dispose()
{
    delete this;
}

CharString zaFileImpl::GetPath() const
{
    return path;
}

CharString zaFileImpl::GetName() const
{
    return GetNamePart(path);
}

CharString zaFileImpl::GetFullName() const
{
    return GetName();
}

int32_t zaFileImpl::GetKind() const
{
    return kind;
}

bool zaFileImpl::IsFile(bool) const
{
    return false;
}

bool zaFileImpl::IsDirectory(bool) const
{
    return false;
}

bool zaFileImpl::HasPath() const
{
    return !path.IsEmpty();
}

bool zaFileImpl::IsOpen() const
{
    return false;
}

bool zaFileImpl::IsClosed() const
{
    return !IsOpen();
}

bool zaFileImpl::IsFolder() const
{
    return IsDirectory(true);
}

bool zaFileImpl::IsHidden() const
{
    return false;
}

bool zaFileImpl::IsReadOnly() const
{
    return false;
}

bool zaFileImpl::OpenRead(int32_t)
{
    return false;
}

bool zaFileImpl::OpenReadWrite(int32_t)
{
    return false;
}

bool zaFileImpl::Close()
{
    return IsClosed();
}

bool zaFileImpl::Create(int32_t)
{
    return false;
}

bool zaFileImpl::MakeDirectory()
{
    return false;
}

bool zaFileImpl::Delete()
{
    return false;
}

bool zaFileImpl::Rename(const CharString&)
{
    return false;
}

bool zaFileImpl::MoveTo(const zaFileImpl&)
{
    return false;
}

bool zaFileImpl::SetHidden(bool)
{
    return false;
}

bool zaFileImpl::SetReadOnly(bool)
{
    return false;
}

bool zaFileImpl::GrantEveryoneAccess()
{
    return false;
}

bool zaFileImpl::CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context)
{
    return GenericCopy(source, progress, context);
}

bool zaFileImpl::FindFiles(zaFileList&, bool)
{
    return false;
}

bool zaFileImpl::Flush()
{
    return false;
}

int32_t zaFileImpl::Tell()
{
    return 0;
}

bool zaFileImpl::SeekRelative(int32_t)
{
    return false;
}

bool zaFileImpl::SeekAbsolute(int32_t)
{
    return false;
}

bool zaFileImpl::SeekEnd()
{
    return false;
}

bool zaFileImpl::IsEndOfFile()
{
    return true;
}

int32_t zaFileImpl::GetSize()
{
    return 0;
}

bool zaFileImpl::Truncate(int32_t)
{
    return false;
}

int32_t zaFileImpl::Read(void*, int32_t)
{
    return 0;
}

int32_t zaFileImpl::Write(const void*, int32_t)
{
    return 0;
}

bool zaFileImpl::GenericCopy(zaFileImpl& source, ProgressCallback progress, void* context)
{
    if (!Create(kKeepMode)) {
        ReportProgress(progress, context, -2);
        return false;
    }
    if (!source.OpenRead(kKeepMode)) {
        ReportProgress(progress, context, -1);
        Close();
        return false;
    }
    const int32_t total = source.GetSize();
    int64_t copied = 0;
    char block[kGenericCopyBlock];
    bool written = true;
    while (!source.IsEndOfFile()) {
        const int32_t n = source.Read(block, kGenericCopyBlock);
        if (n < 1)
            break;  // a source that reads nothing before its end would loop for ever
        if (Write(block, n) != n) {
            written = false;
            break;
        }
        copied += n;
        if (total != 0)
            ReportProgress(progress, context, int32_t(copied * 100 / total));
    }
    source.Close();
    Close();
    if (!written) {
        ReportProgress(progress, context, -1);
        return false;
    }
    ReportProgress(progress, context, 100);
    return true;
}

}  // namespace zaLib
