#include "velmar/layout/staff_system_spec.h"

#include <cstring>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/layout/current_document_records.h"

namespace {

constexpr uint16_t kDefaultStaveflag = 0x0001;
constexpr int32_t kStandardStaffHeight64 = 96 * 64;

// The stored words lie at the start of the object, in stored order.
static_assert(sizeof(StaffSystemSpec) == kStaffSystemSpecBytes + 2);

}  // namespace

StaffSystemSpec::StaffSystemSpec()
{
    Clear();
    SetScaling(kStandardStaffHeight64);
}

StaffSystemSpec::StaffSystemSpec(int16_t systemNumber)
{
    Clear();
    Load(systemNumber);
}

void StaffSystemSpec::Clear()
{
    std::memset(static_cast<void*>(this), 0, kStaffSystemSpecBytes);
    staveflag = kDefaultStaveflag;
}

void StaffSystemSpec::Reset()
{
    *this = StaffSystemSpec();
}

void StaffSystemSpec::SetScaling(int32_t height64)
{
    // height / 64 * 16 = height / 4, rounded half away from zero.
    const int32_t magnitude = (height64 < 0 ? -height64 : height64);
    const int32_t rounded = (magnitude + 2) / 4;
    staffHeight = int16_t(height64 < 0 ? -rounded : rounded);
}

bool StaffSystemSpec::Load(int16_t systemNumber)
{
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kStaffSystemSpecTag);
    const int16_t part = GetCurrentRecordPartID();
    OTHERBLOCK blocks[3]{};
    if (!mgr || !mgr->Load(uint16_t(systemNumber), part, 0, &blocks[0], nullptr)) {
        Reset();
        system = 0;
        return false;
    }
    // The record spans incidences 0 to 2; a missing later one reads as zeros.
    mgr->Load(uint16_t(systemNumber), part, 1, &blocks[1], nullptr);
    mgr->Load(uint16_t(systemNumber), part, 2, &blocks[2], nullptr);
    std::memcpy(static_cast<void*>(this), blocks, kStaffSystemSpecBytes);
    system = systemNumber;
    return true;
}

bool StaffSystemSpec::ContainsMeasure(int16_t measure) const
{
    return mestart <= measure && measure < mend;
}
