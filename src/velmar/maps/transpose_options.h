// TransposeOptions: how a region edit changes the entries it carries along:
// transposition, respelling, stems, rebeaming and the percussion note-type
// mapping. It sits inside the item-selection flags at a fixed byte offset,
// where other code reads it field by field, so it is 26 packed bytes.
//
// The mapping it owns is held as a 32-bit handle, not as a pointer: the slot
// keeps its width on a 64-bit build, and a handle that names no mapping (a
// stale or byte-copied one) reads as "no mapping" instead of pointing at
// freed memory.
#pragma once

#include <cstddef>
#include <cstdint>

class PercussionTransposeInfo;

#pragma pack(push, 1)

struct TransposeOptions {
    uint8_t entriesFlag = 0;        // the entries themselves take part
    int16_t diatonicSteps = 0;      // 0 = none; 7 = an octave up
    int16_t chromatic = 0;          // low byte diatonic steps, high byte alteration; 0 = none
    uint32_t percussionInfo = 0;    // handle of the owned mapping; 0 = none
    uint8_t transposeOption = 0;    // handed on to the transposition operations
    uint8_t respell = 0;
    uint8_t accidentals = 0;
    uint8_t stemReset = 0;
    uint8_t stemSetWithBit0 = 0;
    uint8_t stemSetWithoutBit0 = 0;
    uint8_t rebeam = 0;
    int16_t rebeamTimeSig[3] = {};  // a time signature's three words; beats 0 = the staff's own
    int32_t clefMode = 0;           // 0, 1 or 2

    TransposeOptions() = default;
    // Every field, and a mapping of its own copied from the source's (none
    // when the copy cannot be made).
    TransposeOptions(const TransposeOptions& other);
    // Unless to itself: frees its own mapping, then copies as above.
    TransposeOptions& operator=(const TransposeOptions& other);
    ~TransposeOptions();

    // Every field 0; the owned mapping is freed.
    void Clear();

    // The owned mapping, or null.
    PercussionTransposeInfo* GetPercussionInfo() const;
    // Takes ownership of the mapping (null: none), freeing the one held
    // before. False, nothing changed and the mapping still the caller's,
    // when it cannot be registered.
    bool SetPercussionInfo(PercussionTransposeInfo* info);
    // Gives the mapping back to the caller without freeing it; the options
    // then hold none. For callers that lend a mapping for one edit.
    PercussionTransposeInfo* ReleasePercussionInfo();
};
static_assert(sizeof(TransposeOptions) == 26);
static_assert(offsetof(TransposeOptions, percussionInfo) == 5);
static_assert(offsetof(TransposeOptions, rebeamTimeSig) == 16);
static_assert(offsetof(TransposeOptions, clefMode) == 22);

#pragma pack(pop)

// How many mappings the options of the whole program own: what tests use
// to see that nothing is leaked or freed twice.
int32_t CountOwnedPercussionInfos();
