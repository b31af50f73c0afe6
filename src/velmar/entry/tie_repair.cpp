/*
 * Runs two passes over a region of stored music, each loading a layer frame for one staff measure,
 * changing flags in it and saving it with SaveTGF. The tie pass visits the measures of one staff
 * and layer in ascending order, because the pitch words of ties that run past a barline travel to
 * the next measure in a shared list. The beam pass carries nothing between frames, so it goes
 * measure by measure and saves a frame only when its flags changed. Both stop reading a frame at
 * its first entry without the valid flag.
 */
#include "velmar/entry/tie_repair.h"

#include <climits>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/user_break.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kRepairTieOptions = 3;
constexpr int32_t kSavePlaceholderMode = 1;
// How far (VDU) a tie partner may start from where the tied note ends.
constexpr int32_t kTieSlack = 2;
constexpr int16_t kLyricNumberMask = 0x0FFF;
constexpr int16_t kLyricAssignIncidents = 2;

int32_t StaffMeasureDuration(int16_t staff, int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure, spec);
    return timeSig.GetMeasureDuration();
}

// One staff measure of the repair; `pending` carries the ties into the next
// measure.
void RepairFrameTies(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, STVLIST<uint16_t>& pending)
{
    // Tie ends are wiped before any are set, so those left at the save come from a tie start found
    // in this pass. Wiping after the loop over `pending` would lose the ends of ties arriving over
    // the barline.
    frame.MaskNoteFlags(~kNoteTieEnd);
    const int32_t count = frame.GetEntryCount();
    TENTRY* entries = count > 0 ? frame.GetEntry(0) : nullptr;
    // Ties carried over the barline may land on a note entry starting at 0 to 2 VDU. A pitch that
    // finds no match there is dropped with the rest when the list is emptied, which also makes
    // room for the ties this measure sends on.
    for (int32_t p = pending.GetCount() - 1; p >= 0; --p)
        SetTieEndInRange(entries, count, pending.GetItems()[p], 0, kTieSlack, staff, measure, 0);
    pending.SetCount(0);

    const int32_t duration = StaffMeasureDuration(staff, measure);
    for (int32_t j = 0; j < count && (entries[j].flags & kEntryValid); ++j) {
        TENTRY& entry = entries[j];
        if (!(entry.flags & kEntryIsNote))
            continue;
        const int32_t end = entry.elapsed + entry.actualDuration;
        // The window reaches 2 VDU to either side of the end: a note at 1024 lasting 512 ends at
        // 1536 and searches 1534 to 1538. With an end of 0, as for a grace note at the start of
        // the measure, the window is 0 to 4.
        const int32_t lowest = end == 0 ? 0 : end - kTieSlack;
        const int32_t highest = lowest + 2 * kTieSlack;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            ENOTE& note = entry.notes[n];
            if (!(note.noteWord & kNoteTieStart))
                continue;
            const uint16_t word = GetNotePitchWord(note, FrameContext(entry, staff, measure));
            // An end within 2 VDU of the measure's duration counts as reaching the barline. With a
            // duration of 4096, an end at 4093 is still searched for in this frame, while one at
            // 4094 goes to `pending`. The search starts at entry j + 1, so a note of no duration
            // can't become its own partner.
            if (end + kTieSlack < duration) {
                if (!SetTieEndInRange(entries, count, word, lowest, highest, staff, measure, j + 1))
                    note.noteWord &= ~kNoteTieStart;
            } else if (pending.GetCount() < kMaxPendingTies) {
                pending.Add(word);
            }
        }
    }
    SaveTGF(&frame, staff, measure, layer, nullptr, kRepairTieOptions, false, false, kSavePlaceholderMode);
}

// Whether the entry carries a lyric the options choose.
bool EntryHasChosenLyric(int32_t entryNumber, const LyricRebeamOptions& options)
{
    // Without a tag the lyric number is not looked at.
    if (options.lyricTag == 0)
        return EntryHasLyricAssign(entryNumber);
    // Each lyric assignment takes two incidents, so index 2 is read from incident 4. The walk ends
    // at the first one that fails to load. Only the low 12 bits of the first word are compared:
    // 0x1003 matches lyric number 3.
    for (int16_t index = 0;; ++index) {
        int16_t words[5] = {};
        if (!LoadEntryDetailRecord(options.lyricTag, entryNumber, int16_t(index * kLyricAssignIncidents), words,
                                   nullptr))
            return false;
        if (options.lyricNumber == 0 || (words[0] & kLyricNumberMask) == options.lyricNumber)
            return true;
    }
}

}  // namespace

// The mask names the bits to keep, so a caller clearing a flag passes its complement.
void LTGRAF::MaskNoteFlags(uint32_t noteWordMask)
{
    for (int32_t i = 0; i < GetEntryCount() && IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n)
            entry.notes[n].noteWord &= noteWordMask;
    }
}

bool RepairTiesInRegion(const EREGION& region, BUSYPROGRESS* progress)
{
    TGRAF frame;
    STVLIST<uint16_t> pending;
    bool broken = false;
    for (int16_t layer = 0; layer < kLayerCount && !broken; ++layer) {
        ForEachRegionStaff(region, [&](int16_t staff) {
            // Ties leaving the last measure of the previous staff must not land in the first
            // measure of this one.
            pending.SetCount(0);
            // Counted in 32 bits, so that a range ending at measure 32767 ends.
            for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
                const int16_t measure = int16_t(at);
                if (!UpdateBusyProgress(progress, kBreakOnMouseClick | kBreakOnKey, 1, staff, measure, layer)) {
                    // Returning false ends the walk over the staves, and `broken` ends the loop
                    // over the layers. Frames saved before that stay as they are.
                    broken = true;
                    return false;
                }
                if (!LoadLayerFrameForEdit(frame, staff, measure, layer)) {
                    // A measure without a frame in this layer ends the ties that lead into it;
                    // they don't skip over to the measure after.
                    pending.SetCount(0);
                    continue;
                }
                RepairFrameTies(frame, staff, measure, layer, pending);
            }
            return true;
        });
    }
    return !broken;
}

// The beam breaks of one frame in [from, to]; true when any flag word changed.
static bool RebeamFrameToLyrics(TGRAF& frame, int16_t staff, int16_t measure, int32_t from, int32_t to,
                         const LyricRebeamOptions& options)
{
    TIMESIG timeSig;
    int32_t beat = 0;
    int32_t beatPosition = 0;
    // The time signature is needed for beat breaks alone, so the measure record isn't loaded for
    // lyric breaks.
    if (options.beats) {
        MSPEC spec;
        spec.Load(measure);
        timeSig.SetForStaffMeasure(staff, measure, spec);
    }
    bool changed = false;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        // Both ends of the span are inclusive. Entries outside it keep their breaks.
        if (entry.elapsed < from || entry.elapsed > to)
            continue;
        const uint32_t before = entry.flags;
        // Break and lock are cleared first and then set again where a lyric calls for them, which
        // is how breaks without a reason in the options disappear.
        entry.flags &= ~kEntryBeamBreak;
        entry.flags2 &= uint16_t(~kEntryFlags2BeamBreakLocked);
        if ((entry.flags & kEntryHasLyrics) && EntryHasChosenLyric(entry.entryNumber, options)) {
            entry.flags |= kEntryBeamBreak;
            entry.flags2 |= kEntryFlags2BeamBreakLocked;
        }
        if (options.beats) {
            // Moves on to the first beat at or after the entry. With beats 1024 apart, an entry at
            // 1536 moves the position to 2048 and gets no break, and a following entry at 2048
            // does. The position starts at 0, so an entry there breaks at once. A beat break
            // doesn't set the lock bit that a lyric break sets.
            while (beat < timeSig.beats && entry.elapsed > beatPosition)
                beatPosition = timeSig.GetVduOfBeat(++beat);
            if (entry.elapsed == beatPosition)
                entry.flags |= kEntryBeamBreak;
        }
        if (entry.flags != before)
            changed = true;
    }
    return changed;
}

void RebeamToLyricsInRegion(const EREGION& region, const LyricRebeamOptions& options, int16_t layer)
{
    TGRAF frame;
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        int32_t from = 0;
        int32_t to = 0;
        // The span depends on the measure alone, so it is worked out once and used for each staff.
        RegionSpanInMeasure(region, measure, INT_MAX, &from, &to);
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            if (LoadLayerFrameForEdit(frame, staff, measure, layer) &&
                RebeamFrameToLyrics(frame, staff, measure, from, to, options))
                SaveTGF(&frame, staff, measure, layer, nullptr, kRepairTieOptions, false, false,
                        kSavePlaceholderMode);
            return true;
        });
        // The callback returns true in each case, so a false result comes from the walk over the
        // staves itself, and the remaining measures are then left out.
        if (!hasSlots)
            return;
    }
}
