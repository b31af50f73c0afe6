// The graphic attribute dialog (247): how one placed graphic is attached
// (a page range or a staff in a measure), its offsets, its alignment, its
// size as percentages of the picture's own size, right-hand page placement
// and its file. The dialog edits a copy of the graphic's record and hands
// the result to the graphic's attach operation. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/placed/graphic_id.h"
#include "velmar/placed/graphic_records.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class XGraphic;

constexpr int32_t kGraphicAttributesDialogId = IDD_GRAPHIC_ATTRIBUTES;

enum : int {
    kGraphicAttrKind = 6,
    kGraphicAttrHeight = 8,
    kGraphicAttrWidth = 10,
    kGraphicAttrFileLabel = 11,
    kGraphicAttrFilePath = 12,
    kGraphicAttrPages = 13,
    kGraphicAttrMeasure = 14,
    kGraphicAttrRange = 15,
    kGraphicAttrFirstPage = 16,
    kGraphicAttrLastPage = 18,
    kGraphicAttrMeasureNumber = 19,
    kGraphicAttrStaff = 20,
    kGraphicAttrHorzAlign = 23,
    kGraphicAttrVertAlign = 25,
    kGraphicAttrReference = 27,
    kGraphicAttrHorzOffset = 29,
    kGraphicAttrVertOffset = 31,
    kGraphicAttrWidthPercent = 34,
    kGraphicAttrHeightPercent = 37,
    kGraphicAttrNoPageScaling = 38,
    kGraphicAttrRightPages = 40,
    kGraphicAttrRightHorzAlign = 42,
    kGraphicAttrRightHorzOffset = 44,
    kGraphicAttrRightVertOffset = 46,
    kGraphicAttrChooseFile = 53,
    kGraphicAttrNotKeptOpen = 54,
    kGraphicAttrMissing = 55,
};

// Page-range items of combo 15.
enum : int {
    kGraphicRangeItemOnePage = 1,
    kGraphicRangeItemAllPages = 2,
    kGraphicRangeItemPageRange = 3,
    kGraphicRangeItemLeftPages = 4,
    kGraphicRangeItemRightPages = 5,
};

// The percentage of the natural size a drawn size shows. A natural size of
// 0 gives no ratio; such a graphic shows 100.
int16_t GraphicSizePercent(int16_t size, int16_t natural);
// natural * percent / 100, rounded half away from zero.
int16_t GraphicSizeFromPercent(int16_t natural, int16_t percent);

// Runs the dialog on the graphic; true when the user confirmed (the graphic
// is then attached to the edited values, under a new key when the
// attachment changed). With redraw the graphic's frame is hidden and the
// graphic shown again afterwards; without (the list form) nothing is drawn.
bool EditGraphicAttributes(XGraphic& graphic, bool* changedFile, HWND parent = nullptr, bool redraw = true);
// The list form for the check-graphics dialog: the dialog opens over the
// parent, the graphic counts as having no frame and is attached to the
// edited values on OK without being drawn.
inline bool EditListedGraphicAttributes(HWND parent, XGraphic& graphic, bool* changedFile)
{
    return EditGraphicAttributes(graphic, changedFile, parent, false);
}
