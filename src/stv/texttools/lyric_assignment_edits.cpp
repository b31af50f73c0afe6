/*
 * Edits the lyric assignments stored on entries, together with the has-lyrics flag in the entry
 * records. The flag is kept apart from the assignments, so an edit that adds, moves or removes
 * them has to look after both. ShiftSyllables picks pairs of entries with IsQualifyingLyricEntry
 * and hands each pair to MoveLyricAssignments. AssignSuccessiveSyllables drives
 * AssignCurrentSyllable, which takes lyric kind, number and syllable from the shared current-lyric
 * state, so that state must be set beforehand. Shifting, renumbering and region copying call no
 * redraw here.
 */
#include "stv/texttools/lyric_assignment_edits.h"

#include <algorithm>

#include "stv/texttools/lyric_baseline_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/baseline_records.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/services/view_services.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/lyric_text.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/view/cell_redraw.h"

namespace {


bool LyricIsNoteEntry(const ENTRYREC& entry)
{
    return (entry.flags & kEntryIsNote) != 0;
}

bool LyricIsVoice2(const ENTRYREC& entry)
{
    return (entry.flags & kEntryInVoice2) != 0;
}

// Saves the record only when the bit really changes; an entry that cannot be loaded is passed over
// silently.
void SetHasLyrics(int32_t entryNumber)
{
    ENTRYREC entry;
    if (!LoadEntry(entryNumber, &entry))
        return;
    if ((entry.flags & kEntryHasLyrics) == 0) {
        entry.flags |= kEntryHasLyrics;
        SaveEntry(&entry);
    }
}

// The one flag stands for all lyrics on the entry, not for a single lyric number, so callers first
// check that no assignment remains.
void ClearHasLyrics(int32_t entryNumber)
{
    ENTRYREC entry;
    if (!LoadEntry(entryNumber, &entry))
        return;
    if ((entry.flags & kEntryHasLyrics) != 0) {
        entry.flags &= ~kEntryHasLyrics;
        SaveEntry(&entry);
    }
}

// Gives CountRawTextSyllables its tag; the assignment functions take the unconverted one.
uint16_t TextTagOfAssignTag(uint16_t tag)
{
    return LyricTextTag(tag);
}

}  // namespace

void DeleteWordExtensionStartingAt(int32_t entry, int16_t lyricNumber)
{
    // The id is both cursor and result: it starts at 0 and the search leaves the found shape's id
    // in it. The function returns right after deleting, so the walk never resumes from a deleted
    // id.
    for (uint16_t id = 0; FindSmartShape(&id);) {
        SMARTSHAPE shape;
        // The attachment test has to come before the endpoint is compared: davOrEntry can be read
        // as an entry number only for an entry-attached shape.
        if (!shape.Load(id) || shape.GetShapeType() != kLyricWordExtensionShapeType || !shape.IsEntryAttached())
            continue;
        SsEndPt left;
        int16_t number = 0;
        uint16_t kind = 0;
        shape.GetLeftEndpointEx(&left, &number, &kind);
        if (left.davOrEntry == entry && number == lyricNumber) {
            DeleteSmartShape(id);
            return;
        }
    }
}

bool IsSameVoice(const ENTRYREC& a, const ENTRYREC& b)
{
    return LyricIsVoice2(a) == LyricIsVoice2(b);
}

// Every bit of the mask must be set on every note. For ties this means that a three-note chord
// with only two notes tied forward gives false, so the following entry counts as a fresh attack
// and can take a syllable.
bool NotesAllFlagged(int32_t entryNumber, uint32_t noteMask)
{
    ENTRYREC entry;
    if (!LoadEntry(entryNumber, &entry) || (entry.flags & kEntryValid) == 0 || !LyricIsNoteEntry(entry))
        return false;
    for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
        const uint32_t word = entry.notes[i].noteWord;
        if ((word & kNoteInUse) == 0)
            break;
        if ((word & noteMask) != noteMask)
            return false;
    }
    return true;
}

// A failed load answers true, which makes the entry non-qualifying, so a shift passes over it
// instead of placing a syllable there.
bool IsTieContinuation(int32_t entryNumber)
{
    ENTRYREC entry;
    if (!LoadEntry(entryNumber, &entry))
        return true;
    for (int32_t previous = entry.prevEntry; previous != 0;) {
        ENTRYREC earlier;
        if (!LoadEntry(previous, &earlier))
            return true;
        // Entries of the other voice are stepped over. With entries 10 (voice 1), 11 (voice 2) and
        // 12 (voice 1), the question for 12 is settled by 10 alone. A rest in that place gives
        // false, because NotesAllFlagged rejects anything but note entries.
        if (IsSameVoice(earlier, entry))
            return NotesAllFlagged(previous, kLyricNoteTiedForward);
        previous = earlier.prevEntry;
    }
    return false;
}

// Grace notes are not excluded here, whereas AssignSuccessiveSyllables skips them.
bool IsQualifyingLyricEntry(const ENTRYREC& entry, const ENTRYREC& start)
{
    return LyricIsNoteEntry(entry) && IsSameVoice(entry, start) && !IsTieContinuation(entry.entryNumber);
}

bool EntryHasLyricNumber(int32_t entry, uint16_t tag, int16_t lyricNumber)
{
    LyricAssign assign;
    int16_t count = 0;
    // This first load is made for the count; the count starts at 0, so the loop does not run if
    // none is delivered.
    LoadLyricAssign(&assign, tag, entry, 0, &count);
    for (int16_t n = 0; n < count; ++n) {
        if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == lyricNumber)
            return true;
    }
    return false;
}

bool AssignCurrentSyllable(int32_t entryNumber, bool redraw)
{
    ENTRYREC entry;
    if (!LoadEntry(entryNumber, &entry))
        return false;
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    const int16_t syllable = GetCurrentSyllable();
    LockedLyricText text;
    // The text is locked before the first write, so a missing syllable leaves both the flag and
    // the assignments untouched.
    if (!LockRawText(&text, tag, uint16_t(number), syllable))
        return false;
    entry.flags |= kEntryHasLyrics;
    SaveEntry(&entry);

    LyricAssign assign;
    // Only the bits under the mask are stored as the text number, while the text and shape calls
    // get the full number.
    assign.rawTextNum = int16_t(number & kLyricTextNumberMask);
    assign.syll = syllable;
    assign.vertOff = int16_t(GetLyricBaselineOffset());
    SaveLyricAssign(assign, tag, entryNumber, kLyricAssignAppend, false);

    if (redraw) {
        RedrawCell(GetLyricStaff(), GetLyricMeasure());
        const bool from = UpdateLyricShapesFromEntry(GetLyricStaff(), GetLyricMeasure(), entryNumber, tag, number,
                                                     false, false);
        const bool to = UpdateLyricShapesToEntry(GetLyricStaff(), GetLyricMeasure(), entryNumber, tag, number);
        // A full view update is requested only when the shapes leaving the entry report true and
        // those arriving at it do not.
        if (from && !to)
            UpdateDocumentViews(kCellFullUpdateHint);
    }
    // With 5 syllables, assigning syllable 4 makes 5 current and returns true; assigning 5 makes 1
    // current and returns false, which stops a caller's run.
    if (syllable < CountRawTextSyllables(TextTagOfAssignTag(tag), uint16_t(number))) {
        SetCurrentSyllable(int16_t(syllable + 1), true);
        return true;
    }
    SetCurrentSyllable(1, true);
    return false;
}

int16_t AssignSuccessiveSyllables(int16_t staff, int16_t firstMeasure, int32_t startEntry)
{
    int16_t lastMeasure = firstMeasure;
    bool started = false;
    // Lives outside the measure loop so that a tie across a barline still suppresses the syllable
    // in the next measure. It starts false, so the start entry gets a syllable even when it is
    // itself held over by a tie.
    bool previousTiedForward = false;
    bool more = true;
    // The test for a positive measure also ends the run if the 16-bit counter wraps past 32767 to
    // a negative value.
    for (int16_t measure = firstMeasure; more && measure > 0; ++measure) {
        TGRAF frame;
        // A frame that does not load ends the run; the measure is not skipped.
        if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), GetCurrentLayer(), false, nullptr, false, false,
                                 nullptr) == 0)
            break;
        for (int32_t i = 0; more && i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            if ((entry->flags & kEntryValid) == 0)
                break;
            if (!started && entry->entryNumber != startEntry)
                continue;
            started = true;
            // Skipping happens before the tie state is updated, so a grace note or second-voice
            // entry between two tied notes does not break the tie.
            if ((entry->flags & kEntryIsNote) == 0 || (entry->flags & kEntryGraceNote) != 0 ||
                (entry->flags & kEntryInVoice2) != 0)
                continue;
            if (!previousTiedForward) {
                if (AssignCurrentSyllable(entry->entryNumber, false))
                    lastMeasure = measure;
                else
                    more = false;
            }
            // Updated for entries that received no syllable too. With A tied to B, B tied to C,
            // and then D, A takes one syllable, B and C none, and D the next.
            previousTiedForward = NotesAllFlagged(entry->entryNumber, kLyricNoteTiedForward);
        }
        // The start entry is looked for in the first measure only; if it is not there, nothing is
        // assigned.
        if (!started)
            break;
    }
    SetLyricMeasure(0);
    // The single assignments were made without redrawing, so views and lyric shapes are brought up
    // to date once for the whole run.
    UpdateDocumentViews(kCellFullUpdateHint);
    UpdateLyricSmartShapes(true, true, uint16_t(staff), false, false);
    return lastMeasure;
}

void MoveLyricAssignments(int32_t from, int32_t to, uint16_t tag, int16_t lyricNumber)
{
    bool moved = false;
    int16_t count = CountLyricAssigns(tag, from);
    // The index advances only past assignments that stay, because a deletion brings the next one
    // down to the same index. For lyric numbers 1, 2, 2 and a move of lyric 2, index 0 is skipped
    // and index 1 is then handled twice, while count falls from 3 to 1.
    for (int16_t n = 0; n < count;) {
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, from, n, nullptr) || assign.TextNumber() != lyricNumber) {
            ++n;
            continue;
        }
        DeleteLyricAssign(tag, from, n);
        SaveLyricAssign(assign, tag, to, kLyricAssignAppend, false);
        --count;
        moved = true;
    }
    if (!moved)
        return;
    // Tests for lyric details of any sort, so an entry that still carries another verse keeps its
    // flag.
    if (!EntryHasDetailsOfKind(kDetailKindLyrics, from))
        ClearHasLyrics(from);
    SetHasLyrics(to);
}

// Any direction not above 0 shifts left. Moves made before a failed load stay in place.
int32_t ShiftSyllables(bool toEnd, int32_t start, uint16_t tag, int16_t lyricNumber, int32_t direction)
{
    ENTRYREC first;
    if (!LoadEntry(start, &first))
        return 0;
    // The end of the shift: the next qualifying entry without the lyric, or
    // the last qualifying entry of the chain.
    int32_t last = start;
    for (int32_t next = first.nextEntry; next != 0;) {
        ENTRYREC entry;
        if (!LoadEntry(next, &entry))
            break;
        if (IsQualifyingLyricEntry(entry, first)) {
            last = next;
            // The gap entry itself becomes the end, since it is the free place that takes the last
            // syllable of a shift to the right.
            if (!toEnd && !EntryHasLyricNumber(next, tag, lyricNumber))
                break;
        }
        next = entry.nextEntry;
    }
    if (direction > 0) {
        if (last == start)
            return last;
        // Works from the end backwards so that each target has been emptied before it is filled.
        // With syllables on A, B and C and D free, the moves are C to D, B to C, A to B, leaving A
        // empty. Going forwards, A's syllable would join B's and both would be carried on.
        for (int32_t q = last; q != start;) {
            // The qualifying entry before q, or the start entry.
            int32_t p = start;
            // The backward search stops at the start entry and then uses it as the source, even if
            // it does not qualify itself.
            ENTRYREC entry;
            if (!LoadEntry(q, &entry))
                return last;
            for (int32_t previous = entry.prevEntry; previous != 0 && previous != start;) {
                ENTRYREC earlier;
                if (!LoadEntry(previous, &earlier))
                    return last;
                if (IsQualifyingLyricEntry(earlier, first)) {
                    p = previous;
                    break;
                }
                previous = earlier.prevEntry;
            }
            ENTRYREC source;
            if (LoadEntry(p, &source) && (source.flags & kEntryHasLyrics) != 0)
                MoveLyricAssignments(p, q, tag, lyricNumber);
            q = p;
        }
        return last;
    }
    // To the left: from the first qualifying entry at or after the start.
    int32_t q = start;
    ENTRYREC current = first;
    while (!IsQualifyingLyricEntry(current, first)) {
        if (q == last || current.nextEntry == 0)
            return last;
        q = current.nextEntry;
        if (!LoadEntry(q, &current))
            return last;
    }
    // Works forwards, the mirror of the shift to the right: B moves to A, then C to B, so each
    // entry gives up its syllable before receiving the next one.
    while (q != last) {
        int32_t n = 0;
        for (int32_t next = current.nextEntry; next != 0;) {
            ENTRYREC later;
            if (!LoadEntry(next, &later))
                return last;
            if (IsQualifyingLyricEntry(later, first)) {
                n = next;
                // From here current is the record of the source n, no longer of q. The flag test
                // below relies on that, and the next round continues the search from it.
                current = later;
                break;
            }
            next = later.nextEntry;
        }
        if (n == 0)
            break;
        if ((current.flags & kEntryHasLyrics) != 0)
            MoveLyricAssignments(n, q, tag, lyricNumber);
        q = n;
    }
    return last;
}

bool AdjustSyllableAssignments(uint16_t tag, int16_t lyricNumber, int16_t syllable, SyllableAdjust operation,
                               bool clamp)
{
    const int32_t count = CountRawTextSyllables(TextTagOfAssignTag(tag), uint16_t(lyricNumber));
    bool matched = false;
    int32_t entry = 0;
    int16_t n = -1;
    // The walk starts from entry 0 and index -1, and the call advances both, so the cases below
    // may change n only with the next step in mind.
    while (FindLyricAssign(tag, entry, n)) {
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, n, nullptr) || assign.TextNumber() != lyricNumber)
            continue;
        switch (operation) {
        case SyllableAdjust::kFind:
            if (assign.syll == syllable)
                return true;
            break;
        case SyllableAdjust::kDelete:
            if (assign.syll == syllable) {
                matched = true;
                DeleteLyricAssign(tag, entry, n);
                // Other lyrics may remain on the entry, so the flag goes only with the last
                // assignment.
                if (!EntryHasLyricAssign(entry))
                    ClearHasLyrics(entry);
                // The walk goes on at the same index, which now holds the
                // next assignment.
                --n;
            }
            break;
        case SyllableAdjust::kRenumberUp:
        case SyllableAdjust::kRenumberDown:
            // For syllable 3, renumbering up turns 2, 3, 4 into 2, 4, 5, which frees 3;
            // renumbering down turns 3, 4 into 2, 3.
            if (assign.syll >= syllable) {
                int32_t value = assign.syll + (operation == SyllableAdjust::kRenumberUp ? 1 : -1);
                if (clamp)
                    value = std::clamp(value, 1, std::max(count, 1));
                assign.syll = int16_t(value);
                // Written back at its own index, so the walk's position stays valid.
                SaveLyricAssign(assign, tag, entry, n, false);
                matched = true;
            }
            break;
        }
    }
    return matched;
}

void CopyLyricsToPoint(const EREGION& region, const LyricCopyTarget& target, uint16_t tag, int16_t lyricNumber)
{
    if (region.GetStartMeas() == target.measure && region.GetStartSlot() == target.slot)
        return;
    if (region.GetStartSlot() == 0 || region.GetEndSlot() == 0 || target.slot == 0)
        return;
    // Either the current layer alone or layers 0 to 3, depending on the view setting; source and
    // target use the same layer number.
    const int16_t firstLayer = GetShowActiveLayerOnly() ? GetCurrentLayer() : int16_t(0);
    const int16_t lastLayer = GetShowActiveLayerOnly() ? GetCurrentLayer() : int16_t(3);
    // Measures and slots counted in 32 bits: a 16-bit count wraps past 32767,
    // so a region ending at the last measure would never end, and nothing
    // lands past the last measure a score can have.
    int32_t destMeasure = target.measure;
    for (int32_t measure = region.GetStartMeas(); measure <= region.GetEndMeas() && destMeasure <= kLastMeasure;
         ++measure, ++destMeasure) {
        int32_t destSlot = target.slot;
        for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot, ++destSlot) {
            INSTUSED sourceSlot;
            INSTUSED destInfo;
            const int16_t sourceStaff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &sourceSlot);
            const int16_t destStaff = GetInstFromSlot(target.iuList, destSlot, kAnySlotKind, &destInfo);
            // Source and target slots advance in pairs, so the shorter list ends the row, and the
            // next measure starts again from the first pair.
            if (sourceStaff == 0 || destStaff == 0)
                break;
            // Skipping still advances both slots, so the pairs below keep their alignment.
            if (sourceSlot.IsNonStaffSlot() || destInfo.IsNonStaffSlot())
                continue;
            LyricBaseline baseline;
            if (FindLyricBaseline(&baseline, int16_t(tag), 0, sourceStaff, lyricNumber) >= 0)
                SaveLyricBaseline(baseline, int16_t(tag), 0, destStaff, lyricNumber, false);
            for (int16_t layer = firstLayer; layer <= lastLayer; ++layer) {
                TGRAF source;
                TGRAF dest;
                if (source.LoadLayerFrame(uint16_t(sourceStaff), uint16_t(measure), layer, true, nullptr, false,
                                          false, nullptr) == 0 ||
                    dest.LoadLayerFrame(uint16_t(destStaff), uint16_t(destMeasure), layer, true, nullptr, false,
                                        false, nullptr) == 0)
                    continue;
                for (int32_t i = 0; i < source.GetEntryCount(); ++i) {
                    const TENTRY* entry = source.GetEntry(i);
                    if ((entry->flags & kEntryValid) == 0)
                        break;
                    if ((entry->flags & kEntryHasLyrics) == 0)
                        continue;
                    // Entries are matched by elapsed time within the measure, not by index, so the
                    // two rhythms may differ. Several source entries can reach the same target
                    // entry, whose assignments then accumulate.
                    const int16_t near =
                        dest.FindEntryNearVdu(entry->elapsed, (entry->flags & kEntryGraceNote) != 0);
                    if (near < 0)
                        continue;
                    const int32_t destEntry = dest.GetEntry(near)->entryNumber;
                    const int16_t count = CountLyricAssigns(tag, entry->entryNumber);
                    for (int16_t n = 0; n < count; ++n) {
                        LyricAssign assign;
                        if (!LoadLyricAssign(&assign, tag, entry->entryNumber, n, nullptr) ||
                            assign.TextNumber() != lyricNumber)
                            continue;
                        // Set only once a matching assignment has been loaded, so a target entry
                        // that is due no syllable is not flagged.
                        SetHasLyrics(destEntry);
                        // A negative result abandons the whole copy, not just this entry; what was
                        // copied before stays.
                        if (SaveLyricAssign(assign, tag, destEntry, kLyricAssignAppend, false) < 0)
                            return;
                    }
                }
            }
        }
    }
}

// The assignment is passed in already loaded because its text number is still needed after the
// stored one is deleted. Shapes are updated last, when the assignment and its extension are gone.
void DeleteSyllableAssignment(uint16_t tag, int32_t entry, int16_t index, const LyricAssign& assign, int16_t staff,
                              int16_t measure)
{
    DeleteLyricAssign(tag, entry, index);
    DeleteWordExtensionStartingAt(entry, assign.TextNumber());
    UpdateLyricShapesFromEntry(staff, measure, entry, GetCurrentLyricKind(), assign.TextNumber(), false, false);
}

bool SetAssignmentExtensionFlag(uint16_t tag, int32_t entry, int16_t lyricNumber)
{
    const int16_t count = CountLyricAssigns(tag, entry);
    for (int16_t n = 0; n < count; ++n) {
        LyricAssign assign;
        if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == lyricNumber) {
            assign.wext = 1;
            // Saved at the same index instead of appended, so the order of the entry's assignments
            // does not change.
            SaveLyricAssign(assign, tag, entry, n, false);
            return true;
        }
    }
    return false;
}
