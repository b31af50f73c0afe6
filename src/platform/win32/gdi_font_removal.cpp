// Removing a font file from the system's font table.
#include "win32/winbase.h"
#include "win32/wingdi.h"

extern "C" {

BOOL WINAPI RemoveFontResourceA(LPCSTR)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

}  // extern "C"
