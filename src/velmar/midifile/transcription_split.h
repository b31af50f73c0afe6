// Dividing the played notes of one measure between staves: into two lists
// by a fixed key, by channel or by a floating split that follows the two
// hands, or over several groups chord by chord. UI thread only; the hand
// state and the keys each hand still holds last across measures and runs.
#pragma once

#include <cstdint>

class CptrList;

// Split kinds of ApplyTranscriptionSplit.
enum : int {
    kSplitByKey = 1,
    kSplitByHands = 3,
    kSplitNoLowerHand = 5,
    kSplitByChannel = 6,
};

// The reference keys of the two hands and the widest interval one hand takes.
struct HandSplitSettings {
    int32_t lowerHandKey = 48;
    int32_t upperHandKey = 65;
    int16_t handSpan = 13;
};
HandSplitSettings& GetHandSplitSettings();

// Chords taken together at most.
constexpr int32_t kSplitChordLimit = 12;
// Slots of each hand's held-key table.
constexpr int32_t kHeldKeySlots = 12;

// Empties the destination, splits (kinds 1, 3, 5, 6; any other leaves both
// lists as they are) and terminates the destination. The source keeps the
// upper or selected part; markers stay in the source and are copied.
void ApplyTranscriptionSplit(int kind, int keyOrChannel, CptrList& source, CptrList& destination, int32_t timeOffset,
                             bool copySelected);
// Frees both hands' held keys.
void ClearHeldKeys();

// A chord's items as the floating split sees them, ascending by key.
struct HandSplitItem {
    int16_t key = 0;
    uint32_t noteWord = 0;
    int32_t end = 0;
    int16_t spare = 0;
};
// How many of the n lowest items go to the lower hand; holds the keys and
// moves the reference keys. Times in the running time (timeOffset + VDU).
int32_t ChooseHandSplit(HandSplitItem* items, int32_t n, int32_t chordTime, int32_t timeOffset);

// Which positions of an n-note chord group j of N takes.
void GroupShare(int32_t j, int32_t n, int32_t groups, bool oneEach, int shareKind, bool reverse, const int16_t digits[8],
                int32_t* first, int32_t* count);
// Empties the side list, moves every record of another group to it and
// terminates it.
void ExtractGroup(CptrList& list, CptrList& side, int16_t group);
