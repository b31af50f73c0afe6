// Tutorix::INIFile: a whole INI text file in memory as an ordered list of
// sections, each an ordered list of key=value entries. Read from a file or
// from text in memory, asked and changed by section and key, and written
// back (with CR LF line ends) when changed, at the latest on destruction.
// Section and key names match without regard to letter case; of several
// sections with one name, lookups use the first.
//
// Lines that fit none of the patterns are skipped silently: lines before the
// first section, lines without "=", an empty value, comments (a line that
// begins with "'" or ";") and fields past the length limits.
#pragma once

#include <cstdint>

#include "velmar/util/ptr_list.h"
#include "velmar/util/stdio_file.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

namespace Tutorix {

// One section: its name as read (without brackets) and its entries; the
// value of key n is value n.
class INISection : public PtrListItem {
public:
    explicit INISection(const CharString& sectionName);
    ~INISection() override;
    INISection(const INISection&) = delete;
    INISection& operator=(const INISection&) = delete;

    int32_t GetCount() const { return keys.GetCount(); }
    const CharString* GetKey(int32_t index) const { return static_cast<const CharString*>(keys.Get(index)); }
    const CharString* GetValue(int32_t index) const { return static_cast<const CharString*>(values.Get(index)); }
    // Appends a copy of both.
    void Append(const CharString& key, const CharString& value);
    // 0-based; nothing outside 0..count-1.
    void RemoveEntry(int32_t index);
    void ReplaceValue(int32_t index, const CharString& value);

    CharString name;
    PtrList keys{true};
    PtrList values{true};
};

class INIFile {
public:
    // The file of that path; loaded at once.
    explicit INIFile(const CharString& path, int32_t volume = 0, int32_t folderRef = 0);
    // A copy of the file object, loaded when asked.
    INIFile(const StdFile& file, bool load);
    // Text in memory: no path, so never written. (A path with a volume and
    // no folder reference takes the constructor above: pass all three.)
    INIFile(const char* text, int32_t length);
    // Saves when changed, then frees.
    virtual ~INIFile();
    INIFile(const INIFile&) = delete;
    INIFile& operator=(const INIFile&) = delete;

    // Same length and equal ignoring letter case.
    virtual bool NamesMatch(const CharString& a, const CharString& b) const;

    // Reads the file ("rb"), appending its sections; an unreadable file or an
    // empty path adds nothing. Does not mark the object changed.
    void Load();
    // The same rules on text in memory, with shorter limits; lines end at
    // every CR and LF, and a last line without an end is only tried as an
    // entry.
    void Parse(const char* text, int32_t length);
    // Rewrites the file when changed and it has a path: the text goes to a
    // new file beside it, which replaces it in one rename once written and
    // on the disk. False when it had to be written and any step failed; the
    // old file is then as it was and the object stays changed.
    bool Save();

    // The default, or the value of the first matching key of the first
    // matching section.
    void GetValue(CharString& out, const CharString& section, const CharString& key,
                  const CharString& defaultValue) const;
    // The value as the runtime's long conversion with automatic base reads
    // it ("0x" hexadecimal, a leading 0 octal), saturated to 32 bits; the
    // default when the value is missing or empty.
    int32_t GetInt(const CharString& section, const CharString& key, int32_t defaultValue) const;
    bool GetBool(const CharString& section, const CharString& key, bool defaultValue) const;

    // In every matching section, replaces the first matching key's value, or
    // removes the entry when the value is empty; a new key goes into the
    // first matching section, or into a new section at the end. An empty
    // value never creates a key.
    void SetValue(const CharString& section, const CharString& key, const CharString& value);
    void SetBool(const CharString& section, const CharString& key, bool value);
    void SetLong(const CharString& section, const CharString& key, int32_t value);

    // Removes the first matching section.
    void RemoveSection(const CharString& name);
    // Removes the first matching key of every matching section.
    void RemoveKey(const CharString& section, const CharString& key);
    // Appends an empty section.
    void AddSection(const CharString& name);

    // Append new copies to the caller's list, which owns them (destroy with
    // DeleteAllStrings). Keys and values come from the first matching section.
    void GetSectionNames(PtrList& out) const;
    void GetKeys(const CharString& section, PtrList& out) const;
    void GetValues(const CharString& section, PtrList& out) const;

    // The content with LF line ends, an empty line after each section;
    // answers its length.
    int32_t ToText(CharString& out) const;

    bool IsDirty() const { return dirty; }
    const StdFile& GetFile() const { return file; }
    int32_t GetSectionCount() const { return sections.GetCount(); }
    // 0-based; null outside 0..count-1.
    const INISection* GetSection(int32_t index) const { return static_cast<const INISection*>(sections.Get(index)); }

    // Removes leading and trailing white space (the runtime's space test);
    // nothing for null.
    static void TrimWhitespace(CharString* string);
    // Splits at commas, skipping blanks at the start of each item; every item
    // (an empty one and the last one too) is appended.
    static void ParseCommaList(const char* text, STVLIST<CharString>& list);

private:
    struct Limits {
        int32_t sectionName;
        int32_t key;
        int32_t value;
    };
    // The section that new entries go to; null before the first header.
    INISection* ReadLine(const char* line, int32_t length, bool headerAllowed, const Limits& limits,
                         INISection* current);
    INISection* FindSection(const CharString& name) const;
    // 0-based index of the first matching key; -1 when none.
    int32_t FindKey(const INISection& section, const CharString& key) const;
    INISection* AppendSection(const CharString& name);

    StdFile file;
    bool dirty = false;
    PtrList sections{true};
};

}  // namespace Tutorix
