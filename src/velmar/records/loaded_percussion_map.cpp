/*
 * Holds the loaded percussion map's key and staff; a reset clears the key but leaves the staff.
 */
#include "velmar/records/loaded_percussion_map.h"

PercussionMapCacheKey LoadedPercussionMapKey;
int16_t LoadedPercussionStaff = -1;

void ResetPercussionMapCache()
{
    LoadedPercussionMapKey = PercussionMapCacheKey();
}

int16_t GetLoadedPercussionStaff()
{
    return LoadedPercussionStaff;
}

uint16_t GetLoadedPercussionMapId()
{
    return LoadedPercussionMapKey.mapId;
}
