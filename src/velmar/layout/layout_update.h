// Keeping the stored layout current. A layout pass clears the parts of the
// stored layout that are to be rebuilt (page-to-system assignment, system
// measure ranges and split records, frozen runs) and walks the pages through
// the page drawer with drawing off. Editing commands, the update-layout
// command, plug-ins and the page drawer itself come through here.
#pragma once

#include <cstdint>

constexpr int32_t kMessagePrinterUnavailable = 7013;
constexpr int32_t kUndoUpdateLayout = 5333;

void DoUpdateLayoutCommand(bool forcePrinter, bool dropMeasureLocks, bool redrawAllViews);
// A layout update that note entry has put off until it is done; whoever
// needs the layout current first runs the command when it is set.
extern bool LayoutUpdatePending;
void UpdateLayout(int32_t templateFlag, int16_t firstPage, bool forcePrinter, int16_t lastPage, bool markOtherParts,
                  bool refreshView, bool outputSetUp);
void RecomputeLayout(int32_t templateFlag, int16_t firstPage, bool forcePrinter, int16_t lastPage);
void UpdateLayoutFromMeasure(bool setOptions, int16_t firstPage, int16_t lastPage, bool refillSystems,
                             bool refreshView);
void ReflowWholeLayout();
// Whether the stored layout of the current part holds the whole score once:
// pages from 1 on, each page that is not an inserted blank page starting
// with the system after the previous page's last, the systems' measures
// following one another from measure 1 to the last, no page without systems
// and no page after the one that ends the music (inserted blank pages
// aside).
bool IsPageLayoutComplete();
// The layout a print or an export draws: the score is laid out when page 1
// is missing, a layout update is pending, the part is marked for one or the
// stored layout is not complete; then systems taller than their page are
// made to fit. Afterwards the page count is the number of pages to print.
void EnsurePagesLaidOut();
// Every system taller than the room of its page gets a system scaling at
// which it fits (never below the fitting minimum; past it the staff size
// shrinks instead), and so does the page format the layout makes new
// systems from; the score is laid out again. Whether any system changed.
bool FitTallSystemsToPages();
// count 0 = every page.
void ClearLayoutFromPage(int16_t firstPage, int16_t pageCount, bool clearPageSystems, bool clearSystemMeasures);
void DeleteMeasureLocksFromPage(int16_t page);
void DeleteMeasureLocksInRange(int16_t first, int16_t last);
// The number of pages removed.
int32_t RemoveEmptyTrailingPages(bool blankPagesAreEmpty);
void DeleteOrphanPageTexts(bool ignoreBlankPages, int16_t page);
bool PartHasPage(int16_t part, int16_t page, bool ignoreBlankPages);

// Who measured the last pass: the output kind in force while the pages were
// laid out (0 before the first pass). Tests and diagnostics read it.
uint16_t GetLastLayoutOutputKind();

// What the page-reduction dialog shows and answers.
struct ResizeDialogValues {
    int16_t percent = 100;
    int16_t firstPage = 1;
    int16_t lastPage = 1;
    bool reduceBit = true;         // page flag 0x0002
    bool alsoPageFormat = true;    // ResizeAlsoPageFormat
    bool toLastPage = false;
};
// The page-reduction dialog; false when cancelled. Until the dialog exists
// its answers come from a script (none: cancelled).
bool ShowResizeDialog(ResizeDialogValues* values);
using ResizeDialogScript = bool (*)(ResizeDialogValues* values);
void SetResizeDialogScript(ResizeDialogScript script);
constexpr int32_t kUndoResizePages = 5304;
// Rescales pages from the first one as the dialog says; whether anything
// changed.
bool ResizePages(int16_t firstPage);
