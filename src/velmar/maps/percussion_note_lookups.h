// The four lookups of entry layout, note drawing and pitch conversion into
// the percussion note table: the note types of the percussion map loaded for
// the staff being processed (LoadedPercussionNotes), kept ordered by staff
// position from high to low, so a lookup by type finds the first (highest)
// entry of that type. UI thread only.
#pragma once

#include <cstdint>

struct PercussionNoteInfo;

// The index of the first entry of the type (compared as 16-bit values) into
// *index when given; false when the table has none.
bool FindPercNoteType(uint16_t noteType, int32_t* index);
// The staff position of the type; false, *staffPos untouched, when absent.
bool GetPercNoteStaffPos(uint16_t noteType, int16_t* staffPos);
// The type's notehead character for a duration (VDU): 8192 and longer the
// double whole, from 4096 the whole, below 2048 the closed, else the half
// notehead; a type not in the table takes the document's default notehead
// of the same duration class.
void GetPercNoteheadChar(uint16_t noteType, int32_t duration, uint16_t* character);
// A copy of entry `index`; false for a negative index or one past the table.
bool GetPercNoteInfoAt(int32_t index, PercussionNoteInfo* out);
