/*
 * Imports a MIDI file named by a plug-in's record into a region of the score. Each export copies
 * and checks the record, builds a reader from its path and region, and opens the file before
 * starting the undo edit, so a failed open starts none. The result is 0 on every path, so callers
 * cannot tell a refusal from an import.
 */
#include "stv/midifile/plugin_midi_data.h"

#include <cstring>

#include "velmar/db/undo_edit.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/records/eregion.h"

namespace {

// A copy of the caller's record whose path is known to end inside it;
// false for none or a path that fills the field without ending.
bool TakeRecord(const MidiDataRecord* record, MidiDataRecord* out)
{
    if (!record)
        return false;
    // Copying first means the path checked below is the very one opened later; the caller must
    // supply all 303 bytes.
    std::memcpy(out, record, sizeof *out);
    // The search stops at the field's 260 bytes: 259 characters plus the terminator pass, 260
    // non-zero bytes fail, as does an empty path.
    return std::memchr(out->path, 0, sizeof out->path) != nullptr && out->path[0] != 0;
}

EREGION Destination(const MidiDataRecord& record)
{
    EREGION region;
    region.start = record.region.start;
    region.end = record.region.end;
    return region;
}

int32_t ImportClip(const MidiDataRecord* given, bool split)
{
    MidiDataRecord record;
    if (!TakeRecord(given, &record))
        return 0;
    ClipMidiFile midi(record.path, Destination(record), split, false);
    if (midi.Open(kFileOpenRead) != 0)
        return 0;
    StartUndoEdit(kPlugInMidiDataUndoText, 0, 0, nullptr, 0, nullptr);
    midi.Read();
    EndUndoEdit(0, 0);
    midi.Close();
    return 0;
}

}  // namespace

int32_t SX_ProcessMidiData(const MidiDataRecord* record, uint32_t)
{
    return ImportClip(record, true);
}

int32_t SX_ProcessMidiDataNoSplit(const MidiDataRecord* record, uint32_t)
{
    return ImportClip(record, false);
}

int32_t SXP_ProcessMiBACMidiData(const MidiDataRecord* given, uint32_t)
{
    MidiDataRecord record;
    if (!TakeRecord(given, &record))
        return 0;
    // Parts carry no names, so their order, piano, bass, drums, must stay.
    const MiBACPart parts[kMiBACPartCount] = {{record.pianoStaff, int16_t(record.pianoSetting)},
                                              {record.bassStaff, int16_t(record.bassSetting)},
                                              {record.drumsStaff, int16_t(record.drumsSetting)}};
    MiBACMidiFile midi(record.path, Destination(record), record.createStaves != 0, parts);
    if (midi.Open(kFileOpenRead) != 0)
        return 0;
    StartUndoEdit(kPartnerMidiDataUndoText, 0, 0, nullptr, 0, nullptr);
    midi.Read();
    EndUndoEdit(0, 0);
    midi.Close();
    return 0;
}
