/*
 * Holds a fixed table that says, for a definition record's tag and incident, which other
 * definitions it refers to, and three functions that read it. A caller first finds the entry with
 * FindRefDescriptor, then asks RefFieldApplies for each of its descriptors whether this record
 * uses the field, and takes the id from RefFieldValue. RefFieldValue does not test the condition
 * itself, so the order matters. The table is constant and no state is kept between calls.
 */
#include "stv/library/definition_reference_table.h"

namespace {

constexpr uint16_t kCond = kRefInConditionWord;
// The id is the low byte only: word 0x0C05 refers to 5, and 0x0C00 fails the condition because its
// masked part is 0.
constexpr uint16_t kFontCond = kRefInConditionWord | kRefMasked;
constexpr uint16_t kOwn = kRefSameId | kRefFirstIncidentOnly;

// {condition word, mask, value, referenced tag, kind, reference word or mask, flags, first cmp2, last cmp2}
constexpr RefDescriptor kArticFont[] = {{1, 0x00FF, 0, 144, kRefKindOther, 0x00FF, kFontCond, 0, 0}};
constexpr RefDescriptor kArticShapes[] = {
    {4, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
    {5, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
};
constexpr RefDescriptor kChordSuffix[] = {
    {3, 0x00FF, 0, 144, kRefKindOther, 0x00FF, kFontCond, 0, 0},
    {-1, 0, 0, 126, kRefKindOther, 0, kOwn, 0, 0},
    {-1, 0, 0, 148, kRefKindOther, 0, kOwn, 0, 0},
};
constexpr RefDescriptor kChordSuffixOther[] = {{3, 0x00FF, 0, 144, kRefKindOther, 0x00FF, kFontCond, 0, 0}};
constexpr RefDescriptor kGraphic[] = {{5, 0xFFFF, 0, 138, kRefKindOther, 0, kCond, 0, 0}};
// One word, two targets: a nonzero word 2 names a record of tag 139 and one of tag 137 under the
// same id.
constexpr RefDescriptor k138[] = {
    {2, 0xFFFF, 0, 139, kRefKindOther, 0, kCond, 0, 0},
    {2, 0xFFFF, 0, 137, kRefKindOther, 0, kCond, 0, 0},
};
constexpr RefDescriptor kFretboard[] = {
    {0, 0xFFFF, 0, 149, kRefKindOther, 0, kCond, 0, 0},
    {-1, 0, 0, 1043, kRefKindDetail, 0, kOwn, 0, 0},
};
constexpr RefDescriptor kFretboardLater[] = {{0, 0xFFFF, 0, 149, kRefKindOther, 0, kCond, 0, 0}};
constexpr RefDescriptor kFretStyle0[] = {
    {3, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
    {4, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
    {5, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
};
constexpr RefDescriptor kFretStyle1[] = {
    {0, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
    {1, 0xFFFF, 0, 214, kRefKindOther, 0, kCond, 0, 0},
};
constexpr RefDescriptor kFretStyle4[] = {{5, 0xFFFF, 0, 144, kRefKindOther, 0, kCond, 0, 0}};
constexpr RefDescriptor kFretStyle5[] = {{2, 0xFFFF, 0, 144, kRefKindOther, 0, kCond, 0, 0}};

// N comes from the array itself, so the stored count cannot drift from the descriptors.
template <int32_t N>
constexpr RefTableEntry Entry(uint16_t tag, int16_t incident, int16_t step, const RefDescriptor (&d)[N])
{
    return RefTableEntry{tag, incident, step, uint16_t(N), d};
}

}  // namespace

// Incidents 2 and 3 of tag 151 have no entry, so a lookup for them gives null.
const RefTableEntry DefinitionReferenceTable[kDefinitionReferenceTableSize] = {
    Entry(121, 0, 0, kArticFont),       Entry(121, 1, 0, kArticFont),      Entry(121, 2, 0, kArticShapes),
    Entry(125, 0, 0, kChordSuffix),     Entry(140, 0, 0, kChordSuffixOther), Entry(216, 0, 0, kGraphic),
    Entry(138, 0, 0, k138),             Entry(148, 0, 0, kFretboard),      Entry(148, 5, 5, kFretboardLater),
    Entry(151, 0, 0, kFretStyle0),      Entry(151, 1, 0, kFretStyle1),     Entry(151, 4, 0, kFretStyle4),
    Entry(151, 5, 0, kFretStyle5),
};

const RefTableEntry* FindRefDescriptor(const RefTableEntry* table, int32_t size, uint16_t tag, int16_t incident)
{
    for (int32_t i = 0; i < size; ++i) {
        const RefTableEntry& entry = table[i];
        if (entry.tag != tag)
            continue;
        // With step 5 from incident 5, incident 10 matches since (10 - 5) % 5 is 0, while 7 leaves
        // 2 and 0 lies below the start.
        if (entry.step == 0) {
            if (incident == entry.incident)
                return &entry;
        } else if (incident >= entry.incident && (incident - entry.incident) % entry.step == 0) {
            return &entry;
        }
    }
    return nullptr;
}

bool RefFieldApplies(const RefDescriptor& descriptor, const int16_t* words)
{
    if (descriptor.conditionWord < 0)
        return true;
    // Callers give at least six words, so an index past 5 must not be read.
    if (descriptor.conditionWord >= 6)
        return false;
    const uint16_t masked = uint16_t(words[descriptor.conditionWord]) & descriptor.conditionMask;
    if (descriptor.flags & kRefConditionEquals)
        return masked == uint16_t(descriptor.conditionValue);
    return masked != 0;
}

uint16_t RefFieldValue(const RefDescriptor& descriptor, const int16_t* words, uint16_t ownId)
{
    uint16_t value = 0;
    // The own id wins over both word flags, and a descriptor that selects no source leaves 0.
    if (descriptor.flags & kRefSameId)
        value = ownId;
    else if ((descriptor.flags & kRefInConditionWord) && descriptor.conditionWord >= 0 && descriptor.conditionWord < 6)
        value = uint16_t(words[descriptor.conditionWord]);
    else if ((descriptor.flags & kRefWholeWord) && descriptor.referenceWord >= 0 && descriptor.referenceWord < 6)
        value = uint16_t(words[descriptor.referenceWord]);
    if (descriptor.flags & kRefMasked)
        value &= uint16_t(descriptor.referenceWord);
    return value;
}
