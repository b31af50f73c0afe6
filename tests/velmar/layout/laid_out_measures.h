// Measures, staff systems and frozen runs as the layout tests store them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"

// Appends one new measure per width.
inline void AppendMeasuresOfWidths(const std::vector<int16_t>& widths)
{
    for (const int16_t w : widths) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = w;
        ASSERT_GT(spec.Append(), 0);
    }
}

// Adds flags to a stored measure.
inline void AddMeasureFlags(int16_t measure, uint16_t auxflag, uint16_t meflag)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(measure));
    spec.record.auxflag |= auxflag;
    spec.record.meflag |= meflag;
    ASSERT_TRUE(spec.Save());
}

// A system spec at 100 % holding first .. end - 1, its bottom margin given.
inline void StoreSystemRange(int16_t system, int16_t first, int16_t end, int16_t bottom)
{
    StaffSystemSpec spec;
    spec.ssysPercent = 100;
    spec.mestart = first;
    spec.mend = end;
    spec.bottom = bottom;
    SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
}

inline void StoreFrozenRun(int16_t first, int16_t end)
{
    FreezeMeasures lock;
    lock.key = first;
    lock.measure = end;
    ASSERT_TRUE(lock.Save());
}
