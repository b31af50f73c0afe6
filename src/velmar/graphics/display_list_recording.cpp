#include "velmar/graphics/display_list_recording.h"

int32_t RecordDisplayData(const DLDATA*, uint32_t*)
{
    // Nothing records until the display list exists.
    return -1;
}
