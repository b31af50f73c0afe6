#include "zalib/ini_store.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/util/zalib/ptr_array.h"
#include "win32/winbase.h"
#include "zalib/path_parts.h"

namespace zaLib {

namespace {

// The audio library's build separates sections by an empty line when saving.
#ifdef ZALIB_AUVEX_BUILD
constexpr bool kBlankLineAfterSection = true;
#else
constexpr bool kBlankLineAfterSection = false;
#endif

// Beside the file, so the rename stays on one file system.
constexpr const char* kTempSuffix = ".saving";
constexpr int32_t kLoadBlock = 4096;
// A line's text is kept in pieces of this many bytes from its start, each
// ending at its first zero byte, as a line read from the file one line at a
// time keeps it.
constexpr size_t kLinePiece = 512;

// The bytes up to the line end, taken as zaFile::ReadLine takes them.
CharString LineText(const char* bytes, size_t length)
{
    std::string text;
    for (size_t at = 0; at < length; at += kLinePiece) {
        const size_t piece = std::min(kLinePiece, length - at);
        text.append(bytes + at, strnlen(bytes + at, piece));
    }
    return CharString(text.data(), int(text.size()));
}

bool SameName(const CharString& a, const CharString& b)
{
    return strcasecmp(a.GetText(), b.GetText()) == 0;
}

IniEntry* FindEntry(IniSection& section, const CharString& key)
{
    for (IniEntry& entry : section.entries) {
        if (SameName(entry.key, key))
            return &entry;
    }
    return nullptr;
}

IniEntry TrimmedEntry(const CharString& key, const CharString& value)
{
    IniEntry entry{key, value};
    TrimInPlace(entry.key);
    TrimInPlace(entry.value);
    return entry;
}

void AppendSectionText(CharString& out, const IniSection& section, bool emptyKeys, bool blankAfter)
{
    out += "[";
    out += section.name;
    out += "]\n";
    for (const IniEntry& entry : section.entries) {
        if (entry.key.IsEmpty() && !emptyKeys)
            continue;
        out += entry.key;
        out += "=";
        out += entry.value;
        out += "\n";
    }
    if (blankAfter)
        out += "\n";
}

}  // namespace

void TrimInPlace(CharString& text)
{
    text.Trim();
}

bool IsInRange(int32_t value, int32_t low, int32_t high)
{
    return low <= value && value <= high;
}

IniStore::IniStore(const zaFile& file) : zaFile(file)
{
    Load();
}

IniStore::IniStore(const char* path) : zaFile(path)
{
    Load();
}

IniStore::IniStore(const CharString& path) : zaFile(path)
{
    Load();
}

IniStore::IniStore(const char* text, int32_t length)
{
    CharString line;
    for (int32_t i = 0; text != nullptr && i < length; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!line.IsEmpty())
                TakeLine(line, false);
            line = "";
        } else if (c == ' ' || c == '\t') {
            if (!line.IsEmpty())
                line += c;
        } else if (c != '\0') {
            // A NUL cannot be held in a line; it is dropped.
            line += c;
        }
    }
    if (line.IsEmpty() || sections.empty())
        return;
    // The unended last line is an entry even when it starts with "[".
    const char first = line.GetText()[0];
    if (first == '\\' || first == '!' || first == '\'')
        return;
    const int equals = line.Find("=");
    if (equals > 0)
        sections.back()->entries.push_back(
            TrimmedEntry(CharString(line.GetText(), equals), CharString(line.GetText() + equals + 1)));
    else
        sections.back()->entries.push_back(TrimmedEntry(line, CharString()));
}

IniStore::~IniStore()
{
    Save();
}

void IniStore::TakeLine(const CharString& line, bool equalsIsComment)
{
    const char* text = line.GetText();
    if (text[0] == '\0')
        return;
    if (text[0] == '[') {
        auto section = std::make_unique<IniSection>();
        const char* close = strrchr(text, ']');
        if (close != nullptr && close > text + 1)
            section->name = CharString(text + 1, int(close - text - 1));
        sections.push_back(std::move(section));
        return;
    }
    if (sections.empty())
        return;
    if (text[0] == '\\' || text[0] == '!' || text[0] == '\'' || (equalsIsComment && text[0] == '='))
        return;
    const int equals = line.Find("=");
    if (equals > 0)
        sections.back()->entries.push_back(TrimmedEntry(CharString(text, equals), CharString(text + equals + 1)));
    else
        sections.back()->entries.push_back(TrimmedEntry(line, CharString()));
}

void IniStore::Load()
{
    if (!IsFile(true) || !OpenRead())
        return;
    // The whole file in one go, then split as ReadLine splits it: reading it
    // line by line cost a read and a seek for every line.
    std::string bytes;
    char block[kLoadBlock];
    for (;;) {
        const int32_t got = Read(block, kLoadBlock);
        if (got <= 0)
            break;
        bytes.append(block, size_t(got));
    }
    Close();
    // A line ends at CR, LF, CR LF or LF CR.
    const size_t size = bytes.size();
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const CharString line = LineText(bytes.data() + at, end - at);
        at = end;
        if (at < size) {
            const char pair = bytes[at] == '\r' ? '\n' : '\r';
            ++at;
            if (at < size && bytes[at] == pair)
                ++at;
        }
        TakeLine(line, true);
    }
}

CharString IniStore::SavedText() const
{
    CharString text;
    for (const auto& section : sections)
        AppendSectionText(text, *section, false, kBlankLineAfterSection);
    return text;
}

bool IniStore::WriteReplacement()
{
    if (GetKind() == kFileKindMemory) {
        // Nothing on a disk to lose: the bytes are rewritten in place.
        const CharString text = SavedText();
        const bool written = Create(-1) && Write(text.GetText(), text.GetLength()) == text.GetLength();
        return Close() && written;
    }
    const CharString path = GetPath();
    const CharString folder = GetFolderPart(path);
    const CharString tempName = GetNamePart(path) + kTempSuffix;
    zaFile temp = folder.IsEmpty() ? zaFile(tempName) : zaFile(zaFile(folder), tempName);
    if (!temp.Create(-1))
        return false;
    const CharString text = SavedText();
    const bool written = temp.Write(text.GetText(), text.GetLength()) == text.GetLength() && temp.Flush();
    const bool closed = temp.Close();
    if (!written || !closed) {
        temp.Delete();
        return false;
    }
    const bool hidden = IsHidden();
    const bool readOnly = IsReadOnly();
    Close();
    // A read-only file is not replaced by a rename: the bit goes for the
    // moment of the swap and comes back on the new file.
    if (readOnly)
        SetReadOnly(false);
    if (!MoveFileExA(temp.GetPath().GetText(), path.GetText(), MOVEFILE_REPLACE_EXISTING)) {
        if (readOnly)
            SetReadOnly(true);
        temp.Delete();
        return false;
    }
    if (hidden)
        SetHidden(true);
    if (readOnly)
        SetReadOnly(true);
    return true;
}

bool IniStore::Save()
{
    if (!modified)
        return true;
    if (!IsValid())
        return false;
    if (!WriteReplacement())
        return false;
    modified = false;
    return true;
}

int32_t IniStore::ToText(CharString& out) const
{
    out = "";
    for (const auto& section : sections)
        AppendSectionText(out, *section, true, true);
    return out.GetLength();
}

IniSection* IniStore::FindSection(const CharString& name) const
{
    for (const auto& section : sections) {
        if (SameName(section->name, name))
            return section.get();
    }
    return nullptr;
}

CharString IniStore::GetValue(const CharString& section, const CharString& key, const CharString& def) const
{
    CharString out;
    GetString(out, section, key, def);
    return out;
}

void IniStore::GetString(CharString& out, const CharString& section, const CharString& key,
                         const CharString& def) const
{
    IniSection* found = FindSection(section);
    const IniEntry* entry = found != nullptr ? FindEntry(*found, key) : nullptr;
    out = entry != nullptr ? entry->value : def;
}

int32_t IniStore::GetIntValue(const CharString& section, const CharString& key, int32_t def) const
{
    CharString text;
    GetString(text, section, key, CharString());
    if (text.IsEmpty())
        return def;
    return int32_t(std::strtol(text.GetText(), nullptr, 0));
}

bool IniStore::GetBoolValue(const CharString& section, const CharString& key, bool def) const
{
    return GetIntValue(section, key, def ? 1 : 0) != 0;
}

float IniStore::GetFloatValue(const CharString& section, const CharString& key, float def) const
{
    CharString text;
    GetString(text, section, key, CharString());
    if (text.IsEmpty())
        return def;
    return float(std::strtod(text.GetText(), nullptr));
}

bool IniStore::SetValue(const CharString& section, const CharString& key, const CharString& value)
{
    if (key.IsEmpty())
        return true;
    bool done = false;
    for (const auto& candidate : sections) {
        if (!SameName(candidate->name, section))
            continue;
        auto& entries = candidate->entries;
        bool inSection = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!SameName(entries[i].key, key))
                continue;
            if (value.IsEmpty())
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            else
                entries[i].value = value;
            inSection = true;
            break;
        }
        if (inSection) {
            modified = true;
            done = true;
        } else if (!done && !value.IsEmpty()) {
            entries.push_back(TrimmedEntry(key, value));
            modified = true;
            done = true;
        }
    }
    if (!done && !value.IsEmpty()) {
        auto added = std::make_unique<IniSection>();
        added->name = section;
        added->entries.push_back(TrimmedEntry(key, value));
        sections.push_back(std::move(added));
        modified = true;
    }
    return true;
}

bool IniStore::SetBoolValue(const CharString& section, const CharString& key, bool flag)
{
    return SetValue(section, key, flag ? "1" : "0");
}

bool IniStore::SetIntValue(const CharString& section, const CharString& key, int32_t number)
{
    return SetValue(section, key, CharString::Format("%ld", long(number)));
}

bool IniStore::SetFloatValue(const CharString& section, const CharString& key, float number)
{
    return SetValue(section, key, CharString::Format("%f", double(number)));
}

bool IniStore::RemoveSection(const CharString& section)
{
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (SameName((*it)->name, section)) {
            sections.erase(it);
            modified = true;
            return true;
        }
    }
    return false;
}

bool IniStore::RemoveKey(const CharString& section, const CharString& key)
{
    for (const auto& candidate : sections) {
        if (!SameName(candidate->name, section))
            continue;
        auto& entries = candidate->entries;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (SameName(it->key, key)) {
                entries.erase(it);
                modified = true;
                return true;
            }
        }
    }
    return false;
}

int32_t IniStore::GetSectionNames(PtrArray& list) const
{
    for (const auto& section : sections)
        list.Add(0, new CharString(section->name));
    return list.GetCount();
}

int32_t IniStore::GetSectionEntries(const CharString& section, std::vector<IniEntry>& list) const
{
    const IniSection* found = FindSection(section);
    if (found == nullptr)
        return -1;
    list.insert(list.end(), found->entries.begin(), found->entries.end());
    return int32_t(found->entries.size());
}

int32_t IniStore::GetSectionEntriesAt(int32_t index, std::vector<IniEntry>& list) const
{
    if (index < 0 || index >= int32_t(sections.size()))
        return -1;
    const IniSection& found = *sections[size_t(index)];
    list.insert(list.end(), found.entries.begin(), found.entries.end());
    return int32_t(found.entries.size());
}

}  // namespace zaLib
