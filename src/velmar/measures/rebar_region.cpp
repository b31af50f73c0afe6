#include "velmar/measures/measure_walks.h"
#include "velmar/measures/rebar_region.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/lent_frame.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measures/beat_items.h"
#include "velmar/entry/deferred_entry_deletion.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"

namespace {

constexpr int16_t kWholeRestDuration = 4096;
// Measure numbers are 16 bits: no measure comes after this one.
constexpr int32_t kRebarLastMeasure = 0x7FFF;
constexpr uint16_t kSharedFramesInRegion = 0x8000;

bool SameTimeSig(const TIMESIG& a, const TIMESIG& b)
{
    return a.beats == b.beats && a.beatDuration == b.beatDuration && a.flags == b.flags;
}

// What a measure holds when the music is cut: the pickup (measure 1), else
// the length of its time signature `timeSig`.
int32_t CutCapacity(int16_t measure, const TIMESIG& timeSig)
{
    if (const int16_t pickup = GetPickupValue(measure); pickup > 0)
        return pickup;
    return timeSig.GetMeasureDuration();
}

// What an empty measure is filled to: a saved duration for the staff, else
// for all staves, else what it holds when cut.
int32_t MeasureCapacity(int16_t staff, int16_t measure, const RebarOptions& options)
{
    if (const STVLIST<SaveMeasDur>* saved = options.savedDurations) {
        for (int32_t i = 0; i < saved->GetCount(); ++i)
            if (saved->GetItems()[i].staff == staff && saved->GetItems()[i].measure == measure)
                return saved->GetItems()[i].duration;
        for (int32_t i = 0; i < saved->GetCount(); ++i)
            if (saved->GetItems()[i].staff == 0 && saved->GetItems()[i].measure == measure)
                return saved->GetItems()[i].duration;
    }
    if (const int16_t pickup = GetPickupValue(measure); pickup > 0)
        return pickup;
    return StaffMeasureTimeSig(staff, measure).GetMeasureDuration();
}

// The real entries of a frame, the end entry left out.
int32_t CountRealEntries(const LTGRAF& frame)
{
    int32_t n = 0;
    while (n < frame.GetEntryCount() && (frame.GetEntry(n)->flags & kEntryValid))
        ++n;
    return n;
}

bool AnyStaffHasHolder(const EREGION& region, int16_t measure)
{
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const IULIST list(region.GetIUList());
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        GFHOLD holder;
        if (holder.Load(uint16_t(staff), uint16_t(measure)))
            return true;
    }
    return false;
}

// The measure's clef, or its list of clef changes, from the clefs its
// entries carry: one clef is the holder's own, several make the list.
void TrackFrameClefs(GFHOLD& holder, const LTGRAF& frame)
{
    CLEFLIST changes;
    const int32_t valid = CountRealEntries(frame);
    for (int32_t i = 0; i < valid; ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        if (changes.GetCount() > 0 && changes[changes.GetCount() - 1].clef == entry.clef)
            continue;
        CLEFENUM change;
        change.clef = entry.clef;
        change.clefVdu = int16_t(entry.elapsed);
        change.percent = holder.clefPercent;
        changes.Add(change);
    }
    if (changes.GetCount() == 0)
        return;
    if (changes.GetCount() == 1) {
        if (holder.HasClefList())
            holder.DeleteClefList();
        holder.flag = uint16_t(holder.flag & ~kFrameHolderHasClefList);
        holder.clef = changes[0].clef;
        return;
    }
    const uint16_t id = holder.HasClefList() ? uint16_t(holder.clef) : NewClefListId();
    if (id == 0)
        return;
    changes.Save(id);
    holder.clef = int16_t(id);
    holder.flag |= kFrameHolderHasClefList;
}

// What the pool still holds when the music cannot be cut further goes, as it
// is, behind the layer of the last measure written (or of the first measure
// when none was): the measure runs over, but no note is dropped.
void KeepLeftOver(int16_t staff, int16_t measure, int16_t layer, TGRAF& pool)
{
    pool.CalcElapsedAndDurations(0);
    if (CountRealEntries(pool) == 0)
        return;
    TGRAF frame;
    GFHOLD holder;
    const bool haveHolder = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, &holder, false,
                                                 false, nullptr) != 0 ||
                            holder.Load(uint16_t(staff), uint16_t(measure));
    if (!haveHolder)
        holder.clef = GetClefAtPosition(staff, measure, 0);
    // The pool is only read here: its count of real entries holds for the
    // whole copy (counting again per entry walked the pool each time).
    const int32_t left = CountRealEntries(pool);
    for (int32_t i = 0; i < left; ++i)
        frame.AppendEntryCopy(*pool.GetEntry(i));
    frame.hasSplitSources = frame.hasSplitSources || pool.hasSplitSources;
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0);
    pool.Empty();
}

// Whether every real entry of the frame has its number already.
bool AllEntriesNumbered(const LTGRAF& frame)
{
    for (int32_t i = 0, valid = CountRealEntries(frame); i < valid; ++i)
        if (frame.GetEntry(i)->entryNumber == 0)
            return false;
    return true;
}

// The words a rebeam may change, entry by entry: the beam marks are in them.
void TakeBeamWords(const LTGRAF& frame, std::vector<uint64_t>& words)
{
    words.clear();
    words.reserve(size_t(frame.GetEntryCount()));
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        words.push_back(uint64_t(frame.GetEntry(i)->flags) << 16 | frame.GetEntry(i)->flags2);
}

bool SameBeamWords(const LTGRAF& frame, const std::vector<uint64_t>& words)
{
    if (int32_t(words.size()) != frame.GetEntryCount())
        return false;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        if (words[size_t(i)] != (uint64_t(frame.GetEntry(i)->flags) << 16 | frame.GetEntry(i)->flags2))
            return false;
    return true;
}

// Saving gives a note without an id one, and a rest's notes the rest id:
// true when every note has its id already.
bool NoteIdsSettled(const TENTRY& entry)
{
    const bool isNote = (entry.flags & kEntryIsNote) != 0;
    const int16_t count = std::clamp<int16_t>(entry.noteCount, 0, kMaxEntryNotes);
    for (int16_t n = 0; n < count; ++n) {
        const int16_t id = GetNoteId(entry.notes[n]);
        if (isNote ? (id < 1 || id > kMaxEntryNotes) : id != kRestNoteId)
            return false;
    }
    return true;
}

// True when saving the frame, loaded with its holder as layer `layer` of
// (staff, measure), would write nothing that is not stored already: every
// entry stored with the content the save gives it and linked as the save
// links it (to the neighbouring frames' entries at both ends), the frame
// record holding the same range and the holder the same bytes. Anything
// the check does not follow (new entries, a pickup, respelled notes, split
// details, a note without its id) answers false, and the frame is saved.
bool SaveChangesNothing(const LTGRAF& frame, int16_t staff, int16_t measure, int16_t layer, const GFHOLD& holder)
{
    if (frame.scratch || frame.hasSplitSources || uint16_t(staff) == kPlaceholderStaff)
        return false;
    const int32_t valid = CountRealEntries(frame);
    if (valid == 0 || GetPickupValue(measure) != 0)
        return false;
    // The save takes the range from the numbers up to the first entry
    // without one: that must be the end entry.
    int32_t numbered = 0;
    while (numbered < frame.GetEntryCount() && frame.GetEntry(numbered)->entryNumber != 0)
        ++numbered;
    if (numbered != valid)
        return false;
    for (int32_t i = 0; i < valid; ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        if ((entry.enharmonicBits & uint16_t((1u << kMaxEntryNotes) - 1)) != 0 || !NoteIdsSettled(entry))
            return false;
    }
    int32_t earlier = 0;
    int32_t later = 0;
    int32_t previousLast = 0;
    int32_t nextFirst = 0;
    GetNeighbourFrameEntries(staff, measure, layer, &earlier, &later, &previousLast, &nextFirst);
    ENTRYREC neighbour;
    const int32_t before = earlier != 0 && LoadEntry(earlier, &neighbour) ? earlier : 0;
    const int32_t firstNumber = frame.GetEntry(0)->entryNumber;
    const int32_t lastNumber = frame.GetEntry(valid - 1)->entryNumber;
    if (before != 0 && neighbour.nextEntry != firstNumber)
        return false;
    const int32_t after = later != 0 && LoadEntry(later, &neighbour) ? later : 0;
    if (after != 0 && neighbour.prevEntry != lastNumber)
        return false;
    for (int32_t i = 0; i < valid; ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        ENTRYREC stored;
        if (!LoadEntry(entry.entryNumber, &stored))
            return false;
        const int32_t prev = i == 0 ? before : frame.GetEntry(i - 1)->entryNumber;
        const int32_t next = i + 1 < valid ? frame.GetEntry(i + 1)->entryNumber : after;
        if (stored.prevEntry != prev || stored.nextEntry != next)
            return false;
        ENTRYREC saved = stored;
        CopyEntryContent(entry, &saved);
        if (saved.notatedDuration != stored.notatedDuration || saved.posOffset != stored.posOffset ||
            saved.flags != stored.flags || saved.flags2 != stored.flags2 || saved.noteCount != stored.noteCount)
            return false;
        for (int16_t n = 0; n < kMaxEntryNotes; ++n)
            if (!(saved.notes[n] == stored.notes[n]))
                return false;
    }
    const uint16_t frameId = uint16_t(holder.frames[layer]);
    FrameRecord range;
    if (frameId == 0 || !LoadFrameRecord(&range, frameId, 0, nullptr))
        return false;
    int16_t incident = 0;
    while (range.IsHeader()) {
        if (!LoadFrameRecord(&range, frameId, ++incident, nullptr))
            return false;
    }
    if (range.firstEntry != firstNumber || range.lastEntry != lastNumber || range.carried != 0 || range.flags != 0)
        return false;
    // The holder's bytes as its save writes them, over two whole incidents
    // and nothing after them.
    uint8_t expected[2 * kDetailRecordSize] = {};
    const int16_t words[3 + kFrameHolderLayers] = {holder.clef, int16_t(holder.flag), holder.clefPercent,
                                                   holder.frames[0], holder.frames[1], holder.frames[2],
                                                   holder.frames[3]};
    static_assert(sizeof(words) == kFrameHolderSize);
    std::memcpy(expected, words, sizeof(words));
    uint8_t stored[3 * kDetailRecordSize] = {};
    return LoadDetailArrayData(kFrameHolderTag, uint16_t(staff), uint16_t(measure), 0, stored, sizeof(stored)) ==
               int32_t(sizeof(expected)) &&
           std::memcmp(stored, expected, sizeof(expected)) == 0;
}

}  // namespace

RebarOptions RebarOptions::ForMeasureDeletion()
{
    RebarOptions options;
    options.rebeam = true;
    options.fillEmptyMeasures = true;
    options.reduceOption1 = true;
    options.reduceOption2 = true;
    options.trackClefs = true;
    options.wholeRestRule = true;
    options.keepBeatItems = 1;
    return options;
}

void ExtendRegionForRebar(EREGION& region, uint16_t stopFlags)
{
    region.SetStartVDU(0);
    region.SetEndVDU(kEndOfMeasure);
    const int16_t start = region.GetStartMeas();
    const TIMESIG startTime = StaffMeasureTimeSig(0, start);
    const int16_t startKey = GetKeyAtStaffMeas(1, start);
    const int16_t count = GetMeasSpecCount();
    int16_t end = (stopFlags & kRebarStopAtRegionEnd) ? std::min(region.GetEndMeas(), count) : count;
    for (int16_t i = start; i < end; ++i) {
        MSPEC spec;
        if (!spec.Load(i)) {
            end = int16_t(i - 1);
            break;
        }
        if (stopFlags & kRebarStopAtBarlineOrRepeat) {
            MSPEC next;
            if (spec.GetBarlineKind() != kBarlineSingle || spec.HasBackwardRepeat() ||
                (next.Load(i + 1) && next.HasForwardRepeat())) {
                end = i;
                break;
            }
        }
        if ((stopFlags & kRebarStopAtTimeChange) && !SameTimeSig(StaffMeasureTimeSig(0, i), startTime)) {
            end = int16_t(i - 1);
            break;
        }
        if ((stopFlags & kRebarStopAtKeyChange) && GetKeyAtStaffMeas(1, i) != startKey) {
            end = int16_t(i - 1);
            break;
        }
        if ((stopFlags & kRebarStopAtEmptyMeasure) && !AnyStaffHasHolder(region, i)) {
            end = int16_t(i - 1);
            break;
        }
    }
    region.SetEndMeas(end);
}

int32_t FlushMeasures(int16_t staff, int16_t input, int32_t output, int16_t layer, TGRAF& pool, TGRAF& frame,
                      bool flushAll, const RebarOptions& options, int32_t minimumFirstCapacity,
                      std::vector<int16_t>* beamedBeforeSave)
{
    frame.Empty();
    if (CountRealEntries(pool) == 0)
        return output;
    pool.CalcElapsedAndDurations(0);
    int32_t remaining = pool.GetDuration();
    // The signature of the measure the next turn writes, read once for its
    // capacity, its reduction and its beaming: nothing a turn does before
    // the measure's save writes a measure or a signature.
    TIMESIG nextTimeSig = StaffMeasureTimeSig(staff, int16_t(output));
    int32_t capacity = std::max(CutCapacity(int16_t(output), nextTimeSig), minimumFirstCapacity);
    // The next output measure may be the one after measure 32767: it is
    // counted in 32 bits, so that writing the last measure a score can have
    // ends the turn instead of stepping to a negative measure.
    int32_t o = output;
    while (CountRealEntries(pool) > 0 && input >= o && (flushAll || remaining >= capacity)) {
        const int16_t measure = int16_t(o);
        // A time signature without duration holds nothing: the turn writes
        // nothing and the caller stops.
        if (capacity <= 0)
            break;
        // A whole rest stands for its measure: it is cut to the capacity.
        // A filler of the same length stands for time and keeps it.
        TENTRY* first = pool.GetEntry(0);
        const bool wholeRest = options.wholeRestRule && capacity < kWholeRestDuration && !(first->flags & kEntryIsNote) &&
                               first->notatedDuration == kWholeRestDuration &&
                               !(first->flags2 & (kRebarFillerMark | kPasteFillerMark));
        if (wholeRest) {
            first->notatedDuration = int16_t(capacity);
            first->actualDuration = capacity;
            pool.CalcElapsedAndDurations(0);
        }
        const int16_t cut = pool.SplitEntriesAt(capacity, true, false, 0, false, options.reduceOption3);
        const int32_t written = cut < 0 ? CountRealEntries(pool) : cut;
        for (int32_t i = 0; i < written; ++i)
            frame.AppendEntryCopy(*pool.GetEntry(i));
        frame.hasSplitSources = pool.hasSplitSources;
        frame.CalcElapsedAndDurations(0);
        const TIMESIG timeSig = nextTimeSig;
        const KeySpec key(staff, measure);
        frame.ReduceEntries(true, 0, timeSig, options.reduceOption1, options.reduceOption2, false, &key, staff, measure, 0,
                            INT_MAX, false, options.reduceOption3);
        GFHOLD holder;
        const bool haveHolder = holder.Load(uint16_t(staff), uint16_t(measure));
        if (!haveHolder)
            holder.clef = GetClefAtPosition(staff, measure, 0);
        if (options.trackClefs)
            TrackFrameClefs(holder, frame);
        LogSmartShapeEnds(frame, measure);
        if (options.recalculateAccidentals)
            frame.CalcAccidentals(&key);
        if (wholeRest && CountRealEntries(frame) > 0) {
            // A measure of one rest keeps the whole-rest symbol.
            while (CountRealEntries(frame) > 1)
                frame.DeleteEntry(1, true, true, false);
            frame.GetEntry(0)->notatedDuration = kWholeRestDuration;
        }
        // The beaming the rebar's caller would give the frame after loading
        // it back, given before its save: the frame is written once. A frame
        // with entries the save numbers first is saved twice as before: the
        // first save leaves an entry after a new one without its link back.
        if (beamedBeforeSave && AllEntriesNumbered(frame)) {
            frame.RebeamToTimeSig(timeSig, 0, INT_MAX, false, false);
            beamedBeforeSave->push_back(measure);
        }
        SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0);
        pool.RemoveEntries(0, written);
        pool.CalcElapsedAndDurations(0);
        remaining = pool.GetDuration();
        frame.Empty();
        ++o;
        MSPEC next;
        if (o > kRebarLastMeasure || !next.Load(int16_t(o)))
            break;
        nextTimeSig = TIMESIG(staff, int16_t(o), next);
        capacity = nextTimeSig.GetMeasureDuration();
        if (capacity <= 0)
            break;
    }
    frame.Empty();
    return o;
}

int16_t RebarLayer(const EREGION& callerRegion, int16_t staff, int16_t first, int16_t last, int16_t layer,
                   const RebarOptions& options, TGRAF* reusedPool, TGRAF* reusedFrame,
                   std::vector<int16_t>* beamedBeforeSave)
{
    int32_t out = first;
    const bool lent = reusedPool && reusedFrame;
    LentOrOwnFrame lentPool(lent ? reusedPool : nullptr);
    TGRAF& pool = lentPool.Frame();
    LentOrOwnFrame lentFrame(lent ? reusedFrame : nullptr);
    TGRAF& frame = lentFrame.Frame();
    bool offsetSwitch = false;
    // Counted in 32 bits: a region that ends at measure 32767 would wrap a
    // 16-bit count to a negative measure and never end.
    for (int32_t at = first; at <= last; ++at) {
        const int16_t m = int16_t(at);
        frame.Empty();
        GFHOLD holder;
        const uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, true, &holder, false,
                                                      false, nullptr);
        int32_t startOffset = 0;
        if (frameId != 0) {
            FrameRecord record;
            if (LoadFrameRecord(&record, frameId, 0, nullptr) && record.IsHeader()) {
                offsetSwitch = true;
                startOffset = record.firstEntry;
            }
            frame.CalcElapsedAndDurations(0);
            // Setting an entry's clef leaves which entries are real as it
            // was, so they are counted once.
            if (options.trackClefs)
                for (int32_t i = 0, valid = CountRealEntries(frame); i < valid; ++i)
                    frame.GetEntry(i)->clef = GetClefAtPosition(staff, m, frame.GetEntry(i)->elapsed);
            DeleteLayerFrame(uint16_t(staff), uint16_t(m), frameId);
        } else {
            // A loaded frame's positions and durations are set above: the
            // clefs and the frame's deletion change none of what they come
            // from (durations, flags, entry numbers, tuplet records).
            frame.CalcElapsedAndDurations(0);
        }
        const int32_t used = frame.GetDuration() - startOffset;
        const bool wholeRest = CountRealEntries(frame) == 1 && frame.GetEntry(0)->notatedDuration == kWholeRestDuration;
        const bool outside = m < callerRegion.GetStartMeas() || m > callerRegion.GetEndMeas();
        if (used == 0 && (options.fillEmptyMeasures || outside))
            PadWithRests(frame, MeasureCapacity(staff, m, options), GetClefAtPosition(staff, m, 0), kRebarFillerMark);
        // The copy into the pool leaves the frame as it is: its real entries
        // are counted once, not once per entry copied.
        for (int32_t i = 0, valid = CountRealEntries(frame); i < valid; ++i)
            pool.AppendEntryCopy(*frame.GetEntry(i));
        pool.hasSplitSources = pool.hasSplitSources || frame.hasSplitSources;
        frame.Empty();
        // FlushMeasures sets the pool's positions and durations first thing
        // when it holds music; a pool without it has none to set (and its
        // tuplets were cleared by the last setting), so it is not set here.
        const int32_t minimum = (options.keepOverfullMeasures && !wholeRest && m != first) ? used : 0;
        out = FlushMeasures(staff, m, out, layer, pool, frame, offsetSwitch, options, minimum, beamedBeforeSave);
    }
    DeleteFillerRests(pool, kRebarFillerMark);
    RebarOptions overflow = options;
    overflow.reduceOption1 = true;
    overflow.reduceOption2 = true;
    // A measure whose frame changes after its save is beamed afresh by the
    // caller, as it was written last.
    const auto unlist = [beamedBeforeSave](int32_t measure) {
        if (beamedBeforeSave)
            beamedBeforeSave->erase(std::remove(beamedBeforeSave->begin(), beamedBeforeSave->end(), int16_t(measure)),
                                    beamedBeforeSave->end());
    };
    while (CountRealEntries(pool) > 0) {
        const int16_t keeper = int16_t(std::max<int32_t>(first, out - 1));
        // Past the last measure a score can have, no measure is added.
        if (out > last && (out > kRebarLastMeasure || !InsertMeasures(1, int16_t(out), true))) {
            KeepLeftOver(staff, keeper, layer, pool);
            unlist(keeper);
            return -1;
        }
        const int32_t next =
            FlushMeasures(staff, int16_t(out), out, layer, pool, frame, true, overflow, 0, beamedBeforeSave);
        // A turn that writes nothing would insert measures without end.
        if (next == out) {
            KeepLeftOver(staff, keeper, layer, pool);
            unlist(keeper);
            return -1;
        }
        out = next;
    }
    if (out - 1 >= first) {
        PadLayerOfMeasure(staff, int16_t(out - 1), layer, true);
        unlist(out - 1);
    }
    return int16_t(std::max<int32_t>(last, out - 1));
}

namespace {

// RebeamRegion, leaving out the frames of layer `skipLayer` in the measures
// `skip` lists (beamed already, and written since as they are now).
bool RebeamRegionSkipping(const EREGION& region, const int16_t* pattern, uint16_t layers, int16_t skipLayer,
                          const std::vector<int16_t>& skip)
{
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const IULIST list(region.GetIUList());
    bool changed = false;
    std::vector<uint64_t> loadedWords;
    // One frame for the whole walk, renewed after each layer as a frame of
    // the layer's own would have been destroyed: its block is kept.
    TGRAF frame;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        INSTUSED item;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (item.IsNonStaffSlot())
            continue;
        // Counted in 32 bits, so that a region ending at measure 32767 ends.
        for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
            const int16_t m = int16_t(at);
            // The measure's holder names its layers' frames: a layer without
            // one loads nothing. Saving a layer changes only that layer's
            // frame in the holder, so what the holder said of the others
            // before still holds.
            GFHOLD frames;
            if (!frames.Load(uint16_t(staff), uint16_t(m)))
                continue;
            // Only a measure with frames reads its signature (a read: taken
            // before the layers are saved, as ever).
            TIMESIG timeSig = StaffMeasureTimeSig(staff, m);
            if (pattern) {
                timeSig.beats = pattern[0];
                timeSig.beatDuration = pattern[1];
                timeSig.flags = uint16_t(pattern[2]);
            }
            for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
                if (frames.frames[layer] == 0 || (layers & (1u << layer)) == 0)
                    continue;
                if (layer == skipLayer && std::find(skip.begin(), skip.end(), m) != skip.end()) {
                    changed = true;
                    continue;
                }
                const RenewAtScopeEnd renewal(frame);
                GFHOLD holder;
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, true, &holder, false, false, nullptr) ==
                    0)
                    continue;
                TakeBeamWords(frame, loadedWords);
                frame.RebeamToTimeSig(timeSig, 0, INT_MAX, false, false);
                // A frame the rebeam leaves as it was (one rebarred with its
                // beats where they were, or rebeamed already after an earlier
                // layer) is left unsaved when the save would store only what
                // is stored.
                if (!SameBeamWords(frame, loadedWords) || !SaveChangesNothing(frame, staff, m, layer, holder))
                    SaveTGF(&frame, staff, m, layer, &holder, 0, false, false, 0);
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

bool RebeamRegion(const EREGION& region, const int16_t* pattern, uint16_t layers)
{
    return RebeamRegionSkipping(region, pattern, layers, -1, {});
}

bool RebarRegion(EREGION& region, const RebarOptions& options)
{
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    MassEditSession session;
    if (bottom > top)
        session.Begin(nullptr, bottom - top + 1);
    EREGION q = region;
    ExtendRegionForRebar(q, options.stopFlags);
    BeatObjectList beatItems;
    if (options.keepBeatItems == 1)
        CollectBeatItems(beatItems, q, options.savedDurations);
    BeginDeferredEntryDeletes();
    bool ok = true;
    // The pool and frame every layer's rebar works in, lent to each and
    // renewed after it.
    TGRAF rebarPool;
    TGRAF rebarFrame;
    std::vector<int16_t> beamedBeforeSave;
    const IULIST list(q.GetIUList());
    for (int16_t slot = top; slot <= bottom && ok; ++slot) {
        INSTUSED item;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (item.IsNonStaffSlot())
            continue;
        if (!session.Step(kBreakOnKey, 1, staff, 0, -1)) {
            ok = false;
            break;
        }
        EREGION p = q;
        p.SetStartSlot(slot);
        p.SetEndSlot(slot);
        const uint16_t layers = GetUsedLayersInRegion(p);
        if (layers & kSharedFramesInRegion)
            p.CopySharedFrames();
        // After each layer's rebar the beaming takes that layer and the layers
        // no beaming of this staff has reached yet, not the ones it beamed
        // before: the rebar of one layer writes no frame of another (measures
        // it inserts take each later frame along with its measure's
        // signature), and beaming a frame just beamed finds every beam where
        // it is, so that pass would only write again what is stored.
        uint16_t beamed = 0;
        for (int16_t layer = 0; layer < kFrameHolderLayers && ok; ++layer) {
            if (GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                continue;
            if (!(layers & (1u << layer)))
                continue;
            // The frames the rebar writes are beamed before their save, not
            // loaded again and saved twice. The placeholder staff's frames are
            // rebuilt by measures added on the way, so they are beamed after.
            beamedBeforeSave.clear();
            const bool beamFirst = options.rebeam && uint16_t(staff) != kPlaceholderStaff;
            const int16_t reached = RebarLayer(region, staff, p.GetStartMeas(), p.GetEndMeas(), layer, options,
                                               &rebarPool, &rebarFrame, beamFirst ? &beamedBeforeSave : nullptr);
            if (reached < 0) {
                ok = false;
                break;
            }
            q.SetEndMeas(reached);
            p.SetEndMeas(reached);
            if (options.rebeam) {
                const uint16_t due = uint16_t((1u << layer) | ~beamed);
                RebeamRegionSkipping(p, nullptr, due, layer, beamedBeforeSave);
                beamed = uint16_t(beamed | due);
            }
        }
    }
    EndDeferredEntryDeletes();
    if (options.keepBeatItems == 1)
        PlaceBeatItems(beatItems, q);
    session.End(ok);
    region = q;
    return ok;
}
