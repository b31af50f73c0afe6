#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/scratch_frame_save.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/entry/filler_rests.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/records/legaldur.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/entry_flags.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_keys.h"

namespace {

TIMESIG TimeSigAt(int16_t staff, int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return TIMESIG(staff, measure, spec);
}

// The range at incidence 0, or, for a frame starting at `start` (not 0), a
// header at incidence 0 (the one stored kept with its start changed) and
// the range at 1.
// True when every incidence was stored.
bool WriteFrameRecord(uint16_t frameId, int32_t start, const FrameRecord& range)
{
    if (start == 0)
        return range.Save(frameId, 0) >= 0;
    FrameRecord header;
    if (!LoadFrameRecord(&header, frameId, 0, nullptr) || !header.IsHeader()) {
        header = FrameRecord();
        header.flags = kFrameRecordHeader;
    }
    header.firstEntry = start;
    const bool headerStored = header.Save(frameId, 0) >= 0;
    return range.Save(frameId, 1) >= 0 && headerStored;
}

// True when a save of `rebuilt` would store exactly what the save of
// `saved` just stored: the same entries, numbers and words, no note shown
// in another spelling (its stored pitch is made again on saving) and no
// split details to copy. `rebuilt` gets the note ids its save would give.
bool StoresAsSaved(LTGRAF& rebuilt, const LTGRAF& saved, int16_t staff, int16_t measure)
{
    if (rebuilt.hasSplitSources || saved.hasSplitSources || rebuilt.GetEntryCount() != saved.GetEntryCount())
        return false;
    rebuilt.RevertEnharmonics(uint16_t(staff), uint16_t(measure));
    if (rebuilt.GetEntryCount() > 0 && (rebuilt.GetEntry(0)->flags & kEntryValid))
        rebuilt.AssignNoteIds(false, nullptr);
    for (int32_t i = 0; i < rebuilt.GetEntryCount(); ++i) {
        const TENTRY& a = *rebuilt.GetEntry(i);
        const TENTRY& b = *saved.GetEntry(i);
        if (a.entryNumber != b.entryNumber || a.entryNumber == 0 || a.flags != b.flags || a.flags2 != b.flags2 ||
            a.notatedDuration != b.notatedDuration || a.posOffset != b.posOffset || a.noteCount != b.noteCount)
            return false;
        for (int16_t n = 0; n < a.noteCount && n < kMaxEntryNotes; ++n)
            if (!(a.notes[n] == b.notes[n]) || a.IsNoteEnharmonic(n) || b.IsNoteEnharmonic(n))
                return false;
    }
    return true;
}

// True when one of the frame's entries is a note with note details, the
// only entries whose notes the stored spellings pass respells.
bool HasNoteWithDetails(const LTGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const uint32_t flags = frame.GetEntry(i)->flags;
        if ((flags & kEntryIsNote) && (flags & kEntryHasNoteDetails))
            return true;
    }
    return false;
}

// What the placeholder rebuild takes from each entry's flags, and the one
// note it gives every entry.
constexpr uint32_t kPlaceholderDropsFlags = 0x007254C0;
constexpr uint32_t kPlaceholderClearsFlags = kPlaceholderDropsFlags | kEntryMarked | kEntryRestAtLayerPosition;
constexpr uint32_t kPlaceholderNoteWord = kNoteInUse & ~0x00400000u;
// The spelling bits of note slots 0-11: one set shows that note respelled.
constexpr uint16_t kAllNoteSlotBits = uint16_t((1u << kMaxEntryNotes) - 1);

// The pitch word of the placeholder's note in the measure: four steps below
// the middle line of the clef shown at its start. The caller has the
// percussion staff mode off. A holder given is the measure's as stored (null:
// it is looked up).
uint16_t PlaceholderPitchWord(int16_t measure, const GFHOLD* stored = nullptr)
{
    const int16_t clef = GetShownClefAt(kPlaceholderStaff, uint16_t(measure), 0, 0, nullptr, nullptr, nullptr,
                                        nullptr, stored);
    return DisplacementToPitchWord(int16_t(-GetClefBasePosition(clef) - 4), 0);
}

// True when the placeholder rebuild (without trimming) of the frame just
// stored would change nothing and StoresAsSaved would say so: every entry
// valid and stored, keeping its flags, its one note the rebuild's with the id
// the save gives it, no note shown in another spelling and no split details.
// Then the rebuild deletes no detail (no flag it clears is set) and the copy
// it works on comes out as the frame is. Any other frame takes the rebuild.
// `stored` is the measure's holder when the caller has it as stored, else
// null; `startPitch`, when given, the pitch word PlaceholderPitchWord gives.
bool IsStoredPlaceholderFrame(const LTGRAF& frame, int16_t measure, const GFHOLD* stored,
                              const uint16_t* startPitch, const ScratchBeatTail* tail = nullptr)
{
    if (frame.hasSplitSources || frame.GetEntryCount() == 0)
        return false;
    const bool percussion = IsPercussionStaffMode();
    SetPercussionStaffMode(false);
    TENTRY probe;
    probe.flags = uint32_t(kEntryValid) | uint32_t(kEntryIsNote);
    probe.SetNoteCount(1);
    probe.notes[0].pitchWord = startPitch ? *startPitch : PlaceholderPitchWord(measure, stored);
    probe.notes[0].noteWord = kPlaceholderNoteWord;
    SetPercussionStaffMode(percussion);
    probe.AssignNoteIds(false, nullptr);
    const ENOTE note = probe.notes[0];
    constexpr uint16_t kClearsFlags2 = uint16_t(kEntryFlags2HasEntryMarks | kEntryFlags2Silent);
    const auto rebuilt = [&](const TENTRY& entry, int32_t number) {
        return (entry.flags & kEntryValid) && number != 0 && !(entry.flags & kPlaceholderClearsFlags) &&
               (entry.flags & kEntryIsNote) && !(entry.flags2 & kClearsFlags2) && entry.noteCount == 1 &&
               entry.notes[0] == note && (entry.enharmonicBits & kAllNoteSlotBits) == 0;
    };
    const int32_t count = frame.GetEntryCount();
    const TENTRY* const items = count > 0 ? frame.GetEntry(0) : nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (!rebuilt(items[i], items[i].entryNumber))
            return false;
    // The tail's beats are the model's entry, each under its own number.
    if (!tail || tail->count <= 0)
        return true;
    if (tail->stored < tail->count)
        return false;
    return rebuilt(tail->model, 1);
}

}  // namespace

namespace {

// GetFrameEntryRange, also telling whether the measure has a frame holder
// (`hasHolder`, may be null).
bool FrameEntryRangeAt(int16_t staff, int16_t measure, int16_t layer, int32_t* first, int32_t* last,
                       bool* hasHolder)
{
    GFHOLD holder;
    const bool loaded =
        layer >= 0 && layer < kFrameHolderLayers && holder.Load(uint16_t(staff), uint16_t(measure));
    if (hasHolder)
        *hasHolder = loaded;
    if (!loaded)
        return false;
    if ((holder.flag & kFrameHolderFramesShared) || holder.frames[layer] == 0)
        return false;
    for (int16_t incident = 0;; ++incident) {
        FrameRecord record;
        if (!LoadFrameRecord(&record, uint16_t(holder.frames[layer]), incident, nullptr))
            return false;
        if (record.IsHeader())
            continue;
        if (first)
            *first = record.firstEntry;
        if (last)
            *last = record.lastEntry;
        return true;
    }
}

// Measures without a holder asked one after another before the earlier
// search leaps to the staff's previous holder: a leap costs a search of the
// store, a measure one look-up, so short runs are stepped.
constexpr int16_t kMissesBeforeLeap = 8;

}  // namespace

bool GetFrameEntryRange(int16_t staff, int16_t measure, int16_t layer, int32_t* first, int32_t* last)
{
    return FrameEntryRangeAt(staff, measure, layer, first, last, nullptr);
}

void GetNeighbourFrameEntries(int16_t staff, int16_t measure, int16_t layer, int32_t* nearestEarlierLast,
                              int32_t* nearestLaterFirst, int32_t* previousLast, int32_t* nextFirst, bool later)
{
    // Only measures with a frame holder can hold a frame. The measures
    // before are asked one by one while they have holders; past a run of
    // measures without one the search leaps to the staff's previous holder
    // (a backward step through the record keys). Asking every measure
    // walked back to measure 1 for a staff without a frame since, once per
    // measure saved: the square of the measures for a staff that starts
    // late or pauses long.
    if (layer >= 0 && layer < kFrameHolderLayers) {
        int16_t misses = 0;
        for (int16_t m = int16_t(measure - 1); m >= 1;) {
            int32_t last = 0;
            bool hasHolder = false;
            if (FrameEntryRangeAt(staff, m, layer, nullptr, &last, &hasHolder)) {
                if (nearestEarlierLast)
                    *nearestEarlierLast = last;
                if (m == measure - 1 && previousLast)
                    *previousLast = last;
                break;
            }
            misses = hasHolder ? int16_t(0) : int16_t(misses + 1);
            if (misses < kMissesBeforeLeap) {
                --m;
                continue;
            }
            uint16_t held = uint16_t(m);
            if (!PrevFrameHolderOfStaff(uint16_t(staff), &held))
                break;
            m = int16_t(held);
            misses = 0;
        }
    }
    if (!later)
        return;
    // Only measures with a frame holder can hold a frame: the staff's later
    // holders are stepped through in key order. Asking measure by measure
    // walked to the end of the score for a staff still empty there, once per
    // measure saved, so an import filling new staves measure by measure cost
    // the square of the measures.
    const int16_t count = GetMeasSpecCount();
    const int16_t part = GetCurrentRecordPartID();
    DetailRecKey key(kFrameHolderTag, uint16_t(staff), uint16_t(measure), part, kIncidentAfterLast);
    while (key.NextFor(kFrameHolderTag, 0, 0) && key.tag == kFrameHolderTag && key.cmp1 == uint16_t(staff)) {
        const int16_t m = int16_t(key.cmp2);
        if (m < 1 || m > count)
            break;
        int32_t first = 0;
        if (m > measure && GetFrameEntryRange(staff, m, layer, &first, nullptr)) {
            if (nearestLaterFirst)
                *nearestLaterFirst = first;
            if (m == measure + 1 && nextFirst)
                *nextFirst = first;
            break;
        }
        // On to the holder of a later measure, past this one's incidents.
        key = DetailRecKey(kFrameHolderTag, uint16_t(staff), uint16_t(m), part, kIncidentAfterLast);
    }
}

bool LTGRAF::StoreEntries(int32_t prev, int32_t next)
{
    return StoreEntries(prev, next, nullptr);
}

bool LTGRAF::StoreEntries(int32_t prev, int32_t next, ScratchBeatTail* tail)
{
    if (tail) {
        if (tail->numbers.size() < size_t(std::max<int32_t>(tail->count, 0)))
            tail->numbers.resize(size_t(tail->count));
        tail->stored = 0;
    }
    if (GetEntryCount() == 0 || !(entries.GetItems()[0].flags & kEntryValid))
        return false;
    AssignNoteIds(false, nullptr);
    // The tail's beats come after the frame's entries only when every one
    // of those is valid: the store, like the ids, stops at the first that
    // is not.
    bool tailReached = tail && tail->count > 0;
    for (int32_t i = 0; tailReached && i < GetEntryCount(); ++i)
        tailReached = (entries.GetItems()[i].flags & kEntryValid) != 0;
    // Every beat of the tail stores the model's record but for its duration.
    ENTRYREC tailRecord{};
    if (tailReached) {
        tail->model.AssignNoteIds(false, nullptr);
        CopyEntryContent(tail->model, &tailRecord);
    }
    // A run of new entries is stored with one save each. Entry by entry,
    // each new entry is created empty, the one before it is saved again to
    // link it and then it is saved with its content: three changes, with as
    // many loads, for each entry of the run. Each new entry takes the number
    // after the one just made (the highest), and within one open edit the
    // changes of a record fold into one image, so saving the entry before
    // once its successor is known leaves the same store and the same edit.
    const bool folds = EntryChangesFoldIntoOpenEdit();
    ENTRYREC held;               // the last stored entry of a run, saved again once its successor is known
    bool holding = false;
    // A new entry of a run is not stored yet (rather than loaded to be
    // linked): its save creates it. Such saves, each of the number after the
    // one before, wait in `made` and are saved together, where nothing else
    // has touched the store in between: the store and the edit end alike.
    // The new entry waiting for its successor is built in place as the last
    // of `made`, which is handed over only once its successor is known.
    // They are handed over a few hundred at a time, so that a measure of
    // thousands of beats needs no copy of all its entries at once.
    constexpr size_t kMadeAtOnce = 256;
    bool heldIsNew = false;  // the waiting entry is the last of `made`, not `held`
    std::vector<ENTRYREC> made;
    const auto saveMade = [&] {
        if (made.empty())
            return;
        GetDocumentList().SaveEntries(made.data(), int32_t(made.size()));
        made.clear();
    };
    // The waiting entry is complete: a stored one is saved again, a new one
    // stays where it is in `made`, which is handed over when full.
    const auto saveHeld = [&] {
        if (!heldIsNew) {
            SaveEntry(&held);
            return;
        }
        if (made.size() == kMadeAtOnce)
            saveMade();
    };
    int32_t previous = prev;
    // Storing reads and writes the document's entries only, never the
    // frame's, so its count and items stay where they are for the loop.
    const int32_t count = GetEntryCount();
    const int32_t total = tailReached ? count + tail->count : count;
    TENTRY* const items = entries.GetItems();
    // The tail's beats before its last, once a run holds: each is new and
    // followed by another new beat, so each takes the run's next number, as
    // the loop below would store it, without the questions it asks of every
    // entry (a model that is not new, valid or free of a selection goes
    // through them). All but the last of them are stored as one run of
    // entries, each linked to its neighbours; the last waits for its
    // successor as the loop's waiting entry.
    const bool tailRuns = tailReached && tail->model.entryNumber == 0 && (tail->model.flags & kEntryValid) &&
                          !tail->model.HasSelection();
    // A run's durations, every one written before it is read.
    std::unique_ptr<int16_t[]> runDurations;
    int32_t runRoom = 0;
    for (int32_t i = 0; i < total && (i >= count || (items[i].flags & kEntryValid)); ++i) {
        if (tailRuns && holding && i >= count && i + 1 < total && previous < INT32_MAX) {
            const int32_t span = int32_t(std::min<int64_t>(total - 1 - i, int64_t(INT32_MAX) - previous));
            const int32_t first = previous + 1;
            (heldIsNew ? made.back() : held).nextEntry = first;
            if (heldIsNew)
                saveMade();
            else
                SaveEntry(&held);
            if (span > runRoom) {
                runDurations.reset(new int16_t[size_t(span)]);
                runRoom = span;
            }
            int32_t* const numbers = tail->numbers.data() + (i - count);
            int16_t* const durations = runDurations.get();
            // Each beat's duration as ScratchBeatTail::Duration gives it.
            const int32_t* const starts = tail->starts + tail->first + (i - count);
            for (int32_t k = 0; k < span; ++k) {
                durations[k] = int16_t(starts[k + 1] - starts[k]);
                numbers[k] = first + k;
            }
            tail->stored += span;
            if (span > 1) {
                EntryRun run;
                run.model = &tailRecord;
                run.first = first;
                run.n = span - 1;
                run.before = previous;
                run.after = first + span - 1;
                run.durations = durations;
                GetDocumentList().SaveEntryRun(run);
            }
            ENTRYREC& waiting = made.emplace_back(tailRecord);
            waiting.entryNumber = first + span - 1;
            waiting.prevEntry = span > 1 ? first + span - 2 : previous;
            waiting.notatedDuration = durations[span - 1];
            heldIsNew = true;
            previous = first + span - 1;
            // The model as the last beat stored left it; the beat after the
            // run goes through the loop.
            tail->model.notatedDuration = durations[span - 1];
            i += span - 1;
            continue;
        }
        // A beat of the tail is the model with its duration; the model keeps
        // no number, so that it stays new for the beat after.
        const bool inTail = i >= count;
        if (inTail)
            tail->model.notatedDuration = tail->Duration(i - count);
        TENTRY& entry = inTail ? tail->model : items[i];
        const TENTRY* following = i + 1 < count ? &items[i + 1] : (i + 1 < total ? &tail->model : nullptr);
        const int32_t successor =
            following && (following->flags & kEntryValid) ? following->entryNumber : next;
        const bool fresh = entry.entryNumber == 0;
        int32_t stored = 0;
        if (holding && fresh && successor == 0 && previous < INT32_MAX) {
            stored = previous + 1;
            (heldIsNew ? made.back() : held).nextEntry = stored;
            saveHeld();
            // Room for the entries the frame has left, a hand-over's worth at
            // most: a short run does not take a block made for hundreds.
            if (made.empty())
                made.reserve(std::min(kMadeAtOnce, size_t(total - i)));
            if (inTail) {
                ENTRYREC& waiting = made.emplace_back(tailRecord);
                waiting.entryNumber = stored;
                waiting.prevEntry = previous;
                waiting.notatedDuration = entry.notatedDuration;
            } else {
                ENTRYREC& waiting = made.emplace_back();
                waiting.entryNumber = stored;
                waiting.prevEntry = previous;
                CopyEntryContent(entry, &waiting);
            }
            heldIsNew = true;
        } else {
            if (holding) {
                saveHeld();
                holding = false;
            }
            saveMade();
            stored = entry.StoreEntry(entry.entryNumber, previous, successor);
            if (stored == 0)
                return false;
            // A new entry linked to nothing after it starts a run.
            holding = folds && fresh && successor == 0 && LoadEntry(stored, &held) && held.nextEntry == 0;
            heldIsNew = false;
        }
        if (entry.HasSelection())
            GetNoteSelection().entryNumber = stored;
        if (inTail) {
            tail->numbers[size_t(i - count)] = stored;
            ++tail->stored;
        } else {
            entry.entryNumber = stored;
        }
        previous = stored;
    }
    if (holding)
        saveHeld();
    saveMade();
    return true;
}

bool ScratchBeatTail::AppendTo(TGRAF& frame) const
{
    const int32_t at = frame.GetEntryCount();
    if (count <= 0)
        return true;
    if (!frame.SetEntryCount(at + count))
        return false;
    TENTRY* const items = frame.GetEntry(0);
    for (int32_t k = 0; k < count; ++k) {
        TENTRY& entry = items[at + k];
        entry = model;
        entry.notatedDuration = Duration(k);
        entry.actualDuration = entry.notatedDuration;
        entry.elapsed = starts[first + k];
        entry.entryNumber = k < stored ? numbers[size_t(k)] : 0;
    }
    return true;
}

bool LTGRAF::DetachStoredRun()
{
    if (GetEntryCount() == 0)
        return false;
    DetachEntryRun(entries.GetItems()[0].entryNumber, entries.GetItems()[GetEntryCount() - 1].entryNumber);
    return true;
}

bool LTGRAF::AllDurationsLegal() const
{
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        if (!legaldur(entries.GetItems()[i].notatedDuration, nullptr, true))
            return false;
    }
    return true;
}

void LTGRAF::RebuildPlaceholderFrame(int16_t measure, uint16_t frameId, bool trim)
{
    const TIMESIG timeSig = TimeSigAt(int16_t(kPlaceholderStaff), measure);
    const int32_t pickup = GetPickupValue(measure);
    const int32_t target = pickup != 0 ? pickup : timeSig.GetMeasureDuration();
    if (trim && GetDuration() > target) {
        int32_t start = 0;
        FrameRecord first;
        if (measure != 1 && LoadFrameRecord(&first, frameId, 0, nullptr) && first.IsHeader())
            start = first.firstEntry;
        const int16_t cut = SplitEntriesAt(target, false, false, start, false, false);
        if (cut >= 0)
            SetEntryCount(cut);
        if (!AllDurationsLegal())
            ReduceEntries(true, frameId, timeSig, true, true, true, nullptr, int16_t(kPlaceholderStaff), measure, 0,
                          0x7FFFFFFF, true, false);
    } else if (trim && GetDuration() < target) {
        PadWithRests(*this, target, 0, 0, kPadAppend);
        ReduceEntries(true, frameId, timeSig, true, true, true, nullptr, int16_t(kPlaceholderStaff), measure, 0,
                      0x7FFFFFFF, true, false);
    }
    const bool percussion = IsPercussionStaffMode();
    SetPercussionStaffMode(false);
    const uint16_t pitchWord = PlaceholderPitchWord(measure);
    for (int32_t i = 0; i < GetEntryCount() && (entries.GetItems()[i].flags & kEntryValid); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (entry.entryNumber != 0)
            DeleteEntryDetailsByFlags(entry.entryNumber, entry.flags & kPlaceholderDropsFlags,
                                      uint16_t(entry.flags2 & kEntryFlags2HasEntryMarks));
        entry.flags &= ~kPlaceholderClearsFlags;
        entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2HasEntryMarks);
        entry.flags |= kEntryIsNote;
        entry.SetNoteCount(0);
        // One note on the middle line of the staff, whatever its clef.
        entry.SetNoteCount(1);
        entry.notes[0].pitchWord = pitchWord;
        entry.notes[0].noteWord = kPlaceholderNoteWord;
        entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2Silent);
    }
    SetPercussionStaffMode(percussion);
}

namespace {

// The layer frames saved without a free frame number (see
// CountFramesSavedWithoutNumber).
int64_t gFramesSavedWithoutNumber = 0;

// SaveTGF; with `holderPending` the holder in hand is not stored yet and is
// stored at step 9 whatever becomes of the frame. `startPitch` (may be null)
// is the placeholder's pitch word at the measure's start, when the caller
// knows it. `earlier` (may be null) is what the caller knows of the frame
// before, and takes what is left stored.
// `tail` (may be null) holds the beats past the frame's entries, which the
// save puts in the frame wherever it needs the frame whole.
void SaveFrame(TGRAF* frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t tieOptions,
               bool trimPickup, bool updateLyrics, int32_t placeholderMode, const LaterFrameEntries* later,
               bool holderPending, const uint16_t* startPitch, EarlierFrameEntries* earlier = nullptr,
               ScratchBeatTail* tail = nullptr)
{
    // Until the frame is stored below, nothing is known of it.
    if (earlier) {
        earlier->saved = true;
        earlier->storedLast = 0;
    }
    // 1. A pending holder is stored even when the frame is not.
    if (!frame || frame->scratch || (uint16_t(staff) == kPlaceholderStaff && layer != 0) || layer < 0 ||
        layer >= kFrameHolderLayers) {
        if (holderPending && holder)
            holder->Save(uint16_t(staff), uint16_t(measure));
        return;
    }
    // The tail's beats have no note shown in another spelling; one of the
    // frame's entries that has one is respelled with the accidentals of the
    // whole frame worked out again, which needs the tail in the frame.
    const auto appendTail = [&] {
        if (tail)
            tail->AppendTo(*frame);
        tail = nullptr;
    };
    if (tail) {
        for (int32_t i = 0; i < frame->GetEntryCount(); ++i)
            if (frame->GetEntry(i)->enharmonicBits & kAllNoteSlotBits) {
                appendTail();
                break;
            }
    }
    // 2. The stored notes keep their stored spelling, not the one shown.
    frame->RevertEnharmonics(uint16_t(staff), uint16_t(measure));
    if (tail)
        tail->model.staffFlags &= ~kStaffFlagsEnharmonicApplied;
    // 3.
    GFHOLD local;
    if (!holder) {
        if (!local.Load(uint16_t(staff), uint16_t(measure)))
            local.clef = GetClefAtMeasureWithoutHolder(staff, measure);
        holder = &local;
    }
    // 4.
    int32_t nearestEarlier = 0;
    int32_t nearestLater = 0;
    int32_t previousLast = 0;
    int32_t nextFirst = 0;
    // A frame with no entry to store links to no neighbour, and without
    // ties to update nothing else asks for them: the search is left out.
    // It walks measure by measure to the nearest frame on either side, so a
    // staff left empty for thousands of measures while another goes on
    // (notes never released on a MIDI file's other tracks) cost, saved
    // measure after measure, the square of the measures.
    const bool storesEntries = frame->GetEntryCount() > 0 && (frame->GetEntry(0)->flags & kEntryValid);
    if (!storesEntries && tieOptions == 0) {
    } else if (later && earlier && earlier->previousLast != 0) {
        // The caller's frame in the measure before is the nearest earlier
        // one: the walk back would stop there at its first step.
        nearestEarlier = earlier->previousLast;
        previousLast = earlier->previousLast;
        nearestLater = later->nearestLaterFirst;
        nextFirst = later->nextFirst;
    } else if (later) {
        GetNeighbourFrameEntries(staff, measure, layer, &nearestEarlier, nullptr, &previousLast, nullptr, false);
        nearestLater = later->nearestLaterFirst;
        nextFirst = later->nextFirst;
    } else {
        GetNeighbourFrameEntries(staff, measure, layer, &nearestEarlier, &nearestLater, &previousLast, &nextFirst);
    }
    const TIMESIG timeSig = TimeSigAt(staff, measure);
    // 5.
    if (tieOptions != 0 &&
        frame->UpdateTies(previousLast, nextFirst, staff, measure, timeSig.GetMeasureDuration(), tieOptions))
        frame->CalcAccidentals(nullptr);
    // 6. A failure stops the storing, not the save.
    frame->StoreEntries(nearestEarlier, nearestLater, tail);
    // 7. A pickup's music sits at the end of its measure.
    int32_t start = 0;
    const int32_t pickup = GetPickupValue(measure);
    if (pickup != 0) {
        appendTail();
        frame->CalcElapsedAndDurations(0);
        if (trimPickup) {
            while (frame->GetEntryCount() > 0 && frame->GetDuration() > pickup) {
                frame->DeleteEntry(0, true, true, true);
                frame->CalcElapsedAndDurations(0);
            }
        }
        if (timeSig.GetMeasureDuration() > frame->GetDuration())
            start = timeSig.GetMeasureDuration() - pickup;
    }
    // 8.
    const int32_t entryCount = frame->GetEntryCount();
    const TENTRY* const storedItems = entryCount > 0 ? frame->GetEntry(0) : nullptr;
    const int32_t firstNumber = entryCount > 0 ? storedItems[0].entryNumber : 0;
    int32_t lastNumber = 0;
    int32_t numbered = 0;
    for (; numbered < entryCount && storedItems[numbered].entryNumber != 0; ++numbered)
        lastNumber = storedItems[numbered].entryNumber;
    if (tail && numbered == entryCount && tail->stored > 0)
        lastNumber = tail->numbers[size_t(tail->stored - 1)];
    // 9. Whether the holder in hand is now the one stored: its clef then
    // need not be looked up in the store again.
    bool holderStored = false;
    // Whether every incidence of the frame record was stored.
    bool recordStored = false;
    if (firstNumber != 0 && lastNumber != 0) {
        const uint16_t frameId = uint16_t(holder->frames[layer]);
        FrameRecord first;
        FrameRecord range;
        range.firstEntry = firstNumber;
        range.lastEntry = lastNumber;
        bool writeNew = true;
        if (frameId != 0 && LoadFrameRecord(&first, frameId, 0, nullptr)) {
            writeNew = false;
            if (start != 0) {
                // A header keeps its other words; a range in its place makes
                // way for a header and the range after it.
                if (!first.IsHeader())
                    DeleteFrameRecord(frameId);
                recordStored = WriteFrameRecord(frameId, start, range);
            } else {
                int16_t incident = 0;
                FrameRecord probe;
                while (LoadFrameRecord(&probe, frameId, incident, nullptr) && probe.IsHeader())
                    ++incident;
                recordStored = range.Save(frameId, incident) >= 0;
            }
        }
        if (writeNew) {
            const uint16_t fresh = FindFreeFrameId();
            holder->frames[layer] = int16_t(fresh);
            if (fresh != 0)
                recordStored = WriteFrameRecord(fresh, start, range);
            else
                ++gFramesSavedWithoutNumber;
        }
        if (holder->frames[layer] != 0)
            holderStored = holder->Save(uint16_t(staff), uint16_t(measure));
        else if (holderPending)
            holder->Save(uint16_t(staff), uint16_t(measure));
        // The layer's frame as GetFrameEntryRange reads it back: an unshared
        // holder naming a frame whose first range (past any header) is the
        // one just written.
        if (earlier && recordStored && holderStored && holder->frames[layer] != 0 &&
            !(holder->flag & kFrameHolderFramesShared))
            earlier->storedLast = lastNumber;
    } else {
        if (holderPending)
            holder->Save(uint16_t(staff), uint16_t(measure));
        // 10. Nothing stored: the layer's frame goes.
        DeleteLayerFrame(uint16_t(staff), uint16_t(measure), uint16_t(holder->frames[layer]));
        holder->frames[layer] = 0;
    }
    // 11.
    if (uint16_t(staff) == kPlaceholderStaff && placeholderMode != 0) {
        // The frame is the scratch staff's already (each beat's entry as the
        // rebuild makes it): the copy, its rebuild and the comparison would
        // only find so, at the cost of copying every entry. The frame stays
        // as step 9 stored it.
        if (tieOptions == 0 && !trimPickup && !updateLyrics && placeholderMode != 1 &&
            IsStoredPlaceholderFrame(*frame, measure, holderStored ? holder : nullptr, startPitch, tail))
            return;
        // A second save below may store the frame again.
        if (earlier)
            earlier->storedLast = 0;
        appendTail();
        TGRAF copy;
        copy.Assign(*frame);
        copy.RebuildPlaceholderFrame(measure, uint16_t(holder->frames[layer]), placeholderMode == 1);
        // A frame built as the scratch staff's already (every measure an
        // import makes) comes out of the rebuild as it was stored: saving
        // it again would write the same entries, links and frame record.
        if (tieOptions == 0 && !trimPickup && !updateLyrics && StoresAsSaved(copy, *frame, staff, measure))
            return;
        // Only this measure changed, so what the caller knew of the later
        // frames still holds for the second save.
        SaveTGF(&copy, staff, measure, layer, holder, tieOptions, trimPickup, updateLyrics, 0, later);
        return;
    }
    appendTail();
    // 12. The caller's frame is left showing what it showed before. Only a
    // note with details can have a spelling of its own stored: without one
    // the pass just marks the entries, and the measure's key (the staff's
    // spec built for it) is not looked up.
    if (HasNoteWithDetails(*frame)) {
        const KeySpec key(uint16_t(GetKeyAtStaffMeas(staff, measure)));
        frame->ApplyStoredEnharmonics(&key);
    } else {
        frame->ApplyStoredEnharmonics(nullptr);
    }
    if (frame->hasSplitSources) {
        CopySplitEntryDetails(*frame);
        frame->hasSplitSources = false;
    }
    if (updateLyrics)
        UpdateLyricExtensionsAndHyphens(true, true, uint16_t(staff), true, false);
}

}  // namespace

int64_t CountFramesSavedWithoutNumber()
{
    return gFramesSavedWithoutNumber;
}

void SaveTGF(TGRAF* frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t tieOptions,
             bool trimPickup, bool updateLyrics, int32_t placeholderMode, const LaterFrameEntries* later)
{
    SaveFrame(frame, staff, measure, layer, holder, tieOptions, trimPickup, updateLyrics, placeholderMode, later,
              false, nullptr);
}

void SaveTGF(TGRAF* frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t tieOptions,
             bool trimPickup, bool updateLyrics, int32_t placeholderMode, const LaterFrameEntries* later,
             EarlierFrameEntries* earlier)
{
    SaveFrame(frame, staff, measure, layer, holder, tieOptions, trimPickup, updateLyrics, placeholderMode, later,
              false, nullptr, earlier);
}

void SaveScratchStaffFrame(TGRAF* frame, int16_t measure, GFHOLD* holder, const LaterFrameEntries* later,
                           uint16_t startPitchWord, bool holderPending, ScratchBeatTail* tail,
                           EarlierFrameEntries* earlier)
{
    if (!holder)
        return;
    SaveFrame(frame, int16_t(kPlaceholderStaff), measure, 0, holder, 0, false, false, 3, later, holderPending,
              &startPitchWord, earlier, tail);
}
