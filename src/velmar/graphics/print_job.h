// What a print job shares with the drawing code: the job's status, which the
// print loop watches and the PostScript output sets when the printer fails,
// the abort procedure the output calls so the user can cancel, and the paper
// options the print-to-file and EPS export dialogs set.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The abort state of the print job: one program-wide record, cleared
// before each job.
struct PRINTJOBSTATUS {
    int32_t status = 0;          // the job result: StartDoc's answer; 0 or less: not started, or failed
    int32_t systemError = 0;     // the last system error when the job did not start
    uint8_t userAbort = 0;       // the abort flag: the user cancelled
    HWND abortDialog = nullptr;  // the modeless abort dialog; null when none
    int16_t pagesDone = 0;
    int16_t measureCount = -1;   // the document's measures, -1 until first asked
    int16_t pagesTotal = 0;      // the job's pages times the copies
    int16_t measuresOnPage = 0;
    int16_t measuresDone = 0;
};
extern PRINTJOBSTATUS PrintJobStatus;

// The abort procedure of a printer device context: while the job is not
// cancelled, pending messages are handled (those of the abort dialog by
// the dialog); FALSE once the job is cancelled or has failed.
BOOL CALLBACK AbortProc(HDC dc, int error);

struct PRINTOPTIONS {
    int16_t paperWidth = 612;   // points
    int16_t paperHeight = 792;  // points
    uint8_t landscape = 0;
    uint8_t centre = 0;
    uint8_t tile = 0;           // pages larger than the paper print on several sheets
};
extern PRINTOPTIONS PrintOptions;

// The paper set-up table of the resource library (data resource 1001): per
// paper an 8-byte head (paper number, width and height in points; the
// number is never 0) and three texts: the paper's name, its set-up line and
// a line written before it. A head with number 0 ends it.
constexpr int kPaperSetupTableId = 1001;
// Null when the resource library or the table is missing.
const uint8_t* GetPaperSetupTable(int32_t* size);
