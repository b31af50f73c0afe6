/*
 * Turns the two tie bits of a drawn note into marks on its layout record and, when a collector is
 * current and the note is drawn, into tie records handed to that collector. CollectNoteTies treats
 * the tie that ends at the note first and the one that starts there second, so one note can yield
 * two records. The end side asks whether the tie comes in from outside the frame, by measure,
 * pitch and position; the start side looks for the next entry and takes the kind of tie from what
 * it finds. DocTieOption at 0 stops both before a mark is set.
 */
#include "velmar/entrydraw/tie_marks.h"

#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/music_point.h"
#include "velmar/records/entry_flags.h"

uint8_t DocTieOption = 1;

namespace {

constexpr int16_t kTieMarkPosMode6Bits = 0x6;

// Sets or clears the bit, so that an older answer does not stay on the layout. A note exactly at
// middleY counts as not below.
void MarkTieBelowMiddle(NOTELAYOUT& layout, const TENTRY& entry, int32_t noteY)
{
    if (noteY < entry.middleY)
        layout.tieFlags |= kNoteTieBelowMiddle;
    else
        layout.tieFlags &= uint16_t(~kNoteTieBelowMiddle);
}

// otherEntryNumber is not set here; CollectNoteTies fills it in once it has a target. Without a
// graphics context the note width is 0, and the quarter-width nudge of the end points then comes
// to nothing.
TIEINFO TieMarkRecord(int32_t kind, const ViewPosition& position, const TENTRY& entry, const ENOTE& note,
                      int32_t noteY, int16_t noteIndex)
{
    TIEINFO tie{};
    tie.kind = kind;
    tie.entryNumber = entry.entryNumber;
    tie.note = note;
    tie.noteKey = noteY;
    tie.staffId = int16_t(position.staffId);
    tie.measure = int16_t(position.measure);
    tie.layer = position.layer;
    tie.noteIndex = noteIndex;
    tie.systemId = position.systemId;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    tie.noteWidth = context ? context->GetCachedSymbolWidth() : 0.0f;
    tie.staffRefY = GetCursorStaffVPos();
    tie.hasTieAlter = (entry.flags & kEntryHasDotOrTieAlters) ? 1 : 0;
    return tie;
}

}  // namespace

bool MeasureHasPosMode6(int16_t measure)
{
    if (measure <= 0)
        return false;
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    // Comparing with the whole mask demands both bits: mode 2 leaves 0x2 and fails, mode 7 leaves
    // 0x6 and passes.
    return (spec.GetPositioningMode() & kTieMarkPosMode6Bits) == kTieMarkPosMode6Bits;
}

bool STVMUSICPOINT::IsInMultiMeasRest() const
{
    return MeasureInMultiMeasRest(measure);
}

bool EntryHasPitch(const TENTRY& entry, uint16_t pitchWord, const PitchContext& context)
{
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        if (GetNotePitchWord(entry.notes[i], context) == pitchWord)
            return true;
    }
    return false;
}

// Goes by index and not by voice, so a match in either voice counts. Each earlier entry is read
// through a context of its own, since the pitch words have to be compared as they hold at their
// own entries.
bool FindSamePitchBefore(const LTGRAF& frame, int32_t entryIndex, uint16_t pitchWord, const KeySpec& keySpec)
{
    for (int32_t i = entryIndex - 1; i >= 0; --i) {
        const TENTRY* earlier = frame.GetEntry(i);
        if (earlier && EntryHasPitch(*earlier, pitchWord, PitchContext(&keySpec, *earlier)))
            return true;
    }
    return false;
}

int32_t NextTieTarget(const LTGRAF& frame, int32_t entryIndex)
{
    const int32_t count = frame.GetEntryCount();
    const TENTRY* from = frame.GetEntry(entryIndex);
    int32_t next = frame.NextEntryIndex(entryIndex);
    if (next < 0 && from && (from->flags & kEntryInVoice2)) {
        // After the last entry of a voice-2 run the tie goes on to the entry
        // that follows the run.
        const TENTRY* after = entryIndex + 1 < count ? frame.GetEntry(entryIndex + 1) : nullptr;
        if (after && !(after->flags & kEntryInVoice2) && !(after->flags & kEntryGraceNote))
            return entryIndex + 1;
        return count;
    }
    // Follows the voice past grace notes; a negative index ends the walk and answers the entry
    // count, which callers read as no target.
    while (next >= 0 && next < count) {
        const TENTRY* candidate = frame.GetEntry(next);
        if (candidate && !(candidate->flags & kEntryGraceNote))
            return next;
        next = frame.NextEntryIndex(next);
    }
    return count;
}

bool CollectNoteTies(const ViewPosition& position, const LTGRAF& frame, int32_t entryIndex, const TENTRY& entry,
                     const ENOTE& note, NOTELAYOUT& layout, int32_t noteY, int16_t noteIndex, bool draw,
                     const KeySpec& keySpec)
{
    if (DocTieOption == 0)
        return false;
    TieCollector* collector = CurrentTieCollector;
    const int16_t measure = int16_t(position.measure);

    if (note.noteWord & kNoteTiedFrom) {
        // A tie that ends inside the drawn range gets neither mark nor record here, as its start
        // note records it.
        const bool continues = (position.reserved & kViewEveryTieEndContinues) || measure == position.firstMeasure ||
                               (measure == position.splitEndMeasure && measure == position.splitStartMeasure) ||
                               (measure > 1 && MeasureHasPosMode6(int16_t(measure - 1)));
        if (continues) {
            if (collector && draw) {
                // A second half is recorded only when its start cannot lie in this frame or piece:
                // the note is in the first entry, or stands at elapsed 0 with no earlier entry of
                // that pitch, or follows an entry left of the piece's start.
                bool registered = entryIndex == 0;
                if (!registered && entry.elapsed == 0) {
                    const uint16_t pitchWord = GetNotePitchWord(note, PitchContext(&keySpec, entry));
                    registered = !FindSamePitchBefore(frame, entryIndex, pitchWord, keySpec);
                }
                if (!registered && position.pieceStart != 0) {
                    const int32_t previous = frame.PrevEntryIndex(entryIndex);
                    const TENTRY* before = previous >= 0 ? frame.GetEntry(previous) : nullptr;
                    registered = before && before->xPos < position.pieceStart;
                }
                if (registered)
                    collector->AddTie(TieMarkRecord(kTieSecondHalf, position, entry, note, noteY, noteIndex));
            }
            // Set outside the draw test, so a pass that collects nothing still marks the layout.
            layout.tieFlags |= kNoteTieEnds;
            MarkTieBelowMiddle(layout, entry, noteY);
        }
    }

    if (note.noteWord & kNoteTiedTo) {
        if (collector && draw) {
            TIEINFO tie = TieMarkRecord(kTieWithinFrame, position, entry, note, noteY, noteIndex);
            const int32_t target = NextTieTarget(frame, entryIndex);
            const TENTRY* to = target < frame.GetEntryCount() ? frame.GetEntry(target) : nullptr;
            if (to) {
                tie.otherEntryNumber = to->entryNumber;
                // The target exists but falls in a later piece. With pieceEnd 400 a target at 400
                // is already outside; a pieceEnd of 0 means no cut.
                if (position.pieceEnd != 0 && to->xPos >= position.pieceEnd)
                    tie.kind = kTieFirstHalf;
            } else {
                tie.kind = kTieIntoNextMeasure;
                // With no tracker for the next measure in this system there is nothing to draw
                // towards, so the tie becomes a first half.
                if ((position.reserved & kViewTiesLeaveAtRangeEnd) ||
                    FindNearestStaffTracker(position.systemId, int16_t(measure + 1), nullptr) == 0)
                    tie.kind = kTieFirstHalf;
            }
            collector->AddTie(tie);
        }
        layout.tieFlags |= kNoteTieStarts;
        MarkTieBelowMiddle(layout, entry, noteY);
    }
    return false;
}
