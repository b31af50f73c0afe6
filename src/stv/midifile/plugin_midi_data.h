// The MIDI data exports: a plug-in hands the host a standard MIDI file and
// a region of the score, and the host imports the file's music there, in
// one undoable step: as a clip (its notes distributed over the region's
// staves, or not), or as the partner product's accompaniment, whose
// "Piano", "Bass" and "Drums" tracks go onto staves of their own.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "velmar/util/music_point.h"
#include "resources/resource_ids.h"

constexpr int32_t kPlugInMidiDataUndoText = IDS_PLUG_IN_UNDO_NAME;
constexpr int32_t kPartnerMidiDataUndoText = IDS_PARTNER_MIDI_DATA_UNDO_TEXT;
constexpr int32_t kMidiDataPathSize = 260;

#pragma pack(push, 1)
// The record every interface version passes (303 bytes). The partner's
// import reads the options: the byte makes new staves for its parts, and
// each (word, long) pair is the staff id and setting of the piano, the bass
// and the drums in turn.
struct MidiDataRecord {
    STVREGION region;
    char path[kMidiDataPathSize];
    uint8_t createStaves;
    int16_t pianoStaff;
    int32_t pianoSetting;
    int16_t bassStaff;
    int32_t bassSetting;
    int16_t drumsStaff;
    int32_t drumsSetting;
    int32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(MidiDataRecord) == 303);

extern "C" {
// The file as a clip into the region, its notes split over the region's
// staves; 0 always (a record without a terminated path imports nothing).
STVHOST_API int32_t SX_ProcessMidiData(const MidiDataRecord* record, uint32_t version);
// The same without the split.
STVHOST_API int32_t SX_ProcessMidiDataNoSplit(const MidiDataRecord* record, uint32_t version);
// The partner's accompaniment into the region.
STVHOST_API int32_t SXP_ProcessMiBACMidiData(const MidiDataRecord* record, uint32_t version);
}
