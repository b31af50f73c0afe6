// The walk along a frame's stored entries, as its load reads them: for the
// frame loader and for the questions that need only the stored records.
#pragma once

#include <cstdint>

#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/frame_record.h"

// A walk along the stored chain takes at most this many steps per range: a
// damaged document whose "next" links form a cycle must not hold the program.
inline int32_t StoredFrameWalkSteps()
{
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    return doc ? doc->GetEntryRecordList().CountEntries() : 0;
}

enum class StoredFrameWalk {
    kNoFrame,  // the frame has no record: an empty frame
    kBroken,   // a header incidence without the range after it
    kWalked,   // every range walked to its end
    kStopped,  // the visit asked to stop
};

// Walks frame `frameId`: incidence 0 is the frame's head; a header head is
// followed by its first range at incidence 1. Each range runs from its first
// entry along the stored "next" links to its last, at most `maxSteps`
// entries, and ends early at entry number 0 or at an entry not stored; the
// next incidence is the next range. `head` and `incidences` are set before
// the first visit. `visit(number, stored)` answers false to stop.
template <typename Visit>
StoredFrameWalk WalkStoredFrameEntries(uint16_t frameId, int32_t maxSteps, FrameRecord& head, int16_t& incidences,
                                       Visit&& visit)
{
    incidences = 0;
    if (!head.Load(frameId, 0, &incidences))
        return StoredFrameWalk::kNoFrame;
    FrameRecord range = head;
    int16_t next = 1;
    if (head.IsHeader()) {
        if (incidences < 2 || !range.Load(frameId, 1))
            return StoredFrameWalk::kBroken;
        next = 2;
    }
    for (;;) {
        int32_t number = range.firstEntry;
        ENTRYREC stored;
        for (int32_t steps = 0; steps < maxSteps && number != 0 && LoadEntry(number, &stored); ++steps) {
            if (!visit(number, stored))
                return StoredFrameWalk::kStopped;
            if (number == range.lastEntry)
                break;
            number = stored.nextEntry;
        }
        if (next >= incidences || !range.Load(frameId, next))
            break;
        ++next;
    }
    return StoredFrameWalk::kWalked;
}
