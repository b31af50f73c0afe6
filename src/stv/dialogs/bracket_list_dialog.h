// The editor of a bracket list (the brackets beside an ossia frame or a
// bracket-list expression, detail record 1029, one incident a bracket) as a
// modal dialog over an array in memory, and the preview of one bracket in a
// dialog. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/shapes/shape_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kBracketListDialogId = IDD_OPEN_FILES;
// The room the ossia frame dialog gives the editor.
constexpr int32_t kOssiaBracketCapacity = 16;

// A bracket is the shape list's item (BRACKETREC, velmar/shapes/shape_list.h):
// style 0 ends the list; offsets in VVPU; the last word is not touched here.

// A new bracket: style 3 at the document's default bracket offset.
BRACKETREC NewBracket();

// Runs dialog 110 over the array; true on OK, the array then holding the
// edited list ended by its first record of style 0 (or full). Cancel leaves
// in the array what earlier steps saved.
bool RunBracketListDialog(HWND parent, BRACKETREC* brackets, int32_t capacity);

// How far in from the rectangle's left edge the preview of a style stands
// (device units).
int32_t BracketPreviewInset(int16_t style);
// One bracket of the style inside the rectangle (device units of the
// current graphics state), 12 units in from its top and bottom; the hard
// displacement is the caller's again afterwards.
void DrawBracketPreview(const RECT& rectangle, int16_t style);
