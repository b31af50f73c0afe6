// Recognising patch selections in a stream of MIDI events: a bank select
// MSB, a bank select LSB and a program change that belong together become
// one PatchSpec, while every other event passes on unchanged. Subclasses
// decide what a recognised patch and the passed-on events become (MIDI
// import, real-time transcription, initial patches).
#pragma once

#include <cstdint>

#include "velmar/playback/midi_event_record.h"
#include "velmar/records/patch_spec.h"

constexpr int16_t kMidiLoggerMaxPending = 3;

class UMidiLogger {
public:
    UMidiLogger() = default;
    virtual ~UMidiLogger() = default;

    // Takes the next event; true when it completed a patch selection.
    bool AddEvent(const MidiEventRecord& event);
    // Hands on the pending events as they are; nothing here.
    virtual void Flush() {}
    // Stores the patch.
    virtual void PatchRecognised(const PatchSpec& patch);
    void GetPatch(PatchSpec* out) const;
    void ClearPending() { pendingCount = 0; }

    int16_t GetPendingCount() const { return pendingCount; }
    const MidiEventRecord& GetPending(int16_t index) const { return pending[index]; }
    // Events later than this after the first pending one start afresh; 0:
    // only events at the same time combine.
    void SetTimeWindow(int32_t window) { timeWindow = window; }
    int32_t GetTimeWindow() const { return timeWindow; }

private:
    // The patch the pending events select; false when they match no form.
    bool RecognisePatch(PatchSpec* patch) const;

    MidiEventRecord pending[kMidiLoggerMaxPending];
    int16_t pendingCount = 0;
    PatchSpec patch;
    int32_t timeWindow = 0;
};

// Counts what it sees: recognised patches and events handed on.
class UMIDICommandsLogger : public UMidiLogger {
public:
    void Flush() override;
    void PatchRecognised(const PatchSpec& recognised) override;

    int32_t patchesRecognised = 0;
    int32_t eventsFlushed = 0;
};
