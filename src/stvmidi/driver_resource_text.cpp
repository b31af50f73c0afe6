// The string classes the driver shares with the program load their resource
// texts through LoadResString; inside the driver that is the driver's own
// string table.
#include <cstring>

#include "stvmidi/driver_state.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

char* LoadResString(int id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    if (LoadStringA(stvmidi::Driver().moduleInstance, UINT(id), buffer, size) <= 0)
        buffer[0] = 0;
    return buffer;
}

// The shared bounded copies report a buffer that is too small; inside the
// driver the copy is simply not made, and the fault is noted once.
void ReportStringOverflow()
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        OutputDebugStringA("MIDI driver: a text did not fit its buffer\n");
    }
}
