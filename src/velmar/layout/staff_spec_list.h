// StaffSpecList: the StaffSpec of every slot of an instruments-used list at
// one position (element i for slot i + 1), moved together along the score.
#pragma once

#include <cstdint>

#include "velmar/records/staff_spec.h"
#include "velmar/util/stvlist.h"

class IULIST;

class StaffSpecList : public STVLIST<StaffSpec> {
public:
    StaffSpecList() = default;
    // One element per slot; staff slots load their staff's spec at the
    // point, non-staff slots keep the default spec.
    StaffSpecList(const IULIST& list, int16_t measure, int32_t vdu);
    // A copy of another list moved to the point.
    StaffSpecList(const StaffSpecList& other, int16_t measure, int32_t vdu);
    StaffSpecList(const StaffSpecList& other) = default;
    StaffSpecList& operator=(const StaffSpecList& other) = default;
    ~StaffSpecList() override = default;

    void CopyAndUpdateAtPoint(const StaffSpecList& other, int16_t measure, int32_t vdu);
    // UpdateAtPoint on every element in order.
    void UpdateAtPoint(int16_t measure, int32_t vdu);
};
