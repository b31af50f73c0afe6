// Record access of the baselines.
#include "stv/markingtools/baseline_records.h"

#include "velmar/db/record_access_detail.h"

// The kinds 1010 to 1013, 1017 and 1018 serve as their own tags, while the lyric kinds 1106 to
// 1108 are remapped. Kind 1108 gives 1014 for system 0 and 1014 plus the shift for system 3; the
// system number itself travels separately in the record key. Tag 0 means an unknown kind, and the
// functions below treat it as failure before they touch a record.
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
    case 1108:  // verse
        tag = 1014;
        break;
    case 1106:  // chorus
        tag = 1015;
        break;
    case 1107:  // section
        tag = 1016;
        break;
    default:
        return 0;
    }
    return system != 0 ? uint16_t(tag + kBaselinePerSystemTagShift) : tag;
}

bool LoadBaseline(Baseline* record, int16_t kind, int16_t system, int16_t staff)
{
    // The record is reset before the lookup, so a false return with a record given leaves defaults
    // in it. SetBaselineDefault relies on this and ignores the result.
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

bool SaveBaseline(const Baseline& record, int16_t kind, int16_t system, int16_t staff, bool /*noUnlink*/)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    // The offset is one signed 32-bit value: -144 is stored 0xFFFFFF70, never
    // as the word pair (-144, 0).
    if (!DetailRecordExists(tag, uint16_t(system), uint16_t(staff), 0))
        return CreateDetailRecord(tag, uint16_t(system), uint16_t(staff), &record) >= 0;
    return SaveDetailRecord(tag, uint16_t(system), uint16_t(staff), 0, &record);
}

namespace {

// Serves as the exclusive end of the search below, which keeps the int16_t counter from
// overflowing, and as the end of the range in DeleteBaselines.
constexpr int16_t kBaselineLastIncidence = 0x7FFF;
constexpr int16_t kLyricBaselineDefaultVerses = 10;

}  // namespace

// Lyric baselines of one system and staff share a tag and differ by incidence, so the lyric number
// is found by reading them in turn. The search ends at the first incidence that fails to load.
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
    // The last record read belongs to another lyric number, so it must not reach the caller as the
    // result.
    out = LyricBaseline();
    return -1;
}

bool LyricBaselineExists(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    return FindLyricBaseline(nullptr, kind, system, staff, lyricNumber) >= 0;
}

bool SaveLyricBaseline(const LyricBaseline& record, int16_t kind, int16_t system, int16_t staff,
                       int16_t lyricNumber, bool /*noUnlink*/)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    LyricBaseline stored = record;
    // The number searched for overrides the one in the record passed in, so a later search finds
    // what was saved.
    stored.lyricNumber = lyricNumber;
    const int16_t incidence = FindLyricBaseline(nullptr, kind, system, staff, lyricNumber);
    if (incidence < 0)
        return CreateDetailRecord(tag, uint16_t(system), uint16_t(staff), &stored) >= 0;
    return SaveDetailRecord(tag, uint16_t(system), uint16_t(staff), incidence, &stored);
}

bool DeleteBaselines(int16_t kind, int16_t system, int16_t staff)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    // The range covers incidences from 0 up, so for a lyric kind this removes the baselines of all
    // its lyric numbers there, not one.
    return DeleteDetailRecords(tag, uint16_t(system), uint16_t(staff), 0, kBaselineLastIncidence);
}

bool DeleteLyricBaseline(int16_t kind, int16_t system, int16_t staff, int16_t lyricNumber)
{
    const int16_t incidence = FindLyricBaseline(nullptr, kind, system, staff, lyricNumber);
    return incidence >= 0 &&
           DeleteDetailRecord(GetBaselineTag(kind, system), uint16_t(system), uint16_t(staff), incidence);
}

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
        // With first -100 and step -20, verse 1 gets -100, verse 3 gets -140 and verse 10 gets
        // -280. Other fields of an existing record survive because it was loaded first.
        record.offset = first + (verse - 1) * step;
        SaveLyricBaseline(record, kind, 0, 0, verse, false);
    }
}
