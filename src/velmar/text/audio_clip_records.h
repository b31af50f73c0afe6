// The audio clips attached to audio tracks: the clip record (detail record
// 1101, keyed by track staff, measure and incidence) and the audio file
// record it names (detail record 1100, four incidences keyed by the file id's
// high and low 16 bits), with the colours clips are drawn in.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

enum : uint16_t {
    kAudioFileTag = 1100,
    kAudioClipTag = 1101,
};

#pragma pack(push, 1)
struct AudioClipData {
    int32_t start = 0;   // VDU in the clip's measure
    int16_t pass = 1;    // the playback pass the clip starts on, 1 = first
    int32_t fileId = 0;
};
static_assert(sizeof(AudioClipData) == 10);

struct AudioFileData {
    uint16_t fileRef = 0;   // bytes 0-1: the reference the file opener takes
    uint8_t spare1[8] = {};
    int32_t firstFrame = 0;  // byte 10
    uint8_t spare2[6] = {};
    int32_t endFrame = 0;    // byte 20: the frame after the last one used
    uint8_t spare3[6] = {};
    int32_t rate = 0;        // byte 30: frames per second
    uint8_t spare4[6] = {};
};
static_assert(sizeof(AudioFileData) == 40);
#pragma pack(pop)

class AudioClipRec {
public:
    // True when the record exists (the fields are zeroed otherwise).
    bool Load(int16_t track, int16_t measure, int16_t incidence);
    bool Save() const;

    AudioClipData data;
    int16_t track = 0;
    int16_t measure = 0;
    int16_t incidence = 0;
};

class AudioFileRec {
public:
    // Incidences 0 to 3 of the file's record; false when any is missing.
    bool Load(int32_t fileId);
    bool Save(int32_t fileId) const;
    // (end - first) x 1000 / rate, half away from zero; 1000 when the rate is 0.
    int32_t GetLengthMs() const;

    AudioFileData data;
};

// Steps to the next clip record of the track in the current part, in key
// order (measure, then incidence); start with measure 0 and incidence -1.
// False at the end.
bool NextAudioClip(int16_t track, int16_t* measure, int16_t* incidence);

// Kind 0 the box fill, kind 1 the outlines (half way from black to the
// fill), any other kind black.
COLORREF GetAudioClipColor(int32_t kind);
