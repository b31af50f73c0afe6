// The smart shapes attached to entries: each attached entry carries an entry
// mark (entry detail 1064) naming the shape (other record 217, keyed by the
// shape id).
#pragma once

#include <cstdint>

constexpr uint16_t kSmartShapeEntryMarkTag = 1064;
constexpr uint16_t kSmartShapeTag = 217;
// Second flag word bit of a stored entry: it has smart-shape entry marks.
constexpr uint16_t kEntryFlags2HasSmartShapes = 0x0020;

// Deletes the smart shapes attached to the entry with its entry marks and
// clears the entry's smart-shape flag; true when a shape was deleted. Note
// id 0 stands for the whole entry (the only form that callers use so far).
bool DeleteSmartShapesOfEntry(int32_t entryNumber, int16_t noteId);
