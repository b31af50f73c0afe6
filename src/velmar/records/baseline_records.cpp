// Record access of the baselines.
#include "velmar/records/baseline_records.h"

#include "velmar/db/record_access_entry_detail.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/typed_record.h"

namespace {

// The offset (words 0 and 1) is the one field a linked part keeps apart.
const UnlinkGroups kBaselineUnlinkGroups{int16_t(sizeof(Baseline) / 2), 0x0003, -1, 0, 0, 0};

// Tests the caller's kind, not the tag GetBaselineTag makes of it. CompareBaselineWithParts uses
// it to choose between a search by lyric number and the fixed incidence 0.
bool IsLyricBaselineKind(int16_t kind)
{
    return kind == 1106 || kind == 1107 || kind == 1108;
}

// Stores a baseline of the document's shared level (system 0) at
// `incidence` (-1: a new one). A new record in a linked part starts in the
// score as `blank`; then, unless `noUnlink`, the part's mask unlinks the
// offset when the part's value changes, and the record is stored.
bool SaveSharedBaseline(uint16_t tag, int16_t staff, int16_t incidence, const void* record, const void* blank,
                        bool noUnlink)
{
    if (incidence < 0) {
        // In the score there is no link to break, so the record is created with its real values at
        // once.
        if (CurrentPartID <= 0)
            return CreateDetailRecord(tag, 0, uint16_t(staff), record) >= 0;
        // The blank record's incidence is then saved over like that of an existing record, which
        // gives the unlink comparison a value to compare with.
        incidence = CreateDetailRecord(tag, 0, uint16_t(staff), blank);
        if (incidence < 0)
            return false;
    }
    return SaveTypedDetail(tag, 0, uint16_t(staff), incidence, 1, record, &kBaselineUnlinkGroups, noUnlink) >= 0;
}

}  // namespace

// Maps a kind to its record tag; 0 means the kind has no baseline, and callers must test for it
// before using the tag. Any system other than 0 selects the per-system tag, so the number itself
// does not matter here: NextBaseline passes 1 just to get that tag.
uint16_t GetBaselineTag(int16_t kind, int16_t system)
{
    uint16_t tag = 0;
    switch (kind) {
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1017:
    case 1018:
        tag = uint16_t(kind);
        break;
    // Each lyric kind has the baseline of its own kind: chorus, section and
    // verse in the order of their assignment tags.
    case kLyricAssignChorusTag:
        tag = kBaselineChorusTag;
        break;
    case kLyricAssignSectionTag:
        tag = kBaselineSectionTag;
        break;
    case kLyricAssignVerseTag:
        tag = kBaselineVerseTag;
        break;
    // Returns at once instead of leaving the switch, because the shift below would turn 0 into a
    // tag that looks valid.
    default:
        return 0;
    }
    return system != 0 ? uint16_t(tag + kBaselinePerSystemTagShift) : tag;
}

// The record is reset first and again after a failed load, so on false a non-null record holds the
// default values and callers may go on using it.
bool LoadBaseline(Baseline* record, int16_t kind, int16_t system, int16_t staff)
{
    if (!record)
        return false;
    *record = Baseline();
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    if (!LoadDetailRecord(tag, uint16_t(system), uint16_t(staff), 0, record, nullptr)) {
        *record = Baseline();
        return false;
    }
    return true;
}

// Only the shared level (system 0) goes through the link handling; for a single system noUnlink
// has no effect and the record is created or overwritten directly.
bool SaveBaseline(const Baseline& record, int16_t kind, int16_t system, int16_t staff, bool noUnlink)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    // The offset is one signed 32-bit value: -144 is stored 0xFFFFFF70, never
    // as the word pair (-144, 0).
    if (system != 0) {
        if (!DetailRecordExists(tag, uint16_t(system), uint16_t(staff), 0))
            return CreateDetailRecord(tag, uint16_t(system), uint16_t(staff), &record) >= 0;
        return SaveDetailRecord(tag, uint16_t(system), uint16_t(staff), 0, &record);
    }
    const Baseline blank;
    // A plain baseline has its record at incidence 0, so the choice is between overwriting that
    // one and asking for a new one with -1.
    const int16_t incidence = DetailRecordExists(tag, 0, uint16_t(staff), 0) ? 0 : -1;
    return SaveSharedBaseline(tag, staff, incidence, &record, &blank, noUnlink);
}

namespace {

constexpr int16_t kBaselineLastIncidence = 0x7FFF;
constexpr int16_t kLyricBaselineDefaultVerses = 10;

}  // namespace

// Searches the records of one system and staff for a lyric number and returns the incidence, which
// need not match the number: with lyric numbers 3, 1, 2 stored in that order, asking for 2 returns
// incidence 2. The first incidence that cannot be loaded ends the search. A null record is allowed
// when only the position is wanted.
int16_t FindLyricBaseline(LyricBaseline* record, int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    LyricBaseline scratch;
    LyricBaseline& out = record ? *record : scratch;
    out = LyricBaseline();
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return -1;
    for (int16_t incidence = 0; incidence < kBaselineLastIncidence; ++incidence) {
        if (!LoadDetailRecord(tag, uint16_t(system), uint16_t(staff), incidence, &out, nullptr))
            break;
        if (out.lyricNumber == lyricNumber)
            return incidence;
    }
    // By now the output may hold the last record that did not match, so it is cleared before
    // reporting -1.
    out = LyricBaseline();
    return -1;
}

bool LyricBaselineExists(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    return FindLyricBaseline(nullptr, kind, system, staff, lyricNumber) >= 0;
}

bool SaveLyricBaseline(const LyricBaseline& record, int16_t kind, int16_t system, int16_t staff,
                       int16_t lyricNumber, bool noUnlink)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    LyricBaseline stored = record;
    // The lyricNumber argument wins over the one in the record, so the stored record is found
    // again under the number searched for below.
    stored.lyricNumber = lyricNumber;
    const int16_t incidence = FindLyricBaseline(nullptr, kind, system, staff, lyricNumber);
    if (system != 0) {
        if (incidence < 0)
            return CreateDetailRecord(tag, uint16_t(system), uint16_t(staff), &stored) >= 0;
        return SaveDetailRecord(tag, uint16_t(system), uint16_t(staff), incidence, &stored);
    }
    // A blank record still names its verse, so the part's copy is found.
    LyricBaseline blank;
    blank.lyricNumber = lyricNumber;
    return SaveSharedBaseline(tag, staff, incidence, &stored, &blank, noUnlink);
}

int32_t CompareBaselineWithParts(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    // Per-system baselines are stored without link masks, so there is no link state to report for
    // them.
    if (system != 0 || tag == 0)
        return kLinkStateNothingToCompare;
    int16_t incidence = 0;
    if (IsLyricBaselineKind(kind)) {
        incidence = FindLyricBaseline(nullptr, kind, system, staff, lyricNumber);
        // A lyric baseline that is not stored counts as linked, unlike an unknown kind, which has
        // nothing to compare.
        if (incidence < 0)
            return kLinkStateLinked;
    }
    return CompareTypedDetailWithParts(tag, 0, uint16_t(staff), incidence, 1, kBaselineUnlinkGroups);
}

bool DeleteBaselines(int16_t kind, int16_t system, int16_t staff)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    // Starts at incidence 0 and is not limited to one lyric number; DeleteLyricBaseline removes a
    // single one.
    return DeleteDetailRecords(tag, uint16_t(system), uint16_t(staff), 0, kBaselineLastIncidence);
}

bool DeleteLyricBaseline(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    const int16_t incidence = FindLyricBaseline(nullptr, kind, system, staff, lyricNumber);
    // An unknown kind also makes the search return -1, so the tag used for the deletion is never
    // 0.
    return incidence >= 0 &&
           DeleteDetailRecord(GetBaselineTag(kind, system), uint16_t(system), uint16_t(staff), incidence);
}

// The default is the record at system 0, staff 0. The result of the load is ignored on purpose: if
// none exists the record holds default values, and if one does, its other fields are kept.
bool SetBaselineDefault(int16_t kind, int32_t offset)
{
    Baseline record;
    LoadBaseline(&record, kind, 0, 0);
    record.offset = offset;
    return SaveBaseline(record, kind, 0, 0, false);
}

void SetLyricBaselineDefaults(int16_t kind, int32_t first, int32_t step)
{
    for (int16_t verse = 1; verse <= kLyricBaselineDefaultVerses; ++verse) {
        LyricBaseline record;
        FindLyricBaseline(&record, kind, 0, 0, verse);
        // Verse 1 gets `first` itself. With first -144 and step -36, verse 3 gets -144 + 2 * -36 =
        // -216.
        record.offset = first + (verse - 1) * step;
        SaveLyricBaseline(record, kind, 0, 0, verse, false);
    }
}

// Steps through the shared baselines of a kind and then its per-system ones, with the three values
// as the cursor. All three must be negative to start from the beginning. They are written only
// when a record is found, so at the end they still name the last one.
bool NextBaseline(int16_t kind, int16_t* system, int16_t* staff, int16_t* incident)
{
    if (!system || !staff || !incident)
        return false;
    const uint16_t shared = GetBaselineTag(kind, 0);
    if (shared == 0)
        return false;
    const uint16_t perSystem = GetBaselineTag(kind, 1);
    const bool fromStart = *system < 0 && *staff < 0 && *incident < 0;
    // The tag is checked after the step because a key that has moved on to another record type
    // marks the end of this one.
    const auto step = [&](uint16_t tag, DetailRecKey key) {
        if (!key.Next(tag) || key.tag != tag)
            return false;
        *system = int16_t(key.cmp1);
        *staff = int16_t(key.cmp2);
        *incident = key.incident;
        return true;
    };
    DetailRecKey start;
    // System 0 means the cursor is still among the shared records; any other system continues in
    // the per-system ones.
    if (fromStart || *system == 0) {
        if (!fromStart)
            start = DetailRecKey(shared, 0, uint16_t(*staff), CurrentPartID, *incident);
        if (step(shared, start))
            return true;
        // The shared records have run out, so the walk goes on from a fresh key at the first
        // per-system record.
        return step(perSystem, DetailRecKey());
    }
    return step(perSystem, DetailRecKey(perSystem, uint16_t(*system), uint16_t(*staff), CurrentPartID, *incident));
}

// A flag of 1 gives a mask of all zeros; any other value sets every bit of the offset (-1). The
// three words are 0 in both cases.
void BaselineUnlinkMask::Init(int32_t linkFlag)
{
    offset = linkFlag == 1 ? 0 : -1;
    words[0] = words[1] = words[2] = 0;
}

// The reverse of Init with a flag other than 1: the offset is clear and the three words have every
// bit set.
void BaselineUnlinkMask::InitAllUnlinked()
{
    offset = 0;
    words[0] = words[1] = words[2] = -1;
}
