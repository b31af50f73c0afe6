// What a print job shares with the drawing code: the job's status, which the
// print loop watches and the PostScript output sets when the printer fails,
// the abort procedure the output calls so the user can cancel, and the paper
// options the print-to-file and EPS export dialogs set.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct PRINTJOBSTATUS {
    int32_t status = 0;     // negative: the job failed
    uint8_t userAbort = 0;  // the user cancelled
};
extern PRINTJOBSTATUS PrintJobStatus;

// Lets the user cancel between pieces of output: pending messages are
// handled; FALSE once the job is cancelled or has failed.
BOOL CALLBACK PrintAbortProc(HDC dc, int error);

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
