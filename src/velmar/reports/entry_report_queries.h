// What the tools read back from the drawn entry reports: the positions of the
// entries of a staff in a measure.
//
// So far, until the screen trackers and the tracker list exist: the
// drawn entries are asked of a lookup that whoever draws installs (the tracker
// list, later; a test now). Without a lookup nothing is drawn.
#pragma once

#include <cstdint>

#include "velmar/records/layers.h"
#include "velmar/util/music_point.h"
#include "velmar/util/stvlist.h"

class UpdateRectList;

// kEveryLayer (records/layers.h) passes every layer.

// Appends to `out` the VDU positions of the drawn entries of one staff in one
// measure that pass the layer filter; false, nothing appended, when the staff
// has no drawn cell for that measure.
using DrawnEntryVDUsLookup = bool (*)(int16_t staff, int16_t measure, int16_t layerFilter,
                                      STVLIST<int32_t>& out);
// Installs the lookup (null removes it).
void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup);

// Appends the positions of the drawn entries of the point's staff (the staff
// in its slot of its list) in its measure that pass the layer filter, then
// sorts the whole list ascending (equal values kept, also when nothing was
// found). True when the staff has a drawn cell for that measure.
// Without an installed lookup the cell of the current tracker list answers.
bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter);
// The positions an item can attach to in the point's staff measure: the
// drawn entries', every beat below the measure's duration and, with
// `addEnd` and a cell on screen, the end (the measure's duration in an
// empty cell, else where the last drawn entry ends); sorted, equal values
// kept. No beats for a beat duration of 0 or less.
void CollectAttachmentVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter, bool addEnd);

class ENTREPORT;
struct IMTRACKER;
struct IMTREPORT;
class IMTREPORTLIST;

// A voice filter below 0 passes both voices; 0 only voice-1 entries, 1 only
// voice-2 entries.
constexpr int16_t kEveryVoice = -1;

// The reports at one position of a staff measure, appended to `out` (the
// cell's stored report, the hidden one note-less): the first report at the
// position in the layer and voice (every layer's with filter -1), or with an
// offset n above 0 the report n - 1 places after it in the cell. With `snap`
// the position is first moved to the nearest place an item can attach to.
// Entries whose flag word has the grace bit are passed over unless an offset
// takes them. True when anything was appended.
bool CollectCellEntryReports(int32_t cellIndex, const IMTRACKER& tracker, int16_t layerFilter, int32_t position,
                             STVLIST<ENTREPORT>& out, int32_t offset, bool snap, bool voiceTwo);
// The same for the staff's cell in the measure on the current tracker list.
bool CollectEntryReports(int16_t staff, int16_t measure, int16_t layerFilter, int32_t position,
                         STVLIST<ENTREPORT>& out, int32_t offset, bool snap, bool voiceTwo);
// The same for a cell given by index, voice 1; false for a negative index.
bool CollectEntryReportsAt(int32_t cellIndex, int16_t layerFilter, int32_t position, STVLIST<ENTREPORT>& out,
                           int32_t offset, bool snap);

// The stored report of an entry in the first cell of the current tracker
// list that holds it (staff and measure 0 = any), its cell copied out when
// asked; null for entry 0, without a list or a report. Valid until the list
// changes.
const ENTREPORT* FindTrackerOfEntry(int16_t staff, int16_t measure, int32_t entry, IMTRACKER* outTracker);
// The stored report of an entry in one cell; null for a negative index.
const ENTREPORT* FindTrackerEntryReport(int32_t cellIndex, int32_t entry, IMTRACKER* outTracker);

// The report of an entry wherever it can be had: 1 when the stored report is
// on the drawn page (the current tracker list), 2 when it was found in the
// list's cell of the measure measured off the page (built once), 0 when the
// entry is in neither or there is no list.
int32_t GetEntryReportAnywhere(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out);
// The report of an entry from a given list (a temporary one when null),
// emptied first with `reset`; when the list has no cell of the staff measure
// the measure's page is laid out into it off screen. False for entry 0 or
// when the entry has no report there.
bool GetEntryReportFromList(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out, IMTRACKER* outTracker,
                            bool reset, IMTREPORTLIST* list);

// Redraws the report rectangle of an entry found on the current tracker list
// in a redraw kind, its device rectangle into `list` when given; nothing
// when the entry has no report.
void RedrawEntryReport(int16_t staff, int16_t measure, int32_t entry, int32_t kind, UpdateRectList* list);
// Redraws the entry's note reports (only those with the note id unless it
// is 0) in a redraw kind.
void RedrawEntryNotes(int16_t staff, int16_t measure, int32_t entry, int16_t noteId, int32_t kind);

// One report of a walk: the system of its cell (0 for a cell measured off
// the page), the measure, the cell's scale pair (percent: system, staff),
// whether it was taken from the drawn page, and the staff's origin (the
// cell's reference height, 0 off the page). False ends the walk.
using EntryReportWalkCallback = bool (*)(const ENTREPORT& report, int16_t system, int16_t measure,
                                         const float scales[2], bool fromPage, int32_t staffOrigin, void* context);
// The same as an object; its Visit is called instead of a callback.
class EntryReportVisitor {
public:
    virtual ~EntryReportVisitor() = default;
    virtual bool Visit(const ENTREPORT& report, int16_t system, int16_t measure, const float scales[2],
                       bool fromPage, int32_t staffOrigin) = 0;
};
// Whose reports a cell walk reads: a drawn cell's, or a cell's measured off
// the page.
enum EntryWalkMode : int32_t { kEntryWalkScreen = 0, kEntryWalkCache = 1 };
// One cell's step of the range walk: the cell's reports in order that pass
// the layer and voice filters, are shown (unless hidden ones are included)
// and have an entry number. With `resolveSplit`, a report of a cell showing
// part of a split measure is replaced by its stored report anywhere on the
// current list, and rests are walked like notes; without it a rest on a
// drawn cell ends the whole walk with false.
// True on a cell without reports; else the callback's last answer.
bool ForEachCellEntryReport(const IMTREPORT& cell, int16_t staff, int16_t measure, int16_t layerFilter,
                            int16_t voiceFilter, bool includeHidden, EntryWalkMode mode, bool resolveSplit,
                            EntryReportWalkCallback callback, void* context);
// Calls the callback, in order, for the entry reports of one staff in the
// measures from first to last until it answers false. A measure inside the
// drawn page's range whose drawn cell shows it whole and holds reports is
// read from that cell; any other measure (a split one too) from its cell
// measured off the page, built once and kept with the list. Nothing without
// a current list or cells. False when the walk was ended.
bool ForEachEntryReportInRange(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layerFilter,
                               int16_t voiceFilter, bool includeHidden, bool resolveSplit,
                               EntryReportWalkCallback callback, void* context);
bool ForEachEntryReportInRangeObj(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layerFilter,
                                  int16_t voiceFilter, bool includeHidden, bool resolveSplit,
                                  EntryReportVisitor& visitor);
