// Moving the notes of an entry by staff steps, and giving percussion notes
// the note types a percussion mapping names.
#include "velmar/entry/entryrec.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/note_keys.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/pitch_words.h"
#include "velmar/records/tablature_alter.h"

void TransposeNoteDiatonic(ENOTE* note, int16_t steps, const PitchContext& context)
{
    if (!note || steps == 0)
        return;
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(*note, context, &alteration);
    const bool percussion =
        IsPercussionStaffMode() && GetNoteId(*note) != kRestNoteId && CountPercussionNoteTypes() > 0;
    SetPitchWordFromMidiKey(note, int16_t(displacement + steps), alteration, percussion, nullptr);
}

bool TENTRY::TransposeNotes(int16_t steps, const KeySpec* /*sortKey*/, const KeySpec* pitchKey, bool /*keyFlag*/,
                            bool /*add*/, bool /*restore*/)
{
    if (steps == 0 || !(flags & kEntryIsNote))
        return false;
    const PitchContext context(pitchKey, *this);
    bool changed = false;
    for (int16_t n = 0; n < noteCount && n < kMaxEntryNotes; ++n) {
        const uint16_t before = notes[n].pitchWord;
        TransposeNoteDiatonic(&notes[n], steps, context);
        changed = changed || notes[n].pitchWord != before;
    }
    return changed;
}

bool LTGRAF::RemapPercussionNotes(int32_t from, int32_t to, const PercussionTransposeInfo& info,
                                  PercussionTransposeResults& results, uint8_t /*option*/, const KeySpec* keySpec)
{
    if (info.IsEmpty())
        return false;
    bool changed = false;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = *GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (entry.elapsed < from || entry.elapsed > to || !(entry.flags & kEntryIsNote))
            continue;
        const PitchContext context(keySpec, entry);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            ENOTE& note = entry.notes[n];
            const uint16_t noteId = uint16_t(GetNoteId(note));
            PercNoteCode code;
            const bool hasCode = entry.entryNumber != 0 && code.Load(entry.entryNumber, noteId) >= 0 &&
                                 !code.IsEmpty();
            // A note is known by its note type when it has one, else by the
            // key it sounds; a typed note whose type is not mapped may still
            // be mapped by its key.
            PercussionNoteKey byKey;
            byKey.key = uint8_t(NoteToMidiKey(keySpec, note, context) & 0x7F);
            PercussionNoteKey source = byKey;
            if (hasCode) {
                source = PercussionNoteKey{};
                source.noteType = code.noteType;
            }
            PercussionNoteKey target;
            if (!info.Find(source, &target)) {
                if (!hasCode || !info.Find(byKey, &target))
                    continue;
                source = byKey;
            }
            if (target.IsNoteType()) {
                if (entry.entryNumber != 0) {
                    PercNoteCode updated(noteId);
                    updated.noteType = target.noteType;
                    // The entry is saved with the mark that it has note details.
                    if (SavePercNoteCode(updated, entry.entryNumber) >= 0)
                        entry.flags |= kEntryHasNoteDetails;
                }
            } else if (target.key != kPercussionNoKey) {
                SetNoteFromMidiKey(int16_t(target.key), &note, keySpec);
                if (hasCode)
                    DeletePercNoteCode(entry.entryNumber, noteId);
            } else {
                continue;
            }
            results.Add(source, target);
            changed = true;
        }
    }
    return changed;
}
