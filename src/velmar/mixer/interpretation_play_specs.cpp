/*
 * Copies the playback settings reachable from the instrument list into a snapshot, and later
 * writes them back as one undo edit. Collecting goes from slot to staff, from the staff's
 * selectors to routes, and from a route's record to its virtual channel. One InterpretationSeen
 * lasts for the whole walk, so staffs sharing a route or channel add it once. Writing back pairs
 * the settings with their numbers by index, so both lists of a pair must grow together.
 */
#include "velmar/mixer/interpretation_play_specs.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/playback_interpretation.h"

namespace {

// The routes and virtual channels a snapshot already holds.
struct InterpretationSeen {
    bool routes[kInstPlayRecordCount] = {};
    bool channels[kVirtualChannelCount] = {};

    // True the first time for a value inside the table.
    static bool FirstTime(bool* table, int32_t size, int32_t value)
    {
        // The range test must come before the table lookup. An out-of-range value such as -1 gets
        // the same answer as a repeat, so callers simply skip it.
        if (value < 0 || value >= size || table[value])
            return false;
        table[value] = true;
        return true;
    }
};

void CollectInterpretationStaff(InterpretationSnapshot& snapshot, int16_t staff, InterpretationSeen& seen)
{
    SC_StaffPlaySpec spec;
    // A staff without a stored spec adds nothing, and its routes are not followed either;
    // restoring therefore leaves that staff alone.
    if (!spec.Load(staff))
        return;
    snapshot.staffSpecs.Add(spec);
    snapshot.staffNumbers.Add(staff);
    for (int16_t selector = kStaffSelectorLayer1; selector <= kStaffSelectorPrimary; ++selector) {
        const int16_t route = spec.GetRouteId(selector);
        // The route is marked before its record is loaded, so a missing record is not looked up
        // again for a later staff.
        if (!InterpretationSeen::FirstTime(seen.routes, kInstPlayRecordCount, route))
            continue;
        OUTPUTCHANNEL record;
        // Routes count from 0 and records from 1: route 4 loads record 5, and 5 is the number kept
        // for saving.
        if (!LoadInstPlayRecord(&record, route + 1))
            continue;
        snapshot.outputChannels.Add(record);
        snapshot.outputChannelIds.Add(int16_t(route + 1));
        if (!InterpretationSeen::FirstTime(seen.channels, kVirtualChannelCount, record.channel))
            continue;
        SC_ChannelPlaySpec channelSpec;
        if (channelSpec.Load(record.channel))
            snapshot.channelSpecs.Add(channelSpec);
    }
}

}  // namespace

void CollectInterpretationPlaySpecs(InterpretationSnapshot& snapshot)
{
    snapshot.Clear();
    snapshot.masterSpec.Load(kMasterChannel);
    InterpretationSeen seen;
    const IULIST slots(kFirstReservedIUList);
    for (int32_t index = 0; index < slots.GetCount(); ++index) {
        const INSTUSED& slot = slots.GetItems()[index];
        // A zero inst ends the list, while a placeholder is only stepped over.
        if (slot.inst == 0)
            break;
        if (slot.inst == kInstSlotPlaceholder)
            continue;
        if (slot.slotKind == kInstSlotNonStaff) {
            SC_AudioPlaySpec audio;
            if (audio.Load(slot.inst)) {
                snapshot.audioSpecs.Add(audio);
                snapshot.audioTrackIds.Add(slot.inst);
            }
            continue;
        }
        CollectInterpretationStaff(snapshot, slot.inst, seen);
    }
    snapshot.collected = true;
}

void BuildInterpretationPlaySpecs(const InterpretationSnapshot& snapshot, bool volumeAndPanOnly)
{
    // Without a finished collection nothing is written and no undo edit is opened.
    if (!snapshot.collected)
        return;
    StartUndoEdit(kInterpretationRestoreUndoId, 0, 0, nullptr, 0, nullptr);
    for (int32_t i = 0; i < snapshot.staffSpecs.GetCount() && i < snapshot.staffNumbers.GetCount(); ++i)
        snapshot.staffSpecs.GetItems()[i].Save(snapshot.staffNumbers.GetItems()[i]);
    for (int32_t i = 0; i < snapshot.audioSpecs.GetCount() && i < snapshot.audioTrackIds.GetCount(); ++i) {
        const SC_AudioPlaySpec& taken = snapshot.audioSpecs.GetItems()[i];
        const int16_t track = snapshot.audioTrackIds.GetItems()[i];
        if (volumeAndPanOnly) {
            SC_AudioPlaySpec current;
            // Starting from the track's present record keeps its other fields as they are now, not
            // as they were when collected.
            current.Load(track);
            current.volume = taken.volume;
            current.pan = taken.pan;
            current.Save(track);
        } else {
            taken.Save(track);
        }
    }
    for (int32_t i = 0; i < snapshot.outputChannels.GetCount() && i < snapshot.outputChannelIds.GetCount(); ++i)
        SaveInstPlayRecord(&snapshot.outputChannels.GetItems()[i], snapshot.outputChannelIds.GetItems()[i]);
    for (int32_t i = 0; i < snapshot.channelSpecs.GetCount(); ++i)
        snapshot.channelSpecs.GetItems()[i].SaveOwn();
    snapshot.masterSpec.Save(kMasterChannel);
    EndUndoEdit(0, 0);
}
