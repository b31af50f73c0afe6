// A current document for the layout records: document 1 of the program's
// document list, emptied before and after each test, in the score, with the
// record-access hooks installed (the layout reads through them) and the
// program-wide layout switches at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/reports/page_placement.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/layout/page_view_staff_list.h"

class LayoutDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        InstallRecordAccessHooks();
        Defaults();
    }
    void TearDown() override
    {
        Defaults();
        RecordAccessDocument::TearDown();
    }

    // Appends a staff slot at a distance as it is, without the reserved-list
    // or pairing rules.
    static void StoreSlot(uint16_t list, int16_t staff, int32_t distance)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = distance;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, list, 2, &slot), 0);
    }
    static std::vector<int16_t> StoredStaves(uint16_t list)
    {
        std::vector<int16_t> staves;
        const IULIST loaded(list);
        for (int32_t i = 0; i < loaded.GetCount(); ++i)
            staves.push_back(loaded.GetItems()[i].inst);
        return staves;
    }
    static std::vector<int32_t> SlotDistances(const IULIST& list)
    {
        std::vector<int32_t> distances;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            distances.push_back(list.GetItems()[i].separ);
        return distances;
    }

private:
    static void Defaults()
    {
        SetScoreSpecialStaffFlag(0);
        ClearPageObjectPlacements();
        GetMeasSpacingOpts() = MeasSpacingOpts();
        AbbreviateCommonTime = true;
        AbbreviateCutTime = true;
    }
};
