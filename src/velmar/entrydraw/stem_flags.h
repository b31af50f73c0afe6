// Stem flags: an unbeamed note shorter than a quarter gets one flag per
// halving of its duration below 1024 VDU, drawn as characters of the music
// font at the end of its stem. Each routine answers the stem end moved by the
// extra length the stacked flags need, so the caller can draw the stem to it;
// with the draw flag off it only measures and produces no output.
#pragma once

#include <cstdint>

// The flags of an up stem ending at stemEndY (VVPU); x is the entry's x and
// size the stem's offset from it (VVPU). The new stem end.
float DrawStemFlags(int32_t duration, bool draw, float x, float stemEndY, float size);
// The same for a down stem.
float DrawStemFlagsDown(int32_t duration, bool draw, float x, float stemEndY, float size);
