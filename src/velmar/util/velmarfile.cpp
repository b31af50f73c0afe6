#include "velmar/util/velmarfile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <random>

#include <unistd.h>

#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_VELMARFILE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_VELMARFILE_ASAN)
#define STV_VELMARFILE_ASAN 1
#endif
#ifdef STV_VELMARFILE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int32_t kMaxPathLength = kVelmarPathSize - 1;
// The read-ahead and write-behind buffer of an open file holds at most this
// much: writes are handed to the system in pieces of up to this size.
constexpr int32_t kFileBufferSize = 65536;
// A file opened only for writing starts with a write-behind buffer of this
// size, grown as the bytes held need it: the many small files a document
// keeps (its graphics and presets) do not each take the whole buffer.
constexpr int32_t kFirstWriteBufferSize = 4096;
constexpr const char* kTempPrefix = "STV";
// Numbers tried for a new temporary file made open: as many as the system's
// own temporary names try.
constexpr int kTempFileTries = 64;
constexpr UINT kTempNumberLimit = 0xFFFF;

// A random number of a temporary name (1 to 0xFFFF): names made one after
// the other rarely meet a file there already.
UINT RandomTempFileNumber()
{
    thread_local std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), unsigned(getpid()), unsigned(std::time(nullptr))};
        return std::mt19937(seed);
    }();
    std::uniform_int_distribution<UINT> pick(1, kTempNumberLimit);
    return pick(generator);
}

// The buffers of closed files are kept for the next files opened. Opening a
// document reads its file and writes a temporary file for every graphic and
// preset it keeps, and each would otherwise take a fresh block from the heap
// (under the address sanitizer a block of fresh pages, filled, every time).
// Only blocks of the two sizes a buffer starts with are kept, a few of each;
// a kept block is marked unaddressable for the address sanitizer until it is
// handed out again, so a stale pointer into a closed file's buffer is still
// caught. Nothing of a closed file's bytes is read again: a buffer is filled
// before it is read, as a fresh one is. The slots are plain statics taken and
// given with atomic exchanges, so files open on any thread, and the blocks
// stay reachable through them for the leak checker.
class KeptFileBuffers {
public:
    static uint8_t* Take(int32_t size)
    {
        if (std::atomic<uint8_t*>* slots = SlotsFor(size)) {
            for (int i = 0; i < kSlots; ++i) {
                if (uint8_t* block = slots[i].exchange(nullptr, std::memory_order_acquire)) {
                    Unpoison(block, size);
                    return block;
                }
            }
        }
        return new uint8_t[size_t(size)];
    }

    static void Give(uint8_t* block, int32_t size)
    {
        if (!block)
            return;
        if (std::atomic<uint8_t*>* slots = SlotsFor(size)) {
            Poison(block, size);
            for (int i = 0; i < kSlots; ++i) {
                uint8_t* empty = nullptr;
                if (slots[i].compare_exchange_strong(empty, block, std::memory_order_release))
                    return;
            }
            Unpoison(block, size);
        }
        delete[] block;
    }

private:
    static constexpr int kSlots = 4;
    static constinit inline std::atomic<uint8_t*> readSlots[kSlots]{};
    static constinit inline std::atomic<uint8_t*> writeSlots[kSlots]{};

    static std::atomic<uint8_t*>* SlotsFor(int32_t size)
    {
        if (size == kFileBufferSize)
            return readSlots;
        if (size == kFirstWriteBufferSize)
            return writeSlots;
        return nullptr;
    }
    static void Poison(uint8_t* block, int32_t size)
    {
#ifdef STV_VELMARFILE_ASAN
        ASAN_POISON_MEMORY_REGION(block, size_t(size));
#else
        (void)block;
        (void)size;
#endif
    }
    static void Unpoison(uint8_t* block, int32_t size)
    {
#ifdef STV_VELMARFILE_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, size_t(size));
#else
        (void)block;
        (void)size;
#endif
    }
};

// The file kinds and flags of the dialogs ChooseFile shows.
constexpr int32_t kSaveDialogKindA = 133;
constexpr int32_t kSaveDialogKindB = 135;
constexpr int32_t kOpenDialogKind = 112;
constexpr int32_t kSaveDialogFlags = 1;
constexpr int32_t kOpenDialogFlags = 0;

VelmarFileServices g_services;

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Replace takes two paths that differ only in letter case for one file, as
// the documents' own paths do, and leaves it alone.
bool SamePathIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Copies at most 259 characters and terminates.
void CopyPathCut(char* destination, const char* text)
{
    const size_t length = text ? std::min(std::strlen(text), size_t(kMaxPathLength)) : 0;
    std::memmove(destination, text ? text : "", length);
    destination[length] = 0;
}

// The temporary folder: the application's, else the system's.
void TempFolder(char* folder)
{
    const char* installed = g_services.tempFolder ? g_services.tempFolder() : nullptr;
    if (installed && *installed) {
        CopyPathCut(folder, installed);
        return;
    }
    const DWORD length = GetTempPathA(kVelmarPathSize, folder);
    if (length == 0 || length >= DWORD(kVelmarPathSize))
        folder[0] = 0;
}

}  // namespace

void SetVelmarFileServices(const VelmarFileServices& services)
{
    g_services = services;
}

const VelmarFileServices& GetVelmarFileServices()
{
    return g_services;
}

bool DoSaveFileDialog(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags)
{
    if (!g_services.saveFileDialog || !file)
        return false;
    return g_services.saveFileDialog(parent, file, fileKind, flags);
}

bool DoOpenFileDialog(HWND parent, VELMARFILE* file, int32_t fileKind, int32_t flags)
{
    if (!g_services.openFileDialog || !file)
        return false;
    return g_services.openFileDialog(parent, file, fileKind, flags);
}

// ---- Construction ----

VELMARFILE::VELMARFILE()
{
    Reset();
}

VELMARFILE::VELMARFILE(const char* text)
{
    Reset();
    SetPath(text);
}

VELMARFILE::VELMARFILE(const VELMARFILE& other)
{
    Reset();
    CopyFrom(other);
}

VELMARFILE& VELMARFILE::operator=(const VELMARFILE& other)
{
    CopyFrom(other);
    return *this;
}

VELMARFILE::~VELMARFILE()
{
    ReleaseBuffer();
    handle = nullptr;
}

void VELMARFILE::CopyFrom(const VELMARFILE& other)
{
    if (&other == this)
        return;
    fileKind = other.fileKind;
    status = other.status;
    version = other.version;
    platformCode = other.platformCode;
    applicationCode = other.applicationCode;
    swapBytes = other.swapBytes;
    copied = other.copied;
    std::memcpy(path, other.path, sizeof(path));
    ReleaseBuffer();
    handle = nullptr;
    lastSystemError = other.lastSystemError;
}

void VELMARFILE::Reset()
{
    fileKind = 0;
    status = 0;
    version = 0;
    platformCode = -1;
    applicationCode = -1;
    swapBytes = 0;
    copied = 0;
    std::memset(path, 0, sizeof(path));
    ReleaseBuffer();
    handle = nullptr;
    lastSystemError = 0;
}

void VELMARFILE::SetPathFrom(const char* text)
{
    Reset();
    SetPath(text);
}

int32_t VELMARFILE::CopyPathTo(char* buffer) const
{
    if (buffer)
        std::memcpy(buffer, path, sizeof(path));
    return 0;
}

int32_t VELMARFILE::AssignPath(const char* text)
{
    SetPath(text);
    return 0;
}

int32_t VELMARFILE::FailWithStatus(int32_t code)
{
    lastSystemError = GetLastError();
    status = code;
    return code;
}

// ---- Opening and closing ----

int32_t VELMARFILE::Open(int32_t mode)
{
    ReleaseBuffer();
    handle = nullptr;
    DWORD access = 0;
    DWORD share = 0;
    DWORD disposition = 0;
    switch (mode) {
    case kFileOpenRead:
        access = GENERIC_READ;
        share = FILE_SHARE_READ;
        disposition = OPEN_EXISTING;
        break;
    case kFileOpenWrite:
        access = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    case kFileOpenReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    default:
        return 0;  // no caller asks for another mode
    }
    handle = CreateFileA(path, access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FailWithStatus(kFileErrorOpen);
    StartBuffering(mode);
    return 0;
}

void VELMARFILE::StartBuffering(int32_t mode)
{
    ioCapacity = mode == kFileOpenWrite ? kFirstWriteBufferSize : kFileBufferSize;
    ioBuffer = KeptFileBuffers::Take(ioCapacity);
    ioHandle = handle;
    ioOrigin = 0;
    ioOffset = 0;
    ioLength = 0;
    systemPosition = 0;
    ioWriting = false;
    ioCanWrite = mode != kFileOpenRead;
}

int32_t VELMARFILE::Close()
{
    const int32_t flushed = IsBuffered() ? FlushWrites() : 0;
    ReleaseBuffer();
    const BOOL closed = CloseHandle(handle);
    handle = nullptr;
    if (flushed != 0)
        return flushed;
    if (closed)
        return 0;
    if (lastSystemError == 0)
        lastSystemError = GetLastError();
    status = kFileErrorClose;
    return kFileErrorClose;
}

int32_t VELMARFILE::FlushToDisk()
{
    if (IsBuffered()) {
        const int32_t flushed = FlushWrites();
        if (flushed != 0)
            return flushed;
    }
    if (FlushFileBuffers(handle))
        return 0;
    return FailWithStatus(kFileErrorWrite);
}

// ---- Reading and writing ----

int32_t VELMARFILE::Read(void* buffer, int32_t count, int32_t* countRead)
{
    if (countRead)
        *countRead = 0;
    if (count < 0 || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FailWithStatus(kFileErrorRead);
    }
    if (IsBuffered())
        return ReadBuffered(static_cast<uint8_t*>(buffer), count, countRead);
    DWORD read = 0;
    const BOOL ok = ReadFile(handle, buffer, DWORD(count), &read, nullptr);
    if (countRead)
        *countRead = int32_t(read);
    if (ok && read == DWORD(count))
        return 0;
    // A read that came back short without an error met the end of the file.
    if (ok)
        SetLastError(ERROR_HANDLE_EOF);
    return FailRead();
}

int32_t VELMARFILE::FailRead()
{
    lastSystemError = GetLastError();
    status = IsAtEnd() ? kFileErrorEndOfFile : kFileErrorRead;
    return status;
}

int32_t VELMARFILE::PeekByte(uint8_t* byte)
{
    if (IsBuffered() && !ioWriting && ioOffset < ioLength) {
        *byte = ioBuffer[ioOffset];
        return 0;
    }
    int32_t position = 0;
    if (!IsBuffered() && GetPosition(&position) != 0)
        return status;
    const int32_t result = Read(byte, 1);
    if (result != 0)
        return result;
    // A buffered read leaves the byte in the buffer; a direct one is undone.
    if (IsBuffered() && !ioWriting && ioOffset > 0) {
        --ioOffset;
        return 0;
    }
    return Seek(position);
}

int32_t VELMARFILE::ReadBuffered(uint8_t* buffer, int32_t count, int32_t* countRead)
{
    if (const int32_t flushed = FlushWrites(); flushed != 0)
        return flushed;  // bytes written behind that failed are a failed write
    int32_t done = 0;
    while (done < count) {
        if (ioOffset < ioLength) {
            const int32_t take = std::min(count - done, ioLength - ioOffset);
            std::memcpy(buffer + done, ioBuffer + ioOffset, size_t(take));
            ioOffset += take;
            done += take;
            continue;
        }
        // The buffer is used up: read on from the position.
        const int64_t position = BufferedPosition();
        if (!PlaceSystemPointer(position)) {
            if (countRead)
                *countRead = done;
            return FailRead();
        }
        const bool direct = count - done >= ioCapacity;
        uint8_t* into = direct ? buffer + done : ioBuffer;
        const DWORD wanted = DWORD(direct ? count - done : ioCapacity);
        DWORD read = 0;
        const BOOL ok = ReadFile(handle, into, wanted, &read, nullptr);
        systemPosition = ok ? position + int64_t(read) : -1;
        if (ok && read == 0 && !direct && position == ioOrigin + ioLength) {
            // At the end of the file the bytes read ahead stay held, so that
            // going back into them (as a reader does that looked for the
            // end) reads nothing again.
            ioOffset = ioLength;
            SetLastError(ERROR_HANDLE_EOF);
            if (countRead)
                *countRead = done;
            return FailRead();
        }
        ioOrigin = position;
        ioOffset = 0;
        ioLength = 0;
        if (ok && direct) {
            ioOrigin = position + int64_t(read);
            done += int32_t(read);
        } else if (ok) {
            ioLength = int32_t(read);
        }
        if (!ok || read == 0) {
            if (ok)
                SetLastError(ERROR_HANDLE_EOF);  // short without an error: the end of the file
            if (countRead)
                *countRead = done;
            return FailRead();
        }
    }
    if (countRead)
        *countRead = done;
    return 0;
}

int32_t VELMARFILE::Write(const void* buffer, int32_t count)
{
    if (count < 0 || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FailWithStatus(kFileErrorWrite);
    }
    if (IsBuffered())
        return WriteBuffered(static_cast<const uint8_t*>(buffer), count);
    DWORD written = 0;
    if (!WriteFile(handle, buffer, DWORD(count), &written, nullptr) || written != DWORD(count))
        return FailWithStatus(kFileErrorWrite);
    return 0;
}

int32_t VELMARFILE::WriteBuffered(const uint8_t* buffer, int32_t count)
{
    if (!ioCanWrite) {
        SetLastError(ERROR_ACCESS_DENIED);  // as the system answers a read-only handle
        return FailWithStatus(kFileErrorWrite);
    }
    if (!ioWriting) {
        DropReadAhead();
        ioWriting = true;
    }
    if (count > kFileBufferSize - ioLength) {
        const int32_t flushed = FlushWrites();
        if (flushed != 0)
            return flushed;
        ioWriting = true;
    }
    if (count < kFileBufferSize) {
        if (ioLength + count > ioCapacity)
            GrowWriteBuffer(ioLength + count);
        std::memcpy(ioBuffer + ioLength, buffer, size_t(count));
        ioLength += count;
        ioOffset = ioLength;
        return 0;
    }
    // As large as the buffer: straight to the system.
    return WriteAtOrigin(buffer, count);
}

int32_t VELMARFILE::WriteAtOrigin(const uint8_t* bytes, int32_t count)
{
    if (!PlaceSystemPointer(ioOrigin))
        return FailWithStatus(kFileErrorWrite);
    DWORD written = 0;
    const BOOL ok = WriteFile(handle, bytes, DWORD(count), &written, nullptr);
    systemPosition = ok ? ioOrigin + int64_t(written) : -1;
    // The position is after the bytes given, whether or not they all went.
    ioOrigin += count;
    if (!ok || written != DWORD(count))
        return FailWithStatus(kFileErrorWrite);
    return 0;
}

int32_t VELMARFILE::FlushWrites()
{
    if (!ioWriting)
        return 0;
    ioWriting = false;
    const int32_t length = ioLength;
    ioLength = 0;
    ioOffset = 0;
    return length == 0 ? 0 : WriteAtOrigin(ioBuffer, length);
}

void VELMARFILE::GrowWriteBuffer(int32_t needed)
{
    int32_t capacity = ioCapacity;
    while (capacity < needed)
        capacity *= 2;
    capacity = std::min(capacity, kFileBufferSize);
    uint8_t* grown = KeptFileBuffers::Take(capacity);
    std::memcpy(grown, ioBuffer, size_t(ioLength));
    KeptFileBuffers::Give(ioBuffer, ioCapacity);
    ioBuffer = grown;
    ioCapacity = capacity;
}

void VELMARFILE::DropReadAhead()
{
    if (ioWriting)
        return;
    ioOrigin = BufferedPosition();
    ioOffset = 0;
    ioLength = 0;
}

bool VELMARFILE::PlaceSystemPointer(int64_t position)
{
    if (systemPosition == position)
        return true;
    if (position > INT32_MAX) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    if (SetFilePointer(handle, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        systemPosition = -1;
        return false;
    }
    systemPosition = position;
    return true;
}

void VELMARFILE::ReleaseBuffer()
{
    KeptFileBuffers::Give(ioBuffer, ioCapacity);
    ioBuffer = nullptr;
    ioCapacity = 0;
    ioHandle = nullptr;
    ioOrigin = 0;
    ioOffset = 0;
    ioLength = 0;
    systemPosition = -1;
    ioWriting = false;
    ioCanWrite = false;
}

int32_t VELMARFILE::WriteByte(int32_t value)
{
    const uint8_t byte = uint8_t(value & 0xFF);
    return Write(&byte, 1);
}

int32_t VELMARFILE::WriteChar(int32_t value)
{
    return WriteByte(value);
}

int32_t VELMARFILE::WriteString(const char* text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FailWithStatus(kFileErrorWrite);
    }
    return Write(text, int32_t(std::strlen(text)));
}

int32_t VELMARFILE::WriteNewline()
{
    return Write("\r\n", 2);
}

// ---- Position and size ----

int32_t VELMARFILE::GetPosition(int32_t* position)
{
    if (IsBuffered()) {
        const int64_t where = BufferedPosition();
        if (where > INT32_MAX)
            return FailWithStatus(kFileErrorPosition);
        if (position)
            *position = int32_t(where);
        return 0;
    }
    const DWORD where = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
    // Positions are signed 32-bit: from 2 GiB on they read as a failure.
    if (where == INVALID_SET_FILE_POINTER || where > DWORD(INT32_MAX))
        return FailWithStatus(kFileErrorPosition);
    if (position)
        *position = int32_t(where);
    return 0;
}

int32_t VELMARFILE::Tell()
{
    int32_t position = 0;
    return GetPosition(&position) == 0 ? position : -1;
}

int32_t VELMARFILE::Seek(int32_t position)
{
    if (IsBuffered()) {
        if (const int32_t flushed = FlushWrites(); flushed != 0)
            return flushed;  // bytes written behind that failed are a failed write
        // Inside what was read ahead, only the position moves.
        if (position >= ioOrigin && position <= ioOrigin + ioLength) {
            ioOffset = int32_t(position - ioOrigin);
            return 0;
        }
        if (SetFilePointer(handle, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            return FailWithStatus(kFileErrorSeek);
        systemPosition = position;
        ioOrigin = position;
        ioOffset = 0;
        ioLength = 0;
        return 0;
    }
    if (SetFilePointer(handle, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return FailWithStatus(kFileErrorSeek);
    return 0;
}

int32_t VELMARFILE::SeekToEnd()
{
    if (IsBuffered()) {
        if (const int32_t flushed = FlushWrites(); flushed != 0)
            return flushed;  // bytes written behind that failed are a failed write
    }
    const DWORD end = SetFilePointer(handle, 0, nullptr, FILE_END);
    if (end == INVALID_SET_FILE_POINTER)
        return FailWithStatus(kFileErrorSeek);
    if (IsBuffered()) {
        systemPosition = end;
        ioOrigin = end;
        ioOffset = 0;
        ioLength = 0;
    }
    return 0;
}

int32_t VELMARFILE::GetSize(int32_t* size)
{
    if (IsBuffered()) {
        // The system's pointer moves, the position does not.
        if (const int32_t flushed = FlushWrites(); flushed != 0)
            return flushed;  // bytes written behind that failed are a failed write
        const DWORD end = SetFilePointer(handle, 0, nullptr, FILE_END);
        if (end == INVALID_SET_FILE_POINTER || end > DWORD(INT32_MAX)) {
            systemPosition = -1;
            return FailWithStatus(kFileErrorSeek);
        }
        systemPosition = end;
        if (size)
            *size = int32_t(end);
        return 0;
    }
    const int32_t first = Tell();
    if (SeekToEnd() != 0) {
        Seek(first);
        status = kFileErrorSeek;
        return kFileErrorSeek;
    }
    const int32_t end = Tell();
    Seek(first);
    if (end < 0) {
        status = kFileErrorSeek;
        return kFileErrorSeek;
    }
    if (size)
        *size = end;
    return 0;
}

bool VELMARFILE::IsAtEnd()
{
    const int32_t position = Tell();
    int32_t size = 0;
    if (GetSize(&size) != 0)
        return false;
    return position >= size;
}

int32_t VELMARFILE::SetEndOfFile()
{
    if (IsBuffered()) {
        if (const int32_t flushed = FlushWrites(); flushed != 0)
            return flushed;  // bytes written behind that failed are a failed write
        DropReadAhead();
        if (!PlaceSystemPointer(BufferedPosition())) {
            lastSystemError = GetLastError();
            return kFileErrorEndOfFile;
        }
    }
    if (!::SetEndOfFile(handle)) {
        lastSystemError = GetLastError();
        return kFileErrorEndOfFile;
    }
    return 0;
}

int32_t VELMARFILE::Truncate(int32_t size)
{
    int32_t first = 0;
    if (size < 0 || GetPosition(&first) != 0)
        return kFileErrorEndOfFile;
    int32_t result = Seek(size);
    if (result == 0)
        result = SetEndOfFile();
    const int32_t back = Seek(first);
    return result != 0 ? result : back;
}

// ---- Files by path ----

bool VELMARFILE::Exists() const
{
    return FileExists(path);
}

int32_t VELMARFILE::Delete()
{
    if (!DeleteFileA(path))
        return FailWithStatus(kFileErrorDelete);
    return 0;
}

int32_t VELMARFILE::Move(VELMARFILE& source, VELMARFILE& destination)
{
    if (MoveFileA(source.path, destination.path))
        return 0;
    source.lastSystemError = destination.lastSystemError = GetLastError();
    return kFileErrorMove;
}

int32_t VELMARFILE::Copy(VELMARFILE& source, VELMARFILE& destination)
{
    if (CopyFileA(source.path, destination.path, FALSE))
        return 0;
    source.lastSystemError = destination.lastSystemError = GetLastError();
    return kFileErrorCopy;
}

int32_t VELMARFILE::Replace(VELMARFILE& source, VELMARFILE& destination)
{
    if (SamePathIgnoringCase(source.path, destination.path))
        return 0;
    // One rename takes the destination's name, so that the name never stands
    // for no file, and a failure leaves the destination as it was.
    if (MoveFileExA(source.path, destination.path,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return 0;
    source.lastSystemError = destination.lastSystemError = GetLastError();
    return kFileErrorReplace;
}

// ---- The path ----

void VELMARFILE::SetPath(const char* text)
{
    CopyPathCut(path, text);
}

void VELMARFILE::ClearPath()
{
    path[0] = 0;
}

char* VELMARFILE::CopyPath(char* buffer, int32_t size) const
{
    if (!buffer)
        return buffer;
    CopyStringBounded(buffer, size_t(std::max(size, 0)), path, std::strlen(path));
    return buffer;
}

int32_t VELMARFILE::GetPathLength() const
{
    return int32_t(std::strlen(path));
}

char* VELMARFILE::GetFileName(char* buffer, int32_t size) const
{
    if (!buffer)
        return buffer;
    char whole[kVelmarPathSize];
    CopyPathCut(whole, path);
    const char* name = FindFileNamePart(whole);
    CopyStringBounded(buffer, size_t(std::max(size, 0)), name, std::strlen(name));
    return buffer;
}

void VELMARFILE::GetFileNameString(Tutorix::CharString& out) const
{
    out = FindFileNamePart(path);
}

void VELMARFILE::SetFileName(const Tutorix::CharString& name)
{
    const size_t folderLength = size_t(FindFileNamePart(path) - path);
    const char* text = name.GetText();
    CopyStringBounded(path + folderLength, sizeof(path) - folderLength, text, std::strlen(text));
}

void VELMARFILE::GetFolder(VELMARFILE* out) const
{
    if (!out)
        return;
    out->CopyFrom(*this);
    size_t end = 0;  // just after the last separator
    for (size_t i = 0; out->path[i]; ++i) {
        if (IsPathSeparator(out->path[i]))
            end = i + 1;
    }
    out->path[end] = 0;
}

void VELMARFILE::SetPathInFolder(const VELMARFILE& folder, const Tutorix::CharString& name)
{
    if (!FileExists(folder.path))
        return;
    char joined[2 * kVelmarPathSize + 1];
    std::strcpy(joined, folder.path);
    std::strcat(joined, "\\");
    std::strncat(joined, name.GetText(), kVelmarPathSize);
    CopyPathCut(path, joined);
}

// ---- Temporary files and choosing ----

int32_t VELMARFILE::CreateTempFile()
{
    char folder[kVelmarPathSize];
    char name[kVelmarPathSize];
    TempFolder(folder);
    if (GetTempFileNameA(folder, kTempPrefix, 0, name) == 0) {
        // No file was made: the object names none, and the caller learns it
        // rather than writing to an empty path.
        SetPath("");
        return FailWithStatus(kFileErrorOpen);
    }
    SetPath(name);
    return 0;
}

int32_t VELMARFILE::CreateTempFileForWriting()
{
    ReleaseBuffer();
    handle = nullptr;
    char folder[kVelmarPathSize];
    TempFolder(folder);
    // Each name is made only when no file has it yet, and then open at once:
    // the file CreateTempFile makes would be opened a second time to be written.
    for (int tries = 0; tries < kTempFileTries; ++tries) {
        char name[kVelmarPathSize];
        if (GetTempFileNameA(folder, kTempPrefix, RandomTempFileNumber(), name) == 0)
            break;
        const HANDLE made = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            SetPath(name);
            handle = made;
            StartBuffering(kFileOpenWrite);
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    const DWORD error = GetLastError();
    SetPath("");
    SetLastError(error);
    return FailWithStatus(kFileErrorOpen);
}

int32_t VELMARFILE::MakeTempName()
{
    char name[kVelmarPathSize];
    MakeTempFileName(name, sizeof(name));
    SetPath(name);
    return 0;
}

bool VELMARFILE::ChooseFile(int32_t kind)
{
    switch (kind) {
    case kChooseTempFile:
        return CreateTempFile() == 0;
    case kChooseSaveKind133:
    case kChooseSaveKind135:
        return DoSaveFileDialog(MainWindowHandle, this,
                                kind == kChooseSaveKind133 ? kSaveDialogKindA : kSaveDialogKindB, kSaveDialogFlags);
    case kChooseOpenKind112:
        if (!g_services.openFileDialog)
            return false;
        return g_services.openFileDialog(MainWindowHandle, this, kOpenDialogKind, kOpenDialogFlags);
    default:
        return false;
    }
}

// ---- Free path functions ----

bool IsSameFile(const VELMARFILE& a, const VELMARFILE& b)
{
    return SamePathIgnoringCase(a.path, b.path);
}

bool FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

const char* FindFileNamePart(const char* path)
{
    if (!path)
        return path;
    const char* afterSeparator = nullptr;
    const char* afterColon = nullptr;
    for (const char* p = path; *p; ++p) {
        if (IsPathSeparator(*p))
            afterSeparator = p + 1;
        else if (*p == ':')
            afterColon = p + 1;
    }
    if (afterSeparator)
        return afterSeparator;
    return afterColon ? afterColon : path;
}

void MakeTempFileName(char* buffer, int32_t size)
{
    if (!buffer || size < kVelmarPathSize)
        return;
    char folder[kVelmarPathSize];
    TempFolder(folder);
    if (GetTempFileNameA(folder, kTempPrefix, 0, buffer) == 0) {
        buffer[0] = 0;
        return;
    }
    DeleteFileA(buffer);
}

Tutorix::CharString BrowseForFolder(const char* initialFolder, int32_t bufferSize, const char* title, HWND owner)
{
    if (bufferSize < kVelmarPathSize || !g_services.pickFolder)
        return Tutorix::CharString();
    char chosen[kVelmarPathSize] = {};
    if (!g_services.pickFolder(initialFolder, title, owner, chosen))
        return Tutorix::CharString();
    chosen[kVelmarPathSize - 1] = 0;
    return Tutorix::CharString(chosen);
}
