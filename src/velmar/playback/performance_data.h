// Performance data of one note (entry detail 1060): how much earlier or
// later than notated it starts and ends, and its velocity; one 10-byte
// incidence per note that has it, found by the note id in its first word.
//
// What entry editing needs so far: finding and deleting a note's record.
#pragma once

#include <cstdint>

constexpr uint16_t kPerformanceDataTag = 1060;

struct PerformanceData {
    int16_t noteID = 0;
    int16_t startAdd = 0;
    int16_t endAdd = 0;
    int16_t velocity = 0;
    int16_t reserved = 0;
};
static_assert(sizeof(PerformanceData) == 10);

// The note's record into *out: its incidence, negative when it has none.
int16_t LoadPerformanceDataNext(PerformanceData* out, int32_t entryNumber, int16_t noteId);
// Deletes one record; false when it does not exist.
bool DeletePerformanceData(int32_t entryNumber, int16_t incident);
