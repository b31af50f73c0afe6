// The note definitions of older percussion maps (detail record 1038, one
// 10-byte incidence each) and the further older percussion data of detail
// 1039. Documents of older releases still carry them until their maps are
// converted; the program only loads, steps through and purges them.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kOldPercussionNoteDefTag = 1038;
constexpr uint16_t kOldPercussionDataTag = 1039;

struct OldPercussionNoteDef : TypedDetailRecord<OldPercussionNoteDef, kOldPercussionNoteDefTag> {
    uint16_t midiNote = 0;  // 0-127 a MIDI key; anything else none
    int16_t staffPos = 0;   // staff level
    uint16_t closedNotehead = 0;
    uint16_t openNotehead = 0;  // half, whole and double whole notes
    uint16_t reserved = 0;
};
static_assert(sizeof(OldPercussionNoteDef) == 10);

// Loads one incidence; false, record zeroed, when absent.
bool LoadOldPercussionNoteDef(uint16_t cmp1, uint16_t cmp2, int16_t incident, OldPercussionNoteDef* out);
// The next stored definition after the key (an empty key starts at the
// first); false at the end.
bool NextOldPercussionNoteDef(DetailRecKey& key);
// Delete every record of detail 1038 / 1039.
void PurgeOldPercussionNoteDefs();
void PurgeOldPercussionDetails1039();

// Reverses the bytes of each of five 16-bit words (10-byte records written
// in the other byte order); nothing for null.
void SwapWords5(void* record);
