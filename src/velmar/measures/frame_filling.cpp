#include "velmar/measures/measure_walks.h"
#include "velmar/measures/frame_filling.h"

#include <algorithm>
#include <vector>

#include <climits>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/scratch_frame_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/legaldur.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace {

// Pads one loaded frame to the measure and stores it; whether it was short.
bool PadAndSave(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t mark)
{
    const TIMESIG timeSig = StaffMeasureTimeSig(staff, measure);
    const int32_t total = timeSig.GetMeasureDuration();
    frame.CalcElapsedAndDurations(0);
    if (frame.GetDuration() >= total)
        return false;
    PadWithRests(frame, total, GetClefAtPosition(staff, measure, frame.GetDuration()), mark);
    const KeySpec key(staff, measure);
    frame.ReduceEntries(true, uint16_t(holder->frames[layer]), timeSig, false, false, false, &key, staff, measure, 0,
                        INT32_MAX, false, false);
    SaveTGF(&frame, staff, measure, layer, holder, 0, false, false, 0);
    return true;
}

// The notated staves of the region's slots, top to bottom, until a slot
// holds no staff.
template <typename Visit>
void ForEachRegionStaff(const EREGION& region, Visit visit)
{
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    const IULIST list(region.GetIUList());
    for (int16_t slot = top; slot <= bottom; ++slot) {
        INSTUSED item;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (item.IsNonStaffSlot())
            continue;
        if (!visit(staff))
            break;
    }
}

// The choice that decides the scratch staff's clef at a beat when the
// holder names one clef for the whole measure (no clef list): the staff's
// transposition clef when the spec shows one, else the holder's. The pitch
// word is the one worked out for that choice.
struct ScratchBeatClef {
    bool valid = false;
    bool transposing = false;
    int16_t transposedClef = 0;
    uint16_t pitchWord = 0;

    bool SameChoice(const ScratchBeatClef& other) const
    {
        return valid && other.valid && transposing == other.transposing &&
               (!transposing || transposedClef == other.transposedClef);
    }
};

// The beats of the signature last met in a rebuild, counted and walked once
// for a run of measures of that signature (every measure an append, an
// import or a plug-in's measure save makes). The rebuild writes no measure,
// signature or composite list, so one signature has the same beats
// throughout.
class ScratchBeats {
public:
    // Composite groups count with all their beats.
    int32_t Count(const TIMESIG& timeSig)
    {
        if (!known || timeSig.beats != of.beats || timeSig.beatDuration != of.beatDuration ||
            timeSig.flags != of.flags) {
            of = timeSig;
            known = true;
            count = std::max<int32_t>(1, timeSig.GetBeatCount());
            starts.clear();
        }
        return count;
    }
    // The start of each of the Count() beats and the end of the last: one
    // walk over the signature for all its beats (a composite one of
    // thousands of beats, asked beat by beat, cost their square).
    const std::vector<int32_t>& Starts()
    {
        if (starts.empty())
            starts = of.GetBeatStarts(count);
        return starts;
    }
    // Between rebuilds the composite records may change: a composite
    // signature's beats are counted again, a plain one's stay known.
    void ForgetComposite()
    {
        if (known && of.IsComposite())
            known = false;
    }

private:
    bool known = false;
    TIMESIG of;
    int32_t count = 0;
    std::vector<int32_t> starts;
};

}  // namespace

bool PadLayerToMeasure(int16_t staff, int16_t measure, bool skipEmpty)
{
    return PadLayerOfMeasure(staff, measure, GetCurrentLayer(), skipEmpty);
}

bool PadLayerOfMeasure(int16_t staff, int16_t measure, int16_t layer, bool skipEmpty)
{
    TGRAF frame;
    GFHOLD holder;
    const uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, &holder, false,
                                                  false, nullptr);
    if (skipEmpty && frameId == 0)
        return false;
    StartUndoEdit(kUndoFillWithRests, 0, 0, nullptr, 0, nullptr);
    const bool padded = frameId != 0 && PadAndSave(frame, staff, measure, layer, &holder, kRebarFillerMark);
    EndUndoEdit(0, 0);
    return padded;
}

bool FillShortMeasures(const EREGION& region, bool allLayers)
{
    MassEditSession session;
    session.Begin(&region, 0);
    StartUndoEdit(kUndoFillWithRests, 0, 0, nullptr, 0, nullptr);
    bool padded = false;
    bool broken = false;
    const uint16_t mark = allLayers ? kPasteFillerMark : kRebarFillerMark;
    ForEachRegionStaff(region, [&](int16_t staff) {
        for (int16_t m = region.GetEndMeas(); m >= region.GetStartMeas(); --m) {
            bool earlierFrame = false;
            for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
                if (!allLayers && GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                    continue;
                TGRAF frame;
                GFHOLD holder;
                const uint16_t id = frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, allLayers, &holder,
                                                         false, false, nullptr);
                if (id == 0 && !(allLayers && earlierFrame))
                    continue;
                earlierFrame = earlierFrame || id != 0;
                padded = PadAndSave(frame, staff, m, layer, &holder, mark) || padded;
            }
            if (!session.Step(allLayers ? 0 : kBreakOnKey, 1, staff, m, -1)) {
                broken = true;
                return false;
            }
        }
        return true;
    });
    if (broken)
        CancelUndoEdit();
    else
        EndUndoEdit(0, 0);
    session.End(!broken);
    return padded && !broken;
}

bool DeleteFillersInRegion(const EREGION& region, uint16_t mark)
{
    bool any = false;
    ForEachRegionStaff(region, [&](int16_t staff) {
        // Counted in 32 bits, so that a region ending at measure 32767 ends.
        for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
            const int16_t m = int16_t(at);
            for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
                TGRAF frame;
                GFHOLD holder;
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, true, &holder, false, false,
                                         nullptr) == 0)
                    continue;
                const int32_t before = frame.GetEntryCount();
                DeleteFillerRests(frame, mark);
                if (frame.GetEntryCount() == before)
                    continue;
                any = true;
                SaveTGF(&frame, staff, m, layer, &holder, 0, false, false, 0);
            }
        }
        return true;
    });
    return any;
}

namespace {

// What the rebuild of one measure works with, kept for the measures after
// it: one frame serves every measure (each load or emptying starts it afresh
// (its entries cut to none, a new end entry) but keeps its block, so that
// measures of thousands of beats do not each ask the heap for a block of
// that size and give it back; the rebuild never splits, tuplets or makes
// temporary entries, so the frame carries nothing else over), the beats of
// the signature last met, the pitch word of each beat's note, and the beats
// past the frame's entries when they are all the same new entry but for
// their durations.
struct ScratchRebuild {
    TGRAF frame;
    ScratchBeats signature;
    std::vector<uint16_t> pitchWords;
    ScratchBeatTail tail;

    // Rebuilds the measure's frame; false when the frame cannot grow to its
    // beats, which ends the rebuild. `later`: the frames after the measure.
    // With undo recording off (`recording` false) a measure without a
    // holder has its empty holder stored by the frame's save. `earlier` (may
    // be null) is what the caller knows of the frame in the measure before.
    bool Measure(int16_t m, const LaterFrameEntries& later, bool recording, EarlierFrameEntries* earlier);
};

bool ScratchRebuild::Measure(int16_t m, const LaterFrameEntries& later, bool recording, EarlierFrameEntries* earlier)
{
    GFHOLD holder;
    bool holderPending = false;
    if (!holder.Load(kPlaceholderStaff, uint16_t(m))) {
        holder = GFHOLD();
        holder.clef = 0;
        if (recording)
            holder.Save(kPlaceholderStaff, uint16_t(m));
        else
            holderPending = true;
    }
    // A holder that names no frame (every measure an import appends) has
    // no entries to load: the stored holder is the one in hand, or none.
    if (holder.frames[0] != 0) {
        frame.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0);
    } else {
        frame.Empty();
        frame.staff = uint16_t(kPlaceholderStaff);
        frame.measure = uint16_t(m);
        frame.layer = 0;
    }
    MSPEC spec;
    spec.Load(m);
    const TIMESIG timeSig(int16_t(kPlaceholderStaff), m, spec);
    const int32_t beats = signature.Count(timeSig);
    // The entries past the loaded ones and the end entry after them are
    // made new by the growth below: no notes, every note slot clear.
    const int32_t firstNew = frame.GetEntryCount() + 1;
    const std::vector<int32_t>& starts = signature.Starts();
    // The staff's spec walked along the beats: it is loaded again only
    // where a staff style's assignment starts or ends, not at each beat.
    StaffSpec staffSpec(int16_t(kPlaceholderStaff), m, starts[0]);
    // A holder without a clef list shows its own clef at every beat, or
    // the staff's transposition clef where the spec in effect brings
    // one: the pitch is worked out again only when that choice changes
    // along the beats, not for each of thousands of beats.
    const bool oneClef = !(holder.flag & kFrameHolderHasClefList);
    ScratchBeatClef known;
    uint16_t startPitchWord = 0;
    // A staff without staff style assignments keeps its spec along every
    // beat: with one clef the first beat's pitch is every beat's.
    const bool specAlong = (staffSpec.record.flagsA & kStaffAHasStyleAssigns) != 0;
    const int32_t walked = oneClef && !specAlong ? 1 : beats;
    pitchWords.resize(size_t(beats));
    for (int32_t j = 0; j < walked; ++j) {
        // One note four steps below the shown clef's middle C.
        const int32_t start = starts[size_t(j)];
        if (j > 0)
            staffSpec.UpdateAtPoint(m, start);
        const ScratchBeatClef choice{true, staffSpec.UsesTranspositionClef(),
                                     int16_t(staffSpec.record.clefWord >> 8), 0};
        if (!oneClef || !known.SameChoice(choice)) {
            const ClefDef* clef = GetClefDef(GetShownClefAt(kPlaceholderStaff, uint16_t(m), start, nullptr,
                                                             &staffSpec, nullptr, nullptr, nullptr, &holder));
            known = choice;
            known.pitchWord = DisplacementToPitchWord(int16_t(-(clef ? clef->adjust : 0) - 4), 0);
        }
        pitchWords[size_t(j)] = known.pitchWord;
    }
    startPitchWord = pitchWords[0];
    // The new beats are left out of the frame when they all have one
    // note of one pitch: a frame too large to grow to them still ends
    // the rebuild below, as the frame that would hold them.
    bool sameNewBeats = beats > firstNew && int64_t(beats + 1) * int64_t(sizeof(TENTRY)) <= INT32_MAX;
    // Beats past the walked ones all have the last walked beat's pitch.
    for (int32_t j = walked < beats ? beats : firstNew + 1; sameNewBeats && j < beats; ++j)
        sameNewBeats = pitchWords[size_t(j)] == pitchWords[size_t(firstNew)];
    const int32_t held = sameNewBeats ? firstNew : beats;
    // The beats past the walked ones have the last walked beat's pitch;
    // only those read below are given it: the frame's and the tail's first.
    const int32_t read = std::min(beats, std::max(held, sameNewBeats ? firstNew + 1 : 0));
    if (read > walked)
        std::fill(pitchWords.begin() + walked, pitchWords.begin() + read, known.pitchWord);
    // A frame that cannot grow ends the rebuild.
    if (!frame.SetEntryCount(held)) {
        if (holderPending)
            holder.Save(kPlaceholderStaff, uint16_t(m));
        return false;
    }
    // The frame's items stay in their block while the beats are filled.
    TENTRY* const beatEntries = frame.GetEntry(0);
    for (int32_t j = 0; j < held; ++j) {
        TENTRY& entry = beatEntries[j];
        entry.flags = (entry.flags | kEntryValid | kEntryIsNote) & ~kEntryMarked;
        const int32_t start = starts[size_t(j)];
        entry.notatedDuration = int16_t(starts[size_t(j) + 1] - start);
        entry.actualDuration = entry.notatedDuration;
        entry.elapsed = start;
        // A new entry's slots are clear already: its one note is set in
        // place, where SetNoteCount would clear every slot again (twice
        // a slot for each of thousands of beats). A loaded entry may hold
        // other notes, which SetNoteCount clears.
        if (j >= firstNew) {
            entry.refNotes[0] = {0, 0};
            entry.noteCount = 1;
        } else {
            entry.SetNoteCount(1);
        }
        entry.notes[0].pitchWord = pitchWords[size_t(j)];
        entry.notes[0].noteWord = kNoteInUse;
    }
    if (sameNewBeats) {
        // A new entry filled as the loop above fills one.
        tail.model = TENTRY();
        tail.model.flags = (tail.model.flags | kEntryValid | kEntryIsNote) & ~kEntryMarked;
        tail.model.refNotes[0] = {0, 0};
        tail.model.noteCount = 1;
        tail.model.notes[0].pitchWord = pitchWords[size_t(firstNew)];
        tail.model.notes[0].noteWord = kNoteInUse;
        tail.starts = starts.data();
        tail.first = firstNew;
        tail.count = beats - firstNew;
        // None stored yet: the save numbers them.
        tail.stored = 0;
    }
    SaveScratchStaffFrame(&frame, m, &holder, &later, startPitchWord, holderPending, sameNewBeats ? &tail : nullptr,
                          earlier);
    return true;
}

}  // namespace

void RebuildScratchStaffFrames(int16_t a, int16_t b)
{
    const int16_t count = GetMeasSpecCount();
    if (count <= 0)
        return;
    if (!StaffExists(int16_t(kPlaceholderStaff)))
        InitPlaceholderStaff();
    const int16_t first = std::clamp<int16_t>(std::min(a, b), 1, count);
    const int16_t last = std::clamp<int16_t>(std::max(a, b), 1, count);
    const bool percussion = IsPercussionStaffMode();
    SetPercussionStaffMode(false);
    // The frames after each measure, as they stand before the rebuild: the
    // rebuild goes forwards, so a measure's later frames are still these
    // when it is saved. One walk back from the end finds them all, where a
    // search per measure would walk to the end each time (appended measures
    // have no frames yet), a cost growing with the square of the measures.
    std::vector<LaterFrameEntries> later(size_t(last - first + 1));
    int32_t nearest = 0;
    for (int32_t m = count; m >= first; --m) {
        if (m <= last) {
            LaterFrameEntries& known = later[size_t(m - first)];
            known.nearestLaterFirst = nearest;
            int32_t next = 0;
            if (m < count && GetFrameEntryRange(int16_t(kPlaceholderStaff), int16_t(m + 1), 0, &next, nullptr))
                known.nextFirst = next;
        }
        // The first measure's own entries are later than none of the rebuild's.
        int32_t firstEntry = 0;
        if (m > first && GetFrameEntryRange(int16_t(kPlaceholderStaff), int16_t(m), 0, &firstEntry, nullptr))
            nearest = firstEntry;
    }
    // With undo recording off a measure without a holder (every measure an
    // import appends) has its empty holder stored by the frame's save, once,
    // instead of first empty and then again with its frame: nothing before
    // that save reads the measure's holder, and with nothing recorded the two
    // saves leave what the one leaves. Recorded, each save is an image of its
    // own, so the empty holder is stored first as before.
    const bool recording = UndoRecordingState == kUndoRecordingOn;
    ScratchRebuild rebuild;
    // Counted in 32 bits: a 16-bit count would wrap past measure 32767 to a
    // negative measure (and a place before the list of later frames).
    for (int32_t at = first; at <= last; ++at)
        if (!rebuild.Measure(int16_t(at), later[size_t(at - first)], recording, nullptr))
            break;
    SetPercussionStaffMode(percussion);
}

struct ScratchFrameAppender::Work : ScratchRebuild {};

ScratchFrameAppender::ScratchFrameAppender() : work(std::make_unique<Work>()) {}

ScratchFrameAppender::~ScratchFrameAppender() = default;

void ScratchFrameAppender::Rebuild(int16_t measure)
{
    const int16_t count = GetMeasSpecCount();
    // Only the last measure has no frame after it and, appended right after
    // the one rebuilt before, that one's frame just before it.
    if (count <= 0 || measure != count) {
        before = 0;
        RebuildScratchStaffFrames(measure, measure);
        return;
    }
    if (!StaffExists(int16_t(kPlaceholderStaff)))
        InitPlaceholderStaff();
    const bool percussion = IsPercussionStaffMode();
    SetPercussionStaffMode(false);
    // A composite signature's beats follow its composite records, which the
    // measures in between may have changed; a plain one's are its numbers'.
    work->signature.ForgetComposite();
    EarlierFrameEntries earlier;
    earlier.previousLast = before != 0 && measure == rebuiltMeasure + 1 ? before : 0;
    const LaterFrameEntries later;
    const bool recording = UndoRecordingState == kUndoRecordingOn;
    const bool built = work->Measure(measure, later, recording, &earlier);
    before = built && earlier.saved ? earlier.storedLast : 0;
    rebuiltMeasure = measure;
    SetPercussionStaffMode(percussion);
}
