// MidiEventRecord: one timed MIDI event of a staff measure (detail record
// 1054, 10 bytes): the time in VDU from the measure's start (negative in a
// pickup), the status byte in the low byte of a word, and two data words.
// Within a cell (staff, measure) the events of one kind (same status, for
// controllers the same controller number) are kept in time order; playback
// sends them with the measure's markings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "velmar/playback/midi_expression_range.h"
#include "velmar/util/stvlist.h"

// Controllers that select a bank.
constexpr int16_t kBankSelectMSBController = 0;
constexpr int16_t kBankSelectLSBController = 32;

#pragma pack(push, 2)
struct MidiEventRecord {
    int32_t time = 0;
    uint16_t status = 0;
    int16_t data1 = 0;
    int16_t data2 = 0;

    // The data kept as bytes (0..255).
    void Set(int32_t time, uint16_t status, int16_t data1, int16_t data2);
    // Status from the packet; data from as many data bytes as it carries.
    void SetFromPacket(int32_t time, const MIDIPACKET* packet);
    void SetDataWords(int16_t first, int16_t second);
    void GetDataWords(int16_t* first, int16_t* second) const;

    // The kind of message: the status byte's high nibble.
    uint8_t GetKind() const { return uint8_t(status & 0xF0); }
    bool IsProgramChange() const { return GetKind() == MIDI_PATCH_CHANGE; }
    bool IsController(int16_t controller) const { return GetKind() == MIDI_CONTROLLER && data1 == controller; }
    // A program change, or a bank select (controller 0 or 32).
    bool IsPatchSelect() const;
    // Another event of the same kind: same status, for controllers the same
    // controller number.
    bool IsSameKind(const MidiEventRecord& other) const;
    // Reverses the byte order of each field.
    void SwapBytes();
    // LoadMidiExpression answering the record (zeroed when absent).
    static MidiEventRecord Load(int16_t staff, int16_t measure, int16_t incident);
};
#pragma pack(pop)
static_assert(sizeof(MidiEventRecord) == 10);
static_assert(offsetof(MidiEventRecord, status) == 4 && offsetof(MidiEventRecord, data2) == 8);

// SaveMidiExpression with this incident appends a new one.
constexpr int16_t kMidiExpressionAppend = int16_t(0x8000);

// The stored events of a cell, in the current document as the current part
// sees it. A missing record loads zeroed and answers false.
bool LoadMidiExpression(MidiEventRecord* out, int16_t staff, int16_t measure, int16_t incident);
// Replaces the incident, or appends with kMidiExpressionAppend; the incident
// saved, -1 when nothing could be saved.
int16_t SaveMidiExpression(const MidiEventRecord& record, int16_t staff, int16_t measure, int16_t incident);
// Stores the record among the events of its kind in time order: before the
// first later one (the rest moving up), over one at the same time, else at
// the end. The incident it took, -1 on failure.
int16_t InsertMidiExpression(const MidiEventRecord& record, int16_t staff, int16_t measure);
bool DeleteMidiExpression(int16_t staff, int16_t measure, int16_t incident);
bool MidiExpressionExists(int16_t staff, int16_t measure, int16_t incident);
int16_t CountMidiExpressions(int16_t staff, int16_t measure);
// Empties the list, then every event of the cell in incident order.
void LoadAllMidiExpressions(int16_t staff, int16_t measure, STVLIST<MidiEventRecord>& out);

// Cell operations: copy; copy with an absent source emptying the
// destination; copy then delete the source; that replacing the destination.
bool CopyMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool ReplaceMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveMidiExpressionsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);

// The next (previous) event of the document after (before) the key, in key
// order; the key becomes that event's. False, the key unchanged, at the end.
bool FindNextMidiExpression(int16_t* staff, int16_t* measure, int16_t* incident);
bool FindPreviousMidiExpression(int16_t* staff, int16_t* measure, int16_t* incident);
