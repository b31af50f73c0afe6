// Tie collection: ties are not drawn with their notes. While the entries of a
// pass are drawn or measured, every note that starts or ends a tie hands one
// TIEINFO to the current collector; when the pass is over, its owner has the
// collector draw every tie, in the order added, between the entry reports
// that the drawn entries left behind. So a tie is always placed from the
// final positions of both its notes, even when the second note lies in the
// next measure or on the next system.
//
// Owners: the entry-drawing context while it measures a frame for a caller
// that passes a tie origin, the placement of measure-attached expressions
// (both measuring), the page drawer and the region drawer once per system
// and the smart-shape gatherer of the tools (drawing). Each installs its
// collector with StCurrentTieCollector, which puts the previous one back on
// every way out of the pass. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/entry_report.h"
#include "velmar/records/enote.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

struct TIEALTER;

// Kinds of tie records.
enum : int32_t {
    kTieWithinFrame = 0,   // to the next entry of the same voice in the frame
    kTieIntoNextMeasure = 1,  // to the first entry of the next measure on this system
    kTieFirstHalf = 2,     // from the note to the end of the measure
    kTieSecondHalf = 3,    // from the start of the measure to the note
};
// The two ends of a tie.
enum : int16_t {
    kTieSideStart = 0,
    kTieSideEnd = 1,
};

// One tie to draw.
struct TIEINFO {
    int32_t kind;
    int32_t entryNumber;       // the entry of the tied note (the anchor)
    int32_t otherEntryNumber;  // kind 0: the entry the tie runs to; else 0
    ENOTE note;
    int32_t noteKey;           // the note's y in the staff (VVPU): finds it in the other report
    int16_t staffId;
    int16_t measure;
    int16_t layer;             // also the element colour kind of the tie
    int16_t noteIndex;
    int16_t systemId;
    float noteWidth;           // the reference notehead width when the tie was added
    int32_t staffRefY;         // the staff's reference y when the tie was added
    uint8_t hasTieAlter;       // the anchor entry carries tie alterations

    void Clear() { *this = TIEINFO{}; }
    int16_t NoteId() const { return GetNoteId(note); }
};

// What a measuring caller passes: the drawing scale pair (percent), the x at
// which the measured measure starts and its width (VVPU).
struct TieOrigin {
    float scaleX = 100.0f;
    float scaleY = 100.0f;
    int32_t left = 0;
    int32_t width = 0;
};

struct TiePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Placement types (0-11, where a tie end attaches in general) and the
// connection codes (1-16, the exact point used) of the two ends.
struct TiePlacement {
    int16_t startType = 0;
    int16_t endType = 0;
    int16_t startCode = 0;
    int16_t endCode = 0;
};

// What the special tie tool is handed to draw a tie's handles.
struct TieHandleInfo {
    int32_t entryNumber = 0;
    int16_t noteId = 0;
    int16_t endPiece = 0;
    int16_t layer = 0;
    TiePoint points[4];  // start, left control, right control, end
    uint8_t over = 0;
    uint8_t alterSetsDirection = 0;
    int16_t startOffset[2] = {};
    int16_t endOffset[2] = {};
    int16_t startCode = 0;
    int16_t endCode = 0;
    uint8_t startOffsetFromAlter = 0;
    uint8_t endOffsetFromAlter = 0;
    int16_t contour[6] = {};
};
// Installed by the special tie tool while it shows handles: whether it wants
// the ties of a layer, and the call that draws one tie's handles; null
// otherwise.
using TieHandleLayerFilter = bool (*)(int16_t layer);
using TieHandleDrawer = void (*)(const TieHandleInfo& info);
void SetTieHandleHooks(TieHandleLayerFilter filter, TieHandleDrawer drawer);

class TieCollector : public STVLIST<TIEINFO> {
public:
    // A drawing collector: scale 100/100, no origin.
    TieCollector();
    // A measuring collector for a tie origin.
    explicit TieCollector(const TieOrigin& origin);
    ~TieCollector() = default;
    TieCollector(const TieCollector&) = delete;
    TieCollector& operator=(const TieCollector&) = delete;

    // Counts pending kind-1 ties, then appends a copy: its index, -1 when
    // the list cannot grow.
    int32_t AddTie(const TIEINFO& tie);
    // Ties of measure m - 1 continue into m.
    bool HasPendingTiesFrom(int16_t measure) const { return measure == pendingMeasure + 1 && pendingCount > 0; }
    bool IsMeasuring() const { return measuring; }

    // Measuring collectors keep a copy of every drawn entry's report; a
    // drawing collector ignores the call.
    void AddEntryReport(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report);
    const ENTREPORT* FindEntryReport(int32_t entryNumber) const;
    // The report of an entry (kept, or stored in the tracker list); a hidden
    // entry's report is copied into `out`, made note-less, and `out` answered.
    const ENTREPORT* GetEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber, ENTREPORT* out) const;
    // The same, always copied into `out`; true when a report was found.
    bool CopyEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber, ENTREPORT* out) const;

    // Every collected tie, first to last.
    void DrawAllTies();
    // One tie; false only when the end point of a kind-0, 1 or 2 tie cannot
    // be placed.
    bool DrawTie(TIEINFO& tie);
    // Measuring: the origin's scales; drawing: the scale pair of the tie's
    // staff tracker (the view scale when there is none).
    void GetTieScale(const TIEINFO& tie, float* scaleX, float* scaleY) const;
    // The free end of a broken tie: the measure's end (side end, code 15) or
    // its start (side start, code 16), at the note's height.
    void GetBreakPoint(const TIEINFO& tie, const TIEALTER* alter, TiePoint* point, int16_t side, float scaleX,
                       float scaleY, int16_t* code, const ENTREPORT& anchor) const;

    bool measuring = false;
    float scaleX = 100.0f;
    float scaleY = 100.0f;
    int32_t originLeft = 0;
    int16_t originWidth = 0;
    std::vector<TEMP_ENTREPORT> keptReports;
    int16_t pendingCount = 0;
    int16_t pendingMeasure = 0;

private:
    const ENTREPORT* FindStoredReport(int16_t staffId, int16_t measure, int32_t entryNumber) const;
    // The first entry of the next measure (same staff and layer), copied.
    bool FindNextMeasureTieEnd(const TIEINFO& tie, ENTREPORT* out) const;
    // The last entry of the layer in the previous measure, copied.
    bool FindPrevMeasureTieStart(const TIEINFO& tie, ENTREPORT* out) const;
    bool MakeNextMeasureSubstitute(const TIEINFO& tie, const ENTREPORT& anchor, ENTREPORT* out) const;
};

// The collector that receives ties and entry reports; null when none.
extern TieCollector* CurrentTieCollector;

// Installs a collector as the current one for the life of the guard and
// puts the previous one back when the guard ends, on every way out.
class StCurrentTieCollector {
public:
    explicit StCurrentTieCollector(TieCollector* collector) : previous(CurrentTieCollector)
    {
        CurrentTieCollector = collector;
    }
    ~StCurrentTieCollector() { CurrentTieCollector = previous; }
    StCurrentTieCollector(const StCurrentTieCollector&) = delete;
    StCurrentTieCollector& operator=(const StCurrentTieCollector&) = delete;

    // Replaces the installed collector (the page drawer's next system); the
    // one saved at construction still comes back at the end.
    void Replace(TieCollector* collector) { CurrentTieCollector = collector; }

private:
    TieCollector* previous;
};

// The report hook of the tracker list: a drawn entry's report goes to the
// current collector when it is measuring.
void PassEntryReportToTieCollector(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report);
