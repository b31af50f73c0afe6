// A document of eight 4/4 measures on staves 1 and 2 (list 0, and list
// 65400 with the placeholder staff in its first slot) for the tests of the
// measure moves and the paste of measure items, with helpers that store
// measure-attached and entry-attached smart shapes and read what a measure
// holds.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "measures_document.h"
#include "score_slots.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"

class MeasureItemsDocument : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        MakeScoreSlots({1, 2});
        INSTUSED placeholder;
        placeholder.inst = int16_t(kPlaceholderStaff);
        placeholder.slotKind = kInstSlotNonStaff;
        ASSERT_TRUE(placeholder.Save(kAllStavesIUList, -1, false));
        for (int16_t staff : {int16_t(1), int16_t(2)}) {
            INSTUSED slot;
            slot.inst = staff;
            ASSERT_TRUE(slot.Save(kAllStavesIUList, -1, false));
        }
        AppendCommonTimeMeasures(8);
    }

    // A shape from (staff, left) to (staff, right) with a mark in each
    // measure of the span that exists; its id.
    static int16_t StoreShape(int16_t staff, int16_t left, int16_t right, bool entryAttached = false,
                              int32_t leftEntry = 0, int32_t rightEntry = 0)
    {
        SMARTSHAPE shape;
        shape.shapeType = entryAttached ? int16_t(1) : int16_t(11);
        shape.flag = entryAttached ? kSmartShapeNotMeasureAttached : 0;
        shape.SetLeftEndpoint(staff, left, leftEntry, 0);
        shape.SetRightEndpoint(staff, right, rightEntry, 0);
        const int16_t id = NewSmartShapeID();
        EXPECT_TRUE(shape.Save(id, 0, 0));
        for (int16_t m = left; m <= right && m <= GetMeasureCount(); ++m) {
            SmartShapeMeasMark mark;
            mark.shapeNum = id;
            EXPECT_GE(AddMeasMark(mark, m), 0);
        }
        return id;
    }

    // The shape ids the marks of a measure name, in incidence order.
    static std::vector<int16_t> MarksOf(int16_t measure)
    {
        std::vector<int16_t> ids;
        for (int16_t i = 0; i < CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure)); ++i) {
            SmartShapeMeasMark mark;
            EXPECT_TRUE(mark.Load(measure, i));
            ids.push_back(mark.shapeNum);
        }
        return ids;
    }

    static bool HasSmartShapeBit(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) && (spec.record.auxflag & kAuxflagSmartShapes) != 0;
    }

    static void StoreDetail(uint16_t tag, int16_t staff, int16_t measure, int16_t value)
    {
        const int16_t record[5] = {value};
        ASSERT_GE(CreateDetailRecord(tag, uint16_t(staff), uint16_t(measure), record), 0);
    }

    static void StoreOther(uint16_t tag, int16_t measure, int16_t value)
    {
        const int16_t record[6] = {value};
        ASSERT_GE(CreateOtherRecord(tag, uint16_t(measure), record), 0);
    }

    // Stores an expression assignment; `staffList` 0 assigns it to one staff.
    static void StoreExpression(int16_t measure, int16_t id, int16_t staff, int16_t staffList = 0)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = id;
        assign.staffAssign = staff;
        assign.staffList = staffList;
        ASSERT_GE(assign.Save(measure, -1), 0);
    }

    // (expression id, staff) of each assignment of the measure.
    static std::vector<std::pair<int16_t, int16_t>> ExpressionsOf(int16_t measure)
    {
        std::vector<std::pair<int16_t, int16_t>> out;
        for (int16_t i = 0; i < CountMeasExprAssigns(measure); ++i) {
            MEASEXPRASSIGN assign;
            EXPECT_TRUE(assign.Load(measure, i));
            out.push_back({assign.dynumber, assign.staffAssign});
        }
        return out;
    }

    static EREGION WholeMeasures(int16_t topSlot, int16_t bottomSlot, int16_t first, int16_t last)
    {
        EREGION region;
        region.SetIUList(kScoreIUList);
        region.SetStart(topSlot, first, 0);
        region.SetEnd(bottomSlot, last, kEndOfMeasure);
        return region;
    }

    static STVMUSICPOINT Point(uint16_t list, int16_t slot, int16_t measure)
    {
        STVMUSICPOINT point;
        point.iuList = list;
        point.slot = slot;
        point.measure = measure;
        return point;
    }
};
