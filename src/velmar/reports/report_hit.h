// Hit collection shared by every report list: which reports lie under a
// point or inside a rectangle, appended as item references to a result list
// the caller chooses.
#pragma once

#include <cstdint>

#include "velmar/reports/item_ref.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ENTREPORT;
class Report_Object;

// ReportKindMask: one bit per report kind of a collection.
enum : uint32_t {
    kReportKindExpression = 0x10,
    kReportKindClef = 0x8,
    kReportKindKeySig = 0x20,
    kReportKindTimeSig = 0x40,
    kReportKindChord = 0x80,
    kReportKindFretboard = 0x100,
    kReportKindMeasText = 0x400,
    kReportKindRepeat = 0x800,
    kReportKindMeasOssia = 0x1000,
    kReportKindCell = 0x40000,
    kReportKindMeasNumber = 0x200000,
    kReportKindAudioClip = 0x400000,
    // The kinds kept once for the whole view: page texts share 0x400 and
    // page ossias 0x1000 with their measure forms.
    kReportKindSmartShape = 0x2000,
    kReportKindGroupName = 0x8000,
    kReportKindGroupBracket = 0x10000,
    kReportKindGroupRepeat = 0x800,
    kReportKindTie = 0x80000,
    kReportKindTuplet = 0x100000,
    kReportKindPage = 0x800000,
};
// ReportHitOptions: an overlap with the query is a hit (else containment).
constexpr uint32_t kReportHitOverlap = 0x2000;

// The state of one collection.
struct ReportHitContext {
    ERECT query;                         // whole VVPU, y up; a point when left = right and top = bottom
    STVLIST<ITEMREF>* result = nullptr;
    const ENTREPORT* entryReport = nullptr;  // copied into every reference made
    int32_t index = -1;                  // written into every reference made
    uint8_t skip = 0;                    // nonzero: collect nothing
    uint8_t overlap = 0;                 // nonzero: an overlap is a hit, else only containment
};

// A point query hits a non-empty item rectangle that holds the point (edges
// included); a rectangle query hits an item lying wholly inside it.
bool ReportRectHit(const ERECT& query, const ERECT& item);
// Tests the report's grown rectangle in whole VVPU against the context's
// query and appends a reference to the report on a hit.
void CollectReportHit(const Report_Object& report, const ReportHitContext& context);
// Appends a reference made from a clone of the report with the context's
// entry report and index.
void AppendReportHit(const Report_Object& report, const ENTREPORT* entry, int32_t index,
                     STVLIST<ITEMREF>& result);
