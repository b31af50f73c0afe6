// The slur contour dialog (template 283): the document's slur contour table
// (four span kinds, each a span, an inset and a height) edited kind by kind
// in two fields, a contour editor whose handle the user drags, and a
// preview of a short passage with a slur in the current contour. OK keeps
// the table as document options inside an undoable edit; Cancel restores
// it. The selected kind and the fields' unit are remembered for the life
// of the process. UI thread only; works on the current document.
#pragma once

#include <cstdint>

#include "velmar/options/slur_span_table.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kSlurContourDialog = IDD_SLUR_CONTOUR;
constexpr int32_t kSlurContourUndoId = IDS_SLUR_CONTOUR_UNDO;
// Items of dialog 283.
enum : int {
    kSlurContourDefault = 3,
    kSlurContourHeight = 4,
    kSlurContourInset = 5,
    kSlurContourKindCombo = 6,
    kSlurContourSpanLabel = 7,
    kSlurContourUnitCombo = 8,
    kSlurContourEditor = 9,
    kSlurContourPreview = 10,
};
// The list resources of the two combos.
constexpr int kSlurContourUnitList = 1004;
constexpr int kSlurContourKindList = 1058;
// The largest zoom of the editor, percent.
constexpr int16_t kSlurEditorMaxZoom = 400;

// One note of a preview passage.
struct SlurPreviewNote {
    int32_t role;      // 1 slur start, 2 slur end, 0 other
    int16_t duration;  // 1024 a quarter note
    int16_t pitch;     // diatonic steps from middle c
    int16_t x;         // VVPU from the measure's start
};
struct SlurPreviewMeasure {
    int16_t width;  // VVPU
    const SlurPreviewNote* notes;
    int32_t count;
};
struct SlurPreviewPassage {
    const SlurPreviewMeasure* measures;
    int32_t count;
};
// The fixed passage of a span kind (0 to 3).
const SlurPreviewPassage& GetSlurPreviewPassage(int32_t kind);

// The editor's layout for a kind: zoom and the ends of the contour (VVPU at
// that zoom, page y up from the editor's top edge).
struct SlurEditorLayout {
    int16_t zoom = 100;
    int32_t leftX = 0;
    int32_t rightX = 0;
    int32_t endY = 0;
};
// Laid out for the client size in VVPU at 100 percent; the defaults of the
// kind set the zoom, the current row the ends.
SlurEditorLayout LayOutSlurEditor(int32_t clientWidth100, int32_t clientHeight100, int32_t kind,
                                  const SlurSpanRow& row);
// The handle of a row in the layout (VVPU), and the inset and height a
// handle position gives.
void SlurHandlePosition(const SlurEditorLayout& layout, const SlurSpanRow& row, int32_t* x, int32_t* y);
void SlurRowFromHandle(const SlurEditorLayout& layout, int32_t x, int32_t y, SlurSpanRow* row);

// Where the last painted preview put its slur (VVPU of the preview): the
// centres of the two slurred notes as entry drawing reported them and the
// height of the slur's ends; `drawn` is false when a report was missing.
struct SlurPreviewEnds {
    bool drawn = false;
    int32_t startX = 0;
    int32_t endX = 0;
    int32_t y = 0;
};
SlurPreviewEnds GetLastSlurPreviewEnds();

// The remembered kind (0 to 3) and unit (0 before the first run).
int32_t GetSlurContourDialogKind();
int32_t GetSlurContourDialogUnit();
void SetSlurContourDialogMemory(int32_t kind, int32_t unit);

bool RunSlurContourDialog();
INT_PTR SlurContourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
