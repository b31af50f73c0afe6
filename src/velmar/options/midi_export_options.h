// The options record a MIDI-file export is given: the standard MIDI file
// format, whether the marker list is built, and the playback bit the export
// takes from the document's playback options.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
struct MidiExportOptions {
    int32_t format = 1;          // standard MIDI file format 0 or 1
    int16_t buildMarkers = 0;    // build the marker list
    uint16_t playbackBits = 0;   // bit 0x10 of the document's playback options
};
#pragma pack(pop)
static_assert(sizeof(MidiExportOptions) == 8);
