// The record mode of real-time transcription, a program option that the
// mixer's record buttons read and change: mode 6 records by channel into
// every armed staff and layer; any other mode records into one target.
#pragma once

#include <cstdint>

constexpr int32_t kRecordModeByChannel = 6;

int32_t GetTranscriptionRecordMode();
void SetTranscriptionRecordMode(int32_t mode);
