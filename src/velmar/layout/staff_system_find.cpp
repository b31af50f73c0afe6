// Finding the staff system that holds a measure.
#include "velmar/layout/staff_system_spec.h"

#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/current_document_records.h"
#include "velmar/util/stvlist.h"

namespace {

constexpr uint16_t kFirstSystem = 1;
constexpr uint16_t kLastSystem = 0x7FFF;

}  // namespace

bool StaffSystemSpec::FindForMeasure(int16_t measure)
{
    // Systems need not be numbered without gaps: walk the stored ones.
    STVLIST<uint16_t> systems;
    if (OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kStaffSystemSpecTag))
        mgr->CollectCmpers(kFirstSystem, kLastSystem, systems);
    for (int32_t i = 0; i < systems.GetCount(); ++i) {
        if (Load(int16_t(systems.GetItems()[i])) && ContainsMeasure(measure))
            return true;
    }
    Reset();
    system = 0;
    return false;
}
