// Small walks the measure operations share: the score made current for the
// time of an operation, the notated staves of the score's list, and the time
// signature of a staff measure.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

// Makes the score current while it lives and the caller's part current
// again on every exit path.
class ScoreCurrentForEdit {
public:
    ScoreCurrentForEdit() : part(int16_t(CurrentPartID)) { SetCurrentPartID(0, false); }
    ~ScoreCurrentForEdit() { Restore(); }
    ScoreCurrentForEdit(const ScoreCurrentForEdit&) = delete;
    ScoreCurrentForEdit& operator=(const ScoreCurrentForEdit&) = delete;
    void Restore() const { SetCurrentPartID(part, false); }

private:
    int16_t part;
};

// Calls `visit` with each notated staff of the score's list, slot 1 on,
// until a slot holds no staff (never past slot 0x7FFF).
template <typename Visit>
void ForEachScoreListStaff(Visit visit)
{
    const IULIST list(kScoreIUList);
    for (int32_t slot = 1; slot < 0x7FFF; ++slot) {
        INSTUSED item;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (!item.IsNonStaffSlot())
            visit(staff);
    }
}

// The notated staves of the score's own list, whichever part is current (a
// part's repairs visit every staff of the score).
inline std::vector<int16_t> ScoreListStaves()
{
    const int16_t current = int16_t(CurrentPartID);
    if (current != 0)
        SetCurrentPartID(0, false);
    std::vector<int16_t> staves;
    ForEachScoreListStaff([&](int16_t staff) { staves.push_back(staff); });
    if (current != 0)
        SetCurrentPartID(current, false);
    return staves;
}

inline TIMESIG StaffMeasureTimeSig(int16_t staff, int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return TIMESIG(staff, measure, spec);
}
