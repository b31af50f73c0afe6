/*
 * Keeps the shared print status and options, handles window messages while a job prints, and looks
 * up the paper table in the resource library.
 */
#include "velmar/graphics/print_job.h"

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

PRINTJOBSTATUS PrintJobStatus;
PRINTOPTIONS PrintOptions;

BOOL CALLBACK AbortProc(HDC, int)
{
    MSG message;
    // The flag is tested before each message, so a cancel set while one is handled ends the loop.
    while (!PrintJobStatus.userAbort && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (PrintJobStatus.abortDialog && IsDialogMessageA(PrintJobStatus.abortDialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return PrintJobStatus.userAbort == 0 && PrintJobStatus.status >= 0 ? TRUE : FALSE;
}

const uint8_t* GetPaperSetupTable(int32_t* size)
{
    DWORD bytes = 0;
    const void* data = LoadResLibraryData(kPaperSetupTableId, &bytes);
    if (size)
        *size = data ? int32_t(bytes) : 0;
    return static_cast<const uint8_t*>(data);
}
