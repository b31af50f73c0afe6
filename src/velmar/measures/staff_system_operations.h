// Work on whole staff systems of the current part: inserting empty systems
// (with their new measures), deleting systems and closing the gap in their
// numbers, spreading the systems of pages over the pages, a fixed number of
// systems per page, and the system-handle switch with the page free-space
// record that the page drawing fills.
//
// The operations with an undo id open their own edit; the redraw is left to
// the callers unless said otherwise.
#pragma once

#include <cstdint>

constexpr int32_t kUndoInsertSystems = 5168;
constexpr int32_t kUndoDeleteSystems = 5201;
constexpr int32_t kUndoSpaceSystems = 5167;
// The views' redraw hint after systems changed.
constexpr uint32_t kSystemsChangedHint = 0x1008;

// The system-keyed detail tags that move with their system numbers.
constexpr uint16_t kFirstSystemKeyedTag = 1091;
constexpr uint16_t kLastSystemKeyedTag = 1097;

// n systems of m measures before system a (appended when there is no such
// system even after a layout update); the result of the edit pair.
bool InsertSystems(int16_t before, int16_t systemCount, int16_t measuresPerSystem, bool spaceEvenly, bool freeze,
                   bool finish);
// The steps of InsertSystems up to its finishing, inside the caller's edit:
// the measures, the frozen runs and the renumbering.
void InsertSystemsInEdit(int16_t before, int16_t systemCount, int16_t measuresPerSystem, bool freeze);
// Systems a .. b go (with their measures when asked); false, with no edit
// opened, when either does not exist.
bool DeleteSystems(int16_t first, int16_t last, bool deleteMeasures, bool finish);
// The specs and system-keyed records of the systems from `first` + count on
// move down by count numbers; no edit of its own.
void ShiftSystemsUp(int16_t count, int16_t first);
// Spreads the systems of pages first .. last (0, 0: all) whose systems fill
// more than fillPercent of the page; the result of the edit pair.
bool SpaceSystemsOnPages(int16_t firstPage, int16_t lastPage, int16_t fillPercent, bool resetSpacing,
                         bool useUpdateCommand, bool forceCommand, bool skipFirstUpdate);
// k systems on each page of first .. last (pages appended as needed), then
// every page spread; nothing below 2 systems or for an empty range.
void FitSystemsPerPage(int16_t firstPage, int16_t lastPage, int16_t systemsPerPage, bool skipUpdates);
// The last system of s .. t before one whose first measure starts a page.
int16_t LastSystemBeforeNewPage(int16_t first, int16_t last);

// The whole document laid out again from page first to last (-1: the end).
void UpdateLayoutFromPage(int16_t firstPage, int16_t lastPage);

// The system-handle switch of the system-margins dialog (starts off).
bool IsSystemHandleModeOn();
void SetSystemHandleMode(bool on);
// The space left on each page as the page drawing found it: with newPass
// the record starts again; within a pass a page keeps its first value.
void RecordPageFreeSpace(int16_t page, int32_t freeSpace, bool newPass);
// 0 for a page without a value.
int32_t GetRecordedPageFreeSpace(int16_t page);
