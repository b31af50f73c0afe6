// The play settings carried across the cancel of the interpretation edit:
// what the mixer and the instrument list changed while the interpreted
// music played (staff play specs, audio-track settings, instrument play
// records, channel specs and the master spec) is taken just before the
// cancel and written back afterwards as an edit step of its own.
#pragma once

#include <cstdint>

#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

// The undo name of the write-back.
constexpr int32_t kPlaySettingsRestoreUndoId = IDS_PLAY_SETTINGS_RESTORE_UNDO;
// The undo name of the playback option toggle.
constexpr int32_t kPlaybackOptionsToggleUndoId = IDS_PLAYBACK_SYNC_UNDO;

class PlaySettingsSnapshot {
public:
    // Empty lists; the master spec in its master form.
    PlaySettingsSnapshot();
    ~PlaySettingsSnapshot();
    PlaySettingsSnapshot(const PlaySettingsSnapshot&) = delete;
    PlaySettingsSnapshot& operator=(const PlaySettingsSnapshot&) = delete;

    // Empties every list.
    void Clear();
    // Empties the lists, then takes the master spec and, for the score's
    // slots of list 65400 from slot 2 until an empty slot: an audio track's
    // settings (the defaults when it has none); a staff's play spec (the
    // constructor's when it has none), then for its layers and primary
    // entry each instrument play record once and the channel spec of its
    // channel once (missing ones left out). The secondary entry is not
    // visited. Marks the snapshot valid.
    void Capture();
    // A valid snapshot is saved in one edit step (undo name 5279): staff
    // specs, track settings (with `volumeAndPanOnly` only their volume and
    // pan, over the track's current record), instrument records, channel
    // specs and the master spec.
    void Restore(bool volumeAndPanOnly) const;

    bool valid = false;
    SC_ChannelPlaySpec master;
    STVLIST<SC_StaffPlaySpec> staffSpecs;
    STVLIST<int16_t> staffNumbers;
    STVLIST<SC_AudioPlaySpec> trackSettings;
    STVLIST<int16_t> trackNumbers;
    STVLIST<OUTPUTCHANNEL> instrumentRecords;
    STVLIST<int16_t> instrumentCmpers;
    STVLIST<SC_ChannelPlaySpec> channelSpecs;
};

// Toggles the document's playback option bits 0x01, 0x02, 0x20 and 0x80
// together (all cleared when all are set, else all set) and saves them in
// one edit step (undo name 5705); true. The current document is the one
// changed; the argument is not looked at.
bool TogglePlaybackOptionsA3(int16_t document);
