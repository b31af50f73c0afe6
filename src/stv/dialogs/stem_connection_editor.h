// The editor of one entry of the stem-connection table: the entry's
// character and font, its four offsets as measurements, and the index of
// the entry edited, moved through by its spin buttons. The dialog works on
// a copy of the whole table; OK stores every entry back into the document's
// table, Cancel leaves it as it was. Stems attach by the table while the
// dialog runs.
#pragma once

#include <cstdint>

#include "velmar/options/music_char_options.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kStemConnectionEditorDialog = IDD_STEM_CONNECTION_EDITOR;

enum StemConnectionEditorItem : int {
    kStemEditorPreview = 5,
    kStemEditorIndex = 11,
    kStemEditorIndexSpin = 12,
    kStemEditorCharacterButton = 13,
    kStemEditorCharacter = 14,
    kStemEditorFontButton = 15,
    kStemEditorFontText = 17,
    kStemEditorUpHorizontal = 22,
    kStemEditorUpVertical = 23,
    kStemEditorDownHorizontal = 25,
    kStemEditorDownVertical = 26,
    kStemEditorReset = 27,
};

// The zoom (percent) the preview starts at.
constexpr float kStemConnectionPreviewZoom = 1600.0f;
// Each side of the preview keeps this share (percent) of its width free.
constexpr int32_t kStemConnectionPreviewMargin = 15;
// The stems of the preview: 3.5 staff spaces (VVPU).
constexpr int32_t kStemConnectionPreviewStem = 84;

// What a new entry starts as.
constexpr uint16_t kNewStemConnectionCharacter = 192;

// The editor on entry `index` (one outside the table edits entry 0); a
// new entry starts as character 192 of the default music font with no
// offsets. True for OK. The caller holds the undoable edit.
bool RunStemConnectionEditor(HWND parent, int32_t index, bool isNew);

// Where the preview is looked at and what its paint found: the view offset
// (pixels, moved by dragging with the right button) in, the two stems'
// handle rectangles (preview pixels, grown on every side by a twelfth of
// an inch) out; empty handles when nothing was drawn.
struct StemConnectionPreviewView {
    POINT offset{0, 0};
    RECT upHandle{0, 0, 0, 0};
    RECT downHandle{0, 0, 0, 0};
};

// The preview of an entry painted through an off-screen bitmap onto the
// target: its notehead centred with the baseline on the middle row, an
// up-stem rising from the up-stem connection point and a down-stem falling
// from the down-stem point, at the zoom. An entry without a character
// leaves the area white; nothing is painted when no bitmap can be made.
void PaintStemConnectionPreview(HDC target, const RECT& client, const StemConnection& entry, float zoom,
                                StemConnectionPreviewView* view = nullptr);
// A drag of a stem's handle by (dx, dy) preview pixels at the zoom: that
// stem's horizontal and vertical offsets move with it (up is positive).
void DragStemConnection(StemConnection& entry, bool upStem, int32_t dx, int32_t dy, float zoom);
