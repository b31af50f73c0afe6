// Elapsed positions and actual durations through the tuplets of a frame.
// Positions are carried in 1/64 VDU so that the rounding of tuplet members
// does not add up across a measure.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"

namespace {

int32_t Clamp32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// 1/64 VDU back to VDU, halves away from zero, held inside the 32-bit range
// (positions add up across entries of any length a file can give).
int32_t Round64(int64_t x)
{
    // Integer division cuts toward zero, so the half is added on the side of the sign: 95 gives 1,
    // 96 gives 2 and -96 gives -2.
    return Clamp32(x >= 0 ? (x + 32) / 64 : (x - 32) / 64);
}

int32_t RoundHalfAway(double v)
{
    const double rounded = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    // Clamping happens while the value is still a double, because converting one outside the
    // 32-bit range is undefined.
    return int32_t(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

// value x numerator / denominator in 1/64 VDU; unscaled when the
// denominator is 0.
int32_t Scale(int32_t value, int32_t numerator, int32_t denominator)
{
    // Callers pass the numerator in 1/64 VDU and the other two in VDU. A duration of 512 in a
    // tuplet with an actual span of 65536 and a reference span of 1536 gives 21845. With a
    // denominator of 0 the value is just converted, 512 to 32768.
    if (denominator == 0)
        return Clamp32(int64_t(value) * 64);
    return RoundHalfAway(double(value) * double(numerator) / double(denominator));
}

// The wider level first: reference span, then nominal span.
bool LevelBefore(const TupletLevel& a, const TupletLevel& b)
{
    // Equal levels compare false both ways, so the insertion sort leaves them in stored order.
    if (a.referenceSpan != b.referenceSpan)
        return a.referenceSpan > b.referenceSpan;
    return a.nominalSpan > b.nominalSpan;
}

int CompareTupletRecs(const void* pa, const void* pb)
{
    const auto* a = static_cast<const TupletRec*>(pa);
    const auto* b = static_cast<const TupletRec*>(pb);
    if (a->firstEntry != b->firstEntry)
        return a->firstEntry < b->firstEntry ? -1 : 1;
    // Among tuplets starting at the same entry the nominal span counts before the reference span,
    // the reverse of LevelBefore. The larger span sorts first.
    const int32_t nominalA = a->def.NominalActualSpan();
    const int32_t nominalB = b->def.NominalActualSpan();
    if (nominalA != nominalB)
        return nominalA > nominalB ? -1 : 1;
    const int32_t referenceA = a->def.ReferenceSpan();
    const int32_t referenceB = b->def.ReferenceSpan();
    if (referenceA != referenceB)
        return referenceA > referenceB ? -1 : 1;
    return 0;
}

// A repaired definition is written back even outside an edit, without
// leaving an undo step behind.
void SaveRepairedTuplet(const TupletDef& def, int32_t entryNumber, int16_t index)
{
    const int32_t recording = UndoRecordingState;
    // Recording is switched off only when no transaction is open, so a repair during an edit is
    // recorded with it. The former state is put back after the save.
    if (GetCurrentUndoTransaction() == 0)
        UndoRecordingState = kUndoRecordingOff;
    def.Save(entryNumber, index, false, 0);
    UndoRecordingState = recording;
}

// One voice's walk state.
struct Voice {
    int64_t pos = 0;  // 1/64 VDU
    int32_t depth = 0;
    // The outermost level is at index 0, and the innermost, at depth - 1, is the one whose ratio
    // scales the entries.
    TupletLevel stack[kMaxTupletDepth];
};

}  // namespace

// Adds the entry's tuplets on top of the levels already open and returns the new depth. Levels
// below the incoming depth are neither moved nor changed.
int32_t CollectEntryTuplets(int32_t depth, int32_t entryNumber, TupletLevel* stack, int32_t start,
                            int16_t entryIndex)
{
    const int32_t first = depth;
    // Starts as an upper limit that Load can lower through the pointer. The loop also ends at the
    // first tuplet that doesn't load or when the stack is full.
    int16_t known = 32767;
    for (int16_t n = 0; depth < kMaxTupletDepth && n < known; ++n) {
        TupletDef def;
        if (!def.Load(entryNumber, n, &known))
            break;
        // The repair comes before the spans are taken, so the level and the stored record use the
        // same definition.
        if (def.tupNum == 0) {
            def.tupNum = 1;
            SaveRepairedTuplet(def, entryNumber, n);
        }
        // `actualSpan` is not set here, because it depends on which level encloses this one, and
        // that is known only after the sort below.
        TupletLevel& level = stack[depth];
        level.def = def;
        level.start = start;
        level.referenceSpan = def.ReferenceSpan();
        level.nominalSpan = def.NominalActualSpan();
        level.notated = 0;
        level.scaled = 0;
        level.entryNumber = entryNumber;
        level.tupletNumber = n;
        level.firstEntry = entryIndex;
        ++depth;
    }
    // Insertion sort: stable, and nothing moves when the order already holds.
    for (int32_t i = first + 1; i < depth; ++i) {
        // The wider level has to lie deeper in the stack, since it encloses the narrower one:
        // reference spans of 1024 and 2048 end up as 2048, 1024.
        for (int32_t j = i; j > first && LevelBefore(stack[j], stack[j - 1]); --j)
            std::swap(stack[j], stack[j - 1]);
    }
    return depth;
}

// Clears all kMaxTupletDepth slots of `out` whatever `max` is, so the array must have that size.
// The return value counts the tuplets found and can be larger than `max`.
int32_t GetTupletNumbersByWidth(int32_t entryNumber, int16_t out[kMaxTupletDepth], int32_t max)
{
    for (int32_t i = 0; i < kMaxTupletDepth; ++i)
        out[i] = 0;
    TupletLevel levels[kMaxTupletDepth];
    int32_t found = 0;
    for (int16_t n = 0; n < kMaxTupletDepth; ++n) {
        TupletDef def;
        if (!def.Load(entryNumber, n, nullptr))
            break;
        levels[found].referenceSpan = def.ReferenceSpan();
        levels[found].nominalSpan = def.NominalActualSpan();
        levels[found].tupletNumber = n;
        ++found;
    }
    // Nominal span first here, then reference span.
    for (int32_t i = 1; i < found; ++i) {
        for (int32_t j = i; j > 0; --j) {
            const TupletLevel& a = levels[j];
            const TupletLevel& b = levels[j - 1];
            const bool before = a.nominalSpan != b.nominalSpan ? a.nominalSpan > b.nominalSpan
                                                                : a.referenceSpan > b.referenceSpan;
            if (!before)
                break;
            std::swap(levels[j], levels[j - 1]);
        }
    }
    for (int32_t i = 0; i < found && i < max; ++i)
        out[i] = levels[i].tupletNumber;
    return found;
}

// Walks the entries once with a separate position and tuplet stack for each voice, and rebuilds
// `tuplets` from scratch. Each entry's elapsed value is the rounded position of its voice before
// the entry's own length is added.
void LTGRAF::CalcElapsedAndDurations(int32_t start)
{
    Voice voices[2];
    voices[0].pos = voices[1].pos = int64_t(start) * 64;
    tuplets.SetCount(0, false);
    const int32_t count = GetEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (!(entry.flags & kEntryValid))
            break;
        const bool inVoice2 = (entry.flags & kEntryInVoice2) != 0;
        const bool launches = !inVoice2 && (entry.flags & kEntryLaunchesVoice2);
        entry.elapsed = Round64(voices[inVoice2 ? 1 : 0].pos);
        const bool hasTuplets = (entry.flags & kEntryStartsTuplet) && TupletExists(entry.entryNumber, 0);

        if (entry.flags & kEntryGraceNote) {
            // A grace note takes no time and leaves its voice's position alone. Its tuplets are
            // collected on a stack of their own, so they can't scale the notes that follow.
            entry.actualDuration = 0;
            if (hasTuplets) {
                TupletLevel scratchStack[kMaxTupletDepth];
                const int32_t depth =
                    CollectEntryTuplets(0, entry.entryNumber, scratchStack, Round64(voices[0].pos), int16_t(i));
                for (int32_t k = depth - 1; k >= 0; --k)
                    AppendTupletRec(scratchStack[k], 0);
            }
            continue;
        }

        Voice& voice = voices[inVoice2 ? 1 : 0];
        if (voice.depth == 0 && !hasTuplets) {
            // Voice 2 begins where the launching entry begins, so the position is copied before
            // the entry's duration is added to it.
            if (launches) {
                voices[1].depth = 0;
                voices[1].pos = voices[0].pos;
            }
            voice.pos += int64_t(entry.notatedDuration) * 64;
            entry.actualDuration = entry.notatedDuration;
            entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2TupletScaled);
            continue;
        }
        if (hasTuplets) {
            const int32_t old = voice.depth;
            voice.depth = CollectEntryTuplets(voice.depth, entry.entryNumber, voice.stack, Round64(voice.pos),
                                              int16_t(i));
            // New levels are handled from the outside in, because each takes its ratio from the
            // finished level around it. An outer tuplet with reference 3072 and nominal 2048 has
            // an actual span of 131072; a nested one with nominal 1024 then gets 1024 x 131072 /
            // 3072, rounded to 43691.
            for (int32_t k = old; k < voice.depth; ++k) {
                TupletLevel& level = voice.stack[k];
                if (k == 0) {
                    level.actualSpan = Scale(level.nominalSpan, 1, 0);
                } else {
                    const TupletLevel& outer = voice.stack[k - 1];
                    level.actualSpan = outer.referenceSpan == 0
                                           ? Scale(level.nominalSpan, 1, 0)
                                           : RoundHalfAway(double(level.nominalSpan) * outer.actualSpan /
                                                           outer.referenceSpan);
                }
            }
        }
        if (voice.depth == 0)
            continue;

        if (launches) {
            voices[1].depth = 0;
            voices[1].pos = voices[0].pos;
        }
        TupletLevel& top = voice.stack[voice.depth - 1];
        // The notated length counts for the innermost level alone, while the scaled length below
        // is added to each open level. An outer level gets its notated share when the inner one
        // closes.
        top.notated += entry.notatedDuration;
        const int32_t scaled = Scale(entry.notatedDuration, top.actualSpan, top.referenceSpan);
        for (int32_t k = 0; k < voice.depth; ++k)
            voice.stack[k].scaled = Clamp32(int64_t(voice.stack[k].scaled) + scaled);
        // The duration is the difference of two rounded positions, so entries join without gaps.
        // Three notes of 512 in the space of 1024 advance by 21845 each, giving elapsed values of
        // 0, 341 and 683 and durations of 341, 342 and, after the snap below, 341.
        entry.actualDuration = Clamp32(int64_t(Round64(voice.pos + scaled)) - Round64(voice.pos));
        voice.pos += scaled;
        entry.flags2 = uint16_t(entry.flags2 | kEntryFlags2TupletScaled);

        while (voice.depth > 0) {
            const TupletLevel& t = voice.stack[voice.depth - 1];
            // A level stays open while both sums fall short. Reaching the reference span closes
            // it, and so does coming within 2/64 VDU of the actual span, which allows for rounding
            // in the scaled sum. Closing an inner level can fill the one around it, hence the
            // loop.
            if (t.notated < t.referenceSpan && t.scaled < t.actualSpan - 2)
                break;
            // The position snaps to the exact end of the tuplet.
            voice.pos = int64_t(t.start) * 64 + t.actualSpan;
            // The last member takes up the rounding rest: three steps of 21845 make 65535, and the
            // snap moves the position to 65536.
            entry.actualDuration = Round64(voice.pos) - entry.elapsed;
            --voice.depth;
            if (voice.depth > 0)
                voice.stack[voice.depth - 1].notated += t.nominalSpan;
            AppendTupletRec(t, int16_t(i));
        }
    }
    // Tuplets the frame doesn't fill are recorded too, as ending at the last entry.
    for (Voice& voice : voices) {
        for (int32_t k = voice.depth - 1; k >= 0; --k)
            AppendTupletRec(voice.stack[k], int16_t(count - 1));
    }
    // Records were added as the tuplets closed, inner before outer, so sorting is what puts them
    // in order of first entry and width.
    SortTuplets();
}

void LTGRAF::CalcElapsedFromFrameRecord(const FrameRecord& first, bool useHeader)
{
    // In a header record `firstEntry` is the start offset in VDU. In other records it is an entry
    // number and must not be used as a position, so the frame starts at 0.
    CalcElapsedAndDurations(useHeader && (first.flags & kFrameRecordHeader) ? first.firstEntry : 0);
}

void LTGRAF::CalcElapsedForFrame(uint16_t frameId)
{
    FrameRecord first;
    LoadFrameRecord(&first, frameId, 0, nullptr);
    CalcElapsedFromFrameRecord(first, true);
}

void LTGRAF::AppendTupletRec(const TupletLevel& level, int16_t lastEntry)
{
    TupletRec rec;
    rec.firstEntry = level.firstEntry;
    rec.lastEntry = lastEntry;
    rec.tupletNumber = level.tupletNumber;
    // Levels keep the span in 1/64 VDU and records keep it in VDU: 43691 is stored as 683.
    rec.actualSpan = Round64(level.actualSpan);
    rec.def = level.def;
    tuplets.Add(rec);
}

int32_t LTGRAF::SortTuplets()
{
    tuplets.SortRangeIfNeeded(CompareTupletRecs);
    return tuplets.GetCount();
}

int32_t LTGRAF::CollectTupletsAt(int32_t firstEntry, STVLIST<TupletRec>& out) const
{
    // Earlier contents of `out` are discarded. Matches keep the order of `tuplets`, which is
    // widest nominal span first once SortTuplets has run.
    out.SetCount(0, false);
    for (int32_t i = 0; i < tuplets.GetCount(); ++i) {
        if (tuplets.GetItems()[i].firstEntry == firstEntry)
            out.Add(tuplets.GetItems()[i]);
    }
    return out.GetCount();
}

// Returns an index into the frame, and also 0 when the entry starts no tuplet, so a caller that
// must tell these apart has to check for a tuplet first.
int16_t LTGRAF::FindWidestTupletEnd(int32_t entryNumber) const
{
    int16_t last = 0;
    int32_t widest = -1;
    for (int32_t i = 0; i < tuplets.GetCount(); ++i) {
        const TupletRec& rec = tuplets.GetItems()[i];
        const TENTRY* first = GetEntry(rec.firstEntry);
        if (!first || first->entryNumber != entryNumber)
            continue;
        // Width here is the reference span. Starting from -1 lets a span of 0 count, and with
        // equal spans the earlier record wins.
        if (rec.def.ReferenceSpan() > widest) {
            widest = rec.def.ReferenceSpan();
            last = rec.lastEntry;
        }
    }
    return last;
}
