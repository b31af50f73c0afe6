// Text dumps for developers: the measure durations of the current document,
// every record of the current document, and the trace form of a MIDI packet.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

namespace Tutorix {
class StdFile;
}

// ---- Measure durations ----------------------------------------------------
// The dump file, in the program subfolder.
constexpr const char* kMeasureDurationDumpName = "MeasureDurDump.Log";
// Recreates the dump file in the program subfolder, writes the dump and says
// where it went in a message box. False when the file cannot be created.
bool DumpMeasureDurations();
// Writes the dump into a file object (created or emptied here): the header
// lines, one line per measure of the current document, "End of Dump.".
bool WriteMeasureDurationDump(Tutorix::StdFile& file);
// One measure's line, without its line end.
void FormatMeasureDurationLine(char* out, int size, int32_t measure, int32_t startDuration,
                               int32_t measureDuration);

// ---- Records ----------------------------------------------------------------
// The record dump file, in the current folder.
constexpr const char* kRecordDumpName = "test";
// Appends one line per other record and then per detail record of the
// current document to the record dump file.
void DumpRecordText();
// The same to a named file; answers the number of lines written.
int32_t DumpRecordTextTo(const char* fileName);
// The two line forms (ending in "\n"); the tag's bytes may be 0, so the
// answer is the length.
int FormatOtherRecordDumpLine(char* out, int size, uint16_t tag, uint16_t cmp1, int16_t incident,
                               const OTHERBLOCK& data);
int FormatDetailRecordDumpLine(char* out, int size, uint16_t tag, uint16_t cmp1, uint16_t cmp2,
                               int16_t incident, const DETAILBLOCK& data);

// ---- MIDI packets -------------------------------------------------------------
// The fields of a driver packet that its trace shows.
struct MidiPacketTrace {
    int32_t time = 0;
    int32_t etime = 0;
    uint16_t virtChannel = 0;
    uint8_t dataBytes = 0;
    uint8_t status = 0;
    uint8_t data[6] = {};
};
// The name of a packet's status: "PP_MEASUREMARK" for status 0 without data
// bytes, "TempoMarker" for status 255 with data bytes 81 and 0, channel
// messages by their upper four bits, system messages by name or as their
// number; empty for any other status below 128.
void GetMidiStatusName(const MidiPacketTrace& packet, char* out, int size);
// "MIDIPACKET: time = ... etime = ... virtChannel = ... dataBytes = ...
// status = <name> data = <bytes>"; the time offset is added to the time
// (pass 0 when the host's offset switch is off). Answers the length.
int FormatMidiPacketText(const MidiPacketTrace& packet, int32_t timeOffset, char* out, int size);
