// Version information from a module's version resource: see winver.h.
//
// The block handed to the caller is laid out here, for VerQueryValueA alone:
//   "SVI1", DWORD pair count, DWORD total size,
//   the pairs (WORD language, WORD code page),
//   then entries "<Name>\0<Value>\0" of the string block, an empty name last.
#include "win32/winver.h"

#include "win32/module_table.h"
#include "win32/path_map.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kMagic[4] = {'S', 'V', 'I', '1'};
// Four bytes of mark and two DWORDs; the language pairs start right after them.
constexpr size_t kHeaderSize = 12;
constexpr const char* kTranslationKey = "Translation";
constexpr const char* kTranslationQuery = "\\VarFileInfo\\Translation";
constexpr const char* kStringQuery = "\\StringFileInfo\\";

// What ParseVersionText collects, in the order of the text. Names may repeat: all are written to
// the block, and VerQueryValueA finds the first.
struct VersionTexts {
    std::vector<std::pair<WORD, WORD>> translations;
    std::vector<std::pair<std::string, std::string>> values;
};

// Takes one to four digits, so the value always fits a WORD: "04B0" runs through 0, 4, 75 and ends
// at 1200. `*word` is written only on success.
bool ReadHexWord(const std::string& text, WORD* word)
{
    if (text.empty() || text.size() > 4)
        return false;
    WORD value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        value = WORD(value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10));
    }
    *word = value;
    return true;
}

// Text of blanks alone gives an empty string. Stripping '\r' lets lines that end in "\r\n" parse
// like the others.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The resource is read as text with one "name=value" per line. Empty lines, lines that start with
// ';' and lines without '=' are skipped.
VersionTexts ParseVersionText(const char* data, size_t size)
{
    VersionTexts texts;
    size_t start = 0;
    while (start < size) {
        const char* newline = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        // The last line may lack a newline; it ends at `size`, and `start` then passes `size`,
        // which stops the loop.
        const size_t end = newline ? size_t(newline - data) : size;
        const std::string line(data + start, end - start);
        start = end + 1;
        // The first '=' splits the line, so a value may contain more of them.
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        // Names and values are zero-terminated in the block, so a zero byte inside one would shift
        // all entries after it, and an empty name would read as the end mark. An empty value is
        // fine.
        if (key.empty() || key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            continue;
        // Each such line adds one pair: "0409,04B0" gives (1033, 1200). A malformed one is dropped
        // and never turns into a text entry.
        if (strcasecmp(key.c_str(), kTranslationKey) == 0) {
            const size_t comma = value.find(',');
            WORD language = 0, codePage = 0;
            if (comma != std::string::npos && ReadHexWord(Trimmed(value.substr(0, comma)), &language) &&
                ReadHexWord(Trimmed(value.substr(comma + 1)), &codePage))
                texts.translations.emplace_back(language, codePage);
            continue;
        }
        texts.values.emplace_back(key, value);
    }
    return texts;
}

void PutDword(std::string& block, DWORD value)
{
    block.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The block of the file's version information; false when it has none.
bool BuildBlock(LPCSTR fileName, std::string* block)
{
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    StvModule* module = StvModuleFromPath(StvPosixPathFromAnsi(fileName));
    const HMODULE handle = reinterpret_cast<HMODULE>(module);
    // A missing module, resource or resource data each leaves a null here, and all end in the same
    // error below.
    const HRSRC resource = module ? FindResourceA(handle, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION) : nullptr;
    const void* data = resource ? LockResource(LoadResource(handle, resource)) : nullptr;
    if (!data) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    const VersionTexts texts =
        ParseVersionText(static_cast<const char*>(data), size_t(SizeofResource(handle, resource)));
    block->assign(kMagic, sizeof kMagic);
    PutDword(*block, DWORD(texts.translations.size()));
    PutDword(*block, 0);  // the total, below
    for (const auto& [language, codePage] : texts.translations) {
        block->append(reinterpret_cast<const char*>(&language), sizeof language);
        block->append(reinterpret_cast<const char*>(&codePage), sizeof codePage);
    }
    for (const auto& [name, value] : texts.values) {
        *block += name;
        *block += '\0';
        *block += value;
        *block += '\0';
    }
    *block += '\0';
    const DWORD total = DWORD(block->size());
    // The total can be filled in only now; it sits at offset 8, after the mark and the pair count.
    // One pair and one entry "A" = "1" make 12 + 4 + 4 + 1 = 21 bytes.
    std::memcpy(block->data() + 8, &total, sizeof total);
    return true;
}

// Copies the bytes because `at` need not be aligned for a DWORD.
DWORD ReadDword(const char* at)
{
    DWORD value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    std::string block;
    // The block is built in full just to measure it, and GetFileVersionInfoA builds it again. On
    // failure BuildBlock has already set the last error.
    return BuildBlock(fileName, &block) ? DWORD(block.size()) : 0;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data)
{
    std::string block;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!BuildBlock(fileName, &block))
        return FALSE;
    // A buffer that is too small gets nothing, not a cut-off block.
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length)
{
    // Cleared first, so each failure below leaves null and 0. On success `*buffer` points into the
    // caller's block and is good only as long as that block is.
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    const char* bytes = static_cast<const char*>(block);
    if (!bytes || !subBlock || !buffer || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return FALSE;
    const DWORD pairs = ReadDword(bytes + 4);
    const DWORD total = ReadDword(bytes + 8);
    const char* pairsAt = bytes + kHeaderSize;
    if (strcasecmp(subBlock, kTranslationQuery) == 0) {
        if (pairs == 0)
            return FALSE;
        *buffer = const_cast<char*>(pairsAt);
        // In bytes, four for each pair.
        if (length)
            *length = UINT(pairs * 4);
        return TRUE;
    }
    const size_t prefixLength = std::strlen(kStringQuery);
    if (strncasecmp(subBlock, kStringQuery, prefixLength) != 0)
        return FALSE;
    // "<8 hexadecimal digits>\<Name>": the block's texts belong to its pairs.
    const char* rest = subBlock + prefixLength;
    // Ten is the least that can work: eight digits, the backslash and one character of name.
    if (std::strlen(rest) < 10 || rest[8] != '\\')
        return FALSE;
    WORD language = 0, codePage = 0;
    // "040904B0" splits into 0409 for the language and 04B0 for the code page.
    if (!ReadHexWord(std::string(rest, 4), &language) || !ReadHexWord(std::string(rest + 4, 4), &codePage))
        return FALSE;
    bool known = false;
    // The pair must be one the block lists, but it doesn't select among the texts: all pairs share
    // the same entries.
    for (DWORD i = 0; i < pairs && !known; ++i) {
        WORD pair[2];
        std::memcpy(pair, pairsAt + 4 * i, sizeof pair);
        known = pair[0] == language && pair[1] == codePage;
    }
    if (!known)
        return FALSE;
    const char* name = rest + 9;
    const char* end = bytes + total;
    // Steps from name to value to next name by their terminators, until the empty name or the
    // stored total.
    for (const char* at = pairsAt + 4 * size_t(pairs); at < end && *at;) {
        const char* value = at + std::strlen(at) + 1;
        if (strcasecmp(at, name) == 0) {
            *buffer = const_cast<char*>(value);
            // The length counts the terminator, so "1.0" gives 4.
            if (length)
                *length = UINT(std::strlen(value) + 1);
            return TRUE;
        }
        at = value + std::strlen(value) + 1;
    }
    return FALSE;
}

}  // extern "C"
