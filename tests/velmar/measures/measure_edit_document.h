// The document the measure-editing tests share: document 1 in the score,
// with a number of 4/4 measures and staves in the score's list and its
// companion list (which opens with the beat staff), and helpers to put
// music, rests, frozen runs and staff styles in and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "../layout/layout_document.h"
#include "support/score_building.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"
#include "support/measure_growth.h"

class MeasureEditDocument : public LayoutDocument {
protected:
    static constexpr int16_t kQuarter = 1024;

    // `measures` measures of `beats` quarters and `staves` staves.
    static void BuildScore(int16_t measures, int16_t staves, int16_t beats = 4)
    {
        for (int16_t staff = 1; staff <= staves; ++staff)
            AddStaff(staff);
        AppendMeasures(measures, beats);
    }
    static void AppendMeasures(int16_t count, int16_t beats)
    {
        MSPEC spec = DefaultMeasureSpec();
        spec.record.beats = beats;
        spec.record.divBeat = kQuarter;
        ASSERT_TRUE(AppendMeasuresAsEditsTo(GetMeasureCount() + count, spec));
    }
    // A staff in list 0 and in its companion list, whose first slot is the
    // beat staff.
    static void AddStaff(int16_t staff)
    {
        if (CountInstSlots(kFirstReservedIUList) == 0) {
            INSTUSED beat;
            beat.inst = int16_t(kPlaceholderStaff);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &beat), 0);
        }
        ASSERT_TRUE(AddStaffToScore(staff, 0, -240 * (staff - 1)));
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -240 * (staff - 1);
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &slot), 0);
    }
    // The notated durations of layer 1 of a staff measure, rests negative.
    static std::vector<int32_t> Durations(int16_t staff, int16_t measure, int16_t layer = 0)
    {
        std::vector<int32_t> out;
        TGRAF frame;
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), layer))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            if (!(e.flags & kEntryValid))
                break;
            out.push_back((e.flags & kEntryIsNote) ? e.notatedDuration : -e.notatedDuration);
        }
        return out;
    }
    static void StoreRest(int16_t start, int16_t end, int16_t least = 2)
    {
        MultiMeasRest rest;
        rest.endMeasure = end;
        rest.numberThreshold = least;
        ASSERT_TRUE(rest.Save(start));
    }
    // (start, end field) of every rest, in order.
    static std::vector<std::pair<int16_t, int16_t>> Rests()
    {
        std::vector<std::pair<int16_t, int16_t>> out;
        for (int16_t s = 0; MultiMeasRest::NextStart(&s);)
            out.emplace_back(s, MultiMeasRest(s).endMeasure);
        return out;
    }
    static void StoreRun(int16_t first, int16_t end)
    {
        FreezeMeasures run;
        run.key = first;
        run.measure = end;
        ASSERT_TRUE(run.Save());
    }
    // (first measure, end field) of every frozen run, in order.
    static std::vector<std::pair<int16_t, int16_t>> Runs()
    {
        std::vector<std::pair<int16_t, int16_t>> out;
        for (FreezeMeasures run; run.Next();)
            out.emplace_back(run.key, run.measure);
        return out;
    }
    static void AssignStyle(int16_t staff, uint16_t style, MeasPos start, MeasPos end)
    {
        StaffStyleAssignList list(staff);
        list.Add(StaffStyleAssignRec(style, MeasRange{start, end}));
        list.MergeAdjacent(staff, false);
    }
    static std::vector<MeasRange> Styles(int16_t staff)
    {
        std::vector<MeasRange> out;
        const StaffStyleAssignList list(staff);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetItems()[i].range);
        return out;
    }
    static EREGION Region(int16_t first, int32_t firstVdu, int16_t last, int32_t lastVdu, int16_t topSlot = 1,
                          int16_t bottomSlot = 1)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(topSlot, first, firstVdu);
        region.SetEnd(bottomSlot, last, lastVdu);
        return region;
    }
    static uint16_t Meflag(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) ? spec.record.meflag : uint16_t(0xFFFF);
    }
    static uint16_t Newflag(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) ? spec.record.newflag : uint16_t(0xFFFF);
    }
    static int16_t Beats(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) ? spec.record.beats : int16_t(-1);
    }
};
