// zaLib::IniStore: a sectioned key/value text file held in memory and
// written back when changed. The store is the file's handle itself. Section
// and key names compare without regard to case; sections and keys keep the
// order in which they were read or added, and several sections (or keys)
// may share a name, lookups taking the first.
//
// Read side: lines end with CR, LF, CR LF or LF CR; "[" starts a section
// named by the text up to the line's last "]"; inside a section, lines
// starting with "\", "!", "'" or "=" are comments; others are entries,
// "key = value" trimmed, or a whole trimmed line as a key with an empty
// value. Nothing is quoted or escaped; ";" and "#" start ordinary keys.
//
// Save writes "[name]" and "key=value" lines ended by LF into a temporary
// file beside the old one and renames it over that file, so a failed write
// leaves the old settings in place. Hidden and read-only survive the save.
// The audio library's build (ZALIB_AUVEX_BUILD) writes an empty line after
// each section.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmar/util/zalib/char_string.h"
#include "zalib/za_file.h"

class PtrArray;

namespace zaLib {

struct IniEntry {
    CharString key;
    CharString value;
};

struct IniSection {
    CharString name;
    std::vector<IniEntry> entries;
};

class IniStore : public zaFile {
public:
    // A copy of the handle, then Load.
    explicit IniStore(const zaFile& file);
    // A handle on the path (default kind), then Load.
    explicit IniStore(const char* path);
    explicit IniStore(const CharString& path);
    // Parses exactly `length` bytes of text; such a store has no file and
    // never writes.
    IniStore(const char* text, int32_t length);
    // Saves when changed (a failure is silent here), then closes the file.
    ~IniStore() override;

    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;

    // Appends what an existing, readable file holds to the sections already
    // held; changes nothing otherwise.
    void Load();
    // True when nothing needed writing or the file was replaced; false when
    // a change could not be written (it then stays in memory, still marked).
    bool Save();
    bool IsModified() const { return modified; }

    // Every section as "[name]", every entry (empty keys too) as
    // "key=value", an empty line after each section; the text's length.
    int32_t ToText(CharString& out) const;

    // The first section of that name as the store holds it, and the first
    // entry of the key in it: what GetValue reads, found without a string
    // made for the names. Null when there is none; good until the store
    // changes.
    const IniSection* FindSectionNamed(std::string_view section) const;
    const IniEntry* FindEntryNamed(std::string_view section, std::string_view key) const;

    // The first section of that name decides; later ones are not searched.
    CharString GetValue(const CharString& section, const CharString& key, const CharString& def) const;
    void GetString(CharString& out, const CharString& section, const CharString& key,
                   const CharString& def) const;
    // strtol with base 0 ("0x10" is 16, "010" is 8); empty: the default.
    int32_t GetIntValue(const CharString& section, const CharString& key, int32_t def) const;
    bool GetBoolValue(const CharString& section, const CharString& key, bool def) const;
    float GetFloatValue(const CharString& section, const CharString& key, float def) const;

    // Updates the key in every section of that name (an empty value removes
    // it); a section lacking it gets it appended when no earlier one had it;
    // a missing section is appended. An empty key, or an empty value for a
    // missing key, changes nothing. Always true.
    bool SetValue(const CharString& section, const CharString& key, const CharString& value);
    bool SetBoolValue(const CharString& section, const CharString& key, bool flag);
    bool SetIntValue(const CharString& section, const CharString& key, int32_t number);
    bool SetFloatValue(const CharString& section, const CharString& key, float number);

    // The first section of that name with its entries; false when none.
    bool RemoveSection(const CharString& section);
    // The first matching entry in the sections of that name; false when none.
    bool RemoveKey(const CharString& section, const CharString& key);

    // Appends copies of the names in order; the list's new count.
    int32_t GetSectionNames(PtrArray& list) const;
    // Appends copies of the first such section's entries; its entry count, or
    // -1 when there is none.
    int32_t GetSectionEntries(const CharString& section, std::vector<IniEntry>& list) const;
    // The same for the section at the 0-based index; -1 past the end.
    int32_t GetSectionEntriesAt(int32_t index, std::vector<IniEntry>& list) const;

    int32_t GetSectionCount() const { return int32_t(sections.size()); }
    // The section at the 0-based index as the store holds it, for reading
    // without copies; null past the end. Good until the sections change.
    const IniSection* GetSectionAt(int32_t index) const
    {
        return index >= 0 && index < GetSectionCount() ? sections[size_t(index)].get() : nullptr;
    }
    // The name of the section at the 0-based index; empty past the end.
    CharString GetSectionNameAt(int32_t index) const
    {
        return index >= 0 && index < GetSectionCount() ? sections[size_t(index)]->name : CharString();
    }

private:
    // Section names compared as the store compares them, without regard to
    // case: the hash folds case as strcasecmp does.
    struct NameHash {
        size_t operator()(std::string_view name) const;
    };
    struct SameNameAs {
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // One line of text (no NUL in its `length` bytes): a section line, a
    // comment or an entry of the current section. Lines before the first
    // section are dropped.
    void TakeLine(const char* text, size_t length, bool equalsIsComment);
    // Appends the section, indexing it when it is the first of its name.
    void AddSection(std::unique_ptr<IniSection> section);
    // The index made again from the sections, after one was removed.
    void IndexSections();
    IniSection* FindSection(const CharString& name) const;
    CharString SavedText() const;
    bool WriteReplacement();

    bool modified = false;
    std::vector<std::unique_ptr<IniSection>> sections;
    // The first section of each name, so that a lookup by name does not
    // compare every section's name. The keys view the sections' own names,
    // which never change once a section is held.
    std::unordered_map<std::string_view, IniSection*, NameHash, SameNameAs> firstOfName;
};

// Leading and trailing white space removed in place.
void TrimInPlace(CharString& text);
// low <= value <= high.
bool IsInRange(int32_t value, int32_t low, int32_t high);

}  // namespace zaLib
