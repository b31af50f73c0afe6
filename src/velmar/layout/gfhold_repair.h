// Repairs and conversions over every frame holder of the current part: the
// separation of clef lists that several holders share, and the conversion of
// holders from the intermediate older layout to the current one. The
// document upgrade and the file integrity check run them.
#pragma once

#include <cstdint>

#include "velmar/layout/gfhold.h"
#include "velmar/util/stvlist_relocatable.h"

// Message ids of the resource library.
constexpr int kSharedClefListsFoundMessage = 7928;   // shared lists exist (OK)
constexpr int kRepairSharedClefListsMessage = 7929;  // repair them? (Yes, No)

// A holder with its key, as the repair collects them.
struct GHCLEFDATA {
    int16_t staff = 0;
    int16_t measure = 0;
    GFHOLD holder;
};
STV_LIST_RELOCATABLE(GHCLEFDATA);

// Gives every holder that shares another holder's clef list a copy of the
// list under a new id. At the first shared list: interactive with repair asks
// (No stops), interactive without repair only reports and stops, otherwise
// the repair flag decides. Stopping answers true (shared lists are left);
// otherwise false, with `count` (when given) the holders that got a new list.
// A holder for which no free list id remains is left as it is.
bool FixSharedClefLists(bool interactive, bool repair, int32_t* count);

// Rewrites every stored holder of the current part from the intermediate
// layout into the current one.
void ConvertFrameHoldersToCurrentLayout();
