// A smart-shape fixture with a laid-out page: staff 1 on three systems of
// two measures each (measures 1-2, 3-4, 5-6). Measure m of a system starts
// at x 100 + 200 x (its place in the system), 200 wide; the staff's
// reference line lies at y -1000 x system, its top 32 VVPU above and its
// bottom 64 below.
#pragma once

#include "smart_shape_document.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/smart_shape_reports.h"

class SmartShapeSystemPage : public SmartShapeDocument {
protected:
    void SetUp() override
    {
        SmartShapeDocument::SetUp();
        ResetSlurOptions();
        ResetSmartShapeConnectionTables();
        for (int16_t m = 1; m <= 6; ++m) {
            IMTRACKER tracker;
            tracker.system = int16_t((m + 1) / 2);
            tracker.staff = 1;
            tracker.slot = 1;
            tracker.measure = m;
            tracker.left = 100 + 200 * ((m + 1) % 2);
            tracker.width = 200;
            tracker.staffY = -1000 * tracker.system;
            tracker.topLineY = tracker.staffY + 32;
            tracker.bottomLineY = tracker.staffY - 64;
            trackers.AddTracker(tracker);
        }
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        SmartShapeDocument::TearDown();
    }

    // The span of a system (left edge 80, 20 before its first measure).
    static SmartShapeSystemSpan SystemSpan(int16_t system)
    {
        SmartShapeSystemSpan span;
        span.system = system;
        span.firstMeasure = int16_t(2 * system - 1);
        span.lastMeasure = int16_t(2 * system);
        span.left = 80;
        span.right = 500;
        return span;
    }
    static SMARTSHAPE SystemPageShape(int16_t type, bool entryAttached, SsEndPt left, SsEndPt right)
    {
        SMARTSHAPE shape;
        shape.shapeType = type;
        shape.flag = kSmartShapeTypeValid | (entryAttached ? kSmartShapeNotMeasureAttached : 0);
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        return shape;
    }
    IMTRACKER Tracker(int16_t measure) const
    {
        IMTRACKER tracker;
        trackers.FindTrackerInRange(int16_t((measure + 1) / 2), 1, measure, &tracker);
        return tracker;
    }

    IMTREPORTLIST trackers;
    StaffSpec startSpec;
    StaffSpec endSpec;
};
