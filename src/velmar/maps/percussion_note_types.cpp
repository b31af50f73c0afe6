/*
 * Turns the text of the percussion library into lists of note types, groups and group nodes, and
 * builds display names from them. Loading reads the whole file, clears the lists, then sends each
 * line after the first both to a checksum and to the line parser; the first line holds the
 * expected checksum. All functions share one library object, so queries made before a load see
 * empty lists and get defaults. Names also draw on an index of group variants, made on demand,
 * which has to be marked stale whenever the nodes change. With a staff given, the MIDI map of its
 * layer adds item and key names.
 */
#include "velmar/maps/percussion_note_types.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stdio_file.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/unicode_char_string.h"
#include "win32/winuser.h"

namespace {

struct PercussionLibrary {
    // Indexed by note type id, as `groups` is by group id; ids the file skips hold default
    // entries.
    std::vector<PercNoteTypeData> noteTypes;
    std::vector<PercGroupData> groups;
    // Kept in the order they were made and found by code. Children and note types are stored as
    // codes, not pointers, so they stay good when this vector moves its elements.
    std::vector<PercGroupNode> nodes;
    // The group variant of every code some node lists (0: none lists it),
    // from the first node in order that does: a name asks for it, and a
    // menu names every type. Made at the first question after a change of
    // the lists; `variantsIndexed` says it is good.
    std::vector<uint8_t> variantOfCode;
    // The codes set in it, so that a new index clears only those.
    std::vector<uint16_t> indexedCodes;
    bool variantsIndexed = false;
};

PercussionLibrary& Library()
{
    // Allocated once and not deleted, so the library outlives the destructors of other static
    // objects.
    static PercussionLibrary* library = new PercussionLibrary;
    return *library;
}

PercussionLibraryLoadedHook LoadedHook = nullptr;

// The lookup table of the reflected CRC-32 with polynomial 0xEDB88320, made at the first call:
// entry n is the byte n after eight shift steps.
const uint32_t* CrcTable()
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    return table;
}

// Decimal number: leading white space, an optional sign, digits up to the
// first other character; no digits give 0. Wraps like the field it fills.
int32_t ReadNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps without undefined behaviour: 4294967297 reads as 1, and "-1"
    // becomes 65535 once a caller narrows it to 16 bits.
    uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10u + uint32_t(text[i++] - '0');
    return negative ? int32_t(0u - value) : int32_t(value);
}

// The text up to the next comma, the cursor moved past it; false (cursor
// and out untouched) when no comma follows: the field does not count.
bool NextField(const std::string& line, size_t& pos, std::string& out)
{
    const size_t comma = line.find(',', pos);
    if (comma == std::string::npos)
        return false;
    out.assign(line, pos, comma - pos);
    pos = comma + 1;
    return true;
}

// A linear search in which the first node of a code wins, so a group listed twice collects its
// members in its first node.
int32_t FindNode(uint16_t code)
{
    const std::vector<PercGroupNode>& nodes = Library().nodes;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].code == code)
            return int32_t(i);
    return -1;
}

// Fills any gap with default entries: index 9 in an empty list makes ten. The reference holds only
// until the list grows again.
template <typename T>
T& GrowTo(std::vector<T>& list, uint16_t index)
{
    if (list.size() <= index)
        list.resize(size_t(index) + 1);
    return list[index];
}

// Reads "Group:id,parent,name". The name is the rest of the line, commas included:
// "Group:3,1,Cymbals, large" gives id 3, parent 1 and the name "Cymbals, large".
void ParseGroupLine(const std::string& line)
{
    size_t pos = 6;  // after "Group:"
    std::string field;
    uint16_t id = 0;
    uint16_t parent = 0;
    if (NextField(line, pos, field)) {
        id = uint16_t(ReadNumber(field));
        if (NextField(line, pos, field))
            parent = uint16_t(ReadNumber(field));
    }
    PercussionLibrary& library = Library();
    PercGroupData& group = GrowTo(library.groups, id);
    group.parent = parent;
    group.name.assign(line, pos, std::string::npos);
    PercGroupNode node;
    node.code = id;
    node.parent = parent;
    library.nodes.push_back(node);
    // A group that is its own parent is a root and gets no child link. The search sees only nodes
    // made so far, so a parent's line must come before its children's for the link to be made.
    if (id != parent) {
        const int32_t parentNode = FindNode(parent);
        if (parentNode >= 0)
            library.nodes[size_t(parentNode)].children.push_back(id);
    }
}

// Reads "id,base,name,value,key,group" with an optional ",count,flag" for copies. Since a field
// needs a comma after it, the nesting stops at the first one missing and later members keep their
// defaults. Unlike a group's name, this name can't hold a comma.
void ParseNoteTypeLine(const std::string& line)
{
    PercussionLibrary& library = Library();
    size_t pos = 0;
    std::string field;
    uint16_t id = 0;
    PercNoteTypeData data;
    if (NextField(line, pos, field)) {
        id = uint16_t(ReadNumber(field));
        if (NextField(line, pos, field)) {
            data.baseType = uint16_t(ReadNumber(field));
            if (NextField(line, pos, field)) {
                data.name = field;
                if (NextField(line, pos, field)) {
                    data.value = uint16_t(ReadNumber(field));
                    if (NextField(line, pos, field))
                        data.defaultKey = uint8_t(ReadNumber(field));
                }
            }
        }
    }
    // A repeated id replaces the earlier data.
    GrowTo(library.noteTypes, id) = data;

    // The group runs to the next comma or to the line end.
    const size_t comma = line.find(',', pos);
    const std::string groupText = line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    const uint16_t group = uint16_t(ReadNumber(groupText));
    int32_t home = FindNode(group);
    if (home >= 0)
        library.nodes[size_t(home)].noteTypes.push_back(id);
    else
        home = 0;
    if (comma == std::string::npos)
        return;
    pos = comma + 1;
    if (!NextField(line, pos, field))
        return;
    int32_t count = ReadNumber(field);
    // The copy number has four bits, so a type has at most 16 variants, the original included.
    count = count < 1 ? 1 : count > 16 ? 16 : count;
    if (count <= 1)
        return;
    // The flag is the rest of the line: nonzero gives each copy a group of its own, zero lists the
    // copies beside the original.
    const bool variantGroups = ReadNumber(line.substr(pos)) != 0;
    for (int32_t v = 2; v <= count; ++v) {
        // Variant 2 carries copy number 1. For id 36, group 5, count 3 and a nonzero flag, the
        // loop lists code 4132 in group 4101, then code 8228 in group 8197.
        const uint16_t shift = uint16_t((v - 1) << 12);
        const uint16_t code = uint16_t(id | shift);
        if (!variantGroups) {
            // `home` is also 0 when the group is unknown, and there may be no node at all, hence
            // the range check.
            if (size_t(home) < library.nodes.size())
                library.nodes[size_t(home)].noteTypes.push_back(code);
            continue;
        }
        const uint16_t variantGroup = uint16_t(group | shift);
        int32_t node = FindNode(variantGroup);
        if (node < 0) {
            // The new group becomes a sibling of the home group: with group 5 under parent 2,
            // group 4101 goes under 2 as well. If the home group is a root or unknown, the new
            // group is a root too, marked by being its own parent.
            uint16_t parent = variantGroup;
            if (size_t(home) < library.nodes.size() && library.nodes[size_t(home)].parent != library.nodes[size_t(home)].code)
                parent = library.nodes[size_t(home)].parent;
            PercGroupNode made;
            made.code = variantGroup;
            made.parent = parent;
            library.nodes.push_back(made);
            // An index is kept rather than a reference, because adding a node can move the others.
            node = int32_t(library.nodes.size()) - 1;
            if (parent != variantGroup) {
                const int32_t parentNode = FindNode(parent);
                if (parentNode >= 0)
                    library.nodes[size_t(parentNode)].children.push_back(variantGroup);
            }
        }
        library.nodes[size_t(node)].noteTypes.push_back(code);
    }
}

// Blank lines and lines starting with "//" add nothing to the lists. The unsigned cast keeps bytes
// from 0x80 up from counting as white space where char is signed.
void ParseLine(const std::string& raw)
{
    size_t start = 0;
    while (start < raw.size() && uint8_t(raw[start]) <= 32)
        ++start;
    if (start == raw.size())
        return;
    const std::string line = raw.substr(start);
    if (line.compare(0, 2, "//") == 0)
        return;
    if (line.compare(0, 6, "Group:") == 0)
        ParseGroupLine(line);
    else
        ParseNoteTypeLine(line);
}

// No byte of the text is 0x80 or above; eight bytes are looked at at once.
bool IsAscii(const char* text, size_t length)
{
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        // Copied rather than read through a cast pointer, as the text need not be aligned for
        // 64-bit access.
        std::memcpy(&word, text + i, sizeof word);
        seen |= word;
    }
    // The last one to seven bytes go into the low byte of `seen`, which the mask tests as well.
    for (; i < length; ++i)
        seen |= uint8_t(text[i]);
    return (seen & kHighBits) == 0;
}

// Puts `insert` where the placeholder was (deleting it), or appends it.
void ReplacePlaceholder(std::string& text, const char* placeholder, std::string_view insert)
{
    // Only the first occurrence is replaced, and two characters are removed, so a placeholder must
    // be exactly two long. An empty insert simply deletes it.
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, 2, insert);
    else
        text += insert;
}

// The decimal digits of a positive number, written from `end` backwards;
// where they start.
char* DigitsBefore(char* end, int32_t number)
{
    // No terminator is written; the caller measures the text from the returned start to its own
    // end.
    uint32_t rest = uint32_t(number);
    do {
        *--end = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    return end;
}

// " n" for a variant above the first, else nothing; `buffer` holds the text.
std::string_view GroupVariantText(char (&buffer)[16], int32_t variant)
{
    if (variant <= 1)
        return {};
    // The view points into the caller's buffer, so it has to be used before the buffer is filled
    // again.
    char* const end = buffer + sizeof buffer;
    char* start = DigitsBefore(end, variant);
    *--start = ' ';
    return std::string_view(start, size_t(end - start));
}

// " (n)" for a variant above the first, else nothing.
std::string_view OwnVariantText(char (&buffer)[16], int32_t variant)
{
    if (variant <= 1)
        return {};
    // Built from the back: the bracket first, then the digits before it. Even ten digits need only
    // 13 of the 16 characters.
    char* const end = buffer + sizeof buffer;
    *(end - 1) = ')';
    char* start = DigitsBefore(end - 1, variant);
    *--start = '(';
    *--start = ' ';
    return std::string_view(start, size_t(end - start));
}

}  // namespace

bool PercussionNoteType::NextVariant(uint16_t& code)
{
    // Copy number 15 is the highest four bits can hold; the code is then left as it is.
    if ((code >> 12) >= 15)
        return false;
    code = uint16_t(code + kPercussionVariantStep);
    return true;
}

bool IsUserPercussionNoteType(uint16_t code)
{
    // The mask drops the copy number, so a copy of a user type counts as a user type too.
    return (code & PercussionNoteTypeMax) >= kFirstUserPercussionNoteType;
}

int32_t CountPercNoteTypes()
{
    return int32_t(Library().noteTypes.size());
}

const PercNoteTypeData& GetPercNoteTypeData(int32_t id)
{
    static const PercNoteTypeData undefined;
    const std::vector<PercNoteTypeData>& list = Library().noteTypes;
    // An id out of range gets a shared default entry instead of an error. A reference into the
    // list is good only until the library is loaded or cleared again.
    return id >= 0 && size_t(id) < list.size() ? list[size_t(id)] : undefined;
}

int32_t CountPercGroups()
{
    return int32_t(Library().groups.size());
}

const PercGroupData& GetPercGroupData(int32_t id)
{
    static const PercGroupData undefined;
    const std::vector<PercGroupData>& list = Library().groups;
    return id >= 0 && size_t(id) < list.size() ? list[size_t(id)] : undefined;
}

int32_t CountPercGroupNodes()
{
    return int32_t(Library().nodes.size());
}

const PercGroupNode& GetPercGroupNode(int32_t index)
{
    static const PercGroupNode empty;
    const std::vector<PercGroupNode>& list = Library().nodes;
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : empty;
}

void ClearPercussionLibraryLists()
{
    PercussionLibrary& library = Library();
    // `indexedCodes` is deliberately not cleared: the next indexing needs it to zero the old
    // entries of `variantOfCode`.
    library.variantsIndexed = false;
    library.noteTypes.clear();
    library.groups.clear();
    library.nodes.clear();
}

// The register carries over between calls, so adding a text in pieces gives the same checksum as
// adding it whole.
void CRCGenerator::Add(const void* bytes, size_t size)
{
    const uint32_t* table = CrcTable();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
        reg = (reg >> 8) ^ table[(reg ^ p[i]) & 0xFF];
}

void CRCGenerator::AddText(const char* text)
{
    if (text)
        Add(text, std::strlen(text));
}

// Fills the lists as it goes and judges the checksum at the end; a false answer doesn't empty
// them.
bool ParsePercussionLibraryBytes(const char* data, size_t size)
{
    ClearPercussionLibraryLists();
    if (!data)
        size = 0;
    // A line ends at CR, LF, CR LF or LF CR; the last may end at the end.
    size_t pos = 0;
    auto nextLine = [&](std::string& line) -> bool {
        if (pos >= size)
            return false;
        const size_t start = pos;
        while (pos < size && data[pos] != '\r' && data[pos] != '\n')
            ++pos;
        line.assign(data + start, pos - start);
        if (pos < size) {
            const char end = data[pos++];
            // Only two different characters form one line end: CR LF is a single end, while LF LF
            // leaves an empty line between them.
            if (pos < size && (data[pos] == '\r' || data[pos] == '\n') && data[pos] != end)
                ++pos;
        }
        return true;
    };
    std::string line;
    uint32_t expected = 0;
    if (nextLine(line)) {
        size_t i = 0;
        while (i < line.size() && uint8_t(line[i]) <= 32)
            ++i;
        // Reading stops at the first character that isn't a digit, so text may follow the number;
        // without digits the expected value stays 0.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            expected = expected * 10u + uint32_t(line[i++] - '0');
    }
    CRCGenerator crc;
    while (nextLine(line)) {
        // The raw line is summed, so indentation and comment lines count, but line ends don't: the
        // same text saved with LF or CR LF has the same checksum.
        crc.Add(line.data(), line.size());
        ParseLine(line);
    }
    Library().variantsIndexed = false;
    // Zero is refused even when expected, so a file whose first line has no number can't pass.
    return crc.Value() != 0 && crc.Value() == expected;
}

void GetPercussionLibraryFilePath(char* out, int size)
{
    MakeProgramFolderPath(out, size, "Resources\\PercNoteTypes.txt");
}

bool LoadPercussionLibraryFileAt(const char* path)
{
    std::string bytes;
    bool read = false;
    // The file object maps the program's Windows form of the path.
    Tutorix::StdFile file(path ? path : "");
    if (path && file.OpenRead()) {
        char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file.GetStream())) > 0)
            bytes.append(chunk, got);
        // The loop ends alike at the end of the file and on an error. This test, made before the
        // stream is closed, keeps a partly read file from being parsed.
        read = !std::ferror(file.GetStream());
        file.Close();
    }
    bool ok = false;
    if (read) {
        ok = ParsePercussionLibraryBytes(bytes.data(), bytes.size());
    } else {
        // A file that can't be read leaves an empty library, not the one loaded before.
        ClearPercussionLibraryLists();
    }
    if (!ok) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kPercussionLibraryErrorString);
        return false;
    }
    // Runs after the lists are complete and only on success, so the hook can query the new
    // library.
    if (LoadedHook)
        LoadedHook();
    return true;
}

bool LoadPercussionLibraryFile()
{
    char path[1024] = {};
    GetPercussionLibraryFilePath(path, sizeof path);
    return LoadPercussionLibraryFileAt(path);
}

int32_t GetGroupVariantOfNoteType(uint16_t code)
{
    PercussionLibrary& library = Library();
    if (!library.variantsIndexed) {
        // One slot for each 16-bit code, allocated once, so indexing with a code needs no range
        // check.
        if (library.variantOfCode.empty())
            library.variantOfCode.resize(size_t(UINT16_MAX) + 1, 0);
        for (const uint16_t code : library.indexedCodes)
            library.variantOfCode[code] = 0;
        library.indexedCodes.clear();
        for (const PercGroupNode& node : library.nodes) {
            for (const uint16_t listed : node.noteTypes) {
                uint8_t& variant = library.variantOfCode[listed];
                if (variant == 0) {
                    // Stored from 1 to 16, which leaves 0 for codes not listed. A type listed in
                    // group 4101 gets 2, since 4101 >> 12 is 1; one listed in group 5 gets 1.
                    variant = uint8_t((node.code >> 12) + 1);
                    library.indexedCodes.push_back(listed);
                }
            }
        }
        library.variantsIndexed = true;
    }
    const uint8_t variant = library.variantOfCode[code];
    // A code no node lists counts as the first variant, which adds no number to its name.
    return variant != 0 ? variant : 1;
}

bool FindPercGroupNode(uint16_t groupCode, int32_t* index)
{
    const int32_t found = FindNode(groupCode);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

uint16_t FindPercussionNoteTypeByName(const char* text)
{
    if (!text)
        return 0;
    // Names are compared as stored, with placeholders such as "%g" still in them; the lowest
    // matching id wins. The answer 0 also stands for no match.
    const std::vector<PercNoteTypeData>& list = Library().noteTypes;
    for (size_t id = 0; id < list.size(); ++id)
        if (list[id].name == text)
            return uint16_t(id);
    return 0;
}

// Joins the stored name with its group variant and its own copy number. For code 4132 and the name
// "Tom%g", a listing in group 5 gives "Tom (2)" and one in group 4101 gives "Tom 2 (2)". An
// unknown type leaves the text empty. Where the function returns before the map is read,
// `itemName` and `keyName` are left untouched, so callers should pass them in empty.
void GetPercussionNoteTypeName(std::string& out, uint16_t code, int16_t staff, int16_t layer,
                               icu::UnicodeString* itemName, icu::UnicodeString* keyName)
{
    out.clear();
    const uint16_t id = uint16_t(code & PercussionNoteTypeMax);
    const int32_t variant = (code >> 12) + 1;
    const int32_t groupVariant = GetGroupVariantOfNoteType(code);
    if (id >= Library().noteTypes.size())
        return;
    out = Library().noteTypes[id].name;
    char buffer[16];
    ReplacePlaceholder(out, "%g", GroupVariantText(buffer, groupVariant));
    ReplacePlaceholder(out, "%d", OwnVariantText(buffer, variant));
    if (staff == -1)
        return;
    uint16_t reference = 0;
    int32_t index = -1;
    // The built-in default map (index 0) gives no names.
    if (!GetLayerPercussionMap(staff, layer, &reference, &index) || index <= 0 || reference == 0)
        return;
    const PercussionMIDIMap& map = PercussionMIDIMapLibrary()[size_t(index)];
    if (itemName && code != 0)
        map.GetItemName(code, *itemName);
    if (keyName) {
        // Base types are followed, so a type without its own item can still show a key. The answer
        // 255 means no key, and the test against 128 keeps it out of the `keyName` array.
        const uint8_t key = map.KeyForType(code, true);
        *keyName = key < 128 ? map.keyName[key] : icu::UnicodeString();
    }
}

// For a user type named "User 1" with the item name "Cowbell" and key name "C3" the label is
// "Cowbell (User 1, C3)"; another type gives "Snare (D2)". The result tells whether anything was
// put in brackets.
bool FormatPercussionNoteTypeLabel(uint16_t code, const std::string& name, const icu::UnicodeString& itemName,
                                   const icu::UnicodeString& keyName, icu::UnicodeString& label)
{
    icu::UnicodeString wide;
    // The name up to its first NUL in the program's code page, whose bytes
    // below 0x80 are those characters themselves: most names need no
    // conversion at all.
    const size_t length = std::strlen(name.c_str());
    if (!IsAscii(name.c_str(), length))
        CharStringToUnicode(wide, Tutorix::CharString(name.c_str()), false);
    else if (length > 0)
        wide = icu::UnicodeString::fromUTF8(icu::StringPiece(name.c_str(), int32_t(length)));
    // The pieces are appended with their lengths: no string is made of them.
    bool open = false;
    if (IsUserPercussionNoteType(code) && !itemName.isEmpty()) {
        label = itemName;
        label.append(u" (", 2);
        label.append(wide);
        open = true;
    } else {
        label = std::move(wide);
    }
    if (!keyName.isEmpty()) {
        // `open` says whether a bracket has already been started, and so whether the key follows a
        // comma or opens one itself.
        label.append(open ? u", " : u" (", 2);
        label.append(keyName);
        open = true;
    }
    if (open)
        label.append(u')');
    return open;
}

void GetPercussionGroupName(std::string& out, uint16_t groupCode)
{
    out.clear();
    // Variant groups made from note type lines have nodes but no entry in `groups`, so the name
    // comes from the base id: 4101 takes the name of group 5 with " 2" added.
    const uint16_t id = uint16_t(groupCode & PercussionNoteTypeMax);
    const int32_t variant = (groupCode >> 12) + 1;
    if (id >= Library().groups.size())
        return;
    out = Library().groups[id].name;
    char buffer[16];
    ReplacePlaceholder(out, "%g", GroupVariantText(buffer, variant));
}

// Both live in the program options array, so that the settings file keeps
// them between runs and the options pages edit them where they edit the rest.
int32_t GetPercussionEntryMode()
{
    return GetProgramOptionValue(kOptionPercussionEntryMode);
}

void SetPercussionEntryMode(int32_t mode)
{
    SetProgramOptionValue(kOptionPercussionEntryMode, mode);
}

int32_t GetPitchedExitMode()
{
    return GetProgramOptionValue(kOptionPitchedExitMode);
}

void SetPitchedExitMode(int32_t mode)
{
    SetProgramOptionValue(kOptionPitchedExitMode, mode);
}

void SetPercussionLibraryLoadedHook(PercussionLibraryLoadedHook hook)
{
    // There is a single hook: a later call replaces it, and null turns it off.
    LoadedHook = hook;
}
