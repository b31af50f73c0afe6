// Strings and frets for the notes of the tablature staves of a region, as a
// paste onto tablature needs them once the notes are in: every entry's
// choice is made afresh on the staff's fret instrument.
#pragma once

#include <cstdint>

struct EREGION;

// The lowest fret meaning "the staff's own setting".
constexpr int16_t kTablatureOwnLowestFret = -1;

// Every entry of the region's tablature staves (only the current layer
// while only it is shown) gets strings and frets with no fret below
// `lowestFret` (kTablatureOwnLowestFret: the high byte of the staff's
// tablature word), each changed frame stored. False when the user broke
// off; the walk opens no edit of its own.
bool AssignTablatureStrings(const EREGION& region, int16_t lowestFret);
