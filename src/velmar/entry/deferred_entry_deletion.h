// Entry deletions that a rebar (or a paste that rebars) puts off to its end,
// so that the stored entries stay readable while split pieces saved under
// new entry numbers copy their details from them; and the log of smart-shape
// ends that move while entries are poured from measure to measure.
//
// Both are process-wide and live from start-up to exit; a nesting depth
// makes nested rebars safe: only the outermost end applies anything. UI
// thread only.
#pragma once

#include <cstdint>
#include <map>

#include "velmar/util/stvlist.h"

class LTGRAF;
class TENTRY;

struct DeferredEntryDeletion {
    int32_t entryNumber = 0;
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    bool deleteDetails = false;
};

// Depth + 1; on the first level the pending deletions are forgotten.
void BeginDeferredEntryDeletes();
// Depth - 1 (never below 0). At depth 0: every logged smart-shape end is
// applied and the log emptied, then every pending entry is deleted in
// ascending entry number (with its details of the kinds its flag words name
// when asked) and the pending map emptied.
void EndDeferredEntryDeletes();
int16_t GetDeferredEntryDeleteDepth();
// The pending deletions by entry number.
const std::map<int32_t, DeferredEntryDeletion>& GetPendingEntryDeletes();

// Asked by the frame's entry deletion before it deletes a stored entry:
// while deferring, the entry is recorded (an entry already recorded keeps
// its first record) and the answer is true, so that the caller leaves the
// stored entry alone; false otherwise.
bool DeferEntryDelete(const TENTRY& entry, bool deleteDetails);

// One smart shape whose end entries moved: its id and the ends seen so far
// (the second is zero until it is known).
struct SSREBARLOGELEM {
    struct End {
        int32_t entry = 0;
        int16_t measure = 0;
    };
    uint16_t shapeId = 0;
    End ends[2];
};

STVLIST<SSREBARLOGELEM>& GetSmartShapeRebarLog();
// While deferring: for every entry of the frame with smart-shape entry marks,
// each mark either completes the log element of its shape (which is then
// applied and removed) or starts one with this end.
void LogSmartShapeEnds(const LTGRAF& frame, int16_t measure);
// Puts the shape's ends (and its measure marks and centre shapes) where the
// logged entries now are; nothing when the shape is missing.
void ApplySmartShapeLog(const SSREBARLOGELEM& element);
// Applies every element and empties the log.
void ApplyAllSmartShapeLogs();
