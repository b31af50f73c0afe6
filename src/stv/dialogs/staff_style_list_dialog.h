// The list of the document's staff style definitions from which the staff
// tool picks one (template 63593), and the frame settings of a text block
// with a zoomable, draggable preview (template 389). UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/text_block.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kStaffStyleListDialog = IDD_STAFF_STYLE_LIST;
constexpr int kTextFrameDialog = 389;
constexpr int32_t kTextFrameShapeUndoId = IDS_TEXT_FRAME_SHAPE_UNDO;
constexpr int32_t kTextFrameShapeTitle = IDS_SHAPE_PICKER_TITLE;
constexpr int32_t kTextFrameShapeKind = 6;
constexpr int kTextFrameZoomList = 1005;

enum : int {
    kStaffStyleList = 5,
    kStaffStyleAltItemA = 6,  // hidden when the mode is set
    kStaffStyleAltItemB = 7,  // hidden when it is clear
    kStaffStyleEditButton = 8,
    kTextFramePreview = 5,
    kTextFrameShapeField = 7,
    kTextFrameShapeButton = 8,
    kTextFrameZoomCombo = 11,
    kTextFrameShowHandle = 12,
    kTextFrameDrawnCheck = 13,  // flag 0x200
    kTextFrameShowText = 14,
    kTextFrameXField = 17,
    kTextFrameYField = 19,
    kTextFrameLengthField = 22,
};

// One listed style: its id and name (names of 68 bytes or more are left out).
struct STYLEINFO {
    uint16_t id = 0;
    char name[68] = {};
};
static_assert(sizeof(STYLEINFO) == 70);

// The chosen staff style id; 0 without styles (no dialog is shown) or when
// the user cancels. `mode` set hides item 6, clear hides item 7.
uint16_t ChooseStaffStyleFromList(HWND parent, uint16_t currentStyle, int16_t mode);
// The styles of the current part sorted by name without regard to case.
void CollectStaffStyles(STVLIST<STYLEINFO>& list);
// The style chosen last (0 at first).
uint16_t GetLastChosenStaffStyle();
void SetLastChosenStaffStyle(uint16_t id);

// True on OK, with the 26 bytes written back only then.
bool EditTextFrame(HWND parent, TEXTBLOCK* block);
// The preview's zoom in percent, kept between openings (100 at first).
int32_t GetTextFramePreviewZoom();
// The raw text blocks the last preview painting drew with (0: none), so a
// caller can tell whether the text was drawn.
uint16_t GetTextFramePreviewTextId();
