// The repeat chooser: which mark the repeat tool adds. Four buttons offer
// the built-in marks (codes -2 to -5) and a scrolling list the document's
// text repeat definitions, each row drawn in its definition's font with the
// metatool key bound to it. The answer is a code: a built-in code, a
// definition id, or 0 when cancelled. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct TM_MOUSECLICK_DATA;
class TextRepeatAssign;

constexpr int kRepeatChooserDialog = IDD_REPEAT_CHOOSER;
// Controls of the chooser.
enum : int {
    kChooserList = 80,
    kChooserScrollBar = 90,
    kChooserForwardButton = 40,  // codes -2, -3, -4, -5 on 40..43
    kChooserForwardLabel = 44,   // their labels on 44..47
    kChooserDuplicate = 11,
    kChooserMoveUp = 12,
    kChooserMoveDown = 13,
    kChooserCreate = 20,
    kChooserEdit = 30,
};
// The context command and Enter key that add a mark over the selection.
constexpr int32_t kRepeatAddAtSelectionCommand = CTX_REPEAT_ADD_AT_SELECTION;

struct RepeatChooser {
    // -2..-5 a built-in code, 0 or more the list row (definition id - 1),
    // -1 none.
    int16_t selection = -1;
    int16_t count = 0;
    int16_t visibleRows = 0;
    int32_t rowHeight = 1;
    HWND list = nullptr;
    HWND scrollBar = nullptr;
    HWND dialog = nullptr;
    int16_t first = -2;

    // A scroll or key code moved around `current`, clamped to low..high:
    // 0 one back, 1 one on, 2 a page back, 3 a page on, 4 to the thumb, 6 to
    // low's 0, 7 to high; another code keeps `current`.
    int32_t Navigate(int32_t code, int32_t low, int32_t high, int32_t current, int32_t thumb) const;
    // The buttons that act on a row: enabled only while one is selected.
    static void UpdateButtons(HWND dialog, int16_t selection, int16_t count);
    void SetSelection(int16_t next);
    void ScrollSelectionIntoView();
    int32_t ScrollPos() const;
    void InvertRow(HDC dc, int32_t row) const;
};

// Runs the chooser starting from `current` (a definition id selects its
// row, 0 or -1 the forward repeat, another code its button); the code
// chosen, 0 on Cancel.
int16_t RunRepeatChooser(HWND owner, int16_t current);
// The playback a new or edited text repeat starts with: it acts on every
// pass until its section has played (actuate 0, pass mode 2). Always true.
bool PresetTextRepeatAssign(HWND owner, TextRepeatAssign& assign, int16_t* passes, int16_t measure);

// The repeat tool's two ways of adding a mark: over the selection's last
// measure on its first staff after asking the chooser; at a click on a cell
// with the metatool key held during the click, or the chooser's answer.
// True when the document changed.
bool AddRepeatAtSelection();
bool AddRepeatAtClick(int32_t cellIndex, int16_t first, int16_t last, const TM_MOUSECLICK_DATA& click);
