// The chord tool: the editing mode for chord symbols and their fretboards.
// A click on a staff opens a one-line entry field at the beat or note; Tab,
// Space and the arrows commit and move on; the handles of the drawn chords
// select, nudge, drag and delete them; the tool's menu switches the chord
// options. Dragging lives in chord_drag.h.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "resources/resource_ids.h"
#include "velmar/view/selection_list.h"

class EDIT_TEXT_BLOCK_SESSION;
struct IMTRACKER;

constexpr int32_t kChordToolId = STID_Chord;
constexpr int32_t kChordToolMenuBase = 23000;

// Undo texts of the tool's edits.
constexpr int32_t kDeleteChordsUndoId = IDS_DELETE_CHORDS_UNDO;
constexpr int32_t kNudgeChordsUndoId = IDS_NUDGE_CHORDS_UNDO;
constexpr int32_t kToggleFretboardsUndoId = IDS_TOGGLE_FRETBOARDS_UNDO;
constexpr int32_t kToggleChordPlaybackUndoId = IDS_TOGGLE_CHORD_PLAYBACK_UNDO;

// What a chord item stands for. It is kept in a name-area word of the item,
// not in its handle kind: the handle kind says how the handle is drawn, and
// every chord item shows the plain square.
enum : int16_t {
    kChordHandleSymbol = 1,             // a symbol without a shown fretboard
    kChordHandleSymbolWithFretboard = 2,
    kChordHandleFretboard = 3,
};
inline int16_t ChordItemRole(const SELECTIONS& item) { return item.extraKey6; }
inline void SetChordItemRole(SELECTIONS& item, int16_t role)
{
    item.extraKey6 = role;
    item.handleKind = kHandleSquare;
}

// Menu commands of the chord menu and the edit commands it takes.
enum : int32_t {
    kChordCmdCut = ID_EDIT_CUT,
    kChordCmdCopy = ID_EDIT_COPY,
    kChordCmdPaste = ID_EDIT_PASTE,
    kChordCmdSelectAll = ID_EDIT_SELECT_ALL,
    kChordCmdTypedEntry = 62028,
    kChordCmdMidiInput = 62029,
    kChordCmdMode2 = 62030,
    kChordCmdMode3 = 62031,
    kChordCmdMode4 = 62032,
    kChordCmdShowFretboards = 62034,
    kChordCmdUseCapo = 62035,
    kChordCmdChordBaseline = 62036,
    kChordCmdFretboardBaseline = 62037,
    kChordCmdFretboardStyle = 62038,
    kChordCmdPlayback = 62039,
};
// The chord submenu of the context menus and its commands.
constexpr uint32_t kContextMenuResource = 15000;
constexpr int32_t kChordContextSubmenu = 47;
constexpr int32_t kChordContextDelete = CTX_CHORD_DELETE;
constexpr int32_t kChordContextEditFretboard = CTX_CHORD_EDIT_FRETBOARD;
constexpr int32_t kChordContextFretboardStyle = CTX_CHORD_FRETBOARD_STYLE;

class ChordTool : public StavioTool {
public:
    ChordTool();
    bool IsEditCommandEnabled(int32_t command) override;

protected:
    // Each message reaches its chord tool handler.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& data) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnPreTranslateKey(const TM_KEYDOWN_DATA& key) override;
    bool OnMouseMove(POINT point) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnAdjustMenus(HMENU menu) override;
    bool OnAfterPaint() override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
};

// The program's chord tool, built once and entered in the tool table.
ChordTool& GetChordTool();

// ---- The handlers ----
bool ChordToolMouseDown(const TM_MOUSECLICK_DATA& click);
bool ChordToolRightMouseDown(const TM_MOUSECLICK_DATA& click);
bool ChordToolContextMenu(const TM_MOUSECLICK_DATA& data);
bool ChordToolKeyDown(const TM_KEYDOWN_DATA& key);
bool ChordToolPreTranslateKey(const TM_KEYDOWN_DATA& key);
bool ChordToolMouseMove(POINT point);
bool ChordToolMenuCommand(const TM_MENU_DATA& data);
// A command of the chord context menu on the selected chords: Delete
// deletes them, Fretboard Style... runs the tool menu's fretboard style
// step; Edit Fretboard... opens the fretboard editor on the chord of `item`
// (the one the menu was opened on), and nothing when that chord is not
// there. False for an id the menu does not carry.
bool DoChordContextCommand(int32_t command, const SELECTIONS& item);
bool ChordToolAdjustMenus(HMENU menu);
bool ChordToolAfterPaint();
bool ChordToolActivate();
bool ChordToolShowFeedback();

// ---- The entry field ----
// The field is open while it holds a text block. Its chord index is the
// tool state's entry index (GetChordEntryIndex).
class ChordEntryField {
public:
    bool IsOpen() const { return block != nullptr; }
    // Opens the text block at the page point (VVPU) with the chord's text.
    void Begin(int32_t x, int32_t y);
    // Closes the field; with commit the typed text is stored first. False
    // when the parser refused the text (with check): the field stays open.
    bool End(bool commit, bool check);
    bool Commit(bool check);
    // Reopens the field at the cursor's cell and position.
    void GoToTarget();
    // Up takes the chord stacked next above the current one at the field's
    // position, Down the next below; none makes a new chord (-1).
    void StepStacked(bool up);

    EDIT_TEXT_BLOCK_SESSION* block = nullptr;
    char startingText[64] = {};
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t position = 0;
};
ChordEntryField& GetChordEntryField();

// Whether the field handles a key and whether the key moves the cursor.
struct ChordEntryKeyClass {
    bool handled = false;
    bool moves = false;
};
ChordEntryKeyClass ClassifyChordEntryKey(const TM_KEYDOWN_DATA& key, bool textEmpty);

// Opens the field at a position of the tracker's cell for the chord index
// (a missing chord or a negative index opens a new chord). The tracker may
// be null: the field then opens at the cursor's cell.
void OpenChordEntryAt(const IMTRACKER* tracker, int32_t trackerIndex, int32_t position, int16_t chordIndex);
// Closes the field with commit and without the error check.
void EndChordEntry();
void ChordEntryGoToTarget();
void StepChordEntryStacked(bool up);

// ---- Handles, deleting, nudging, the menu ----
// Rebuilds the chord items of the selection list from the chord reports of
// the shown trackers.
void RebuildChordHandles(bool clear, bool redraw);
// Draws the chord squares at the end of a paint of the view, their
// backgrounds taken from the page as it is now drawn.
void DrawChordSquaresAfterPaint();
// Marks the partner of every marked item (the fretboard of a kind-2 symbol,
// the symbol of a fretboard).
void MarkChordPartners();
// The partner item of a chord item; -1 when none.
int32_t FindChordPartnerItem(int32_t itemIndex);
// Items of the staff measure above the index move down by one.
void RenumberChordItemsAfter(int16_t staff, int16_t measure, int16_t index);
void DeleteSelectedChords();
// Device units.
void NudgeSelectedChords(int32_t dx, int32_t dy);
void ToggleFretboardDisplay();
// The link state of the marked chords with the parts: starts at 3; 0, 1
// or 2 as the parts' copies compare.
int32_t GetMarkedChordsLinkState();
