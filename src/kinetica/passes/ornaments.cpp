/*
 * Decides what each written ornament plays and hands the result to the write-out, walking the
 * model's notes from front to back one chord at a time. For each chord one carrier note is
 * classified into a plan; the helpers fill in its mode, letters, length and count, and a helper
 * that returns false leaves nothing to write. Classifying also changes the model: tied notes
 * further on receive flags, grace notes are marked in the frame, and bends are realised at once
 * instead of being planned. The walk relies on this forward order, since a flag set on a later
 * note takes effect when the walk reaches it. A plan may also carry a resume point, so that notes
 * it has used up are not classified a second time.
 */
#include "kinetica/passes/ornaments.h"

#include <cstdlib>
#include <initializer_list>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/controller_curves.h"
#include "kinetica/passes/falls.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/passes/ornament_writeout.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kStepProcessingOrnaments = 9;
constexpr int32_t kTicksPerChunk = 160;
constexpr int32_t kTurnPercent = 82;
constexpr int32_t kShakePercent = 90;
// 40 ms of a minute in eighth notes of 512 VDU: T x 512 x 0.04 / 60.
constexpr double kFortyMillisecondsPerTempo = 0.341333;
constexpr int32_t kJazzTurnLength = 100;
// This and the next limit describe one boundary, in eighth notes per minute: strings count as fast
// from 240 upwards, and two strokes on long notes stay measured below 240.
constexpr int32_t kTempoFastStrokes = 239;
constexpr int32_t kTempoMeasuredStrokes = 240;
// The preference set's option bit: bend the pitch rather than trigger notes.
constexpr int16_t kPrefPitchBendVariations = 0x0020;

// Articulation codes of the ornaments.
constexpr std::initializer_list<int16_t> kTurnCodes = {84, 356, 359};
// Codes 77 and 364 have a second role: together with a turn code they select the seven-letter turn
// in Turn, so a change to this list must be matched there.
constexpr std::initializer_list<int16_t> kLowerMordentCodes = {77, 364, 371, 376, 377};
constexpr std::initializer_list<int16_t> kUpperMordentCodes = {109, 357, 363};
// Codes 181 and 358 also carry the trill on to the tied note in the next entry; 217 does so only
// on drum staves, where the roll passes it on for all three.
constexpr std::initializer_list<int16_t> kTrillCodes = {217, 181, 358};
// The stroke codes add up when several stand on one note, so one, two and three strokes together
// give six.
constexpr int16_t kOneStroke = 33;
constexpr int16_t kTwoStrokes = 64;
constexpr int16_t kThreeStrokes = 190;
constexpr int16_t kDoubleMordent = 365;
constexpr int16_t kTurnedTrill = 362;
constexpr int16_t kSlide = 370;
// The technique code of the trumpet's falls and doits.
constexpr int16_t kTechniqueDoits = 602;

// The pitch effects of a note, in the order they are asked for.
constexpr uint32_t kPitchEffects[] = {kArticulationFall,     kArticulationLateDoit, kArticulationDoit,
                                      kArticulationScoop,    kArticulationBendDown, kArticulationDip,
                                      kArticulationHalfToneBend};
// Only these effects are left to a trumpet's sampled technique in JazzEffects; scoops, dips and
// the other bends are still realised as pitch effects there.
constexpr uint32_t kEndEffects = kArticulationFall | kArticulationLateDoit | kArticulationDoit;

// An index out of range yields item 0 instead of reading beyond the list. Item 0 is no real note,
// for Valid rejects it, so code that writes through the result has to test the index with Valid
// first.
ModelNote& N(int32_t i)
{
    InterpretationModel& model = Model();
    return model.notes.items[size_t(i > 0 && i < model.notes.count ? i : 0)];
}

bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

const StaffPlaybackAttributes& StaffOf(int32_t i)
{
    return Model().SlotInstrument(N(i).staffSlot);
}

// The codes of an entry are loaded onto its first note; the ornament is
// played by another note of the chord.
bool HasCode(int32_t i, int16_t code)
{
    return HasArticulation(i, code) || HasArticulation(EntryHead(i), code);
}

bool HasAnyCode(int32_t i, std::initializer_list<int16_t> codes)
{
    for (int16_t code : codes) {
        if (HasCode(i, code))
            return true;
    }
    return false;
}

bool HasArticulations(int32_t i)
{
    // The note and the first note of its chord are both searched, since either may hold the codes;
    // a zero is an empty place in the list and does not count.
    for (int32_t j : {i, EntryHead(i)}) {
        for (int16_t code : N(j).articulationCodes) {
            if (code != 0)
                return true;
        }
    }
    return false;
}

int32_t RandomThreeToFive()
{
    return 3 + NextRandom() % 3;
}

int32_t OwnSpeed(int32_t i, const OrnamentSettings& s)
{
    // The speed depends on the staff of the note, unlike the common trill and tremolo speeds that
    // other callers read directly from the settings.
    return OrnamentSpeedForNote(i, StaffOf(i), s.speeds);
}

// Length and count of an unmeasured roll or tremolo at `speed` with
// spread `a`; false when no stroke fits.
bool Unmeasured(int32_t i, int32_t speed, int32_t a, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const int32_t actual = N(i).duration;
    int32_t length = OrnamentNoteLength(OrnamentTempo(i), speed) + OrnamentSpread(a, s.mood);
    // The random spread can push a short length to zero or below, and an unknown speed gives zero;
    // half of the note is then used, which makes two strokes.
    if (length < 1)
        length = actual / 2;
    if (length < 1)
        return false;
    int32_t count = actual / length;
    if (count == 0)
        return false;
    // Drums do not play a roll of one to three strokes: the count is drawn anew as 3 to 5.
    if (count <= 3 && StaffOf(i).IsDrums())
        count = RandomThreeToFive();
    plan.count = count;
    // The length is taken from the count again so that the strokes fill the note. A duration of
    // 1024 with a length of 150 gives 6 strokes of 170 each; the remainder of 4 is dropped by the
    // division. A very short note can end at length 0, which is reported as no plan.
    plan.length = actual / count;
    plan.mode |= kOrnamentUnmeasured;
    return plan.length > 0;
}

// A roll on a percussion-roll staff in place of a trill.
bool Roll(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan, uint32_t mode)
{
    // The mode is written before the roll is known to fit, so on false the caller has to clear the
    // plan or its mode.
    plan.mode = mode;
    const int32_t actual = N(i).duration;
    int32_t length = OrnamentNoteLength(OrnamentTempo(i), OwnSpeed(i, s)) + OrnamentSpread(45, s.mood);
    if (length < 1)
        length = actual / 2;
    if (length < 1)
        return false;
    int32_t count = actual / length;
    if (count == 0)
        return false;
    // No test for drums is needed here as in Unmeasured, because the callers come here only with
    // drum staves.
    if (count <= 3)
        count = RandomThreeToFive();
    plan.count = count;
    plan.length = actual / count;
    return plan.length > 0;
}

void PassTrillOnward(int32_t i, uint32_t bits)
{
    // The tied note lies ahead of the walk, so the bits decide how it is classified when its turn
    // comes. Without them a trill or shake would end at the first tie.
    const int32_t tied = TiedNoteInNextEntry(i);
    if (Valid(tied))
        N(tied).noteFlags |= bits;
}

// "POPOPO" after a single grace note one step above (which is then muted)
// or in Baroque style, else "OPOPO".
std::string UpperStartPattern(int32_t i, const OrnamentSettings& s, const char* baroque, const char* plain)
{
    if (FollowsUpperGrace(i)) {
        // The mark falls on the note just before the chord, and it is set while the note is still
        // being classified. Asking for a pattern is therefore not a mere query.
        MarkNoteInFrame(EntryHead(i) - 1, kFrameNoteReplaced);
        return baroque;
    }
    return (s.styleOptions & kOptionBaroqueOrnaments) ? baroque : plain;
}

void TrillPattern(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    plan.mode = kOrnamentWrittenOut | kOrnamentTrill | kOrnamentPattern;
    plan.pattern = UpperStartPattern(i, s, "POPOPO", "OPOPO");
    // Speed and spread may leave a length of zero or less here; the callers test for that.
    plan.length = OrnamentNoteLength(OrnamentTempo(i), OwnSpeed(i, s)) + OrnamentSpread(25, s.mood);
}

// At most `limit` of the actual length when `fit` notes do not fit.
void FitNotes(int32_t i, OrnamentPlan& plan, int32_t fit, double limit)
{
    const int32_t actual = N(i).duration;
    // The product is taken in 64 bits so it cannot overflow. The limit is a little larger than the
    // number of notes, so the shortened notes stay inside the duration: with 3 notes, limit 3.1,
    // duration 512 and length 200, 600 is too long and the length becomes 165, or 495 for three.
    if (int64_t(plan.length) * fit > actual)
        plan.length = int32_t(actual / limit);
}

void Pattern(OrnamentPlan& plan, const char* letters, int32_t length, uint32_t extraMode = 0)
{
    // The mode is replaced, not added to, so any extra bits must come in through the last
    // argument.
    plan.mode = kOrnamentWrittenOut | kOrnamentPattern | extraMode;
    plan.pattern = letters;
    plan.length = length;
}

void Turn(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const int32_t actual = N(i).duration;
    plan.mode = kOrnamentWrittenOut | kOrnamentTurn | kOrnamentPattern;
    // A turn combined with one of these mordent codes plays both as seven equal notes over the
    // whole duration, whatever the speed settings say.
    if (HasCode(i, 77) || HasCode(i, 364)) {
        plan.pattern = "ONOPONO";
        plan.length = actual / 7;
        return;
    }
    const int32_t u = OrnamentNoteLength(OrnamentTempo(i), s.turnSpeed);
    // There must be room for more than six notes at the turn speed before the turn is played at
    // that speed; otherwise the branches below divide the whole note evenly among the letters.
    if (u > 0 && int64_t(u) * 6 < actual) {
        plan.pattern = "OPONO";
        plan.length = u;
        // A duration divisible by three places the turn by its leading time. With duration 1536
        // and u = 128 that is 1024 - 384 = 640. Since six times u is less than the duration, the
        // leading time is always positive. Other durations, such as 1024, ask for the turn at the
        // end instead.
        if (actual % 3 != 0)
            plan.mode |= kOrnamentTurnAtEnd;
        else
            plan.leadingTime = actual * 2 / 3 - 3 * u;
    } else if (s.styleOptions & kOptionBaroqueOrnaments) {
        plan.pattern = "PONO";
        plan.length = actual / 4;
    } else {
        plan.pattern = "OPONO";
        plan.length = actual / 5;
    }
}

int32_t StrokeCount(int32_t i)
{
    int32_t strokes = 0;
    if (HasCode(i, kThreeStrokes))
        strokes += 3;
    if (HasCode(i, kTwoStrokes))
        strokes += 2;
    if (HasCode(i, kOneStroke))
        strokes += 1;
    return strokes;
}

// Measured strokes: as many as the notated length holds of the strokes'
// written value; false when not one fits.
bool Measured(int32_t i, int32_t strokes, OrnamentPlan& plan)
{
    // Each stroke halves the value of 1024, a quarter note: three strokes give 128, so a notated
    // quarter holds 8 and a duration of 1024 makes each of them 128 long. The count comes from the
    // notated length but the stroke length from the played one, so a tuplet or other altered
    // duration keeps its number of strokes. From ten strokes on the shift is replaced by 1, which
    // keeps the divisor from reaching zero.
    const int32_t unit = strokes >= 10 ? 1 : 1024 >> strokes;
    const int32_t count = N(i).notatedDuration / unit;
    if (count <= 0)
        return false;
    plan.count = count;
    plan.length = N(i).duration / count;
    return plan.length > 0;
}

// How the staff's technique table plays unmeasured tremolo strokes.
enum class StrokeTechnique {
    WrittenNotes,    // the strokes are written out as usual
    Played,          // a sampled tremolo plays them; nothing is written
    SlowerAndShorter // written at 6/7 of the speed, each a sixth shorter
};

bool StaffHasTechnique(int16_t code, int16_t slot)
{
    return FindBestTechnique(code, slot, 0) >= 0;
}

StrokeTechnique UnmeasuredStrokeTechnique(int32_t i)
{
    // Strings are asked for the tremolo technique and winds for the flutter technique; any other
    // staff, or one whose table has no match, writes its strokes out.
    const StaffPlaybackAttributes& staff = StaffOf(i);
    const int16_t slot = N(i).staffSlot;
    if (staff.IsString() && StaffHasTechnique(kCodeTremolo, slot)) {
        // A library with a triggered tremolo too plays the written strokes
        // with it, so they are written slower and detached.
        return StaffHasTechnique(kCodeTriggeredTremolo, slot) ? StrokeTechnique::SlowerAndShorter
                                                              : StrokeTechnique::Played;
    }
    if (staff.IsWind() && StaffHasTechnique(kCodeFlutter, slot))
        return StrokeTechnique::Played;
    return StrokeTechnique::WrittenNotes;
}

// Unmeasured strokes of the whole chord at the tremolo speed, unless the
// staff's technique plays them: then its notes ask for the technique and
// keep sounding as written (false: nothing to write).
bool UnmeasuredStrokes(int32_t i, int32_t speed, int32_t a, const OrnamentSettings& s, OrnamentPlan& plan)
{
    // Drums bypass the technique table altogether and have their strokes written.
    if (!StaffOf(i).IsDrums()) {
        switch (UnmeasuredStrokeTechnique(i)) {
        case StrokeTechnique::Played: {
            // The flag goes to the whole chord from its head, not just to the carrier, as each
            // note of it has to sound with the technique. A chord size of zero counts as one note.
            const int32_t head = EntryHead(i);
            const int32_t size = N(head).chordSize > 0 ? N(head).chordSize : 1;
            for (int32_t j = head; j < head + size && Valid(j); ++j)
                N(j).noteFlags |= kNoteTechniqueTremolo;
            return false;
        }
        case StrokeTechnique::SlowerAndShorter:
            // A lower speed means longer strokes: at tempo 120, 700 notes per minute give a length
            // of 87, and 600 give 102.
            speed = speed * 6 / 7;
            plan.strokesShortened = true;
            break;
        case StrokeTechnique::WrittenNotes: break;
        }
    }
    return Unmeasured(i, speed, a, s, plan);
}

bool TremoloStrokes(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const ModelNote& note = N(i);
    const StaffPlaybackAttributes& staff = StaffOf(i);
    const int32_t strokes = StrokeCount(i);
    const bool exact = (s.styleOptions & kOptionExactDiddles) != 0;
    const int32_t notated = note.notatedDuration;
    const int32_t actual = note.duration;
    const int32_t tempo = OrnamentTempo(i);
    const int32_t tremoloSpeed = staff.IsDrums() ? OwnSpeed(i, s) : s.speeds.tremoloSpeed;
    const int32_t head = EntryHead(i);
    // Two notes on a mallet staff alternate instead of being struck together. Notated lengths from
    // 257 to 511, and 512 with a single stroke, are left out and go on to the repeated strokes
    // below.
    if (staff.IsMallets() && N(head).chordSize == 2 &&
        (notated < 257 || notated > 512 || (notated == 512 && strokes > 1))) {
        plan.mode = kOrnamentWrittenOut | kOrnamentAlternation;
        if (exact) {
            if (!Measured(i, strokes, plan))
                return false;
        } else {
            int32_t length = OrnamentNoteLength(tempo, tremoloSpeed) + OrnamentSpread(s.mood > 0 ? 25 : 35, s.mood);
            if (length < 1)
                return false;
            int32_t count = actual / length;
            if (count == 0)
                return false;
            // An even count gives both notes of the pair equally many strokes. Duration 1024 at
            // length 200 gives 5, which becomes 6 strokes of 170; a count that is already even
            // keeps its length.
            if (count % 2 != 0) {
                ++count;
                length = actual / count;
            }
            plan.count = count;
            plan.length = length;
        }
        // The tied note needs the same codes, or the walk would find no tremolo on it and the
        // alternation would stop at the tie.
        const int32_t tied = TiedNoteInNextEntry(i);
        if (Valid(tied))
            CopyArticulations(i, tied);
        return plan.length > 0;
    }
    plan.mode = kOrnamentWrittenOut | kOrnamentStrokes;
    const bool fastStrings = tempo > kTempoFastStrokes && staff.IsString();
    bool done = false;
    if (notated < 1024) {
        // Below a quarter note only one case is measured without the exact option: a single stroke
        // on a length of 512 or more, unless it is on fast strings. Everything else at this length
        // is either 2 to the power of the strokes, in exact style, or unmeasured.
        if (notated < 512 || strokes != 1 || fastStrings) {
            if (exact) {
                // The count here depends on the strokes alone, not on the notated length: two
                // strokes make 4. The cap at ten bounds the shift.
                plan.count = 1 << (strokes > 10 ? 10 : strokes);
                plan.length = actual / plan.count;
                done = plan.length > 0;
            } else {
                done = UnmeasuredStrokes(i, tremoloSpeed, 25, s, plan);
            }
        } else {
            // A single stroke divides the note into sixteenths: 512 gives 2 and 768 gives 3.
            plan.count = notated / 256;
            plan.length = plan.count > 0 ? actual / plan.count : 0;
            done = plan.length > 0;
        }
    } else {
        const bool code190 = HasCode(i, kThreeStrokes);
        const bool code64 = HasCode(i, kTwoStrokes);
        // From a quarter note upwards a single stroke is always measured, two strokes are measured
        // only below tempo 240, and three strokes only in exact style.
        if (exact || (!code190 && (!code64 || tempo < kTempoMeasuredStrokes)))
            done = Measured(i, strokes, plan);
        else
            done = UnmeasuredStrokes(i, tremoloSpeed, 45, s, plan);
    }
    if (!done)
        return false;
    // Grace strokes come on top of the main note's own count, after the stroke length has been
    // fixed, so they do not make the strokes shorter. The number is zero unless GraceStrokes led
    // here.
    plan.count += plan.graceStrokes;
    return true;
}

bool TwoEntryTremolo(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const ModelNote& note = N(i);
    const int32_t next = NextEntry(i);
    // Both entries must agree in staff, layer, notated value and duration, because a single length
    // and count is worked out for the two of them together.
    if (!Valid(next) || N(next).staffSlot != note.staffSlot || N(next).layer != note.layer ||
        N(next).notatedDuration != note.notatedDuration || N(next).duration != note.duration)
        return false;
    plan.mode = kOrnamentWrittenOut | kOrnamentTwoEntryTremolo;
    const int32_t notated = note.notatedDuration;
    const int32_t actual = note.duration;
    if (notated > 192 || (s.styleOptions & kOptionExactDiddles)) {
        int32_t stroke = notated;
        if ((notated == 384 || notated == 768) && (actual == 512 || actual == 1024))
            stroke = 2 * notated / 3 * 86 / 128;
        else if ((notated == 384 || notated == 768) && (actual == 768 || actual == 1536))
            stroke = 2 * notated / 3;
        if (stroke <= 0)
            return false;
        plan.length = stroke;
        // The count covers both entries: notated 256 with duration 1024 gives 2048 / 256 = 8
        // strokes. For notated 768 and duration 1536 the stroke is first reduced to 512, which
        // gives 6.
        plan.count = 2 * actual / stroke;
    } else {
        const int32_t speed = StaffOf(i).IsDrums() ? OwnSpeed(i, s) : s.speeds.tremoloSpeed;
        int32_t stroke = OrnamentNoteLength(OrnamentTempo(i), speed) + OrnamentSpread(35, s.mood);
        // When speed and spread leave nothing, the stroke takes a whole entry, so each of the two
        // notes sounds once.
        if (stroke < 1)
            stroke = actual;
        if (stroke < 1)
            return false;
        // The count is rounded up and then made even, so the tremolo ends on the second entry.
        // Duration 1024 with a stroke of 160 gives 13, then 14, and the length becomes 2048 / 14 =
        // 146.
        int32_t count = (2 * actual + stroke - 1) / stroke;
        if (count % 2 != 0)
            ++count;
        plan.count = count;
        plan.length = 2 * actual / count;
        plan.mode |= kOrnamentUnmeasured;
    }
    // One plan uses up both entries, so the walk continues behind the second one.
    plan.resume = NextEntry(next);
    return plan.count > 0 && plan.length > 0;
}

bool ArticulationMarks(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const int32_t actual = N(i).duration;
    const int32_t tempo = OrnamentTempo(i);
    const int32_t trillLength = OrnamentNoteLength(tempo, s.speeds.trillSpeed);
    // The order of the tests matters. Turns come first because a turn may stand together with a
    // lower mordent code; were the mordents tested earlier, the combined pattern in Turn would not
    // be reached.
    if (HasAnyCode(i, kTurnCodes) || (N(i).articulationFlags & kArticulationTurnText)) {
        Turn(i, s, plan);
        return plan.length > 0;
    }
    // Once a note has stroke codes the answer is final: if no stroke fits, the later ornaments are
    // not tried.
    if (StrokeCount(i) > 0)
        return TremoloStrokes(i, s, plan);
    if (HasAnyCode(i, kLowerMordentCodes)) {
        // A lower mordent runs at the turn speed, 82 percent of the trill speed, while the other
        // short patterns use the trill speed itself.
        Pattern(plan, "ONO", OrnamentNoteLength(tempo, s.turnSpeed) + OrnamentSpread(25, s.mood));
        FitNotes(i, plan, 3, 3.1);
    } else if (HasAnyCode(i, kUpperMordentCodes)) {
        plan.pattern = UpperStartPattern(i, s, "POPO", "OPO");
        Pattern(plan, plan.pattern.c_str(), trillLength + OrnamentSpread(25, s.mood));
        // The start from the upper note adds a letter, so room for four notes is needed instead of
        // three.
        if (plan.pattern == "POPO")
            FitNotes(i, plan, 4, 4.2);
        else
            FitNotes(i, plan, 3, 3.1);
    } else if (HasCode(i, kDoubleMordent)) {
        Pattern(plan, "ONONO", trillLength + OrnamentSpread(35, s.mood));
        FitNotes(i, plan, 4, 5.4);
    } else if (HasAnyCode(i, kTrillCodes)) {
        if (StaffOf(i).IsDrums()) {
            if (!Roll(i, s, plan, kOrnamentWrittenOut | kOrnamentStrokes))
                return false;
            PassTrillOnward(i, kNoteTrillLine | kNoteTrillContinued);
            return true;
        }
        TrillPattern(i, s, plan);
        // On the tied note the trill line flag alone is enough for ClassifyOrnament to trill on,
        // with no code of its own.
        if (HasCode(i, 181) || HasCode(i, 358))
            PassTrillOnward(i, kNoteTrillLine | kNoteTrillContinued);
    } else if (HasCode(i, kTurnedTrill)) {
        Pattern(plan, "PONO", trillLength + OrnamentSpread(25, s.mood));
        // The length is tested first because it is a divisor here and below.
        if (plan.length > 0 && actual / plan.length > 5)
            plan.pattern = "PONOPO";
        if (plan.length > 0) {
            // Longer notes get more alternations in front of nothing but the end of the pattern.
            // With duration 2048 and length 64 this is 10240 / 448 = 22, so k is 8 and the loop
            // adds nine pairs. A negative k adds none.
            const int32_t k = (actual * 5 / (plan.length * 7) - 6) / 2;
            for (int32_t n = 0; k >= 0 && n <= k; ++n)
                plan.pattern += "PO";
        }
    } else if (HasCode(i, kSlide)) {
        Pattern(plan, "MNO", trillLength + OrnamentSpread(25, s.mood));
        FitNotes(i, plan, 3, 3.4);
    } else {
        return false;
    }
    return plan.length > 0;
}

// Grace strokes before a note of a struck staff: flams, drags and ruffs.
bool GraceStrokes(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    // The walk arrives at the first grace note of the run; one to three grace notes are taken
    // together with their main note, and longer runs are left alone.
    const int32_t run = GraceRunLength(i, false);
    if (run < 1 || run > 3)
        return false;
    int32_t main = i;
    for (int32_t k = 0; k < run; ++k)
        main = NextEntry(main);
    if (!Valid(main) || !IsSounding(main) || IsGrace(main) || N(main).staffSlot != N(i).staffSlot)
        return false;
    // From here on the plan belongs to the main note. The walk resumes after it, so neither the
    // remaining grace notes nor the main note are classified again.
    plan.note = main;
    plan.graceStrokes = int16_t(run);
    plan.resume = NextEntry(main);
    if (N(main).noteFlags & kNoteTrillLine) {
        if (StaffOf(main).IsDrums())
            return Roll(main, s, plan, kOrnamentWrittenOut | kOrnamentUnmeasured | kOrnamentStrokes);
        TrillPattern(main, s, plan);
        return plan.length > 0;
    }
    if (HasCode(main, kThreeStrokes))
        return TremoloStrokes(main, s, plan);
    plan.mode = kOrnamentWrittenOut | kOrnamentPattern;
    // One letter stands for each grace note and one for the main note, so a run of two gives
    // "OOO".
    plan.pattern = std::string(size_t(run + 1), 'O');
    double length = (s.styleOptions & kOptionExactDiddles)
                        ? OrnamentTempo(main) * kFortyMillisecondsPerTempo
                        : double(OrnamentNoteLength(OrnamentTempo(main), OwnSpeed(main, s)));
    if (run == 1)
        length *= 0.8;
    // The grace notes together may take at most two thirds of the main note, leaving a third for
    // its own stroke. With duration 512 and two grace notes the limit is 170 each; the random
    // spread is added after this cap.
    const double most = double(N(main).duration) * 2 / 3 / run;
    if (length > most)
        length = most;
    plan.length = int32_t(length) + OrnamentSpread(45, s.mood);
    return plan.length > 0;
}

// A grace note before its main note on the beat.
void GraceOnTheBeat(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const int32_t main = NextEntry(i);
    const bool onBeat = LeadsToMainNote(i) && Valid(main) && N(main).measure == N(i).measure &&
                        s.startStopMode != kStartStopNoEffect;
    if (!onBeat)
        return;
    // A main note with articulations of its own is left to its own classification: only the resume
    // point is set, with no mode, and the grace note gets no plan. A fermata does not stop the
    // grace note from being played on the beat.
    if (HasArticulations(main) && !(N(main).noteFlags & kNoteFermata)) {
        plan.resume = main;
        return;
    }
    plan.mode = kOrnamentWrittenOut | kOrnamentGraceOnBeat;
    plan.note = i;
    plan.resume = NextEntry(main);
    if (!(s.styleOptions & kOptionBaroqueOrnaments) && !StartsEighthSixteenthSixteenth(i)) {
        plan.length = OrnamentNoteLength(OrnamentTempo(i), s.speeds.trillSpeed) + OrnamentSpread(35, s.mood);
    } else {
        // A long grace note takes a third of a dotted eighth, 256 of 768, and otherwise a little
        // under half: 465 of 1024.
        const int32_t actual = N(main).duration;
        plan.length = actual == 768 ? 256 : int32_t(actual / 2.2);
    }
    // The grace note has to leave some of its main note over; if it does not, nothing is written.
    if (plan.length <= 0 || plan.length >= N(main).duration)
        plan.mode = 0;
}

bool Shake(int32_t i, const OrnamentSettings& s, OrnamentPlan& plan)
{
    const StaffPlaybackAttributes& staff = StaffOf(i);
    if (staff.IsAnyPercussion())
        PassTrillOnward(i, kNoteShake);
    if (staff.IsDrums())
        return Roll(i, s, plan, kOrnamentWrittenOut | kOrnamentUnmeasured | kOrnamentStrokes);
    // Guitars and bending winds shake by pitch bend, not by notes.
    if (staff.IsGuitar()) {
        // The bend is applied at once, and false tells the caller that no notes are to be written
        // for it.
        ShakeCurve(i, kShakeWobble);
        return false;
    }
    // The preference alone is not enough: the bend range must also exceed 2.
    if (staff.IsWind() && (RunSet().settings.optionBits & kPrefPitchBendVariations) &&
        RunSet().settings.pitchBendRange > 2) {
        ShakeCurve(i, kShakeBend);
        return false;
    }
    plan.mode = kOrnamentWrittenOut | kOrnamentTrill | kOrnamentPattern;
    plan.pattern = "OQOQO";
    plan.length = OrnamentNoteLength(OrnamentTempo(i), s.shakeSpeed) + OrnamentSpread(25, s.mood);
    // A shake keeps an even speed, whereas trills may accelerate.
    plan.humanise = false;
    return plan.length > 0;
}

bool JazzTurn(int32_t i, OrnamentPlan& plan)
{
    const int32_t next = NextMainNote(i);
    if (!Valid(next))
        return false;
    // The difference is this note minus the next, so -1 means the next note lies one step higher.
    // A repeated note or a leap of more than two steps gets no turn.
    const int32_t d = N(i).displacement - N(next).displacement;
    const char* letters = d == -1 ? "OPONO" : d == 1 ? "OPO" : (d == 2 || d == -2) ? "OP" : nullptr;
    if (!letters)
        return false;
    Pattern(plan, letters, kJazzTurnLength, kOrnamentTurnAtEnd);
    return true;
}

// A note's jazz pitch effect, or a glide to the notes after it, by pitch
// bend. True when that ends the note's processing in this pass; a glide
// through the next note takes that note over.
bool JazzEffects(int32_t i, OrnamentPlan& plan)
{
    const ModelNote& note = N(i);
    const uint32_t flags = note.articulationFlags | N(EntryHead(i)).articulationFlags;
    const StaffPlaybackAttributes& staff = StaffOf(i);
    // A trumpet with sampled falls and doits plays them as techniques.
    if (staff.IsTrumpet() && (flags & kEndEffects) && SlotHasTechnique(kTechniqueDoits, note.staffSlot))
        return true;
    // Only the first effect found is realised, so the order of the table decides when a note has
    // several.
    for (uint32_t effect : kPitchEffects) {
        if (flags & effect) {
            RealizeNotePitchEffect(i, effect, 0);
            return true;
        }
    }
    // A note that ends a bend as well as starting one is not taken as the start of a glide.
    if (!(flags & kArticulationBendStart) || (flags & kArticulationBendEnd))
        return false;
    const int32_t next = NextEntry(i);
    if (!Valid(next) || !SameVoice(i, next))
        return false;
    if (IsGrace(i)) {
        // The main note bends in from the grace note's pitch.
        const int32_t distance = N(next).key - note.key;
        RealizeNotePitchEffect(next, distance > 0 ? kArticulationScoop : kArticulationBendDown, std::abs(distance));
        // The main note now begins at the grace note's pitch, so the grace note itself must not
        // sound as well. No resume point is set, and the main note is still classified in its
        // turn.
        MarkNoteInFrame(i, kFrameEntrySilenced);
        return true;
    }
    // When the next note starts a bend too, one glide runs through all three notes. If there is no
    // third note in the same voice, the glide to the next note alone is used below.
    if (N(next).articulationFlags & kArticulationBendStart) {
        const int32_t after = NextEntry(next);
        if (Valid(after) && SameVoice(next, after)) {
            PitchBendGlide(i, after, next, 0);
            MarkNoteInFrame(next, kFrameEntrySilenced);
            MarkNoteInFrame(after, kFrameEntrySilenced);
            // The walk goes on at the third note, not behind it, so a further glide can begin
            // there.
            plan.resume = after;
            return true;
        }
    }
    const int32_t result = PitchBendGlide(i, next, 0, 0);
    if (IsGrace(next))
        MarkNoteInFrame(next, kFrameEntrySilenced);
    else if (result == kGlideSilenceFirst)
        MarkNoteInFrame(i, kFrameEntrySilenced);
    return true;
}

}  // namespace

OrnamentSettings RunOrnamentSettings()
{
    OrnamentSettings s;
    s.styleOptions = RunStyleOptions();
    s.mood = CurrentStyle().Mood();
    s.speeds = RunOrnamentSpeeds();
    // Turns and shakes are derived from the trill speed: 700 notes per minute give 574 for turns
    // and 630 for shakes.
    s.turnSpeed = s.speeds.trillSpeed * kTurnPercent / 100;
    s.shakeSpeed = s.speeds.trillSpeed * kShakePercent / 100;
    s.startStopMode = RunSet().settings.startStopMode;
    return s;
}

int32_t OrnamentTempo(int32_t note)
{
    const int32_t tempo = TempoCountAt(N(note).measure, N(note).position, false);
    return tempo > 0 ? tempo : kDefaultEighthsPerMinute;
}

int32_t OrnamentNoteLength(int32_t tempo, int32_t notesPerMinute)
{
    // A speed of zero or less yields 0, which the callers treat as no usable length. The product
    // is taken in 64 bits; 120 at 600 notes per minute is 61440 / 600 = 102.
    return notesPerMinute > 0 ? int32_t(int64_t(tempo) * 512 / notesPerMinute) : 0;
}

int32_t OrnamentSpread(int32_t a, int16_t mood)
{
    // A mood of 0 removes the spread entirely. With a = 25 and mood 50 the result stays within 12
    // either way, as the fraction is cut off.
    return int32_t(RandomOffset(float(-a)) * float(mood) / 100);
}

OrnamentPlan ClassifyOrnament(int32_t i, const OrnamentSettings& s)
{
    OrnamentPlan plan;
    plan.note = i;
    // Notes that are already part of an ornament are passed over, so the output of one ornament is
    // not ornamented again.
    if (!Valid(i) || !IsSounding(i) || (N(i).noteFlags & kNoteOrnamentPart) || !(N(i).noteFlags & kNoteWritten))
        return plan;
    const bool ornaments = (s.styleOptions & kOptionOrnaments) != 0;
    const ModelNote& note = N(i);
    const StaffPlaybackAttributes& staff = StaffOf(i);
    const bool grace = IsGrace(i);
    if (ornaments && grace && !staff.IsAnyPercussion() && !(note.noteFlags & kNoteSlidePairStart)) {
        GraceOnTheBeat(i, s, plan);
        if (plan.mode != 0 || plan.resume != 0)
            return plan;
    }
    // Pitch effects depend on the glissando option alone and are tried even when ornaments are
    // switched off. They come before the note ornaments, so a note with such an effect gets no
    // trill or turn.
    if ((s.styleOptions & kOptionGlissandi) && JazzEffects(i, plan))
        return plan;
    if (!ornaments)
        return plan;
    if (grace) {
        if (staff.IsAnyPercussion() && !GraceStrokes(i, s, plan))
            plan.mode = 0;
        return plan;
    }
    bool planned = false;
    // In Baroque style a shake is played as a trill, which is why this test precedes the plain
    // shake.
    if ((note.noteFlags & kNoteTrillLine) ||
        ((note.noteFlags & kNoteShake) && (s.styleOptions & kOptionBaroqueOrnaments))) {
        if (staff.IsDrums()) {
            planned = Roll(i, s, plan, kOrnamentWrittenOut | kOrnamentUnmeasured | kOrnamentStrokes);
        } else {
            TrillPattern(i, s, plan);
            planned = plan.length > 0;
        }
    } else if (note.noteFlags & kNoteShake) {
        planned = Shake(i, s, plan);
    } else if (note.articulationFlags & kArticulationJazzTurn) {
        planned = JazzTurn(i, plan);
    } else if ((note.entryFlags & kEntryTremoloPair) && note.duration >= 2 * note.notatedDuration) {
        planned = TwoEntryTremolo(i, s, plan);
    } else if (HasArticulations(i) || (note.articulationFlags & kArticulationTurnText)) {
        planned = ArticulationMarks(i, s, plan);
    }
    if (!planned) {
        // A planner that gave up may have left a mode or pattern behind, and the caller would
        // write that out. The plan is therefore started afresh, keeping only the note and the
        // resume point.
        const int32_t resume = plan.resume;
        plan = OrnamentPlan{};
        plan.note = i;
        plan.resume = resume;
    }
    return plan;
}

bool RealizeOrnaments()
{
    InterpretationModel& model = Model();
    SetProgressStep(kStepProcessingOrnaments);
    const OrnamentSettings settings = RunOrnamentSettings();
    // Adding one keeps the divisor of the progress test above zero for short pieces: 100 notes
    // tick at every chord, 1600 at every eleventh.
    const int32_t tickEvery = model.notes.count / kTicksPerChunk + 1;
    int32_t visited = 0;
    for (int32_t i = 1; i < model.notes.count;) {
        const int32_t head = EntryHead(i);
        const int32_t size = N(head).chordSize > 0 ? N(head).chordSize : 1;
        // The ornament belongs to one note of a chord: its first note when
        // the chord says so, else its last.
        const int32_t carrier = (N(head).articulationFlags & kArticulationOrnamentOnFirst) ? head : head + size - 1;
        const OrnamentPlan plan = ClassifyOrnament(Valid(carrier) ? carrier : head, settings);
        // A resume point counts only if it lies beyond the chord, so the walk moves forward on
        // every turn and cannot loop.
        int32_t next = plan.resume > head ? plan.resume : head + size;
        // The next index was worked out before the write-out, and its result is added so that the
        // walk continues at the right note. The loop also reads the note count anew each time.
        if (plan.mode & kOrnamentWrittenOut)
            next += WriteOutOrnament(plan);
        i = next;
        if (++visited % tickEvery == 0)
            ProgressTick(1.0f);
    }
    return true;
}

void InstallOrnamentPass()
{
    SetPassHook(Pass::RealizeOrnaments, RealizeOrnaments);
}

}  // namespace kinetica
