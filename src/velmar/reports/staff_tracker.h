// The screen trackers of a drawn page: one cell per staff per measure of each
// system, telling where that staff measure lies on screen, and the current
// tracker list that drawing fills and tools and conversions read. Each cell
// holds its tracker, the reports of the entries drawn in it and the reports
// of its measure-attached items; the list holds the cells in layout order,
// the systems, the reports that span cells or belong to pages, and the
// recording of the view's last drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "velmar/reports/staff_system_info.h"
#include "velmar/graphics/display_list.h"
#include "velmar/util/erect.h"

#include "velmar/util/stvlist.h"

#include <vector>

#include "velmar/reports/audio_clip_report.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/report_kind_lists.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"
#include "velmar/layout/iulist.h"

// A cell as a report: the staff measure under the mouse is an item of its
// own (the measure tool's, or the selection tool's for a slot that is not a
// notated staff), and its bounds are the staff measure's rectangle.
class EREGION;
struct IMTRACKER : public Report_Object {
    // The measure tool, or the selection tool for a slot that is not a
    // notated staff.
    int32_t GetOwnerToolId() const override
    {
        return nonStaffSlot == 1 ? kReportSelectionTool : kReportMeasureTool;
    }
    IMTRACKER* Clone() const override { return CloneReport(*this); }
    // Every field back to a new tracker's, then the report part emptied.
    void Reset() override;
    // Kind 2 makes the whole staff measure the current selection and draws
    // its highlight, kind 3 erases the highlight and empties the selection;
    // the other kinds redraw as any report does (staff_tracker.cpp).
    void Redraw(int32_t kind) const override;

    int16_t staff = 0;
    int16_t measure = 0;
    int16_t system = 0;
    int16_t page = 0;
    // Vertical values are in staff units and horizontal ones in system
    // units: times the staff's (system's) scale over 100 they are page VVPU.
    int32_t systemTop = 0;    // VVPU: the top of the system
    int32_t staffY = 0;       // VVPU: the staff's reference line
    int32_t topLineY = 0;     // VVPU: the top staff line
    int32_t bottomLineY = 0;  // VVPU: the bottom staff line (the barline's bottom)
    int32_t left = 0;         // VVPU: the left of the measure's music area
    int16_t width = 0;        // VVPU: the measure as laid out on screen, justification included
    // Set with the measure's geometry by the system drawing and the scroll
    // view's system walk.
    uint16_t flags = 0;        // measure flags (0x0001 split part at the end, 0x0100 first measure,
                               // 0x0200 last of the range, 0x0800 drawn)
    int16_t slot = 0;
    uint16_t staffList = 0;  // the staff list the system uses
    int32_t nonStaffSlot = 0;  // 1 when the slot is not a notated staff
    int32_t forwardRepeatWidth = 0;   // VVPU
    int32_t backwardRepeatWidth = 0;  // VVPU
    int32_t continuedOffset = 0;
    int32_t splitWidth = 0;
    int32_t barlineWidth = 0;  // VVPU: the closing barline
    int32_t cellLeft = 0;      // where the cell's area begins: the barline that opens the measure
    StaffSpec staffSpec;       // the staff's attributes in the measure
    bool hidden = false;       // the staff is hidden in the current view
    // The scale of the system, and the staff's scale within it (percent).
    float systemScale = 100.0f;
    float staffScale = 100.0f;
    // The key and time signatures drawn at the measure's start (VVPU; a
    // width of 0 when none is shown).
    int32_t keySigLeft = 0;
    int32_t keySigWidth = 0;
    int32_t keySigBottom = 0;
    int32_t keySigHeight = 0;
    int32_t timeSigLeft = 0;
    int32_t timeSigWidth = 0;
    int32_t timeSigBottom = 0;
    int32_t timeSigHeight = 0;
    // What measure drawing drew of the staff measure (1/64 VVPU); empty
    // until it is drawn.
    ERECT cellRect;
    // The horizontal stretch of the system in effect (percent) and the
    // parts of a split measure the cell shows (positions in the measure; 0
    // when the cell begins or ends with its measure).
    float stretch = 100.0f;
    int16_t splitStart = 0;
    int16_t splitEnd = 0;
    // The staff's line distance as drawn (1/64 VVPU: whole even VVPU, at
    // least 2) and its notation: 1 standard, 2 percussion, 3 note shapes, 4
    // the fourth kind (CellNotationKind).
    int32_t lineSpacing = 0;
    int32_t notationKind = 1;

    // ---- The drawn rectangle and scales (staff_tracker_device.cpp) ----
    ERECT GetDrawnRect() const { return cellRect; }
    // Unites what was drawn (1/64 VVPU) into the drawn rectangle.
    void GrowDrawnRect(const ERECT& drawn);
    // The key and time signature areas as rectangles (VVPU, y up).
    ERECT GetKeySigRect() const;
    ERECT GetTimeSigRect() const;
    // The system scale, then the staff scale.
    void GetScales(float scales[2]) const;
    // Device positions at the tracker's own scales; the drawing scales in
    // force are put back on every path. The hard displacement is not added.
    int32_t GetDeviceLeftX() const;
    int32_t GetDeviceRightX() const;
    int32_t GetDeviceCenterX() const;
    int32_t GetDeviceTopY() const;
    int32_t GetDeviceTopLineY() const;
    int32_t GetDeviceBottomLineY() const;
    int32_t GetDeviceCenterY() const;
    // The same at whatever scale the caller has set.
    int32_t DevLeftX() const;
    int32_t DevRightX() const;
    int32_t DevStaffY(int32_t yBase) const;
    int32_t DevTopLineY(int32_t yBase) const;
    int32_t DevBottomLineY(int32_t yBase) const;
    // The first and last positions (VDU) of the cell's part of the measure;
    // 0 when a split cell's measure cannot be loaded
    // (staff_tracker_measure_cell.cpp).
    int32_t GetStartVdu() const;
    int32_t GetEndVdu() const;
    // The x of a position (VDU) from the cell's left edge: exactly as
    // VduToMeasPos for a cell that shows its whole measure (the staff's own
    // time signature with applyStaff, the measure's otherwise); a cell with
    // a split start or end converts in the usable width of its measure,
    // stretched, counting from its split start.
    int32_t VduToX(int32_t vdu, bool applyStaff, int32_t minimumDuration) const;
    // Lays the layer frames of a staff measure out without a page (layer 0
    // to 3, or -1 for all four) so that the entry layout reports the cell's
    // entries; those reports land in `reports` (none kept when null).
    // MeasuringTracker is this tracker for the duration only.
    void MeasureCell(int16_t staff, int16_t measure, int16_t layer, EntryReportList* reports = nullptr);

    // ---- Positions in the cell (staff_tracker_spans.cpp) ----
    // The x of a position (VDU) of the measure, from the cell's left x; a
    // cell that continues a split measure counts from where it starts.
    int32_t XOfPosition(int32_t position) const;
    // The first and last positions (VDU) the cell shows: the whole measure
    // unless it is split at a system break.
    int32_t GetFirstPosition() const;
    int32_t GetLastPosition() const;

    // ---- The cell on the screen (velmar/measures/tracker_span_rect.cpp) ----
    // The device rectangle of the cell between two positions (VDU) of its
    // measure: from 12 VVPU above the top line to 12 below the bottom line;
    // kTrackerSpanEnd as the end reaches the end of the measure, as the start
    // gives an empty span there. The tracker's scale pair applies on top of
    // the drawing scale in force, which is put back afterwards.
    void GetSpanDeviceRect(EHRECT* out, int32_t start, int32_t end) const;
    // The device distance of a position (VDU) from the start of the measure.
    int32_t GetDeviceXOfPosition(int32_t position) const;
};
// The end of the measure in a span.
constexpr int32_t kTrackerSpanEnd = 0x7FFFFFFF;
// A staff's line spacing (1/64 VVPU) as a cell keeps it: whole VVPU (half
// away from zero), up to an even number, at least 2, times 64.
int32_t CellLineSpacing(int32_t spacing64);
// The notation kind of a staff's flag word: the first of 0x2000
// (percussion, 2), 0x200 (4) and 0x80 (note shapes, 3) that is set; else 1.
int32_t CellNotationKind(uint16_t staffFlags);
STV_LIST_RELOCATABLE(IMTRACKER);
// The tracker whose cell IMTRACKER::MeasureCell is laying out; null at all
// other times.
extern IMTRACKER* MeasuringTracker;
// Where the entry reports of the cell being measured go; null when no cell
// is measured or the measuring caller keeps none.
EntryReportList* GetMeasuringEntryReports();
// Told each layer that IMTRACKER::MeasureCell visits, before its frame is
// loaded (diagnostics and tests); empty to stop.
using MeasureCellLayerObserver = std::function<void(int16_t layer)>;
void SetMeasureCellLayerObserver(MeasureCellLayerObserver observer);

// One cell of the tracker list: the tracker, the reports of the entries
// drawn in its staff measure (in drawing order) and the reports of the
// measure-attached items drawn there (clefs, signatures, repeats, texts,
// ossias, expressions, measure numbers, audio clips, chords, fretboards),
// one list per kind.
struct IMTREPORT {
    IMTREPORT() : entries(std::make_unique<EntryReportList>()) {}
    explicit IMTREPORT(const IMTRACKER& cell)
        : tracker(cell), entries(std::make_unique<EntryReportList>()), reports(cell.staff, cell.measure)
    {
    }
    IMTREPORT(const IMTREPORT& other)
        : tracker(other.tracker),
          entries(std::make_unique<EntryReportList>(other.Entries())),
          reports(other.reports)
    {
    }
    IMTREPORT& operator=(const IMTREPORT& other)
    {
        if (this != &other) {
            tracker = other.tracker;
            Entries() = other.Entries();
            reports = other.reports;
        }
        return *this;
    }
    IMTREPORT(IMTREPORT&&) noexcept = default;
    IMTREPORT& operator=(IMTREPORT&&) noexcept = default;
    ~IMTREPORT() = default;

    // The entry reports; a cell whose list was moved away gets a new empty one.
    EntryReportList& Entries()
    {
        if (!entries)
            entries = std::make_unique<EntryReportList>();
        return *entries;
    }
    const EntryReportList& Entries() const
    {
        static const EntryReportList none;
        return entries ? *entries : none;
    }

    IMTRACKER tracker;
    // Held apart from the cell, so that the list and its reports stay where
    // they are while the cell list grows and moves its cells.
    std::unique_ptr<EntryReportList> entries;
    ReportKindLists reports;
};
STV_LIST_RELOCATABLE(IMTREPORT);

class IMTREPORTLIST {
public:
    IMTREPORTLIST() = default;
    // A copy holds every cell, report and number of the source, but is not
    // being built for a view mode (the override starts at -1); an
    // assignment copies the override too.
    IMTREPORTLIST(const IMTREPORTLIST& other) : IMTREPORTLIST(other, 0) { viewMode = -1; }
    IMTREPORTLIST& operator=(const IMTREPORTLIST& other) = default;
    IMTREPORTLIST(IMTREPORTLIST&&) = default;
    IMTREPORTLIST& operator=(IMTREPORTLIST&&) = default;
    ~IMTREPORTLIST() = default;

    // Empties the cells, their reports and the systems before a new layout
    // pass: current cell -1, page 0, bounds empty, no view-mode override.
    // The display numbers stay (tracker_list_searches.cpp).
    void Reset();

    // A new cell with empty report lists.
    void AddTracker(const IMTRACKER& tracker) { cells.Add(IMTREPORT(tracker)); }
    // The same at the cell's place in the layout order (system, measure,
    // slot) for a cell recorded out of order: the later cells move up one
    // index. Answers the new cell's index; -1 when the list cannot grow.
    int32_t InsertTracker(const IMTRACKER& tracker);
    // The cells go, and with them the reports drawn in them.
    void ClearTrackers() { cells.SetCount(0); }
    int32_t GetTrackerCount() const { return cells.GetCount(); }
    // Null outside 0 .. count - 1.
    const IMTRACKER* GetTracker(int32_t index) const;
    // The per-kind report lists of a cell; null outside 0 .. count - 1.
    ReportKindLists* GetCellReports(int32_t index);
    const ReportKindLists* GetCellReports(int32_t index) const;

    // The page the list describes and what the page drawer keeps with it.
    int16_t pageNumber = 0;
    int32_t viewMode = -1;  // while a page is drawn; -1 otherwise
    std::vector<StaffSystemInfo> systems;  // one per system laid out, in layout order
    ERECT pageRect{0, 0, 0, 0};  // device units
    ERECT drawnBounds;           // 1/64 VVPU; empty until something is drawn
    // The reports that belong to no one cell: smart shapes and ties, the
    // tuplets and staff-group items, the staff names, the texts and ossias
    // attached to pages and the pages placed on screen. Reset empties them.
    MultiReportLists multiReports;
    TrackerAuxList auxReports;
    std::vector<StaffNameReportEntry> staffNameReports;
    PageReportLists pageReports;
    PageObjectList pageObjects;
    // The recording of the last real drawing of the view; while the list is
    // current it is the screen display list (display_list_recording.h).
    DISPLIST screenDisplayList;
    void ClearSystemList() { systems.clear(); }
    std::vector<StaffSystemInfo>& GetSystemList() { return systems; }
    // The first tracker of a system measure; null when none.
    const IMTRACKER* GetSystemMeasureTracker(int16_t system, int16_t measure) const;

    // ---- Measure-attached reports, kept in the cell's per-kind lists ----
    // Audio clips find their cell by system, track staff and measure; copied
    // over the same drawing of that cell, else appended; nothing without
    // such a cell.
    void AddAudioClipReport(int16_t system, int16_t staff, int16_t measure, const AudioClip_Object& report);
    std::vector<AudioClip_Object> GetAudioClipReports(int16_t system, int16_t staff, int16_t measure) const;
    // Copied over a report of the same clef of that cell, else appended;
    // nothing for an index outside the cells. The Get forms copy the cell's
    // list out.
    void AddClefReport(int32_t trackerIndex, const Clef_Object& report);
    std::vector<Clef_Object> GetClefReports(int32_t trackerIndex) const;
    // ---- Key and time signature reports, kept as the clef reports ----
    void AddKeySigReport(int32_t trackerIndex, const Key_Sig_Object& report);
    std::vector<Key_Sig_Object> GetKeySigReports(int32_t trackerIndex) const;
    void AddTimeSigReport(int32_t trackerIndex, const Time_Sig_Object& report);
    std::vector<Time_Sig_Object> GetTimeSigReports(int32_t trackerIndex) const;
    // ---- Measure text and ossia reports, kept as the clef reports ----
    void AddMeasTextReport(int32_t trackerIndex, const Meas_Att_Text_Object& report);
    std::vector<Meas_Att_Text_Object> GetMeasTextReports(int32_t trackerIndex) const;
    // Drops the report of a staff measure's text assignment; the later
    // assignments' reports move down by one incident.
    void RemoveMeasTextReport(int32_t trackerIndex, int16_t incident);
    void AddMeasOssiaReport(int32_t trackerIndex, const Meas_Att_Ossia_Object& report);
    std::vector<Meas_Att_Ossia_Object> GetMeasOssiaReports(int32_t trackerIndex) const;
    // ---- Chord symbol and fretboard reports, kept as the clef reports ----
    void AddChordReport(int32_t trackerIndex, const Chord_Object& report);
    std::vector<Chord_Object> GetChordReports(int32_t trackerIndex) const;
    void AddFretboardReport(int32_t trackerIndex, const Fretboard_Object& report);
    std::vector<Fretboard_Object> GetFretboardReports(int32_t trackerIndex) const;
    // Drops the symbol and fretboard reports of one chord of the tracker's
    // staff measure; the later chords' reports move down by one index.
    void RemoveChordReports(int32_t trackerIndex, int16_t chordIndex);
    // ---- Measure expression reports, kept as the clef reports ----
    void AddExpressionReport(int32_t trackerIndex, const Expression_Object& report);
    std::vector<Expression_Object> GetExpressionReports(int32_t trackerIndex) const;
    // Drops the cell's report of assignment `index` showing that
    // expression; the later assignments' reports move down one index.
    void RemoveExpressionReport(int32_t trackerIndex, int16_t index, int16_t expressionId);
    // ---- Repeat sign, ending, back bracket and text repeat reports, kept as the clef reports ----
    void AddRepeatReport(int32_t trackerIndex, const Repeat_Object& report);
    std::vector<Repeat_Object> GetRepeatReports(int32_t trackerIndex) const;
    // ---- Entry reports, kept per staff measure of a system in drawing
    // order, and the tie reports (staff_tracker_entries.cpp) ----
    // Into the cell FindTracker finds for the keys; a report of an entry
    // already stored in the cell replaces it. Nothing without such a cell.
    void AddEntryReport(int16_t system, int16_t staff, int16_t measure, const ENTREPORT& report);
    // The entry reports of the cell FindTracker finds; null when there is no
    // such cell or it holds no report. The list stays where it is until the
    // cell goes.
    const EntryReportList* GetCellEntryReports(int16_t system, int16_t staff, int16_t measure) const;
    // The entry reports of a cell by index; null outside 0 .. count - 1.
    const EntryReportList* GetCellEntryReportsAt(int32_t index) const;
    // The stored report of an entry in a staff measure; null when none.
    const ENTREPORT* FindEntryReport(int16_t staff, int16_t measure, int32_t entry) const;
    // The same in the first cell in list order that holds it, staff and
    // measure 0 = any, its index into *cell when given; null for entry 0.
    const ENTREPORT* FindEntryReportCell(int16_t staff, int16_t measure, int32_t entry, int32_t* cell) const;
    // The stored reports of a staff measure in one layer (every layer for
    // kEveryReportLayer), in drawing order.
    std::vector<const ENTREPORT*> GetEntryReports(int16_t staff, int16_t measure, int16_t layer) const;
    void ClearTrackerEntryReports(int16_t system, int16_t staff, int16_t measure);
    // The stored reports of a staff measure in one layer with the system each
    // was drawn in, in drawing order.
    struct SystemEntryReport {
        int16_t system;
        const ENTREPORT* report;
    };
    std::vector<SystemEntryReport> GetSystemEntryReports(int16_t staff, int16_t measure, int16_t layer) const;
    // The drawn lyric syllables, kept per staff measure (any system).
    void AddLyricReport(const Lyric_Object& report);
    const Lyric_Object* FindLyricReport(int16_t staff, int16_t measure, int32_t entry, int16_t lyricNumber,
                                        uint16_t lyricTag) const;
    // The auxiliary report list: a report is copied there.
    void AddTieReport(const Tie_Object& report) { tieReports.push_back(report); }
    const std::vector<Tie_Object>& GetTieReports() const { return tieReports; }
    // The key and time signature rectangles of a tracker (VVPU).
    void SetTrackerKeySigBounds(int32_t index, int32_t left, int32_t right, int32_t top, int32_t bottom);
    void SetTrackerTimeSigBounds(int32_t index, int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The index of the tracker of a staff measure in a system; -1 when none.
    int32_t FindTrackerInRange(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out) const;
    // One system as smart-shape placement sees it: the measures of its first
    // and last trackers with their split flags, and its edges from the
    // system record (the trackers' left and right edges without one); false
    // when the system has no tracker (staff_tracker_spans.cpp).
    bool GetSystemSpan(int16_t system, SmartShapeSystemSpan* out) const;
    // The system of a drawn entry's stored report; 0 when none is stored.
    int16_t FindEntryReportSystem(int16_t staff, int16_t measure, int32_t entry) const;

    // ---- The system walk's records (staff_tracker_measures.cpp) ----
    // The tracker at an index, to be changed; null outside 0 .. count - 1.
    IMTRACKER* GetTrackerToChange(int32_t index);
    const std::vector<int16_t>& GetMeasureNumberTable() const { return measureNumbers; }
    // ---- The view mode stored while a page is drawn (-1: none) ----
    void SetViewMode(int16_t mode) { viewMode = mode; }
    // The stored mode, or the current music window's when none is stored.
    int16_t GetViewMode() const;

    // ---- Cells by key, the current cell and the marks (tracker_list_searches.cpp) ----
    // Binary search over the layout order with the key (system, measure,
    // slot), the system ignored when 0: true on an exact match; *position
    // is the match or the first cell greater than the key.
    bool SearchCell(int16_t system, int16_t slot, int16_t measure, int32_t* position) const;
    // The cell of a staff in a measure; -1 when none or when staff or
    // measure is not above 0. `out` (may be null) gets a copy.
    int32_t FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out) const;
    // The cell with exactly that key; -1 when none.
    int32_t FindTrackerIndex(int16_t system, int16_t slot, int16_t measure, IMTRACKER* out) const;
    // The first cell matching every key given (0 = any); -1 when none.
    int32_t FindTracker(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out) const;
    // The first cell of the measure; -1 when none.
    int32_t FindSystemTracker(int16_t measure, IMTRACKER* out) const;
    // The first cell of the staff; -1 when none.
    int32_t FindFirstStaffTracker(int16_t staff, IMTRACKER* out) const;
    // The first cell in the measure range, placeholder staves (32767) and
    // non-staff slots skipped unless accepted; -1 when none.
    int32_t FindTrackerInMeasureRange(int16_t first, int16_t last, IMTRACKER* out, bool acceptPlaceholders,
                                      bool acceptNonStaff) const;
    // The measure of the first cell with that system and measure (0 =
    // any); 0 when none.
    int16_t FindFirstCell(int16_t system, int16_t measure, IMTRACKER* out) const;
    // The system number of the n-th distinct system in list order (0 the
    // first); 0 when there are fewer.
    int16_t GetNthSystem(int32_t n) const;
    // The redraw mark (flag 0x1000) of the cells of a staff (0 = any) in a
    // measure (0 = any).
    void SetCellMarks(int16_t staff, int16_t measure, bool on);
    void SetAllCellMarks(bool on);
    int32_t CountMarkedCells() const;
    // Flag 0x80 of the cell FindTracker finds; nothing when none.
    void SetCellFrameFlag(int16_t system, int16_t staff, int16_t measure, bool on);
    // False outside 0 .. count - 1; true at once with no `out`.
    bool GetTrackerAt(int32_t index, IMTRACKER* out) const;
    // The current cell: the index (-1 when none, or when it no longer
    // names a cell) with a copy in `out`; the setter stores -1 for an index
    // outside the cells and answers what it stored.
    int32_t GetCurrentTracker(IMTRACKER* out);
    int32_t SetCurrentTracker(int32_t index);

    // The scales of the first cell of a system (0 = any) and staff (0 =
    // any): system scale, then staff scale; without such a cell both are
    // the drawing's uniform scale and the answer is false.
    bool GetCellScales(int16_t system, int16_t staff, float scales[2]) const;
    // Unites into `rect` (device units) the span of every cell the region
    // holds (by slot when the region's staff list is the cell's, else by
    // staff), from the region's start position in its start measure to its
    // end position in its end measure; true when any cell was united
    // (region_cell_rects.cpp).
    bool UnionRegionCellRects(const EREGION& region, RECT* rect) const;
    // Lays the page that holds the measure out into this list off screen
    // (a measuring-only surface; the screen's recording paused meanwhile),
    // with the drawing options given and every layer drawn, then answers
    // FindStaffTracker(staff, measure) in it. The view's scale and layer
    // switch come back exactly as they were (measuredraw/page_trackers.cpp).
    int32_t BuildOffscreenCells(int16_t staff, int16_t measure, uint16_t drawFlags = 0x200);
    // The system info of a system; null when none was laid out.
    const StaffSystemInfo* FindSystemInfo(int16_t system) const;

    // ---- Cells of measures that are not on the page (entry_report_cache.cpp) ----
    // Queries about a measure scrolled out of view are answered from a cell
    // measured off screen; such cells stay until the list is reset.
    // The cache cell of a staff measure; -1 when none was built.
    int32_t FindCacheCell(int16_t staff, int16_t measure) const;
    // Appends an empty cache cell for the staff measure; its index.
    int32_t AppendCell(int16_t staff, int16_t measure);
    // The cache cell of the staff measure, appended and measured off screen
    // (every layer) when missing; -1 for a staff or measure not above 0.
    int32_t FindOrBuildCacheCell(int16_t staff, int16_t measure);
    int32_t GetCacheCellCount() const { return cacheCells.GetCount(); }
    // Null outside 0 .. count - 1.
    const IMTREPORT* GetCacheCell(int32_t index) const;
    // A cell of the list itself by index; null outside 0 .. count - 1.
    const IMTREPORT* GetCell(int32_t index) const;
    // The report of an entry of the staff measure from its cache cell (built
    // when missing); false when the measure holds no such entry.
    bool GetCachedEntryReport(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out);

    // ---- Measure numbers shown (tracker_list_searches.cpp) ----
    // Measure m's display number at entry m (entry 0 unused): -1 for a
    // measure not counted (flag 0x1000), else the running count. Answers
    // the entries written (measure count + 1), 0 when a measure record is
    // missing.
    int32_t RebuildMeasureNumbers();
    // The table entry of a measure; the measure itself with an empty table;
    // 0 outside the table.
    int16_t GetDisplayMeasureNumber(int16_t measure) const;
    // The first measure that bears the display number; the number itself
    // with an empty table; 0 when no measure bears it.
    int16_t GetMeasureOfDisplayNumber(int16_t number) const;

private:
    // The copy constructor's body: every member as assigned.
    IMTREPORTLIST(const IMTREPORTLIST& other, int) { *this = other; }
    int32_t currentCell = -1;
    STVLIST<IMTREPORT> cells;
    STVLIST<IMTREPORT> cacheCells;
    std::vector<int16_t> measureNumbers;
    std::vector<Lyric_Object> lyricReports;
    std::vector<Tie_Object> tieReports;
};

constexpr int16_t kEveryReportLayer = -1;

// What a system drawing or walk records of one measure in its staff trackers.
struct StaffTrackerMeasure {
    int16_t page = 0;
    int16_t system = 0;
    int16_t measure = 0;
    uint16_t staffList = 0;
    int32_t top = 0;
    int32_t width = 0;          // VVPU: the measure's width as laid out
    float systemScale = 100.0f;
    int32_t stretch = 100;      // horizontal stretch, percent
    int32_t forwardRepeatWidth = 0;
    int32_t backwardRepeatWidth = 0;
    int32_t x = 0;              // the measure's start
    uint16_t flags = 0;
    int32_t continuedOffset = 0;
    int32_t splitWidth = 0;
    int32_t barlineWidth = 0;
    int32_t barlineX = 0;
    int32_t changesX = 0;       // the x before the measure's key and time changes
};

// One tracker per shown staff of a laid-out system's measure unless present.
void AddStaffTrackers(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure);
// One tracker per shown staff of the staff list for the measure of a system,
// unless the measure has them already.
void AddStaffTrackers(IMTREPORTLIST& list, int16_t page, int16_t system, int16_t measure, const IULIST& staffList);
// The heights of a laid-out system's staves (its top, each staff's
// reference line and its top line and barline bottom, by slot) in the
// trackers of the measure of the system (the scroll-type views' system
// walk, which keys its cells by staff list).
void SetStaffTrackerHeights(IMTREPORTLIST& list, int16_t system, int16_t measure, const StaffSystemInfo& info);
// Stores the measure's geometry in each of its staff trackers of the system
// (geometry.page, .system and .measure say which).
void SetStaffTrackerMeasure(IMTREPORTLIST& list, const StaffTrackerMeasure& geometry);
// The same for a measure of a laid-out system on a page.
void SetStaffTrackerMeasure(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure,
                            StaffTrackerMeasure geometry);
// The first tracker of a system measure, copied out; false when none.
bool GetSystemMeasureTracker(const IMTREPORTLIST& list, int16_t system, int16_t measure, IMTRACKER* out);

// The tracker list of the page last drawn; null when none. Not owned.
IMTREPORTLIST* GetCurrentTrackerList();
void SetCurrentTrackerList(IMTREPORTLIST* list);

// The tracker of a measure in a staff system (the first tracker of the
// measure when the system is 0) on the current tracker list, copied out;
// 0 when there is no tracker list or no such tracker, else 1.
int16_t FindNearestStaffTracker(int16_t system, int16_t measure, IMTRACKER* out);
// The same on the current tracker list; false without one.
bool UnionRegionCellRects(const EREGION& region, RECT* rect);
// Delivers a drawn entry's report when the drawing options have 0x200: to
// the current tie collector when it is measuring, and, with `store` and
// notes in the report, to the entry reports of the current tracker list.
// A drawer that knows its tracker (`list` and `item` both given) stores into
// that list under the tracker's keys instead.
void StoreEntryReport(int16_t system, int16_t staff, int16_t measure, const ENTREPORT& report, bool store,
                      IMTREPORTLIST* list = nullptr, const IMTRACKER* item = nullptr);
// The stored report of a drawn entry in the first cell of the current
// tracker list (or the given one) that holds it (staff and measure 0 =
// any), copied out with its cell when asked; false for entry 0 or when
// there is none.
bool GetEntryReport(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out, IMTRACKER* outTracker = nullptr,
                    const IMTREPORTLIST* list = nullptr);
// The drawn report of a lyric syllable on the current tracker list, copied
// out (staff and measure 0 = any): the syllable with both keys among the
// lyric reports of the first cell's report of the entry (a report without
// lyric reports sends the search on to the next cell), else among the
// syllables the list keeps apart; false when there is none.
bool GetLyricReport(int16_t staff, int16_t measure, int32_t entry, int16_t lyricNumber, uint16_t lyricTag,
                    Lyric_Object* out);
// Keeps a drawn syllable's report on the current tracker list when the
// drawing options ask for reports (0x200).
void StoreLyricReport(const Lyric_Object& report);
// The tracker of a staff measure in a system on the current tracker list;
// -1 when there is none or no tracker list.
int32_t FindTrackerInRange(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out);
// The horizontal and vertical percentages of the staff's tracker in the
// span's first measure on the current tracker list; false, with 100 and
// 100, when there is none.
bool GetTrackerScales(const SmartShapeSystemSpan& span, int16_t staff, float scales[2]);
