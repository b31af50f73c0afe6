#include "velmar/db/undo_log.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/util/current_date_time.h"
#include "velmar/util/stdio_file.h"
#include "velmar/util/velmarfile.h"

namespace {

bool KeepUndoLog = false;
bool LogHeaderPending = true;

// Each piece is appended on its own, the file opened and closed for it. The
// session header goes before the first line of a run; when the file cannot
// be opened it stays pending.
void WriteHeaderIfPending()
{
    if (!LogHeaderPending)
        return;
    char date[64] = {};
    char time[64] = {};
    FormatCurrentDate(date, int16_t(sizeof date), false);
    FormatCurrentTime(time, int32_t(sizeof time), true);
    if (AppendToTextFile(kUndoLogFileName, "\nSession Log %s %s\n\n", date, time))
        LogHeaderPending = false;
}

}  // namespace

bool GetKeepUndoLog()
{
    return KeepUndoLog;
}

void SetKeepUndoLog(bool keep)
{
    KeepUndoLog = keep;
}

void WriteUndoLogLine(const char* text)
{
    if (!KeepUndoLog)
        return;
    EDOCREC row;
    const char* fileName = "";
    if (GetDocumentRecord(row, CurrentDocumentNumber))
        fileName = FindFileNamePart(row.file.GetPath());
    WriteHeaderIfPending();
    // Names and texts may hold per cent signs: they are arguments, never
    // the format.
    AppendToTextFile(kUndoLogFileName, "%s:    %s\n", fileName ? fileName : "", text ? text : "");
}

void RestartUndoLogSession()
{
    LogHeaderPending = true;
}
