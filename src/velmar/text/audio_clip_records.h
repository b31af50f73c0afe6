// Audio clips attached to the music: an attachment (detail record 1101,
// keyed by staff, measure and incident in the current part) places a clip in
// a measure and names the clip's data record (detail record 1100, four
// incidents of 10 bytes under the two halves of a key), with the colours in
// which clips are drawn.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"
#include "win32/wintypes.h"

enum : uint16_t {
    kAudioClipDataTag = 1100,
    kAudioClipAssignTag = 1101,
};

#pragma pack(push, 1)
// The stored attachment.
struct AudioClipAssignRecord {
    int32_t position = 0;      // VDU in the clip's measure
    uint16_t pass = 0;         // the playback pass the clip starts on, 1 = first
    uint32_t clipDataKey = 0;  // the data record: first cmper high, second low
};
static_assert(sizeof(AudioClipAssignRecord) == 10);

// The four incidents of a clip's data record; the first word of incidents
// 1, 2 and 3 are the clip's start, end and rate; the rest is carried along.
struct AudioClipDataRecord {
    uint16_t fileRef = 0;  // incident 0: the reference the file opener takes
    uint8_t spare1[8] = {};
    int32_t start = 0;     // incident 1: the first frame used
    uint8_t spare2[6] = {};
    int32_t end = 0;       // incident 2: the frame after the last one used
    uint8_t spare3[6] = {};
    int32_t rate = 0;      // incident 3: frames per second
    uint8_t spare4[6] = {};
};
static_assert(sizeof(AudioClipDataRecord) == 40);
#pragma pack(pop)

class AudioClipAssign {
public:
    // Both keys := (staff, measure, incident); the payload from that record.
    // False when it does not exist (the payload is then zero).
    bool Load(int16_t staff, int16_t measure, int16_t incident);
    // Saves at the key: a record loaded or saved under another staff or
    // measure is deleted there first; an incident with bit 0x8000 set asks
    // for a new one. Answers the incident used (-1 when nothing was saved).
    int16_t Save(int16_t staff, int16_t measure, int16_t incident);
    int16_t Save() { return Save(staff, measure, incident); }
    // (measure, position); setting it makes the next Save move the record.
    void GetMeasPos(MeasPos* out) const;
    void SetMeasPos(const MeasPos& at);

    int32_t position = 0;
    uint16_t pass = 0;
    uint32_t clipDataKey = 0;
    // Where the record was last loaded or saved (staff -1: nowhere).
    int16_t storedStaff = -1;
    int16_t storedMeasure = -1;
    int16_t storedIncident = -2;
    // Where the next Save puts it.
    int16_t staff = -1;
    int16_t measure = -1;
    int16_t incident = -2;
};

void DeleteAudioClipAssign(int16_t staff, int16_t measure, int16_t incident);
// Every attachment of the staff; nothing for staff 0.
void DeleteAudioClipAssignsOfStaff(int16_t staff);
// The attachment after (measure, incident) among the staff's, in key order;
// start with measure 0 and incident -1. False at the end.
bool NextAudioClipAssignOfStaff(int16_t staff, int16_t* measure, int16_t* incident);
// The attachment after the key over every staff; start with (0, 0, -1).
bool NextAudioClipAssign(int16_t* staff, int16_t* measure, int16_t* incident);
// The incidents stored at (staff, 0).
int32_t CountAudioClipAssignIncidents(int16_t staff);
// Attachments of one staff (0: of every staff), only of staves in the
// instrument list's reserved partner list with `listedOnly`; the count
// stops at `limit` when that is not 0.
int32_t CountAudioClipAssigns(int16_t staff, int32_t limit, bool listedOnly);

class AudioClipData {
public:
    void Clear() { data = AudioClipDataRecord(); }
    // Incidents 0 to 3 of the record of the key; false when any is missing
    // (the ones read stay; callers clear first).
    bool Load(uint32_t key);
    bool Save(uint32_t key) const;
    // (end - start) x 1000 / rate, half away from zero; 1000 when the rate is 0.
    int32_t GetLengthMs() const;

    AudioClipDataRecord data;
};

void DeleteAudioClipData(uint32_t key, int16_t incident);
// A key with no clip data yet: (0, n) for the first free n from 1, else
// (1, the first free from 0); the key as first cmper high, second low.
uint32_t FindFreeAudioClipDataKey();

// Index 0 the clip fill, 1 half way from the default colour (black) to it,
// any other the default colour.
COLORREF GetAudioClipColor(int32_t index);
