// The ossia tool: measure ossias (anchored to a staff in a measure) and page
// ossias (anchored to a page) created, nudged and deleted, each ossia shown
// with a handle while the tool serves. The tool object forwards its messages
// to OssiaToolProc. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ITEMREF;
class SCStvToolManager;
struct IMTRACKER;
struct MeasOssiaAssign;
struct OssiaBounds;
struct OssiaHeader;
struct OssiaMusic;
struct PageOssiaAssign;
struct SELECTIONS;

constexpr int32_t kOssiaToolId = STID_Ossia;

// Undo steps of the ossia tool.
enum : int32_t {
    kUndoOssiaEdit = 55068,
    kUndoOssiaCreateMeasure = 55069,
    kUndoOssiaEditPagePosition = 55071,
    kUndoOssiaCreatePageView = 55072,
    kUndoOssiaDeleteMeasure = 62534,
    kUndoOssiaDeletePage = 62535,
    kUndoOssiaNudge = 62553,
    kUndoOssiaDragPage = 62552,
    kUndoOssiaDragMeasure = 62554,
};

// Handle kinds: the assignment record tags.
enum : int16_t {
    kMeasureOssiaHandle = 1052,
    kPageOssiaHandle = 189,
};

// The width of a new page ossia, VVPU.
constexpr int16_t kNewPageOssiaWidth = 600;

// Commands of the ossia context menu (submenu 46) and of the tool's menu.
enum : int32_t {
    kOssiaContextMenu = 46,
    kOssiaCommandEditPosition = CTX_OSSIA_EDIT_POSITION,
    kOssiaCommandEditAttributes = CTX_OSSIA_EDIT_ATTRIBUTES,
    kOssiaCommandToolHook = 54003,
    kOssiaCommandDelete = CTX_OSSIA_DELETE,
    kOssiaMenuFirstAccepted = 53122,
    kOssiaMenuSecondAccepted = 53123,
    kOssiaMenuToolHook = 53124,
};

// The dialogs the tool asks: by default the ossia frame dialog (105) and the
// two position dialogs (106, 107); a null runner puts the default back. The
// attributes dialog gets the three content records, the page (0 outside
// page view) and measure, the new flag and the attach-to-measure choice in
// and out; the position dialogs edit a copy of the assignment.
using OssiaAttributesRunner = bool (*)(OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page,
                                       int16_t measure, bool isNew, bool* attachToMeasure);
using MeasureOssiaPositionRunner = bool (*)(MeasOssiaAssign& assign);
using PageOssiaPositionRunner = bool (*)(PageOssiaAssign& assign);
void SetOssiaDialogRunners(OssiaAttributesRunner attributes, MeasureOssiaPositionRunner measurePosition,
                           PageOssiaPositionRunner pagePosition);

// The process-wide state of the tool.
struct OssiaToolState {
    int16_t shownStaff = 0;
    int16_t shownMeasure = 0;
    int16_t handlesShown = 0;
    bool itemActivation = false;
    bool attachToMeasure = false;  // the last choice of a page-view creation
};
OssiaToolState& GetOssiaToolState();

bool OssiaToolProc(int32_t message, LPARAM data);
// The scale pages are drawn at: the page's reduction times the view's
// percent over 100; 100 when the page spec does not load.
float GetPageDrawScale(int16_t page);
void RegisterOssiaToolProc(SCStvToolManager& manager);

// The content records of a new ossia showing the staff measure: size 100,
// the measure's own positioning, the default clef, the measure's key and
// meter. The composite-meter bits go into the header's flag.
void InitNewOssiaRecords(int16_t staff, int16_t measure, OssiaHeader* header, OssiaMusic* music);
// The lowest free ossia number from 1.
int16_t NewOssiaNumber();

bool ShowOssiaHandles(bool redraw);
void AddMeasureOssiaHandles(int16_t staff, int16_t measure);
bool AddPageViewOssiaHandles();
// Marks the first valid handle of the ossia; null when none shows it.
SELECTIONS* MarkMeasureOssiaHandle(int16_t staff, int16_t measure, int16_t incident);
SELECTIONS* MarkPageOssiaHandle(int16_t pageKey, int16_t incident);
// The handle of a reported ossia shown and marked, a copy of it into `copy`
// (may be null). Always true.
bool SelectOssiaHandleForItem(const ITEMREF& item, SELECTIONS* copy);
// The position dialog (with `position`) or the attributes dialog for the
// ossia; false when nothing changed. Refreshes the ossia and its handle.
bool EditMeasureOssia(int16_t staff, int16_t measure, int16_t incident, MeasOssiaAssign& record, bool position);
bool EditPageOssia(int16_t pageKey, int16_t incident, PageOssiaAssign& record, bool position);
// The attributes dialog over the ossia's three content records, stored back
// on OK; false when one is missing or the dialog was cancelled.
bool EditOssiaAttributes(int16_t arbnum, bool measureKind, int16_t number);
// Submenu 46 at the point: the command chosen, 83 when none.
int32_t ShowOssiaContextMenu(const SELECTIONS& handle, HWND window, POINT point);
bool HandleOssiaCommand(int32_t command, const SELECTIONS& handle);
// Creates a measure ossia at the device point of the current cell after the
// attributes and position dialogs; false when none was made.
bool CreateMeasureOssiaAtPoint(POINT point);
// The page-view creation at a double-click: attached to the page (600 VVPU
// wide) or, when chosen, to the cell's measure.
bool CreateOssiaInPageView(POINT point, const IMTRACKER& cell, int16_t page);
void DeleteOssiaOfHandle(const SELECTIONS& handle);
void NudgeSelectedOssiasByKey(uint32_t key);
void MoveSelectedOssias(int32_t dx, int32_t dy);

// Redraws the ossia of every marked handle of the kind and stores its report
// (replacing the one a previous drawing left). A page ossia's key is the
// page numbering that counts every part's leading blank pages; it is drawn
// on the page the view shows for that key.
// With a list, the drawn rectangle of each ossia is added to it.
void RedrawSelectedPageOssias(UpdateRectList* list = nullptr);
void RedrawSelectedMeasureOssias(UpdateRectList* list = nullptr);

// Moves the marked ossias with the mouse: one undo step from BeginDrag to
// EndDrag, even when the mouse did not move.
class OssiaDragHelper : public StvDragHelper {
public:
    explicit OssiaDragHelper(bool pageKind = false, int16_t pageKey = 0) : page(pageKind), pageKey(pageKey) {}
    bool BeginDrag(POINT start) override;
    bool Move(int32_t dx, int32_t dy);
    bool EndDrag(POINT start, POINT end, bool update) override;

    bool page = false;
    int16_t pageKey = 0;
    float scale = 100.0f;
    UpdateRectList handleRects;

private:
    void RedrawMarked();
};

// The mouse loop of an ossia drag from a click on its handle.
class OssiaDragger : public StvObjectDragger {
public:
    explicit OssiaDragger(bool pageKind, int16_t pageKey = 0) : helper(pageKind, pageKey) { dragStrategy = &helper; }
    OssiaDragHelper helper;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
};
