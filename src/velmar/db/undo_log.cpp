#include "velmar/db/undo_log.h"

#include <cstdio>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/current_date_time.h"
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
    std::FILE* file = std::fopen(kUndoLogFileName, "a");
    if (!file)
        return;
    char date[64] = {};
    char time[64] = {};
    FormatCurrentDate(date, int16_t(sizeof date), false);
    FormatCurrentTime(time, int32_t(sizeof time), true);
    std::fprintf(file, "\nSession Log %s %s\n\n", date, time);
    std::fclose(file);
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
    std::FILE* file = std::fopen(kUndoLogFileName, "a");
    if (!file)
        return;
    // Names and texts may hold per cent signs: they are written, never
    // formatted.
    std::fputs(fileName ? fileName : "", file);
    std::fputs(":    ", file);
    std::fputs(text ? text : "", file);
    std::fputs("\n", file);
    std::fclose(file);
}

void RestartUndoLogSession()
{
    LogHeaderPending = true;
}
