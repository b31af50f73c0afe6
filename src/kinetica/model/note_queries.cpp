/*
 * Looks up, compares and marks notes in the note list of the shared Model(), addressing them by
 * index. Index 0 is not a note, so many lookups return 0 for no result. Notes of one chord lie
 * side by side as an entry; EntryHead, NextEntry and PreviousEntry step between entries, and their
 * results at the list ends fail Valid, which ends the walks. Questions about a measure go through
 * the layer spans stored in the cells instead. Indices and spans go stale when notes are moved, so
 * ShiftLayerSpans, ShiftFrameIndices and RenumberEntries exist to bring the stored numbers back in
 * line.
 */
#include "kinetica/model/note_queries.h"

#include <cmath>
#include <cstdlib>

namespace kinetica {

namespace {

constexpr uint16_t kLayerNotWritten = 0x1;
constexpr uint32_t kRunFlagGraceLead = 0x1;
// Positions and durations count 1024 units to a quarter note.
constexpr int32_t kQuarter = 1024;
constexpr int32_t kEighth = 512;
constexpr int32_t kSixteenth = 256;

// Chord voice balance.
constexpr int16_t kMovingTopRaise = 6;
constexpr int16_t kHeldVoiceLower = 8;
constexpr int16_t kMovingInnerRaise = 3;
// BalanceChordVoices applies this with either sign, while the amounts above have a fixed
// direction.
constexpr int16_t kTopAdjust = 2;

int32_t Count()
{
    return Model().notes.count;
}

bool Valid(int32_t i)
{
    return i > 0 && i < Count();
}

// An invalid index lands on items[0], so that element has to exist even when there are no notes.
// Code that must not read or write it checks Valid first.
ModelNote& N(int32_t i)
{
    return Model().notes.items[size_t(Valid(i) ? i : 0)];
}

// A size below 1 counts as 1, so that NextEntry moves on from an entry's head and the walks built
// on it end.
int32_t ChordSize(int32_t i)
{
    return N(i).chordSize > 0 ? N(i).chordSize : 1;
}

// Not limited to Count(), which is why loops such as the one in MarkEntry test Valid as well.
int32_t EntryLast(int32_t i)
{
    return EntryHead(i) + ChordSize(i) - 1;
}

bool SameSlot(int32_t a, int32_t b)
{
    return N(a).staffSlot == N(b).staffSlot;
}

bool IsGraceOfSlot(int32_t i, int16_t slot)
{
    return Valid(i) && IsGrace(i) && N(i).staffSlot == slot;
}

// The layer's notes of a cell as an inclusive range; false when none.
bool LayerRange(int16_t slot, int16_t measure, int16_t layer, int32_t& first, int32_t& last)
{
    first = LayerFirstNote(slot, measure, layer);
    last = LayerLastNote(slot, measure, layer);
    if (first <= 0)
        return false;
    if (last >= Count())
        last = Count() - 1;
    return last >= first;
}

// A missing cell counts as not written. The layer number is not checked here, so it must already
// lie below kLayerCount.
bool LayerWritten(int16_t slot, int16_t measure, int16_t layer)
{
    const InterpretationModel& model = Model();
    const int32_t cell = model.CellIndex(slot, measure);
    return cell != 0 && !(model.cells[size_t(cell)].layers[layer].flags & kLayerNotWritten);
}

}  // namespace

// chordIndex is the distance from the head: note 12 with chordIndex 2 gives 10. If that would
// leave the list, the note itself serves as head.
int32_t EntryHead(int32_t i)
{
    if (!Valid(i))
        return 0;
    const int32_t head = i - N(i).chordIndex;
    return head > 0 ? head : i;
}

// From any note of the chord 10 to 12 the result is 13. An invalid index gives Count(), which is
// itself not a valid index.
int32_t NextEntry(int32_t i)
{
    return Valid(i) ? EntryHead(i) + ChordSize(i) : Count();
}

// Steps to the note just before the head and then to that note's own head; the first entry gives
// 0.
int32_t PreviousEntry(int32_t i)
{
    const int32_t head = EntryHead(i);
    return head > 1 ? EntryHead(head - 1) : 0;
}

bool IsSounding(int32_t i)
{
    return Valid(i) && (N(i).entryFlags & kEntrySounding);
}

bool IsGrace(int32_t i)
{
    return Valid(i) && (N(i).entryFlags & kEntryGrace);
}

// False as soon as either index is invalid, so walks can use it as their end-of-list test too.
bool SameVoice(int32_t a, int32_t b)
{
    return Valid(a) && Valid(b) && N(a).staffSlot == N(b).staffSlot && N(a).layer == N(b).layer;
}

int32_t LayerFirstNote(int16_t slot, int16_t measure, int16_t layer)
{
    const InterpretationModel& model = Model();
    if (layer < 0 || layer >= kLayerCount || measure > model.LastMeasure())
        return 0;
    const int32_t cell = model.CellIndex(slot, measure);
    return cell == 0 ? 0 : model.cells[size_t(cell)].layers[layer].first;
}

int32_t LayerLastNote(int16_t slot, int16_t measure, int16_t layer)
{
    const InterpretationModel& model = Model();
    if (layer < 0 || layer >= kLayerCount || measure > model.LastMeasure())
        return 0;
    const int32_t cell = model.CellIndex(slot, measure);
    return cell == 0 ? 0 : model.cells[size_t(cell)].layers[layer].last;
}

// Only the first sounding note of each layer is compared, and a tie goes to the lower layer. The
// search ends at the first layer without notes; if nothing sounds the answer is 0.
int16_t EarliestLayer(int16_t slot, int16_t measure)
{
    int16_t best = 0;
    int32_t earliest = 0;
    bool found = false;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerRange(slot, measure, layer, first, last))
            break;
        for (int32_t j = first; j <= last; ++j) {
            if (!IsSounding(j))
                continue;
            if (!found || N(j).position < earliest) {
                found = true;
                earliest = N(j).position;
                best = layer;
            }
            break;
        }
    }
    return best;
}

// The last sounding note stands for the end of its layer. A layer ending at 3072 + 512 = 3584
// loses to one ending at 2048 + 2048 = 4096; ties go to the lower layer.
int16_t LatestEndingLayer(int16_t slot, int16_t measure)
{
    int16_t best = 0;
    int32_t latest = 0;
    bool found = false;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerRange(slot, measure, layer, first, last))
            break;
        for (int32_t j = last; j >= first; --j) {
            if (!IsSounding(j))
                continue;
            const int32_t end = N(j).position + N(j).duration;
            if (!found || end > latest) {
                found = true;
                latest = end;
                best = layer;
            }
            break;
        }
    }
    return best;
}

// Goes by the layer flags alone and does not look at notes, unlike MeasureHasNoNotes. A missing
// cell is empty.
bool IsCellEmpty(int16_t measure, int16_t slot)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (LayerWritten(slot, measure, layer))
            return false;
    }
    return true;
}

// Rests do not count as notes. The test slot >= 1 makes a first slot below 1 end the loop at once,
// with the result true.
bool MeasureHasNoNotes(int16_t measure)
{
    const InterpretationModel& model = Model();
    for (int16_t slot = model.FirstSlot(); slot >= 1 && slot <= model.LastSlot(); ++slot) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            int32_t first = 0;
            int32_t last = 0;
            if (!LayerRange(slot, measure, layer, first, last))
                continue;
            for (int32_t j = first; j <= last; ++j) {
                if (IsSounding(j))
                    return false;
            }
        }
    }
    return true;
}

// The two ends move separately, so a span that straddles from changes its length. With from 20 and
// delta 2, 15..24 becomes 15..26, 20..24 becomes 22..26 and 10..19 stays. from must be above 0, or
// the zeros of spans without notes would move too.
void ShiftLayerSpans(int32_t from, int32_t delta)
{
    InterpretationModel& model = Model();
    if (from + delta >= Count())
        return;
    for (size_t c = 1; c < model.cells.size(); ++c) {
        for (LayerSpan& span : model.cells[c].layers) {
            if (span.first >= from)
                span.first += delta;
            if (span.last >= from)
                span.last += delta;
        }
    }
}

// Starts behind the count notes at first and stops at the first change of measure or slot. Layers
// are not compared, so later layers of the same cell move along.
void ShiftFrameIndices(int32_t first, int32_t delta, int32_t count)
{
    const int32_t start = first + count;
    if (!Valid(first) || !Valid(start))
        return;
    const int16_t measure = N(first).measure;
    const int16_t slot = N(start).staffSlot;
    for (int32_t j = start; Valid(j) && N(j).measure == measure && N(j).staffSlot == slot; ++j)
        N(j).frameIndex = int16_t(N(j).frameIndex + delta);
}

// Numbers follow the frame indices, which must be right before the call. With base 101, frames 5,
// 5, 6 get 100, 100, 101, so notes that share a frame index share an entry number.
void RenumberEntries(int32_t first, int32_t count, int32_t base)
{
    if (!Valid(first))
        return;
    const int32_t frame = N(first).frameIndex;
    for (int32_t j = first; j < first + count && Valid(j); ++j)
        N(j).entryNumber = base + (N(j).frameIndex - frame) - 1;
}

// Covers the layers of one slot from the given measure to the last one and leaves rests alone.
// NearestEntryAt, MarkRepeatedKey and NextIsWrittenGrace read the flag set here.
void SetWriteFlagFrom(int16_t slot, int16_t measure, bool on)
{
    // Counted in 32 bits, so that a chunk ending at measure 32767 ends.
    for (int32_t at = measure; at <= Model().LastMeasure(); ++at) {
        const int16_t m = int16_t(at);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            int32_t first = 0;
            int32_t last = 0;
            if (!LayerRange(slot, m, layer, first, last))
                continue;
            for (int32_t j = first; j <= last; ++j) {
                if (!IsSounding(j))
                    continue;
                if (on)
                    N(j).noteFlags |= kNoteWritten;
                else
                    N(j).noteFlags &= ~kNoteWritten;
            }
        }
    }
}

// Looks at layer 0 only, rests included; of two equally near notes the earlier in the list wins.
// The caller gets the flag word itself to change further. For an empty layer that is the word of
// items[0], so such changes touch no real note.
uint32_t& MarkNoteNearest(int16_t measure, int16_t slot, int32_t position)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!LayerRange(slot, measure, 0, first, last))
        return Model().notes.items[0].noteFlags;
    int32_t best = first;
    for (int32_t j = first + 1; j <= last; ++j) {
        if (std::abs(N(j).position - position) < std::abs(N(best).position - position))
            best = j;
    }
    N(best).noteFlags |= kNoteNearestMark;
    return N(best).noteFlags;
}

// Below a quarter the target is pulled to four fifths, which favours earlier notes: 400 becomes
// 320, so a note at 256 beats one at 512, although 512 would be no choice only because of the
// pull. Without a sounding note the position comes back unreduced.
int32_t NearestNotePosition(int16_t measure, int16_t slot, int32_t position)
{
    const int32_t target = position >= kQuarter ? position : position * 4 / 5;
    int32_t best = -1;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerWritten(slot, measure, layer) || !LayerRange(slot, measure, layer, first, last))
            continue;
        for (int32_t j = first; j <= last; ++j) {
            if (IsSounding(j) &&
                (best < 0 || std::abs(N(j).position - target) < std::abs(N(best).position - target)))
                best = j;
        }
    }
    return best < 0 ? position : N(best).position;
}

// Considers only notes flagged kNoteWritten and returns the head of the chosen entry. notAfter
// leaves out notes behind the position, so the result can be 0 even when the measure has notes.
int32_t NearestEntryAt(int16_t measure, int16_t slot, int32_t position, bool notAfter)
{
    if (position < 0)
        position = 0;
    int32_t best = 0;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerWritten(slot, measure, layer) || !LayerRange(slot, measure, layer, first, last))
            continue;
        for (int32_t j = first; j <= last; ++j) {
            if (!(N(j).noteFlags & kNoteWritten) || (notAfter && N(j).position > position))
                continue;
            if (best == 0 || std::abs(N(j).position - position) < std::abs(N(best).position - position))
                best = j;
        }
    }
    return best == 0 ? 0 : EntryHead(best);
}

// Looks for an earlier note of the same key that lasts at least until this one begins. A note at
// position 0 is checked against the previous measure, with that measure's length as the limit; in
// the first measure there is nothing to check.
int32_t SameKeyStillSounding(int32_t i)
{
    const InterpretationModel& model = Model();
    if (!Valid(i))
        return 0;
    const ModelNote& note = N(i);
    const bool startsMeasure = note.position == 0;
    if (startsMeasure && note.measure <= model.FirstMeasure())
        return 0;
    const int16_t measure = startsMeasure ? int16_t(note.measure - 1) : note.measure;
    const int32_t until = startsMeasure ? model.MeasureLength(measure) : note.position;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerRange(note.staffSlot, measure, layer, first, last))
            continue;
        // Within the same measure only notes listed before i may count, so the note cannot find
        // itself.
        if (!startsMeasure && last > i - 1)
            last = i - 1;
        for (int32_t j = last; j >= first; --j) {
            // Ending exactly at the limit still counts: 3072 + 1024 reaches 4096. The first rest
            // or shorter note from the back ends the search in this layer.
            if (!IsSounding(j) || N(j).position + N(j).duration < until)
                break;
            if (N(j).key == note.key)
                return j;
        }
    }
    return 0;
}

// Skips graces and ornament parts, but gives up at a rest, a change of voice or a note more than
// one measure on.
int32_t NextMainNote(int32_t i)
{
    if (!Valid(i))
        return 0;
    for (int32_t j = NextEntry(i); Valid(j); ++j) {
        if (!SameVoice(i, j) || N(j).measure > N(i).measure + 1 || !IsSounding(j))
            return 0;
        if (!IsGrace(j) && !(N(j).noteFlags & kNoteOrnamentPart))
            return j;
    }
    return 0;
}

// Walks note by note from before the head, so for a preceding chord it normally meets the chord's
// last note first, not its head.
int32_t PrevMainNote(int32_t i)
{
    if (!Valid(i))
        return 0;
    for (int32_t j = EntryHead(i) - 1; Valid(j); --j) {
        if (!SameVoice(i, j) || N(j).measure < N(i).measure - 1 || !IsSounding(j))
            return 0;
        if (!IsGrace(j) && !(N(j).noteFlags & kNoteOrnamentPart))
            return j;
    }
    return 0;
}

// The end of the voice counts as a whole note of rest. Otherwise only the one entry after i is
// measured; RestRunLength adds up several.
int32_t RestAfter(int32_t i)
{
    if (!Valid(i))
        return 0;
    const int32_t next = NextEntry(i);
    if (!Valid(next) || !SameVoice(i, next))
        return kWholeNote;
    return IsSounding(next) ? 0 : N(next).duration;
}

int32_t RestBefore(int32_t i)
{
    if (i <= 1 || !Valid(i))
        return kWholeNote;
    const int32_t previous = PreviousEntry(i);
    if (!Valid(previous) || !SameVoice(i, previous))
        return kWholeNote;
    return IsSounding(previous) ? 0 : N(previous).duration;
}

int16_t NoteKey(int32_t i)
{
    return Valid(i) ? N(i).key : 0;
}

// Walks down from i, or from the end of the list when i is not a note, to the nearest note that
// closes its chord.
int16_t LastNoteOfEntryKey(int32_t i)
{
    for (int32_t j = Valid(i) ? i : Count() - 1; Valid(j); --j) {
        if (N(j).chordIndex == ChordSize(j) - 1)
            return N(j).key;
    }
    return 0;
}

// Finds the nearest notes one step above and one step below within reach and reports their
// alterations. At equal distance the earlier note is looked at first and wins. For a note tied
// back only earlier notes count, and ornament parts among them are then allowed.
void NeighbourAlterations(int32_t i, int32_t reach, int16_t& upper, int16_t& lower)
{
    upper = kNoNeighbour;
    lower = kNoNeighbour;
    if (!Valid(i))
        return;
    const bool tiedBack = (N(i).noteFlags & kNoteTiedBack) != 0;
    const int32_t step = N(i).displacement;
    bool upperFound = false;
    bool lowerFound = false;
    auto look = [&](int32_t j) {
        if (!Valid(j))
            return;
        if (N(j).displacement == step + 1 && !upperFound) {
            upperFound = true;
            upper = N(j).alteration;
        } else if (N(j).displacement == step - 1 && !lowerFound) {
            lowerFound = true;
            lower = N(j).alteration;
        }
    };
    for (int32_t d = 1; d <= reach && !(upperFound && lowerFound); ++d) {
        const int32_t earlier = i - d;
        if (!(Valid(earlier) && (N(earlier).noteFlags & kNoteOrnamentPart) && !tiedBack))
            look(earlier);
        const int32_t later = i + d;
        if (!tiedBack && !(Valid(later) && (N(later).noteFlags & kNoteOrnamentPart)))
            look(later);
    }
    // A found neighbour with an alteration outside -2 to 2 is reported as none; the search does
    // not go on to a farther one.
    if (upper < -2 || upper > 2)
        upper = kNoNeighbour;
    if (lower < -2 || lower > 2)
        lower = kNoNeighbour;
}

// Compares intervals above the head, so transposed chords match: 60, 64, 67 and 62, 66, 69 both
// give 4 and 7. Two single notes match whatever their keys.
bool SameChordShape(int32_t a, int32_t b)
{
    if (!Valid(a) || !Valid(b))
        return false;
    const int32_t ha = EntryHead(a);
    const int32_t hb = EntryHead(b);
    const int32_t size = ChordSize(ha);
    if (size != ChordSize(hb))
        return false;
    for (int32_t k = 1; k < size; ++k) {
        if (!Valid(ha + k) || !Valid(hb + k) || N(ha + k).key - N(ha).key != N(hb + k).key - N(hb).key)
            return false;
    }
    return true;
}

// The partner must carry the tied-back flag itself; the same key alone is not enough.
int32_t TiedNoteInNextEntry(int32_t i)
{
    if (!IsSounding(i))
        return 0;
    const int32_t next = NextEntry(i);
    if (!SameVoice(i, next))
        return 0;
    int32_t found = 0;
    for (int32_t j = next; j <= EntryLast(next) && Valid(j); ++j) {
        if (N(j).key == N(i).key && (N(j).noteFlags & kNoteTiedBack))
            found = j;
    }
    return found;
}

// Flags the following note, not i, when it repeats the key without a gap. Entries without
// kNoteWritten are stepped over, and the search stays in the slot but may cross layers.
bool MarkRepeatedKey(int32_t i, bool onlyMarked)
{
    if (!Valid(i))
        return false;
    const ModelNote& note = N(i);
    int32_t next = NextEntry(i);
    while (Valid(next) && SameSlot(i, next) && !(N(next).noteFlags & kNoteWritten))
        next = NextEntry(next);
    if (!Valid(next) || !SameSlot(i, next))
        return false;
    const int32_t end = note.position + note.duration;
    const ModelNote& following = N(next);
    const bool sameMeasure = following.measure == note.measure && following.position <= end;
    // Across the barline the note has to fill its measure, as with 3072 + 1024 in a measure of
    // 4096, and the next has to start at 0.
    const bool nextMeasure = following.measure == note.measure + 1 && following.position == 0 &&
                             end >= Model().MeasureLength(note.measure);
    if (!sameMeasure && !nextMeasure)
        return false;
    for (int32_t j = next; j <= EntryLast(next) && Valid(j); ++j) {
        if (N(j).key == note.key && (!onlyMarked || (N(j).noteFlags & kNoteOrnamentPart))) {
            N(j).articulationFlags |= kArticulationNewPhrase;
            return true;
        }
    }
    return false;
}

bool NextIsWrittenGrace(int32_t i)
{
    const int32_t next = NextEntry(i);
    return Valid(i) && Valid(next) && SameSlot(i, next) && (N(next).noteFlags & kNoteWritten) && IsGrace(next);
}

// Counts from the entry of i onwards, itself included, and stops at a grace chord. With sameKey a
// single differing key makes the whole result 0, not a shorter run.
int32_t GraceRunLength(int32_t i, bool sameKey)
{
    if (!Valid(i))
        return 0;
    const int32_t head = EntryHead(i);
    int32_t run = 0;
    for (int32_t j = head; Valid(j) && SameSlot(i, j) && IsGrace(j) && ChordSize(j) == 1; j = NextEntry(j)) {
        if (sameKey && j != head && N(j).key != N(i).key)
            return 0;
        ++run;
    }
    return run;
}

// Asked of a chord's head only; other chord notes give 0. A grace chord counts as one entry here.
int32_t GracesBefore(int32_t i)
{
    if (!Valid(i) || N(i).chordIndex != 0)
        return 0;
    int32_t run = 0;
    for (int32_t j = PreviousEntry(i); Valid(j) && SameSlot(i, j) && IsGrace(j); j = PreviousEntry(j))
        ++run;
    return run;
}

// The run flag of the model stands in for the flag on the grace entry, but a grace in the same
// slot and measure is needed either way.
bool PrecededByFlaggedGrace(int32_t i)
{
    const int32_t previous = PreviousEntry(i);
    if (!Valid(i) || !IsGrace(previous) || !SameSlot(i, previous) || N(previous).measure != N(i).measure)
        return false;
    return (N(previous).entryFlags2 & kEntryWordGraceLead) || (Model().runFlags & kRunFlagGraceLead);
}

bool FollowsUpperGrace(int32_t i)
{
    if (!Valid(i))
        return false;
    const int32_t before = EntryHead(i) - 1;
    const int16_t slot = N(i).staffSlot;
    // Two grace notes in a row before the entry rule it out, whether they are separate entries or
    // one chord.
    if (IsGraceOfSlot(before, slot) && IsGraceOfSlot(before - 1, slot))
        return false;
    return IsGraceOfSlot(before, slot) && N(before).displacement == N(i).displacement + 1;
}

// Tests the three entries after i for durations 512, 256, 256; the duration of i itself plays no
// part. A grace just before i or a grace-lead flag rules it out.
bool StartsEighthSixteenthSixteenth(int32_t i)
{
    if (!Valid(i))
        return false;
    if ((N(i).entryFlags2 & kEntryWordGraceLead) || (Model().runFlags & kRunFlagGraceLead) ||
        IsGraceOfSlot(EntryHead(i) - 1, N(i).staffSlot))
        return false;
    constexpr int32_t kPattern[3] = {kEighth, kSixteenth, kSixteenth};
    int32_t j = NextEntry(i);
    for (int32_t duration : kPattern) {
        if (!Valid(j) || !SameSlot(i, j) || IsGrace(j) || N(j).duration != duration)
            return false;
        j = NextEntry(j);
    }
    return true;
}

bool LeadsToMainNote(int32_t i)
{
    if (!Valid(i) || IsGraceOfSlot(EntryHead(i) - 1, N(i).staffSlot))
        return false;
    const int32_t next = NextEntry(i);
    return Valid(next) && SameSlot(i, next) && !IsGrace(next) && !(N(next).noteFlags & kNoteTrillLine);
}

namespace {

// An invalid index gives head 0 and so false, which lets TiedDuration use this as its loop
// condition.
bool SomeNoteOfEntryHas(int32_t i, uint32_t noteFlag)
{
    for (int32_t j = EntryHead(i); Valid(j) && j <= EntryLast(i); ++j) {
        if (N(j).noteFlags & noteFlag)
            return true;
    }
    return false;
}

}  // namespace

bool EntryHasTieForward(int32_t i)
{
    return SomeNoteOfEntryHas(i, kNoteTiedForward);
}

bool EntryHasTieBack(int32_t i)
{
    return SomeNoteOfEntryHas(i, kNoteTiedBack);
}

// Adds the chain in both directions from the entry, which itself counts once: the middle of 1024,
// 512, 256 gives 512 + 256 + 1024 = 1792. A tie flag that leads to a rest or another voice ends
// the chain.
int32_t TiedDuration(int32_t i)
{
    if (!Valid(i))
        return 0;
    const int32_t head = EntryHead(i);
    int32_t total = N(head).duration;
    for (int32_t current = head; EntryHasTieForward(current);) {
        const int32_t next = NextEntry(current);
        if (!SameVoice(head, next) || !IsSounding(next))
            break;
        total += N(next).duration;
        current = next;
    }
    for (int32_t current = head; EntryHasTieBack(current);) {
        const int32_t previous = PreviousEntry(current);
        if (!SameVoice(head, previous) || !IsSounding(previous))
            break;
        total += N(previous).duration;
        current = previous;
    }
    return total;
}

// Moves i to the head of the last rest entry added, so the caller can go on from there. Adding
// stops once the sum reaches a whole note, which it may exceed; on a sounding note i stays put.
int32_t RestRunLength(int32_t& i)
{
    if (!Valid(i) || IsSounding(i))
        return 0;
    int32_t sum = 0;
    int32_t current = EntryHead(i);
    for (;;) {
        sum += N(current).duration;
        const int32_t next = NextEntry(current);
        if (sum >= kWholeNote || !SameVoice(current, next) || IsSounding(next))
            break;
        current = next;
    }
    i = current;
    return sum;
}

// Notes up to a sixteenth are excluded, but a duration of 0 passes. Only the first four quarter
// positions count.
bool OnQuarterBeat(int32_t i)
{
    if (!Valid(i))
        return false;
    const int32_t d = N(i).duration;
    const int32_t p = N(i).position;
    return !(d > 0 && d <= kSixteenth) && (p == 0 || p == 1024 || p == 2048 || p == 3072);
}

bool OnOffBeatEighth(int32_t i)
{
    if (!Valid(i))
        return false;
    const int32_t d = N(i).duration;
    const int32_t p = N(i).position;
    return !(d > 0 && d <= kSixteenth) && (p == 512 || p == 1536 || p == 2560 || p == 3584);
}

// Held means tied on, at least a quarter long, or followed by a rest.
bool OffBeatHeld(int32_t i)
{
    if (!OnOffBeatEighth(i))
        return false;
    const int32_t next = NextEntry(i);
    return (N(i).noteFlags & kNoteTiedForward) || N(i).duration >= kQuarter || (Valid(next) && !IsSounding(next));
}

// What the index means depends on the case: the next note for an off-beat eighth, the last note of
// the group for triplet eighths, and the first entry behind the run for notes notated as
// sixteenths or shorter. 0 means no run.
int32_t RunEnd(int32_t i)
{
    if (!Valid(i) || i >= Count() - 1)
        return 0;
    const ModelNote& note = N(i);
    const bool tiedBack = (note.noteFlags & kNoteTiedBack) != 0;
    if (note.duration == kEighth && !tiedBack) {
        return OnOffBeatEighth(i) && IsSounding(i + 1) && N(i + 1).duration > 341 ? i + 1 : 0;
    }
    // A third of a quarter is 1024 / 3 = 341.33, so rounded triplets come as either 341 or 342.
    // The group starts on a beat and takes at most three entries.
    if ((note.duration == 341 || note.duration == 342) && OnQuarterBeat(i)) {
        int32_t current = EntryHead(i);
        for (int32_t k = 1; k < 3; ++k) {
            const int32_t next = NextEntry(current);
            if (!IsSounding(next) || !SameVoice(current, next) ||
                (N(next).duration != 341 && N(next).duration != 342))
                break;
            current = next;
        }
        return EntryLast(current);
    }
    if (note.notatedDuration <= kSixteenth && !tiedBack) {
        int32_t run = 0;
        int32_t j = EntryHead(i);
        while (Valid(j) && SameVoice(i, j) && IsSounding(j) && N(j).notatedDuration <= kSixteenth) {
            ++run;
            j = NextEntry(j);
        }
        // A run that reaches the end of the list has no entry behind it and gives 0.
        return run > 0 && Valid(j) ? j : 0;
    }
    return 0;
}

// Applies only in measures with a single beat group whose unit is 1024 or 2048, read from the
// first slot for whichever slot the note is in.
void MarkOffBeatEntry(int32_t i)
{
    if (!Valid(i) || i >= Count() - 1)
        return;
    const InterpretationModel& model = Model();
    const StaffMeasureCell& cell = model.cells[size_t(model.CellIndex(model.FirstSlot(), N(i).measure))];
    const int16_t unit = cell.beatGroups[0].unit;
    if ((unit != 1024 && unit != 2048) || cell.beatGroups[1].beats != 0 || cell.beatGroups[1].unit != 0)
        return;
    const int32_t p = N(i).position;
    if (p % kQuarter == 0)
        return;
    const bool tiedForward = (N(i).noteFlags & kNoteTiedForward) != 0;
    const bool tiedBack = (N(i).noteFlags & kNoteTiedBack) != 0;
    // Position 1536 is a multiple of 512 and gets marked. 1280 is not, so it also needs a tie
    // forward without one back, or no sounding entry after it.
    if ((!tiedForward || tiedBack) && IsSounding(NextEntry(i)) && p % kEighth != 0)
        return;
    MarkEntry(i, kNoteOffBeat);
}

// The codes fill the eight places from the front, and the first 0 ends the list; a code behind it
// is not found.
int32_t ArticulationSlot(int32_t i, int16_t code)
{
    if (!Valid(i) || code == 0)
        return -1;
    for (int32_t k = 0; k < 8 && N(i).articulationCodes[k] != 0; ++k) {
        if (N(i).articulationCodes[k] == code)
            return k;
    }
    return -1;
}

bool HasArticulation(int32_t i, int16_t code)
{
    return ArticulationSlot(i, code) >= 0;
}

bool HasCode76Or111(int32_t i)
{
    return HasArticulation(i, 76) || HasArticulation(i, 111);
}

bool HasCode3841(int32_t i)
{
    return HasArticulation(i, 3841);
}

bool HasCode3842(int32_t i)
{
    return HasArticulation(i, 3842);
}

bool HasCode3843(int32_t i)
{
    return HasArticulation(i, kRequestSampledRoll);
}

namespace {

// The length class of a notated duration: a power of two.
int32_t DurationClass(int32_t duration)
{
    if (duration <= 0)
        return 0;
    // Both truncations shape the classes: ln 1024 is 6.93, cut to 6, and 6 / 0.693 is 8.66, cut to
    // 8, which gives 256. 512 falls into the same class.
    const double exponent = std::trunc(std::trunc(std::log(double(duration))) / std::log(2.0));
    return int32_t(std::pow(2.0, exponent));
}

}  // namespace

// Overwrites all eight places of the target. Codes 64 and 190 depend on the length classes when
// these differ: going from class 1024 to 256, 190 becomes 33 because 1024 is 4 * 256, while 64
// stays.
void CopyArticulations(int32_t from, int32_t to)
{
    if (!Valid(from) || !Valid(to))
        return;
    const int32_t m = DurationClass(N(from).notatedDuration);
    const int32_t o = DurationClass(N(to).notatedDuration);
    for (int32_t k = 0; k < 8; ++k) {
        const int16_t code = N(from).articulationCodes[k];
        int16_t copied = code;
        if (m != o) {
            if (code == 64)
                copied = m - o / 2 > 0 ? 64 : 190;
            else if (code == 190)
                copied = m == 4 * o ? 33 : 190;
        }
        N(to).articulationCodes[k] = copied;
    }
}

// Flags the first entry as start, the notes between as inside and the last entry as end. The
// bounds are compared by measure and position, both taken from the slot of the first note.
void MarkRange(int32_t first, int32_t last)
{
    if (!Valid(first) || !Valid(last))
        return;
    const int32_t firstHead = EntryHead(first);
    const int32_t lastHead = EntryHead(last);
    MarkEntry(firstHead, kNoteRangeStart);
    const ModelNote start = N(firstHead);
    const ModelNote end = N(lastHead);
    // When both ends share a layer it is scanned once; otherwise the notes of either layer are
    // included.
    const int16_t layers[2] = {start.layer, end.layer};
    bool open = false;
    // The notes between the two points, in the layers of either end, are
    // taken from the cells so that an end in a lower layer finds them too.
    for (int32_t at = start.measure; at <= end.measure; ++at) {
        const int16_t m = int16_t(at);
        for (int32_t l = 0; l < (start.layer == end.layer ? 1 : 2); ++l) {
            int32_t from = 0;
            int32_t to = 0;
            if (!LayerRange(start.staffSlot, m, layers[l], from, to))
                continue;
            for (int32_t j = from; j <= to; ++j) {
                if (EntryHead(j) == firstHead || EntryHead(j) == lastHead)
                    continue;
                const ModelNote& n = N(j);
                const bool afterStart = m > start.measure || n.position >= start.position;
                const bool beforeEnd = m < end.measure || n.position < end.position;
                if (!afterStart || !beforeEnd)
                    continue;
                N(j).noteFlags |= kNoteRangeInside;
                open = open || (n.articulationFlags & kArticulationPlayedShort);
            }
        }
    }
    // One inside note played short leaves the range without an end flag.
    if (open)
        return;
    // Notes already flagged as inside a range, for example by an earlier call, do not become an
    // end.
    for (int32_t j = lastHead; j <= EntryLast(lastHead) && Valid(j); ++j) {
        if (!(N(j).noteFlags & kNoteRangeInside))
            N(j).noteFlags |= kNoteRangeEnd;
    }
}

void MarkEntry(int32_t i, uint32_t bits)
{
    for (int32_t j = EntryHead(i); Valid(j) && j <= EntryLast(i); ++j)
        N(j).noteFlags |= bits;
}

// Marks sounding notes at exactly the same position one slot up or down. The inner loop stops at
// the first later position, so it counts on rising positions within a layer.
void MarkAdjacentSlot(int32_t i, uint32_t bits, int32_t direction)
{
    if (!Valid(i) || (direction != 1 && direction != -1))
        return;
    const int16_t slot = int16_t(N(i).staffSlot + direction);
    const int16_t measure = N(i).measure;
    const int32_t position = N(i).position;
    for (int16_t k = 0; k < kLayerCount; ++k) {
        const int16_t layer = direction < 0 ? int16_t(kLayerCount - 1 - k) : k;
        int32_t first = 0;
        int32_t last = 0;
        if (!LayerRange(slot, measure, layer, first, last))
            continue;
        for (int32_t j = first; j <= last && N(j).position <= position; ++j) {
            if (N(j).position == position && IsSounding(j))
                N(j).noteFlags |= bits;
        }
    }
}

void MarkNotesUnder(const MarkEvent& mark, uint32_t bits)
{
    for (int32_t at = mark.measure; at <= mark.endMeasure; ++at) {
        const int16_t m = int16_t(at);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            int32_t first = 0;
            int32_t last = 0;
            if (!LayerRange(mark.staffSlot, m, layer, first, last))
                continue;
            for (int32_t j = first; j <= last; ++j) {
                if (!IsSounding(j))
                    continue;
                // A note begun before the mark belongs to it if at least half remains: for a note
                // at 0 lasting 1024, a mark at 512 includes it and one at 600 does not. The end
                // position is exclusive.
                if (m == mark.measure && N(j).position + N(j).duration / 2 < mark.position)
                    continue;
                if (m == mark.endMeasure && N(j).position >= mark.endPosition)
                    continue;
                N(j).articulationFlags |= bits;
            }
        }
    }
}

// Replaces the whole flag word, unlike the marking functions, which add bits.
void SetNoteFlags(int32_t i, uint32_t value)
{
    if (Valid(i))
        N(i).noteFlags = value;
}

// i is both the starting point and the result, and becomes 0 on failure. A last of 0 or less, or
// beyond the list, means search to the end. Only chord heads match; toChordEnd 2 returns the
// chord's last note instead.
bool FindEntry(int32_t entryNumber, int32_t& i, int32_t last, int32_t toChordEnd)
{
    const int32_t end = last <= 0 || last >= Count() ? Count() - 1 : last;
    for (int32_t j = i <= 0 ? 1 : i; j <= end && Valid(j); ++j) {
        if (N(j).entryNumber == entryNumber && N(j).chordIndex == 0) {
            i = toChordEnd == 2 ? EntryLast(j) : j;
            return true;
        }
    }
    i = 0;
    return false;
}

// A noteId of 0 accepts the first note with the entry number.
int32_t FindNote(int32_t entryNumber, int16_t noteId)
{
    for (int32_t j = 1; Valid(j); ++j) {
        if (N(j).entryNumber == entryNumber && (noteId == 0 || N(j).noteId == noteId))
            return j;
    }
    return 0;
}

// Shifts the velocities of a chord by comparing it with the nearest sounding entries on either
// side. The changes add to the stored values, so a second call would shift them again.
void BalanceChordVoices(int32_t head)
{
    if (!Valid(head))
        return;
    head = EntryHead(head);
    const int32_t top = EntryLast(head);
    const int16_t measure = N(head).measure;
    const int32_t entry = N(head).entryNumber;

    int32_t previous = 0;
    for (int32_t j = head - 1; Valid(j); --j) {
        if (IsSounding(j) && N(j).entryNumber != entry) {
            previous = EntryHead(j);
            break;
        }
    }
    // A single note or an entry more than a measure away is no use for comparison. It is dropped
    // without looking further back.
    if (previous && (ChordSize(previous) < 2 || N(previous).measure < measure - 1))
        previous = 0;
    int32_t next = 0;
    for (int32_t j = top + 1; Valid(j); ++j) {
        if (IsSounding(j) && N(j).entryNumber != entry) {
            next = EntryHead(j);
            break;
        }
    }
    if (next && (ChordSize(next) < 2 || N(next).measure > measure + 1))
        next = 0;

    const int16_t topKey = N(top).key;
    // With nothing to compare, or a top note that differs from a neighbour's, the top counts as
    // moving: it gains 6 and the rest lose 8.
    if ((!previous && !next) || (previous && N(EntryLast(previous)).key != topKey) ||
        (next && N(EntryLast(next)).key != topKey)) {
        N(top).velocity = int16_t(N(top).velocity + kMovingTopRaise);
        for (int32_t j = head; j < top; ++j)
            N(j).velocity = int16_t(N(j).velocity - kHeldVoiceLower);
        return;
    }
    auto amongInner = [](int32_t chord, int16_t key) {
        for (int32_t j = chord; j < EntryLast(chord); ++j) {
            if (N(j).key == key)
                return true;
        }
        return false;
    };
    bool raised = false;
    for (int32_t j = head; j < top; ++j) {
        // A missing neighbour does not prevent a note from being held. With 60, 65, 72 before and
        // nothing after, the chord 60, 64, 72 lowers 60 by 8, raises 64 by 3 and lowers the top by
        // 2.
        const bool held = (!previous || amongInner(previous, N(j).key)) && (!next || amongInner(next, N(j).key));
        if (held) {
            N(j).velocity = int16_t(N(j).velocity - kHeldVoiceLower);
        } else {
            N(j).velocity = int16_t(N(j).velocity + kMovingInnerRaise);
            raised = true;
        }
    }
    N(top).velocity = int16_t(N(top).velocity + (raised ? -kTopAdjust : kTopAdjust));
}

}  // namespace kinetica
