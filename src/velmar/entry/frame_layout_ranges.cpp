// Copying the staff-dependent values that entry layout needs into the
// entries of a loaded frame, range by range of elapsed positions.
#include <algorithm>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tab_entry_prep.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/layers.h"
#include "velmar/records/staff_flags.h"

namespace {

// Entry layout states.
constexpr int32_t kLayoutPrepared = 1;
// Note-word bits that layout preparation starts clear.
constexpr uint32_t kNoteLayoutMarks = 0x0C000000;
constexpr uint32_t kNoteKeepsAutoFlags = 0x20000000;

// Calls f on every entry in [from, to] up to the first entry that is not valid.
template <typename F>
void ForEachRangeEntry(LTGRAF& frame, int32_t from, int32_t to, F f)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* entry = frame.GetEntry(i);
        if (!entry || (entry->flags & kEntryValid) == 0)
            break;
        if (entry->elapsed >= from && entry->elapsed <= to)
            f(*entry);
    }
}

void SetBit(uint32_t* word, uint32_t bit, bool on)
{
    *word = on ? (*word | bit) : (*word & ~bit);
}

// The middle of the two outer staff lines (1/64 VVPU), in whole VVPU,
// rounded half away from zero.
int32_t FrameLayoutMiddleLine(int32_t topLine64, int32_t bottomLine64)
{
    const int64_t sum = int64_t(topLine64) + bottomLine64;
    return int32_t(sum >= 0 ? (sum + 64) / 128 : -((-sum + 64) / 128));
}

}  // namespace

void LTGRAF::PrepareEntriesForLayout(const StaffSpec& spec, const KeySpec* keySpec, int16_t measure,
                                     int32_t from, int32_t to)
{
    // A staff style can start or end inside the measure: each entry reads the
    // spec in force at its own position.
    StaffSpec at = spec;
    // The fret instrument is loaded again only when a style names another.
    FretInstrument instrument;
    bool instrumentLoaded = false;
    ForEachRangeEntry(*this, from, to, [&](TENTRY& e) {
        e.EnsureTabNotes();
        at.UpdateAtPoint(measure, e.elapsed);
        e.layoutState = kLayoutPrepared;
        e.font = at.GetFontSpec();
        e.staffValue = at.record.tabOffset;
        e.staffFlagA = (at.record.flagsC & kStaffCTabSmallOffset) ? 1 : 0;
        e.staffFlagB = (at.record.flagsC & kStaffCTabOption11) ? 1 : 0;
        for (int16_t n = 0; n < e.noteCount && n < kMaxEntryNotes; ++n)
            e.notes[n].noteWord &= ~kNoteLayoutMarks;
        if (!instrumentLoaded || instrument.id != at.record.fretInstId) {
            instrument.Load(at.record.fretInstId);
            instrumentLoaded = true;
        }
        // The staff's word holds the lowest fret allowed (high byte) and the
        // capo fret (low byte).
        instrument.AssignStringsAndFrets(e, keySpec, uint16_t(at.record.tabBytes >> 8), false,
                                         uint16_t(at.record.tabBytes & 0xFF));
        MarkTabSlideEnd(e, at);
    });
}

void LTGRAF::ApplyStaffSpecToEntries(int16_t measure, const StaffSpec& spec, int32_t referencePos, int32_t from,
                                     int32_t to)
{
    StaffSpec at = spec;
    ForEachRangeEntry(*this, from, to, [&](TENTRY& e) {
        at.UpdateAtPoint(measure, e.elapsed);
        e.SetClefBaseStep(at.ClefBaseStep(e.clef));
        e.SetRefLineOffset(at.OffsetByRefLine(referencePos));
        // Lyric lines hang by their baselines from the staff's reference
        // line, the base their word extensions and hyphens are found from.
        e.lyricBaseY = e.refLineOffset;
    });
}

void LTGRAF::CalcEntryLayouts(int16_t position1, int16_t position2, int16_t staff, int16_t measure,
                              const StaffSpec& spec, const KeySpec* keySpec, int32_t referencePos, int32_t from,
                              int32_t to)
{
    StaffSpec at = spec;
    ForEachRangeEntry(*this, from, to, [&](TENTRY& e) {
        at.UpdateAtPoint(measure, e.elapsed);
        const uint16_t w44 = at.record.flagsC;
        e.staffRefY = referencePos;
        e.staffSpace = StaffSpaceForLineSpacing(at.record.lineSpacing);
        // Note 0 also for a rest, whose position it holds.
        const int16_t slots = std::max<int16_t>(std::min<int16_t>(e.noteCount, kMaxEntryNotes), 1);
        for (int16_t n = 0; n < slots; ++n) {
            int16_t step = 0;
            int32_t positionClass = 0;
            const int32_t y = e.CalcLayout(uint16_t(position1), position2, staff, measure, n, referencePos, at,
                                           keySpec, &step, &positionClass);
            e.SetNoteY(n, y - referencePos, step);
            e.SetNoteLayoutBits(n, positionClass);
        }
        if ((e.flags & kEntryIsNote) == 0)
            e.ResetAutoFlagsForRest((w44 & kStaffCMultiRestShown) != 0);
        SetBit(&e.staffFlags, 0x0004, (w44 & 0x0004) != 0);
        if ((w44 & 0x0004) == 0 && (e.flags & kEntryIsNote) && e.noteCount > 0) {
            bool all = true;
            for (int16_t n = 0; n < e.noteCount && n < kMaxEntryNotes; ++n)
                all = all && (e.notes[n].noteWord & kNoteKeepsAutoFlags) != 0;
            if (all)
                e.ResetAutoFlags();
        }
        e.ApplyStaffFlags(at);
        const int16_t stemMode = at.GetStemMode();
        if (stemMode == 2)
            e.SetStemMode2Flag(true);
        else if (stemMode == 3)
            e.SetStemMode3Flag(true);
        for (int32_t k = 0; k < kEntryStaffMetricCount; ++k)
            e.staffMetrics[k] = at.record.tabMetrics[k];
        e.topLineY = at.TopLinePosVvpu64(referencePos, 100);
        e.bottomLineY = at.BottomLinePosVvpu64(referencePos, 100);
        // Stem directions and lengths, beams and rests measure from the
        // staff's middle line, halfway between its outer lines.
        e.middleY = FrameLayoutMiddleLine(e.topLineY, e.bottomLineY);
        SetBit(&e.staffFlags, 0x0400, (w44 & 0x1000) != 0);
        SetBit(&e.staffFlags, 0x0080, (w44 & 0x0080) != 0);
        SetBit(&e.staffFlags, 0x0100, (w44 & 0x0100) != 0);
        SetBit(&e.staffFlags, 0x0200, (w44 & 0x0100) != 0 || (at.record.flagsA & kStaffAFlatBeams) != 0);
    });
}

void LTGRAF::CalcEntryStaffLayout(int16_t position1, int16_t position2, int16_t staff, int16_t measure,
                                  const KeySpec* keySpec, const StaffSpec& spec, int32_t referencePos, int32_t from,
                                  int32_t to)
{
    ApplyStaffSpecToEntries(measure, spec, referencePos, from, to);
    CalcEntryLayouts(position1, position2, staff, measure, spec, keySpec, referencePos, from, to);
}
