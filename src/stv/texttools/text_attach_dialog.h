// The text attachment dialog: whether a marked text is attached to pages
// (and to which) or to one measure of one staff, and its offsets; and the
// edit that applies the choice to the text's records as one undo step
// (5618): the page-text or measure-text assignment rewritten, the text
// turned from one kind into the other, or moved to another page key or
// staff cell. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct SELECTIONS;

constexpr int32_t kTextAttachDialogId = 57374;
constexpr int32_t kTextAttachUndoId = IDS_TEXT_ATTACH_UNDO;

// The items of the dialog.
enum : int {
    kTextAttachPagesRadio = 5,
    kTextAttachMeasureRadio = 6,
    kTextAttachPagesCombo = 7,
    kTextAttachFirstPage = 8,
    kTextAttachLastPage = 10,
    kTextAttachMeasure = 11,
    kTextAttachStaffCombo = 12,
    kTextAttachHorzOffset = 21,
    kTextAttachVertOffset = 23,
    kTextAttachRightPosCheck = 25,
    kTextAttachBlockFlagCheck = 33,
};

// The pages choice of combo 7 (list 1072).
enum : int {
    kTextAttachThisPage = 1,
    kTextAttachAllPages = 2,
    kTextAttachPageRange = 3,
    kTextAttachLeftPages = 4,
    kTextAttachRightPages = 5,
};

struct TextAttachDialogData {
    PageTextAssign page;
    MeasTextAssign measure;
    uint8_t measureAttached = 0;
    int16_t staff = 1;
    int16_t measureNumber = 1;
    int16_t pageNumber = 1;  // the first page shown when a measure text opens the dialog
    uint8_t blockFlag = 0;
    DlgCombo pages;
    DlgValueCombo staves;
};

// The choice of combo 7 that a page range and side show.
int TextAttachChoiceFor(int16_t first, int16_t last, int32_t side);

// Runs the dialog on a measure text (`pageText` false) or a page text; on
// OK the edited assignment goes back, `pageText` tells which it is now, and
// staff, measure and block flag are written back.
bool RunTextAttachDialog(MeasTextAssign* measure, PageTextAssign* page, bool* pageText, int16_t* staff,
                         int16_t* measureNumber, int16_t pageNumber, uint8_t* blockFlag);

INT_PTR TextAttachDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);

// Enables the page and measure items by the choices and puts the page
// numbers in order.
void UpdateTextAttachControls(HWND dialog);

// The dialog on the text of a handle (kind 194 or 1056) and its result
// applied to the first marked text handle. False when the dialog was
// cancelled or the text's records could not be read.
bool EditTextAttachment(const SELECTIONS& handle);
