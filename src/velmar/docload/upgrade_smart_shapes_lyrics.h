// Pieces of the smart-shape and lyric upgrade steps that the lyric window and
// the tests reach on their own.
#pragma once

#include <cstdint>

class SMARTSHAPE;

// The current two-incident lyric tag of an older one: 1050 -> 1108 (verse),
// 1048 -> 1106 (chorus), anything else -> 1107 (section).
uint16_t NewLyricAssignTag(uint16_t oldTag);
// Clears lyric ends of the shape that name no older lyric tag or no
// syllable; every lyric word of a shape not tied to lyrics is cleared. True
// when a word changed.
bool CleanSmartShapeLyricEnds(SMARTSHAPE& shape);
