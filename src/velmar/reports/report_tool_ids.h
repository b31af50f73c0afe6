// The tools that own the kinds of drawn items: a report answers one of
// these, and item messages for the item go to that tool.
#pragma once

#include <cstdint>

enum : int32_t {
    kReportNoTool = 0,
    kReportSelectionTool = 33000,
    kReportStaffTool = 33001,
    kReportKeySignatureTool = 33002,
    kReportTimeSignatureTool = 33003,
    kReportClefTool = 33004,
    kReportMeasureTool = 33005,
    kReportSimpleEntryTool = 33006,
    kReportTupletTool = 33009,
    kReportArticulationTool = 33011,
    kReportExpressionTool = 33012,
    kReportRepeatTool = 33013,
    kReportChordTool = 33014,
    kReportLyricTool = 33015,
    kReportTextTool = 33016,
    kReportPageLayoutTool = 33019,
    kReportGraphicsTool = 33072,
    kReportOssiaTool = 33074,
    kReportMirrorTool = 33075,
    kReportTieAdjustmentTool = 33314,
};
