/*
 * Starts and stops the MIDI driver for note entry and keeps the held-key state in step with it.
 * The queue, sync mode and filter are set before the driver starts, and stopping or a failed start
 * frees the queue and clears the filter and the held keys.
 */
#include "velmar/playback/entry_midi_input.h"

#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/stv_midi_binding.h"

namespace {

void ResetHeld(EntryMidiInputState& state)
{
    if (!state.heldKeys)
        state.heldKeys = std::make_unique<BitVector>(128, false);
    else
        state.heldKeys->SetAll(false);
    state.heldNotes.clear();
}

}  // namespace

bool StartEntryMidiInput(EntryMidiInputState& state)
{
    StvMidiBinding::StvAllocMIDI(kEntryMidiQueue, kEntryMidiQueuePackets);
    StvMidiBinding::StvSyncMIDI(kEntryMidiSyncMode);
    ResetHeld(state);
    StvMidiBinding::StvFilterMIDI(kEntryMidiFilterKinds, kEntryMidiFilterSystem);
    if (StvMidiBinding::StvStartMIDI(true)) {
        ResetHeld(state);
        state.running = true;
        return true;
    }
    // Everything set up above is undone before the error is reported.
    state.heldKeys.reset();
    state.heldNotes.clear();
    StvMidiBinding::StvFreeMIDI(kEntryMidiQueue);
    StvMidiBinding::StvFilterMIDI(0, 0);
    ReportMidiDriverError(nullptr, kEntryMidiStartFailed, 0);
    state.running = false;
    return false;
}

void StopEntryMidiInput(EntryMidiInputState& state)
{
    // Makes a second stop, or a stop after a failed start, do nothing.
    if (!state.running)
        return;
    StvMidiBinding::StvStopMIDI();
    StvMidiBinding::StvFreeMIDI(kEntryMidiQueue);
    state.heldKeys.reset();
    state.heldNotes.clear();
    StvMidiBinding::StvFilterMIDI(0, 0);
    state.running = false;
}
