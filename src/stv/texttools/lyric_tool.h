// The lyric tool: lyrics edited on the score in one of six modes, chosen by
// menu commands: assigning the current syllable by clicks (a run with
// Ctrl), typing syllables under the notes, copying a region's lyric to a
// clicked place, selecting and moving syllables, lengthening word
// extensions, and shifting syllables along the notes. Every edit is one
// undo step. One instance lives in the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "resources/resource_ids.h"

// The tool's modes and the commands that choose them.
enum LyricToolMode : int32_t {
    kLyricModeAssign = 0,
    kLyricModeType = 1,
    kLyricModeCopy = 2,
    kLyricModeSyllables = 3,
    kLyricModeExtensions = 4,
    kLyricModeShift = 5,
};
constexpr int32_t kLyricModeCommands[6] = {
    ID_LYRICS_CLICK_ASSIGNMENT, ID_LYRICS_TYPE_INTO_SCORE,        ID_LYRICS_CLONE_LYRICS,
    ID_LYRICS_ADJUST_SYLLABLES, ID_LYRICS_ADJUST_WORD_EXTENSIONS, ID_LYRICS_SHIFT_LYRICS};
// The mode a command chooses; -1 for any other command.
int32_t LyricModeOfCommand(int32_t command);

// The undo steps of the tool.
enum : int32_t {
    kUndoLyricAssign = 5311,
    kUndoLyricDrag = 5312,
    kUndoLyricExtensionDrag = 5313,
    kUndoLyricCopy = 5314,
    kUndoLyricShift = 5317,
    kUndoLyricDelete = 5318,
    kUndoLyricExtensionDelete = 5319,
    kUndoLyricResetOffset = 5320,
    kUndoLyricNudge = 5321,
    kUndoLyricExtensionNudge = 5322,
    kUndoLyricPlacement = 5323,
};

// The syllable placement commands: alignment 0-3 and justification 0-3
// of the marked syllables' entries.
constexpr int32_t kLyricAlignCommands[4] = {18017, 18018, 18019, 18020};
constexpr int32_t kLyricJustifyCommands[4] = {58545, 18014, 18015, 18016};
// The document's verse, chorus and section number switches.
constexpr int32_t kLyricVerseNumbersCommand = ID_LYRICS_SHOW_VERSE_NUMBERS;
constexpr int32_t kLyricChorusNumbersCommand = ID_LYRICS_SHOW_CHORUS_NUMBERS;
constexpr int32_t kLyricSectionNumbersCommand = ID_LYRICS_SHOW_SECTION_NUMBERS;
constexpr int32_t kLyricAlwaysEnabledCommand = 58548;

// The Edit commands the tool enables.
enum : int32_t {
    kLyricEditCut = ID_EDIT_CUT,
    kLyricEditCopy = ID_EDIT_COPY,
    kLyricEditPaste = ID_EDIT_PASTE,
    kLyricEditSelectAll = ID_EDIT_SELECT_ALL,
};

// The tool's own commands: the lyric window shown, and the dialogs of the
// shift mode's method, of the lyric worked on, of the lyric window's
// settings and of the lyrics exported as text.
enum : int32_t {
    kLyricWindowCommand = ID_LYRICS_EDIT_LYRICS,
    kLyricShiftOptionsCommand = ID_LYRICS_SHIFT_LYRICS_OPTIONS,
    kLyricChooseCommand = ID_LYRICS_SPECIFY_CURRENT_LYRIC,
    kLyricWindowOptionsCommand = ID_LYRICS_LYRIC_WINDOW_OPTIONS,
    kLyricExportCommand = ID_LYRICS_EXPORT_LYRICS,
};
// The tool's menu, with the mode commands and the commands above.
constexpr int32_t kLyricToolMenuId = 18500;

// The text style commands the tool takes while it is current.
constexpr int32_t kLyricTextStyleCommands[] = {
    29607, 29640, 29641, 29642, 29643, 29644, 29645, 29646, 29647, 29648, 29649, 29650, 29651,
    29652, 29653, 29654, 29655, 29660, 29661, 29662, 29663, 29670, 34043, 62008, 62009,
};

class ITEMREF;
class TEXT_STYLE_MASK;
struct SELECTIONS;
struct TEXTSTYLE;

// The style the text menu shows for lyrics, and which of its fields are
// uniform: the selection of the syllable being typed, else that of the
// lyric window's editor when the window exists, else the default font of
// the current lyric kind, one style throughout.
void GetLyricTextMenuStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask);
// Enables the text style commands in the menu and ticks its size and style
// items by the style of GetLyricTextMenuStyle.
void LyricAdjustTextMenu(HMENU menu);
// Whether the command is one of the text style commands the tool takes.
bool IsLyricTextStyleCommand(int32_t command);
// Carries out a text style command on the syllable being typed, else the
// lyric window's text, else the current lyric kind's default font; false
// when the command is not one of them.
bool DoLyricTextStyleCommand(int32_t command);

// A clicked or picked lyric item becomes the tool's: the tool switches to
// the mode, a word extension or hyphen becomes the current lyric shape, a
// syllable makes its cell current (and in typing mode its lyric), and in
// the syllable and extension modes its handle is marked (copied out when
// asked). False for an item that is neither.
bool TakeLyricItemReference(const ITEMREF& item, bool* isWordExtension, bool* isHyphen, int32_t mode,
                            SELECTIONS* copy);

class LyricTool : public StavioTool {
public:
    LyricTool(int32_t toolId, int32_t toolMenuId);

    bool IsEditCommandEnabled(int32_t command) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnKeyUp(const TM_KEYDOWN_DATA& key) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnSelectAll() override;
    // The Edit commands, the placement commands (mode 3 with marked
    // syllables, checked when all agree), the number switches and the
    // mode commands (the current one checked), the lyric window's command
    // (checked while it shows), and the text style commands.
    bool OnAdjustMenus(HMENU menu) override;
    // No tool procedure stands behind the lyric tool: it takes its own
    // activation, so that its commands and keys pass the input check.
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    // After an undo or a redo the lyric text may differ from the snapshot
    // the syllable tracking compares with.
    bool OnAfterUndoCommand(int32_t value) override;
    bool OnAfterRedoCommand(int32_t value) override;
    // A picked syllable deleted, reset or nudged as the syllable mode's keys
    // do; the mode is the same afterwards.
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemBackspace(ITEMREF* item) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    // A picked syllable dragged: its handle is marked and follows the drag,
    // the offset is written at the end as one undo step; a picked word
    // extension makes the mode the extensions' and is left to the
    // framework.
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;

    bool IsNudgePending() const { return nudgePending; }

private:
    bool ClickAssign(const TM_MOUSECLICK_DATA& click);
    bool ClickType(const TM_MOUSECLICK_DATA& click);
    bool ClickCopy(const TM_MOUSECLICK_DATA& click);
    bool ClickSelect(const TM_MOUSECLICK_DATA& click);
    bool ClickShift(const TM_MOUSECLICK_DATA& click);
    bool KeyType(const TM_KEYDOWN_DATA& key);
    bool KeySyllables(const TM_KEYDOWN_DATA& key);
    bool KeyExtensions(const TM_KEYDOWN_DATA& key);
    bool ItemKey(const ITEMREF& item, uint32_t key);
    // The lyric window and the dialogs; false for any other command.
    bool RunLyricCommand(int32_t command);

    bool nudgePending = false;
    int32_t modeBeforeDrag = 0;
};
