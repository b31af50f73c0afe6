// The smart shape tool while it is active: one state holding the shape
// being edited in three copies, the tool's flags, and the procedure that
// receives every message of the tool and its sub-tools.
#pragma once

#include <cstdint>

#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/stavio_tool.h"

class SCStvToolManager;
class SelectionList;
struct TM_KEYDOWN_DATA;

class SmartShapeToolState {
public:
    // True while a current shape is edited.
    uint8_t active = 0;
    SSEDIT base;
    SSEDIT saved;
    SSEDIT working;
};

// Where editing resumes in the lyric window.
struct SmartShapeResumeRecord {
    int16_t shape = 0;
    int16_t centerShape = 0;
    int16_t system = 0;
    bool operator==(const SmartShapeResumeRecord&) const = default;
};

// The tool's globals.
struct SmartShapeToolGlobals {
    SmartShapeToolState* state = nullptr;
    uint8_t hosted = 0;       // quiet: no handles drawn
    uint8_t lyricWindow = 0;  // the tool runs for the lyric window
    SmartShapeResumeRecord resume;
};
extern SmartShapeToolGlobals SmartShapeTool;

// Undo texts.
constexpr int32_t kSsNudgeUndoId = 5485;
constexpr int32_t kSsSlurSettingUndoId = 5487;

bool ActivateSmartShapeTool();
bool DeactivateSmartShapeTool();
// Ends editing of the current shape: the active flag cleared, the working
// copy reset, the non-body handles unmarked and hidden.
void EndShapeEditing(bool redraw);
void SetShapeResumeRecord(int16_t shape, int16_t centerShape, int16_t system);
// The message procedure of the smart shape tool and its sub-tools.
bool SmartShapeToolProc(int32_t message, LPARAM value);
void RegisterSmartShapeToolProcs(SCStvToolManager& manager);

bool SmartShapeToolKeyDown(const TM_KEYDOWN_DATA& key);
// Backspace: the manual adjustments of the edited shape, or else of every
// marked shape, removed in one undoable edit; true when any changed.
bool ResetSmartShapeAdjustments();
bool HandleSmartShapeMenuCommand(int32_t command);
// Moves the mark to the next (or, with `backwards`, the previous) handle in
// tab order; false when nothing is marked.
bool TabToNextSmartShapeItem(SelectionList& list, bool backwards);
// Removes the selection items of a shape (every item for -1).
void RemoveShapeSelections(SelectionList& list, int32_t shape);
