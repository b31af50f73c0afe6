// The smart-shape placement dialog (dialog 57371): the window over the
// placement state. It picks a kind and a situation from a four-row list,
// shows and takes the offsets of the editable style ends in the chosen
// unit, and draws a preview of the two example notes with the shape between
// their ends, whose ends can be dragged. The end-point style tables are
// changed in place; OK stores them in the document in one undo step, Cancel
// puts the copies back. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class SmartShapePlacementState;

constexpr int32_t kSmartShapePlacementDialogId = IDD_SMART_SHAPE_PLACEMENT;
constexpr int32_t kSmartShapePlacementUndoId = IDS_SMART_SHAPE_PLACEMENT_UNDO;
constexpr int32_t kSmartShapePlacementKindStrings = IDS_SMART_SHAPE_PLACEMENT_KIND_FIRST;
constexpr int32_t kTabSlideDescriptionStrings = IDS_TAB_SLIDE_DESCRIPTION_FIRST;
// The preview is drawn at four times the page size.
constexpr float kPlacementPreviewScale = 400.0f;

// The command that opens the dialog from the main window's menu.
constexpr uint32_t kSmartShapePlacementCommand = ID_EDIT_SMART_SHAPE_PLACEMENT;
// Runs the dialog; true after OK. For the run curves are flattened at the
// finest resolution and slurs are not bent round obstacles; both settings
// are put back before anything is stored.
bool RunSmartShapePlacementDialog(HWND parent);

// The state of the dialog being run; null outside a run.
SmartShapePlacementState* GetCurrentPlacementState();

// The preview's two end points (device units of the preview) for the state's
// selected pair in a client area of the size, where a drawing of the
// preview puts them; false without a pair or without both notes drawn.
bool PlacementPreviewEnds(const SmartShapePlacementState& state, int32_t width, int32_t height, POINT* start,
                          POINT* end);
// Paints the preview of the state into the device context (white ground,
// the example notes drawn by entry drawing, the shape between their ends
// drawn by smart-shape drawing).
void PaintPlacementPreview(const SmartShapePlacementState& state, HDC dc, int32_t width, int32_t height);
