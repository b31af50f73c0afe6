// The one door through which drawing records reach the display list that is
// recording the music view.
//
// No display list exists yet, so no list records: every record handed in is
// dropped and the answer is -1. Callers build their records and ignore the
// answer, so nothing they do depends on whether a list records.
#pragma once

#include <cstdint>

class DLDATA;

// Keeps a copy of the record in the recording display list and answers its
// index there, or -1 when nothing records. With an object-id slot, a kept
// marker takes the id found there (or gives it a new one).
int32_t RecordDisplayData(const DLDATA* record, uint32_t* objectIdSlot = nullptr);
