/*
 * Turns the marks on the model's notes into final velocity and start and end offsets, in one walk
 * over the notes. For each shaped note ShapeNoteVelocityAndTiming builds a NoteContext, runs
 * ShapeVelocity and then, unless it is a grace note, ShapeTiming. Most rules add to the offsets
 * already there, while a few assign and so discard what came before, which makes the order of the
 * rules part of the result. Whether a staff has a technique is answered through a callback kept in
 * g_services.
 */
#include "kinetica/passes/note_shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/metric_accents.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

NoteShapingServices g_services;

// Note flags.
constexpr uint32_t kNoteSlurEnd = 0x10;
constexpr uint32_t kNoteLegato = 0x20;
constexpr uint32_t kNoteTenutoLike = 0x80;
constexpr uint32_t kNoteAnticipated = 0x100;
constexpr uint32_t kNoteDelayed = 0x200;
constexpr uint32_t kNoteAccentLess = 0x8000;
constexpr uint32_t kNoteHeld = 0x10000;
constexpr uint32_t kNoteNotDetached = 0x8000000;
// Articulation flags.
constexpr uint32_t kArticulationFirst = 0x1;
constexpr uint32_t kArticulationSecond = 0x2;
constexpr uint32_t kArticulationSoftened = 0x800000;
constexpr int16_t kCodeAccentMark = 4095;
// The first staff's measure that holds a long fermata cut.
constexpr int32_t kCellLongFermataCut = 0x8000000;

constexpr int16_t kSwingAbove = 256;
constexpr int32_t kLegatoBelow = 768;
constexpr int32_t kStartGraceShortMain = 192;
constexpr int32_t kStartGraceDelay = 64;

int16_t Add(int16_t field, int32_t amount)
{
    return int16_t(field + amount);
}

// What one note's rules ask of it, computed once.
struct NoteContext {
    int32_t index = 0;
    StaffPlaybackAttributes staff;
    int32_t tempo = 0;       // L, eighths a minute
    int32_t centis = 0;      // m
    bool sampleon = false;
    // Set when the articulation already shortens the note; the slur rules then leave out their
    // usual overlaps and gaps.
    bool preShort = false;
    bool repeatKnown = false;
    bool repeat = false;
    bool levelKnown = false;
    int32_t level = 0;       // n
    bool approachKnown = false;
    int16_t approach = 0;    // c

    // The level and the approach are asked of the span and technique
    // lists only by the rules that need them.
    int32_t Level()
    {
        // The answer is kept for the life of the context, which covers one note, so the velocity
        // and timing rules share a single lookup.
        if (!levelKnown) {
            level = SpanValueOfNote(index);
            levelKnown = true;
        }
        return level;
    }
    int16_t Approach()
    {
        if (!approachKnown) {
            const ModelNote& note = Model().notes.items[size_t(index)];
            approach = DynamicApproachAt(note.staffSlot, note.measure, note.position);
            approachKnown = true;
        }
        return approach;
    }

    bool Repeat()
    {
        // Asks MarkRepeatedKey with false, whereas the metre's timing rule asks with true; this
        // cached answer is therefore separate from the one used there.
        if (!repeatKnown) {
            repeat = MarkRepeatedKey(index, false);
            repeatKnown = true;
        }
        return repeat;
    }
};

NoteContext ContextOf(int32_t i)
{
    const InterpretationModel& model = Model();
    const ModelNote& note = model.notes.items[size_t(i)];
    NoteContext c;
    c.index = i;
    c.staff = model.SlotInstrument(note.staffSlot);
    const int32_t t = TempoOfNote(i);
    // The fallback keeps the tempo above zero, which the division for centis below depends on.
    c.tempo = t > 0 ? t : kDefaultEighthsPerMinute;
    // The length in hundredths of a second: an eighth is 512 units, so a quarter of 1024 at 240
    // eighths a minute gives 1024 * 6000 / (240 * 512), or 50. The 64-bit product avoids overflow
    // on long notes.
    c.centis = int32_t(int64_t(note.duration) * 6000 / (int64_t(c.tempo) * 512));
    c.sampleon = model.SlotUsesSampleonLibrary(note.staffSlot);
    c.preShort = (note.articulationFlags & kArticulationPlayedShort) != 0;
    return c;
}

// The softer bottom octaves of a piano: about 12 at the lowest key, none
// from key 48 on.
int32_t LowKeySoftening(int32_t k)
{
    // The conversion drops the fraction: key 24 gives 2.82 - 8.64 + 12, about 6.18, and so 6.
    return int32_t(k * k * k * 0.00020399663 - k * k * 0.014993752 + 12);
}

void SampleonAttack(ModelNote& note, NoteContext& c)
{
    const uint32_t nf = note.noteFlags;
    const int32_t n = c.Level();
    const int16_t approach = c.Approach();
    const int32_t attackBase = RunSet().settings.attackBaseValue;
    if (approach == kApproachVelocityOnly) {
        const int32_t w = note.velocity + n;
        // The curve lifts soft levels and meets the straight line at the top: a level of 0 becomes
        // 25, 40 becomes 51 and 127 would stay 127, hence the limit.
        if (w < 127) {
            note.velocity = Add(note.velocity, int32_t(0.0015500031 * w * w + 0.6062992 * w + 25 - w));
            note.velocity = Add(note.velocity, int32_t(RandomOffset(3)));
        }
        return;
    }
    if (approach != kApproachModulation)
        return;
    // An accent assigns the velocity outright, so the metre's accent and the deductions made
    // before are dropped. The work value chooses how much of the room between the attack base and
    // 127 is used.
    if (note.articulationFlags & kArticulationAccented) {
        const int32_t v = note.workValue;
        if (v < 0) {
            // The clamp keeps the sine between about 0.48 and 1. Both factors are negative, so the
            // result is positive: with a base of 64 and x at 50 it is 30.
            const int32_t x = std::clamp(-v, 50, 150);
            // The sine reaches its full height when value and base add up to 127. A base of 64
            // with a value of 0 gives 0.71 * 63, or 44; a sum above 127 leaves the velocity as it
            // was.
            note.velocity = int16_t(std::sin((x - 314.1592741) / 100) * (attackBase - 127));
        } else if (v + attackBase <= 127) {
            note.velocity = int16_t(std::sin((v + attackBase) * std::numbers::pi / 254) * (127 - attackBase));
        }
        if (RunSwing() > kSwingAbove)
            note.velocity = Add(note.velocity, 10);
        return;
    }
    const bool grace = (note.entryFlags & kEntryGrace) != 0;
    const int32_t longFrom = (nf & kNoteRangeStart) ? 767 : 1535;
    // Notes inside or at the end of a slur get no new attack. Just the very short inner ones are
    // lifted, by less the longer they last: 10 hundredths give 8 - 80 / 25, which is 5.
    if ((nf & (kNoteRangeInside | kNoteRangeEnd)) && !c.preShort && !(nf & kNoteRangeStart) && !grace) {
        if ((nf & kNoteRangeInside) && note.duration <= 256 && c.centis < 25)
            note.velocity = Add(note.velocity, 8 - 8 * c.centis / 25);
    } else if (note.duration > longFrom && n < 60) {
        // Long soft notes start more gently. With no velocity offset and a level of 30, d is 30, e
        // is 0 and a is 1/120, so g is -22 and the sounding level 8.
        const int32_t x = note.velocity + n;
        const double d = 60 - x;
        const double e = (60 - 2 * d) / 60;
        const double a = (1 - e) / 120;
        int32_t g = int32_t(e * n + a * n * n + d - 60);
        // Keeps the level that results from the offset at 1 or more, so that the attack does not
        // vanish.
        if (g + x <= 0)
            g = 1 - x;
        note.velocity = Add(note.velocity, g);
    } else if (grace) {
        note.velocity = Add(note.velocity, 30);
    } else if (c.preShort && c.staff.IsString() && n < 60) {
        // Up to level 20 a short string note gains the full 25; level 40 leaves (40 - 20) * 25 /
        // 40, or 12, and from level 60 the rule no longer applies.
        const int32_t lowered = std::max(n - 20, 0);
        note.velocity = Add(note.velocity, (40 - lowered) * 25 / 40);
    }
}

void SoloStringAttack(ModelNote& note, NoteContext& c)
{
    const uint32_t nf = note.noteFlags;
    const int32_t m = c.centis;
    const int32_t n = c.Level();
    // An extra bite for notes under 31 hundredths of a second, falling from 20 to 0 as the note
    // gets longer.
    const int32_t w = m < 31 ? int32_t(20 - 0.6666667 * m) : 0;
    const bool opens = !(nf & kNoteRangeInside) || (note.articulationFlags & kArticulationNewPhrase) ||
                       (nf & kNoteRangeStart);
    const bool plain = !(nf & kNoteOrnamentPart) ||
                       (!HasArticulation(c.index, kCodeAccentMark) && ((nf & kNoteRangeStart) || c.Repeat()));
    int32_t v = 0;
    if (opens && !(nf & kNoteRangeEnd) && plain) {
        // The level is squared against 127 * 127, so soft levels stay low while 127 reaches 127
        // whatever w is. Level 64 on a note of 40 hundredths gives 32, which ends as an offset of
        // -8.
        v = int32_t(w + double(n) * n * (127 - w) / 16129);
        if (nf & kNoteRangeStart)
            v -= 10;
    } else {
        // Connected notes take their value from speed instead of level: 20 hundredths give 100,
        // and from 50 on the value rests at 60. An unrepeated key also gets a slightly later end
        // to join the next note.
        v = m < 50 ? int32_t(127 - 1.34 * m) : 60;
        if (!c.Repeat())
            note.endOffset = Add(note.endOffset, 6);
    }
    // The value is held between 0 and 127 and counted from a neutral 40.
    note.velocity = Add(note.velocity, v < 0 ? -40 : std::min(v, 127) - 40);
}

void PercussionVelocity(ModelNote& note, NoteContext& c)
{
    int32_t w = 40;
    int32_t v = 20;
    // Timpani skip the key table and keep the general pair, w 40 and v 20.
    if (!c.staff.IsTimpani()) {
        switch (note.key) {
        case 35:
        case 36:
            w = 100;
            v = 36;
            break;
        case 56:
        case 57:
        case 59:
        case 60:
        case 95:
        case 96:
            v = 12;
            break;
        default:
            break;
        }
    }
    const int32_t x = note.velocity + c.Level();
    // The curve runs from v at level 0 to w at level w, where it meets the unchanged level. With w
    // 40 and v 20, d is 0 and a is 1/80, so level 20 becomes 25.
    if (x < w) {
        const double d = double(w - 2 * v) / w;
        const double a = (1 - d) / (2 * w);
        note.velocity = Add(note.velocity, int32_t(x * d + a * x * x + v - x));
        note.velocity = Add(note.velocity, int32_t(RandomOffset(3)));
    }
}

void ShapeVelocity(ModelNote& note, NoteContext& c)
{
    const StaffPlaybackAttributes& staff = c.staff;
    // An organ has no touch, so whatever velocity was set earlier is cleared and no rule below
    // runs.
    if (staff.IsOrgan()) {
        note.velocity = 0;
        return;
    }
    // The metre's accent has to come first, because the library rules further down read the
    // velocity gathered so far as part of the sounding level.
    NoteOffsetsByMetre(c.index, kMetreVelocity, staff, nullptr);
    const uint32_t nf = note.noteFlags;
    const uint32_t af = note.articulationFlags;
    const bool sustaining = staff.IsSustaining();
    const int16_t optionBits = RunSet().settings.optionBits;
    if ((nf & (kNoteRangeEnd | kNoteSlurEnd)) || (af & kArticulationSoftened))
        note.velocity = Add(note.velocity, -5);
    if (((nf & kNoteLegato) || ((nf & kNoteGlissandoStep) && !sustaining)) && (!sustaining || !c.sampleon))
        note.velocity = Add(note.velocity, -12);
    if (((nf & kNoteGlissandoStep) || (af & kArticulationSoftened)) && sustaining)
        note.velocity = Add(note.velocity, -6);
    if (af & kArticulationFirst)
        note.velocity = Add(note.velocity, -6);
    if (af & kArticulationSecond)
        note.velocity = Add(note.velocity, -9);
    if (nf & kNoteAccentLess)
        note.velocity = Add(note.velocity, -6);
    if (staff.IsPiano() && (RunStyleOptions() & kOptionSoftenBasses) && note.key >= 1 && note.key <= 48)
        note.velocity = Add(note.velocity, -LowKeySoftening(note.key));
    // The Sampleon rule excludes the solo string one, so a note goes through at most one of the
    // two attack models.
    if (sustaining && c.sampleon && (optionBits & kPrefOptimiseSampleonAttacks))
        SampleonAttack(note, c);
    else if (Model().SlotInstrument(note.staffSlot).UsesSoloStringLibrary() && (optionBits & kPrefOptimiseSoloStrings) &&
             c.Approach() == kApproachExpressionOnly)
        SoloStringAttack(note, c);
    if ((optionBits & kPrefHumaniseRolls) && (staff.IsTimpani() || staff.IsUnpitchedPercussion()))
        PercussionVelocity(note, c);
    // Scaling comes last so that it shrinks the sum of the earlier rules: an offset of 20 ends as
    // 6.
    if (staff.ClassBits() & kInstrumentHarpsichordFamily)
        note.velocity = int16_t(note.velocity * 30 / 100);
}

// Milliseconds-based lengths: `units` VDU at 1000 eighths a minute.
int32_t AtTempo(const NoteContext& c, int32_t units, int32_t divisor)
{
    // With a divisor of 60000 the units over 512 are milliseconds: 14336 is 28 ms, or 57 units at
    // tempo 240. With 6000 they are hundredths of a second.
    return int32_t(int64_t(c.tempo) * units / divisor);
}

int32_t Overlap(const ModelNote& note, const NoteContext& c)
{
    // Sustaining instruments and organs overlap by a fixed time, or by just 16 units with the
    // short legato technique. Others overlap by a share of the length: 512 gives 61, and 1024
    // gives 40.
    if (c.staff.IsSustaining() || c.staff.IsOrgan())
        return SlotHasTechnique(kTechniqueShortLegato, note.staffSlot) ? 16 : AtTempo(c, 14336, 60000);
    return int32_t(note.duration * (note.duration < kLegatoBelow ? 0.12 : 0.04));
}

void SlurTiming(ModelNote& note, const NoteContext& c)
{
    const uint32_t nf = note.noteFlags;
    const bool free = !(nf & kNoteOrnamentPart);
    if (((nf & kNoteRangeInside) || ((nf & kNoteRangeEnd) && c.preShort)) && free) {
        // Aims at a length of 57 percent for short notes under a slur: one played at 40 percent
        // with duration 512 ends 17 * 512 / 100, or 87, later.
        if (c.preShort && note.durationPercent > 0)
            note.endOffset = Add(note.endOffset, (57 - note.durationPercent) * note.duration / 100);
        else
            note.endOffset = Add(note.endOffset, Overlap(note, c));
    }
    if ((nf & kNoteLegato) && !c.preShort)
        note.endOffset = Add(note.endOffset, Overlap(note, c));
    if ((nf & kNoteRangeEnd) && free && RunSwing() == 0 && !c.preShort) {
        // The breath after a slur is 22 ms, but no more than the note divided by 7.5. At tempo 240
        // that is 45 units, which a note of 256 cuts down to 34.
        const int32_t e = AtTempo(c, 11264, 60000);
        if (e < note.duration / 7.5)
            note.endOffset = Add(note.endOffset, -e);
        else
            note.endOffset = Add(note.endOffset, int32_t(-note.duration / 7.5));
    }
    // Opens a gap after notes that nothing joins to the next one. A slur's last note without the
    // inside flag passes this test too, so its gap adds to the one above.
    if (!(nf & (kNoteRangeInside | kNoteNotDetached | kNoteTiedForward)) && !c.preShort) {
        if (c.staff.IsSustaining() || c.staff.IsOrgan()) {
            const int32_t f = AtTempo(c, 16896, 60000);
            if (f < note.duration / 4.5)
                note.endOffset = Add(note.endOffset, -f);
            else
                note.endOffset = Add(note.endOffset, int32_t(-note.duration / 4.5));
        } else if (note.duration < kLegatoBelow) {
            note.endOffset = Add(note.endOffset, int32_t(-0.06 * note.duration));
        }
    }
}

void ShapeTiming(ModelNote& note, NoteContext& c)
{
    InterpretationModel& model = Model();
    const uint32_t nf = note.noteFlags;
    // Written-out ornament notes already have their place, so the beat's timing is not laid over
    // them.
    if (!(nf & kNoteOrnamentPart))
        NoteOffsetsByMetre(c.index, kMetreTiming, c.staff, nullptr);
    // Percussion leaves here: a repeated stroke gets a loose start, and the rules on note ends
    // below do not apply to it.
    if ((RunSet().settings.optionBits & kPrefHumaniseRolls) && c.staff.IsAnyPercussion()) {
        if (!(nf & kNoteOrnamentPart) && c.Repeat())
            note.startOffset = Add(note.startOffset, int32_t(RandomOffset(c.sampleon ? 18 : 30)));
        return;
    }
    if (nf & kNoteHeldChord) {
        const StaffMeasureCell& first = model.cells[size_t(model.CellIndex(model.FirstSlot(), note.measure))];
        const int32_t t = (first.cellFlags & kCellLongFermataCut) ? 80 : 40;
        // Cut only if the note lasts at least twice the cut, so half of it or more remains. At
        // tempo 240 a cut of 40 hundredths is 819 units.
        if (c.centis >= 2 * t)
            note.endOffset = Add(note.endOffset, -AtTempo(c, t * 512, 6000));
    }
    if (nf & kNoteDelayed)
        note.startOffset = Add(note.startOffset, 80);
    else if (nf & kNoteAnticipated)
        note.startOffset = Add(note.startOffset, -85);
    if (c.Repeat()) {
        // A repeated key must be released before it is struck again, so this branch leaves before
        // the overlaps. The length above 100 percent is taken back by assignment: 110 percent of
        // 512 gives -51 - 16, or -67.
        if (NextIsWrittenGrace(c.index))
            note.endOffset = Add(note.endOffset, -std::max(model.graceLead * 3 / 2, AtTempo(c, 7680, 6000)));
        else if (note.durationPercent > 100)
            note.endOffset = int16_t(-((note.durationPercent - 100) * note.duration / 100) - 16);
        return;
    }
    if (!(nf & kNoteOrnamentPart) || (nf & kNoteRangeEnd)) {
        if (RunStyleOptions() & kOptionSlurs)
            SlurTiming(note, c);
        return;
    }
    const bool sustaining = c.staff.IsSustaining();
    if (nf & kNoteHeld) {
        if (!sustaining)
            note.endOffset = Add(note.endOffset, std::min(3 * note.duration, AtTempo(c, 14336, 60000)));
        else
            note.endOffset = Add(note.endOffset, int32_t(0.4 * note.duration));
    } else if ((nf & kNoteGlissandoStep) && !c.staff.IsHarp() && !sustaining) {
        note.endOffset = Add(note.endOffset, int32_t(0.9 * note.duration));
    } else if (!(nf & (kNoteSlurEnd | kNoteTenutoLike))) {
        note.endOffset = Add(note.endOffset, int32_t(0.12 * note.duration));
    }
}

bool Shaped(const ModelNote& note)
{
    // Notes that WriteOutOrnament could not give an entry of their own have lost kNoteWritten and
    // are passed over here.
    return (note.entryFlags & kEntrySounding) && (note.noteFlags & kNoteWritten);
}

// A grace note on the very first beat leads into the region: it and the
// grace notes after it are left alone, and the main note they lead to
// starts a little later. Returns the first note after the main note's
// entry.
int32_t DelayAfterOpeningGraces(int32_t i)
{
    InterpretationModel& model = Model();
    int32_t j = i;
    while (j > 0 && j < model.notes.count && IsGrace(j) && SameVoice(i, j))
        j = NextEntry(j);
    // With no main note in the same voice the walk still has to move on, so the result is at least
    // i + 1.
    if (j <= 0 || j >= model.notes.count || !SameVoice(i, j))
        return j > i ? j : i + 1;
    const int32_t next = NextEntry(j);
    const int32_t end = next > j ? next : model.notes.count;
    // The whole main chord is delayed alike. A duration of 100 gives 50 and one of 1024 gives 64.
    // The caller resumes behind this entry, so the delay is the one change the chord gets in the
    // walk.
    for (int32_t k = j; k < end; ++k) {
        ModelNote& main = model.notes.items[size_t(k)];
        const int32_t delay = main.duration <= kStartGraceShortMain ? main.duration / 2 : kStartGraceDelay;
        main.startOffset = Add(main.startOffset, delay);
    }
    return end;
}

bool ShapingPass()
{
    ShapeNoteVelocityAndTiming();
    return true;
}

}  // namespace

void SetNoteShapingServices(const NoteShapingServices& services)
{
    g_services = services;
}

bool SlotHasTechnique(int16_t code, int16_t slot)
{
    // Without a callback the answer is no, and legato overlaps then use the 28 ms length.
    return g_services.hasTechnique && g_services.hasTechnique(code, slot);
}

void ShapeNoteVelocityAndTiming()
{
    InterpretationModel& model = Model();
    const uint32_t options = RunStyleOptions();
    const int16_t swing = RunSwing();
    // Index 0 stands for no note, so the walk starts at 1.
    for (int32_t i = 1; i < model.notes.count;) {
        ModelNote& note = model.notes.items[size_t(i)];
        if (!Shaped(note)) {
            ++i;
            continue;
        }
        const bool grace = (note.entryFlags & kEntryGrace) != 0;
        if (grace && (options & kOptionOrnaments) && note.position == 0 && note.measure == model.FirstMeasure()) {
            i = DelayAfterOpeningGraces(i);
            continue;
        }
        NoteContext c = ContextOf(i);
        ShapeVelocity(note, c);
        if (grace) {
            // A swung off-beat grace note moves as a whole, start and end by the same amount:
            // swing 384 gives 32. The assignment replaces earlier offsets.
            if (swing >= kSwingAbove && OnOffBeatEighth(i))
                note.startOffset = note.endOffset = int16_t(swing / 12);
        } else {
            ShapeTiming(note, c);
        }
        ++i;
    }
}

void InstallNoteShapingPass()
{
    SetPassHook(Pass::ShapeNoteVelocityAndTiming, ShapingPass);
}

}  // namespace kinetica
