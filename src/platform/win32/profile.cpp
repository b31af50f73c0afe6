// Profile (INI) files. Callers count on seeing what another call (or another
// program) wrote just before, so each call looks at the file itself; the
// lines of its last read are kept and used again while the file is the same
// one, untouched since (same inode, size, change and modification times),
// once its last change lies clearly before that read, since a change within
// the file system's timestamp step would leave the times as they were; a file
// changed more recently is read again and split again only when its bytes
// differ from the kept ones. The lines a write of this process renamed into
// place are kept for the new file it made (only a rewrite of that very file
// in place, to the same size and within the same timestamp step, would go
// unseen). A start
// reads its settings file a few hundred times and writes it a hundred. A write
// builds the whole new text and renames it over the old file, so that a crash
// leaves either the old file or the new one, never a half-written one.
#include "win32/files_internal.h"
#include "win32/kept_file.h"
#include "win32/path_map.h"
#include "win32/replacing_file.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One read-modify-write at a time within the process.
std::mutex g_profileMutex;

using Lines = std::vector<std::string>;

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text without its blanks at either end, in place: the walks of a
// file's lines for a section or a key copy nothing.
std::string_view TrimmedView(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlankChar(text[begin]))
        ++begin;
    while (end > begin && IsBlankChar(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Trim(const std::string& text)
{
    return std::string(TrimmedView(text));
}

// As strcasecmp of the name's text (up to a NUL it may hold) with `b`.
bool SameName(std::string_view a, const char* b)
{
    const size_t nul = a.find('\0');
    if (nul != std::string_view::npos)
        a = a.substr(0, nul);
    size_t i = 0;
    for (; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && (y == 0 || std::tolower(x) != std::tolower(y)))
            return false;
    }
    return b[i] == '\0';
}

// ---- The file ----

std::string ProfilePath(const char* fileName)
{
    const std::string path = StvPosixPath(fileName);
    if (path.empty() || path.find('/') != std::string::npos)
        return path;
    return StvSettingsFolder() + "/" + path;
}

bool InSettingsFolder(const char* fileName)
{
    return StvPosixPath(fileName).find('/') == std::string::npos;
}

// The lines of the file's text, their ends (LF or CR LF) removed.
Lines SplitLines(const std::string& text)
{
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

using stvgdi::FileStamp;

struct KeptLines {
    stvgdi::KeptFileText file{true};
    std::shared_ptr<const Lines> lines;  // of the file's text
};

// The kept reads, by path; under g_profileMutex.
std::map<std::string, KeptLines>& KeptReads()
{
    static std::map<std::string, KeptLines> kept;
    return kept;
}

// A program reads a handful of settings files over and over; one that walks
// many (a folder of plug-in descriptions) keeps no more than this many (each
// kept file read last by a look that could not trust its times is held open).
constexpr size_t kMostKeptReads = 64;

KeptLines& KeptFor(const std::string& path)
{
    std::map<std::string, KeptLines>& kept = KeptReads();
    auto found = kept.find(path);
    if (found == kept.end()) {
        if (kept.size() >= kMostKeptReads)
            kept.clear();
        found = kept.emplace(path, KeptLines{}).first;
    }
    return found->second;
}

// The lines of the file, their ends (LF or CR LF) removed; none when it is
// missing. The file is split again only when its bytes changed (see
// kept_file.h). Called under g_profileMutex.
std::shared_ptr<const Lines> ReadLines(const std::string& path)
{
    static const std::shared_ptr<const Lines> none = std::make_shared<const Lines>();
    KeptLines& kept = KeptFor(path);
    switch (kept.file.Refresh(path)) {
    case stvgdi::KeptFileText::Look::Missing:
        KeptReads().erase(path);
        return none;
    case stvgdi::KeptFileText::Look::Changed:
        kept.lines = std::make_shared<const Lines>(SplitLines(kept.file.Text()));
        break;
    case stvgdi::KeptFileText::Look::Unchanged:
        break;
    }
    return kept.lines;
}

DWORD ErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Writes the lines with CR LF ends (`text`) into a new file beside the old
// one, then renames it over the old one. `written` is the new file's stamp,
// taken after the rename; left empty when the path no longer names the file
// written.
bool WriteLines(const std::string& requestedPath, const Lines& lines, std::string& text,
                std::optional<FileStamp>& written)
{
    written.reset();
    // Through a link, the file it points at is replaced, not the link.
    const std::string path = stvgdi::ReplacedPath(requestedPath);
    text.clear();
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetLastError(ErrorOf(errno));
        return false;
    }
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const bool complete = WriteAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    struct stat made{};
    const bool madeKnown = fstat(fd, &made) == 0;
    if (close(fd) != 0 || !complete || rename(temp.c_str(), path.c_str()) != 0) {
        SetLastError(ErrorOf(complete ? errno : writeError));
        unlink(temp.c_str());
        return false;
    }
    struct stat now;
    if (madeKnown && stat(requestedPath.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
        now.st_size == off_t(text.size()))
        written = stvgdi::StampOf(now);
    // The rename itself reaches the disk with the folder.
    StvSyncPath(StvFolderOf(path), O_RDONLY | O_DIRECTORY);
    return true;
}

// ---- The INI text ----

// The name of a "[section]" line, or nothing for any other line; the name
// lies within the line.
std::optional<std::string_view> SectionNameView(std::string_view line)
{
    const std::string_view trimmed = TrimmedView(line);
    if (trimmed.empty() || trimmed[0] != '[')
        return std::nullopt;
    const size_t close = trimmed.find(']');
    return TrimmedView(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "key=value" line (not a section line), or nothing; the key
// lies within the line.
std::optional<std::string_view> KeyNameView(std::string_view line)
{
    if (SectionNameView(line))
        return std::nullopt;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return TrimmedView(line.substr(0, equals));
}

std::optional<std::string> SectionName(const std::string& line)
{
    if (const std::optional<std::string_view> name = SectionNameView(line))
        return std::string(*name);
    return std::nullopt;
}

std::optional<std::string> KeyName(const std::string& line)
{
    if (const std::optional<std::string_view> name = KeyNameView(line))
        return std::string(*name);
    return std::nullopt;
}

std::string ValueOf(const std::string& line)
{
    return std::string(TrimmedView(std::string_view(line).substr(line.find('=') + 1)));
}

// The index of the first "[section]" line of that name, or the line count.
size_t FindSection(const Lines& lines, const char* section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionNameView(lines[i]); name && SameName(*name, section))
            return i;
    }
    return lines.size();
}

// The line after the last line of the section whose header is at `header`.
size_t SectionEnd(const Lines& lines, size_t header)
{
    size_t i = header + 1;
    while (i < lines.size() && !SectionNameView(lines[i]))
        ++i;
    return i;
}

// The index of the key's line in [begin, end), or `end`.
size_t FindKey(const Lines& lines, size_t begin, size_t end, const char* key)
{
    for (size_t i = begin; i < end; ++i) {
        if (auto name = KeyNameView(lines[i]); name && SameName(*name, key))
            return i;
    }
    return end;
}

// The value of section/key with surrounding quotes removed, or nothing.
// The lines of a section: its header's index and the line after its last,
// or the line count twice when the file has no such section.
struct SectionLines {
    size_t header;
    size_t end;
};

SectionLines FindSectionLines(const Lines& lines, const char* section)
{
    const size_t header = FindSection(lines, section);
    if (header == lines.size())
        return SectionLines{header, header};
    return SectionLines{header, SectionEnd(lines, header)};
}

// The value of the key in the section found, with surrounding quotes
// removed, or nothing.
std::optional<std::string> LookUpIn(const Lines& lines, const SectionLines& found, const char* key)
{
    if (found.header == lines.size())
        return std::nullopt;
    const size_t at = FindKey(lines, found.header + 1, found.end, key);
    if (at == found.end)
        return std::nullopt;
    std::string value = ValueOf(lines[at]);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// The value of section/key with surrounding quotes removed, or nothing.
std::optional<std::string> LookUp(const Lines& lines, const char* section, const char* key)
{
    return LookUpIn(lines, FindSectionLines(lines, section), key);
}

void AddUnique(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& seen : names) {
        if (SameName(seen, name.c_str()))
            return;
    }
    names.push_back(name);
}

std::vector<std::string> SectionNames(const Lines& lines)
{
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (auto name = SectionName(line))
            AddUnique(names, *name);
    }
    return names;
}

std::vector<std::string> KeyNames(const Lines& lines, const char* section)
{
    std::vector<std::string> names;
    const size_t header = FindSection(lines, section);
    if (header == lines.size())
        return names;
    const size_t end = SectionEnd(lines, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (auto name = KeyName(lines[i]); name && !name->empty())
            AddUnique(names, *name);
    }
    return names;
}

// ---- Answers into the caller's buffer ----

// A text cut to size - 1 characters and terminated; answers the count copied.
DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    return DWORD(StvCopyCut(text.data(), text.size(), buffer, size_t(size)));
}

// Names as NUL-ended texts followed by one more NUL. A list that does not
// fit is cut and ends with two NULs; the answer is then size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    if (list.empty()) {
        // Two NULs even for no names, so that a reader that walks the list stops at once.
        buffer[0] = 0;
        buffer[1] = 0;
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = 0;
        return DWORD(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

// A leading decimal number, or a hexadecimal one after "0x"; a sign is
// allowed. No digits: 0.
UINT ParseProfileInt(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint32_t value = 0;  // wraps as the 32-bit answer does
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? UINT(0u - value) : UINT(value);
}

const Lines& NoLines()
{
    static const Lines none;
    return none;
}

// The file's lines as a read sees them; null for no path.
std::shared_ptr<const Lines> ReadProfile(LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    if (path.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_profileMutex);
    return ReadLines(path);
}

DWORD AnswerFromSection(const Lines& lines, const SectionLines& found, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                        DWORD size);

// GetPrivateProfileStringA's answer from the lines of the file.
DWORD AnswerFrom(const Lines& lines, LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size)
{
    if (!section)
        return CopyList(SectionNames(lines), buffer, size);
    if (!key)
        return CopyList(KeyNames(lines, section), buffer, size);
    return AnswerFromSection(lines, FindSectionLines(lines, section), key, defaultText, buffer, size);
}

// The answer for a key (not null) of the section found.
DWORD AnswerFromSection(const Lines& lines, const SectionLines& found, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                        DWORD size)
{
    if (const std::optional<std::string> value = LookUpIn(lines, found, key))
        return CopyText(*value, buffer, size);
    // The default loses its trailing blanks, as on the original platform.
    std::string fallback = defaultText ? defaultText : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(fallback, buffer, size);
}

// One write's change to the lines (section not null); false when it leaves
// them as they were, a removal of what is not there.
bool ApplyWrite(Lines& lines, LPCSTR section, LPCSTR key, LPCSTR text)
{
    const size_t header = FindSection(lines, section);
    const bool sectionFound = header < lines.size();
    const size_t end = sectionFound ? SectionEnd(lines, header) : lines.size();

    if (!key || !text) {
        if (!sectionFound)
            return false;
        if (!key) {
            lines.erase(lines.begin() + std::ptrdiff_t(header), lines.begin() + std::ptrdiff_t(end));
        } else {
            const size_t at = FindKey(lines, header + 1, end, key);
            if (at == end)
                return false;
            lines.erase(lines.begin() + std::ptrdiff_t(at));
        }
    } else if (!sectionFound) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(std::string(key) + "=" + text);
    } else {
        const size_t at = FindKey(lines, header + 1, end, key);
        if (at < end) {
            // The key keeps the spelling the file gave it.
            lines[at] = Trim(lines[at].substr(0, lines[at].find('='))) + "=" + text;
        } else {
            // After the section's last line that is not blank, so that a
            // blank line before the next section stays where it is.
            size_t insertAt = end;
            while (insertAt > header + 1 && Trim(lines[insertAt - 1]).empty())
                --insertAt;
            lines.insert(lines.begin() + std::ptrdiff_t(insertAt), std::string(key) + "=" + text);
        }
    }
    return true;
}

// Puts the lines in place of the file; under g_profileMutex.
BOOL WriteProfile(const std::string& path, LPCSTR fileName, Lines lines)
{
    if (InSettingsFolder(fileName) && !StvMakeFolders(StvSettingsFolder())) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::optional<FileStamp> written;
    std::string text;
    if (!WriteLines(path, lines, text, written)) {
        KeptReads().erase(path);
        return FALSE;
    }
    // The lines just written are what the file holds while it stays the file
    // this write made; once another one is there, its bytes tell.
    KeptLines& kept = KeptFor(path);
    kept.file.Wrote(std::move(text), written);
    kept.lines = std::make_shared<const Lines>(std::move(lines));
    return TRUE;
}

// Buffer i gets GetPrivateProfileStringA's answer for key i with the default
// defaultOf(i), all from one look at the file.
template <typename DefaultOf>
DWORD AnswerSeveral(LPCSTR section, const LPCSTR* keys, DefaultOf defaultOf, LPSTR const* buffers, DWORD size,
                    DWORD count, LPCSTR fileName)
{
    if (count == 0)
        return 0;
    if (!keys || !buffers || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<const Lines> read = ReadProfile(fileName);
    const Lines& lines = read ? *read : NoLines();
    // The one section is found once for all the keys.
    std::optional<SectionLines> found;
    DWORD answered = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!buffers[i]) {
            SetLastError(ERROR_INVALID_PARAMETER);
            continue;
        }
        if (section && keys[i]) {
            if (!found)
                found = FindSectionLines(lines, section);
            AnswerFromSection(lines, *found, keys[i], defaultOf(i), buffers[i], size);
        } else {
            AnswerFrom(lines, section, keys[i], defaultOf(i), buffers[i], size);
        }
        ++answered;
    }
    return answered;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                      DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<const Lines> read = ReadProfile(fileName);
    return AnswerFrom(read ? *read : NoLines(), section, key, defaultText, buffer, size);
}

DWORD WINAPI StvGetPrivateProfileStringsA(LPCSTR section, const LPCSTR* keys, LPCSTR defaultText,
                                          LPSTR const* buffers, DWORD size, DWORD count, LPCSTR fileName)
{
    return AnswerSeveral(section, keys, [defaultText](DWORD) { return defaultText; }, buffers, size, count,
                         fileName);
}

DWORD WINAPI StvGetPrivateProfileStringsEachA(LPCSTR section, const LPCSTR* keys, const LPCSTR* defaultTexts,
                                              LPSTR const* buffers, DWORD size, DWORD count, LPCSTR fileName)
{
    if (count != 0 && !defaultTexts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AnswerSeveral(section, keys, [defaultTexts](DWORD i) { return defaultTexts[i]; }, buffers, size, count,
                         fileName);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    if (!section || !key || path.empty())
        return UINT(defaultValue);
    std::shared_ptr<const Lines> lines;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        lines = ReadLines(path);
    }
    const std::optional<std::string> value = LookUp(*lines, section, key);
    if (!value || value->empty())
        return UINT(defaultValue);
    return ParseProfileInt(*value);
}

UINT WINAPI StvParseProfileInt(LPCSTR text, INT length)
{
    if (!text || length <= 0)
        return 0;
    return ParseProfileInt(std::string(text, size_t(length)));
}

UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue)
{
    return GetPrivateProfileIntA(section, key, defaultValue, "win.ini");
}

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size)
{
    return GetPrivateProfileStringA(section, key, defaultText, buffer, size, "win.ini");
}

BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text)
{
    return WritePrivateProfileStringA(section, key, text, "win.ini");
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    if (!section && !key && !text) {
        // "Flush the cache": every write is on disk already; the kept reads
        // are let go, so the next calls read their files again.
        std::lock_guard<std::mutex> lock(g_profileMutex);
        KeptReads().clear();
        return TRUE;
    }
    const std::string path = ProfilePath(fileName);
    if (!section || path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_profileMutex);
    Lines lines = *ReadLines(path);
    if (!ApplyWrite(lines, section, key, text))
        return TRUE;
    return WriteProfile(path, fileName, std::move(lines));
}

BOOL WINAPI StvWritePrivateProfileStringsA(LPCSTR section, const LPCSTR* keys, const LPCSTR* texts, DWORD count,
                                           LPCSTR fileName)
{
    if (count == 0)
        return TRUE;
    const std::string path = ProfilePath(fileName);
    if (!section || !keys || !texts || path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        Lines lines = *ReadLines(path);
        bool changed = false;
        for (DWORD i = 0; i < count; ++i)
            changed = ApplyWrite(lines, section, keys[i], texts[i]) || changed;
        if (!changed || WriteProfile(path, fileName, std::move(lines)))
            return TRUE;
    }
    // The file is as it was. Written one by one, each change that can be
    // made still is, as separate writes would have left it.
    BOOL ok = TRUE;
    for (DWORD i = 0; i < count; ++i)
        ok = WritePrivateProfileStringA(section, keys[i], texts[i], fileName) && ok;
    return ok;
}

}  // extern "C"
