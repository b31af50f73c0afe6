// The quantisation settings: program-wide preferences that every road from
// played or stored durations into notation reads (MIDI import, the
// real-time transcriber and entry reduction). UI thread only.
#pragma once

#include <cstdint>

struct QuantizeSettings {
    int32_t resolution = 256;          // grid unit, VDU; 0 switches rounding off
    int32_t fqMode = 2;                // 0 rounding to the resolution; 1-3 beat-grid quantisation
    int16_t fqTemper = 128;            // tolerance window of the beat grid, VDU
    int32_t xpandMins = 2;             // 0 nothing; 1 drop below resolution; 2 expand short notes
    int16_t minimumNoteLength = 20;    // VDU; 0 or less: off
    bool noVoice2 = true;              // overlaps are cut instead of forming a second voice
    bool softEbeats = true;            // the duration splitter may write syncopations
    bool dottedRestsAreLegal = false;  // dotted rests in meters without dotted beats
    bool dottedRestsInCompound = true; // dotted rests in meters with dotted beats
    bool fillBeatGaps = true;
    bool captureVelocity = true;
    bool captureDurations = true;
    bool lyricsFromRecords = false;
    int16_t defaultVelocity = 64;      // velocity that needs no performance data
    int32_t splitKeyNumber = 60;       // two-staff recording: lower keys go to the second staff
    // The entry mover's quantisation preference, held for the general
    // preferences plug-ins exchange; the entry mover does not read it yet.
    bool useFloatQuantInEntryMover = false;
};

// The program's settings, with their defaults until changed.
QuantizeSettings& GetQuantizeSettings();
