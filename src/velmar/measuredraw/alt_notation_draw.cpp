// Alternate notation applied to a layer frame: beat slashes generated into a
// separate notation frame, slash noteheads on the layer's own rhythm, rests
// in place of the notes, a blank layer, or a measure-repeat sign that
// replaces the layer; the other layers of the staff are hidden unless the
// style keeps them.
#include "velmar/measuredraw/alt_notation_draw.h"

#include "velmar/options/clef_definitions.h"
#include "velmar/options/music_char_options.h"
#include "velmar/entry/simple_entry_display.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/duration_dots.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/entry_flags.h"

namespace {

// Entry flags the notation sets.
constexpr uint32_t kAltNotationRestMask = 0xFF85AB3F;
// Note flags a slash notehead drops.
constexpr uint32_t kAltNotationSlashNoteDropped = 0x10000000 | 0x08000000 | 0x04000000 | 0x01000000;
// Display bits.
constexpr uint16_t kAltNotationDisplayShown = 0x0001;
constexpr uint16_t kAltNotationDisplayGreyed = 0x0020;
constexpr uint16_t kAltNotationDisplayHidden = 0x0040;
// Generated entries belong to no stored entry.
constexpr int32_t kAltNotationEntryNumber = 0x7FFFFFFF;
constexpr int16_t kAltNotationSlashNoteId = 1;
// Notation kinds of entries.
constexpr int32_t kEntryNotationSlashNoteheads = 2;
constexpr int32_t kEntryNotationBeatSlashes = 3;
// The middle-C step of a percussion staff's clef.
constexpr int16_t kAltNotationPercussionClefStep = -10;
constexpr int16_t kAltNotationPercussionStyle = 2;
// Font kinds of the repeat signs and of their number.
constexpr int32_t kRepeatSignFontKind = 20;
constexpr int32_t kRepeatNumberFontKind = 21;
constexpr uint16_t kRepeatNumberChar = 50;  // the digit 2
constexpr int32_t kRepeatSignDrop = 24;
constexpr int32_t kRepeatNumberRise = 36;

bool AltNotationIsEnd(int32_t to)
{
    return to == kEndOfMeasure;
}

// The first beat start at or after the position.
int32_t AltNotationNextBeatStart(const TIMESIG& timeSig, int32_t position)
{
    // With beats of 1024, position 1500 lies in beat 1, which starts at 1024, so the answer is the
    // start of beat 2, 2048. Position 2048 is itself a beat start and is returned unchanged.
    const int32_t beat = timeSig.GetBeatAtVdu(position);
    const int32_t start = timeSig.GetVduOfBeat(beat);
    return start == position ? position : timeSig.GetVduOfBeat(beat + 1);
}

// Moves the span's ends onto beat starts and gives the frame entry
// boundaries there.
void AltNotationSplitAtBeats(LTGRAF& frame, const TIMESIG& timeSig, int32_t* from, int32_t* to)
{
    *from = AltNotationNextBeatStart(timeSig, *from);
    frame.SplitEntriesAt(*from, false, false, 0, false, false);
    // The end-of-measure marker is kept as it is, since later code tests for it to recognise a
    // span that runs to the end.
    if (AltNotationIsEnd(*to))
        return;
    // The span's end is inclusive, so the boundary is sought from the position after it. With
    // beats of 1024, an end of 2500 looks from 2501, splits at 3072 and becomes 3071; an end of
    // 2047 looks from 2048, already a beat start, and stays 2047.
    const int32_t after = AltNotationNextBeatStart(timeSig, *to + 1);
    frame.SplitEntriesAt(after, false, false, 0, false, false);
    *to = after - 1;
}

// Where the staff puts its slashes (staff steps from the top line). The
// staff record keeps no word of its own for it yet, so every staff uses the
// middle line, the default position.
constexpr int16_t kAltNotationDefaultSlashPosition = -4;
int16_t AltNotationSlashPosition(const StaffSpec& /*staffSpec*/)
{
    return kAltNotationDefaultSlashPosition;
}

FONTSPEC AltNotationMusicFont()
{
    FONTSPEC font{0, 0, 0};
    font.SetFromDefault(kEntryDefaultFontEntry);
    return font;
}

// One beat slash (and the rest after it when the slash is shorter than the
// beat) appended to the notation frame.
void AppendBeatSlash(LTGRAF& notation, int32_t start, int32_t beatDuration, bool exactBeat, int16_t clef,
                     int16_t slashStep)
{
    // Unless the exact beat is wanted, the slash takes only the base duration. If a beat of 1536
    // has the base duration 1024, the slash lasts 1024 and a rest of 512 follows it at start +
    // 1024.
    const int32_t slashDuration = exactBeat ? beatDuration : GetBaseDuration(beatDuration);
    TENTRY slash;
    slash.flags = kEntryValid | kEntryFrozenStem | kEntryIsNote;
    slash.flags2 = kEntryFlags2NoLedgerLines;
    slash.notationKind = kEntryNotationBeatSlashes;
    slash.font = AltNotationMusicFont();
    slash.clef = clef;
    slash.elapsed = start;
    slash.notatedDuration = int16_t(slashDuration);
    slash.actualDuration = slashDuration;
    slash.entryNumber = kAltNotationEntryNumber;
    slash.SetNoteCount(1);
    slash.notes[0] = {DisplacementToPitchWord(int16_t(slashStep - 2), 0),
                      kNoteInUse | (uint32_t(kAltNotationSlashNoteId) << 16)};
    notation.AppendEntryCopy(slash);
    if (slashDuration >= beatDuration)
        return;
    TENTRY rest;
    rest.flags = kEntryValid | kEntryRestAtLayerPosition;
    // The rest only fills the remaining time of the beat, so that the notation frame has no gap
    // there; its shown bit is cleared.
    rest.layoutFlags = uint16_t(rest.layoutFlags & ~kAltNotationDisplayShown);
    rest.elapsed = start + slashDuration;
    rest.notatedDuration = int16_t(beatDuration - slashDuration);
    rest.actualDuration = beatDuration - slashDuration;
    rest.entryNumber = kAltNotationEntryNumber;
    notation.AppendEntryCopy(rest);
}

}  // namespace

// Converts a staff position into a note displacement by taking off the clef's middle-C step and
// the key's two offsets. On a percussion staff, position -4 gives -4 - (-10) = 6, less the key's
// step offset and tonic step. The clef argument is not looked at for percussion, and a null key
// stands for the empty key.
int16_t GetSlashNoteStep(int16_t clef, int16_t slashPosition, const KeySpec* keySpec, bool percussion)
{
    int16_t middle = kAltNotationPercussionClefStep;
    if (!percussion) {
        const ClefDef* def = GetClefDef(clef);
        // A clef without a definition counts as having its middle-C step at 0.
        middle = def ? def->adjust : int16_t(0);
    }
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    return int16_t(slashPosition - middle - key.keyAttrs.stepOffset - int16_t(key.tonicStep));
}

// The two-bar sign belongs to every second measure counted from where the notation starts: with a
// start of 5 it is drawn for measures 5 and 7 but not for 6.
bool MeasureRepeatSignDrawn(int16_t kind, int16_t startMeasure, int16_t measure)
{
    if (kind == int16_t(kAltNotationOneBarRepeat))
        return true;
    return kind == int16_t(kAltNotationTwoBarRepeat) && (measure - startMeasure) % 2 == 0;
}

// Draws nothing without a current graphics context or in a measure that carries no sign. The
// one-bar sign is centred between left and right; the two-bar sign and its number are centred on
// the right edge, since that sign covers this measure and the next.
void DrawMeasureRepeatSign(int16_t kind, int32_t left, int32_t right, int32_t staffY, int16_t startMeasure,
                           int16_t measure, int32_t lineSpace)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || !MeasureRepeatSignDrawn(kind, startMeasure, measure))
        return;
    const MusicCharsPrefs& chars = GetMusicCharsPrefs();
    // The drawing below switches fonts, so the caller's font is kept here and put back at the end.
    const FONTSPEC kept = context->fontState.font;
    // With staffY 0 and a line space of 24, this gives -48 - 24 = -72.
    const int32_t y = staffY - 2 * lineSpace - kRepeatSignDrop;
    SetDrawFontOfKind(kRepeatSignFontKind);
    if (kind == int16_t(kAltNotationOneBarRepeat)) {
        const int32_t width = RoundHalfAwayToInt32(context->GetCharWidth(chars.symOneBarRepeat));
        // With left 100, right 500 and a sign 60 wide, drawing starts at 300 - 30 = 270.
        context->DrawCharColored(chars.symOneBarRepeat, float((right + left) / 2 - width / 2), float(y), true, 0,
                                 0.0f);
    } else {
        const int32_t width = RoundHalfAwayToInt32(context->GetCharWidth(chars.symTwoBarRepeat));
        context->DrawCharColored(chars.symTwoBarRepeat, float(right - width / 2), float(y), true, 0, 0.0f);
        SetDrawFontOfKind(kRepeatNumberFontKind);
        // The number is measured after its own font has been set, because its width differs from
        // font to font.
        const int32_t digit = RoundHalfAwayToInt32(context->GetCharWidth(kRepeatNumberChar));
        context->DrawCharColored(kRepeatNumberChar, float(right - digit / 2),
                                 float(staffY + chars.twoBarRepeatNumberOffset + kRepeatNumberRise), true, 0, 0.0f);
    }
    SetDrawFont(kept);
}

void TENTRY::ClearNotationFlags()
{
    flags &= ~uint32_t(0x00700000);
    flags2 = uint16_t(flags2 & ~kEntryFlags2HasEntryMarks);
}

// Keeps the rhythm of the layer and changes only how its notes look: each note entry that starts
// within from and to, both included, becomes a single slash at the staff's slash position. Rests
// are left alone. An entry that starts before the span is not changed, even if it sounds into it.
void LTGRAF::MakeSlashNoteheads(int32_t from, int32_t to, bool slashFlag, const StaffSpec& staffSpec,
                                const KeySpec* keySpec)
{
    const bool percussion = staffSpec.GetNotationStyle() == kAltNotationPercussionStyle;
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (!(entry.flags & kEntryIsNote) || entry.elapsed < from || entry.elapsed > to)
            continue;
        entry.notationKind = kEntryNotationSlashNoteheads;
        entry.font = AltNotationMusicFont();
        entry.flags |= kEntryFrozenStem;
        // The stem direction comes from slashFlag, not from the pitch, and the frozen-stem flag
        // set above marks it as fixed.
        entry.flags = slashFlag ? (entry.flags | kEntryStemUp) : (entry.flags & ~kEntryStemUp);
        // A chord is cut down to its first note, which then gets the slash's pitch; a chord of
        // three becomes one notehead. The note's other flags remain, apart from the dropped ones.
        entry.SetNoteCount(1);
        const int16_t step = GetSlashNoteStep(entry.clef, AltNotationSlashPosition(staffSpec), keySpec, percussion);
        entry.notes[0].pitchWord = DisplacementToPitchWord(step, 0);
        entry.notes[0].noteWord &= ~kAltNotationSlashNoteDropped;
    }
}

// Turns the entries that start in the span into rests and deletes its grace notes, which take no
// time of their own and so leave no rest behind. ApplyAltNotation splits the entries at the span's
// ends first, since an entry is judged here by its start alone.
void LTGRAF::RestoreRestsForNotation(int32_t from, int32_t to, bool anyShowFlag)
{
    for (int32_t i = 0; IsValid(i);) {
        TENTRY& entry = entries.GetItems()[i];
        if (entry.elapsed < from || entry.elapsed > to) {
            ++i;
            continue;
        }
        if (entry.flags & kEntryGraceNote) {
            // The index stays where it is, because the following entry moves into the freed place;
            // stepping on would skip it. The entry reference must not be used after the deletion.
            DeleteEntry(i, false, false, false);
            continue;
        }
        entry.ConvertToRest();
        if (anyShowFlag)
            entry.flags &= ~kEntryHasNoteDetails;
        else
            entry.ClearNotationFlags();
        // The tuplet-start flag is set aside and put back after the masking, so that a tuplet
        // beginning on this entry still has its start when its notes become rests.
        const uint32_t kept = entry.flags & kEntryStartsTuplet;
        entry.flags = (entry.flags & kAltNotationRestMask) | kept;
        entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2HasEntryMarks);
        ++i;
    }
}

// Applies one span's notation to this layer's frame. The answer is 0, except when a measure-repeat
// sign is to replace this layer: then it is the sign's kind, and the frame's entries have only had
// display bits cleared. The local from and to may move to beat starts on the way, and the clearing
// that follows uses the moved values. A null notation frame means that no beat slashes are
// generated.
int16_t LTGRAF::ApplyAltNotation(LTGRAF* notation, int32_t from, int32_t to, const AltNotationInfo& info,
                                 int16_t staff, int16_t measure, int16_t layer, const MSPEC& spec,
                                 const StaffSpec& staffSpec, const KeySpec* keySpec, const TIMESIG& timeSig)
{
    // The style belongs to one layer; for the others only display bits change, and the answer is 0
    // even if the style is a repeat sign.
    if (info.layer != layer) {
        uint16_t mask = info.DisplayMask(false);
        if (!info.KeepsOtherLayers()) {
            const bool simple = GetSimpleEntryDisplayFlag(false);
            const bool greyed = simple && (info.kind == kAltNotationBlank || info.kind == kAltNotationNormal);
            // Hiding sets the hidden bit, 0x0040, and with simple entry display on a blank or
            // normal style adds the greyed bit, giving 0x0060. The shown bit joins the mask so
            // that the clearing below removes it too.
            SetLayoutBitsInRange(uint16_t(kAltNotationDisplayHidden | (greyed ? kAltNotationDisplayGreyed : 0)),
                                 from, to);
            mask = uint16_t(mask | kAltNotationDisplayShown);
        }
        ClearLayoutBitsInRange(mask, from, to);
        return 0;
    }
    const uint16_t mask = info.DisplayMask(true);
    const bool percussion = staffSpec.GetNotationStyle() == kAltNotationPercussionStyle;
    switch (info.kind) {
    case kAltNotationNormal:
        ClearLayoutBitsInRange(mask, from, to);
        return 0;
    case kAltNotationBeatSlashes: {
        // Beat slashes follow the time signature built from this staff's own record, not the
        // timeSig passed in, which the rests case uses.
        const TIMESIG staffTime(staff, measure, spec, staffSpec);
        // The split comes before the clearing, so that the display bits change on whole entries
        // inside the moved span. It is done even when there is no notation frame to fill.
        AltNotationSplitAtBeats(*this, staffTime, &from, &to);
        ClearLayoutBitsInRange(mask, from, to);
        if (!notation)
            return 0;
        // A percussion staff needs no clef lookup, since GetSlashNoteStep then uses a fixed
        // middle-C step.
        const int16_t clef = percussion ? int16_t(0)
                                        : GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, &staffSpec,
                                                         nullptr, nullptr, nullptr, nullptr);
        const int16_t slashStep =
            GetSlashNoteStep(clef, AltNotationSlashPosition(staffSpec), keySpec, percussion);
        for (int32_t beat = 0; beat < staffTime.GetBeatCount(); ++beat) {
            const int32_t start = staffTime.GetVduOfBeat(beat);
            // A beat gets a slash only if it starts within the span. With beats of 1024 and a span
            // of 1024 to 3071, slashes start at 1024 and 2048, and the beats at 0 and 3072 are
            // passed over.
            if (start < from || start > to)
                continue;
            AppendBeatSlash(*notation, start, staffTime.GetBeatDuration(beat), info.ExactBeat(), clef, slashStep);
        }
        return 0;
    }
    case kAltNotationSlashNoteheads:
        MakeSlashNoteheads(from, to, info.SlashFlag(), staffSpec, keySpec);
        ClearLayoutBitsInRange(mask, from, to);
        return 0;
    case kAltNotationRests: {
        // The order matters: splitting confines the change to the span, the notes then become
        // rests, and only after that are the resulting rests reduced within the same limits.
        AltNotationSplitAtBeats(*this, timeSig, &from, &to);
        RestoreRestsForNotation(from, to, info.AnyShowFlag());
        // The holder supplies the frame number that ReduceEntries asks for; the mask keeps the
        // layer index within 0 to 3.
        const GFHOLD holder{uint16_t(staff), uint16_t(measure)};
        ReduceEntries(false, uint16_t(holder.frames[layer & 3]), timeSig, true, true, false, keySpec, staff, measure,
                      from, to, false, false);
        // When the notation covers only part of the measure, notes may remain outside it, so the
        // whole measure is beamed again. The test uses the ends after they were moved to beat
        // starts.
        if (from != 0 || !AltNotationIsEnd(to))
            RebeamToTimeSig(timeSig, 0, kEndOfMeasure, false, false);
        ClearLayoutBitsInRange(mask, from, to);
        return 0;
    }
    case kAltNotationBlank:
        ClearLayoutBitsInRange(mask, from, to);
        // The greyed bit is set after the clearing, so that a mask containing it cannot take it
        // away again.
        if (GetSimpleEntryDisplayFlag(false))
            SetLayoutBitsInRange(kAltNotationDisplayGreyed, from, to);
        return 0;
    case kAltNotationOneBarRepeat:
    case kAltNotationTwoBarRepeat:
        // The entries stay in the frame; the nonzero answer tells the caller that the sign
        // replaces them.
        ClearLayoutBitsInRange(mask, from, to);
        return int16_t(info.kind);
    default:
        return 0;
    }
}

// Walks the measure from one staff change point to the next and applies the notation found in each
// part. The answer is false as soon as a repeat sign replaces the layer, and true when the layer
// remains to be shown, also when the staff record cannot be loaded. No notation frame is passed,
// so beat slashes are not generated here, though their splits and display changes are made.
bool LTGRAF::ApplyAltNotationAtMeasure(int16_t staff, int16_t measure, int16_t layer, const MSPEC& spec,
                                       const KeySpec* keySpec, const TIMESIG& timeSig)
{
    const MeasRange whole{MeasPos(measure, 0), MeasPos(measure, kEndOfMeasure)};
    MeasPos point(measure, 0);
    while (point.measure == measure) {
        StaffSpec staffSpec;
        if (!staffSpec.LoadAtPoint(staff, point, kStaffVersionWord))
            return true;
        AltNotationInfo info;
        staffSpec.GetNotationInfo(&info);
        MeasRange part;
        if (info.kind != kAltNotationNormal && MeasRange::Intersect(whole, staffSpec.validRange, &part)) {
            // A part's end that lies in another measure is cut to this measure. Where a staff
            // record's range starts at position 2048 and runs on past the measure, the span is
            // 2048 to kEndOfMeasure.
            const int32_t from = part.start.measure == measure ? part.start.position : 0;
            const int32_t to = part.end.measure == measure ? part.end.position : kEndOfMeasure;
            // Parts handled before the repeat sign have already changed the frame, and the rest of
            // the measure is not visited.
            if (ApplyAltNotation(nullptr, from, to, info, staff, measure, layer, spec, staffSpec, keySpec, timeSig))
                return false;
        }
        // The next change point; a range that does not lead past the point
        // ends the walk rather than repeating it.
        MeasPos next = staffSpec.validRange.end;
        // The range's end still belongs to the current staff record, so one step forward reaches
        // the next one. The outer loop ends once that step leads into another measure.
        if (CompareMeasPos(&next, &point) < 0 || !next.StepForward())
            break;
        point = next;
    }
    return true;
}
