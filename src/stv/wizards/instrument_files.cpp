#include "stv/wizards/instrument_files.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "velmar/text/raw_text_stream.h"
#include "velmar/vihost/instrument_slots.h"

namespace {

constexpr const char* kGroupPrefix = "GRP:";
constexpr const char* kInstrumentPrefix = "INS:";
constexpr const char* kOrderPrefix = "ORD:";
constexpr int kPrefixLength = 4;

// Keys of a group section that describe the group, not an instrument.
bool IsGroupPropertyKey(const zaLib::CharString& key)
{
    for (const char* property : {"Name", "Abbr", "GroupBars", "ExWizDisp"}) {
        if (std::strcmp(key.GetText(), property) == 0)
            return true;
    }
    return false;
}

// A key of one section's entries as the store looks keys up: case-blind,
// the first of that name.
const zaLib::IniEntry* FindEntry(const std::vector<zaLib::IniEntry>& entries, const char* key)
{
    for (const zaLib::IniEntry& entry : entries) {
        if (strcasecmp(entry.key.GetText(), key) == 0)
            return &entry;
    }
    return nullptr;
}

bool ReadFlag(const zaLib::IniEntry* entry, bool def)
{
    if (!entry || entry->value.IsEmpty())
        return def;
    return std::strtol(entry->value.GetText(), nullptr, 0) != 0;
}

bool AllowsAllChars(const zaLib::IniStore& catalogue)
{
    return catalogue.GetBoolValue("CMDS", "AllowAllChars", false);
}

zaLib::CharString SectionSuffix(const zaLib::CharString& sectionName)
{
    return zaLib::CharString(sectionName.GetText() + kPrefixLength);
}

}  // namespace

bool HasSectionPrefix(const zaLib::CharString& sectionName, const char* prefix)
{
    return std::strncmp(sectionName.GetText(), prefix, std::strlen(prefix)) == 0;
}

zaLib::CharString ShownCatalogueText(const zaLib::CharString& text, bool allowAllChars)
{
    if (allowAllChars || text.IsEmpty())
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
    const zaLib::CharString section = zaLib::CharString(kInstrumentPrefix) + instrumentId;
    out = catalogue.GetValue(section, "DisplayName", "");
    if (out.IsEmpty())
        out = catalogue.GetValue(section, "Name", "");
    return AllowsAllChars(catalogue);
}

STVLIST<zaLib::CharString> GetGroupInstruments(const zaLib::IniStore& catalogue, int32_t sectionIndex)
{
    STVLIST<zaLib::CharString> ids;
    std::vector<zaLib::IniEntry> entries;
    if (sectionIndex < 0 || catalogue.GetSectionEntriesAt(sectionIndex, entries) < 0)
        return ids;
    for (const zaLib::IniEntry& entry : entries) {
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
        if (!HasSectionPrefix(catalogue.GetSectionNameAt(i), kGroupPrefix))
            continue;
        std::vector<zaLib::IniEntry> entries;
        catalogue.GetSectionEntriesAt(i, entries);
        const zaLib::IniEntry* name = FindEntry(entries, "Name");
        shown.Add(ShownCatalogueText(name ? name->value : zaLib::CharString(), verbatim));
    }
    return shown;
}

int32_t FindGroupSection(const zaLib::IniStore& catalogue, int32_t position)
{
    if (position < 0)
        return -1;
    int32_t groups = 0;
    for (int32_t i = 0; i < catalogue.GetSectionCount(); ++i) {
        if (HasSectionPrefix(catalogue.GetSectionNameAt(i), kGroupPrefix) && groups++ == position)
            return i;
    }
    return -1;
}

STVLIST<zaLib::CharString> GetGroupInstrumentNames(const zaLib::IniStore& catalogue, int32_t sectionIndex)
{
    STVLIST<zaLib::CharString> shown;
    const STVLIST<zaLib::CharString> ids = GetGroupInstruments(catalogue, sectionIndex);
    for (const zaLib::CharString& id : ids) {
        zaLib::CharString name;
        const bool verbatim = GetInstrumentDisplayName(catalogue, id, name);
        shown.Add(ShownCatalogueText(name, verbatim));
    }
    return shown;
}

TGroupPart BuildGroupPart(const zaLib::IniStore& catalogue, int32_t sectionIndex, int32_t position)
{
    TGroupPart part;
    const STVLIST<zaLib::CharString> ids = GetGroupInstruments(catalogue, sectionIndex);
    if (position < 0 || position >= ids.GetCount())
        return part;
    part.groupName = SectionSuffix(catalogue.GetSectionNameAt(sectionIndex));
    part.instrumentId = ids.GetItems()[position];
    part.orderKey = part.instrumentId;
    part.sourceFile = catalogue.GetPath();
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
    const zaLib::CharString type =
        orderFile.GetValue(zaLib::CharString(kInstrumentPrefix) + part.orderKey, "StaffType", "");
    return GetNumStaves(type.GetText());
}

int32_t MakeFourCharCode(const char* text)
{
    if (!text || std::strlen(text) != 4)
        return -1;
    return MakePluginCode(text[0], text[1], text[2], text[3]);
}

std::vector<zaLib::IniEntry> GetScoreOrder(const zaLib::IniStore& orderFile)
{
    std::vector<zaLib::IniEntry> order;
    for (int32_t i = 0; i < orderFile.GetSectionCount(); ++i) {
        if (HasSectionPrefix(orderFile.GetSectionNameAt(i), kOrderPrefix)) {
            orderFile.GetSectionEntriesAt(i, order);
            break;
        }
    }
    return order;
}

int32_t GetScoreOrderIndex(const TGroupPart& part, const std::vector<zaLib::IniEntry>& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (std::strcmp(order[i].key.GetText(), part.orderKey.GetText()) == 0)
            return int32_t(i);
    }
    return int32_t(order.size());
}

int32_t FindScoreOrderPosition(const std::vector<zaLib::IniEntry>& order, int32_t count,
                               const std::function<TGroupPart(int32_t)>& itemAt, const TGroupPart& part)
{
    // Each id's first place in the order, looked up once per item.
    std::unordered_map<std::string, int32_t> places;
    for (size_t i = order.size(); i-- > 0;)
        places[order[i].key.GetText()] = int32_t(i);
    const auto placeOf = [&](const TGroupPart& item) {
        const auto found = places.find(item.orderKey.GetText());
        return found == places.end() ? int32_t(order.size()) : found->second;
    };
    const int32_t wanted = placeOf(part);
    for (int32_t i = 0; i < count; ++i) {
        const TGroupPart item = itemAt(i);
        if (!item.divider && placeOf(item) > wanted)
            return i;
    }
    return -1;
}

InstrumentSetInfo ReadInstrumentSet(const zaLib::IniStore& orderFile)
{
    InstrumentSetInfo set;
    set.name = orderFile.GetValue("VSTINFO", "Name", "");
    set.listed = !set.name.IsEmpty();
    set.pluginCode = MakeFourCharCode(orderFile.GetValue("VSTINFO", "PluginID", "").GetText());
    set.libraryNumber = orderFile.GetIntValue("VSTINFO", "LibraryID", 0);
    return set;
}

bool FindEnsembleComboText(const zaLib::IniStore& ensembles, const zaLib::CharString& ensembleName,
                           zaLib::CharString& out)
{
    const zaLib::CharString wanted = zaLib::CharString(kGroupPrefix) + ensembleName;
    for (int32_t i = 0; i < ensembles.GetSectionCount(); ++i) {
        if (strcasecmp(ensembles.GetSectionNameAt(i).GetText(), wanted.GetText()) != 0)
            continue;
        std::vector<zaLib::IniEntry> entries;
        ensembles.GetSectionEntriesAt(i, entries);
        if (ReadFlag(FindEntry(entries, "ExWizDisp"), false))
            continue;
        const zaLib::IniEntry* name = FindEntry(entries, "Name");
        out = name ? name->value : zaLib::CharString();
        return true;
    }
    return false;
}
