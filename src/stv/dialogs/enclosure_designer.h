// The enclosure designer: a modal dialog that edits one enclosure record of
// the document live (shape, margins, offsets, line width and the two option
// boxes) and puts the record back as it was when cancelled. The enclosed
// item is drawn by the caller's callback. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ENCLCALLBACK;

constexpr int kEnclosureDesignerDialog = IDD_ENCLOSURE_DESIGNER;
constexpr int kEnclosureDesignerShapeList = 1052;
constexpr int kEnclosureDesignerMarginRuleList = 1057;
// The item kind of the preview's three handles; their role is the second key
// word.
constexpr int16_t kEnclosureHandleKind = 24415;
enum : int32_t {
    kEnclosureHandleNone = 0,
    kEnclosureHandleCentre = 1,
    kEnclosureHandleHorizontal = 2,
    kEnclosureHandleVertical = 3,
};

// One run of the designer: the record it edits, the preview's fixed item
// point (page units) and its panning origin (device pixels), and the
// preview's own handle list, apart from the view's selection.
struct EnclosureDesignerData {
    uint16_t tag = 0;
    uint16_t id = 0;
    int32_t pointX = 0;
    int32_t pointY = 0;
    bool pointKnown = false;
    bool busy = false;  // a handle drag is writing the record
    SelectionList handles;
    ENCLCALLBACK* drawer = nullptr;
    int32_t originX = 0;
    int32_t originY = 0;
    bool showButton17 = false;
    bool handleStyle = true;  // handles drawn as squares; hidden while dragged
    HWND dialog = nullptr;
    // Page units per device pixel at the preview's last paint.
    double vvpuPerPixelX = 1.0;
    double vvpuPerPixelY = 1.0;
};

// What a handle drag carries: the hit handle's role (0 none) and the run.
struct EnclosureDragContext {
    int32_t role = kEnclosureHandleNone;
    EnclosureDesignerData* data = nullptr;
};

// Runs the designer on the enclosure record of the type and id; `ended17`,
// when given, answers whether the dialog ended through its button 17 (only
// shown then). False only when cancelled.
bool RunEnclosureDesigner(HWND owner, uint16_t tag, uint16_t id, ENCLCALLBACK* preview, bool* ended17);

INT_PTR EnclosureDesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Every control into the record, saved (not while a drag writes it), and the
// preview repainted.
void EnclosureDesignerApply(HWND dialog, EnclosureDesignerData& data);
// The preview control: paints the item and its handles, drags a handle or
// pans.
INT_PTR EnclosurePreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// One step of a drag by (dx, dy) device pixels; false when nothing moved
// (nothing is saved then).
bool EnclosureHandleDragStep(int32_t dx, int32_t dy, EnclosureDragContext* context);
