// The music spacing settings of the current document, held in one global
// object, and the width those settings give a duration.
//
// So far the settings and `DurationWidth`, which the beat-chart builder uses;
// the spacing procedures come with the rest of music spacing.
#pragma once

#include <cstdint>

// The duration-width table: other tag 134, cmper = the duration in VDU,
// incident 0, the first word of the payload its width in VVPU. Cmper 0 holds
// the width of every duration the table does not list.
constexpr uint16_t kDurationWidthTag = 134;

// Bits of `spacingFlags` read here.
enum : uint16_t {
    kSpacingInterpolateTable = 0x4000,
};

struct MusicSpacer {
    int32_t spacingMethod = 0;     // 1 by beats, 2 by note durations, 3 reset to linear
    int32_t minMeasureWidth = 0;   // VVPU
    int32_t maxMeasureWidth = 0;   // VVPU
    int32_t columnSpaceA = 0;      // VVPU, read by column spacing
    int32_t columnSpaceB = 0;      // VVPU, read by column spacing
    uint16_t spacingFlags = 0;
    uint8_t useWidthTable = 0;     // 1: widths from the duration-width table
    int32_t referenceDuration = 1024;  // VDU whose width is referenceWidth
    int32_t referenceWidth = 84;       // VVPU
    float spacingRatio = 1.618f;       // width factor per doubling of the duration
    int32_t columnSpaceC = 12;         // VVPU, read by column spacing
    int16_t tableDefaultWidth = 84;    // VVPU, for durations the table lacks
    int32_t graceNoteMode = 2;         // not 1: grace notes lose their manual offsets

    // The width these settings give a duration (VVPU): the ratio formula, or
    // the duration-width table when `useWidthTable` is set.
    int32_t DurationWidth(int32_t duration, bool interpolate) const;
};

// The settings of the current document.
extern MusicSpacer GlobalMusicSpacer;

// The width the global settings give a duration.
int32_t DurationWidth(int32_t duration, bool interpolate);
