/*
 * Keeps one program-wide mode number, 0 at the start, reached through its getter and setter.
 */
#include "velmar/options/transcription_record_mode.h"

namespace {
int32_t TranscriptionRecordMode = 0;
}

int32_t GetTranscriptionRecordMode()
{
    return TranscriptionRecordMode;
}

void SetTranscriptionRecordMode(int32_t mode)
{
    TranscriptionRecordMode = mode;
}
