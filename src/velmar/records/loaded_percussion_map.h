// Which percussion map is loaded for the staff being processed: the staff and
// the key of the loaded map. A load with the same key and document keeps what
// is loaded; undo and redo, note-type conversions, percussion transposition
// and staff-style changes reset the key so that the next load reloads.
#pragma once

#include <cstdint>

struct PercussionMapCacheKey {
    uint16_t mapId = 0;
    uint16_t sourceTag = 0;      // 132 (staff) or 133 (staff style)
    int16_t sourceCmper = -2;
    int16_t document = -1;
};

// The loaded map's key and the staff it was loaded for (-1 = none); UI
// thread only.
extern PercussionMapCacheKey LoadedPercussionMapKey;
extern int16_t LoadedPercussionStaff;

// Resets the cache key: no map, no document.
void ResetPercussionMapCache();
int16_t GetLoadedPercussionStaff();
uint16_t GetLoadedPercussionMapId();
