// Record families, their tag ranges and the keys by which every record is
// named: other records by tag, cmper and incident; detail records by tag,
// cmper pair and incident. Keys remember the document and part they were made
// in.
#pragma once

#include <cstdint>

// Tag ranges of the record families.
constexpr uint16_t kFirstOtherTag = 1;
constexpr uint16_t kLastOtherTag = 321;
constexpr uint16_t kFirstDetailTag = 1001;
constexpr uint16_t kLastDetailTag = 1110;
constexpr uint16_t kFirstTextTag = 2001;
constexpr uint16_t kLastTextTag = 2007;

// Payload sizes of one record.
constexpr int32_t kOtherRecordSize = 12;
constexpr int32_t kDetailRecordSize = 10;

// Measure records keep a store of their own, outside the cmper and
// incident interface.
constexpr uint16_t kMeasureSpecTag = 176;
// Linked part p is defined by the other record of this tag whose cmper is p.
constexpr uint16_t kPartDefinitionTag = 282;
// Measure graphics: detail 1053, cmp1 = staff, cmp2 = measure, four 10-byte
// incidences each; word 1 is the horizontal position (VVPU from the
// measure's left edge).
constexpr uint16_t kMeasureGraphicTag = 1053;
constexpr int16_t kMeasureGraphicIncidents = 4;

// Special key values.
constexpr int16_t kIncidentBeforeFirst = -1;    // a forward walk starts here; create appends
constexpr int16_t kIncidentAfterLast = 0x7FFF;  // a backward walk starts here; delete: all from here on
constexpr uint16_t kCmperAfterLast = 0xFFFF;    // with kIncidentAfterLast: after every record of a tag

inline bool IsOtherTag(uint16_t tag)
{
    return tag >= kFirstOtherTag && tag <= kLastOtherTag;
}
inline bool IsDetailTag(uint16_t tag)
{
    return tag >= kFirstDetailTag && tag <= kLastDetailTag;
}
inline bool IsTextTag(uint16_t tag)
{
    return tag >= kFirstTextTag && tag <= kLastTextTag;
}

// Working tags hold records that document files do not keep.
bool IsWorkingOtherTag(uint16_t tag);
bool IsWorkingDetailTag(uint16_t tag);

// The 12-byte payload of an other record: six 16-bit words.
struct OTHERBLOCK {
    int16_t words[6];
};
static_assert(sizeof(OTHERBLOCK) == 12);

// The 10-byte payload of a detail record: five 16-bit words.
struct DETAILBLOCK {
    int16_t words[5];
};
static_assert(sizeof(DETAILBLOCK) == 10);

struct OtherRecKey {
    int16_t document;  // the current document at construction
    uint16_t tag;
    uint16_t cmp1;     // the cmper
    int16_t incident;
    int16_t partId;    // the current part at construction

    // An empty key of the current document and part.
    OtherRecKey() { Clear(); }
    // Note the order: part id before incident.
    OtherRecKey(uint16_t tag, uint16_t cmp1, int16_t partId, int16_t incident);

    void Clear();
    void Reset() { Clear(); }
    bool IsEmpty() const { return tag == 0 && cmp1 == 0; }

    // Orders by document, tag, cmper (unsigned), incident (signed); the part is
    // not compared. Answers the difference of the first unequal field.
    static int Compare(const OtherRecKey& a, const OtherRecKey& b);

    // Steps through the records of the current document as the current part
    // sees them (defined with the key steps). True when the key now names a
    // record. An empty key starts at the tag and filter; a key that is not
    // empty keeps its tag. A cmper filter of 0 passes every cmper.
    bool NextFor(uint16_t stepTag, uint16_t cmperFilter);
    bool PreviousFor(uint16_t stepTag, uint16_t cmperFilter);
    bool Next(uint16_t stepTag) { return NextFor(stepTag, 0); }
    bool Previous(uint16_t stepTag) { return PreviousFor(stepTag, 0); }
    // Every other record of the current document, tag by tag.
    bool NextRecord();
    bool PreviousRecord();
};
static_assert(sizeof(OtherRecKey) == 10);

struct DetailRecKey {
    int16_t document;
    uint16_t tag;
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
    int16_t partId;

    DetailRecKey() { Clear(); }
    DetailRecKey(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t partId, int16_t incident);

    void Clear();
    void Reset() { Clear(); }
    bool IsEmpty() const { return tag == 0 && cmp1 == 0 && cmp2 == 0; }

    // Orders by document, tag, cmp1, cmp2, incident; the part is not compared.
    static int Compare(const DetailRecKey& a, const DetailRecKey& b);

    // Steps as those of OtherRecKey; each filter that is not 0 must match.
    bool NextFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter);
    bool PreviousFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter);
    bool NextForCmp1(uint16_t stepTag, uint16_t cmp1Filter) { return NextFor(stepTag, cmp1Filter, 0); }
    bool PreviousForCmp1(uint16_t stepTag, uint16_t cmp1Filter) { return PreviousFor(stepTag, cmp1Filter, 0); }
    bool Next(uint16_t stepTag) { return NextFor(stepTag, 0, 0); }
    bool Previous(uint16_t stepTag) { return PreviousFor(stepTag, 0, 0); }
    // Entry-attached details; only the entry's pair when the filter is not 0.
    bool NextForEntry(uint16_t stepTag, int32_t entryFilter);
    bool PreviousForEntry(uint16_t stepTag, int32_t entryFilter);
    bool NextEntryDetail(uint16_t stepTag) { return NextForEntry(stepTag, 0); }
    bool PreviousEntryDetail(uint16_t stepTag) { return PreviousForEntry(stepTag, 0); }
    // Every detail record of the current document, tag by tag.
    bool NextRecord();
    bool PreviousRecord();
    // The records of tags 1097, 1095 and 1096, in that order (backward: 1096,
    // 1095, 1097).
    bool NextOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter);
    bool PreviousOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter);
};
static_assert(sizeof(DetailRecKey) == 12);

// Entry-attached details store the 32-bit entry number as a cmper pair.
inline uint16_t EntryNumberHigh(int32_t entry)
{
    return uint16_t(uint32_t(entry) >> 16);
}
inline uint16_t EntryNumberLow(int32_t entry)
{
    return uint16_t(uint32_t(entry) & 0xFFFF);
}
inline int32_t EntryNumberFromPair(uint16_t cmp1, uint16_t cmp2)
{
    return int32_t((uint32_t(cmp1) << 16) | cmp2);
}

// The key of the ordered maps inside the detail managers: ordered by cmp1,
// then cmp2, both unsigned. A plain four-byte value: every detail pair of a
// document carries one in its map node.
class CmperPair {
public:
    CmperPair() = default;
    CmperPair(uint16_t cmp1, uint16_t cmp2) : cmp1(cmp1), cmp2(cmp2) {}

    bool operator<(const CmperPair& other) const
    {
        return cmp1 != other.cmp1 ? cmp1 < other.cmp1 : cmp2 < other.cmp2;
    }
    bool operator==(const CmperPair& other) const { return cmp1 == other.cmp1 && cmp2 == other.cmp2; }

    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
};
static_assert(sizeof(CmperPair) == 4);
