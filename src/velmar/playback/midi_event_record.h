// MidiEventRecord: one timed MIDI event of a staff measure (detail record
// 1054, 10 bytes): the time in VDU from the measure's start (negative in a
// pickup), the status byte in the low byte of a word, and two data words.
//
// Least form: the record and the questions asked of a single event; the
// operations on the stored records of a cell come with the MIDI data editing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stvmidi/midi_packet.h"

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
};
#pragma pack(pop)
static_assert(sizeof(MidiEventRecord) == 10);
static_assert(offsetof(MidiEventRecord, status) == 4 && offsetof(MidiEventRecord, data2) == 8);
