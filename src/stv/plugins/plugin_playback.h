// Playback for plug-ins: playing a range of measures (of one staff or of a
// staff list), listening for one MIDI event, what the hosted sample players
// play, the playback system and the practice file's parts, and the chord
// symbols of a region as the partner accompaniment program reads them.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "velmar/util/music_point.h"
#include "win32/wintypes.h"

// The playback system plug-ins are told.
constexpr int32_t kPlugInPlaybackSystem = 5;

#pragma pack(push, 1)
// The event the listen dialog heard (5 bytes).
struct PlugInMidiEvent {
    int16_t channel;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};
static_assert(sizeof(PlugInMidiEvent) == 5);

constexpr int32_t kChordListMeasures = 96;
constexpr int32_t kChordListTextSize = 32;
// The chord symbols of a region, two halves per measure (6146 bytes).
struct ChordListRecord {
    int16_t measureCount;
    char halves[kChordListMeasures][2][kChordListTextSize];
};
static_assert(sizeof(ChordListRecord) == 6146);
#pragma pack(pop)

// Answers of SXP_GetMiBACChordList.
enum : int32_t {
    kChordListDone = 0,
    kChordListTooLong = 1,     // more than 96 measures
    kChordListNotFourFour = 2, // a measure that is not 4096 VDU long
    kChordListEmptyRegion = 3,
};

extern "C" {
// Plays measures first to last (0: to the end) of the staff (0: every staff
// of the list) as the program's play command does, clicks kept; returns
// when the run has ended.
STVHOST_API void SX_Playback(int16_t first, int16_t last, int16_t staff, uint16_t iuList,
                             uint32_t interfaceVersion);
// Waits in the listen dialog for one MIDI event; 1 with the event written,
// else 0 with the record left alone.
STVHOST_API int16_t SX_ListenToMidi(HWND owner, PlugInMidiEvent* event, uint32_t interfaceVersion);
// Both answer 0 whatever they are given.
STVHOST_API int32_t SX_CopyMidi(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t interfaceVersion);
STVHOST_API int32_t SX_PasteMidi(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t interfaceVersion);
// The chord symbols attached to entries of a region of 4/4 measures.
STVHOST_API int32_t SXP_GetMiBACChordList(const STVREGION* region, ChordListRecord* out, uint32_t interfaceVersion);
// What the sampler of an instrument slot plays on a channel.
STVHOST_API int16_t SX_QueryK2Slot(int16_t slot, int16_t channel, int16_t* value, int16_t* playedChannel,
                                   char* text, int16_t length, uint32_t interfaceVersion);
// What the sample player of a slot plays on a channel: a kind word (3: the
// slot holds the player and the rest is valid), further words and four
// names, each copied only when its buffer is given and holds it.
STVHOST_API int16_t SX_QueryLyraSlot(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0, int16_t* number1,
                                     const void* ignored0, int16_t* number2, const void* ignored1,
                                     const void* ignored2, const void* ignored3, const void* ignored4, char* name0,
                                     int16_t capacity0, char* name1, int16_t capacity1, char* name2,
                                     int16_t capacity2, char* name3, int16_t capacity3, uint32_t interfaceVersion);
STVHOST_API int16_t SX_QueryLyraSlot_2010(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0,
                                          int16_t* number1, int16_t* number2, int16_t* number3, char* name0,
                                          int16_t capacity0, char* name1, int16_t capacity1, char* name2,
                                          int16_t capacity2, char* name3, int16_t capacity3,
                                          uint32_t interfaceVersion);
STVHOST_API int32_t SX_GetPlaybackSystem(uint32_t interfaceVersion);
// The parts of the practice file: a count, then the part ids.
STVHOST_API void SX_GetTXPParts(int16_t* parts, uint32_t interfaceVersion);
}
