// What a standard MIDI file asks of an import, read before anything is
// spent on it: its format, division, tracks, notes, tempo changes, and the
// measures and time its music would take. A file past one of the limits
// below is refused with the limit named, so that a few hostile bytes cannot
// keep the program busy for hours or fill its memory.
#pragma once

#include <cstddef>
#include <cstdint>

class VELMARFILE;

// The limits of a MIDI file import (the README names them).
constexpr int64_t kMidiImportMaxMeasures = 32000;
constexpr int64_t kMidiImportMaxSeconds = 3600;
constexpr int64_t kMidiImportMaxNotes = 1000000;
constexpr int64_t kMidiImportMaxTempoChanges = 100000;
constexpr int64_t kMidiImportMaxTracks = 99;
// A larger file is refused before it is read.
constexpr int32_t kMidiImportMaxFileBytes = 64 << 20;

// Refusals of a MIDI file, engine error codes whose texts name the file.
enum : int32_t {
    kMidiRefusedDivisionZero = -35,
    kMidiRefusedFormatTwo = -36,
    kMidiRefusedTimeCodeDivision = -37,
    kMidiRefusedMeasures = -38,
    kMidiRefusedDuration = -39,
    kMidiRefusedTracks = -40,
    kMidiRefusedNotes = -41,
    kMidiRefusedTempoChanges = -42,
    kMidiRefusedHeader = -43,
    kMidiRefusedFileSize = -44,
    // A refusal already reported: the caller shows nothing more (the
    // reporter's code for a failure that has said why).
    kMidiRefusalReported = -45,
    // Found during the import: its staves and measures need more frames
    // than a document's frame numbers give.
    kMidiRefusedFrames = -47,
};

struct MidiFileBounds {
    int32_t format = 0;
    int32_t tracks = 0;
    int32_t division = 0;
    int64_t lastTick = 0;
    int64_t notes = 0;
    int64_t tempoChanges = 0;
    int64_t measures = 0;
    int64_t seconds = 0;
    // Where the file is cut short: the first track (from 0) whose chunk runs
    // past the file's end or that the file ends before, -1 when every track
    // the header counts is whole. The bytes of its chunk's data the file
    // holds and the bytes the chunk says it has; both 0 when the file ends
    // before the track's chunk header is whole.
    int32_t cutTrack = -1;
    int64_t cutBytesHeld = 0;
    int64_t cutBytesNeeded = 0;
    // Whether every track the file holds was read (each to its end, to where
    // its data can no longer be read, or to where the file is cut): `notes`
    // is then the file's whole count of notes struck. A refusal found part
    // way (a time too far off, too many notes) leaves it false.
    bool notesCounted = false;
};

// Reads the file's bytes; 0 when an import may go ahead, else the refusal.
// Damaged track data ends that track's count where it can no longer be read
// (the import stops there too); it is no refusal. A file cut short is none
// either: the bounds say where it is cut, and the notes read before.
int32_t CheckMidiFileBounds(const uint8_t* data, size_t size, MidiFileBounds* bounds);
// The same for an open file, read whole from its start; the file is left at 0.
int32_t CheckMidiFileBounds(VELMARFILE& file, MidiFileBounds* bounds);
