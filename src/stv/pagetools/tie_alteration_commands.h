// The menu commands over the ties of the selection: Tie Alterations (one
// change applied to every tie that starts in the selection, dialog 402)
// and Tie Alteration (the adjustments of the first tie of the selection,
// dialog 290). Each is one undo step and redraws the selection's cells.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/entry/tie_alter.h"

struct EREGION;

// A note whose tie starts in the region: its entry and note id.
struct TiedNote {
    int32_t entry = 0;
    int16_t noteId = 0;
};
// The tied notes of the region's entries on the layers the view shows, in
// staff, measure and entry order; note ids 0 (notes without an id) are
// left out.
std::vector<TiedNote> FindTiedNotes(const EREGION& region);

// The marked settings of `mask` take their values from `values`: the bits
// the mask sets in the flag, placement and contour words.
void ApplyTieAlterationMask(TIEALTER& target, const TIEALTER& values, const TIEALTER& mask);
// Applies the pair to the start alteration of every tied note of the
// region: an alteration left adjusting nothing is deleted. True when any
// was changed.
bool ApplyTieAlterationToRegion(const EREGION& region, const TIEALTER& values, const TIEALTER& mask);

// The commands and whether they can run (a selection holding a tie).
bool CanRunTieAlterationsCommand();
void RunTieAlterationsCommand();
bool CanRunTieAlterationCommand();
void RunTieAlterationCommand();
