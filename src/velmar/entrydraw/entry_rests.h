// Rests of rest entries (TENTRY::DrawRestEntry): the rest character chosen by
// the notated duration, moved down for the flagged rests and by the line
// spacing for the whole rest, a short ledger stroke under or over whole and
// half rests, and the augmentation dots with their dot offsets.
#pragma once

#include <cstdint>

// The duration index of a notated duration (VDU): 0 for 16384 and longer,
// one more per halving down to 9 for 32-63; -1 below 32 (no character).
int32_t RestDurationIndex(int32_t duration);
// The document's rest character of a duration index; 0 (draws nothing)
// outside 0-9.
uint16_t RestCharForIndex(int32_t index);
