// The marks of the tablature slides that end at entries, and the pitch at
// a smart shape's end they are read from.
#include "velmar/entry/tab_entry_prep.h"

#include <algorithm>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/entry/smart_shape.h"

namespace {

constexpr uint32_t kTabPrepRisingSlideFlag = 0x0800;   // staffFlags: the entry ends a rising slide
constexpr uint32_t kTabPrepWord44Bit4Flag = 0x0001;    // staffFlags bit a rising slide takes away

}  // namespace

// Each end gets a key built from its own staff and measure, so the ends of a slide across a key
// change are compared by what they sound, not by how they are written.
int16_t GetEndpointPitchValue(const ShapeEndPoint& end, const StaffSpec& staffSpec)
{
    ENTRYREC stored;
    if (end.entryNumber <= 0 || !LoadEntry(end.entryNumber, &stored) || stored.noteCount <= 0)
        return kNoEndpointPitch;
    // An id the entry no longer holds is treated like no id. Slot 0 exists in either case, because
    // an entry without notes has already returned.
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
    // Incidences are read from 0 until one fails to load; a shape that is missing or does not
    // match only moves on to the next.
    for (int16_t incidence = 0;; ++incidence) {
        SmartShapeEntMark mark;
        if (!mark.Load(entry.entryNumber, incidence))
            return;
        SMARTSHAPE shape;
        if (!shape.Load(mark.shapeNum))
            continue;
        if (!(shape.flag & kTabSlideShapeActive) || shape.shapeType != kTabSlideShapeType ||
            shape.endTermSeg.endPt.davOrEntry != entry.entryNumber)
            continue;
        // Cleared before the pitches are read, so an unreadable end, equal pitches or a falling
        // slide all leave the flag off.
        entry.staffFlags &= ~kTabPrepRisingSlideFlag;
        const int16_t leftValue = GetEndpointPitchValue(shape.LeftEndpoint(), staffSpec);
        const int16_t rightValue = GetEndpointPitchValue(shape.RightEndpoint(), staffSpec);
        if (leftValue == kNoEndpointPitch || rightValue == kNoEndpointPitch)
            return;
        // The capacity is 0 without a tablature buffer, so nothing is written then. Three notes
        // with a buffer made for two give 2 items.
        const int32_t items = std::min<int32_t>({entry.noteCount, kMaxEntryNotes, entry.GetTabNoteCapacity()});
        // Keys 60 to 64 rise and mark every item; 64 to 60 falls and marks only a one-note entry;
        // 60 to 60 marks nothing.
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
