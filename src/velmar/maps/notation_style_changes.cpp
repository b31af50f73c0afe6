/*
 * Walks a region and reconciles each pasted note with the staff it landed on, by comparing the
 * mark in its source record with the style of the destination cell. BeginCell loads the key, staff
 * spec and percussion map that Entry relies on, Entry rewrites notes in the loaded frame and their
 * percussion note codes, and EndLayer saves the frame if anything in it changed. EndCell puts back
 * the percussion mode that BeginCell found, so the two must stay paired. Notes without a source
 * record are left as they are.
 */
#include "velmar/maps/notation_style_changes.h"

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/enote.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/pitch_words.h"

namespace notation_style_changes_detail {

constexpr uint32_t kEntryHasNoteCodes = 0x00400000;
constexpr int16_t kSourcePositionOffset = 10;
constexpr uint16_t kNoteTypeBaseMask = 0x0FFF;

// FindNoteDetail fills this struct through its address, so the field order and the ten-byte size
// have to match the stored record.
struct PastedNoteSource {
    int16_t noteId = 0;
    int16_t key = 0;
    int16_t position = 0;
    int16_t mark = 0;
    int16_t reserved = 0;
};
static_assert(sizeof(PastedNoteSource) == 10);

class ChangeNotesWalk : public IterateEntries {
public:
    ChangeNotesWalk(const EREGION& region, int32_t entryMode) : IterateEntries(region), entryMode(entryMode) {}

protected:
    void BeginCell() override
    {
        key = KeySpec(staff, measure);
        // Read before UpdatePercussionMode can change the mode, so that EndCell has the earlier
        // value to restore.
        keptMode = IsPercussionStaffMode();
        spec.LoadAt(staff, measure, 0, kStaffVersionWord);
        percussion = spec.IsPercussionStyle();
        UpdatePercussionMode(spec);
        if (percussion)
            PreparePercussionMap(spec);
    }
    void EndCell() override { SetPercussionStaffMode(keptMode); }
    void Entry(TENTRY& current) override
    {
        if (current.entryNumber == 0)
            return;
        // Both gather over all notes of the entry, because the flag updated below covers the entry
        // as a whole.
        bool stored = false;
        bool deleted = false;
        for (int16_t n = 0; n < current.noteCount; ++n) {
            ENOTE& note = current.notes[n];
            const int16_t id = GetNoteId(note);
            PastedNoteSource source;
            if (FindNoteDetail(kPastedNoteSourceTag, current.entryNumber, id, &source, nullptr) < 0)
                continue;
            const bool fromPercussion = source.mark == kPercussionNotationMark;
            if (fromPercussion && !percussion) {
                // The delete stands left of the || so that it runs for each such note; with
                // `deleted` first, a second note's code would stay behind.
                deleted = DeletePercNoteCode(current.entryNumber, uint16_t(id)) || deleted;
                Repitch(note, source);
            } else if (!fromPercussion && percussion) {
                const uint16_t type = NoteTypeFor(source);
                // Type 0 means the loaded map has no note at that level; the note then gets its
                // source pitch instead of a code.
                if (type != 0) {
                    PercNoteCode code{uint16_t(id)};
                    code.noteType = type;
                    stored = SavePercNoteCode(code, current.entryNumber) >= 0 || stored;
                } else {
                    Repitch(note, source);
                }
            } else if (fromPercussion && percussion) {
                PercNoteCode code;
                // From percussion to percussion, a code whose type the destination map knows stays
                // untouched; a missing or unknown one is dropped and the note returns to its
                // source key.
                if (code.Load(current.entryNumber, uint16_t(id)) >= 0 && MapKnows(code.noteType))
                    continue;
                deleted = DeletePercNoteCode(current.entryNumber, uint16_t(id)) || deleted;
                Repitch(note, source);
            }
        }
        if (stored) {
            current.flags |= kEntryHasNoteCodes;
            changed = true;
        } else if (deleted && !PercNoteCodeExists(current.entryNumber)) {
            // The flag goes only with the last code: an entry of two notes that loses one code
            // keeps it.
            current.flags &= ~kEntryHasNoteCodes;
            changed = true;
        }
    }
    void EndLayer() override
    {
        // The walk loads the next layer into this same frame, so edits not saved here would be
        // lost.
        if (changed)
            SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        changed = false;
    }

private:
    // The note at its source key, spelled in the cell's key.
    void Repitch(ENOTE& note, const PastedNoteSource& source)
    {
        SetNoteFromMidiKey(source.key, &note, &key);
        changed = true;
    }
    // A note type of the staff's map: by MIDI key (mode 0) the type whose
    // level the key's step reaches, else by staff position.
    uint16_t NoteTypeFor(const PastedNoteSource& source) const
    {
        // A stored position of 14 gives level 4, which is then compared with hLev; the first map
        // note at that level wins.
        int16_t level = int16_t(source.position - kSourcePositionOffset);
        if (entryMode == 0) {
            int16_t alteration = 0;
            level = MidiKeyToDisplacement(source.key, &alteration, &key);
        }
        for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i) {
            const PercussionNoteInfo& info = LoadedPercussionNotes.GetItems()[i];
            if (info.hLev == level)
                return info.percNoteType;
        }
        return 0;
    }
    static bool MapKnows(uint16_t type)
    {
        for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i) {
            // Only the low 12 bits count, so 0x1024 matches 0x0024; type 0 is never known, even if
            // a map note has those bits clear.
            if ((LoadedPercussionNotes.GetItems()[i].percNoteType & kNoteTypeBaseMask) == (type & kNoteTypeBaseMask))
                return type != 0;
        }
        return false;
    }

    int32_t entryMode;
    KeySpec key;
    StaffSpec spec;
    bool percussion = false;
    bool keptMode = false;
    bool changed = false;
};

}  // namespace notation_style_changes_detail

bool ChangeNotesForNotationStyles(const EREGION& region, int32_t percussionEntryMode, int32_t pitchedExitMode)
{
    // Both pitched-exit modes take the source key for now.
    (void)pitchedExitMode;
    notation_style_changes_detail::ChangeNotesWalk walk(region, percussionEntryMode);
    return walk.Run();
}
