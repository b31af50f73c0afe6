// The tuplet tool's procedure: every message of tool 33009 arrives here and
// goes on to the tuplet tool's handlers, which the tool installs; the
// procedure keeps the tool's own selection in step with view changes and
// makes and ends the drag helper of a tuplet drag. Also the tuplet ratio
// dialog (63610). UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ITEMREF;
struct TM_KEYDOWN_DATA;
struct TM_MENU_DATA;
struct TM_MOUSECLICK_DATA;
class TupletDragHelper;

constexpr int32_t kTupletToolId = STID_Tuplet;
constexpr int32_t kTupletDefinitionDialogId = IDD_TUPLET_DEFINITION;
constexpr int32_t kTupletUnitList = 1055;
constexpr int32_t kTupletDefinitionUndoId = IDS_TUPLET_CHANGE_UNDO;

// Messages the procedure takes besides the tool messages of stavio_tool.h.
enum : int32_t {
    kTupletMsgLayerChanged = 19,
    kTupletMsgViewMoved = 37,
    kTupletMsgEditItem = 39,
    kTupletMsgItemDelete = 45,
    kTupletMsgZoomChanged = 64,
};
// An activation of this kind keeps the selection through the next deactivation.
constexpr LPARAM kTupletKeepSelectionActivation = 2;

// The tool's state, shared with its handlers.
struct TupletToolGlobals {
    bool keptSelection = false;
    SelectionList selection;
    int32_t currentEntry = 0;
    bool busy = false;
};
TupletToolGlobals& GetTupletToolGlobals();

// The aux data of a tuplet's selection handle: the tuplet block of the
// item (entry number, then three words; words 1 and 2 name the tuplet).
class TUPLET_SEL_AUX_INFO : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override;
    bool AssignFrom(const SELAUXDATA& other) override;

    int32_t entry = 0;
    int16_t tupletBlock[3] = {};
    // The cell the tuplet was drawn in, the slot word its drawing reported,
    // and whether the handles come from the drawn geometry.
    int16_t measure = 0;
    int16_t slot = 0;
    uint8_t hasGeometry = 0;
};

// The second word of the item's tuplet block; 0 without tuplet aux data.
uint16_t GetSelectedTupletWord(const SELECTIONS& item);
// The third word.
uint16_t GetSelectedTupletWord2(const SELECTIONS& item);

// The handlers of the tuplet tool; a handler not installed answers false
// (the context menu: the none command).
struct TupletToolHandlers {
    bool (*activate)(LPARAM kind) = nullptr;
    bool (*keyDown)(const TM_KEYDOWN_DATA& key) = nullptr;
    bool (*menuCommand)(const TM_MENU_DATA& menu) = nullptr;
    bool (*mouseDown)(const TM_MOUSECLICK_DATA& click) = nullptr;
    bool (*contextMenu)(const TM_MOUSECLICK_DATA& click) = nullptr;
    bool (*rightMouseDown)(const TM_MOUSECLICK_DATA& click) = nullptr;
    // Finds the item's tuplet and selects it; fills `out` when given.
    bool (*selectItem)(const ITEMREF& item, SELECTIONS* out) = nullptr;
    bool (*nudge)(int32_t key) = nullptr;
    bool (*deleteTuplet)(uint32_t key, int16_t thirdKeyWord, uint16_t word, uint16_t word2) = nullptr;
    int32_t (*contextMenuCommandFor)(HWND window, int32_t x, int32_t y) = nullptr;
    bool (*contextCommand)(int32_t command) = nullptr;
    // A drag of the tool's helper: its begin (opens the undo step), each
    // step (device pixels) and its end (closes the step).
    bool (*dragBegin)(TupletDragHelper& helper, POINT start) = nullptr;
    bool (*dragBy)(int32_t reportValue, uint16_t word, uint16_t word2, int32_t dx, int32_t dy) = nullptr;
    bool (*dragEnd)(TupletDragHelper& helper) = nullptr;
};
void SetTupletToolHandlers(const TupletToolHandlers& handlers);
const TupletToolHandlers& GetTupletToolHandlers();

// The helper of one tuplet drag: the drag is one undo step from its begin
// to its end; the update list holds the tuplet's cell and its handles.
class TupletDragHelper : public StvDragHelper {
public:
    TupletDragHelper(uint16_t word, uint16_t word2) : tupletWord(word), tupletWord2(word2) {}
    bool BeginDrag(POINT start) override;
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // Hands the step (device pixels) to the tool's drag handler; false for
    // no movement.
    bool DragBy(int32_t dx, int32_t dy);

    int32_t reportValue = 0;  // the first entry of a tuplet report, else 0
    uint16_t tupletWord = 0;
    uint16_t tupletWord2 = 0;
    // The tuplet's entry and cell.
    int32_t entry = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    // The marked handles' rectangles of the last step.
    UpdateRectList handleList;
    bool undoOpen = false;
};

bool TupletToolProc(int32_t message, LPARAM data);
class SCStvToolManager;
void RegisterTupletToolProc(SCStvToolManager& manager);

// Unit combo index (1-10) to VDU, 512 outside; VDU to index, 5 outside.
int16_t TupletUnitFromIndex(int index);
int TupletIndexFromUnit(int16_t unit);

// The ratio dialog: the first four words of the definition are edited. True
// for OK; `changed` (may be null) tells whether any of them changed. On OK
// the document's default definition is stored back in an edit of its own.
bool RunTupletDefinitionDialog(HWND parent, TupletDef* def, bool* changed);
