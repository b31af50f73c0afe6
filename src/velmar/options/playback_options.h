// The document's playback options (other record 190): sync mode,
// performance and tempo switches, the time-code start and the movie
// offsets. They are loaded afresh wherever a run needs them; nothing keeps a
// copy between runs.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t kPlaybackOptionsTag = 190;

// Flags of the playback options.
enum : uint16_t {
    kPlaybackPerformanceOptions = 0x0003,
    kPlaybackSendPatchesAtStart = 0x0010,
    kPlaybackTempoScaling = 0x0020,
    kPlaybackMidiExpressions = 0x0080,
    kPlaybackDialogOption = 0x0400,
    kPlaybackRebuildRepeats = 0x0800,
    kPlaybackSyncModeMask = 0xC000,
    // The switches one command turns on and off together.
    kPlaybackSwitchesA3 = 0x00A3,
    // A document without the record plays with these.
    kPlaybackDefaultFlags = 0x0CB3,
};

#pragma pack(push, 2)
struct PlaybackOptions {
    int32_t timeCodeStart = 0;  // milliseconds
    int16_t clearedWord = 0;    // cleared on every load
    int16_t keptWord = 0;
    uint16_t frameRateKind = 0; // bits 0-3
    uint16_t flags = 0;
    int32_t movieOffsetA = 0;
    int32_t movieOffsetB = 0;

    void Clear();
    // Reads the record (defaults for a missing incident), then clears the
    // word at 4, sets sync mode 1 and the send-patches bit.
    void Load();
    // Writes both incidents back in the layout Load reads (the movie
    // offsets lead incident 1). Inside the caller's edit.
    void Store() const;
    // The sync mode the stored record holds (Load always answers 1 for the
    // run); 1 for a document without the record.
    static int16_t StoredSyncMode();
    // 1..4 from bits 14-15.
    int16_t GetSyncMode() const;
    void SetSyncMode(int16_t mode);
    // Switches bits 0, 1, 5 and 7 together (all off when all are on, else all
    // on) and stores the change in the document as one undo step.
    void ToggleFlagsA3();
    // Bit 4 of the given options; without options, of freshly loaded ones.
    static bool SendsPatchesAtStart(const PlaybackOptions* options);
    bool GetSendsPatches() const { return (flags & kPlaybackSendPatchesAtStart) != 0; }
    // The two movie offsets, as the movie window takes them.
    void SetValueA(int32_t value) { movieOffsetA = value; }
    void SetValueB(int32_t value) { movieOffsetB = value; }
};
#pragma pack(pop)
static_assert(sizeof(PlaybackOptions) == 20, "two incidents of record 190, the second one 8 bytes");
static_assert(offsetof(PlaybackOptions, flags) == 10 && offsetof(PlaybackOptions, movieOffsetA) == 12);
