/*
 * Holds events back until they either form a patch selection or can no longer do so. A match goes
 * to PatchRecognised, everything else leaves through Flush. Flush overrides read the pending list,
 * so AddEvent clears it only after calling them.
 */
#include "velmar/playback/midi_logger.h"

bool UMidiLogger::AddEvent(const MidiEventRecord& event)
{
    if (!event.IsPatchSelect()) {
        // Whatever was pending goes on first, then the event alone.
        Flush();
        ClearPending();
        pending[0] = event;
        pendingCount = 1;
        Flush();
        ClearPending();
        return false;
    }
    if (pendingCount < kMidiLoggerMaxPending)
        pending[pendingCount++] = event;
    if (pendingCount <= 1)
        return false;
    if (event.time - pending[0].time > timeWindow) {
        Flush();
        ClearPending();
        return false;
    }
    PatchSpec recognised;
    if (RecognisePatch(&recognised)) {
        PatchRecognised(recognised);
        ClearPending();
        return true;
    }
    // Three events without a match cannot grow into one, so the list is emptied; this also
    // guarantees a free slot for the next event.
    if (pendingCount == kMidiLoggerMaxPending) {
        Flush();
        ClearPending();
    }
    return false;
}

bool UMidiLogger::RecognisePatch(PatchSpec* out) const
{
    const MidiEventRecord& last = pending[pendingCount - 1];
    // A bank select MSB followed by an LSB therefore stays pending until a third event arrives.
    if (!last.IsProgramChange())
        return false;
    const uint8_t program = uint8_t(last.data1);
    // The first of two events decides the form: bank select MSB 5 followed by program 12 becomes
    // Set(kPatchBankMsb, 12, 5, 0).
    if (pendingCount == 2) {
        const MidiEventRecord& first = pending[0];
        if (first.IsController(kBankSelectMSBController))
            out->Set(kPatchBankMsb, program, uint8_t(first.data2), 0);
        else if (first.IsController(kBankSelectLSBController))
            out->Set(kPatchBankLsb, program, 0, uint8_t(first.data2));
        else if (first.IsProgramChange())
            out->Set(kPatchTwoPrograms, program, 0, uint8_t(first.data1));
        else
            return false;
        return true;
    }
    if (pendingCount == 3 && pending[0].IsController(kBankSelectMSBController) &&
        pending[1].IsController(kBankSelectLSBController)) {
        out->Set(kPatchBankMsbLsb, program, uint8_t(pending[0].data2), uint8_t(pending[1].data2));
        return true;
    }
    return false;
}

void UMidiLogger::PatchRecognised(const PatchSpec& recognised)
{
    patch = recognised;
}

void UMidiLogger::GetPatch(PatchSpec* out) const
{
    if (out)
        *out = patch;
}

void UMIDICommandsLogger::Flush()
{
    // May run with nothing pending, which adds 0.
    eventsFlushed += GetPendingCount();
}

void UMIDICommandsLogger::PatchRecognised(const PatchSpec& recognised)
{
    // The base class has to store the patch, or GetPatch would keep returning the previous one.
    UMidiLogger::PatchRecognised(recognised);
    ++patchesRecognised;
}
