// The writers of standard MIDI file bytes: chunks, timed events, channel,
// meta and system-exclusive events, in the standard form or the practice
// product's (chunk ids "txph" and "txpt"), and the practice product's text
// vocabulary. Every writer answers 0 or the file's negative error code and
// stops at the first error.
//
// The writer keeps, for the track being written, the time of its last event
// and the bytes written into it; BeginMidiTrackChunk sets both to 0 and
// EndMidiTrackChunk writes the total into the chunk's length. One track is
// written at a time, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/records/patch_spec.h"

class VELMARFILE;

constexpr int32_t kMidiWriteNoMemory = -175;
// Division written: one tick is one VDU.
constexpr uint16_t kMidiWrittenDivision = 1024;
// Deltas stay below 2^28: four bytes of seven bits.
constexpr uint32_t kMidiLargestDelta = 0x0FFFFFFF;

// The header chunk: format, number of track chunks and division 1024. The
// export chooses format and track count from the track list it builds out
// of its play run.
int32_t WriteMidiHeaderChunk(VELMARFILE& file, uint16_t format, uint16_t trackCount, bool practice);
int32_t BeginMidiTrackChunk(VELMARFILE& file, int32_t* lengthPosition, bool practice);
int32_t EndMidiTrackChunk(VELMARFILE& file, int32_t lengthPosition);
// The one place where bytes enter a track; an event earlier than the last
// one goes out with delta 0.
int32_t WriteMidiEvent(VELMARFILE& file, int32_t time, int32_t count, const uint8_t* bytes, bool withDelta);
// At most four bytes (larger values are written as the largest delta).
void EncodeVariableLengthQuantity(uint32_t value, uint8_t* out, int32_t* count);
// The bytes and the running total of the track being written.
int32_t GetMidiTrackByteTotal();

int32_t WriteChannelEvent(VELMARFILE& file, int32_t time, int32_t count, uint8_t status, uint8_t data1,
                          uint8_t data2);
int32_t WritePatchEvents(VELMARFILE& file, int32_t time, uint8_t channel, const PatchSpec& patch);
// The collected message starts with 0xF0.
int32_t WriteSysExEvent(VELMARFILE& file, int32_t time, const uint8_t* collected, int32_t count);

int32_t WriteTimeSigEvent(VELMARFILE& file, int32_t time, uint8_t numerator, uint8_t denominatorPower,
                          int32_t beatDuration);
int32_t WriteKeySigEvent(VELMARFILE& file, int32_t time, int8_t sharpsOrFlats, bool minor);
// From a tempo ratio (VDU per driver tick, 16.16) and the driver's ticks
// per second; the export takes both from its play run's current tempo.
int32_t WriteTempoEvent(VELMARFILE& file, int32_t time, int32_t tempoRatio, uint32_t tickRate);
// Microseconds per quarter of a ratio at a tick rate, rounded half away from zero.
int32_t MicrosecondsPerQuarter(int32_t tempoRatio, uint32_t tickRate);
// From a tempo as the score gives it: beats a minute of a beat of
// `beatUnit` EDUs (1024 a quarter). Exact, where a ratio is rounded.
int32_t WriteBeatTempoEvent(VELMARFILE& file, int32_t time, int16_t beatsPerMinute, int32_t beatUnit);
// Microseconds per quarter of that tempo, rounded half away from zero; a
// tempo of no beats (or of none a minute) is the slowest a file can hold.
int32_t BeatTempoMicrosecondsPerQuarter(int16_t beatsPerMinute, int32_t beatUnit);
int32_t WriteSmpteOffsetEvent(VELMARFILE& file, int32_t time, uint8_t hours, uint8_t minutes, uint8_t seconds,
                              uint8_t frames, uint8_t fraction);
int32_t WriteEndOfTrack(VELMARFILE& file, int32_t time);
int32_t WriteTextEvent(VELMARFILE& file, int32_t time, uint8_t type, const char* text);
int32_t WriteTrackNameEvent(VELMARFILE& file, int32_t time, const char* text);
int32_t WriteLyricEvent(VELMARFILE& file, int32_t time, const char* text);
int32_t WriteMarkerEvent(VELMARFILE& file, int32_t time, const char* text);

// The practice product's marker for a text expression's playback value
// (the high 16 bits of its 32-bit value); false for values that write none.
bool PracticeMarkerText(int32_t value, const char* description, const char* measureText, std::string& out);
// The instrument text of a staff's track in the practice form; partIds
// (count of them) follow only when the instrument name itself is used.
std::string PracticeInstrumentText(const char* instrumentName, int32_t arrangement, int16_t channel,
                                   const int16_t* partIds, int32_t partCount);
// The text of a match track.
std::string PracticeMatchTrackText(int32_t arrangement);
