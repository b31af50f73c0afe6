// MidiMessage: one MIDI message of the host: a short message in one word,
// or system-exclusive bytes in a movable global block behind a MIDI header
// (owned), or an outside MIDI header (not owned). The engine's capture
// arrays, the host callback and the MIDI output device carry messages in
// this form.
#pragma once

#include <cstdint>

#include "win32/windows.h"
#include "win32/mmsystem.h"

// Message words that stand for a header instead of a short message.
constexpr int32_t kMidiMessageOutsideHeader = -3;
constexpr int32_t kMidiMessageOwnedBlock = -4;
// Room of the program-wide table of system-exclusive blocks still queued on
// an output device when their message was released.
constexpr int32_t kPendingSysexRoom = 1024;

// Length of the short message a status byte starts: 3, 2 or 1; 0 for a byte
// that starts none (data bytes, 0xF0, 0xF4, 0xF5, 0xF7, 0xF9, 0xFD).
int32_t MidiMessageLength(uint8_t status);

class MidiMessage {
public:
    explicit MidiMessage(int32_t word = 0);
    MidiMessage(int32_t status, int32_t data1, int32_t data2, int32_t time);
    explicit MidiMessage(MIDIHDR* header);
    MidiMessage(const void* bytes, int32_t length);
    MidiMessage(const MidiMessage& other);
    MidiMessage& operator=(const MidiMessage& other);
    ~MidiMessage();

    // Every field 0 and the last word −1; nothing is freed.
    void Reset();
    // Frees an owned block (one still queued on an output device goes to
    // the pending table with its device), then resets.
    void Release();
    // A short message; a note-on with velocity 0 is kept as a note-off with
    // velocity 64 on the same channel and key.
    void SetWord(int32_t word);
    // Refers to an outside header (not owned).
    void SetHeader(MIDIHDR* header);
    // Up to 3 bytes: a short message of those bytes. Longer: an owned block
    // with a header and a copy of the bytes; an empty message when the block
    // cannot be had.
    void SetBytes(const void* bytes, int32_t length);
    // Takes the other's word, a copy of its header's bytes and its time.
    void Assign(const MidiMessage& other);

    // The header's data, or the word's bytes.
    const uint8_t* Bytes() const;
    // The first four bytes of Bytes (fewer when the data is shorter).
    int32_t Word() const;
    // With a header: its recorded byte count, or its buffer length when that
    // is 0; otherwise the short message's length by its status.
    int32_t Length() const;

    MIDIHDR* GetHeader() const { return header; }
    bool OwnsBlock() const { return ownsBlock != 0; }
    int32_t GetWordField() const { return word; }
    int32_t GetTime() const { return time; }
    void SetTime(int32_t t) { time = t; }
    // The output device an asynchronous send left the block queued on.
    HMIDIOUT GetDevice() const { return device; }
    void SetDevice(HMIDIOUT out) { device = out; }

private:
    int32_t ownsBlock = 0;
    int32_t word = 0;
    MIDIHDR* header = nullptr;
    HGLOBAL block = nullptr;
    int32_t time = 0;
    int32_t lastWord = -1;
    // Pointer-sized here, so kept beside the word rather than in it.
    HMIDIOUT device = nullptr;
};

// Unprepares and frees every pending block its device has finished and
// closes the gaps; answers the index of the first free entry
// (kPendingSysexRoom when full).
int32_t SweepPendingSysex();
// Entries now in the pending table.
int32_t PendingSysexCount();
