// The settings of real-time transcription (Capturio): how the run keeps its
// beat, what it records and into which staves, the trigger records of the
// tap pedal and the meter keys, and which continuous MIDI data is kept
// besides the notes. Program-wide, UI thread only.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"

struct TempoDef;

// A MIDI message that starts the run, taps a beat or sets the meter.
#pragma pack(push, 1)
struct CaptureTrigger {
    int16_t reserved = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;  // only zero or non-zero matters
    int16_t beatLength = 0;   // VDU
    int16_t subdivision = 0;  // VDU
    int16_t setByMeterKey = 0;
    bool operator==(const CaptureTrigger&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(CaptureTrigger) == 11);

// Record modes.
enum : int32_t {
    kCaptureModeOneStaff = 0,
    kCaptureModeFixedSplit = 1,
    kCaptureModeFloatingSplit = 3,
    kCaptureModeByChannel = 6,
};
// Beat sources.
enum : int32_t {
    kCaptureBeatsTappedOrClick = 0,
    kCaptureBeatsExternalClock = 1,
    kCaptureBeatsFollowPlayback = 2,
};
constexpr int kCaptureMeterKeys = 3;

struct CaptureOptions {
    bool clickBeats = true;         // CaptureClickBeats
    bool playStaves = false;        // CapturePlayStaves
    int32_t beatSource = kCaptureBeatsTappedOrClick;  // CaptureBeatSource
    int32_t startMode = 2;          // CaptureStartMode: 2, 3 any input starts
    int32_t recordChannel = 0;      // CaptureRecordChannel, 1-based; 0 all
    bool followMusic = false;       // CaptureFollowMusic
    bool showWindow = true;         // ShowCaptureWindow
    int32_t clickTempo = 60;        // CaptureClickTempo, beats per minute
    bool useOwnTempo = true;        // CaptureUseOwnTempo
    bool tieOver = true;            // CaptureTieOver
    bool meterKeysOn = false;
    CaptureTrigger startTrigger{0, 0xB0, 64, 127, 0, 0, 0};
    CaptureTrigger tapTrigger{0, 0xB0, 64, 127, 1024, 2, 0};
    CaptureTrigger meterKeys[kCaptureMeterKeys] = {};

    // Tapped beats: neither click nor playback, beat source 0.
    bool IsTapMode() const { return !clickBeats && !playStaves && beatSource == kCaptureBeatsTappedOrClick; }
};
CaptureOptions& GetCaptureOptions();

// The trigger records and the meter-key switch are kept in the program
// options array with the other preferences: each record as six entries
// (status, first and second data byte as bytes; beat length, subdivision
// and the set-by-meter-key flag as 16-bit values), the switch as a flag.
constexpr int kCaptureTriggerEntries = 6;
// The start trigger, the tap trigger and the three meter keys, in that order.
constexpr int kCaptureTriggerRecords = 2 + kCaptureMeterKeys;
extern const int32_t kCaptureTriggerSlots[kCaptureTriggerRecords][kCaptureTriggerEntries];
constexpr int32_t kOptionCaptureMeterKeysOn = 59;
// Into the array the settings file is written from.
void StoreCaptureTriggerOptions(int32_t* array);
// Back from the array read from the settings file. A start or tap trigger
// without a status byte, or a tap trigger without a beat length or with a
// negative subdivision, would leave the run without a start or a beat: the
// current one is kept instead.
void LoadCaptureTriggerOptions(const int32_t* array);

// The run's other options in the same array, beside the transcription's
// other values: flags as 0 or 1, the click tempo and the record channel as
// 16-bit values, the beat source and the start mode as 32-bit values.
enum : int32_t {
    kOptionCaptureClickBeats = 42,
    kOptionCapturePlayStaves = 43,
    kOptionCaptureClickTempo = 44,
    kOptionCaptureBeatSource = 60,
    kOptionCaptureUseOwnTempo = 165,
    kOptionCaptureStartMode = 184,
    kOptionCaptureTieOver = 195,
    kOptionCaptureRecordChannel = 262,
    kOptionShowCaptureWindow = 263,
    kOptionCaptureFollowMusic = 435,
};
void StoreCaptureRunOptions(int32_t* array);
// A beat source or start mode the run does not know, a record channel
// outside the 128 input channels or a negative click tempo (an edited
// settings file) keeps the current value; a click tempo of 0 reads as 1.
void LoadCaptureRunOptions(const int32_t* array);

// Beats per minute of the internal click: the click tempo with its own
// tempo (0 is stored back as 1), else the document's playback tempo.
int16_t GetCaptureTempo();

// Which continuous MIDI data a run records besides the notes.
class CaptoContDataOptions {
public:
    enum : int16_t {
        kCaptureMask = 1,
        kPressureMask = 2,
        kPitchWheelMask = 4,
        kProgramMask = 8,
        kControllerMask = 16,
        kAllControllersMask = 32,
    };
    static constexpr uint8_t kNoController = 255;
    static constexpr int kControllers = 4;

    CaptoContDataOptions() { Init(); }
    // A copy is a plain value, never the program-wide one.
    CaptoContDataOptions(const CaptoContDataOptions& other) : flags(other.flags)
    {
        for (int k = 0; k < kControllers; ++k)
            controllers[k] = other.controllers[k];
    }
    CaptoContDataOptions& operator=(const CaptoContDataOptions& other)
    {
        flags = other.flags;
        for (int k = 0; k < kControllers; ++k)
            controllers[k] = other.controllers[k];
        Changed();
        return *this;
    }
    void Init();
    void Clear();

    bool IsFlagA() const { return (flags & kCaptureMask) != 0; }
    void SetFlagA(bool on) { SetBit(kCaptureMask, on); }
    bool IsKindOn(uint8_t status) const;
    void SetKind(uint8_t status, bool on);
    bool IsFlagB() const { return (flags & kAllControllersMask) != 0; }
    void SetFlagB(bool on) { SetBit(kAllControllersMask, on); }
    uint8_t GetController(int index) const;
    void SetController(int index, int value);
    bool HasController(int number) const;
    int CountControllers() const;
    // The distinct chosen numbers packed to the front in slot order; the
    // rest none.
    void CompactControllers();
    uint16_t GetFlags() const { return flags; }
    void SetFlags(uint16_t value)
    {
        flags = value;
        Changed();
    }
    // The program-wide options live in the program options array (the flags
    // at 376, the controllers at 377 to 380), so that they are kept with the
    // other preferences between runs.
    void ReadProgramOptions();
    void WriteProgramOptions() const;

    static int16_t KindMask(uint8_t status);
    bool IsCapturedKind(uint8_t status, uint8_t data1) const;
    // Control input of a tapped run (the tap trigger and the meter keys) is
    // never kept.
    bool IsCapturedPacket(const MIDIPACKET& packet) const;

private:
    friend // The program-wide options, read afresh from the program options array.
CaptoContDataOptions& GetCaptoContDataOptions();
    struct ProgramWide {};
    explicit CaptoContDataOptions(ProgramWide) : programWide(true) { ReadProgramOptions(); }
    void SetBit(uint16_t bit, bool on)
    {
        flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit);
        Changed();
    }
    void Changed() const
    {
        if (programWide)
            WriteProgramOptions();
    }

    bool programWide = false;
    uint16_t flags = 0;
    uint8_t controllers[kControllers] = {kNoController, kNoController, kNoController, kNoController};
};
// The program-wide options, read afresh from the program options array.
CaptoContDataOptions& GetCaptoContDataOptions();

// The record's tempo value for the tick rate r: as it stands when absolute,
// without a tick rate or at r; otherwise converted, truncating.
int32_t TempoValueForTickRate(const TempoDef& record, int16_t tickRate);

// The key a typed name stands for; 60 for a name outside 0..127.
int32_t SplitKeyFromName(const char* text);
