/*
 * Takes a copy of the playback settings of the staffs, audio tracks, instruments and channels in
 * the instrument list, and puts it back on request. Capture fills the lists and then sets valid,
 * which Restore requires before it writes. Staffs and tracks without a stored record are captured
 * as default specs, so a full restore writes those defaults. Instrument and channel records that
 * fail to load are left out instead.
 */
#include "velmar/mixer/play_settings_snapshot.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/options/playback_options.h"

namespace {

// The instruments and channels a snapshot already holds.
struct SnapshotSeen {
    bool instruments[kInstPlayRecordCount] = {};
    bool channels[kVirtualChannelCount] = {};

    // True the first time for a value inside the table.
    static bool FirstTime(bool* table, int32_t size, int32_t value)
    {
        if (value < 0 || value >= size || table[value])
            return false;
        table[value] = true;
        return true;
    }
};

// Adds the staff's spec and number together, then follows its selectors to instruments and
// channels. If two layers both give instrument 4, the first stores record 5 under number 5 and the
// second is skipped.
void CaptureStaff(PlaySettingsSnapshot& snapshot, int16_t staff, SnapshotSeen& seen)
{
    SC_StaffPlaySpec spec;
    if (!spec.Load(staff))
        spec = SC_StaffPlaySpec();
    snapshot.staffSpecs.Add(spec);
    snapshot.staffNumbers.Add(staff);
    for (int16_t selector = kStaffSelectorLayer1; selector <= kStaffSelectorPrimary; ++selector) {
        const int16_t instrument = spec.GetRouteId(selector);
        // The range checks guard the table index that follows. Here the mark is set only after a
        // successful load, so a missing record is tried again when another selector names it.
        if (instrument < 0 || instrument >= kInstPlayRecordCount || seen.instruments[instrument])
            continue;
        OUTPUTCHANNEL record;
        if (!LoadInstPlayRecord(&record, instrument + 1))
            continue;
        seen.instruments[instrument] = true;
        snapshot.instrumentRecords.Add(record);
        snapshot.instrumentCmpers.Add(int16_t(instrument + 1));
        // A repeated or out-of-range channel skips only the channel spec; the instrument record
        // above is already stored.
        if (!SnapshotSeen::FirstTime(seen.channels, kVirtualChannelCount, record.channel))
            continue;
        SC_ChannelPlaySpec channelSpec;
        if (channelSpec.Load(record.channel))
            snapshot.channelSpecs.Add(channelSpec);
    }
}

}  // namespace

PlaySettingsSnapshot::PlaySettingsSnapshot()
{
    // The master form: all three settings carry bit 15, the reverb is on
    // and the room holds 2.
    master.volume.flags |= kControllerSettingInterpreted;
    master.pan.flags |= kControllerSettingInterpreted;
    master.reverb.flags |= kControllerSettingInterpreted | kControllerSettingOn;
    master.pan.value = 2;
}

PlaySettingsSnapshot::~PlaySettingsSnapshot()
{
    Clear();
}

// Empties the lists only; master and valid keep their values. Capture calls this first so that a
// second capture replaces the earlier entries instead of adding to them.
void PlaySettingsSnapshot::Clear()
{
    staffSpecs.SetCount(0, true);
    staffNumbers.SetCount(0, true);
    trackSettings.SetCount(0, true);
    trackNumbers.SetCount(0, true);
    instrumentRecords.SetCount(0, true);
    instrumentCmpers.SetCount(0, true);
    channelSpecs.SetCount(0, true);
}

void PlaySettingsSnapshot::Capture()
{
    Clear();
    master.Load(kMasterChannel);
    SnapshotSeen seen;
    const IULIST slots(kFirstReservedIUList);
    for (int32_t slot = 2;; ++slot) {
        INSTUSED item;
        // The lookup returns the staff or track number and fills item, whose kind decides which it
        // is. A result of 0 ends the walk.
        const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (item.IsNonStaffSlot()) {
            SC_AudioPlaySpec settings;
            if (!settings.Load(staff))
                settings = SC_AudioPlaySpec();
            trackSettings.Add(settings);
            trackNumbers.Add(staff);
            continue;
        }
        CaptureStaff(*this, staff, seen);
    }
    valid = true;
}

void PlaySettingsSnapshot::Restore(bool volumeAndPanOnly) const
{
    if (!valid)
        return;
    StartUndoEdit(kPlaySettingsRestoreUndoId, 0, 0, nullptr, 0, nullptr);
    // Checking both counts keeps the index inside the shorter list of the pair.
    for (int32_t i = 0; i < staffSpecs.GetCount() && i < staffNumbers.GetCount(); ++i)
        staffSpecs.GetItems()[i].Save(staffNumbers.GetItems()[i]);
    for (int32_t i = 0; i < trackSettings.GetCount() && i < trackNumbers.GetCount(); ++i) {
        const SC_AudioPlaySpec& taken = trackSettings.GetItems()[i];
        const int16_t track = trackNumbers.GetItems()[i];
        if (volumeAndPanOnly) {
            SC_AudioPlaySpec current;
            // A track that has no record now starts from a default spec, and the captured volume
            // and pan are laid over it. Otherwise its present record supplies the remaining
            // fields.
            if (!current.Load(track))
                current = SC_AudioPlaySpec();
            current.volume = taken.volume;
            current.pan = taken.pan;
            current.Save(track);
        } else {
            taken.Save(track);
        }
    }
    for (int32_t i = 0; i < instrumentRecords.GetCount() && i < instrumentCmpers.GetCount(); ++i)
        SaveInstPlayRecord(&instrumentRecords.GetItems()[i], instrumentCmpers.GetItems()[i]);
    // No list of numbers is needed here, as SaveOwn is called without one.
    for (int32_t i = 0; i < channelSpecs.GetCount(); ++i)
        channelSpecs.GetItems()[i].SaveOwn();
    master.Save(kMasterChannel);
    EndUndoEdit(0, 0);
}

// Loads the options before toggling, so the change starts from the loaded flags. The document
// argument is ignored and the result is true in every case.
bool TogglePlaybackOptionsA3(int16_t /*document*/)
{
    PlaybackOptions options;
    options.Load();
    options.ToggleFlagsA3();
    return true;
}
