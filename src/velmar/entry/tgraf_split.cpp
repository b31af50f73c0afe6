/*
 * Cuts the entries of a layer frame at an elapsed position, so that what crosses it becomes two
 * parts and an entry can begin there. SplitEntriesAt drives the work: a second voice is moved to a
 * frame of its own, both voices go through SplitVoiceAt, and MergeVoice2 joins them again.
 * SplitVoiceAt cuts plain entries itself and hands tuplets to SplitTuplet, which calls itself for
 * nested ones. The voices find their places again through `elapsed`, so it has to be current
 * before a voice is taken out. Insertions and deletions shift the entries, so pointers and indexes
 * are taken afresh after them.
 */
#include "velmar/entry/tgraf_split.h"

#include <algorithm>
#include <vector>

#include "velmar/records/entryrec.h"
#include "velmar/records/legaldur.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/layer_frame.h"

namespace {

// Euclid's algorithm: the pair becomes (b, a % b) until the remainder is 0, so 1024 and 1536 give
// 512. With b = 0 it returns a unchanged.
int64_t Gcd(int64_t a, int64_t b)
{
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Lowest terms, worked out in 64 bits before the values go into the 32-bit fields. A zero
// denominator gives 1/0, which callers can recognise by the denominator, and a zero numerator
// gives 0/1.
Fraction Narrow(int64_t n, int64_t d)
{
    if (d == 0) {
        n = 1;
    } else if (n == 0) {
        d = 1;
    } else if (d != 1) {
        const int64_t g = Gcd(n, d);
        if (g != 0) {
            n /= g;
            d /= g;
        }
    }
    Fraction f;
    f.numerator = int32_t(n);
    f.denominator = int32_t(d);
    return f;
}

bool IsTemporaryFiller(const TENTRY& entry)
{
    // The masked value is compared with the whole mask, so an entry that has just some of its bits
    // does not count.
    return (entry.flags & kEntryValid) && (entry.flags & kEntryRestAtLayerPosition) &&
           (entry.flags2 & kEntryFlags2FillerTemporary) == kEntryFlags2FillerTemporary;
}

// Words 0-3 (the two spans) from `spans`, the rest from `base`.
TupletDef WithSpans(const TupletDef& base, const TupletDef& spans)
{
    TupletDef def = base;
    def.tupNum = spans.tupNum;
    def.tupSymDur = spans.tupSymDur;
    def.refNum = spans.refNum;
    def.refDur = spans.refDur;
    return def;
}

}  // namespace

void Fraction::Reduce()
{
    *this = Narrow(numerator, denominator);
}

Fraction MultiplyFractions(const Fraction& a, const Fraction& b)
{
    // One factor is widened first so that the product is formed in 64 bits; two 32-bit factors
    // could overflow before Narrow reduces them.
    return Narrow(int64_t(a.numerator) * b.numerator, int64_t(a.denominator) * b.denominator);
}

Fraction DivideFractions(const Fraction& a, const Fraction& b)
{
    // Dividing by a fraction whose numerator is 0 comes out as 1/0 rather than as a division
    // fault.
    return Narrow(int64_t(a.numerator) * b.denominator, int64_t(a.denominator) * b.numerator);
}

// The search starts after `index` and ends at the first entry that is not valid, even if entries
// follow it. A negative index gives -1, so a failed result can be passed in again.
int32_t NextVoice2EntryIndex(const TENTRY* entries, int32_t count, int32_t index)
{
    if (index < 0)
        return -1;
    for (int32_t j = index + 1; j < count; ++j) {
        if (!(entries[j].flags & kEntryValid))
            return -1;
        if (entries[j].flags & kEntryInVoice2)
            return j;
    }
    return -1;
}

// Returns the index of the first entry at or after `pos`, or -1 if there is none. Position 0 needs
// no cut and answers 0 at once.
int16_t LTGRAF::SplitEntriesAt(int32_t pos, bool tie, bool store, int32_t start, bool cutTies, bool noPadding)
{
    if (pos == 0)
        return 0;
    // This has to exist before the second voice's frame copies the pointer below, or the two
    // frames would not share one list.
    if (!temporaries)
        temporaries = std::make_shared<TemporaryEntries>();
    const bool secondVoice = std::any_of(entries.GetItems(), entries.GetItems() + GetEntryCount(),
                                         [](const TENTRY& entry) { return (entry.flags & kEntryInVoice2) != 0; });
    if (secondVoice) {
        // The second voice is split on its own; it shares this frame's
        // temporary entries so that what it stores outlives it.
        LTGRAF voice2;
        voice2.temporaries = temporaries;
        ExtractVoice2(voice2, start);
        SplitVoiceAt(pos, start, tie, store, cutTies);
        // With voice 1 gone, the second voice may have holes where it was silent. Temporary rests
        // hold those places during the split and are deleted before the merge, which does its own
        // padding.
        voice2.FillVoiceGaps();
        voice2.SplitVoiceAt(pos, start, tie, store, cutTies);
        voice2.DeleteFillerRests();
        // Taken over before the merge, because MergeVoice2 finishes by restoring the state this
        // frame had when the rebuild ended, not that of voice2.
        scratch = scratch || voice2.scratch;
        hasSplitSources = hasSplitSources || voice2.hasSplitSources;
        MergeVoice2(voice2, pos, noPadding);
    } else {
        // Without a second voice there is nothing to take out and put back
        // (an empty voice splits, pads and merges to nothing): the frame is
        // left as taking it out leaves it, and split as one voice, without a
        // frame made and freed for the voice at every split.
        ClearVoice2Launches(start);
        SplitVoiceAt(pos, start, tie, store, cutTies);
    }
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const TENTRY& entry = entries.GetItems()[i];
        if (!(entry.flags & kEntryValid))
            break;
        // Grace notes marked as kept are passed over even if they stand at the position, so the
        // index can point past them to the entry they precede.
        if (entry.elapsed >= pos && !((entry.flags & kEntryGraceNote) && (entry.flags2 & kEntryFlags2GraceKept)))
            return int16_t(i);
    }
    return -1;
}

void LTGRAF::SplitVoiceAt(int32_t pos, int32_t start, bool tie, bool store, bool cutTies)
{
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        TENTRY* entry = entries.GetItems() + i;
        // An entry that starts exactly at the position is not split, but its ties from before are
        // cut. This has to come before the test that ends the walk.
        if (cutTies && !tie && entry->elapsed == pos)
            TieSplitParts(nullptr, entry, false);
        if (entry->elapsed >= pos)
            break;
        // The tuplet goes to SplitTuplet as a whole, even if it ends before `pos`, and the walk
        // resumes at the last entry of its first part. If that is this same entry the walk moves
        // on, since looking at it again would split the same tuplet endlessly.
        if (entry->flags & kEntryStartsTuplet) {
            int32_t first = -1;
            int32_t second = -1;
            int16_t number = -1;
            const int32_t last =
                SplitTuplet(i, tie, store, 0, pos - entry->elapsed, pos, &first, &second, &number);
            CalcElapsedAndDurations(start);
            if (last >= GetEntryCount())
                break;
            // The last entry of the first part is looked at again for the
            // ties at the position.
            if (last > i)
                i = last - 1;
            continue;
        }
        // Strictly greater, so an entry that ends at the position stays whole. With pos 1536, an
        // entry at 1024 lasting 1024 becomes 512 at 1024 and 512 at 1536.
        if (entry->elapsed + entry->actualDuration > pos) {
            TENTRY second(*entry);
            second.entryNumber = 0;
            // A part of a part keeps the first source: cutting entry 40 gives a part with source
            // 40, and cutting that part, whose own number is 0, gives 40 again.
            second.splitSource = entry->splitSource != 0 ? entry->splitSource : entry->entryNumber;
            if (second.splitSource != 0)
                hasSplitSources = true;
            // The new part has no stored details of its own until the save
            // copies them; it carries its source's meanwhile.
            second.LoadCarriedDetails(*entry);
            const int32_t length = pos - entry->elapsed;
            // Read from the entry while it still has its full length; it is shortened a few lines
            // below.
            second.notatedDuration = int16_t(entry->notatedDuration - length);
            second.actualDuration = second.notatedDuration;
            second.elapsed = pos;
            entry->notatedDuration = int16_t(length);
            entry->actualDuration = length;
            if ((entry->flags & kEntryRestAtLayerPosition) && (entry->flags2 & kEntryFlags2FillerPaste) &&
                !(entry->flags2 & kEntryFlags2FillerMarked)) {
                entry->flags2 = uint16_t((entry->flags2 & ~kEntryFlags2FillerPaste) | kEntryFlags2FillerMarked);
                // The copy was made before the flags changed, so it has to be given the new ones
                // as well.
                second.flags2 = entry->flags2;
            }
            TieSplitParts(entry, &second, tie);
            // The ties are settled first because the frame receives a copy of `second`; later
            // changes to the local one would not reach it.
            if (!InsertEntryCopyAt(i + 1, second))
                continue;
            // The insertion may have moved the entries in memory, so the old pointer can't be used
            // for the tie test below.
            entry = entries.GetItems() + i;
        }
        // Covers an entry that ended here by itself as well as one just shortened. The entry
        // starting at the position gets its turn in the next round of the loop.
        if (cutTies && !tie && entry->elapsed + entry->actualDuration == pos)
            TieSplitParts(entry, nullptr, false);
    }
}

// Cuts by notated length and returns the number of the new second entry, or 0 if nothing was
// split. Elapsed and actual durations are not adjusted here; the callers have them recalculated.
int32_t LTGRAF::SplitEntryInTwo(int32_t index, int32_t length, bool tie, bool startsTuplet)
{
    TENTRY* entry = GetEntry(index);
    if (!entry || length == 0 || length == entry->notatedDuration)
        return 0;
    TENTRY copy(*entry);
    copy.notatedDuration = int16_t(entry->notatedDuration - length);
    entry->notatedDuration = int16_t(length);
    TieSplitParts(entry, &copy, tie);
    TENTRY* slot = InsertEntryCopyAt(index + 1, copy);
    if (!slot)
        return 0;
    // The copy inherited the flag of the entry it came from, so it is set or cleared outright: the
    // second half of a tuplet's first entry must not look like a tuplet start by accident.
    slot->flags = startsTuplet ? slot->flags | kEntryStartsTuplet : slot->flags & ~kEntryStartsTuplet;
    // Until this line the copy carries the number of the entry it was made from. It needs one of
    // its own, since tuplet definitions are kept by entry number.
    slot->entryNumber = slot->StoreEntry(0, 0, 0);
    return slot->entryNumber;
}

// Splits definition `d` of the tuplet at entry `a` after `span` of actual time and returns the
// index of the first part's last entry. The outputs are the actual lengths of the two parts and
// the number of the second part's definition, -1 where there is none. Without such a definition it
// returns `a`. A tuplet that ends within `span` is walked to find its last entry, but its own
// definition stays as it is.
int16_t LTGRAF::SplitTuplet(int32_t a, bool tie, bool store, int16_t d, int32_t span, int32_t pos,
                            int32_t* firstActualOut, int32_t* secondActualOut, int16_t* newTupletOut)
{
    int32_t dummyFirst = 0;
    int32_t dummySecond = 0;
    int16_t dummyNumber = 0;
    int32_t& firstOut = firstActualOut ? *firstActualOut : dummyFirst;
    int32_t& secondOut = secondActualOut ? *secondActualOut : dummySecond;
    int16_t& numberOut = newTupletOut ? *newTupletOut : dummyNumber;
    firstOut = -1;
    secondOut = -1;
    numberOut = -1;

    // 1.
    STVLIST<TupletRec> collected;
    int32_t found = CollectTupletsAt(a, collected);
    if (found == 0 || d >= found)
        return int16_t(a);

    // 2.
    const TupletDef whole = collected.GetItems()[d].def;
    int16_t definition = collected.GetItems()[d].tupletNumber;
    const int32_t R = whole.ReferenceSpan();
    const int32_t A = whole.NominalActualSpan();
    int32_t firstActual = A;
    int32_t secondActual = 0;
    int32_t R1 = R;
    int32_t R2 = 0;
    TupletDef D1;
    TupletDef D2;

    // 3.
    const bool cut = span < A;
    if (cut) {
        // The outermost level stores the first entry and gives the first part a definition under
        // the number received. Inner levels at the same entry come with d above 0 and skip this,
        // so the entry is not stored once per level.
        if (store && d == 0) {
            TENTRY* entry = GetEntry(a);
            const int32_t number = entry->StoreEntry(0, 0, 0);
            if (number != 0) {
                entry->entryNumber = number;
                definition = whole.CreateForEntry(number);
                AddTemporaryEntry(number);
            }
        }
        // Converts the cut from actual to notated time. For 1536 in the time of 1024, a span of
        // 512 gives 512 * 1536 / 1024 = 768. A span of 341 gives 1023/2, rounded to 512.
        const Fraction x = DivideFractions(Fraction{span, 1}, Fraction{A, R});
        const int32_t rounded = x.denominator == 0 ? 0 : (x.numerator + x.denominator / 2) / x.denominator;
        // Rounded to the nearest multiple of 64, so that the parts get notated lengths on that
        // grid. A result of 0, or one that leaves nothing for the second part, is replaced by 64.
        R1 = ((rounded + 32) / 64) * 64;
        if (R1 == 0 || R1 >= R)
            R1 = 64;
        // The actual lengths are not rounded: they add up to A, so the tuplet takes the same time
        // as before, whatever the rounding did to the notated lengths.
        secondActual = A - span;
        R2 = R - R1;
        firstActual = span;
        D1.SetFromDurations(R1, firstActual);
        D2.SetFromDurations(R2, secondActual);
    } else {
        R2 = -1;
    }

    // 4. The entries of the first part.
    int32_t sum = 0;
    int32_t last = a;
    // `sum` counts notated time in units of this tuplet. The walk stops once R1 is filled, so
    // grace notes after that point fall to the second part.
    for (int32_t i = a; i < GetEntryCount() && sum < R1;) {
        last = i;
        TENTRY& entry = entries.GetItems()[i];
        if (IsTemporaryFiller(entry))
            break;
        int16_t nested = -1;
        // Another entry that starts a tuplet is entered at its outermost definition. At `a` itself
        // the next definition inward is taken; the innermost level finds none and counts the entry
        // as a plain one.
        if (i != a && (entry.flags & kEntryStartsTuplet))
            nested = 0;
        else if (i == a && d + 1 < found)
            nested = int16_t(d + 1);
        if (nested < 0) {
            if (!(entry.flags & kEntryGraceNote)) {
                sum += entry.notatedDuration;
                if (sum > R1) {
                    // The part that sticks out over R1 is cut off. With R1 = 768 and two entries
                    // of 512, the sum reaches 1024, so the second is cut to 256 and the other 256
                    // begins the second part.
                    const int32_t number =
                        SplitEntryInTwo(i, entry.notatedDuration - (sum - R1), tie, cut);
                    sum = R1;
                    if (store && number != 0)
                        AddTemporaryEntry(number);
                }
            }
            ++i;
            continue;
        }
        int32_t x = -1;
        int32_t y = -1;
        int16_t z = -1;
        // What is left of the first part is notated time here and actual time for the nested
        // tuplet, so it can be passed on as its span.
        const int32_t returned = SplitTuplet(i, tie, store, nested, R1 - sum, pos, &x, &y, &z);
        int32_t grow = x == -1 ? 0 : x;
        if (x == R1) {
            // The nested tuplet's first part is the whole first part: its
            // reference span takes the place of the outer one.
            TupletDef inner;
            if (inner.Load(entries.GetItems()[i].entryNumber, nested, nullptr)) {
                R1 = inner.ReferenceSpan();
                // Must follow the new R1: the old length might not fill it, and the walk would run
                // on into the second part.
                grow = R1;
                D1.SetFromDurations(R1, firstActual);
                DeleteEntryTuplet(entries.GetItems()[i].entryNumber, nested);
                CalcElapsedAndDurations(0);
                // Deleting the inner definition changed what is stored at `a`, so the list is read
                // again before step 5 uses it.
                found = CollectTupletsAt(a, collected);
            }
        }
        // The same merging for the second part: if the rest of the nested tuplet fills R2, its
        // reference span replaces the outer one and its own definition, found through `z`, is
        // dropped.
        if (cut && y == R2 && returned + 1 < GetEntryCount()) {
            TupletDef inner;
            const int32_t after = entries.GetItems()[returned + 1].entryNumber;
            if (inner.Load(after, z, nullptr)) {
                R2 = inner.ReferenceSpan();
                D2.SetFromDurations(R2, secondActual);
                DeleteEntryTuplet(after, z);
            }
        }
        sum += grow;
        last = returned;
        i = returned + 1;
    }

    // 5.
    if (cut) {
        const TupletDef base = d < found ? collected.GetItems()[d].def : whole;
        if (last + 1 < GetEntryCount()) {
            TENTRY& second = entries.GetItems()[last + 1];
            const TupletDef D2full = WithSpans(base, D2);
            // Needed when the cut falls between two entries; the flag is already there if
            // SplitEntryInTwo made this entry.
            second.flags |= kEntryStartsTuplet;
            second.elapsed = pos;
            if (store && d == 0) {
                const int32_t number = second.StoreEntry(0, 0, 0);
                if (number != 0) {
                    second.entryNumber = number;
                    AddTemporaryEntry(number);
                }
            }
            if (second.entryNumber != 0)
                numberOut = D2full.CreateForEntry(second.entryNumber);
            secondOut = secondActual;
        } else {
            secondOut = -1;
        }
        const TupletDef D1full = WithSpans(base, D1);
        // Saved only now because the nested tuplets may have changed D1 on the way. The
        // recalculation comes last so that it sees the definitions of both parts.
        D1full.Save(entries.GetItems()[a].entryNumber, definition, false, 0);
        CalcElapsedAndDurations(0);
    }
    firstOut = firstActual;
    return int16_t(last);
}

// Brings the frame to the state ExtractVoice2 would leave it in when there is nothing to move out.
void LTGRAF::ClearVoice2Launches(int32_t start)
{
    CalcElapsedAndDurations(start);
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        entries.GetItems()[i].flags &= ~kEntryLaunchesVoice2;
}

int32_t LTGRAF::ExtractVoice2(LTGRAF& voice2, int32_t start)
{
    // The positions have to be current before entries move out: the copies take them along, and
    // the gap filling and the merge rely on them.
    CalcElapsedAndDurations(start);
    int32_t moved = 0;
    for (int32_t i = 0; i < GetEntryCount();) {
        TENTRY& entry = entries.GetItems()[i];
        entry.flags &= ~kEntryLaunchesVoice2;
        if (entry.flags & kEntryInVoice2) {
            TENTRY copy(entry);
            copy.flags &= ~kEntryInVoice2;
            voice2.AppendEntryCopy(copy);
            // The next entry slides into this index, so `i` is not advanced. The copy had to be
            // made first, since `entry` refers to the slot being deleted.
            DeleteEntry(i, false, false, false);
            ++moved;
            continue;
        }
        ++i;
    }
    return moved;
}

// Puts temporary rests before entries that start later than the previous one ends: a voice that
// begins at 2048 gets rests from 0 to 2048. A gap longer than BREVE takes several. Nothing is
// added after the last entry.
void LTGRAF::FillVoiceGaps()
{
    int32_t pos = 0;
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        const int32_t elapsed = entries.GetItems()[i].elapsed;
        const int16_t clef = entries.GetItems()[i].clef;
        while (elapsed > pos) {
            const int32_t length = std::min(elapsed - pos, BREVE);
            TENTRY filler;
            filler.flags = kFillerRestFlags;
            filler.flags2 = kEntryFlags2FillerTemporary;
            filler.notatedDuration = int16_t(length);
            filler.actualDuration = length;
            filler.elapsed = pos;
            filler.clef = clef;
            if (!InsertEntryCopyAt(i, filler))
                break;
            // Keeps `i` on the entry that follows the gap, so the next filler goes in after this
            // one.
            ++i;
            pos += length;
        }
        const TENTRY& entry = entries.GetItems()[i];
        pos = entry.elapsed + entry.actualDuration;
    }
}

void LTGRAF::DeleteFillerRests()
{
    // The fillers are marked first and deleted in one call, so no index shifts while they are
    // being looked for.
    std::vector<bool> fillers(static_cast<size_t>(GetEntryCount()));
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        fillers[size_t(i)] = IsTemporaryFiller(entries.GetItems()[i]);
    DeleteChosenEntries(fillers, true, true);
}

bool LTGRAF::InsertFillerEntry(int32_t index, int32_t position, int32_t duration, bool voice2)
{
    TENTRY filler;
    filler.flags = voice2 ? kFillerRestVoice2Flags : kFillerRestFlags;
    // Without the temporary mark, this rest is left alone by DeleteFillerRests and stays in the
    // frame.
    filler.flags2 = 0;
    filler.notatedDuration = int16_t(duration);
    filler.actualDuration = duration;
    filler.elapsed = position;
    return InsertEntryCopyAt(index, filler) != nullptr;
}

// Inserts source entries first to end - 1 in order. `running` is where the previous one ended:
// with position 1024 and a first entry at 1536, a rest of 512 goes in before it, unless noPadding
// is set.
void LTGRAF::InsertEntryCopies(int32_t index, int32_t position, const LTGRAF& source, int32_t first, int32_t end,
                               bool voice2, bool noPadding)
{
    int32_t running = position;
    for (int32_t k = first; k < end; ++k) {
        const TENTRY* from = source.GetEntry(k);
        if (!from)
            break;
        if (!noPadding && from->elapsed > running && InsertFillerEntry(index, running, from->elapsed - running, voice2))
            ++index;
        TENTRY copy(*from);
        if (voice2)
            copy.flags |= kEntryInVoice2;
        else
            copy.flags &= ~(kEntryInVoice2 | kEntryLaunchesVoice2);
        if (InsertEntryCopyAt(index, copy))
            ++index;
        running = from->elapsed + from->actualDuration;
    }
}

void LTGRAF::InsertVoice2After(int32_t index, const LTGRAF& source, int32_t first, int32_t end, bool noPadding)
{
    TENTRY* entry = GetEntry(index);
    if (!entry)
        return;
    // Set before inserting, while the pointer is still good. The run is padded from this entry's
    // own start, so a run that begins later gets a rest first.
    entry->flags |= kEntryLaunchesVoice2;
    InsertEntryCopies(index + 1, entry->elapsed, source, first, end, true, noPadding);
}

// Makes voice 1 reach as far as a second voice that goes on past the cut, so that its later part
// has an entry at `pos` to attach to. With pos 2048, voice 1 ending at 1024 and voice 2 at 4096,
// voice 1 gets rests of 1024 at 1024 and of 2048 at 2048.
void LTGRAF::PadForVoice2(LTGRAF& voice2, int32_t pos, bool noPadding)
{
    if (pos == 0)
        return;
    const TENTRY* lastOf2 = voice2.GetLastEntry();
    if (!lastOf2)
        return;
    const int32_t e2 = lastOf2->elapsed + lastOf2->actualDuration;
    if (pos >= e2)
        return;
    const TENTRY* last = GetLastEntry();
    const int32_t e1 = last ? last->elapsed + last->actualDuration : 0;
    if (e1 <= pos) {
        if (!noPadding && e1 < pos)
            InsertFillerEntry(GetEntryCount(), e1, pos - e1, false);
        InsertFillerEntry(GetEntryCount(), pos, e2 - pos, false);
    }
    for (int32_t j = 0; j < voice2.GetEntryCount(); ++j) {
        const TENTRY& entry = *voice2.GetEntry(j);
        if (entry.elapsed < pos)
            continue;
        if (!noPadding && entry.elapsed > pos)
            voice2.InsertFillerEntry(j, pos, entry.elapsed - pos, false);
        // One look is enough: just the first entry at or after the position can leave a gap right
        // behind the cut.
        break;
    }
}

void LTGRAF::MergeVoice2(LTGRAF& voice2, int32_t pos, bool noPadding)
{
    // 1.
    if (voice2.GetEntryCount() == 0)
        return;
    if (GetEntryCount() == 0) {
        // With voice 1 empty, the second voice becomes the frame's first, so its entries go in
        // without the voice 2 flags.
        InsertEntryCopies(0, 0, voice2, 0, voice2.GetEntryCount(), false, noPadding);
        return;
    }
    // 2.
    PadForVoice2(voice2, pos, noPadding);
    // 3. Runs of the second voice attach, from the end, to the voice-1
    // entry that starts with them.
    int32_t l = voice2.GetEntryCount() - 1;
    int32_t m = GetEntryCount() - 1;
    int32_t end = l + 1;
    // Entries from `l` up to `end` form the run to attach. With voice 1 at 0, 1024, 2048 and voice
    // 2 at 0, 512, 2048, the last attaches at 2048 and the other two at 0. Going from the end
    // keeps the indexes still to be visited unshifted by the insertions.
    while (l >= 0 && m >= 0) {
        const TENTRY& own = entries.GetItems()[m];
        const TENTRY& other = *voice2.GetEntry(l);
        if (!(own.flags & kEntryValid)) {
            --m;
        } else if (!(other.flags & kEntryValid)) {
            --l;
        } else if (own.elapsed > other.elapsed) {
            --m;
        } else if (other.elapsed > own.elapsed) {
            --l;
        } else {
            InsertVoice2After(m, voice2, l, end, noPadding);
            end = l;
            --m;
            --l;
        }
    }
    // 4.
    if (end > 0) {
        if (m >= 0) {
            // Voice 2 ran out first: the remaining entries start after voice 1 entry `m` and
            // launch from it.
            InsertVoice2After(m, voice2, 0, end, noPadding);
        } else {
            if (end > l + 1) {
                // These start after the first voice 1 entry. They go in before a rest may be put
                // at index 0, which would shift that entry.
                InsertVoice2After(0, voice2, l + 1, end, noPadding);
                end = l + 1;
            }
            if (end > 0) {
                // What remains starts before voice 1 does, so a rest from 0 is added for it to
                // launch from.
                if (!noPadding && entries.GetItems()[0].elapsed != 0)
                    InsertFillerEntry(0, 0, entries.GetItems()[0].elapsed, false);
                InsertVoice2After(0, voice2, 0, end, noPadding);
            }
        }
    }
    // 5. Rebuild so that the members of a voice-2 tuplet stay together.
    voice2.Empty();
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        const TENTRY copy(entries.GetItems()[i]);
        const int32_t at = voice2.AppendEntryCopy(copy);
        if (at < 0)
            continue;
        if ((copy.flags & kEntryInVoice2) && (copy.flags & kEntryStartsTuplet)) {
            int32_t span = 0;
            for (int16_t n = 0; n < kMaxTupletDepth; ++n) {
                TupletDef def;
                if (!def.Load(copy.entryNumber, n, nullptr))
                    break;
                // Nested definitions can start at the same entry; the widest one tells how far its
                // members reach.
                span = std::max(span, def.NominalActualSpan());
            }
            int32_t covered = copy.actualDuration;
            for (int32_t j = NextVoice2EntryIndex(entries.GetItems(), GetEntryCount(), i);
                 j >= 0 && covered < span && entries.GetItems()[j].elapsed < copy.elapsed + span;
                 j = NextVoice2EntryIndex(entries.GetItems(), GetEntryCount(), i)) {
                covered += entries.GetItems()[j].actualDuration;
                voice2.AppendEntryCopy(entries.GetItems()[j]);
                // Removed here once it is in the rebuilt list, or the outer loop would append it a
                // second time. The search then starts from `i` again, as the indexes have moved.
                DeleteEntry(j, false, false, false);
            }
            continue;
        }
        const TENTRY* next = GetEntry(i + 1);
        const bool nextIsVoice1 = next && (next->flags & kEntryValid) && !(next->flags & kEntryInVoice2);
        // A tuplet gathered earlier may have taken the voice 2 entries that followed this one;
        // with none left behind it, the entry no longer launches anything.
        if (nextIsVoice1 || i == GetEntryCount() - 1)
            voice2.GetEntry(at)->flags &= ~kEntryLaunchesVoice2;
    }
    // The frame's own state stays with it.
    const bool keepScratch = scratch;
    const bool keepSplit = hasSplitSources;
    std::shared_ptr<TemporaryEntries> keepTemporaries = temporaries;
    Assign(voice2);
    scratch = keepScratch;
    hasSplitSources = keepSplit;
    temporaries = keepTemporaries;
}
