/*
 * Keeps an INI file in memory as a list of sections, each with two parallel lists of keys and
 * values. Load and Parse cut their input into lines for ReadLine, which returns the section that
 * the following lines belong to. Lookups ignore ASCII case, and changes set dirty. Save, which the
 * destructor also runs, writes when dirty is set and a path is known; comments and unmatched lines
 * are not kept in memory, so a save drops them.
 */
#include "velmar/util/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "velmar/util/char_text.h"
#include "win32/winbase.h"

namespace Tutorix {

namespace {

// Field limits of a file read from disk and of text in memory.
constexpr int32_t kFileSectionNameLimit = 1023;
constexpr int32_t kFileKeyLimit = 127;
constexpr int32_t kFileValueLimit = 1023;
constexpr int32_t kTextSectionNameLimit = 255;
constexpr int32_t kTextKeyLimit = 63;
constexpr int32_t kTextValueLimit = 255;

int32_t SkipSpace(const char* line, int32_t length, int32_t at)
{
    while (at < length && CharText::IsRuntimeSpace(static_cast<unsigned char>(line[at])))
        ++at;
    return at;
}

// "[" after optional white space, then the name up to "]" or the line end.
bool MatchSectionHeader(const char* line, int32_t length, int32_t limit, CharString& name)
{
    int32_t at = SkipSpace(line, length, 0);
    if (at >= length || line[at] != '[')
        return false;
    const int32_t begin = ++at;
    // The closing bracket is optional: "[Name" up to the line end counts as a header too.
    while (at < length && line[at] != ']')
        ++at;
    const int32_t n = at - begin;
    // An empty or overlong name makes the line no header at all; the name is never cut to fit.
    if (n < 1 || n > limit)
        return false;
    name = CharString(line + begin, n);
    return true;
}

// A key up to the first "=" after optional white space, then a value up to
// the line end; both must be non-empty and within their limits.
bool MatchEntry(const char* line, int32_t length, int32_t keyLimit, int32_t valueLimit, CharString& key,
                CharString& value)
{
    const int32_t keyBegin = SkipSpace(line, length, 0);
    int32_t at = keyBegin;
    // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
    while (at < length && line[at] != '=')
        ++at;
    const int32_t keyLength = at - keyBegin;
    // Reaching the line end here means there was no "=".
    if (at >= length || keyLength < 1 || keyLength > keyLimit)
        return false;
    const int32_t valueBegin = at + 1;
    at = valueBegin;
    while (at < length && line[at] != '\r' && line[at] != '\n')
        ++at;
    const int32_t valueLength = at - valueBegin;
    // An overlong value loses the entry as a whole instead of being shortened.
    if (valueLength < 1 || valueLength > valueLimit)
        return false;
    key = CharString(line + keyBegin, keyLength);
    value = CharString(line + valueBegin, valueLength);
    return true;
}

bool IsCommentStart(char c)
{
    // Tested on the first character of a line only: a semicolon after leading blanks does not make
    // a comment.
    return c == '\'' || c == ';';
}

CharString* NewString(const CharString& text)
{
    // The lists hold pointers, so each string put into one is a heap copy of its own.
    return new CharString(text);
}

}  // namespace

// ---- INISection ------------------------------------------------------------

INISection::INISection(const CharString& sectionName) : name(sectionName) {}

INISection::~INISection()
{
    // The section owns the strings of both lists.
    keys.DeleteAllStrings();
    values.DeleteAllStrings();
}

void INISection::Append(const CharString& key, const CharString& value)
{
    // The two lists are changed together: a key and its value are paired by having the same index.
    keys.InsertString(0, NewString(key));
    values.InsertString(0, NewString(value));
}

void INISection::RemoveEntry(int32_t index)
{
    if (index < 0 || index >= keys.GetCount())
        return;
    // Indexes here start at 0 as for Get, whereas the removal call counts from 1.
    keys.RemoveStringAt(index + 1);
    values.RemoveStringAt(index + 1);
}

void INISection::ReplaceValue(int32_t index, const CharString& value)
{
    // Overwrites the string in its slot, so the pairing with the key stays as it is.
    auto* slot = static_cast<CharString*>(values.Get(index));
    if (slot)
        *slot = value;
}

// ---- Construction ------------------------------------------------------------

INIFile::INIFile(const CharString& path, int32_t volume, int32_t folderRef) : file(path, volume, folderRef)
{
    Load();
}

INIFile::INIFile(const StdFile& source, bool load) : file(source)
{
    // Without loading, the object starts empty, and a later save replaces the file's former
    // content with what was set here.
    if (load)
        Load();
}

INIFile::INIFile(const char* text, int32_t length)
{
    Parse(text, length);
}

INIFile::~INIFile()
{
    // A failure cannot be reported from here. A caller that must know calls Save first; after a
    // success dirty is clear and this call does nothing.
    Save();
    sections.DeleteAll();
}

bool INIFile::NamesMatch(const CharString& a, const CharString& b) const
{
    const int length = a.GetLength();
    // Different lengths cannot match, which also lets one index run over both texts.
    if (length != b.GetLength())
        return false;
    const char* x = a.GetText();
    const char* y = b.GetText();
    for (int i = 0; i < length; ++i) {
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        // Folds A to Z only, independent of the locale; other bytes, such as accented letters,
        // must be identical.
        const auto lx = (cx >= 'A' && cx <= 'Z') ? cx + ('a' - 'A') : cx;
        const auto ly = (cy >= 'A' && cy <= 'Z') ? cy + ('a' - 'A') : cy;
        if (lx != ly)
            return false;
    }
    return true;
}

// ---- Reading -----------------------------------------------------------------

INISection* INIFile::ReadLine(const char* line, int32_t length, bool headerAllowed, const Limits& limits,
                              INISection* current)
{
    CharString name;
    // A repeated header opens another section of the same name; nothing is merged.
    if (headerAllowed && MatchSectionHeader(line, length, limits.sectionName, name))
        return AppendSection(name);
    CharString key, value;
    // Entries before the first header have no section to go to and are dropped.
    if (current && length > 0 && !IsCommentStart(line[0]) &&
        MatchEntry(line, length, limits.key, limits.value, key, value)) {
        // Trimming follows the length checks, so surrounding blanks count towards the limits, and
        // a value of blanks alone passes and is stored empty.
        TrimWhitespace(&key);
        TrimWhitespace(&value);
        current->Append(key, value);
    }
    return current;
}

void INIFile::Load()
{
    // A file that cannot be opened leaves the object without sections, and no error is reported.
    if (file.GetPath().IsEmpty() || !file.OpenRead())
        return;
    // Reading appends sections without marking the object changed.
    const bool wasDirty = dirty;
    const Limits limits{kFileSectionNameLimit, kFileKeyLimit, kFileValueLimit};
    INISection* current = nullptr;
    CharString line;
    while (file.ReadLine(line, nullptr))
        current = ReadLine(line.GetText(), line.GetLength(), true, limits, current);
    file.Close();
    dirty = wasDirty;
}

void INIFile::Parse(const char* text, int32_t length)
{
    if (!text || length <= 0)
        return;
    const bool wasDirty = dirty;
    const Limits limits{kTextSectionNameLimit, kTextKeyLimit, kTextValueLimit};
    INISection* current = nullptr;
    int32_t begin = 0;
    while (begin < length) {
        int32_t end = begin;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        // The last line of a text without a line end may hold an entry but not open a section.
        const bool ended = end < length;
        // A NUL ends what the line offers, as for any C text.
        const int32_t lineLength = int32_t(CharText::BoundedLength(text + begin, end - begin));
        if (lineLength > 0)
            current = ReadLine(text + begin, lineLength, ended, limits, current);
        // Steps over one line-end character. For "\r\n" the next round starts at "\n", finds an
        // empty line and skips it.
        begin = end + 1;
    }
    dirty = wasDirty;
}

// ---- Saving ------------------------------------------------------------------

bool INIFile::Save()
{
    // Nothing to write counts as success.
    if (!dirty || file.GetPath().IsEmpty())
        return true;
    // The new text goes to a file of its own beside the old one and replaces
    // it in one rename once all of it is on the disk: a failure or a crash
    // part-way leaves the old file whole.
    CharString folder = GetFolderPart(file.GetPath());
    // A bare file name has no folder part; the current directory is then the one that holds the
    // file.
    if (folder.IsEmpty())
        folder = ".";
    char tempPath[MAX_PATH];
    // With a unique number of 0 Windows also creates the file, so the name is reserved, and a
    // failure after this point has to delete it.
    if (GetTempFileNameA(folder.GetText(), "ini", 0, tempPath) == 0)
        return false;
    StdFile temp(tempPath);
    bool written = temp.Create();
    // The first failed write ends both loops through the written flag.
    for (int32_t s = 0; written && s < sections.GetCount(); ++s) {
        const auto* section = static_cast<const INISection*>(sections.Get(s));
        written = FilePrintf(temp, "[%s]\r\n", section->name.GetText()) >= 0;
        for (int32_t k = 0; written && k < section->GetCount(); ++k)
            written = FilePrintf(temp, "%s=%s\r\n", section->GetKey(k)->GetText(), section->GetValue(k)->GetText()) >= 0;
        written = written && FilePrintf(temp, "\r\n") >= 0;
    }
    // CloseWritten stands first so that it runs even after a failed write: the file has to be
    // closed before it is renamed or deleted.
    written = temp.CloseWritten() && written;
    if (!written || !MoveFileExA(tempPath, file.GetPath().GetText(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(tempPath);
        // dirty stays set, so a later Save or the destructor tries again.
        return false;
    }
    dirty = false;
    return true;
}

// ---- Lookups -----------------------------------------------------------------

INISection* INIFile::FindSection(const CharString& name) const
{
    // Of several sections with the same name this finds the first in the list.
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        auto* section = static_cast<INISection*>(sections.Get(s));
        if (NamesMatch(section->name, name))
            return section;
    }
    return nullptr;
}

int32_t INIFile::FindKey(const INISection& section, const CharString& key) const
{
    for (int32_t k = 0; k < section.GetCount(); ++k)
        if (NamesMatch(*section.GetKey(k), key))
            return k;
    return -1;
}

INISection* INIFile::AppendSection(const CharString& name)
{
    auto* section = new INISection(name);
    // The list keeps the pointer; the returned one is for filling the section. dirty is left alone
    // here: SetValue and AddSection set it themselves.
    sections.Insert(0, section);
    return section;
}

void INIFile::GetValue(CharString& out, const CharString& section, const CharString& key,
                       const CharString& defaultValue) const
{
    // The default may be `out` itself; take the answer aside first.
    CharString answer(defaultValue);
    // Searches just the first section of that name. A key found only in a later section of the
    // same name yields the default.
    if (const INISection* found = FindSection(section)) {
        const int32_t k = FindKey(*found, key);
        if (k >= 0)
            answer = *found->GetValue(k);
    }
    out = answer;
}

int32_t INIFile::GetInt(const CharString& section, const CharString& key, int32_t defaultValue) const
{
    CharString value;
    GetValue(value, section, key, CharString());
    // A missing key and an empty value both lead to the default, but a text without a number reads
    // as 0.
    if (value.IsEmpty())
        return defaultValue;
    // The program's long is 32 bits: values past it saturate.
    const long long n = std::strtoll(value.GetText(), nullptr, 0);
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return int32_t(n);
}

bool INIFile::GetBool(const CharString& section, const CharString& key, bool defaultValue) const
{
    // Any number other than 0 is true; words such as "true" have no number and read as false.
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

// ---- Changes -----------------------------------------------------------------

void INIFile::SetValue(const CharString& section, const CharString& key, const CharString& value)
{
    bool done = false;
    // Goes through all sections of the name, because files may repeat one. If the first lacks the
    // key and the second has it, the key is added to the first and replaced in the second, so
    // GetValue, which reads the first, sees the new value.
    bool firstMatch = true;
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        auto* current = static_cast<INISection*>(sections.Get(s));
        if (!NamesMatch(current->name, section))
            continue;
        const int32_t k = FindKey(*current, key);
        if (k >= 0) {
            // An empty value means removal.
            if (value.IsEmpty())
                current->RemoveEntry(k);
            else
                current->ReplaceValue(k, value);
            dirty = true;
            done = true;
        } else if (firstMatch && !value.IsEmpty()) {
            current->Append(key, value);
            dirty = true;
            done = true;
        }
        firstMatch = false;
    }
    // With a non-empty value, done is still false only if no section had the name, so a new one is
    // made. Removing a key that does not exist creates nothing.
    if (!done && !key.IsEmpty() && !value.IsEmpty()) {
        AppendSection(section)->Append(key, value);
        dirty = true;
    }
}

void INIFile::SetBool(const CharString& section, const CharString& key, bool value)
{
    SetValue(section, key, value ? "1" : "0");
}

void INIFile::SetLong(const CharString& section, const CharString& key, int32_t value)
{
    // The longest text, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(value));
    SetValue(section, key, text);
}

void INIFile::RemoveSection(const CharString& name)
{
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        if (NamesMatch(static_cast<INISection*>(sections.Get(s))->name, name)) {
            // Removes the first match and returns at once, as the positions behind it have
            // shifted. The list counts from 1 here, hence s + 1.
            sections.RemoveAt(s + 1);
            dirty = true;
            return;
        }
    }
}

void INIFile::RemoveKey(const CharString& section, const CharString& key)
{
    // Clears the key from all sections of the name, so a repeated section cannot bring it back.
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        auto* current = static_cast<INISection*>(sections.Get(s));
        if (!NamesMatch(current->name, section))
            continue;
        const int32_t k = FindKey(*current, key);
        if (k >= 0) {
            current->RemoveEntry(k);
            dirty = true;
        }
    }
}

void INIFile::AddSection(const CharString& name)
{
    // Does not look for an existing section: a second one of the same name can result, and
    // FindSection returns whichever stands first.
    AppendSection(name);
    dirty = true;
}

// ---- Lists and text ----------------------------------------------------------

void INIFile::GetSectionNames(PtrList& out) const
{
    // The caller receives copies to delete; whatever the list already held stays in it.
    for (int32_t s = 0; s < sections.GetCount(); ++s)
        out.InsertString(0, NewString(static_cast<const INISection*>(sections.Get(s))->name));
}

void INIFile::GetKeys(const CharString& section, PtrList& out) const
{
    if (const INISection* found = FindSection(section))
        for (int32_t k = 0; k < found->GetCount(); ++k)
            out.InsertString(0, NewString(*found->GetKey(k)));
}

void INIFile::GetValues(const CharString& section, PtrList& out) const
{
    // Same order as GetKeys, so both results can be paired by index. An unknown section adds
    // nothing.
    if (const INISection* found = FindSection(section))
        for (int32_t k = 0; k < found->GetCount(); ++k)
            out.InsertString(0, NewString(*found->GetValue(k)));
}

// Same layout as Save but with "\n" line ends. Section A with x=1 gives "[A]\nx=1\n\n" and the
// result 9, the length without the terminator.
int32_t INIFile::ToText(CharString& out) const
{
    std::string text;
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        const auto* section = static_cast<const INISection*>(sections.Get(s));
        text += '[';
        text += section->name.GetText();
        text += "]\n";
        for (int32_t k = 0; k < section->GetCount(); ++k) {
            text += section->GetKey(k)->GetText();
            text += '=';
            text += section->GetValue(k)->GetText();
            text += '\n';
        }
        text += '\n';
    }
    out = text.c_str();
    return int32_t(text.size());
}

void INIFile::TrimWhitespace(CharString* string)
{
    if (!string)
        return;
    const int length = string->GetLength();
    const char* text = string->GetText();
    const int32_t lead = CharText::LeadingRun(text, length, CharText::IsRuntimeSpace);
    // All blanks is a case of its own: leading and trailing run would both cover the whole text,
    // and the length below would go negative.
    if (lead == length) {
        if (length > 0)
            *string = "";
        return;
    }
    const int32_t trail = CharText::TrailingRun(text, length, CharText::IsRuntimeSpace);
    // For "  ab " the runs are 2 and 1, leaving 5 - 2 - 1 = 2 characters from index 2. A text
    // without outer blanks is not reassigned.
    if (lead > 0 || trail > 0)
        *string = string->SubString(lead, length - lead - trail);
}

void INIFile::ParseCommaList(const char* text, STVLIST<CharString>& list)
{
    if (!text)
        return;
    const int32_t length = CharText::TextLength(text);
    int32_t index = 0;
    // Ends once NextToken has moved index past the length, so even an empty text goes through one
    // round. Tokens are added to what the list already holds and are not trimmed here.
    while (index <= length) {
        const CharText::Range token = CharText::NextToken(text, length, ",", &index);
        list.Add(CharString(text + token.first, token.end - token.first));
    }
}

}  // namespace Tutorix
