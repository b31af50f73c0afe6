// A laid-out fixture for editing placed expressions: document 1 with an undo
// history and six 4/4 measures, four staves in one system (tops 1000, 700,
// 400 and 100; measures 600 wide from x 100) in a scroll view, one device
// unit per VVPU. Expressions are stored with the report their drawing
// leaves, and their handles are rebuilt from those reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../tools/chord_tool_document.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_mode.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"

// SetUp builds the measures, staves, categories, text definitions and one tracker per cell. A test
// then places expressions with Drawn, which stores an assignment and adds its report to cells, and
// gets at their handles with MarkOnly, or with HandleOf once the handles have been rebuilt. Stored
// and Reports show the two sides separately, the records and the drawing, after an edit.
class ExpressionEditingDocument : public ChordToolDocument {
protected:
    static constexpr int16_t kStaves = 4;
    static constexpr int16_t kAllMeasures = 6;
    // The plain category uses no staff list. The other one uses list 3, which holds staves 1 to 3,
    // so staff 4 is the one outside the group.
    static constexpr int16_t kPlainCategory = 40;
    static constexpr int16_t kListCategory = 41;
    static constexpr int16_t kGroupList = 3;
    // Text expressions by horizontal mode.
    static constexpr uint16_t kBeatText = 3;
    static constexpr uint16_t kLeftEdgeText = 4;
    static constexpr uint16_t kRightEdgeText = 5;
    static constexpr uint16_t kGroupText = 6;
    // Same category and horizontal mode as kBeatText under another id, for tests that need two
    // different definitions aligned alike.
    static constexpr uint16_t kOtherBeatText = 7;

    void SetUp() override
    {
        ChordToolDocument::SetUp();
        // The base fixture has already made the first kMeasures measures; only the rest are
        // appended, with 4 beats of 1024 each.
        for (int16_t m = kMeasures; m < kAllMeasures; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = int16_t(kMeasureWidth);
            record.auxflag = 4;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        for (int16_t staff = 1; staff <= kStaves; ++staff) {
            INSTUSED slot;
            slot.inst = staff;
            // Distances from the top staff: 0, -300, -600 and -900. Cell uses the same step for
            // its top lines, and the two must agree.
            slot.separ = -300 * (staff - 1);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
        ShowStaffList list(SL_TYPE_CATEGORY);
        for (int16_t staff : {1, 2, 3})
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), staff);
        // Saved before the category that refers to it, and required to get exactly the number that
        // the category will name.
        ASSERT_EQ(list.Save(kGroupList), kGroupList);
        MarkingCategory plain(kPlainCategory);
        plain.SetName("Plain");
        plain.SetUsesStaffList(false);
        ASSERT_EQ(plain.Save(kPlainCategory), kPlainCategory);
        MarkingCategory listed(kListCategory);
        listed.SetName("Listed");
        listed.SetUsesStaffList(true);
        listed.SetStaffList(kGroupList);
        ASSERT_EQ(listed.Save(kListCategory), kListCategory);
        StoreText(kBeatText, kPlainCategory, 3);
        StoreText(kLeftEdgeText, kPlainCategory, 0);
        StoreText(kRightEdgeText, kPlainCategory, 6);
        StoreText(kGroupText, kListCategory, 3);
        StoreText(kOtherBeatText, kPlainCategory, 3);
        for (int16_t m = 1; m <= kAllMeasures; ++m)
            for (int16_t staff = 1; staff <= kStaves; ++staff)
                cells.InsertTracker(Cell(staff, m));
        cells.SetViewMode(kScrollViewMode);
        // Makes cells the current list once it is filled, because the handles are rebuilt from its
        // reports.
        SetCurrentTrackerList(&cells);
        ClearSelections();
    }
    void TearDown() override
    {
        ClearSelections();
        // The base fixture's list becomes current again before cells is destroyed with this
        // object; otherwise the current list would point at a dead one.
        SetCurrentTrackerList(&trackers);
        CurrentPartID = 0;
        ChordToolDocument::TearDown();
    }

    // Staff 2 in measure 3, for example, has its top line at 700, its bottom line at 604 and its
    // left edge at 100 + 2 * 600 = 1300.
    static IMTRACKER Cell(int16_t staff, int16_t measure)
    {
        IMTRACKER t;
        t.staff = staff;
        t.slot = staff;
        t.measure = measure;
        t.system = 1;
        t.page = 1;
        t.staffList = kScoreIUList;
        t.topLineY = 1000 - 300 * (staff - 1);
        t.bottomLineY = t.topLineY - 96;
        t.left = kFirstMeasureX + (measure - 1) * kMeasureWidth;
        t.cellLeft = t.left;
        t.width = int16_t(kMeasureWidth);
        return t;
    }
    static void StoreText(uint16_t id, int16_t category, int16_t horizontalMode)
    {
        TextExprDef definition;
        definition.category = uint16_t(category);
        definition.measAlign = horizontalMode;
        definition.vertMeasAlign = 2;
        ASSERT_TRUE(definition.Save(id));
    }
    // A stored assignment and the report its drawing left, its handle point
    // at page x (and 50 above the staff top); its incidence.
    int16_t Drawn(int16_t staff, int16_t measure, uint16_t id, int32_t pageX, int32_t position = 0,
                  uint16_t flag = 0, int16_t group = 0)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(id);
        assign.staffAssign = staff;
        assign.flag = flag;
        assign.staffGroup = group;
        // The staff list is named only for a member of a group; with group 0 the assignment stands
        // alone on its staff.
        assign.staffList = group != 0 ? kGroupList : 0;
        assign.SetMeasurePos(position);
        assign.vertOff = 50;
        // Saved before the report is added, because the report carries the incidence that SaveNew
        // returns, and that links a handle to its record.
        const int16_t inci = assign.SaveNew(measure);
        EXPECT_GE(inci, 0);
        AddReport(staff, measure, inci, assign, pageX);
        return inci;
    }
    void AddReport(int16_t staff, int16_t measure, int16_t inci, const MEASEXPRASSIGN& assign, int32_t pageX)
    {
        const IMTRACKER t = Cell(staff, measure);
        Expression_Object report(staff, measure, assign.GetMeasurePos(), assign.horzVvpuOff, assign.vertOff);
        report.assignmentInci = inci;
        report.expressionId = assign.dynumber;
        report.flag = assign.flag;
        report.staffGroup = assign.staffGroup;
        // The flag counts layers from 1 and keeps 0 for no layer, while the report counts from 0
        // and uses -1. Layer bits of 2 thus give index 1.
        const int16_t layerBits = int16_t(assign.flag & kExprAssignLayerMask);
        report.layerIndex = layerBits != 0 ? int16_t(layerBits - 1) : int16_t(-1);
        report.placement.scales.CaptureCurrent();
        // Placements are in 64ths of a unit: page x 400 becomes 25600, and on staff 1 the y of
        // 1050 becomes 67200.
        report.placement.x = pageX * 64;
        report.placement.y = (t.topLineY + 50) * 64;
        // Y grows upwards, so the top is the larger number. On staff 1 the box runs from 1070 down
        // to 1040 and is 30 wide, with the handle point on its left edge.
        report.bounds = FRECT(float(pageX), float(t.topLineY + 70), float(pageX + 30), float(t.topLineY + 40));
        cells.AddExpressionReport(cells.FindStaffTracker(staff, measure, nullptr), report);
    }
    static SELECTIONS* HandleOf(int16_t staff, int16_t measure, int16_t inci = -1)
    {
        // With a negative inci the first expression handle of the cell is taken; otherwise
        // staffWord must equal the incidence. Null means that no handle matches.
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
            if (item->itemKind == kExpressionHandleKind && item->staff == staff && item->measure == measure &&
                (inci < 0 || item->staffWord == inci))
                return item;
        return nullptr;
    }
    // Rebuilt, with only the given handle marked.
    static SELECTIONS* MarkOnly(int16_t staff, int16_t measure, int16_t inci = -1)
    {
        // The handle is looked up after the rebuild, so it belongs to the current reports. If none
        // matches, everything stays unmarked and null is returned.
        RebuildExpressionHandles();
        UnmarkAllSelections();
        SELECTIONS* handle = HandleOf(staff, measure, inci);
        if (handle)
            handle->marked = true;
        return handle;
    }
    static std::vector<MEASEXPRASSIGN> Stored(int16_t measure)
    {
        std::vector<MEASEXPRASSIGN> found;
        for (int16_t i = 0; i < 20; ++i) {
            MEASEXPRASSIGN assign;
            // Stops at the first incidence that does not load, so records after a gap would not be
            // listed, and at most 20 are read.
            if (!assign.Load(measure, i))
                break;
            found.push_back(assign);
        }
        return found;
    }
    std::vector<Expression_Object> Reports(int16_t staff, int16_t measure) const
    {
        return cells.GetExpressionReports(cells.FindStaffTracker(staff, measure, nullptr));
    }
    static bool HasExpressionFlag(int16_t measure)
    {
        MSPEC spec;
        // False both for a measure that cannot be loaded and for one whose expression flag is
        // clear.
        return spec.Load(measure) && (spec.record.meflag & kMeflagExpressions) != 0;
    }

    // The tracker list for all 24 cells, separate from the base fixture's trackers and current
    // from SetUp to TearDown.
    IMTREPORTLIST cells;
};
