// Strings and frets of tablature entries, and the marks of the tablature
// slides that end at them.
#include "velmar/entry/tab_entry_prep.h"

#include <algorithm>

#include "stv/options/clef_and_tab_options.h"
#include "velmar/chords/fret_instrument.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/entrydraw/note_keys.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/shapes/smart_shape.h"

namespace {

constexpr uint32_t kTabPrepRisingSlideFlag = 0x0800;   // staffFlags: the entry ends a rising slide
constexpr uint32_t kTabPrepWord44Bit4Flag = 0x0001;    // staffFlags bit a rising slide takes away

// The lowest fret (counted above the capo) on which the string sounds the
// key; -1 when it cannot.
int32_t TabPrepFretForKey(FretInstrument& instrument, int32_t string, int32_t key, int32_t capo)
{
    if (string < 1 || string > instrument.rec.noOfStrings)
        return -1;
    const int32_t open = instrument.GetStringPitch(string);
    for (int32_t fret = 0; fret + capo <= instrument.rec.noOfFrets; ++fret) {
        if (open + instrument.FretToSemitones(fret + capo) == key)
            return fret;
    }
    return -1;
}

}  // namespace

bool BuildFretboardFromNotes(FretInstrument& instrument, TENTRY& entry, const KeySpec* keySpec, int16_t capo,
                             bool fromScratch, int16_t capoOffset)
{
    if (!entry.tabNotes && !entry.EnsureTabNotes())
        return false;
    // A rest's slot only says where the rest sits: it sounds on no string.
    const int32_t count = (entry.flags & kEntryIsNote)
                              ? std::min<int32_t>({entry.noteCount, kMaxEntryNotes, entry.GetTabNoteCapacity()})
                              : 0;
    const int32_t totalCapo = std::max<int32_t>(0, int32_t(capo) + capoOffset);
    const PitchContext context(keySpec, entry);
    bool taken[kMaxFretStrings + 1] = {};
    int32_t keys[kMaxEntryNotes] = {};
    bool placed[kMaxEntryNotes] = {};
    for (int32_t i = 0; i < count; ++i) {
        entry.tabNotes[i].string = 0;
        entry.tabNotes[i].fret = 0;
        keys[i] = NoteToMidiKey(keySpec, entry.notes[i], context);
    }
    // Notes that keep the string stored for them come first.
    if (!fromScratch && entry.entryNumber > 0) {
        for (int32_t i = 0; i < count; ++i) {
            TABALTER alter;
            if (alter.Find(entry.entryNumber, GetNoteId(entry.notes[i])) < 0)
                continue;
            const int32_t string = alter.string;
            const int32_t fret = TabPrepFretForKey(instrument, string, keys[i], totalCapo);
            if (fret < 0 || taken[string])
                continue;
            entry.tabNotes[i].string = uint16_t(string);
            entry.tabNotes[i].fret = uint16_t(fret);
            taken[string] = true;
            placed[i] = true;
        }
    }
    // The rest, highest note first, on the free string with the lowest fret.
    for (int32_t i = count - 1; i >= 0; --i) {
        if (placed[i])
            continue;
        int32_t bestString = 0;
        int32_t bestFret = -1;
        for (int32_t string = 1; string <= instrument.rec.noOfStrings && string <= kMaxFretStrings; ++string) {
            if (taken[string])
                continue;
            const int32_t fret = TabPrepFretForKey(instrument, string, keys[i], totalCapo);
            if (fret >= 0 && (bestFret < 0 || fret < bestFret)) {
                bestString = string;
                bestFret = fret;
            }
        }
        if (bestFret < 0)
            continue;
        entry.tabNotes[i].string = uint16_t(bestString);
        entry.tabNotes[i].fret = uint16_t(bestFret);
        taken[bestString] = true;
    }
    return true;
}

int16_t GetEndpointPitchValue(const ShapeEndPoint& end, const StaffSpec& staffSpec)
{
    ENTRYREC stored;
    if (end.entryNumber <= 0 || !LoadEntry(end.entryNumber, &stored) || stored.noteCount <= 0)
        return kNoEndpointPitch;
    int16_t index = end.noteId != 0 ? stored.FindNoteById(end.noteId) : int16_t(-1);
    if (index < 0)
        index = 0;
    const KeySpec key(end.staff, end.measure, &staffSpec);
    return NoteToMidiKey(&key, stored.notes[index], PitchContext(&key, stored));
}

void MarkTabSlideEnd(TENTRY& entry, const StaffSpec& staffSpec)
{
    if (!TabSlideFallingOption && !TabSlideRisingOption)
        return;
    if (entry.entryNumber <= 0)
        return;
    for (int16_t incidence = 0;; ++incidence) {
        SmartShapeEntMark mark;
        if (!mark.Load(entry.entryNumber, incidence))
            return;
        SMARTSHAPE shape;
        if (!shape.Load(mark.shapeId))
            continue;
        if (!(shape.flags & kTabSlideShapeActive) || shape.shapeType != kTabSlideShapeType ||
            shape.right.entryNumber != entry.entryNumber)
            continue;
        entry.staffFlags &= ~kTabPrepRisingSlideFlag;
        const int16_t leftValue = GetEndpointPitchValue(shape.left, staffSpec);
        const int16_t rightValue = GetEndpointPitchValue(shape.right, staffSpec);
        if (leftValue == kNoEndpointPitch || rightValue == kNoEndpointPitch)
            return;
        const int32_t items = std::min<int32_t>({entry.noteCount, kMaxEntryNotes, entry.GetTabNoteCapacity()});
        if (leftValue < rightValue && TabSlideRisingOption) {
            for (int32_t i = 0; i < items; ++i)
                entry.tabNotes[i].slideEndMark2 = 1;
            entry.staffFlags |= kTabPrepRisingSlideFlag;
            entry.staffFlags &= ~kTabPrepWord44Bit4Flag;
        } else if (rightValue < leftValue && TabSlideFallingOption && entry.noteCount == 1 && items >= 1) {
            entry.tabNotes[0].slideEndMark = 1;
        }
        return;
    }
}
