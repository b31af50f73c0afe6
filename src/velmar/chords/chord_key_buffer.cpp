/*
 * Holds the program's one collected-key buffer and provides the lowest-key and sorting helpers for
 * key lists that end at the first 0.
 */
#include "velmar/chords/chord_key_buffer.h"

#include <algorithm>

namespace {

ChordKeyBuffer collectedChordKeys;

}  // namespace

ChordKeyBuffer& GetChordKeyBuffer()
{
    return collectedChordKeys;
}

void ResetMidiChordBuffer()
{
    collectedChordKeys = ChordKeyBuffer();
}

int16_t LowestKey(const int16_t* keys)
{
    if (!keys)
        return 0;
    int16_t lowest = 0;
    for (int32_t i = 0; i < kChordKeyBufferSize && keys[i] != 0; ++i) {
        // 0 can mark "nothing found yet" because the loop ends before any 0 key.
        if (lowest == 0 || keys[i] < lowest)
            lowest = keys[i];
    }
    return lowest;
}

int16_t LowestCollectedKey()
{
    return LowestKey(collectedChordKeys.keys);
}

void SortCollectedKeys(int16_t* keys, int32_t count)
{
    if (!keys || count <= 0)
        return;
    int32_t used = 0;
    while (used < count && keys[used] != 0)
        ++used;
    // Only the used part is sorted; otherwise the closing zeros would move to the front and the
    // list would read as empty.
    std::sort(keys, keys + used);
}
