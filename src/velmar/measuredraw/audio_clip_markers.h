// Audio tracks on a drawn system: the track's line and, per clip, a row of
// boxes, one per measure the clip sounds in, placed by playback time so that
// each pass of a repeat gets its own row; inside each box the waveform, on
// the first box the file name. Every box is reported with the track's
// tracker in its measure.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

class AudioClipAssign;
class AudioEngine;
class AudioClipData;
struct IMTStaffInfo;

enum : int32_t {
    kDrawBoundsAudioClip = 38,
    kObjectMarkerAudioClip = 28,
};

// The room all pass rows of a track share, and the gap between rows (VVPU).
constexpr int32_t kClipRowsHeight = 252;
constexpr int32_t kClipRowGap = 12;
constexpr int32_t kClipRowsTopOffset = 72;

struct ClipBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t middle = 0;
    int32_t halfHeight = 0;
};

// The box of pass `pass` of `passes` for start..end VDU of measure m drawn at
// measureX; false (the box zeroed) when passes is 0 or less.
bool ComputeClipBox(int32_t y, int32_t measureX, int16_t measure, int32_t startVdu, int32_t endVdu, int16_t passes,
                    int16_t pass, ClipBox* box);

// The track's line and its clips over the system's measures first up to
// before end (32768 for a system that ends with measure 32767).
void DrawAudioTrack(int32_t y, int32_t left, int32_t right, int16_t system, int16_t first, int32_t end,
                    const IMTStaffInfo& info);

void DrawAudioClip(int32_t y, int16_t system, int16_t track, int16_t clipMeasure, int16_t first, int32_t end,
                   int16_t callerValue, const AudioClipAssign& clip, const AudioClipData& file, int32_t clipStartMs,
                   int32_t clipEndMs, bool measureOnly, const MeasPos* startPos = nullptr,
                   const MeasPos* endPos = nullptr);

// Nothing, and no buffers asked for, when right is not past left.
void DrawClipWaveform(int32_t left, int32_t right, int32_t middle, int32_t halfHeight, AudioEngine* engine,
                      int32_t fileId, int32_t channel, int32_t offsetMs, int32_t durationMs);

void DrawClipFileName(int32_t x, int32_t y, const AudioClipData& file);
