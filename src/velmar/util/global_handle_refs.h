// Reference counts of global memory blocks shared by several owners (the
// bitmaps of placed graphics): the block is freed when its last owner lets go.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// One more owner; a handle not counted yet starts from 0. Nothing for null.
void AddGlobalHandleRef(HGLOBAL handle);
// One owner fewer: above 1 the count drops; at 1 the handle leaves the map
// and is freed with GlobalFree. Nothing for null or an uncounted handle.
void ReleaseGlobalHandleRef(HGLOBAL handle);
// The handle's count; 0 when it is not counted.
int32_t GetGlobalHandleRefCount(HGLOBAL handle);
