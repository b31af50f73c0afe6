// The special tools' procedure: the tool manager routes every message of
// the parent tool and its eighteen sub-tools here. Activation keeps the
// sub-tool, chooses the edited cell and layer and shows its handles; a
// mouse down hit-tests the handles, selects them and drags them (or flips
// the setting a toggle handle shows); a click beside the handles moves the
// edited cell; arrow keys nudge the marked handles by one VVPU.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class SCStvToolManager;
struct IMTRACKER;
struct SELECTIONS;

bool SpecialToolsToolProc(int32_t message, LPARAM data);
// The procedure of 33070; the sub-tools 33300-33317 reach it through
// their parent class.
void RegisterSpecialToolsToolProcs(SCStvToolManager& manager);

// Makes the tracker's staff measure the edited cell on the current layer and
// redraws it with the handles of the current sub-tool.
void ChooseSpecialEditedCell(const IMTRACKER& tracker);
// A click on a toggle handle: the entry's setting that the handle shows is
// switched (on when the handle was not marked, off when it was), in one undo
// step. The break toggle breaks every secondary beam before the entry; the
// stub toggles send the entry's beam stubs forward (above) or back (below),
// and a click on the marked one leaves the direction to the layout again.
// False for an item that is no toggle of the current sub-tool.
bool ApplySpecialToggle(const SELECTIONS& item);
// A click on a note handle of the head-shape sub-tool: the symbol chooser
// picks the note's head character, stored in its note alteration in one
// undo step. False when cancelled or nothing changed.
bool ApplySpecialNoteheadShape(HWND window, const SELECTIONS& item);
