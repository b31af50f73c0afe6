// The ossia frame dialog: which staff measure an ossia frame shows and at
// which size, its own clef, key and time signature, its closing barline, its
// bracket list, the items of its staff it hides, its margins, and whether it
// is attached to a measure or to a page. The ossia tool opens it when it
// creates or edits a frame. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct OssiaBounds;
struct OssiaHeader;
struct OssiaMusic;

constexpr int32_t kOssiaDialogId = IDD_OSSIA;

// Items of the dialog.
enum : int {
    kOssiaAttachMeasure = 6,
    kOssiaMeasureShown = 7,
    kOssiaAttachPage = 8,
    kOssiaPageShown = 9,
    kOssiaSourceStaff = 11,
    kOssiaSourceMeasure = 13,
    kOssiaShapeListId = 15,
    kOssiaEditShapeList = 16,
    kOssiaKeyButton = 17,
    kOssiaTimeButton = 18,
    kOssiaClefDisplay = 20,
    kOssiaClefButton = 21,
    kOssiaFirstBarlineRadio = 23,  // 23 to 29
    kOssiaLastBarlineRadio = 29,
    kOssiaShowRepeats = 32,
    kOssiaShowExpressions = 33,
    kOssiaShowLeftBarline = 34,
    kOssiaShowStaffLines = 35,
    kOssiaShowKey = 36,
    kOssiaShowTime = 37,
    kOssiaShowClef = 38,
    kOssiaPercent = 41,
    kOssiaTopMargin = 44,
    kOssiaLeftMargin = 46,
    kOssiaRightMargin = 48,
    kOssiaCenterPull = 50,
};

// The room the dialog gives the bracket list editor.
constexpr int kOssiaShapeListCapacity = 16;

// What the dialog edits: the ossia's music record (its assignment of staff,
// measure, size and hidden items), its header (the frame's clef, key, time
// signature, barline and bracket list) and its bounds (the margins). They
// are written only when OK is pressed.
struct OssiaDialogData {
    OssiaMusic* assignment = nullptr;
    OssiaHeader* frame = nullptr;
    OssiaBounds* margins = nullptr;
    int barlineRadio = 0;
    int16_t key = 0;
    bool attachToMeasure = true;
    int16_t measure = 0;
    int16_t page = 0;
    bool choiceAllowed = false;
    DlgValueCombo staffCombo;
};

// The radio of a barline kind (bits 4-7 of the header's flag word) and back.
int OssiaBarlineRadio(uint16_t kind);
uint16_t OssiaBarlineOfRadio(int radio);

INT_PTR OssiaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Runs dialog 105 over the three records; true on OK, the records then
// updated. Page attachment is offered only in page view; there, when the
// choice is not allowed, the attachment stays as it came in. The attachment
// flag is always handed back (in scroll view: attached to the measure).
bool RunOssiaDialog(HWND parent, OssiaMusic* assignment, OssiaHeader* frame, OssiaBounds* margins, int16_t page,
                    int16_t measure, bool choiceAllowed, bool* attachToMeasure);
