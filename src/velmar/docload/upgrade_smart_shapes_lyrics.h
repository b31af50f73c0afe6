// The piece of the smart-shape and lyric upgrade steps that the tests reach
// on their own.
#pragma once

#include <cstdint>

class SMARTSHAPE;

// Clears lyric ends of the shape that name no older lyric tag or no
// syllable; every lyric word of a shape not tied to lyrics is cleared. True
// when a word changed.
bool CleanSmartShapeLyricEnds(SMARTSHAPE& shape);
