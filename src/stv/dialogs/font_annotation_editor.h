// The font annotation editor: a modal dialog that shows one character of a
// font at a large zoom and lets the user set the character's six annotation
// values (reference lines and box edges, 1/64 VVPU) by typing them or by
// dragging them in the preview.
#pragma once

#include <cstdint>

#include "stv/ui/spin_control.h"
#include "velmar/graphics/font_annotation.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kFontAnnotationEditorDialog = IDD_FONT_ANNOTATION_EDITOR;
constexpr int kFontAnnotationZoomList = 1084;
constexpr int kFontAnnotationSaveQuestion = IDS_SAVE_CHANGES_MESSAGE;
constexpr int16_t kFontAnnotationMinZoom = 100;
constexpr int16_t kFontAnnotationMaxZoom = 3200;
constexpr int16_t kFontAnnotationPreviewSize = 96;
// The program cursors of the zoom trackers.
enum : int {
    kFanCursorZoomIn = 6,
    kFanCursorGrab = 13,
    kFanCursorZoomOut = 14,
    kFanCursorNoZoom = 15,
};

// Drag selection parts.
enum : int32_t {
    kFanNone = 0,
    kFanVerticalLine = 1,  // horizontal part: the vertical reference line
    kFanLeftEdge = 2,
    kFanRightEdge = 3,
    kFanHorizontalLine = 1,  // vertical part: the horizontal reference line
    kFanTopEdge = 2,
    kFanBottomEdge = 3,
};

// What the editor keeps between two openings while the program runs.
struct FontAnnotationEditorKept {
    int16_t fontId = 0;
    uint8_t character = 38;
    int16_t zoom = 100;
    bool showCell = true;
    bool showBox = true;
    bool showLines = true;
    bool hasStoredSize = false;
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    bool learnedMinimum = false;
    int32_t minWindowWidth = 0;
    int32_t minWindowHeight = 0;
    int32_t minClientWidth = 0;
    int32_t minClientHeight = 0;
};
FontAnnotationEditorKept& GetFontAnnotationEditorKept();

class FontAnnotationEditor {
public:
    FontAnnotationEditor();

    // Clamps to 100..3200; a change is selected in the zoom list (added when
    // missing) and redraws the preview.
    void SetZoom(int32_t percent);
    // The selected character's six values into their fields, and back.
    void ShowMetrics();
    void ReadMetrics();
    // When the working annotation differs from the one stored for its font:
    // asks first (string 7015) unless told not to, then writes it and stores
    // it in the list. True when it was saved.
    bool SaveIfChanged(bool withoutAsking);
    // Moves the dragged parts by a movement in 1/64 VVPU (y up); an edge
    // never passes the opposite one as last drawn.
    void DragBy(int32_t dx64, int32_t dy64);
    // Selects the line or edge under a device point of the preview and sets
    // its cursor; false when nothing is there.
    bool HitTestMetricLines(POINT point);
    // Draws the character, cell, reference lines and box into the current
    // graphics context for a preview of the given client size.
    void DrawPreview(int32_t clientWidth, int32_t clientHeight);
    // Selects a character (its low byte) and shows it.
    void SelectCharacter(int32_t code, bool erase);
    FontCharAnnotation& Entry() { return annotation.entries[character]; }
    void LayoutControls(int32_t dx, int32_t dy);
    void RedrawPreview(bool erase);

    HWND dialog = nullptr;
    HWND preview = nullptr;
    int16_t zoom = 100;
    bool busy = false;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    USpinControl spin;
    FontAnnotation annotation;
    int16_t fontId = 0;
    uint16_t effects = 0;
    uint8_t character = 38;
    int32_t dragHorizontal = kFanNone;
    int32_t dragVertical = kFanNone;
    int32_t boxLeft = 0;
    int32_t boxTop = 0;
    int32_t boxRight = 0;
    int32_t boxBottom = 0;
    bool showCell = true;
    bool showBox = true;
    bool showLines = true;
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    // Mouse tracking in the preview: the kind (0 none) and the last point.
    int32_t tracking = 0;
    POINT trackPoint = {0, 0};
    // The program cursor a zoom or grab tracker shows (0 none).
    int32_t trackerCursor = 0;

private:
    // The preview's origin in device pixels and the cell above and below the
    // baseline (VVPU), after the font is set up.
    void PreviewGeometry(int32_t clientWidth, int32_t clientHeight, int32_t* originX, int32_t* originY,
                         int32_t* ascent, int32_t* descent);
};

// The program cursor the zoom-in or zoom-out tracker shows at a zoom.
int32_t FontAnnotationZoomCursor(int32_t zoom, bool zoomIn);
// The system cursor for a hit: h 1 left, 2 right, 4 reference line, 0 none;
// v 1 top, 2 bottom, 4 reference line, 0 none. 0 when nothing was hit.
uint32_t FontAnnotationHitCursor(int32_t horizontal, int32_t vertical);

INT_PTR FontAnnotationEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
INT_PTR FontAnnotationPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);
// Runs dialog 436 over the parent for the kept font; true when closed with OK.
bool RunFontAnnotationEditor(HWND parent);
