// Spacing by note durations, one measure: the (start, duration) moments of
// every frame, the push of each note on the notes that start during it, and
// the beat chart those positions make.
#include <algorithm>
#include <cstdlib>

#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/spacing/layer_collisions.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr int32_t kLongestFiller = 16384;

int CompareDurationsVoid(const void* a, const void* b)
{
    return CompareDurationItems(*static_cast<const DURATIONS*>(a), *static_cast<const DURATIONS*>(b));
}

}  // namespace

// Orders by start, then by duration. PlaceDurations depends on this: equal starts lie side by
// side, and its inner loop can stop at the first start that is too late.
int CompareDurationItems(const DURATIONS& a, const DURATIONS& b)
{
    if (a.start != b.start)
        return a.start < b.start ? -1 : 1;
    if (a.duration != b.duration)
        return a.duration < b.duration ? -1 : 1;
    return 0;
}

void MusicSpacer::CollectFrameDurations(const LTGRAF& frame, int32_t measureDur, int32_t staffDur,
                                        STVLIST<DURATIONS>& list) const
{
    const bool interpolate = (spacingFlags & kSpacingInterpolateTable) != 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        // The first entry without the valid flag ends the walk; later entries are not looked at.
        if (!(entry->flags & kEntryValid))
            break;
        if (entry->actualDuration == 0 || (entry->flags2 & kEntryFlags2TakesNoSpacing))
            continue;
        // Start and duration go through the same conversion from staff to measure time, so moments
        // from different frames can be compared in one list.
        const int32_t start = ScaleToMeasure(entry->elapsed, measureDur, staffDur);
        const int32_t duration = ScaleToMeasure(entry->actualDuration, measureDur, staffDur);
        // A duration already listed lends its width, so each duration is
        // worked out once per measure.
        bool haveWidth = false;
        int16_t width = 0;
        bool listed = false;
        for (int32_t k = 0; k < list.GetCount(); ++k) {
            const DURATIONS& item = list.GetItems()[k];
            if (item.duration != duration)
                continue;
            width = item.width;
            // The search goes on after a width is found, since only an item that matches in start
            // as well makes this entry a duplicate.
            haveWidth = true;
            if (item.start == start) {
                listed = true;
                break;
            }
        }
        if (listed)
            continue;
        DURATIONS item;
        item.start = start;
        item.duration = duration;
        item.width = haveWidth ? width : ClampToInt16(DurationWidth(duration, interpolate));
        list.Add(item);
    }
}

// Turns sorted moments into positions in one forward pass. Only earlier items push later ones, so
// an item's x is final by the time its own turn comes. An end moment is appended to receive the
// last push, and the result is the position of the last moment left after merging.
int16_t PlaceDurations(STVLIST<DURATIONS>& list)
{
    if (list.IsEmpty())
        return 0;
    list.SortRangeIfNeeded(CompareDurationsVoid);
    const DURATIONS& last = list.GetItems()[list.GetCount() - 1];
    DURATIONS end;
    end.start = last.start + last.duration;
    list.Add(end);
    // Fetched after the end moment is added, because growing the list can move its items.
    DURATIONS* items = list.GetItems();
    const int32_t n = list.GetCount();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t from = items[i].start;
        const int32_t until = from + items[i].duration;
        // A note pushes every note that starts during it (or up to 2 VDU
        // after its end) by the share of its width that has elapsed.
        for (int32_t j = i + 1; j < n && items[j].start <= until + 2; ++j) {
            // A width of 40 over 0 to 1024 pushes a note starting at 256 by 10, and one starting
            // at 1024 by the full 40. With no duration the whole width is used, which also avoids
            // dividing by zero.
            const int32_t push = until == from ? items[i].width
                                               : RoundHalfAwayToInt32(double(items[i].width) *
                                                                      double(items[j].start - from) /
                                                                      double(until - from));
            const int32_t x = items[i].x + push;
            // The largest push wins; pushes from overlapping notes are not added together.
            if (x > items[j].x)
                items[j].x = ClampToInt16(x);
        }
    }
    // One item is kept per start. Items with equal starts got the same pushes from earlier
    // moments, and going backwards means a removal shifts only items already visited.
    for (int32_t i = list.GetCount() - 1; i > 0; --i) {
        if (list.GetItems()[i].start == list.GetItems()[i - 1].start)
            list.RemoveAt(i);
    }
    return list.GetItems()[list.GetCount() - 1].x;
}

void StoreDurationChart(int16_t measure, int32_t measureDur, const STVLIST<DURATIONS>& list)
{
    ResetMeasureBeatChart(measure);
    BEATCHART header;
    header.dura = measureDur;
    header.inciZero = 1;
    // Saved once before the points and again after them, when posi is known.
    header.SaveHeader(measure);
    const DURATIONS* items = list.GetItems();
    // The last item gets no point of its own and only supplies nextPosi to the one before it. With
    // starts 0, 1024 and 2048 at x 0, 90 and 180 in a measure of 2048, two points are stored and
    // the header's posi ends as 180.
    for (int32_t k = 0; k + 1 < list.GetCount(); ++k) {
        if (items[k].start >= measureDur)
            break;
        BEATCHART point;
        point.dura = items[k].start;
        point.posi = items[k].x;
        point.nextPosi = items[k + 1].x;
        point.SaveAt(measure, int16_t(k + 1));
        header.posi = items[k + 1].x;
    }
    header.SaveHeader(measure);
}

int32_t MusicSpacer::ClampWidth(int32_t width, int32_t pickup, int32_t measureDur) const
{
    int32_t low = minMeasureWidth;
    int32_t high = maxMeasureWidth;
    // A pickup measure gets its share of both limits: a minimum of 400 with a pickup of 1024 in
    // 4096 becomes 100. If either duration is zero the limits stay unscaled.
    if (pickup != 0 && measureDur != 0) {
        low = RoundHalfAwayToInt32(double(low) * double(pickup) / double(measureDur));
        high = RoundHalfAwayToInt32(double(high) * double(pickup) / double(measureDur));
    }
    if (width < low)
        width = low;
    if (width > high)  // the upper limit wins when the two cross
        width = high;
    return width;
}

// Appends fillers until the frame reaches the staff's duration, and tells whether any were added.
// A frame already long enough is left alone.
bool PadFrameWithFillerRests(TGRAF& frame, int32_t staffDur, uint16_t frameId)
{
    int32_t length = frame.GetDuration();
    bool added = false;
    while (length < staffDur) {
        // A gap of 20000 is filled by pieces of 16384 and 3616; the limit also keeps each piece
        // within the 16-bit notatedDuration.
        const int32_t piece = std::min(staffDur - length, kLongestFiller);
        const int32_t index = frame.InsertEntries(1);
        TENTRY* filler = index >= 0 ? frame.GetEntry(index) : nullptr;
        // Without a new entry the length cannot grow, so the loop must end here; fillers added
        // earlier stay and still count.
        if (!filler)
            break;
        filler->SetElapsed(length);
        filler->actualDuration = piece;
        filler->notatedDuration = int16_t(piece > 32767 ? 32767 : piece);
        // Loops over a frame stop at the first entry that is not valid, so a filler needs this
        // flag to be seen.
        filler->flags = kEntryValid;
        filler->SetNoteCount(0);
        length += piece;
        added = true;
    }
    // Elapsed times are recalculated only when the frame has changed and has a nonzero id.
    if (added && frameId != 0)
        frame.CalcElapsedForFrame(frameId);
    return added;
}

// Clears manual offsets for grace notes, other entries or both, as the two switches select. It
// returns true only if a nonzero offset was actually cleared.
bool LTGRAF::ResetManualOffsets(bool nonGrace, bool grace)
{
    bool changed = false;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY* entry = GetEntry(i);
        if (!(entry->flags & kEntryValid))
            break;
        if (entry->posOffset == 0)
            continue;
        const bool isGrace = (entry->flags & kEntryGraceNote) != 0;
        if ((isGrace && grace) || (!isGrace && nonGrace)) {
            entry->posOffset = 0;
            changed = true;
        }
    }
    return changed;
}
