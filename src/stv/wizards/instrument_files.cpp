/*
 * Turns the sections of the catalogue, order and ensemble stores into shown names, picked parts
 * and places in a score. A list position becomes a section index through FindGroupSection, and
 * that index leads to the group's names and to the part at one of its rows. The part's order key
 * then drives the lookups in the order file, both for its staff count and for its place in the
 * score. Row numbers agree because the group functions walk the entries in file order with the
 * same key filter. The functions keep no results between calls, so repeated placing goes through a
 * ScoreOrderPlaces table that the caller builds once and holds.
 */
#include "stv/wizards/instrument_files.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/text/raw_text_stream.h"
#include "velmar/vihost/instrument_slots.h"

namespace {

constexpr const char* kGroupPrefix = "GRP:";
constexpr const char* kInstrumentPrefix = "INS:";
constexpr const char* kOrderPrefix = "ORD:";
// The byte length shared by the three prefixes above; a prefix of another length would make
// SectionSuffix cut names in the wrong place.
constexpr int kPrefixLength = 4;

// Keys of a group section that describe the group, not an instrument.
bool IsGroupPropertyKey(const zaLib::CharString& key)
{
    // Told apart by the first byte: most keys are ids that start otherwise.
    const char* text = key.GetText();
    // An empty key has the terminating zero here and falls to the default, so it counts as an
    // instrument id, as does a key that differs from these names in case.
    switch (text[0]) {
    case 'N':
        return std::strcmp(text, "Name") == 0;
    case 'A':
        return std::strcmp(text, "Abbr") == 0;
    case 'G':
        return std::strcmp(text, "GroupBars") == 0;
    case 'E':
        return std::strcmp(text, "ExWizDisp") == 0;
    default:
        return false;
    }
}

// A key of one section's entries as the store looks keys up: case-blind,
// the first of that name.
const zaLib::IniEntry* FindEntry(const std::vector<zaLib::IniEntry>& entries, const char* key)
{
    const int first = std::tolower(static_cast<unsigned char>(key[0]));
    for (const zaLib::IniEntry& entry : entries) {
        // The first byte tells most keys apart without a whole comparison.
        const char* text = entry.key.GetText();
        if (std::tolower(static_cast<unsigned char>(text[0])) == first && strcasecmp(text, key) == 0)
            return &entry;
    }
    return nullptr;
}

bool ReadFlag(const zaLib::IniEntry* entry, bool def)
{
    // The default covers a missing or empty entry only. Text that is not a number reads as 0, so
    // "yes" gives false even when the default is true; base 0 also takes "0x1".
    if (!entry || entry->value.IsEmpty())
        return def;
    return std::strtol(entry->value.GetText(), nullptr, 0) != 0;
}

bool AllowsAllChars(const zaLib::IniStore& catalogue)
{
    // Read as GetBoolValue reads it (strtol's number as an int32_t, an empty
    // value false), without strings made for the names.
    const zaLib::IniEntry* flag = catalogue.FindEntryNamed("CMDS", "AllowAllChars");
    return flag != nullptr && !flag->value.IsEmpty() && int32_t(std::strtol(flag->value.GetText(), nullptr, 0)) != 0;
}

zaLib::CharString SectionSuffix(const zaLib::CharString& sectionName)
{
    // The name must be at least kPrefixLength bytes long, as one that passed HasSectionPrefix is;
    // the pointer is moved without looking at the text.
    return zaLib::CharString(sectionName.GetText() + kPrefixLength);
}

// "INS:" + id: the instrument's section in the catalogue and the order file.
std::string InstrumentSectionName(const zaLib::CharString& instrumentId)
{
    return std::string(kInstrumentPrefix) + instrumentId.GetText();
}

// "DisplayName" of the instrument's section, or its "Name" when that is
// empty; null when neither is there.
const zaLib::CharString* FindDisplayName(const zaLib::IniStore& catalogue, const zaLib::CharString& instrumentId)
{
    const std::string section = InstrumentSectionName(instrumentId);
    const zaLib::IniEntry* shown = catalogue.FindEntryNamed(section, "DisplayName");
    // An empty "DisplayName" is dropped even if no "Name" follows, and the result is then null
    // rather than an empty text. The pointer returned leads into the store's entry, so it must not
    // be kept across a change to the store.
    if (shown == nullptr || shown->value.IsEmpty())
        shown = catalogue.FindEntryNamed(section, "Name");
    return shown != nullptr ? &shown->value : nullptr;
}

// ShownCatalogueText's answer is the text itself: verbatim, or nothing in it
// that stripping changes (no caret, no line break, and only bytes below
// 0x80, which are single characters in every code page).
bool ShowsAsItIs(const zaLib::CharString& text, bool allowAllChars)
{
    if (allowAllChars)
        return true;
    for (const char* p = text.GetText(); *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || c == '^' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

}  // namespace

bool HasSectionPrefix(const zaLib::CharString& sectionName, const char* prefix)
{
    // Byte by byte: the prefixes are a few bytes, and most names differ at
    // the first.
    const char* name = sectionName.GetText();
    // A name shorter than the prefix ends the loop at its terminating zero, which differs from the
    // prefix byte there, so nothing past its end is read.
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (name[i] != prefix[i])
            return false;
    }
    return true;
}

zaLib::CharString ShownCatalogueText(const zaLib::CharString& text, bool allowAllChars)
{
    // Most of the work is avoided here: the stream below is needed only for text that stripping
    // could change.
    if (ShowsAsItIs(text, allowAllChars))
        return text;
    STRIPPED_TEXT_STREAM stripped;
    stripped.SetText(text.GetText());
    zaLib::CharString out;
    stripped.AppendAllTo(out);
    return out;
}

bool GetInstrumentDisplayName(const zaLib::IniStore& catalogue, const zaLib::CharString& instrumentId,
                              zaLib::CharString& out)
{
    const zaLib::CharString* name = FindDisplayName(catalogue, instrumentId);
    // The text goes out unstripped; passing it to ShownCatalogueText together with the returned
    // flag gives the form to show.
    out = name != nullptr ? *name : zaLib::CharString();
    return AllowsAllChars(catalogue);
}

STVLIST<zaLib::CharString> GetGroupInstruments(const zaLib::IniStore& catalogue, int32_t sectionIndex)
{
    STVLIST<zaLib::CharString> ids;
    const zaLib::IniSection* section = catalogue.GetSectionAt(sectionIndex);
    if (section == nullptr)
        return ids;
    for (const zaLib::IniEntry& entry : section->entries) {
        if (!IsGroupPropertyKey(entry.key))
            ids.Add(entry.key);
    }
    return ids;
}

STVLIST<zaLib::CharString> GetGroupListNames(const zaLib::IniStore& catalogue)
{
    STVLIST<zaLib::CharString> shown;
    const bool verbatim = AllowsAllChars(catalogue);
    for (int32_t i = 0; i < catalogue.GetSectionCount(); ++i) {
        const zaLib::IniSection& section = *catalogue.GetSectionAt(i);
        if (!HasSectionPrefix(section.name, kGroupPrefix))
            continue;
        const zaLib::IniEntry* name = FindEntry(section.entries, "Name");
        if (name == nullptr)
            shown.Add(zaLib::CharString());
        else if (ShowsAsItIs(name->value, verbatim))
            shown.Add(name->value);
        else
            shown.Add(ShownCatalogueText(name->value, verbatim));
    }
    return shown;
}

int32_t FindGroupSection(const zaLib::IniStore& catalogue, int32_t position)
{
    if (position < 0)
        return -1;
    int32_t groups = 0;
    for (int32_t i = 0; i < catalogue.GetSectionCount(); ++i) {
        // The counter moves only for group sections, since && skips it for the others. With
        // sections CMDS, GRP:A, INS:x, GRP:B and position 1, GRP:A compares 0, GRP:B compares 1,
        // and the answer is index 3.
        if (HasSectionPrefix(catalogue.GetSectionAt(i)->name, kGroupPrefix) && groups++ == position)
            return i;
    }
    return -1;
}

STVLIST<zaLib::CharString> GetGroupInstrumentNames(const zaLib::IniStore& catalogue, int32_t sectionIndex)
{
    STVLIST<zaLib::CharString> shown;
    const zaLib::IniSection* section = catalogue.GetSectionAt(sectionIndex);
    if (section == nullptr)
        return shown;
    const bool verbatim = AllowsAllChars(catalogue);
    for (const zaLib::IniEntry& entry : section->entries) {
        if (IsGroupPropertyKey(entry.key))
            continue;
        const zaLib::CharString* name = FindDisplayName(catalogue, entry.key);
        // An id without a usable name still takes a row. Leaving it out would shift the later rows
        // against the positions that BuildGroupPart counts.
        if (name == nullptr)
            shown.Add(zaLib::CharString());
        else if (ShowsAsItIs(*name, verbatim))
            shown.Add(*name);
        else
            shown.Add(ShownCatalogueText(*name, verbatim));
    }
    return shown;
}

TGroupPart BuildGroupPart(const zaLib::IniStore& catalogue, int32_t sectionIndex, int32_t position)
{
    TGroupPart part;
    const zaLib::IniSection* section = catalogue.GetSectionAt(sectionIndex);
    if (section == nullptr || position < 0)
        return part;
    // Only the ids up to the wanted one are counted.
    int32_t ids = 0;
    for (const zaLib::IniEntry& entry : section->entries) {
        // Property keys are passed over before the counter is touched. With keys Name, vln, vla
        // and position 1, vln compares 0 and vla compares 1, so vla is taken.
        if (IsGroupPropertyKey(entry.key) || ids++ != position)
            continue;
        part.groupName = SectionSuffix(section->name);
        part.instrumentId = entry.key;
        // The order key starts out equal to the instrument id but is a field of its own: staff
        // counts and score places are looked up by it, not by instrumentId.
        part.orderKey = part.instrumentId;
        part.sourceFile = catalogue.GetPath();
        break;
    }
    return part;
}

int32_t GetNumStaves(const char* staffType)
{
    if (!staffType)
        return 1;
    if (std::strcmp(staffType, "grand") == 0)
        return 2;
    if (std::strcmp(staffType, "organ") == 0)
        return 3;
    return 1;
}

int32_t GetPartStaffCount(const zaLib::IniStore& orderFile, const TGroupPart& part)
{
    if (part.divider)
        return 0;
    const zaLib::IniEntry* type = orderFile.FindEntryNamed(InstrumentSectionName(part.orderKey), "StaffType");
    // A missing section or "StaffType" passes an empty text on, which GetNumStaves counts as one
    // staff.
    return GetNumStaves(type != nullptr ? type->value.GetText() : "");
}

int32_t MakeFourCharCode(const char* text)
{
    // The length is counted in bytes, so a character stored as several bytes counts as several.
    if (!text || std::strlen(text) != 4)
        return -1;
    return MakePluginCode(text[0], text[1], text[2], text[3]);
}

std::vector<zaLib::IniEntry> GetScoreOrder(const zaLib::IniStore& orderFile)
{
    std::vector<zaLib::IniEntry> order;
    for (int32_t i = 0; i < orderFile.GetSectionCount(); ++i) {
        if (HasSectionPrefix(orderFile.GetSectionAt(i)->name, kOrderPrefix)) {
            orderFile.GetSectionEntriesAt(i, order);
            break;
        }
    }
    return order;
}

int32_t GetScoreOrderIndex(const TGroupPart& part, const std::vector<zaLib::IniEntry>& order)
{
    const char* wanted = part.orderKey.GetText();
    for (size_t i = 0; i < order.size(); ++i) {
        // The first bytes tell most ids apart without a whole comparison.
        const char* key = order[i].key.GetText();
        if (key[0] == wanted[0] && std::strcmp(key, wanted) == 0)
            return int32_t(i);
    }
    return int32_t(order.size());
}

ScoreOrderPlaces::ScoreOrderPlaces(const std::vector<zaLib::IniEntry>& order) : count(int32_t(order.size()))
{
    if (order.empty())
        return;
    // The size stays a power of two because SlotFor masks with size - 1, and at least twice the
    // entry count so that probing meets an empty slot. Four entries fit 8 slots; five need 16, as
    // 8 is less than 10.
    size_t size = 8;
    while (size < 2 * order.size())
        size *= 2;
    slots.resize(size);
    for (size_t i = 0; i < order.size(); ++i) {
        const zaLib::CharString& key = order[i].key;
        const std::string_view id(key.GetText(), size_t(key.GetLength()));
        const size_t hash = std::hash<std::string_view>()(id);
        Slot& slot = slots[SlotFor(id, hash)];
        // A repeated id keeps the place it was first given.
        if (slot.place >= 0)
            continue;
        slot.hash = hash;
        // The offset is taken before the id is appended, so it marks where its bytes will begin.
        // Offsets stay right when the string reallocates, which pointers or views into it would
        // not.
        slot.offset = ids.size();
        slot.length = id.size();
        slot.place = int32_t(i);
        ids.append(id);
    }
}

size_t ScoreOrderPlaces::SlotFor(std::string_view id, size_t hash) const
{
    // The id's slot, or the empty one where it would go.
    const size_t mask = slots.size() - 1;
    // Probing wraps at the end of the table: with 8 slots a hash of 15 starts at slot 7 and goes
    // on to slot 0. The table must not be empty, or the mask would wrap round and the first slot
    // read would not exist.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.place < 0 ||
            (slot.hash == hash && slot.length == id.size() && std::string_view(ids).substr(slot.offset, slot.length) == id))
            return i;
    }
}

int32_t ScoreOrderPlaces::PlaceOf(const zaLib::CharString& orderKey) const
{
    if (slots.empty())
        return count;
    const std::string_view id(orderKey.GetText(), size_t(orderKey.GetLength()));
    const Slot& slot = slots[SlotFor(id, std::hash<std::string_view>()(id))];
    return slot.place >= 0 ? slot.place : count;
}

int32_t FindScoreOrderPosition(const ScoreOrderPlaces& order, int32_t count,
                               const std::function<const TGroupPart*(int32_t)>& itemAt, const TGroupPart& part)
{
    const int32_t wanted = order.PlaceOf(part.orderKey);
    // Nothing stands later than a part the order does not know.
    if (wanted == order.Count())
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        const TGroupPart* item = itemAt(i);
        if (item == nullptr) {
            // An empty part: an instrument of the empty id.
            static const zaLib::CharString noKey;
            if (order.PlaceOf(noKey) > wanted)
                return i;
        } else if (!item->divider && order.PlaceOf(item->orderKey) > wanted) {
            return i;
        }
    }
    return -1;
}

InstrumentSetInfo ReadInstrumentSet(const zaLib::IniStore& orderFile)
{
    InstrumentSetInfo set;
    set.name = orderFile.GetValue("VSTINFO", "Name", "");
    set.listed = !set.name.IsEmpty();
    // Without a "PluginID" the text is empty, and the code becomes -1.
    set.pluginCode = MakeFourCharCode(orderFile.GetValue("VSTINFO", "PluginID", "").GetText());
    set.libraryNumber = orderFile.GetIntValue("VSTINFO", "LibraryID", 0);
    return set;
}

bool FindEnsembleComboText(const zaLib::IniStore& ensembles, const zaLib::CharString& ensembleName,
                           zaLib::CharString& out)
{
    const zaLib::CharString wanted = zaLib::CharString(kGroupPrefix) + ensembleName;
    for (int32_t i = 0; i < ensembles.GetSectionCount(); ++i) {
        const zaLib::IniSection& section = *ensembles.GetSectionAt(i);
        if (strcasecmp(section.name.GetText(), wanted.GetText()) != 0)
            continue;
        // A flagged section does not end the search; a later one of the same name may still
        // answer. A section without the flag counts as unflagged.
        if (ReadFlag(FindEntry(section.entries, "ExWizDisp"), false))
            continue;
        const zaLib::IniEntry* name = FindEntry(section.entries, "Name");
        // A matching section without "Name" still succeeds, with an empty text. When no section
        // matches, `out` keeps what the caller had in it.
        out = name ? name->value : zaLib::CharString();
        return true;
    }
    return false;
}
