// Filling the score's instruments-used list 0 and its measures for tests
// that walk regions.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "support/measure_growth.h"

// List 0 holds these staves, top to bottom, as notated-staff slots.
inline void MakeScoreSlots(std::initializer_list<int16_t> staves)
{
    int32_t index = 0;
    for (int16_t staff : staves) {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = DefaultSlotDistance(index++);
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
    }
}

// Appends `count` measures of four quarter beats.
inline void AppendCommonTimeMeasures(int count)
{
    ASSERT_TRUE(GrowMeasuresTo(GetDocumentList().GetMeasSpecListMgr()->CountMeasureSpecs() + count));
}
