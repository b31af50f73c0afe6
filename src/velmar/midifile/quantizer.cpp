/*
 * Turns the played records of one measure into the entries of a frame and saves them.
 * PrepareMeasure first moves starts and ends onto the grid and settles records that collide;
 * QuantizeMeasure then walks the sorted list one start group at a time, cutting records into tied
 * pieces and filling the gaps with rests. While entries are made, each placed record is given its
 * entry index and note id, which MakeEntries needs afterwards to store lyrics, strings, note types
 * and performance data with the right note. Positions count from the start of the measure, and
 * INT_MAX stands for an open end or for no such point. Two file-wide variables carry the open
 * group and the last beat from call to call, so only one measure can be built at a time.
 */
#include "velmar/midifile/quantizer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/entry/key_table.h"
#include "velmar/midifile/notatable_piece.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/records/string_channels.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/text/lyric_assign.h"

namespace {

// The beat of the last entry made (beam breaks) and the end of the group
// being placed (0: none open).
int16_t g_lastEntryBeat = -1;
int16_t g_groupCursor = 0;

// MIDI keys of the middle staff line: B4 in the treble clef, D3 in the bass clef.
constexpr int16_t kTrebleMiddleKey = 71;
constexpr int16_t kBassMiddleKey = 50;
constexpr int16_t kBassClef = 3;

// Zero length is a meaning of its own here: PlaceGroup makes such records grace notes, and passes
// that look for sounding notes step over them.
bool QuantIsZeroLength(const CPTRRECORD& r)
{
    return r.start == r.end;
}

// The first record from `first` that starts later than c or is zero-length.
int32_t QuantSoundingEnd(CptrList& list, int32_t first)
{
    // Stops at the first zero-length record, so the sounding notes of a group have to come before
    // its graces. The answer is `first` itself when the group is nothing but graces.
    const int32_t n = list.CountRecords();
    const int32_t c = list.At(first)->start;
    int32_t k = first;
    while (k < n && list.At(k)->start == c && !QuantIsZeroLength(*list.At(k)))
        ++k;
    return k;
}

// The index just past the records that start together with `first`, or the record count for the
// last group. It looks at neighbours only, so the list has to be sorted by start.
int32_t QuantNextGroup(CptrList& list, int32_t first)
{
    const int32_t n = list.CountRecords();
    const int32_t c = list.At(first)->start;
    int32_t j = first;
    while (j < n && list.At(j)->start == c)
        ++j;
    return j;
}

// Rounds v to the nearest multiple of r, a value exactly between going up.
int32_t QuantRoundTo(int32_t v, int32_t r)
{
    // An open end stays open, and a step of 0 or less means there is no grid to round to.
    if (v == INT_MAX || r <= 0)
        return v;
    // With a step of 120, 179 is 59 above 120 and falls back to it, while 180 is 60 above and goes
    // on to 240.
    const int32_t half = r / 2;
    const int32_t below = (v / r) * r;
    return v - below >= half ? below + r : below;
}

// The result equals t exactly when t stands on a beat, which is how StretchToBeat tests a start.
int32_t QuantBeatStartAt(const TIMESIG& timeSig, int32_t t)
{
    return timeSig.GetVduOfBeat(timeSig.GetBeatAtVdu(t));
}

// Highest plus lowest key of the note entries of a range, relative to the
// staff's middle key; a range without notes counts 0.
int32_t QuantVoiceHeight(TGRAF& frame, int32_t from, int32_t to, int16_t middle)
{
    int32_t high = INT_MIN, low = INT_MAX;
    for (int32_t i = from; i < to; ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        if (!(e.flags & kEntryIsNote))
            continue;
        for (int16_t n = 0; n < e.noteCount; ++n) {
            // The pitch word still holds the MIDI key that AddEntryFromRecords put there, not a
            // staff step.
            high = std::max(high, int32_t(int16_t(e.notes[n].pitchWord)));
            low = std::min(low, int32_t(int16_t(e.notes[n].pitchWord)));
        }
    }
    // Keys 60 and 76 around middle key 71 give 5 and -11, so -6: the chord leans below the middle
    // line.
    return high == INT_MIN ? 0 : (high - middle) + (low - middle);
}

// Stems of two voices apart: the higher voice's up.
void AssignVoiceStems(TGRAF& frame, int16_t clef)
{
    const int16_t middle = clef == kBassClef ? kBassMiddleKey : kTrebleMiddleKey;
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        TENTRY& launcher = *frame.GetEntry(i);
        if (!(launcher.flags & kEntryLaunchesVoice2) || !(launcher.flags & kEntryIsNote))
            continue;
        // The voice-2 entries stand in one run right after the entry that launches them, so the
        // run's end closes the comparison.
        int32_t end = i + 1;
        while (end < count && (frame.GetEntry(end)->flags & kEntryInVoice2))
            ++end;
        const int32_t a = QuantVoiceHeight(frame, i, i + 1, middle);
        const int32_t b = QuantVoiceHeight(frame, i + 1, end, middle);
        // Equal heights leave the launcher's stem up. A second voice made only of rests counts 0,
        // so a launcher that leans below the middle line gets its stem down.
        const bool voice2Up = a < b;
        launcher.flags = voice2Up ? (launcher.flags & ~kEntryStemUp) : (launcher.flags | kEntryStemUp);
        for (int32_t k = i + 1; k < end; ++k) {
            TENTRY& e = *frame.GetEntry(k);
            e.flags = voice2Up ? (e.flags | kEntryStemUp) : (e.flags & ~kEntryStemUp);
        }
        // The loop's own step then lands on the first entry after the run.
        i = end - 1;
    }
}

// Steps a second voice's rests stand off the notes they sound under.
constexpr int16_t kVoice2RestOffset = 6;

// A second voice's rests stand clear of the voice-1 chord they sound under:
// six steps below its lowest note when its stem is up, six above its highest
// otherwise; each such rest gets one note at that place. The notes' pitches
// are still MIDI keys here.
void PlaceVoice2Rests(TGRAF& frame, const KeySpec& key)
{
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        const TENTRY& launcher = *frame.GetEntry(i);
        if (!(launcher.flags & kEntryLaunchesVoice2) || !(launcher.flags & kEntryIsNote) || launcher.noteCount <= 0)
            continue;
        int16_t high = INT16_MIN, low = INT16_MAX;
        for (int16_t n = 0; n < launcher.noteCount && n < kMaxEntryNotes; ++n) {
            high = std::max(high, int16_t(launcher.notes[n].pitchWord));
            low = std::min(low, int16_t(launcher.notes[n].pitchWord));
        }
        // Relies on the stem direction that AssignVoiceStems has set, so that has to run first.
        const bool up = (launcher.flags & kEntryStemUp) != 0;
        int16_t alteration = 0;
        const int16_t step = key.MidiKeyToDisplacement(up ? low : high, &alteration);
        // A stem-up chord whose lowest note is at step 2 puts the rest at step -4; a stem-down
        // chord whose highest note is at step 2 puts it at step 8.
        const int16_t place = int16_t(up ? step - kVoice2RestOffset : step + kVoice2RestOffset);
        int32_t k = i + 1;
        for (; k < count && (frame.GetEntry(k)->flags & kEntryInVoice2); ++k) {
            TENTRY& rest = *frame.GetEntry(k);
            if (rest.flags & kEntryIsNote)
                continue;
            rest.SetNoteCount(1);
            // The step goes above the low four bits, which stay 0, so the rest carries no
            // alteration.
            rest.notes[0] = {uint16_t(uint16_t(place) << 4), kNoteInUse | (uint32_t(kRestNoteId) << 16)};
        }
        i = k - 1;
    }
}

}  // namespace

// Forgetting the beat makes the next entry start a new beam, and forgetting the group makes
// PlaceGroup look up the group's end afresh.
void ResetQuantizerCursor()
{
    g_lastEntryBeat = -1;
    g_groupCursor = 0;
}

// ---- Preparation -------------------------------------------------------------------------

int CptrList::DropShortNotes()
{
    const int16_t minimum = GetQuantizeSettings().minimumNoteLength;
    int deleted = 0;
    // A minimum of 0 or less switches the filter off.
    if (minimum <= 0)
        return 0;
    for (int32_t i = 0; i < CountRecords();) {
        const CPTRRECORD& r = *At(i);
        // Taken in 64 bits, because an open end of INT_MAX less a negative start would overflow
        // 32.
        const int64_t length = int64_t(r.end) - r.start;
        // Records of exactly zero length stay, since they stand for graces or markers and not for
        // notes played too short.
        if (length != 0 && length < minimum) {
            // The next record has moved into this index, so i stays where it is.
            DeleteRecord(i);
            ++deleted;
        } else {
            ++i;
        }
    }
    return deleted;
}

// Gives chord notes released at nearly the same time a common end, so that small differences don't
// force a second voice or extra ties. A record can only be lengthened, and only to the end of the
// one before it, so the longer records have to come first. At resolution 120, ends of 480, 430 and
// 380 become 480, 480 and 430: no end travels further than one neighbour.
void CptrList::AlignChordEnds(int32_t resolution)
{
    const int32_t n = CountRecords();
    for (int32_t first = 0; first < n;) {
        const int32_t end = QuantNextGroup(*this, first);
        // Each end is compared with its neighbour's end as it was, read before that one changes.
        for (int32_t k = end - 1; k > first; --k) {
            const int32_t before = At(k - 1)->end;
            CPTRRECORD& r = *At(k);
            if (r.end <= before && before - r.end <= resolution / 2)
                r.end = before;
        }
        first = end;
    }
}

// Cuts a short note that runs slightly into the next chord, so the overlap isn't written as two
// voices. With beats of 1024 and a resolution of 256, a note from 0 to 300 before a chord at 256
// is cut to end at 256.
void CptrList::TrimBeforeNextChord(int32_t resolution, const TIMESIG& timeSig)
{
    const int32_t n = CountRecords();
    for (int32_t first = 0; first < n;) {
        const int32_t end = QuantNextGroup(*this, first);
        // The last group has no chord after it to run into.
        if (end >= n)
            break;
        const int32_t next = At(end)->start;
        for (int32_t k = end - 1; k >= first; --k) {
            CPTRRECORD& r = *At(k);
            if (r.end == INT_MAX)
                continue;
            const int32_t beat = timeSig.GetBeatAtVdu(r.start);
            const int32_t beatLength = timeSig.GetBeatDuration(beat);
            // The note has to begin and end in one beat and be shorter than half of it; longer
            // overlaps are taken as meant. The last test keeps the note from vanishing: with a
            // chord at 100 and a step of 256, an end cut to 100 would later round to 0, the note's
            // own start.
            if (beat == timeSig.GetBeatAtVdu(r.end) && r.end - r.start < beatLength / 2 && r.end > next &&
                next - r.start > resolution / 2)
                r.end = next;
        }
        first = end;
    }
}

// Lengthens a note that starts on a beat and is let go just before a later one. The start has to
// match the beat exactly, and it is tested before SnapToResolution moves it.
void CptrList::StretchToBeat(const TIMESIG& timeSig)
{
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD& r = *At(i);
        if (r.end == INT_MAX || QuantBeatStartAt(timeSig, r.start) != r.start)
            continue;
        const int32_t b = timeSig.GetVduOfBeat(timeSig.GetBeatAtVdu(r.end) + 1);
        // The gap has to be under a sixth of the span from the start to that beat. With beats of
        // 1024, a note from 0 to 900 lacks 124, less than 170, and is stretched to 1024; one
        // ending at 850 lacks 174 and stays.
        if (b - r.end < (b - r.start) / 6)
            r.end = b;
    }
}

// Rounds starts and ends independently, so a short note can lose its whole length: with a step of
// 256, a note from 10 to 100 becomes 0 to 0. What happens to it then depends on xpandMins in
// PrepareMeasure.
void CptrList::SnapToResolution(int32_t r)
{
    if (r <= 0)
        return;
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i)
        At(i)->start = QuantRoundTo(At(i)->start, r);
    for (int32_t i = 0; i < n; ++i)
        At(i)->end = QuantRoundTo(At(i)->end, r);
}

void CptrList::DropFrom(int32_t time)
{
    for (int32_t i = 0; i < CountRecords();) {
        // A record exactly at `time` goes too, since a start at the measure's duration already
        // belongs to the next measure.
        if (At(i)->start >= time)
            DeleteRecord(i);
        else
            ++i;
    }
}

void CptrList::DropBelowResolution()
{
    const int32_t resolution = GetQuantizeSettings().resolution;
    for (int32_t i = 0; i < CountRecords();) {
        const CPTRRECORD& r = *At(i);
        // A zero-length record with key 0 is no note, so the length rule doesn't apply to it.
        const bool marker = QuantIsZeroLength(r) && r.key == 0;
        if (!marker && (r.end == INT_MAX || int64_t(r.end) - r.start < resolution))
            DeleteRecord(i);
        else
            ++i;
    }
}

// Gives a note that is too short one full step. With a beat grid active the step is the distance
// to the next cell, which can differ from beat to beat; otherwise it is the resolution.
void CptrList::ExpandShortNotes()
{
    const int32_t resolution = GetQuantizeSettings().resolution;
    const int32_t n = CountRecords();
    if (IsBeatGridActive()) {
        const FQ_CHOP* chops = GridChops();
        for (int32_t i = 0; i < n; ++i) {
            CPTRRECORD& r = *At(i);
            const FQ_CHOP& cell = ChopCellAt(r.start);
            if (cell.from == INT_MAX)
                continue;
            // The cell is a reference into the grid's array, so its neighbour in memory is the
            // next cell. The test below leaves the note alone when there is no usable next cell.
            const FQ_CHOP& following = (&cell)[1];
            if (&cell >= chops + kGridChopCells || following.from == INT_MAX)
                continue;
            // The end is compared with where the next cell's range begins but set to that cell's
            // own position.
            if (r.end < following.from || r.end == INT_MAX)
                r.end = following.at;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Zero-length records count as short here too and come out one step long, so they are no
        // longer graces.
        CPTRRECORD& r = *At(i);
        if (r.end == INT_MAX || int64_t(r.end) - r.start < resolution)
            r.end = r.start + resolution;
    }
}

// Of records with the same start and key the first in list order stays, whatever the lengths.
// Later zero-length ones are kept, so a grace on the same key survives.
void CptrList::DropDuplicates()
{
    for (int32_t i = 0; i < CountRecords(); ++i) {
        // A copy, because deleting records from the list can move what a reference points to.
        const CPTRRECORD record = *At(i);
        for (int32_t k = i + 1; k < CountRecords();) {
            const CPTRRECORD& other = *At(k);
            if (other.start == record.start && other.key == record.key && !QuantIsZeroLength(other))
                DeleteRecord(k);
            else
                ++k;
        }
    }
}

namespace {

// The grid point after `at`: the beat grid's next cell, or a step of the
// resolution; INT_MAX when there is none.
int32_t NextGridPoint(int32_t at)
{
    if (IsBeatGridActive()) {
        const FQ_CHOP& cell = ChopCellAtPoint(at);
        // The last cell's neighbour holds INT_MAX as its position, so the end of the grid needs no
        // test of its own here.
        return cell.at == INT_MAX ? INT_MAX : (&cell)[1].at;
    }
    const int32_t resolution = GetQuantizeSettings().resolution;
    return resolution > 0 && at < INT_MAX - resolution ? at + resolution : INT_MAX;
}

bool SoundsAsNote(const CPTRRECORD& r)
{
    // Key 0 is no pitch, and a record tied from before continues an earlier note, so neither
    // counts as a new hit.
    return r.key != 0 && !QuantIsZeroLength(r) && !(r.noteWord & kCptrTiedFromBefore);
}

}  // namespace

bool CptrList::KeyStartsAt(int16_t key, int32_t at) const
{
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        const CPTRRECORD& r = GetItems()[i];
        // A zero-length record doesn't occupy the point, since it will be a grace before whatever
        // is written there.
        if (r.start == at && r.key == key && !QuantIsZeroLength(r))
            return true;
    }
    return false;
}

// Resolves the first pair of sounding records that share a start and a key, then returns true. It
// stops after one pair because a moved start breaks the sort order this search depends on; the
// caller sorts and calls again until nothing is found.
bool CptrList::SeparateOneRepeatedOnset(int32_t measureDuration)
{
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t k = i + 1; k < n && At(k)->start == At(i)->start; ++k) {
            if (At(k)->key != At(i)->key || !SoundsAsNote(*At(i)) || !SoundsAsNote(*At(k)))
                continue;
            // Which was played first; at equal times the list's first.
            const bool firstIsLater = At(i)->playedStart > At(k)->playedStart;
            CPTRRECORD& later = *At(firstIsLater ? i : k);
            CPTRRECORD& earlier = *At(firstIsLater ? k : i);
            const int32_t point = later.start;
            const int64_t earlierOff = std::llabs(int64_t(earlier.playedStart) - point);
            const int64_t laterOff = std::llabs(int64_t(later.playedStart) - point);
            // A hit played before the measure, or farther from the point than
            // the one after it, is a grace before that one (a flam); else the
            // later hit takes the next grid point when that is free.
            const int32_t next = NextGridPoint(point);
            // For hits on point 480 played at 430 and 490, the distances are 50 and 10, so the
            // first is a flam. Played at 478 and 530 they are 2 and 50, so the second moves to the
            // next grid point.
            const bool flam = earlier.playedStart < 0 || earlierOff > laterOff;
            if (!flam && next < measureDuration && !KeyStartsAt(later.key, next)) {
                later.start = next;
                const int32_t end = later.end;
                // The move can put the start at or past the old end. The note then gets one grid
                // step, cut at the barline.
                if (end != INT_MAX && end <= next) {
                    const int32_t after = NextGridPoint(next);
                    later.end = after < measureDuration ? after : measureDuration;
                }
            } else {
                // The earlier hit turns into a grace. This branch also takes pairs whose next
                // point is occupied or past the barline. With no length left the record no longer
                // sounds, so the same pair isn't found again.
                earlier.end = earlier.start;
                earlier.noteWord &= ~kCptrTiedForward;
            }
            return true;
        }
    }
    return false;
}

// Brings back notes that were played inside the measure but rounded onto the barline or beyond.
// They go to the last grid point before the barline, where they can still be written.
void CptrList::KeepNotesBeforeBarline(int32_t measureDuration)
{
    int32_t last = INT_MAX;
    if (IsBeatGridActive()) {
        last = ChopCellAtPoint(measureDuration - 1).at;
    } else if (const int32_t resolution = GetQuantizeSettings().resolution; resolution > 0) {
        // For a measure of 4096 and a step of 256 this is 4095 / 256 = 15 steps, so 3840.
        last = (measureDuration - 1) / resolution * resolution;
    }
    if (last == INT_MAX || last < 0 || last >= measureDuration)
        return;
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD& r = *At(i);
        // A note actually played at or after the barline is left where it is, for DropFrom to
        // remove.
        if (r.key == 0 || r.start < measureDuration || r.start == INT_MAX || r.playedStart >= measureDuration)
            continue;
        r.start = last;
        const int32_t end = r.end;
        // The old end stays only if it lies after the new start and inside the measure; otherwise
        // the note lasts to the barline.
        r.end = end > last && end <= measureDuration ? end : measureDuration;
    }
}

void CptrList::SeparateRepeatedOnsets(int32_t measureDuration)
{
    SortByStart(0);
    // Each pass separates one pair; a list has at most as many pairs as records.
    for (int32_t guard = CountRecords(); guard > 0 && SeparateOneRepeatedOnset(measureDuration); --guard)
        SortByStart(0);
}

// Sets each hit's end to the next later hit, the end of its beat or the barline, whichever comes
// first. With beats of 1024, hits at 0 and 256 followed by one at 2048 end at 256 and 1024, and
// the second beat is left to rests.
void CptrList::HoldHitsToNextHit(int32_t measureDuration, const TIMESIG& timeSig)
{
    // A drum's sound does not last: what comes over the barline is no note.
    for (int32_t i = 0; i < CountRecords();) {
        if (At(i)->key != 0 && (At(i)->noteWord & kCptrTiedFromBefore))
            DeleteRecord(i);
        else
            ++i;
    }
    SortByStart(0);
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD& r = *At(i);
        if (r.key == 0 || QuantIsZeroLength(r))
            continue;
        const int32_t start = r.start;
        int32_t next = measureDuration;
        for (int32_t k = i + 1; k < n; ++k) {
            // Hits on the same start are passed over, so the notes of a chord all get the same
            // end.
            if (At(k)->key != 0 && At(k)->start > start) {
                next = At(k)->start;
                break;
            }
        }
        const int32_t beatEnd = timeSig.GetVduOfBeat(timeSig.GetBeatAtVdu(start) + 1);
        const int32_t end = std::min({next, beatEnd > start ? beatEnd : measureDuration, measureDuration});
        if (end > start)
            r.end = end;
        r.noteWord &= ~kCptrTiedForward;
    }
}

// Brings the records of one measure onto the grid. The order matters: positions are settled first,
// then what falls outside the measure goes, then short lengths are handled, and only then are
// equal hits separated, because expansion and rounding decide where records meet.
void CptrList::PrepareMeasure(int16_t measure, int32_t measureDuration, const TIMESIG& timeSig, bool keepShortNotes)
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    if (!keepShortNotes)
        DropShortNotes();
    bool rounding = true;
    if (settings.fqMode != 0 && GridBeats() && GridBeats()[0].beatStart != INT_MAX) {
        if (GridMeasure() != measure) {
            // The grid was worked out for another measure. Marking its first beat as empty retires
            // it, and plain rounding takes over.
            GridBeats()[0].beatStart = INT_MAX;
        } else {
            ApplyBeatGrid(measureDuration);
            rounding = false;
        }
    }
    if (rounding && settings.resolution != 0) {
        SortByStart(0);
        AlignChordEnds(settings.resolution);
        TrimBeforeNextChord(settings.resolution, timeSig);
        StretchToBeat(timeSig);
        SnapToResolution(settings.resolution);
    }
    // Has to come before DropFrom, which would otherwise delete the notes that rounding pushed
    // onto the barline.
    KeepNotesBeforeBarline(measureDuration);
    DropFrom(measureDuration);
    // Lengths are judged after snapping. A value of 1 removes what came out shorter than a step, 2
    // lengthens it, and any other value leaves it, so a note rounded to nothing becomes a grace.
    if (settings.xpandMins == 1)
        DropBelowResolution();
    else if (settings.xpandMins == 2)
        ExpandShortNotes();
    SeparateRepeatedOnsets(measureDuration);
    SortByStart(0);
}

// ---- Entries -----------------------------------------------------------------------------

int16_t AddEntryFromRecords(TGRAF& frame, CptrList* list, int16_t first, int16_t last, int32_t time,
                            int32_t duration, int kind, bool rest, const TIMESIG& timeSig)
{
    TENTRY entry;
    entry.elapsed = time;
    // A duration of 0 asks for a grace note: it takes no time in the measure but still needs a
    // written value to be drawn with.
    if (duration == 0) {
        entry.actualDuration = 0;
        entry.notatedDuration = kQuantGraceDisplayed;
        entry.flags |= kEntryGraceNote | kEntryStemUp;
    } else {
        entry.actualDuration = duration;
        entry.notatedDuration = int16_t(duration);
    }
    if (kind == kQuantEntryLaunchesVoice2)
        entry.flags |= kEntryLaunchesVoice2;
    else if (kind == kQuantEntryVoice2)
        entry.flags |= kEntryInVoice2;
    entry.flags |= kEntryValid;
    const int16_t beat = int16_t(timeSig.GetBeatAtVdu(time));
    // The first entry made in a beat starts a new beam. A grace counts as well, so the main note
    // after it in the same beat carries no break.
    if (beat != g_lastEntryBeat) {
        entry.flags |= kEntryBeamBreak;
        g_lastEntryBeat = beat;
    }
    if (!rest && list) {
        entry.flags |= kEntryIsNote;
        entry.splitSource = list->At(first)->sourceEntry;
        // A chord takes at most kQuantChordNotes records; those beyond the limit get neither a
        // note nor a link to the entry.
        const int16_t end = int16_t(std::min<int32_t>(last, first + kQuantChordNotes));
        entry.SetNoteCount(int16_t(end - first));
        for (int16_t k = first, n = 0; k < end; ++k, ++n) {
            const CPTRRECORD& r = *list->At(k);
            entry.notes[n].pitchWord = uint16_t(r.key);
            // Note ids count from 1 and sit from bit 16 up. The record's other bits, such as its
            // ties, are carried over.
            entry.notes[n].noteWord = (r.noteWord & ~kNoteIdMask) | kNoteInUse | (uint32_t(n + 1) << 16);
        }
    } else if (!(entry.flags & kEntryInVoice2)) {
        // Rests of the second voice are left out here because PlaceVoice2Rests gives them a place
        // of their own.
        entry.flags |= kEntryRestAtLayerPosition;
    }
    const int32_t index = frame.AppendEntryCopy(entry);
    if (index < 0)
        return int16_t(-1);
    if (!rest && list) {
        const int16_t end = int16_t(std::min<int32_t>(last, first + kQuantChordNotes));
        for (int16_t k = first, n = 0; k < end; ++k, ++n) {
            // The link back from the record to its note, by which MakeEntries later finds where a
            // lyric or a string belongs.
            list->At(k)->entryIndex = int16_t(index);
            list->At(k)->noteId = int16_t(n + 1);
        }
    }
    return int16_t(index + 1);
}

// Cuts the records of a group that sound past t into two tied pieces, and returns the index just
// past the pieces ending at t, or -1 when there was nothing to cut. With ends 1024 and 512 and t =
// 512, the first is cut, its copy runs from 512 to 1024, and the answer is first + 2.
int32_t CptrList::SplitRecordsAt(int32_t first, int32_t t)
{
    const int32_t c = At(first)->start;
    if (c >= t)
        return -1;
    // The counts below are used as index ranges, which holds only if the records ending after t
    // come first, followed by those ending at t.
    SortByStart(first);
    const int32_t n = CountRecords();
    int32_t after = 0, at = 0;
    for (int32_t k = first; k < n && At(k)->start == c; ++k) {
        if (At(k)->end > t)
            ++after;
        else if (At(k)->end == t)
            ++at;
    }
    if (after == 0)
        return -1;
    if (!DuplicateRecords(after, first, first + after + at))
        return -1;
    for (int32_t k = 0; k < after; ++k) {
        CPTRRECORD& kept = *At(first + k);
        CPTRRECORD& copy = *At(first + after + at + k);
        kept.end = t;
        kept.noteWord |= kCptrTiedForward;
        copy.start = t;
        copy.noteWord |= kCptrTiedFromBefore;
    }
    // Records starting between the group and t may stand before the copies, so the order is
    // restored. The kept pieces all end at t and stay at the front, so the returned index still
    // closes them.
    SortByStart(first);
    return first + after + at;
}

// Decides how much of a group goes into one entry when no held note is sounding: the whole group,
// a tied first piece of it, or only the longest notes with a second voice under them. Returns the
// index past the records the entry takes.
int32_t CptrList::QuantizeGroupEnd(int32_t first, int32_t blockEnd, int32_t groupEnd, int32_t nextStart,
                                   int32_t measureDuration, const TIMESIG& timeSig)
{
    CPTRRECORD& head = *At(first);
    const int32_t c = head.start, d = head.end;
    const int32_t l = c + FirstNotatablePiece(c, d, measureDuration, timeSig, true, 0);
    const int32_t shortest = At(groupEnd - 1)->end;
    // Something ends or starts before the head's first written piece is over, so one voice can't
    // show both. For a head from 0 to 2048 over a note from 0 to 1024, the head launches voice 2
    // and the entry takes only the records sharing its end.
    if (shortest < l || nextStart < l) {
        head.splitMark = kQuantEntryLaunchesVoice2;
        return blockEnd;
    }
    // No record ends before l and none after d, so here they all end together and fit in one
    // entry.
    if (l == d)
        return groupEnd;
    const int32_t cut = SplitRecordsAt(first, l);
    return cut < 0 ? groupEnd : cut;
}

// Places a group that starts while a longer note is held. It becomes part of voice 2 and may not
// run past the next group, its own shortest note or the end of the held note; what sounds longer
// is cut and tied.
int32_t CptrList::FitIntoHeldNote(int32_t first, int32_t groupEnd, int32_t pending, int32_t measureDuration,
                                  const TIMESIG& timeSig)
{
    const int32_t c = At(first)->start;
    const int32_t j = QuantNextGroup(*this, first);
    const int32_t nextStart = j < CountRecords() ? At(j)->start : INT_MAX;
    const int32_t limit = std::min({nextStart, At(groupEnd - 1)->end, pending});
    const int32_t e = c + FirstNotatablePiece(c, limit, measureDuration, timeSig, true, 0);
    int32_t answer = groupEnd;
    if (e > c && e < At(first)->end) {
        const int32_t cut = SplitRecordsAt(first, e);
        if (cut >= 0)
            answer = cut;
    }
    // Marked after the cut, because SplitRecordsAt sorts again and the mark has to be on the
    // record that leads the group now.
    At(first)->splitMark = kQuantEntryVoice2;
    return answer;
}

// Makes one entry from the group at `first`, after its graces, and returns the index to go on
// from. A group that needs two voices takes two calls: the first places the longest notes and sets
// *pending to their end, the second finds *pending beyond the start and puts the rest into voice
// 2.
int32_t CptrList::PlaceGroup(int32_t first, TGRAF& frame, int32_t* pending, int32_t measureDuration,
                             const TIMESIG& timeSig)
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t c = At(first)->start;
    // A cursor at or before `first` belongs to no open group, so this is the group's first call.
    // Only then are its graces made, as one chord ahead of the main entry.
    if (g_groupCursor <= first) {
        g_groupCursor = int16_t(QuantSoundingEnd(*this, first));
        const int32_t j = QuantNextGroup(*this, first);
        if (g_groupCursor < j)
            AddEntryFromRecords(frame, this, int16_t(g_groupCursor), int16_t(j), c, 0,
                                *pending != INT_MAX ? kQuantEntryLaunchesVoice2 : kQuantEntryPlain, false, timeSig);
    }
    int32_t j = QuantNextGroup(*this, first);
    // Nothing but graces in this group, and they are already placed.
    if (g_groupCursor == first) {
        g_groupCursor = 0;
        return j;
    }
    const int32_t d = At(first)->end;
    const int32_t nextStart = j < CountRecords() ? At(j)->start : INT_MAX;
    // Without a second voice the chord takes the end of its longest note, and then stops where the
    // next group starts. Neither condition that makes QuantizeGroupEnd launch voice 2 can then
    // arise.
    if (settings.noVoice2) {
        for (int32_t k = first; k < g_groupCursor; ++k)
            At(k)->end = d;
        if (nextStart < d) {
            for (int32_t k = first; k < j; ++k) {
                CPTRRECORD& r = *At(k);
                if (r.end > nextStart) {
                    r.end = nextStart;
                    // The note now stops inside the measure, so it can't be tied onward.
                    r.noteWord &= ~kCptrTiedForward;
                }
            }
        }
    }
    int32_t blockEnd = first;
    while (blockEnd < g_groupCursor && At(blockEnd)->end == At(first)->end)
        ++blockEnd;
    int32_t answer;
    if (*pending == INT_MAX || c >= *pending) {
        // The held note's end is remembered only when voice 2 was launched; until that time later
        // groups go through FitIntoHeldNote.
        answer = QuantizeGroupEnd(first, blockEnd, g_groupCursor, nextStart, measureDuration, timeSig);
        *pending = At(first)->splitMark == kQuantEntryLaunchesVoice2 ? At(first)->end : INT_MAX;
    } else {
        answer = FitIntoHeldNote(first, g_groupCursor, *pending, measureDuration, timeSig);
    }
    // A cut moved the copies behind the group: the group's end is found again.
    g_groupCursor = int16_t(std::max<int32_t>(QuantSoundingEnd(*this, first), answer));
    const CPTRRECORD& head = *At(first);
    AddEntryFromRecords(frame, this, int16_t(first), int16_t(answer), c, head.end - head.start, head.splitMark, false,
                        timeSig);
    if (answer >= g_groupCursor) {
        g_groupCursor = 0;
        return QuantNextGroup(*this, first);
    }
    // The remaining records have the same start as this entry, so the next call goes on with them
    // at once and the group stays open.
    return answer;
}

// Writes rests from the end of the previous entry to the start of the next group, or to the
// barline when no group is left. Returns false when there is no further group or a gap can't be
// written, which ends BuildEntries.
bool CptrList::FillRests(TGRAF& frame, int32_t previous, int32_t next, int32_t* pending, int32_t measureDuration,
                         const TIMESIG& timeSig)
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    if (next < 0 || next > CountRecords())
        return false;
    bool dots = timeSig.HasDottedBeats() ? settings.dottedRestsInCompound : settings.dottedRestsAreLegal;
    const int32_t f = next < CountRecords() ? At(next)->start : INT_MAX;
    int32_t t = 0;
    if (previous >= 0) {
        const CPTRRECORD& p = *At(previous);
        // Voice 2 begins together with the note that launches it, so its first gap is measured
        // from that note's start.
        t = p.splitMark == kQuantEntryLaunchesVoice2 ? p.start : p.end;
    }
    while (t < std::min(measureDuration, f)) {
        // A rest may not cross the end of the held note, because it belongs to voice 2 before that
        // point and to the main voice after it. If a note is held to 2048 and the second voice
        // stops at 1024 with nothing following, one part fills 1024 to 2048 and the next starts at
        // 2048.
        const int32_t g = (t < *pending && *pending < f) ? *pending : std::min(f, measureDuration);
        int32_t length = FirstNotatablePiece(t, g, measureDuration, timeSig, dots, 1);
        // When the span has no undotted value, a dotted rest is better than giving up on the
        // measure.
        if (length <= 0 && !dots)
            length = FirstNotatablePiece(t, g, measureDuration, timeSig, true, 1);
        if (length <= 0)
            return false;
        int kind = kQuantEntryPlain;
        if (t < *pending && *pending != INT_MAX)
            kind = kQuantEntryVoice2;
        AddEntryFromRecords(frame, nullptr, 0, 0, t, length, kind, true, timeSig);
        t += length;
        if (*pending != INT_MAX && t >= *pending)
            *pending = INT_MAX;
    }
    if (*pending != INT_MAX && t >= *pending)
        *pending = INT_MAX;
    return f != INT_MAX;
}

// Alternates rests and groups: each pass fills the gap before `next` and then places that group.
// The last FillRests call pads the measure to its end and stops the loop.
void CptrList::BuildEntries(TGRAF& frame, int32_t measureDuration, const TIMESIG& timeSig)
{
    int32_t previous = -1, next = 0, pending = INT_MAX;
    g_groupCursor = 0;
    // Splitting adds records while the loop runs, so the number of passes is bounded.
    for (int32_t guard = 0; guard < 4 * kMainCptrListRecords + 64; ++guard) {
        if (!FillRests(frame, previous, next, &pending, measureDuration, timeSig))
            break;
        previous = next;
        next = PlaceGroup(previous, frame, &pending, measureDuration, timeSig);
    }
    g_groupCursor = 0;
}

void CptrList::QuantizeMeasure(int16_t /*staff*/, int16_t /*measure*/, int16_t clef, TGRAF& frame, bool spell,
                               int32_t measureDuration, const TIMESIG& timeSig, const KeySpec& keySpec)
{
    frame.Empty();
    SortByStart(0);
    g_lastEntryBeat = -1;
    BuildEntries(frame, measureDuration, timeSig);
    if (frame.GetEntryCount() > 0) {
        frame.SetClefInRange(clef, 0, INT_MAX);
        if (spell)
            ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &keySpec);
        AssignVoiceStems(frame, clef);
        // After AssignVoiceStems, whose stems decide on which side of the chord the rests go.
        PlaceVoice2Rests(frame, keySpec);
    }
    // Comes last because the stem and rest steps above read the notes as MIDI keys.
    frame.RespellNotesForKey(&keySpec);
}

int CptrList::MakeEntries(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, int16_t clef,
                          int32_t /*measureDuration*/, bool keepUnsaved, int32_t /*limit*/,
                          EarlierFrameEntries* earlier, const StaffSpec* staffSpec)
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t count = frame.GetEntryCount();
    bool anyNote = false;
    for (int32_t i = 0; i < count; ++i)
        anyNote = anyNote || (frame.GetEntry(i)->flags & kEntryIsNote);
    // A frame holding only rests is not worth saving, and the measure is left as it was.
    if (count == 0 || !anyNote)
        return 0;
    const int32_t n = CountRecords();
    // Lyrics need the record passes too, or the syllables read with the
    // notes would be lost.
    const bool lyrics = settings.lyricsFromRecords;
    // A tablature staff takes each note's string from the channel it was
    // played on (when strings are told by channel); a percussion staff
    // takes its note types from the percussion map the staff plays.
    std::optional<StaffSpec> own;
    if (!staffSpec)
        own.emplace(staff, measure, 0);
    const StaffSpec& spec = staffSpec ? *staffSpec : *own;
    const bool percussion = (spec.record.flagsA & kStaffFlagPercussion) != 0;
    const bool tablature = !percussion && (spec.record.flagsA & kStaffFlagTablature) != 0 && IsPerStringValueEnabled();
    int32_t strings = 0;
    if (tablature)
        strings = FretInstrument(spec.record.fretInstId).rec.noOfStrings;
    const int16_t layerChannel = percussion ? GetStaffPlaybackValue(staff, layer) : int16_t(-1);
    // Per record: its string, or its note type; 0 for none.
    std::vector<int32_t> noteDetail(size_t(std::max<int32_t>(n, 0)), 0);
    const bool recordPasses = settings.captureVelocity || settings.captureDurations || lyrics || tablature || percussion;
    if (recordPasses) {
        for (int32_t i = 0; i < n; ++i) {
            const CPTRRECORD& r = *At(i);
            // Records that got no entry, such as those beyond the chord limit, have nothing to
            // attach details to.
            if (r.entryIndex < 0 || r.entryIndex >= count)
                continue;
            TENTRY& e = *frame.GetEntry(r.entryIndex);
            // The flags have to be on the entry before SaveTGF stores it, although the lyrics and
            // note details themselves are written afterwards.
            if (lyrics && r.hasLyric)
                e.flags |= kEntryHasLyrics;
            if (tablature) {
                const int32_t string = FindStringForChannel(r.channel);
                if (string >= 1 && string <= strings)
                    noteDetail[size_t(i)] = string;
            } else if (percussion) {
                noteDetail[size_t(i)] = MapPercussionNote(r.channel, layerChannel, r.playedKey);
            }
            if (noteDetail[size_t(i)] != 0)
                e.flags |= kEntryHasNoteDetails;
            const bool velocity = settings.captureVelocity && r.velocity != settings.defaultVelocity;
            // Only the outer ends of a tied chain are compared with the playing. The joins in
            // between were made by splitting, so a difference there says nothing about the
            // performance.
            const bool moved = settings.captureDurations &&
                               ((!(r.noteWord & kCptrTiedFromBefore) && r.start != r.playedStart) ||
                                (!(r.noteWord & kCptrTiedForward) && r.end != r.playedEnd));
            if (velocity || moved)
                e.flags |= kEntryHasPerformanceData;
        }
    }
    GFHOLD holder;
    if (holder.Load(uint16_t(staff), uint16_t(measure))) {
        // The measure gets a single clef, so an existing holder loses its clef list together with
        // the flags that go with it.
        holder.DeleteClefList();
        holder.clef = clef;
        holder.flag &= uint16_t(~(kFrameHolderHasClefList | kFrameHolderFramesShared | kFrameHolderClefShown));
        holder.Save(uint16_t(staff), uint16_t(measure));
    } else {
        holder.clef = clef;
    }
    if (IsBeatGridActive())
        BuildTuplets(frame, clef, staff, measure);
    // The key reads the same staff spec (nothing here changes the staff or
    // its styles); a staff 0 reads the measure's key alone.
    const KeySpec key(staff, measure, staff != 0 ? &spec : nullptr);
    frame.SortAllNotesForKey(&key);
    frame.CalcElapsedAndDurations(0);
    frame.RebeamToTimeSig(TIMESIG(staff, measure), 0, INT_MAX, false, false);
    // The caller wants the finished frame only: the entries and their details stay unstored, while
    // a holder that already existed has been updated above.
    if (keepUnsaved)
        return frame.GetEntryCount();
    // In the last measure (each measure a file import writes, while it is
    // the last) no later frame can hold an entry to link to: the save is
    // told so, instead of stepping through the staff's later holders to
    // find none.
    const LaterFrameEntries noLaterFrames;
    const LaterFrameEntries* later = measure == GetMeasSpecCount() ? &noLaterFrames : nullptr;
    // The details below are filed under entry numbers, so this save has to come before them.
    SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0, later, earlier);
    bool percussionChanged = false;
    if (recordPasses) {
        // The notes of a chord carry the same syllable: one assignment each.
        int32_t lastLyricEntry = -1;
        int16_t lastLyricType = 0, lastLyricNumber = 0, lastSyllable = 0;
        for (int32_t i = 0; i < n; ++i) {
            const CPTRRECORD& r = *At(i);
            if (r.entryIndex < 0 || r.entryIndex >= frame.GetEntryCount())
                continue;
            const TENTRY& e = *frame.GetEntry(r.entryIndex);
            // Sorting can change a note's position in the chord, so it is looked up by id; an
            // entry without a number can't own any details.
            if (e.IndexOfNoteId(r.noteId) < 0 || e.entryNumber == 0)
                continue;
            if (lyrics && r.hasLyric) {
                const bool same = lastLyricEntry == e.entryNumber && lastLyricType == r.lyricType &&
                                  lastLyricNumber == r.lyricNumber && lastSyllable == r.syllable;
                if (!same) {
                    LyricAssign assign;
                    assign.rawTextNum = int16_t(r.lyricNumber & kLyricTextNumberMask);
                    assign.syll = r.syllable;
                    SaveLyricAssign(assign, uint16_t(r.lyricType), e.entryNumber, kLyricAssignAppend, false);
                    lastLyricEntry = e.entryNumber;
                    lastLyricType = r.lyricType;
                    lastLyricNumber = r.lyricNumber;
                    lastSyllable = r.syllable;
                }
            }
            if (noteDetail[size_t(i)] != 0 && tablature) {
                TABALTER alter;
                alter.noteId = r.noteId;
                alter.string = int16_t(noteDetail[size_t(i)]);
                alter.Save(e.entryNumber);
            } else if (noteDetail[size_t(i)] != 0) {
                PercNoteCode code;
                code.noteType = uint16_t(noteDetail[size_t(i)]);
                SavePercNoteCodeForNote(code, e.entryNumber, uint16_t(r.noteId));
                percussionChanged = true;
            }
            if (!(e.flags & kEntryHasPerformanceData))
                continue;
            PerformanceData data;
            data.noteId = r.noteId;
            if (settings.captureVelocity)
                data.velocityOffset = int16_t(r.velocity - settings.defaultVelocity);
            // Only the piece that begins a tied chain gets a start offset. Played at 1010 and
            // written at 1024, it stores -14.
            if (settings.captureDurations && !(r.noteWord & kCptrTiedFromBefore))
                data.startOffset = int16_t(r.playedStart - e.elapsed);
            // Likewise only the last piece gets an end offset. An entry from 1024 lasting 1024
            // whose key was released at 2000 stores -48; an open end stores none.
            if (settings.captureDurations && !(r.noteWord & kCptrTiedForward) && r.playedEnd != INT_MAX)
                data.endOffset = int16_t(r.playedEnd - e.elapsed - e.actualDuration);
            // A record of three zeros would say nothing, so it isn't written. This happens for a
            // note that shares its entry with another whose timing or velocity differs.
            if (data.velocityOffset != 0 || data.startOffset != 0 || data.endOffset != 0)
                SavePerformanceData(&data, e.entryNumber, kPerformanceDataNewIncident);
        }
    }
    // Percussion notes stand in the order their note types give them.
    if (percussionChanged) {
        frame.SortAllNotesForKey(&key);
        SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0,
                measure == GetMeasSpecCount() ? &noLaterFrames : nullptr, earlier);
    }
    return frame.GetEntryCount();
}
