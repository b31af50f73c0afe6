/*
 * Setters fill file-level state in either order; the getter combines it on reading.
 */
#include "velmar/entry/simple_entry_display.h"

namespace {

bool StoredFlag = false;
uint32_t ViewFlags = 0;

}  // namespace

void SetSimpleEntryDisplayFlag(bool on)
{
    StoredFlag = on;
}

void SetSimpleEntryViewFlags(uint32_t flags)
{
    ViewFlags = flags;
}

bool GetSimpleEntryDisplayFlag(bool raw)
{
    // With view flags 2, a stored true reads false unless raw.
    return raw ? StoredFlag : StoredFlag && (ViewFlags & 1);
}
