/*
 * Wraps a C stream and a backslash-separated path in one object, with helpers that split paths and
 * two free functions for program files. The path is translated to its POSIX form just when a
 * stream is opened; the Win32 calls take it as it is. An object holds one stream at most, and
 * changing the path, reopening, renaming or deleting closes it first. Reading, writing and seeking
 * fail when no stream is open, so callers open the file first and check the result.
 */
#include "velmar/util/stdio_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "win32/path_map.h"
#include "win32/winbase.h"

namespace Tutorix {

namespace {

// ReadLine hands collected bytes to the string in chunks of this size.
constexpr int kLineChunkSize = 255;
// SeekToPreviousLine reads backwards in blocks of this size.
constexpr int32_t kBackwardBlockSize = 1024;
// The copy buffer of InsertText's moved stretch grows in steps of this size.
constexpr int32_t kCopyBlockSize = 4096;

// Takes an int so that EOF can be passed too; it counts as no break.
bool IsLineBreak(int c)
{
    return c == '\r' || c == '\n';
}

// Null stands alike for an empty path, one that cannot be mapped and a failed open.
FILE* OpenStream(const CharString& path, const char* mode)
{
    if (path.IsEmpty())
        return nullptr;
    const std::string posix = StvPosixPathFromAnsi(path.GetText());
    if (posix.empty())
        return nullptr;
    return std::fopen(posix.c_str(), mode);
}

// The index of the last "\" or ":"; -1 when there is none.
int LastSeparator(const CharString& path)
{
    return path.ReverseFindOneOf("\\:");
}

}  // namespace

// ---- Construction and assignment ------------------------------------------

StdFile::StdFile() = default;

StdFile::StdFile(const char* newPath, int32_t newVolume, int32_t newFolderRef)
{
    SetPath(CharString(newPath), newVolume, newFolderRef);
}

StdFile::StdFile(const CharString& newPath, int32_t newVolume, int32_t newFolderRef)
{
    SetPath(newPath, newVolume, newFolderRef);
}

StdFile::StdFile(const StdFile& folder, const char* name) : StdFile(folder, CharString(name)) {}

StdFile::StdFile(const StdFile& folder, const CharString& name)
{
    // Folder "C:\Music" and name "a.txt" give "C:\Music\a.txt". SetPath then takes the volume from
    // the drive letter, so the folder's volume counts only for paths without one.
    SetPath(folder.path + "\\" + name, folder.volume, folder.folderRef);
}

// Only the location is copied. The stream stays with `other`, so two objects never close the same
// one, and the delete mark stays there as well.
StdFile::StdFile(const StdFile& other) : volume(other.volume), folderRef(other.folderRef), path(other.path) {}

StdFile& StdFile::operator=(const StdFile& other)
{
    // Without this test a marked object assigned to itself would delete its own file.
    if (&other == this)
        return *this;
    // Closing and deleting must come before the path changes, since Delete works on the current
    // path.
    Close();
    if (deleteOnClose)
        Delete();
    path = other.path;
    volume = other.volume;
    folderRef = other.folderRef;
    // The mark travels with the file name: only one object may remove it.
    deleteOnClose = other.deleteOnClose;
    // This changes the source object although it is passed as const; it keeps its path but no
    // longer removes the file.
    other.deleteOnClose = false;
    return *this;
}

StdFile::~StdFile()
{
    Close();
    if (deleteOnClose)
        Delete();
}

void StdFile::SetPath(const CharString& newPath, int32_t newVolume, int32_t newFolderRef)
{
    Close();
    path = newPath;
    volume = newVolume;
    folderRef = newFolderRef;
    int length = path.GetLength();
    // "C:\Music\" is stored as "C:\Music", and the root "C:\" as "C:". Joining a name with a
    // backslash therefore gives no doubled one.
    while (length > 0 && path.GetText()[length - 1] == '\\')
        --length;
    if (length != path.GetLength())
        path = path.SubString(0, length);
    // A drive letter overrides the volume passed in: "C:\Music" sets it to 67, the code of "C".
    if (length >= 2 && path.GetText()[1] == ':')
        volume = static_cast<unsigned char>(path.GetText()[0]);
}

// ---- Queries -----------------------------------------------------------------

CharString StdFile::GetFileName() const
{
    return GetNamePart(path);
}

char StdFile::GetDriveLetter() const
{
    return path.GetText()[0];
}

DWORD StdFile::Attributes() const
{
    if (path.IsEmpty())
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesA(path.GetText());
}

bool StdFile::Exists(bool) const
{
    return stream != nullptr || Attributes() != INVALID_FILE_ATTRIBUTES;
}

bool StdFile::ExistsAsFile(bool) const
{
    if (stream)
        return true;
    const DWORD attributes = Attributes();
    // INVALID_FILE_ATTRIBUTES has all bits set, so it must be ruled out before a single bit is
    // tested.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StdFile::IsDirectory() const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StdFile::IsExistingFolder() const
{
    return IsDirectory();
}

bool StdFile::IsHidden() const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

bool StdFile::IsVolumeAvailable() const
{
    // The platform's volumes are the drive roots it maps onto the file
    // system; one answers when its root folder can be reached.
    const char* text = path.GetText();
    if (path.GetLength() < 2 || text[1] != ':')
        return false;
    // The root is built with its backslash, because SetPath strips it from the stored path and
    // "C:" alone means the current folder of that drive.
    const char root[4] = {text[0], ':', '\\', '\0'};
    const DWORD attributes = GetFileAttributesA(root);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- Opening and file operations -----------------------------------------

bool StdFile::OpenMode(const char* mode)
{
    // The old stream goes first, so a failed open leaves the object closed and not on its previous
    // file.
    Close();
    stream = OpenStream(path, mode);
    return stream != nullptr;
}

bool StdFile::OpenRead()
{
    return OpenMode("rb");
}

bool StdFile::Create()
{
    // An existing file is emptied; the stream can be read as well as written.
    return OpenMode("w+b");
}

bool StdFile::OpenAppend()
{
    // An open stream would make ExistsAsFile answer true without looking at the disk, so it is
    // closed before the question.
    Close();
    if (!ExistsAsFile())
        return Create();
    // "r+b" needs an existing file, hence the branch above. Unlike an append mode it lets later
    // seeks choose where writes go, which InsertText relies on.
    if (!OpenMode("r+b"))
        return false;
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    return true;
}

bool StdFile::Close()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    return true;
}

bool StdFile::CloseWritten()
{
    if (!stream)
        return false;
    // The stream's error flag also catches a write that failed earlier and went unnoticed.
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    // Closing is a step of its own, so it happens even when the flush failed; data may still fail
    // to reach the disk here.
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    return written && closed;
}

bool StdFile::Delete()
{
    Close();
    return !path.IsEmpty() && DeleteFileA(path.GetText());
}

bool StdFile::CreateFolder()
{
    Close();
    return !path.IsEmpty() && CreateDirectoryA(path.GetText(), nullptr);
}

bool StdFile::RenameTo(const char* newPath)
{
    // Exists accepts an open stream, so it is asked before Close. The object's own path is not
    // updated by the move.
    if (!newPath || !*newPath || !Exists())
        return false;
    Close();
    return MoveFileA(path.GetText(), newPath);
}

bool StdFile::RenameTo(const StdFile& target)
{
    return RenameTo(target.path.GetText());
}

// Answers the size of the copy. A 0 with lastSystemError set means the copy failed; a 0 without it
// means the copy is empty or could not be opened again.
int32_t StdFile::CopyFrom(const StdFile& source)
{
    // A source still being written is copied as it stands on disk; this
    // object's file is made first so that the copy has a target.
    if (source.stream) {
        std::fflush(source.stream);
        Create();
    }
    Close();
    // FALSE allows overwriting, which is needed because Create may just have made the target.
    if (path.IsEmpty() || source.path.IsEmpty() || !CopyFileA(source.path.GetText(), path.GetText(), FALSE)) {
        lastSystemError = GetLastError();
        // With an empty path no copy is attempted and the system may hold no error, so a
        // substitute code keeps the failure visible.
        if (lastSystemError == 0)
            lastSystemError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    lastSystemError = 0;
    if (!OpenRead())
        return 0;
    const int32_t size = GetSize();
    Close();
    return size;
}

// ---- Positioning -------------------------------------------------------------

bool StdFile::Seek(int32_t position)
{
    if (!stream)
        return false;
    // A negative position means the start of the file.
    return std::fseek(stream, position < 0 ? 0 : position, SEEK_SET) == 0;
}

bool StdFile::SeekRelative(int32_t distance)
{
    if (!stream)
        return false;
    if (std::fseek(stream, distance, SEEK_CUR) == 0)
        return true;
    // A distance that leads before the start, for example, fails; the stream then stands at the
    // start with its flags cleared, not where it was.
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
    return false;
}

int32_t StdFile::Tell() const
{
    if (!stream)
        return 0;
    const long position = std::ftell(stream);
    // Positions beyond 32 bits are reported as INT32_MAX, and a failed query as 0.
    return position < 0 ? 0 : (position > INT32_MAX ? INT32_MAX : int32_t(position));
}

int32_t StdFile::GetSize()
{
    if (!stream)
        return 0;
    // The size is found by seeking to the end and back, so the caller's position survives. These
    // seeks also clear the end-of-file flag that IsAtEnd reads.
    const long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    return size < 0 ? 0 : (size > INT32_MAX ? INT32_MAX : int32_t(size));
}

bool StdFile::IsAtEnd() const
{
    // The flag is set only once a read has run into the end; after reading exactly the last byte
    // this is still false.
    return !stream || std::feof(stream) != 0;
}

bool StdFile::Flush()
{
    return stream && std::fflush(stream) == 0;
}

bool StdFile::SetBufferSize(int32_t size)
{
    // The C library allows this only between opening the stream and the first other operation on
    // it.
    return stream && size > 0 && std::setvbuf(stream, nullptr, _IOFBF, size_t(size)) == 0;
}

// ---- Reading -----------------------------------------------------------------

int32_t StdFile::Read(void* buffer, int32_t count)
{
    if (!stream || !buffer || count <= 0)
        return 0;
    // Fewer bytes than asked for mean the end of the file or an error.
    return int32_t(std::fread(buffer, 1, size_t(count), stream));
}

bool StdFile::ReadChar(char& out)
{
    return Read(&out, 1) == 1;
}

bool StdFile::ReadShort(int16_t& out)
{
    // The bytes are taken in the machine's own order; nothing is swapped here or in ReadLong.
    return Read(&out, sizeof out) == int32_t(sizeof out);
}

bool StdFile::ReadLong(int32_t& out)
{
    return Read(&out, sizeof out) == int32_t(sizeof out);
}

bool StdFile::ReadLongPair(int32_t& first, int32_t& second)
{
    // When the second value fails, the first has already been stored.
    return ReadLong(first) && ReadLong(second);
}

bool StdFile::ReadFixedAsInt(int32_t& out)
{
    // The value has 16 fraction bits: 0x18000 (1.5) gives 2, and -0x18000 (-1.5) gives -1. The
    // 64-bit sum cannot overflow for values near INT32_MAX.
    int32_t fixed = 0;
    if (!ReadLong(fixed))
        return false;
    // Arithmetic shift of the 64-bit sum: rounds to the nearest integer,
    // halves upwards, for negative values too.
    out = int32_t((int64_t(fixed) + 0x8000) >> 16);
    return true;
}

// For "A\r\nB" the first call gives "A" with kLineEndCRLF, the second "B" with kLineEndNone and
// the third false. An empty line with more text behind it still answers true, through foundBreak.
bool StdFile::ReadLine(CharString& out, int* kind)
{
    out = "";
    if (kind)
        *kind = kLineEndNone;
    if (!stream)
        return false;
    char chunk[kLineChunkSize + 1];
    int collected = 0;
    bool foundBreak = false;
    int c;
    while ((c = std::fgetc(stream)) != EOF) {
        if (IsLineBreak(c)) {
            // One character of look-ahead tells a two-byte break from a single one. LF CR counts
            // as a pair just as CR LF does.
            const int next = std::fgetc(stream);
            // A break that ends the file is consumed; the loop then meets the end.
            if (next == EOF)
                continue;
            int lineKind;
            if (c == '\r')
                lineKind = next == '\n' ? kLineEndCRLF : kLineEndCR;
            else
                lineKind = next == '\r' ? kLineEndCRLF : kLineEndLF;
            // The character belongs to the next line and goes back; one pushed-back character is
            // what the C library guarantees.
            if (lineKind != kLineEndCRLF)
                std::ungetc(next, stream);
            if (kind)
                *kind = lineKind;
            foundBreak = true;
            break;
        }
        chunk[collected++] = char(c);
        // The chunk has one spare byte for the terminator, so it is passed on when 255 characters
        // are collected.
        if (collected == kLineChunkSize) {
            chunk[collected] = '\0';
            out += chunk;
            collected = 0;
        }
    }
    chunk[collected] = '\0';
    if (collected > 0)
        out += chunk;
    return foundBreak || !out.IsEmpty();
}

int32_t StdFile::FindLineBreakBackwards(const char* bytes, int32_t from)
{
    // Answers the index behind the break, where the next line starts: for "ab\ncd" searched from 4
    // it is 3.
    for (int32_t i = from; i >= 0; --i)
        if (IsLineBreak(static_cast<unsigned char>(bytes[i])))
            return i + 1;
    return -1;
}

// In "one\ntwo\n" at position 8, the break at 7 is skipped, the search finds the one at 3, and the
// stream ends at 4, the start of "two". From 4 no earlier break exists, so the position is
// restored and the answer is false.
bool StdFile::SeekToPreviousLine()
{
    if (!stream)
        return false;
    const int32_t start = Tell();
    int32_t end = start;  // bytes before `end` are still to be searched
    // Skip a line break that directly precedes the position.
    auto byteAt = [&](int32_t at) {
        unsigned char b = 0;
        return (Seek(at) && Read(&b, 1) == 1) ? int(b) : EOF;
    };
    if (end > 0) {
        const int last = byteAt(end - 1);
        if (IsLineBreak(last)) {
            --end;
            if (end > 0) {
                const int before = byteAt(end - 1);
                // Two different break characters form one line end and are skipped together; two
                // equal ones enclose an empty line, so the second stays for the search to find.
                if (IsLineBreak(before) && before != last)
                    --end;
            }
        }
    }
    std::vector<char> block(kBackwardBlockSize);
    while (end > 0) {
        // With `end` at 1500 the blocks cover 476 to 1499 and then 0 to 475.
        const int32_t size = end < kBackwardBlockSize ? end : kBackwardBlockSize;
        const int32_t blockStart = end - size;
        if (!Seek(blockStart) || Read(block.data(), size) != size)
            break;
        const int32_t found = FindLineBreakBackwards(block.data(), size - 1);
        if (found >= 0) {
            Seek(blockStart + found);
            return true;
        }
        end = blockStart;
    }
    Seek(start);
    return false;
}

// ---- Writing -----------------------------------------------------------------

int32_t StdFile::Write(const void* bytes, int32_t count)
{
    if (!stream || !bytes || count <= 0)
        return 0;
    return int32_t(std::fwrite(bytes, 1, size_t(count), stream));
}

bool StdFile::WriteText(const char* text, uint16_t length)
{
    if (!text)
        return false;
    // Length 0 means up to the terminator; an empty text therefore writes nothing and answers
    // false.
    const int32_t n = length ? int32_t(length) : int32_t(std::strlen(text));
    return Write(text, n) > 0;
}

bool StdFile::WriteLine(const CharString& text, int kind)
{
    if (!stream)
        return false;
    const char* lineEnd = "";
    switch (kind) {
    case 1:
        lineEnd = "\r";
        break;
    case 2:
    case 4:
        lineEnd = "\r\n";
        break;
    case 3:
        lineEnd = "\n";
        break;
    // Any other kind writes the text without a line end.
    default:
        break;
    }
    const size_t textLength = size_t(text.GetLength());
    const size_t endLength = std::strlen(lineEnd);
    return std::fwrite(text.GetText(), 1, textLength, stream) == textLength &&
           std::fwrite(lineEnd, 1, endLength, stream) == endLength;
}

bool StdFile::WriteChar(char byte)
{
    return stream && std::fputc(static_cast<unsigned char>(byte), stream) != EOF;
}

// Makes room by reading the stretch from `position` to the current position into memory and
// writing it again behind the text. With the stream at 10, position 4 and "abc", bytes 4 to 9 move
// to 7 to 12 and the stream ends at 13. Bytes from the old position on are overwritten, so the
// stream should stand at the end of the data. It must also be open for reading and writing, as
// Create and OpenAppend leave it.
bool StdFile::InsertText(const char* text, int32_t position)
{
    if (!stream || !text)
        return false;
    const int32_t here = Tell();
    if (position < 0 || position > here)
        return false;
    std::vector<char> moved(size_t(here - position));
    if (!moved.empty() && (!Seek(position) || Read(moved.data(), int32_t(moved.size())) != int32_t(moved.size())))
        return false;
    // The read moved the stream, and C also demands a seek between reading and writing on the same
    // stream.
    if (!Seek(position))
        return false;
    const int32_t textLength = int32_t(std::strlen(text));
    if (Write(text, textLength) != textLength)
        return false;
    // The moved stretch is written in blocks, as its last write decides.
    bool ok = true;
    for (size_t at = 0; at < moved.size(); at += kCopyBlockSize) {
        const int32_t n = int32_t(std::min<size_t>(kCopyBlockSize, moved.size() - at));
        ok = Write(moved.data() + at, n) == n;
    }
    return ok;
}

int FilePrintf(StdFile& file, const char* format, ...)
{
    if (!file.IsOpen() || !format)
        return 0;
    va_list args;
    va_start(args, format);
    // A failed write gives a negative number, while a closed file or null format gives 0.
    const int written = std::vfprintf(file.GetStream(), format, args);
    va_end(args);
    return written;
}

// ---- Path parts --------------------------------------------------------------

CharString GetFolderPart(const CharString& path)
{
    const int separator = LastSeparator(path);
    // The separator itself is left out: "C:\Music\a.txt" gives "C:\Music".
    return separator < 0 ? CharString() : path.SubString(0, separator);
}

CharString GetNamePart(const CharString& path)
{
    const int separator = LastSeparator(path);
    return separator < 0 ? CharString(path) : path.SubString(separator + 1, path.GetLength());
}

CharString GetBaseName(const CharString& path)
{
    // Taking the name first keeps a dot in a folder name from being found. "v1.2\song.old.txt"
    // gives "song.old", as only the last dot counts.
    const CharString name = GetNamePart(path);
    const int dot = name.ReverseFindOneOf(".");
    return dot < 0 ? name : name.SubString(0, dot);
}

CharString GetExtensionPart(const CharString& path)
{
    // Searching for separators and dots together shows whether the last dot belongs to the file
    // name. "a.txt" gives ".txt" with its dot; a path without an extension comes back whole, not
    // empty.
    const int last = path.ReverseFindOneOf("\\:.");
    if (last < 0 || path.GetText()[last] != '.')
        return path;
    return path.SubString(last, path.GetLength());
}

}  // namespace Tutorix

bool AppendToTextFile(const char* fileName, const char* format, ...)
{
    if (!fileName || !*fileName || !format)
        return false;
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One more byte for the terminator that vsnprintf writes; the second resize drops it
        // again.
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(length));
    }
    va_end(again);

    const std::string posix = StvPosixPathFromAnsi(fileName);
    // Creates the file if needed and puts each write at its end.
    FILE* file = posix.empty() ? nullptr : std::fopen(posix.c_str(), "a+");
    if (!file)
        return false;
    // A text-mode stream writes each LF as CR LF.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // "a\nb" goes out as "a\r\nb"; the stream itself passes bytes through unchanged on a POSIX
    // system.
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so that the file is closed even after a failed write.
    return std::fclose(file) == 0 && written;
}

void GetProgramSubfolderFile(Tutorix::StdFile& out, const char* name)
{
    // SetPath closes whatever `out` had open before it takes the new path.
    out.SetPath(Tutorix::CharString(ProgramSubfolder) + "\\" + Tutorix::CharString(name), 0, 0);
}
