#include "stv/wizards/range_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "stv/wizards/config_files.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/maps/transpose_options.h"
#include "zalib/ini_store.h"

namespace {

constexpr const char* kRangeCheckNoRange = "void";
// Shifts count diatonic steps, so seven of them make an octave, which is 12 MIDI keys.
constexpr int16_t kRangeCheckOctave = 7;
// The empty low lies above the empty high, so the first note replaces both. Notes that were never
// found also pass CompareRange as fitting, since 32767 is below no limit and -32768 above none.
constexpr int16_t kRangeCheckEmptyLow = 32767;
constexpr int16_t kRangeCheckEmptyHigh = -32768;
constexpr int kRangeCheckMostOctaves = 4;
constexpr int kRangeCheckFurtherOctaves = 2;
constexpr int16_t kRangeCheckLayers = 4;

// Reads one end of the range. The value may be a comma list with one number per range, from which
// rangeIndex picks; a missing key, the text "void" or a list without items gives the open value
// instead.
int16_t RangeCheckEnd(const zaLib::IniStore& store, const zaLib::CharString& section, const char* key,
                 int32_t rangeIndex, int16_t open)
{
    const zaLib::CharString value = store.GetValue(section, key, kRangeCheckNoRange);
    if (std::strcmp(value.GetText(), kRangeCheckNoRange) == 0)
        return open;
    STVLIST<zaLib::CharString> items;
    SplitCommaList(value.GetText(), items);
    if (items.GetCount() == 0)
        return open;
    // An index past the list takes its last item: with "40,45" an index of 5 yields 45, and a
    // negative one yields 40.
    const int32_t index = std::clamp(rangeIndex, int32_t(0), items.GetCount() - 1);
    return int16_t(std::atoi(items.GetItems()[index].GetText()));
}

// The notes of one layer's frame, every note entry or only those starting in
// [from, to).
void RangeCheckWiden(int16_t staff, int16_t measure, int16_t layer, int32_t from, int32_t to, int16_t* low,
                  int16_t* high, int32_t* shortest)
{
    KeySpec key;
    key.SetKey(uint16_t(GetKeyAtStaffMeas(staff, measure)), false);
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    TGRAF frame;
    // With no frame the caller's values stay as they were, so an empty layer adds nothing to the
    // range.
    if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, percussion, false, &key) == 0)
        return;
    // Every entry of the frame is looked at, the last one of the measure
    // too: a note there is as much out of range as any other.
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry || (entry->flags & kEntryIsNote) == 0)
            continue;
        // The start of an entry decides: a note held over from before the window is not counted,
        // and one starting exactly at its end belongs to the next window.
        if (entry->elapsed < from || entry->elapsed >= to)
            continue;
        const PitchContext context(&key, *entry);
        for (int16_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
            const int16_t midi = NoteToMidiKey(&key, entry->notes[n], context);
            *low = std::min(*low, midi);
            *high = std::max(*high, midi);
        }
        // Entries without a positive duration still widen the range but cannot become the
        // shortest.
        if (shortest && entry->actualDuration > 0)
            *shortest = std::min(*shortest, entry->actualDuration);
    }
}

}  // namespace

// Covers both end measures in full, from position 0 of the first to the end of the last.
EREGION StaffMeasuresRegion(int16_t staff, int16_t first, int16_t last)
{
    return EREGION(0, staff, first, 0, staff, last, kEndOfMeasure);
}

// Positive steps go up, negative ones down. The score itself changes here, so the next measurement
// already sees the moved notes.
void ShiftRegionDiatonic(const EREGION& region, int16_t steps)
{
    TransposeOptions options;
    options.diatonicSteps = steps;
    TransposePercussionNotes(region, options, 0);
}

// Either pointer may be null when only one end is wanted. An end left open gets the int16_t limit,
// which no note can pass, so that side never counts as outside.
void SCRangeCheck::GetInstrumentRange(const zaLib::IniStore& store, const zaLib::CharString& section, int16_t* low,
                                      int16_t* high, int32_t rangeIndex)
{
    if (low)
        *low = RangeCheckEnd(store, section, kRangeLowKey, rangeIndex, -32768);
    if (high)
        *high = RangeCheckEnd(store, section, kRangeHighKey, rangeIndex, 32767);
}

void SCRangeCheck::GetNoteRangeInMeasure(int16_t staff, int16_t measure, int16_t layer, int16_t* low, int16_t* high)
{
    *low = kRangeCheckEmptyLow;
    *high = kRangeCheckEmptyHigh;
    RangeCheckWiden(staff, measure, layer, INT32_MIN, INT32_MAX, low, high, nullptr);
}

// Beats are counted from 0: with a duration of 1024, beat 2 covers the starts from 2048 up to but
// not including 3072.
void SCRangeCheck::GetNoteRangeInBeat(int16_t staff, int16_t measure, int16_t layer, int32_t beatIndex,
                                      int32_t beatDuration, int16_t* low, int16_t* high, int32_t* shortest)
{
    *low = kRangeCheckEmptyLow;
    *high = kRangeCheckEmptyHigh;
    *shortest = INT32_MAX;
    RangeCheckWiden(staff, measure, layer, beatIndex * beatDuration, (beatIndex + 1) * beatDuration, low, high,
                 shortest);
    // The search value must not reach the caller as a duration, so a beat without a timed note
    // reports 0.
    if (*shortest == INT32_MAX)
        *shortest = 0;
}

// A first or last measure of 0 stands for the start or the end of the document. Low and high come
// back crossed when no note is found.
void SCRangeCheck::GetNoteRangeInRegion(int16_t staff, int16_t* low, int16_t* high, int16_t firstMeasure,
                                        int16_t lastMeasure)
{
    *low = kRangeCheckEmptyLow;
    *high = kRangeCheckEmptyHigh;
    const int16_t first = firstMeasure == 0 ? int16_t(1) : firstMeasure;
    const int16_t last = lastMeasure == 0 ? GetMeasureCount() : lastMeasure;
    // When only the active layer is shown, the other layers have no say in the result.
    const bool onlyCurrent = GetShowActiveLayerOnly();
    for (int16_t measure = first; measure <= last && measure > 0; ++measure) {
        for (int16_t layer = 0; layer < kRangeCheckLayers; ++layer) {
            if (onlyCurrent && layer != GetCurrentLayer())
                continue;
            RangeCheckWiden(staff, measure, layer, INT32_MIN, INT32_MAX, low, high, nullptr);
        }
        // Leaves before the counter could pass the largest int16_t and turn negative.
        if (measure == INT16_MAX)
            break;
    }
}

// Both limits belong to the range. For an instrument from 55 to 96, notes from 55 to 96 fit, 50 to
// 90 are too low, and 50 to 100 are outside on both sides.
int16_t SCRangeCheck::CompareRange(int16_t instrumentLow, int16_t instrumentHigh, int16_t noteLow, int16_t noteHigh)
{
    const bool tooLow = noteLow < instrumentLow;
    const bool tooHigh = noteHigh > instrumentHigh;
    if (tooLow && tooHigh)
        return kRangeBothOutside;
    if (tooHigh)
        return kRangeTooHigh;
    if (tooLow)
        return kRangeTooLow;
    return kRangeFits;
}

// Returns the first measure from first to last that carries the phrase-end barline. If there is
// none, or a measure fails to load, the phrase is the single measure first: with such a barline
// only at 4 of 8 measures, the phrases are 1 to 4, then 5, 6, 7 and 8 one by one.
int16_t SCRangeCheck::FindPhraseEnd(int16_t first, int16_t last)
{
    if (first >= last)
        return first;
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            return first;
        if (spec.GetBarlineKind() == kPhraseEndBarline)
            return m;
        if (m == INT16_MAX)
            break;
    }
    return first;
}

// In whole-document mode the arguments are ignored. Undo builds its regions here too, so
// wholeDocument must not change between Check and Undo.
EREGION SCRangeCheck::PhraseRegion(int16_t staff, int16_t first, int16_t last) const
{
    if (!wholeDocument)
        return StaffMeasuresRegion(staff, first, last);
    EREGION all;
    all.SelectAll(false);
    return all;
}

int16_t SCRangeCheck::MeasurePhrase(int16_t staff, const EREGION& region, int16_t low, int16_t high) const
{
    int16_t noteLow = 0, noteHigh = 0;
    GetNoteRangeInRegion(staff, &noteLow, &noteHigh, region.GetStartMeas(), region.GetEndMeas());
    return CompareRange(low, high, noteLow, noteHigh);
}

// The lists should be empty on entry: phrases are stored by their ends alone, and Undo counts them
// from measure 1. Undo empties the lists, so it belongs between two checks of the same object.
void SCRangeCheck::Check(const zaLib::IniStore& store, const zaLib::CharString& section, int16_t staff,
                         int32_t rangeIndex, bool byPhrases)
{
    result = 1;
    int16_t low = 0, high = 0;
    GetInstrumentRange(store, section, &low, &high, rangeIndex);
    const int16_t lastMeasure = GetMeasureCount();
    if (lastMeasure < 1)
        return;
    wholeDocument = !byPhrases;
    int16_t start = 1;
    int16_t end = byPhrases ? FindPhraseEnd(1, lastMeasure) : lastMeasure;
    while (true) {
        EREGION region = PhraseRegion(staff, start, end);
        // The measures measured: the whole document's region may start in a
        // pickup, but its measures are still start..end.
        const EREGION measured = StaffMeasuresRegion(staff, start, end);
        // Holds the net steps applied to this phrase. Every phrase-level shift goes through move,
        // so the recorded sum matches what was done to the score.
        int16_t shift = 0;
        auto move = [&](int16_t steps) {
            ShiftRegionDiatonic(region, steps);
            shift = int16_t(shift + steps);
        };
        const int16_t compared = MeasurePhrase(staff, measured, low, high);
        // A phrase that already fits is still tried up to two octaves lower and keeps the lowest
        // place that fits. With a range of 40 to 90, notes 60 to 70 go to 48 to 58; the next
        // octave would reach 36, so it is taken back and shift ends at -7.
        if (compared == kRangeFits) {
            move(-kRangeCheckOctave);
            if (MeasurePhrase(staff, measured, low, high) == kRangeFits) {
                move(-kRangeCheckOctave);
                if (MeasurePhrase(staff, measured, low, high) != kRangeFits)
                    move(kRangeCheckOctave);
            } else {
                move(kRangeCheckOctave);
            }
        } else if (compared == kRangeTooHigh) {
            bool settled = false;
            for (int k = 0; k < kRangeCheckMostOctaves && !settled; ++k) {
                move(-kRangeCheckOctave);
                const int16_t now = MeasurePhrase(staff, measured, low, high);
                if (now == kRangeFits) {
                    // After the first fit, up to two more octaves down are tried, so a phrase can
                    // drop six octaves in all.
                    for (int j = 0; j < kRangeCheckFurtherOctaves; ++j) {
                        move(-kRangeCheckOctave);
                        if (MeasurePhrase(staff, measured, low, high) != kRangeFits) {
                            move(kRangeCheckOctave);
                            break;
                        }
                    }
                    settled = true;
                } else if (now != kRangeTooHigh) {
                    // The shift jumped from too high past the range. With a range of 55 to 67,
                    // notes 60 to 75 become 48 to 63, so the octave is taken back before the
                    // measures are handled one by one.
                    move(kRangeCheckOctave);
                    FixPhraseByMeasures(measured, store, section, staff, rangeIndex);
                    settled = true;
                }
            }
            // After four octaves the phrase is still too high; the shift of -28 stays and is
            // recorded, and the measures go on from there.
            if (!settled)
                FixPhraseByMeasures(measured, store, section, staff, rangeIndex);
        } else if (compared == kRangeTooLow) {
            bool settled = false;
            int k = 0;
            for (; k < kRangeCheckMostOctaves && !settled; ++k) {
                move(kRangeCheckOctave);
                const int16_t now = MeasurePhrase(staff, measured, low, high);
                // Going up ends at the first octave that fits, which is already the lowest one, so
                // no further octaves are tried as they are on the way down.
                if (now == kRangeFits) {
                    settled = true;
                } else if (now != kRangeTooLow) {
                    move(-kRangeCheckOctave);
                    FixPhraseByMeasures(measured, store, section, staff, rangeIndex);
                    settled = true;
                }
            }
            if (!settled)
                FixPhraseByMeasures(measured, store, section, staff, rangeIndex);
        } else {
            // Notes outside on both sides would not all fit after any common shift, so the phrase
            // is not moved as a whole.
            FixPhraseByMeasures(measured, store, section, staff, rangeIndex);
        }
        // Phrases with a shift of 0 are recorded too, because Undo takes the start of each phrase
        // from the end of the one before.
        phraseEnds.Add(end);
        phraseShifts.Add(shift);
        // A last phrase of one measure at the very end is checked as well.
        if (end >= lastMeasure)
            break;
        start = int16_t(end + 1);
        end = FindPhraseEnd(start, lastMeasure);
    }
}

// Goes through the measures in order and shifts a run that begins at the measure found outside.
// The loop still visits the rest of that run, so those measures are judged with the shift already
// applied and may be moved again.
void SCRangeCheck::FixPhraseByMeasures(const EREGION& phrase, const zaLib::IniStore& store,
                                       const zaLib::CharString& section, int16_t staff, int32_t rangeIndex)
{
    int16_t low = 0, high = 0;
    GetInstrumentRange(store, section, &low, &high, rangeIndex);
    const int16_t regionEnd = phrase.GetEndMeas();
    int16_t phraseEnd = 0;
    int16_t middle = 0;
    bool newPhrase = true;
    for (int16_t m = phrase.GetStartMeas(); m <= regionEnd && m > 0; ++m) {
        if (newPhrase) {
            // The region can hold several phrases when the whole document is checked, so the end
            // and middle are worked out anew for each.
            phraseEnd = FindPhraseEnd(m, regionEnd);
            const int16_t length = int16_t(phraseEnd - m + 1);
            middle = int16_t(m + length / 2 - 1);
            newPhrase = false;
        }
        int16_t noteLow = 0, noteHigh = 0;
        // Layer 0 alone decides from here down, in the measure pass as in the beat pass.
        GetNoteRangeInMeasure(staff, m, 0, &noteLow, &noteHigh);
        const int16_t compared = CompareRange(low, high, noteLow, noteHigh);
        if (compared == kRangeTooHigh || compared == kRangeTooLow) {
            // Up to the middle the run ends at the mirrored measure, after it at the phrase end.
            // For a phrase from 5 to 8 the middle is 6: a run from 5 reaches 8, one from 6 reaches
            // 7, and one from 7 reaches 8 again.
            const int16_t subEnd = m > middle ? phraseEnd : int16_t(2 * middle - m + 1);
            const EREGION sub = StaffMeasuresRegion(staff, m, std::max(m, subEnd));
            const int16_t step = compared == kRangeTooHigh ? int16_t(-kRangeCheckOctave) : kRangeCheckOctave;
            int16_t shift = 0;
            for (int k = 1; k <= kRangeCheckMostOctaves; ++k) {
                ShiftRegionDiatonic(sub, step);
                shift = int16_t(shift + step);
                // The fourth octave is the last one: it is recorded without another measurement,
                // so that Undo can take it back.
                if (k == kRangeCheckMostOctaves) {
                    measureStarts.Add(m);
                    // The span is the distance to the last measure, so a run of one measure has
                    // span 0.
                    measureSpans.Add(short(sub.GetEndMeas() - sub.GetStartMeas()));
                    measureShifts.Add(shift);
                    break;
                }
                GetNoteRangeInMeasure(staff, m, 0, &noteLow, &noteHigh);
                const int16_t now = CompareRange(low, high, noteLow, noteHigh);
                if (now == kRangeFits) {
                    measureStarts.Add(m);
                    measureSpans.Add(short(sub.GetEndMeas() - sub.GetStartMeas()));
                    measureShifts.Add(shift);
                    break;
                }
                // The measure has passed from one side of the range to the other or now lies
                // outside on both, so the last octave is taken back and its beats are tried
                // instead.
                if (now != compared) {
                    ShiftRegionDiatonic(sub, int16_t(-step));
                    shift = int16_t(shift - step);
                    // If the first octave was the one taken back, nothing remains to undo.
                    if (shift != 0) {
                        measureStarts.Add(m);
                        measureSpans.Add(short(sub.GetEndMeas() - sub.GetStartMeas()));
                        measureShifts.Add(shift);
                    }
                    FixMeasureByBeats(sub, store, section, staff, rangeIndex);
                    break;
                }
            }
        } else if (compared == kRangeBothOutside) {
            // The beats of this very measure are what can still be fitted.
            FixMeasureByBeats(StaffMeasuresRegion(staff, m, m), store, section, staff, rangeIndex);
        }
        if (FindPhraseEnd(m, regionEnd) == m)
            newPhrase = true;
        if (m == INT16_MAX)
            break;
    }
}

// Works on the first measure of the region only, cutting it into as many pieces as the meter has
// beats, each as long as the first beat.
void SCRangeCheck::FixMeasureByBeats(const EREGION& region, const zaLib::IniStore& store,
                                     const zaLib::CharString& section, int16_t staff, int32_t rangeIndex)
{
    const int16_t measure = region.GetStartMeas();
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    TIMESIG meter;
    spec.GetTimeSig(&meter);
    int16_t low = 0, high = 0;
    GetInstrumentRange(store, section, &low, &high, rangeIndex);
    const int16_t beats = meter.GetBeatCount();
    const int32_t beatDuration = meter.GetBeatDuration(0);
    if (beatDuration <= 0)
        return;
    for (int32_t i = 0; i < beats; ++i) {
        int16_t noteLow = 0, noteHigh = 0;
        int32_t shortest = 0;
        GetNoteRangeInBeat(staff, measure, 0, i, beatDuration, &noteLow, &noteHigh, &shortest);
        const int16_t compared = CompareRange(low, high, noteLow, noteHigh);
        if (compared == kRangeFits)
            continue;
        if (compared == kRangeBothOutside) {
            // No octave shift can cure this beat, but the later ones are still tried.
            result = 0;
            continue;
        }
        const int32_t from = i * beatDuration;
        // A region ends on its last position, so the beat ends before the
        // next one starts: the next beat's first note must not move along.
        const int32_t to =
            compared == kRangeTooHigh ? (i + 1) * beatDuration - shortest : (i + 1) * beatDuration - 1;
        const EREGION beat(0, staff, measure, from, staff, measure, to);
        // A beat gets a single octave. If that does not make it fit, it is moved back, result
        // becomes 0 and the remaining beats stay as they are.
        const int16_t step = compared == kRangeTooHigh ? int16_t(-kRangeCheckOctave) : kRangeCheckOctave;
        ShiftRegionDiatonic(beat, step);
        GetNoteRangeInBeat(staff, measure, 0, i, beatDuration, &noteLow, &noteHigh, &shortest);
        if (CompareRange(low, high, noteLow, noteHigh) == kRangeFits) {
            beatRegions.Add(beat);
            beatShifts.Add(step);
        } else {
            ShiftRegionDiatonic(beat, int16_t(-step));
            result = 0;
            return;
        }
    }
}

// Takes back what Check recorded; staff must be the one given to Check. Beats go first, then
// measure runs, then phrases, the reverse of the order in which the shifts were laid over each
// other. With the lists emptied, a second call moves nothing.
void SCRangeCheck::Undo(int16_t staff)
{
    for (int32_t i = beatRegions.GetCount() - 1; i >= 0; --i)
        ShiftRegionDiatonic(beatRegions.GetItems()[i], int16_t(-beatShifts.GetItems()[i]));
    beatRegions.SetCount(0);
    beatShifts.SetCount(0);
    for (int32_t i = measureStarts.GetCount() - 1; i >= 0; --i) {
        const int16_t start = measureStarts.GetItems()[i];
        // Start 5 with span 3 gives back the run from 5 to 8.
        const EREGION sub = StaffMeasuresRegion(staff, start, int16_t(start + measureSpans.GetItems()[i]));
        ShiftRegionDiatonic(sub, int16_t(-measureShifts.GetItems()[i]));
    }
    measureStarts.SetCount(0);
    measureSpans.SetCount(0);
    measureShifts.SetCount(0);
    int16_t start = 1;
    // Ends 4 and 8 stand for the phrases 1 to 4 and 5 to 8; start must advance even where the
    // shift is 0.
    for (int32_t i = 0; i < phraseEnds.GetCount(); ++i) {
        const int16_t end = phraseEnds.GetItems()[i];
        if (phraseShifts.GetItems()[i] != 0)
            ShiftRegionDiatonic(PhraseRegion(staff, start, end), int16_t(-phraseShifts.GetItems()[i]));
        start = int16_t(end + 1);
    }
    phraseEnds.SetCount(0);
    phraseShifts.SetCount(0);
    result = 1;
}
