// The lyric tool's handles: one per syllable drawn on the current layer,
// on the syllable (syllable mode) or at the end of its word extension
// (word-extension mode), each remembering where the syllable was drawn;
// and the moves of the marked ones, by keyboard steps and by dragging,
// written into their assignments as offsets.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/view/selection_list.h"

class ENTREPORT;
struct IMTRACKER;

// Where a lyric handle's syllable was drawn.
class LYRIC_SEL_AUX_INFO : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new LYRIC_SEL_AUX_INFO(*this); }
    bool AssignFrom(const SELAUXDATA& other) override;
    void Assign(const LYRIC_SEL_AUX_INFO& other) { *this = other; }

    int32_t left = 0;      // VVPU
    int32_t right = 0;     // VVPU
    int32_t baseline = 0;  // VVPU
    int16_t deviceY = 0;
    LyricAssign assign;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t ordinal = 0;  // among the entry's lyric assignments as drawn
};

// The item kinds of lyric handles: the assignment tags.
bool IsLyricItemKind(int16_t kind);
// The key words a lyric handle keeps beside its kind and entry key.
int16_t GetLyricHandleNumber(const SELECTIONS& item);
int16_t GetLyricHandleIndex(const SELECTIONS& item);
// A handle's aux data copied out; false without.
bool GetLyricHandleInfo(const SELECTIONS& item, LYRIC_SEL_AUX_INFO* out);

// Where the handle of a syllable sits across it: the left edge for
// alignment 2, the right edge for 3, else the middle.
int32_t LyricHandleX(int32_t alignment, int32_t left, int32_t right);

// Rebuilds the handles of the drawn syllables (modes 3 and 4 only; in mode
// 4 with word extensions drawn as smart shapes none are built); the count
// of handles.
int32_t RefreshLyricHandles();
// Adds (or refreshes) the handle of one drawn syllable in the cell.
SELECTIONS* MakeLyricHandle(const ENTREPORT& entry, int32_t syllable, const IMTRACKER& cell, bool extensionMode);
SELECTIONS* FindLyricSelection(int32_t entry, uint16_t tag, int16_t number);
// Marks every handle of the entry.
void MarkLyricSelections(int32_t entry);
// The marked handles of the three lyric kinds (every one with `onlyMarked`
// false).
int32_t LyricSelectionCount(bool onlyMarked);

// Moves the marked syllables by device steps, each at least one VVPU; a
// horizontal move folds the second horizontal offset into the first.
void NudgeSelectedSyllables(int32_t dx, int32_t dy);
// Lengthens (or shortens) the marked word extensions by a device step.
void NudgeSelectedExtensions(int32_t dx);
// A move of (dx, dy) VVPU written into an assignment: true when it changed.
bool ApplyLyricOffset(LyricAssign& assign, int32_t dx, int32_t dy);
// The end of a drag of the marked syllables by a device offset: each
// assignment gets the offset (nothing for a drag that ends where it began).
void ApplyLyricDrag(int32_t deviceDx, int32_t deviceDy);

// Moves the device positions of the marked lyric handles.
void OffsetLyricHandles(int32_t dx, int32_t dy);

