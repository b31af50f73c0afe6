#include "zalib/ini_store.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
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

bool SameName(const CharString& a, const CharString& b)
{
    return strcasecmp(a.GetText(), b.GetText()) == 0;
}

IniEntry TrimmedEntry(const CharString& key, const CharString& value)
{
    IniEntry entry{key, value};
    TrimInPlace(entry.key);
    TrimInPlace(entry.value);
    return entry;
}

// The bytes without the white space that Trim removes, as a new string.
CharString TrimmedText(const char* text, size_t length)
{
    size_t begin = 0;
    while (begin < length && CharText::IsRuntimeSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    size_t end = length;
    while (end > begin && CharText::IsRuntimeSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return CharString(text + begin, int(end - begin));
}

// An entry line (no NUL in it): "key = value" trimmed when an "=" follows
// the first byte, else the whole trimmed line as a key with an empty value.
IniEntry EntryOfLine(const char* text, size_t length)
{
    const auto* equals = static_cast<const char*>(std::memchr(text, '=', length));
    if (equals == nullptr || equals == text)
        return IniEntry{TrimmedText(text, length), CharString()};
    const size_t keyLength = size_t(equals - text);
    return IniEntry{TrimmedText(text, keyLength), TrimmedText(equals + 1, length - keyLength - 1)};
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
    if (text == nullptr || length <= 0)
        return;
    const char* const end = text + length;
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, size_t(end - from));
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    // Room in the index for every "[" of the text, so that it is not made
    // again as the sections come.
    size_t brackets = 0;
    for (const char* open = next(text, '['); open != end; open = next(open + 1, '['))
        ++brackets;
    firstOfName.reserve(brackets);
    // Each CR and LF is searched for once, not every byte compared with both.
    const char* nextCr = next(text, '\r');
    const char* nextLf = next(text, '\n');
    std::string withoutNuls;
    for (const char* p = text;;) {
        const char* lineEnd = std::min(nextCr, nextLf);
        // Blanks before the first other byte are dropped, and a NUL anywhere:
        // it cannot be held in a line.
        const char* lineText = p;
        while (lineText < lineEnd && (*lineText == ' ' || *lineText == '\t' || *lineText == '\0'))
            ++lineText;
        size_t lineLength = size_t(lineEnd - lineText);
        if (lineLength > 0 && std::memchr(lineText, '\0', lineLength) != nullptr) {
            withoutNuls.clear();
            for (const char* c = lineText; c < lineEnd; ++c) {
                if (*c != '\0')
                    withoutNuls += *c;
            }
            lineText = withoutNuls.data();
            lineLength = withoutNuls.size();
        }
        if (lineEnd == end) {
            if (lineLength == 0 || sections.empty())
                return;
            // The unended last line is an entry even when it starts with "[".
            const char first = lineText[0];
            if (first == '\\' || first == '!' || first == '\'')
                return;
            sections.back()->entries.push_back(EntryOfLine(lineText, lineLength));
            return;
        }
        if (lineLength > 0)
            TakeLine(lineText, lineLength, false);
        p = lineEnd + 1;
        if (lineEnd == nextCr)
            nextCr = next(p, '\r');
        else
            nextLf = next(p, '\n');
    }
}

IniStore::~IniStore()
{
    Save();
}

void IniStore::TakeLine(const char* text, size_t length, bool equalsIsComment)
{
    if (length == 0)
        return;
    if (text[0] == '[') {
        auto section = std::make_unique<IniSection>();
        const char* close = text + length;
        while (close > text && *--close != ']') {
        }
        if (*close == ']' && close > text + 1)
            section->name = CharString(text + 1, int(close - text - 1));
        AddSection(std::move(section));
        return;
    }
    if (sections.empty())
        return;
    if (text[0] == '\\' || text[0] == '!' || text[0] == '\'' || (equalsIsComment && text[0] == '='))
        return;
    std::vector<IniEntry>& entries = sections.back()->entries;
    // Room for a few at once: most sections hold only a few entries.
    if (entries.capacity() == 0)
        entries.reserve(4);
    entries.push_back(EntryOfLine(text, length));
}

void IniStore::Load()
{
    if (!IsFile(true) || !OpenRead())
        return;
    ReadLines([this](std::string_view line) { TakeLine(line.data(), line.size(), true); });
    Close();
}

size_t IniStore::NameHash::operator()(std::string_view name) const
{
    // FNV-1a over the bytes as strcasecmp compares them.
    size_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= size_t(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool IniStore::SameNameAs::operator()(std::string_view a, std::string_view b) const
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

void IniStore::AddSection(std::unique_ptr<IniSection> section)
{
    const CharString& name = section->name;
    // A name already held keeps its first section, and costs no new node.
    firstOfName.try_emplace(std::string_view(name.GetText(), size_t(name.GetLength())), section.get());
    sections.push_back(std::move(section));
}

void IniStore::IndexSections()
{
    firstOfName.clear();
    for (const auto& section : sections) {
        const CharString& name = section->name;
        firstOfName.try_emplace(std::string_view(name.GetText(), size_t(name.GetLength())), section.get());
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
    const auto found = firstOfName.find(std::string_view(name.GetText(), size_t(name.GetLength())));
    return found != firstOfName.end() ? found->second : nullptr;
}

const IniSection* IniStore::FindSectionNamed(std::string_view section) const
{
    const auto found = firstOfName.find(section);
    return found != firstOfName.end() ? found->second : nullptr;
}

const IniEntry* IniStore::FindEntryNamed(std::string_view section, std::string_view key) const
{
    const IniSection* found = FindSectionNamed(section);
    if (found == nullptr)
        return nullptr;
    const SameNameAs same;
    const int first = key.empty() ? 0 : std::tolower(static_cast<unsigned char>(key[0]));
    for (const IniEntry& entry : found->entries) {
        // The first byte tells most keys apart without a whole comparison.
        const char* text = entry.key.GetText();
        if (std::tolower(static_cast<unsigned char>(text[0])) == first &&
            same(std::string_view(text, size_t(entry.key.GetLength())), key))
            return &entry;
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
    const IniEntry* entry = FindEntryNamed(std::string_view(section.GetText(), size_t(section.GetLength())),
                                           std::string_view(key.GetText(), size_t(key.GetLength())));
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
        AddSection(std::move(added));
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
            // A later section of the name, if any, is now the first.
            IndexSections();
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
