/*
 * Holds one staff system's stored values in memory and moves them to and from the current
 * document's records. Load fills the leading 28 bytes from three incidences and sets the system
 * number, which is not stored but serves as the key when the staff list and individual staff sizes
 * are looked up. The saving methods first make sure the system has a staff list and then write the
 * spec. Heights and margins are kept as stored, and the reduction is worked out when a getter asks
 * for it. The free functions at the end find, number and delete stored systems.
 */
#include "velmar/layout/staff_system_spec.h"

#include <cstring>

#include "velmar/options/page_format.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/current_document_records.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/util/engine_math.h"

namespace {

// 6144, the standard height of 96 VVPU in 1/64 units.
constexpr int32_t kStandardStaffHeight64 = 96 * 64;
constexpr double kStandardStaffHeightVvpu = 96.0;
constexpr int16_t kFullSize = 100;
constexpr int16_t kLastSystemNumber = 0x7FFF;

// The stored words lie at the start of the object, in stored order.
static_assert(sizeof(StaffSystemSpec) == kStaffSystemSpecBytes + 2);

}  // namespace

StaffSystemSpec::StaffSystemSpec()
{
    Clear();
    // 6144 / 64 * 16 stores 1536, so a new spec carries the standard height explicitly instead of
    // the 0 that stands for it.
    SetScaling(kStandardStaffHeight64);
}

StaffSystemSpec::StaffSystemSpec(int16_t systemNumber)
{
    // Load overwrites this on success and resets the spec on failure, so a missing system ends
    // with number 0 and the standard height.
    Clear();
    Load(systemNumber);
}

void StaffSystemSpec::Clear()
{
    // Only the stored words are zeroed. The system number lies directly behind them and keeps its
    // value.
    std::memset(static_cast<void*>(this), 0, kStaffSystemSpecBytes);
    staveflag = kStaveflagDefault;
}

void StaffSystemSpec::Reset()
{
    *this = StaffSystemSpec();
}

void StaffSystemSpec::Assign(const StaffSystemSpec& other)
{
    // memcpy must not be given overlapping memory, so assigning a spec to itself is skipped.
    if (&other != this)
        std::memcpy(static_cast<void*>(this), &other, kStaffSystemSpecBytes);
}

void StaffSystemSpec::SetScaling(int32_t height64)
{
    // The result is a quarter of the input: 6144 gives 1536, and 6 gives 1.5, rounded to 2. Inputs
    // above 131069 no longer fit the 16-bit word.
    staffHeight = int16_t(RoundHalfAwayToInt32(double(height64) / 64.0 * 16.0));
}

bool StaffSystemSpec::Load(int16_t systemNumber)
{
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kStaffSystemSpecTag);
    const int16_t part = GetCurrentRecordPartID();
    OTHERBLOCK blocks[3]{};
    // Incidence 0 alone decides whether the system exists.
    if (!mgr || !mgr->Load(uint16_t(systemNumber), part, 0, &blocks[0], nullptr)) {
        Reset();
        system = 0;
        return false;
    }
    // The record spans incidences 0 to 2; a missing later one reads as zeros.
    mgr->Load(uint16_t(systemNumber), part, 1, &blocks[1], nullptr);
    mgr->Load(uint16_t(systemNumber), part, 2, &blocks[2], nullptr);
    // Takes just the stored 28 bytes of the blocks; the system number lies beyond them and is set
    // separately.
    std::memcpy(static_cast<void*>(this), blocks, kStaffSystemSpecBytes);
    system = systemNumber;
    return true;
}

int32_t StaffSystemSpec::GetMeasureEnd() const
{
    return mend == INT16_MIN ? 0x8000 : int32_t(mend);
}

bool StaffSystemSpec::ContainsMeasure(int16_t measure) const
{
    // The end is compared as a 32-bit number: with mend holding 0x8000, measure 32767 is below
    // 32768 and belongs to the system, while the raw word, -32768, would exclude it.
    return mestart <= measure && measure < GetMeasureEnd();
}

bool StaffSystemSpec::Save(int16_t systemNumber)
{
    // EnsureInstList works on the member, so the target number is put there for the call and taken
    // back afterwards. Saving under another number therefore does not change which system this
    // spec belongs to.
    const int16_t previous = system;
    system = systemNumber;
    // Must run before the spec is written: a new system inherits its neighbour's list only while
    // it has no stored spec.
    EnsureInstList();
    system = previous;
    SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(systemNumber), 0, this, kStaffSystemSpecBytes, true);
    // Answers whether a spec now stands under the number, not what the write reported.
    return SystemSpecExists(systemNumber);
}

bool StaffSystemSpec::SaveWithTemplate(int16_t systemNumber, int32_t templateFlag)
{
    const int16_t previous = system;
    system = systemNumber;
    // Differs from Save only in the list copied when nothing is inherited. The order, list before
    // spec, matters here too.
    EnsureInstListFromTemplate(templateFlag);
    system = previous;
    SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(systemNumber), 0, this, kStaffSystemSpecBytes, true);
    return SystemSpecExists(systemNumber);
}

bool StaffSystemSpec::SaveSelf()
{
    return system != 0 && Save(system);
}

bool StaffSystemSpec::SaveSelfWithTemplate(int32_t templateFlag)
{
    return system != 0 && SaveWithTemplate(system, templateFlag);
}

void StaffSystemSpec::SetFromPageFormat(int16_t systemNumber, int16_t first, int16_t end, const PAGEFORMAT& format)
{
    // Only top, left and the distance between systems have separate values for system 1; right and
    // bottom are the same for every system.
    const bool ownFirst = systemNumber == 1 && format.FirstSystemOwnValues != 0;
    top = ownFirst ? format.FirstSystemValueA : format.SystemValueA;
    left = ownFirst ? format.FirstSystemValueB : format.SystemValueB;
    betweenSystems = ownFirst ? format.FirstSystemValueE : format.SystemValueE;
    right = format.SystemValueD;
    bottom = format.SystemValueC;
    mestart = first;
    mend = end;
    // Adds the two bits and leaves the others as they were. The extra start and end spaces are not
    // touched either, so a spec used before keeps them.
    staveflag = uint16_t(staveflag | kStaveflagScaleDistances | kStaveflagDefault);
    SetHorzPercent(0);
    ssysPercent = format.SystemPercent;
    // The factor 64 / 16 turns 1/16 VVPU into 1/64, and SetScaling turns it back: 1536 becomes
    // 6144 and is stored as 1536.
    SetScaling(int32_t(format.StaffHeight) * 64 / 16);
    system = systemNumber;
}

bool StaffSystemSpec::HasOwnInstList() const
{
    return system > 0 && InstListExists(uint16_t(system));
}

uint16_t StaffSystemSpec::GetInstListId() const
{
    if (HasOwnInstList())
        return uint16_t(system);
    return SpecialStaffFlagToStaffId(GetScoreSpecialStaffFlag());
}

namespace {

// The list a system without one copies: the previous system's when this is
// a system saved for the first time after one with its own list, else the
// given default.
void EnsureSystemInstList(int16_t systemNumber, uint16_t defaultList)
{
    // A list that already exists is never replaced, so repeated saves keep the system's staves.
    if (systemNumber <= 0 || InstListExists(uint16_t(systemNumber)))
        return;
    const uint16_t previous = uint16_t(systemNumber - 1);
    // Saving system 5 for the first time copies list 4 if there is one. Once spec 5 is stored, or
    // for system 1, which has no neighbour before it, the default list is used.
    const bool inherit =
        !SystemSpecExists(systemNumber) && systemNumber != 1 && InstListExists(previous);
    CopyInstList(inherit ? previous : defaultList, uint16_t(systemNumber));
}

}  // namespace

void StaffSystemSpec::EnsureInstList() const
{
    EnsureSystemInstList(system, uint16_t(GetPageViewIUListID()));
}

void StaffSystemSpec::EnsureInstListFromTemplate(int32_t templateFlag) const
{
    EnsureSystemInstList(system, SpecialStaffFlagToStaffId(templateFlag));
}

int16_t StaffSystemSpec::GetStaffPercent(int16_t staff) const
{
    // The flag is tested before the record is read, so a size record counts only while the flag is
    // set.
    DETAILBLOCK size{};
    if ((staveflag & kStaveflagStaffSizes) == 0 ||
        !LoadDetailRecord(kStaffSizeTag, uint16_t(system), uint16_t(staff), 0, &size, nullptr))
        return kFullSize;
    int16_t percent = 0;
    std::memcpy(&percent, &size, sizeof(percent));
    return percent;
}

void StaffSystemSpec::SetStaffPercent(int16_t staff, int16_t percent)
{
    DETAILBLOCK size{};
    std::memcpy(&size, &percent, sizeof(percent));
    const uint16_t cmp1 = uint16_t(system);
    const uint16_t cmp2 = uint16_t(staff);
    // Full size is expressed by having no record, so this branch either updates an existing size
    // or removes it.
    if ((staveflag & kStaveflagStaffSizes) != 0 && DetailRecordExists(kStaffSizeTag, cmp1, cmp2, 0)) {
        if (GetStaffPercent(staff) != percent)
            SaveDetailRecord(kStaffSizeTag, cmp1, cmp2, 0, &size);
        if (percent == kFullSize) {
            DeleteDetailRecords(kStaffSizeTag, cmp1, cmp2, 0, kIncidentAfterLast);
            // Looks for another size record of this system. Tag and cmp1 are both compared so that
            // a record of another system does not count; when none is left the flag is cleared.
            DetailRecKey key;
            const bool more = key.NextForCmp1(kStaffSizeTag, cmp1) && key.tag == kStaffSizeTag && key.cmp1 == cmp1;
            if (!more)
                staveflag = uint16_t(staveflag & ~kStaveflagStaffSizes);
        }
        return;
    }
    if (percent == kFullSize)
        return;
    // GetStaffPercent ignores the record without this bit. It is set in this object only, so the
    // spec must be saved as well for a later Load to see the size.
    staveflag = uint16_t(staveflag | kStaveflagStaffSizes);
    SaveDetailRecord(kStaffSizeTag, cmp1, cmp2, 0, &size);
}

int32_t StaffSystemSpec::GetStaffHeight64() const
{
    return staffHeight == 0 ? kStandardStaffHeight64 : int32_t(staffHeight) * 64 / 16;
}

double StaffSystemSpec::GetStaffHeightVVPU() const
{
    return staffHeight == 0 ? kStandardStaffHeightVvpu : double(staffHeight) / 16.0;
}

double StaffSystemSpec::GetReductionPercent() const
{
    // Multiplies the system percentage by the staff height relative to 96: a height of 72 with 85
    // percent gives 75 * 85 / 100 = 63.75.
    return double(ssysPercent) * (GetStaffHeightVVPU() * 100.0 / kStandardStaffHeightVvpu) / 100.0;
}

int32_t StaffSystemSpec::GetHorzPercent() const
{
    return int32_t((uint32_t(horzPercentHigh) << 16) | horzPercentLow);
}

void StaffSystemSpec::SetHorzPercent(int32_t percent)
{
    // Splitting as unsigned keeps negative values intact. 70000 is stored as high word 1 and low
    // word 4464.
    horzPercentHigh = uint16_t(uint32_t(percent) >> 16);
    horzPercentLow = uint16_t(uint32_t(percent) & 0xFFFF);
}

int32_t StaffSystemSpec::GetHeight(bool includeTop) const
{
    // Staff distance and bottom margin are rounded separately, and top is never scaled. With
    // lowest -400, bottom -100, top -80 and a reduction of 50, the height is -200 - 50 - 80 =
    // -330.
    int32_t lowest = IULIST(GetInstListId()).GetLowestDistance(false);
    int32_t margin = bottom;
    if ((staveflag & kStaveflagScaleDistances) != 0) {
        const double reduction = GetReductionPercent();
        lowest = RoundHalfAwayToInt32(reduction * lowest / 100.0);
        margin = RoundHalfAwayToInt32(reduction * margin / 100.0);
    }
    return lowest + margin + (includeTop ? top : 0);
}

bool StaffSystemSpec::ShowsFullNames(int16_t systemNumber, const StaffSystemSpec& spec)
{
    if (systemNumber == 1 || systemNumber < 0)
        return true;
    // Without a first measure there is no flag to read; this also covers a reset spec, whose
    // mestart is 0.
    if (spec.mestart <= 0)
        return false;
    MSPEC first;
    return first.Load(spec.mestart) && (first.record.auxflag & kAuxflagFullStaffNames) != 0;
}

bool SystemShowsFullNames(int16_t systemNumber)
{
    if (systemNumber == 1 || systemNumber < 0)
        return true;
    // A missing system gives a reset spec and so the answer false.
    return StaffSystemSpec::ShowsFullNames(systemNumber, StaffSystemSpec(systemNumber));
}

bool NextSystemNum(int16_t* systemNumber)
{
    if (!systemNumber || *systemNumber >= kLastSystemNumber)
        return false;
    STVLIST<uint16_t> systems;
    // Negative numbers and 0 both start the search at 1; 3 starts it at 4. The first entry is
    // taken as the nearest, which relies on the cmpers coming in ascending order.
    const uint16_t from = uint16_t(*systemNumber < 0 ? 1 : *systemNumber + 1);
    if (!CollectOtherCmpers(kStaffSystemSpecTag, from, uint16_t(kLastSystemNumber), systems) ||
        systems.GetCount() == 0)
        return false;
    *systemNumber = int16_t(systems.GetItems()[0]);
    return true;
}

bool PrevSystemNum(int16_t* systemNumber)
{
    if (!systemNumber || *systemNumber <= 1)
        return false;
    STVLIST<uint16_t> systems;
    // Collects the systems from 1 up to the number before, and takes the last entry as the
    // nearest.
    if (!CollectOtherCmpers(kStaffSystemSpecTag, 1, uint16_t(*systemNumber - 1), systems) ||
        systems.GetCount() == 0)
        return false;
    *systemNumber = int16_t(systems.GetItems()[systems.GetCount() - 1]);
    return true;
}

bool SystemSpecExists(int16_t systemNumber)
{
    return OtherRecordExists(kStaffSystemSpecTag, uint16_t(systemNumber), 0);
}

int16_t NewSystemNum(int16_t start)
{
    return int16_t(FindFreeOtherCmper(kStaffSystemSpecTag, uint16_t(start), uint16_t(kLastSystemNumber), true));
}

void DeleteStaffSystem(int16_t systemNumber)
{
    // Later systems keep their numbers, so a gap stays behind. FindForMeasure steps over such
    // gaps, while GetSystemOfMeasure stops at them.
    DeleteInstList(uint16_t(systemNumber), false);
    DeleteOtherRecords(kStaffSystemSpecTag, uint16_t(systemNumber), 0, kIncidentAfterLast);
}
