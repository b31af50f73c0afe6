/*
 * Finds notes of different layers or voices that begin together and clash, and moves one of the
 * two sideways. OffsetLayerCollisions pairs entries by equal elapsed values and hands each pair to
 * OffsetEntryPair, which compares staff steps, takes widths from the columns and writes the
 * offsets to the frame entries and the stored ones. The columns must therefore be built before the
 * pass. They keep their old extents while it runs, so shifts already made are picked up from
 * posOffset instead. Once something has moved, the measured layers are measured again.
 */
#include "velmar/spacing/layer_collisions.h"

#include <cstdlib>

#include "velmar/db/edoc_list.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entry/note_alter.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

int16_t CollisionStemLineWidth = 0;
int16_t CollisionAccidentalSeparation = 0;
uint8_t CollisionResetAccidentals = 0;

namespace {

constexpr int32_t kLayoutSkipped = 1;

bool Takes(const TENTRY& e)
{
    return (e.flags & kEntryValid) && (e.flags & kEntryIsNote) && !(e.flags & kEntryMarked);
}

int16_t Step(const ENOTE& note)
{
    // The alteration is received but not used: two notes on the same staff step are at distance 0
    // whatever their accidentals.
    int16_t alteration = 0;
    return PitchWordToDisplacement(note.pitchWord, &alteration);
}

bool HasDots(const TENTRY& e)
{
    // A dotted duration is not a power of two.
    const int32_t d = e.notatedDuration;
    // Clearing the lowest set bit leaves something only when more than one bit is set: 1536 & 1535
    // is 1024, so dotted, while 1024 & 1023 is 0. Zero and negative durations count as undotted.
    return d > 0 && (d & (d - 1)) != 0;
}

int32_t FindColumn(const ColInfoList& list, int32_t first, int32_t end, int16_t layer, int32_t index)
{
    for (int32_t k = first; k < end; ++k)
        if (!list.At(k).end && list.At(k).layer == layer && list.At(k).entryIndex == index)
            return k;
    return -1;
}

uint16_t FirstNoteId(const TENTRY& entry)
{
    // The ID is five bits wide, bits 16 to 20 of the note word. The entry must have at least one
    // note.
    return uint16_t((entry.notes[0].noteWord >> 16) & 0x1F);
}

}  // namespace

namespace {

// The accidental of the entry that stays goes furthest left, the moved
// entry's clears the other notehead; with the accidentals flag both go back
// to 0.
void PlaceAccidentals(TENTRY& staying, bool stayingHas, int32_t stayingX, TENTRY& moved, bool movedHas,
                      int32_t movedX, bool reset)
{
    if (stayingHas)
        SetFirstNoteAcciOffset(staying, reset ? 0 : stayingX);
    if (movedHas)
        SetFirstNoteAcciOffset(moved, reset ? 0 : movedX);
}

}  // namespace

void SetFirstNoteAcciOffset(TENTRY& entry, int32_t x)
{
    ACCIALTER alter(entry.entryNumber, FirstNoteId(entry));
    alter.noteID = FirstNoteId(entry);
    alter.horizPos = int16_t(x);
    alter.SaveForNote(entry.entryNumber);
    entry.flags |= kEntryHasNoteDetails;
}

void SetFirstNoteDotOffset(TENTRY& entry, int32_t x)
{
    DOTOFFSET dot;
    // The flag gates the search, so an entry without it goes straight to a new record.
    const int16_t incidence = (entry.flags & kEntryHasDotOrTieAlters) ? dot.FindForNote(entry.entryNumber, FirstNoteId(entry))
                                                             : int16_t(-1);
    dot.noteID = int16_t(FirstNoteId(entry));
    dot.horizPos = int16_t(x);
    // A new record goes behind the existing ones, at the incidence equal to their count; a found
    // one is overwritten at its own incidence.
    if (incidence < 0)
        dot.SaveForEntry(entry.entryNumber, DOTOFFSET::CountItemsForEntry(entry.entryNumber));
    else
        dot.SaveForEntry(entry.entryNumber, incidence);
    entry.flags |= kEntryHasDotOrTieAlters;
}

bool OffsetEntryPair(int16_t, int16_t, TENTRY& a, TENTRY& b, int32_t indexA, int32_t indexB, int16_t layerA,
                     int16_t layerB, int16_t unisonMode, bool seconds, ColInfoList& list, int32_t first, int32_t end,
                     int32_t percent, bool offsetMode2)
{
    const int32_t colA = FindColumn(list, first, end, layerA, indexA);
    const int32_t colB = FindColumn(list, first, end, layerB, indexB);
    bool unison = false;
    bool second = false;
    // The first clashing pair of notes settles the kind. Mode 2 takes any shared step as a unison,
    // mode 1 only one whose columns have different notehead widths, and other modes none. Seconds
    // count only when asked for.
    for (int32_t i = 0; i < a.noteCount && !unison && !second; ++i) {
        for (int32_t j = 0; j < b.noteCount; ++j) {
            const int32_t d = Step(a.notes[i]) - Step(b.notes[j]);
            if (d == 0 && unisonMode == 2)
                unison = true;
            else if (d == 0 && unisonMode == 1 && colA >= 0 && colB >= 0 &&
                     list.At(colA).noteheadWidth != list.At(colB).noteheadWidth)
                unison = true;
            else if (std::abs(d) == 1 && seconds)
                second = true;
            if (unison || second)
                break;
        }
    }
    if (!unison && !second)
        return false;
    // A second can be found without columns, but the widths below need both. Nothing has been
    // changed yet at this point.
    if (colA < 0 || colB < 0)
        return false;
    // Work on the values before staff scaling.
    const double q = percent == 0 ? 0.0 : 100.0 / percent;
    // At percent 50 the factor is 2, so a column width of 12 becomes 24. Percent 0 turns each
    // converted value into 0 instead of dividing by it.
    const auto unscale = [q](int32_t v) { return RoundHalfAwayToInt32(v * q); };
    int32_t leftB = unscale(list.At(colB).left);
    int32_t rightA = unscale(list.At(colA).right);
    if (offsetMode2) {
        rightA -= a.posOffset;
        leftB -= b.posOffset;
    }
    const bool dotsA = HasDots(a);
    const bool dotsB = HasDots(b);
    const bool accA = list.At(colA).accidentalCount != 0;
    const bool accB = list.At(colB).accidentalCount != 0;
    const int32_t hA = unscale(list.At(colA).noteheadWidth);
    const int32_t hB = unscale(list.At(colB).noteheadWidth);
    const int32_t aA = unscale(list.At(colA).accidentalWidth);
    const int32_t aB = unscale(list.At(colB).accidentalWidth);
    const int32_t sp = CollisionAccidentalSeparation;
    const float scale = GlobalGState.GetScale();
    const double fs = scale == 0.0f ? 1.0 : double(GlobalGState.GetFontScaling()) / scale;
    const int32_t st = Vvpu64ToVvpu(RoundHalfAwayToInt32(CollisionStemLineWidth * fs));
    const bool reset = CollisionResetAccidentals != 0;
    // The copies let the loop at the end tell what this call changed.
    const TENTRY oldA = a;
    const TENTRY oldB = b;

    if (second && a.noteCount == 1 && b.noteCount == 1) {
        // A line note is told by its even staff step from the middle line.
        const bool onLine = (Step(b.notes[0]) & 1) == 0;
        // Here a goes to the right of b, which keeps a's dots clear of b's notehead. In the other
        // cases b is the one that moves.
        if (dotsA && !dotsB && onLine) {
            // The moved entry stands one notehead width further right, less the stem line, so the
            // two overlap by that line: width 24, b at 0 and stem 2 give 22.
            a.posOffset = int16_t(hB + b.posOffset - st);
            a.flags2 |= kEntryFlags2CountsOffset;
            // With accidental widths of 10 for a and 12 for b, separation 4 and notehead width 24,
            // b's accidental goes to -(12 + 10 + 8) = -30 and a's to -(10 + 4 + 24) = -38. A
            // missing accidental has its width in the column, but gets no offset.
            PlaceAccidentals(b, accB, -(aB + aA + 2 * sp), a, accA, -(aA + sp + hB), reset);
        } else {
            b.posOffset = int16_t(hA + a.posOffset - st);
            b.flags2 |= kEntryFlags2CountsOffset;
            PlaceAccidentals(a, accA, -(aA + aB + 2 * sp), b, accB, -(aB + sp + hA), reset);
            if (dotsA && (dotsB || onLine))
                SetFirstNoteDotOffset(a, b.posOffset);
        }
    } else {
        // Without dots on a or an accidental on b, the notehead width is enough. Otherwise the
        // full extents are kept apart: a right extent of 40 and a left extent of -14 give 54. The
        // reset flag forces the notehead width in either case.
        b.posOffset = int16_t((!dotsA && !accB) || reset ? hA + a.posOffset - st : rightA - leftB);
        b.flags2 |= kEntryFlags2CountsOffset;
    }
    for (TENTRY* e : {&a, &b}) {
        const TENTRY& old = e == &a ? oldA : oldB;
        if (e->flags == old.flags && e->flags2 == old.flags2 && e->posOffset == old.posOffset)
            continue;
        // Only what the pass changed goes to the stored entry: the offset
        // and the detail bits of new accidental and dot offsets. The frame
        // entry's other flags may carry what measuring changed (the flagged
        // bit is cleared there) and must not reach the document.
        ENTRYREC stored;
        if (GetDocumentList().LoadEntry(e->entryNumber, &stored)) {
            stored.posOffset = e->posOffset;
            // Masking with the old flags leaves only the bits that this call switched on.
            stored.flags |= e->flags & ~old.flags & (kEntryHasNoteDetails | kEntryHasDotOrTieAlters);
            GetDocumentList().StoreEntry(e->entryNumber, &stored);
        }
    }
    return true;
}

bool OffsetLayerCollisions(EntryDrawCtx& frames, const bool measured[4], int16_t unisonMode, bool seconds,
                           int16_t staff, int16_t measure, MSPEC& spec, ColInfoList& list, int32_t first,
                           int32_t end, int32_t percent, bool offsetMode2, const KeySpec& keySpec,
                           const TIMESIG& timeSig, uint16_t displayShift, uint8_t chromatic)
{
    bool changed = false;
    for (int16_t i = 0; i < 3; ++i) {
        if (!measured[i])
            continue;
        TGRAF& frameA = frames.frames[i];
        for (int32_t x = 0; x < frameA.GetEntryCount(); ++x) {
            TENTRY& a = *frameA.GetEntry(x);
            // The first invalid entry ends the frame's used part; the same holds for the second
            // frame below.
            if (!(a.flags & kEntryValid))
                break;
            if (!Takes(a) || a.layoutState == kLayoutSkipped)
                continue;
            // The second voice is looked for only in the entry right after the launching one, and
            // it must share its elapsed value.
            if ((a.flags & kEntryLaunchesVoice2) && x + 1 < frameA.GetEntryCount()) {
                TENTRY& partner = *frameA.GetEntry(x + 1);
                if ((partner.flags & kEntryValid) && !(partner.flags & kEntryMarked) &&
                    (partner.flags & kEntryInVoice2) && partner.elapsed == a.elapsed &&
                    OffsetEntryPair(staff, measure, a, partner, x, x + 1, i, i, unisonMode, seconds, list, first,
                                    end, percent, offsetMode2))
                    changed = true;
            }
            // The lower layer is passed as a, with any shift it received earlier. If three layers
            // clash in plain unison with noteheads 24 wide and stem 2, the second goes to 22, and
            // the third first to 22 and then, against the second, to 22 + 22 = 44.
            for (int16_t k = int16_t(i + 1); k < 4; ++k) {
                if (!measured[k])
                    continue;
                TGRAF& frameB = frames.frames[k];
                for (int32_t y = 0; y < frameB.GetEntryCount(); ++y) {
                    TENTRY& b = *frameB.GetEntry(y);
                    if (!(b.flags & kEntryValid))
                        break;
                    if (Takes(b) && b.elapsed == a.elapsed &&
                        OffsetEntryPair(staff, measure, a, b, x, y, i, k, unisonMode, seconds, list, first, end,
                                        percent, offsetMode2))
                        changed = true;
                }
            }
        }
    }
    if (!changed)
        return false;
    // Measuring works on the current layer, so the loop switches it and the caller's value is put
    // back afterwards.
    const int16_t previous = frames.currentLayer;
    for (int16_t layer = 0; layer < 4; ++layer) {
        if (!measured[layer])
            continue;
        frames.currentLayer = layer;
        frames.MeasureStaffMeasure(uint16_t(staff), uint16_t(measure), layer, kDrawFlagsCollisions, spec, keySpec,
                                   timeSig, displayShift, chromatic, 0, 0);
    }
    frames.currentLayer = previous;
    return true;
}

int32_t ScaleToMeasure(int32_t value, int32_t measureDur, int32_t staffDur)
{
    if (staffDur == 0)
        return value;
    // The product is formed in double, so large durations do not overflow: 1024 in a staff measure
    // of 4096 becomes 768 in a measure of 3072.
    return RoundHalfAwayToInt32(double(value) * double(measureDur) / double(staffDur));
}
