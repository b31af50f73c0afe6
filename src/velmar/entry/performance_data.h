// Performance data of one note (entry detail 1060): how much earlier or
// later than notated it starts and ends, its key and its velocity, without
// changing the notation; one 10-byte incident per note that has it, found
// by the note id in its first word. Playback asks for it only for entries
// that carry the performance-data flag.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t kPerformanceDataTag = 1060;
// SavePerformanceData with this incident creates a new one.
constexpr int16_t kPerformanceDataNewIncident = int16_t(0x8000);

struct PerformanceData {
    int16_t noteId = 0;
    int16_t startOffset = 0;     // added to the note's start (engine time units)
    int16_t endOffset = 0;       // added to the note's end
    int16_t keyOffset = 0;       // used instead of the note's playback key offset when not 0
    int16_t velocityOffset = 0;  // added to the note-on velocity

    // Cleared, then the note's record loaded (when it has one).
    void Init(int32_t entryNumber, int16_t noteId);
};
static_assert(sizeof(PerformanceData) == 10);
static_assert(offsetof(PerformanceData, keyOffset) == 6 && offsetof(PerformanceData, velocityOffset) == 8);

// The note's record into *out: its incident, negative when it has none.
int16_t FindNotePerformanceData(PerformanceData* out, int32_t entryNumber, int16_t noteId);
bool LoadPerformanceData(PerformanceData* out, int32_t entryNumber, int16_t incident);
// With bit 15 of `incident` set a new incident is created (its number, or
// -1); otherwise the record is saved at that incident (the incident, or -1).
int16_t SavePerformanceData(const PerformanceData* record, int32_t entryNumber, int16_t incident);
// Deletes one record; false when it does not exist.
bool DeletePerformanceData(int32_t entryNumber, int16_t incident);
void DeletePerformanceDataAll(int32_t entryNumber);
bool PerformanceDataExists(int32_t entryNumber, int16_t incident);
// Whether incident 0 exists.
bool EntryHasPerformanceData(int32_t entryNumber);
bool NoteHasPerformanceData(int32_t entryNumber, int16_t noteId);
// Adds 1 to the counter; true while it is below the entry's number of
// incidents, else the counter becomes -1 and the answer is false.
bool NextPerformanceDataInci(int32_t entryNumber, int16_t* counter);
// The next record of the tag in the document after (entry, incident), in
// the database's detail order; both are replaced by that record's.
bool FindPerformanceData(int32_t* entryNumber, int16_t* incident);
