// The mirror tool's dialogs: the source dialog (155) picks up to sixteen
// ranges of source entries by moving two markers over a drawn measure; the
// options dialog (153) edits a mirror's options record; the start-position
// dialog (156) and its scope dialog (157) set where an own layer frame
// starts in its measure. The two views draw real music with the engine's
// frame loading and entry drawing. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/entry/frame_options.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/frame_record.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kMirrorSourceDialogId = IDD_MIRROR_SOURCE;
constexpr int32_t kMirrorOptionsDialogId = IDD_MIRROR_OPTIONS;
constexpr int32_t kStartPositionDialogId = IDD_START_POSITION;
constexpr int32_t kStartPositionScopeDialogId = IDD_START_POSITION_SCOPE;
constexpr int kMirrorLayerList = 1017;
constexpr int16_t kMirrorRangeCount = 16;
// The scratch frame the source view shows a chosen range through.
constexpr uint16_t kMirrorScratchFrameId = uint16_t(-2);

// Items of the source dialog.
enum : int {
    kMirrorSrcRangeNumber = 10,
    kMirrorSrcView = 20,
    kMirrorSrcPreviousRange = 30,
    kMirrorSrcNextRange = 40,
    kMirrorSrcInsertRange = 50,
    kMirrorSrcDeleteRange = 60,
    kMirrorSrcPreviousStaff = 80,
    kMirrorSrcNextMeasure = 90,
    kMirrorSrcNextStaff = 100,
    kMirrorSrcPreviousMeasure = 110,
    kMirrorSrcLayerCombo = 120,
};

// Items of the options dialog.
enum : int {
    kMirrorOptFrameId = 10,
    kMirrorOptTranspose = 20,
    kMirrorOptFreezeStems = 160,
    kMirrorOptStemsUp = 170,
    kMirrorOptStemsDown = 180,
    kMirrorOptNoteList = 190,
    kMirrorOptNoteListId = 200,
    kMirrorOptRebeam = 210,
    kMirrorOptRebeamByTime = 220,
    kMirrorOptRebeamAtEntries = 230,
    kMirrorOptLostHidden = 240,
    kMirrorOptLostVoice2Hidden = 250,
    kMirrorOptLostRest = 255,
    kMirrorOptLostLabel = 256,
    kMirrorOptLostPitch = 260,
    kMirrorOptSubstitutePitch = 270,
    kMirrorOptNoLostPitch = 280,
    kMirrorOptMask = 290,
};

// Items of the start-position dialogs.
enum : int {
    kStartPosFrameId = 5,
    kStartPosCount = 7,
    kStartPosRemove = 10,
    kStartPosFirstUnit = 20,
    kStartPosLastUnit = 110,
    kStartScopeThisCell = 10,
    kStartScopeWholeMeasure = 20,
};

// One attribute box of the options dialog: checked = the bits suppressed.
struct MirrorAttributeBox {
    int item;
    uint32_t bits;
};
extern const MirrorAttributeBox kMirrorAttributeBoxes[10];

// ---- The source dialog ------------------------------------------------------

struct MirrorSourceDialogData {
    HWND view = nullptr;
    int16_t current = 0;  // index of the current range
    int16_t count = 0;
    FrameRecord* ranges = nullptr;  // the caller's array, changed in place
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t startMarker = 0;  // device x in the view; 0 = at its edge
    int32_t endMarker = 0;
    TGRAF frame;  // what the view shows
    // The view's layout (VVPU): the staff's top line, the right edge and
    // where the entries start.
    int32_t staffY = 0;
    int32_t rightEdge = 0;
    int32_t entryStart = 0;
    MeasureStaffInfo info;
};

// The range marked over the displayed frame (see the source view): the
// entry at or right of the start marker, and the one before the entry at
// or right of the end marker (the frame's last when there is none). An
// empty frame empties the current range. True when the range changed.
bool StoreMarkedRange(MirrorSourceDialogData& data);
// Range commands on the data: 50 inserts an empty range at the current
// index (the last one dropped), 60 deletes the current one (the ranges
// after it move down, the last becomes empty).
void InsertMirrorRange(MirrorSourceDialogData& data);
void DeleteMirrorRange(MirrorSourceDialogData& data);
// Loads the frame the view shows: the current range through the scratch
// frame, else the current layer's frame of the source cell. Lays the
// entries out over the view's width. False when nothing could be loaded
// (the view then shows an empty staff).
bool LoadMirrorSourceFrame(MirrorSourceDialogData& data, int32_t clientWidth, int32_t clientHeight);
INT_PTR MirrorSourceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Dialog 155 over the caller's ranges (changed in place only on OK). The
// drawing scales (100 while it runs), the origin and the current layer are
// put back afterwards.
bool RunMirrorSourceDialog(HWND parent, FrameRecord* ranges, int16_t count, int16_t staff, int16_t measure);

// ---- The options dialog -----------------------------------------------------

struct MirrorOptionsDialogData {
    uint16_t frameId = 0;
    FrameOptionsRecord options{};
    int32_t trackerIndex = -1;
    bool readOnly = false;

    // The options into the controls, with the flags made consistent.
    void UpdateControls(HWND dialog);
};
// One command of the dialog on the data (the controls then updated).
void MirrorOptionsCommand(HWND dialog, MirrorOptionsDialogData& data, int item);
INT_PTR MirrorOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Dialog 153 over a copy; the record is written back only on OK.
bool RunMirrorOptionsDialog(HWND parent, uint16_t frameId, FrameOptionsRecord* options, int32_t trackerIndex,
                            bool readOnly);

// ---- The start-position dialogs -----------------------------------------------

// The unit (VDU) of a unit button; 1024 for any other item.
int32_t StartPositionUnitOfButton(int button);
// The first unit from 2048 down that divides the position: its count and
// button; 0 or none dividing: 1 of button 40.
void DecomposeStartPosition(int32_t position, int32_t* count, int* button);
struct StartPositionDialogData {
    int32_t position = 0;
    int16_t frameId = 0;
    int checkedUnit = 0;
};
INT_PTR StartPositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Dialog 156; the position is written back only on OK (10 gives 0).
bool RunStartPositionDialog(HWND parent, int32_t* position, int16_t frameId);
// Dialog 157: 10 (this cell), 20 (every cell of the measure) or 0.
int32_t RunStartPositionScopeDialog(HWND parent);

// ---- Music in a control -------------------------------------------------------

// The frame of the staff measure (current layer) by id, laid out over
// `width` (VVPU) for drawing in a control: key and time signature of the
// cell, the staff's transposition, the clef in effect and the staff's
// attributes. Entries before a non-zero stop entry are marked (0x8000).
bool LoadFrameForDisplay(int16_t staff, int16_t measure, TGRAF& frame, uint16_t frameId, int32_t stopEntry,
                         int32_t width, const MeasureStaffInfo& info);
// Staff lines across the client rectangle at staffY (VVPU, y up from the
// control's bottom) and, when the frame has entries, the entries from
// xOrigin on.
void DrawFrameInControl(HWND control, HDC dc, TGRAF& frame, const RECT& client, int32_t staffY, int32_t xOrigin,
                        int16_t staff, int16_t measure, const MeasureStaffInfo& info);
