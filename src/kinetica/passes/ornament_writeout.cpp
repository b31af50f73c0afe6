/*
 * Replaces one ornament by the single notes it stands for, in the model and in the host's
 * document. WriteOutOrnament first plans the entries, from the chords of a tremolo or from a
 * letter pattern whose pitches come from OrnamentNeighbours and whose count and lengths come from
 * TrillNotes and PatternLengths. It then makes room in the model, edits and saves the document's
 * frame, and fills the new model notes with the entry numbers the saved frame gives. Note indices
 * gathered before the insertion have to be shifted before they are used after it.
 */
#include "kinetica/passes/ornament_writeout.h"

#include <cmath>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/technique_codes.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr uint32_t kTieFlags = kNoteTiedBack | kNoteTiedForward;
// The note flags that survive on a note once written-out notes have taken its place; the rest are
// cleared.
constexpr uint32_t kRealisedKeep = 0x6070EFFE;
constexpr uint32_t kTrillMainPitch = 0x1;
constexpr uint32_t kTrillAuxiliaryPitch = 0x2;
constexpr uint32_t kFirstNoteTie = 0x40000000;
constexpr int32_t kGraceEndOffset = -192;
constexpr int32_t kStrokesBeforeTheBeatFrom = 256;
constexpr int16_t kGraceStrokeSoftening = 15;
// The most entries one ornament may insert, whatever count the plan or the trill asks for.
constexpr int32_t kMaxInserted = 400;

// Accidental marks on a note.
enum Mark { kNoMark, kSharp, kFlat, kNatural, kDoubleFlat, kDoubleSharp };
// Indexed by Mark, in semitones from the natural note, so the order has to follow the enum.
// kMarkBits and kMarkCodes rely on the same order.
constexpr int16_t kMarkAbsolute[] = {0, 1, -1, 0, -2, 2};
// The same marks carried to a tied continuation in its articulation flags.
constexpr uint32_t kMarkBits[] = {0, 0x20, 0x40, 0x80, 0x2000, 0x800};
constexpr uint32_t kAllMarkBits = 0x20 | 0x40 | 0x80 | 0x800 | 0x2000;
// One row of articulation codes for each mark. A 0 pads a short row and is skipped by HasMark.
const int16_t kMarkCodes[][4] = {{0, 0, 0, 0},      {73, 35, 97, 91},   {105, 98, 65, 123},
                                 {233, 110, 78, 210}, {186, 140, 211, 0}, {220, 129, 93, 0}};
// The turn bits of a text expression: upper and lower neighbour.
struct TurnBit {
    uint32_t bit;
    int16_t absolute;
};
// The tables are searched in order and the first bit found wins. The upper bits have the same
// values as kMarkBits, so the turn text flag decides which of the two meanings holds.
constexpr TurnBit kUpperTurnBits[] = {{0x20, 1}, {0x40, -1}, {0x80, 0}, {0x800, 2}, {0x2000, -2}};
constexpr TurnBit kLowerTurnBits[] = {{0x200, 1}, {0x400, -1}, {0x100, 0}, {0x1000, 2}, {0x4000, -2}};

ModelNote& N(int32_t i)
{
    InterpretationModel& model = Model();
    // An index out of range lands on element 0, so flags can be read without a check, as in
    // N(PrevMainNote(i)). Check with Valid before writing through the result, or element 0 is
    // changed.
    return model.notes.items[size_t(i > 0 && i < model.notes.count ? i : 0)];
}

bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

int16_t KeyCodeOf(const ModelNote& note)
{
    return Model().CellKey(note.measure, note.staffSlot);
}

bool HasMark(int32_t i, Mark mark)
{
    for (int16_t code : kMarkCodes[mark]) {
        // The entry's codes sit on its first note.
        if (code != 0 && (HasArticulation(i, code) || HasArticulation(EntryHead(i), code)))
            return true;
    }
    return false;
}

// The first accidental mark of the note; a tied continuation repeats the
// one its articulation flags carry.
Mark FirstMark(int32_t i, bool turnText)
{
    // The enum's order is the priority when a note has more than one mark: sharp, flat, natural,
    // double flat, double sharp.
    for (int m = kSharp; m <= kDoubleSharp; ++m) {
        if (HasMark(i, Mark(m)))
            return Mark(m);
    }
    // With a turn text these bits name the upper neighbour's alteration and are no carried
    // accidental, so they are not read here.
    if ((N(i).noteFlags & kNoteTiedBack) && !turnText) {
        for (int m = kSharp; m <= kDoubleSharp; ++m) {
            if (N(i).articulationFlags & kMarkBits[m])
                return Mark(m);
        }
    }
    return kNoMark;
}

// How a neighbour's alteration was decided, for its whole-tone limit.
enum class Decided { Open, Raising, Lowering, Other };

Decided FromMark(Mark mark)
{
    // A natural counts as Other, which puts its neighbour under the strict whole-tone limit.
    switch (mark) {
    case kSharp:
    case kDoubleSharp: return Decided::Raising;
    case kFlat:
    case kDoubleFlat: return Decided::Lowering;
    default: return Decided::Other;
    }
}

struct Neighbour {
    // Counted from the key signature's pitch for that step, so 0 means the note as the signature
    // has it.
    int16_t alteration = 0;  // relative
    Decided decided = Decided::Open;
};

Neighbour FromNearby(int16_t nearby)
{
    Neighbour n;
    // Without a nearby note the neighbour stays Open at 0, the signature's own pitch.
    if (nearby != kNoNeighbour) {
        n.alteration = nearby;
        n.decided = Decided::Other;
    }
    return n;
}

Neighbour FromAbsolute(int16_t absolute, int16_t keyAlteration, Decided decided)
{
    Neighbour n;
    // Marks are absolute and pitches are relative to the key: a sharp on a step that the signature
    // already sharpens gives 1 - 1, or 0, and a natural there gives -1.
    n.alteration = int16_t(absolute - keyAlteration);
    n.decided = decided;
    return n;
}

void TurnNeighbours(int32_t i, int16_t kU, int16_t kL, int16_t nearU, int16_t nearL, int16_t mainAbsolute,
                    Neighbour& upper, Neighbour& lower)
{
    upper = FromNearby(nearU);
    lower = FromNearby(nearL);
    const uint32_t flags = N(i).articulationFlags;
    // A turn text settles both neighbours by its bits and leaves at the end of this block, so
    // accidental marks are not looked at. A side without a bit keeps the nearby alteration.
    if (flags & kArticulationTurnText) {
        for (const TurnBit& b : kUpperTurnBits) {
            if (flags & b.bit) {
                upper = FromAbsolute(b.absolute, kU, Decided::Other);
                break;
            }
        }
        for (const TurnBit& b : kLowerTurnBits) {
            if (flags & b.bit) {
                lower = FromAbsolute(b.absolute, kL, Decided::Other);
                break;
            }
        }
        return;
    }
    const bool sharp = HasMark(i, kSharp);
    const bool flat = HasMark(i, kFlat);
    const bool natural = HasMark(i, kNatural);
    // A double sharp goes to the upper neighbour when the main note is doubly sharp itself.
    // Otherwise it belongs to the lower neighbour, and a natural or sharp next to it goes to the
    // upper one.
    if (HasMark(i, kDoubleSharp) && mainAbsolute == 2) {
        upper = FromAbsolute(2, kU, Decided::Raising);
        if (sharp)
            lower = FromAbsolute(1, kL, Decided::Other);
        else if (nearL == kNoNeighbour)
            lower = FromAbsolute(2, kL, Decided::Other);
    } else if (HasMark(i, kDoubleSharp)) {
        lower = FromAbsolute(2, kL, Decided::Other);
        if (natural)
            upper = FromAbsolute(0, kU, Decided::Other);
        else if (sharp)
            upper = FromAbsolute(1, kU, Decided::Raising);
    } else if (HasMark(i, kDoubleFlat)) {
        // A double flat is taken for the upper neighbour, and a flat or natural next to it for the
        // lower one.
        upper = FromAbsolute(-2, kU, Decided::Other);
        if (flat)
            lower = FromAbsolute(-1, kL, Decided::Lowering);
        else if (natural)
            lower = FromAbsolute(0, kL, Decided::Other);
    } else {
        // A single mark on a turn alters its upper neighbour.
        const Mark mark = FirstMark(i, false);
        if (mark != kNoMark)
            upper = FromAbsolute(kMarkAbsolute[mark], kU, FromMark(mark));
    }
}

int32_t PatternCount(const OrnamentPlan& plan)
{
    return int32_t(plan.pattern.size());
}

// The parity rule: a trill ends on its main note when the music goes on
// one step up or continues the trill, else on its upper note.
int32_t ParityCorrected(int32_t i, const OrnamentPlan& plan, int32_t count)
{
    // Take 8 notes of OPOPO, which would end on P. If the next note is one step up, v stays 8 + 5
    // = 13, which is odd, so a ninth note is added and the trill ends on O. If it lies elsewhere,
    // v becomes 14 and the count stays 8.
    int32_t v = count + PatternCount(plan);
    if (!plan.pattern.empty() && plan.pattern.back() != 'O')
        ++v;
    const int32_t next = NextEntry(i);
    if (Valid(next) && SameVoice(i, next) && IsSounding(next)) {
        const bool continues = (N(next).noteFlags & kNoteTrillContinued) != 0;
        if (continues && v % 2 == 0)
            ++v;
        else if (!continues && N(next).displacement != N(i).displacement + 1)
            ++v;
    }
    return v % 2 != 0 ? count + 1 : count;
}

double AccelerationStart(const StaffPlaybackAttributes& staff)
{
    // Gives the factor by which the first trill note is stretched, at most 1 above the base for
    // the kind of player. TrillNotes brings it down to 1 by the fourth note.
    if (staff.HasSoloName())
        return 1.7 + (NextRandom() % 11) / 10.0;
    if (staff.HasFlag1())
        return 1.5 + (NextRandom() % 11) / 10.0;
    return 1.4 + (NextRandom() % 8) / 10.0;
}

// One entry to insert: its start, length and the model notes it holds
// (sources to copy, with their pitches).
struct WrittenNote {
    // The model index to copy from, taken before the insertion; it must be shifted before it is
    // used on the grown list.
    int32_t source = 0;
    OrnamentPitch pitch;
    // Later decides whether the note is marked as the trill's main or auxiliary pitch.
    char letter = 'O';
};
struct WrittenEntry {
    int32_t start = 0;
    int32_t length = 0;
    std::vector<WrittenNote> notes;
};

OrnamentPitch PitchOf(int32_t i)
{
    return OrnamentPitch{N(i).displacement, N(i).alteration};
}

std::vector<WrittenNote> ChordNotes(int32_t head)
{
    std::vector<WrittenNote> notes;
    // A chord size of 0 counts as one note. The loop stops at the number of notes an entry of the
    // host can hold, since the document's entry is filled from this list by index.
    const int32_t size = N(head).chordSize > 0 ? N(head).chordSize : 1;
    for (int32_t j = head; j < head + size && Valid(j) && notes.size() < size_t(stvabi::kNoteSlots); ++j)
        notes.push_back(WrittenNote{j, PitchOf(j), 'O'});
    return notes;
}

OrnamentPitch LetterPitch(const OrnamentPitches& p, char letter)
{
    switch (letter) {
    case 'P': return p.upper;
    case 'N': return p.lower;
    case 'Q': return p.third;
    case 'M': return p.below;
    // An O, or a letter without a case here, sounds the main note.
    default: return p.main;
    }
}

// The lengths of the c notes of a pattern from start s over A VDU.
std::vector<int32_t> PatternLengths(const OrnamentPlan& plan, const TrillTiming& trill, int32_t A, int32_t c)
{
    // Each note starts with the plan's length, and the branches below put the remainder on one of
    // them so that the whole fills A. A remainder of 0 or less is left in the list, and
    // WriteOutOrnament then gives up.
    std::vector<int32_t> lengths(size_t(c), plan.length);
    if (c == 0)
        return lengths;
    const int32_t d = plan.length;
    if (!trill.leading.empty()) {
        int32_t used = 0;
        for (int32_t n = 0; n < c - 1; ++n) {
            lengths[size_t(n)] = n < int32_t(trill.leading.size()) ? trill.leading[size_t(n)] : d;
            used += lengths[size_t(n)];
        }
        // The last note absorbs what truncating the leading lengths lost, so the trill ends
        // exactly with the written note.
        lengths[size_t(c - 1)] = A - used;
    } else if (plan.leadingTime > 0) {
        // The first note has its own length, the middle ones keep d and the last fills the rest.
        lengths[0] = plan.leadingTime;
        lengths[size_t(c - 1)] = A - plan.leadingTime - d * (c - 2);
    } else if (plan.mode & kOrnamentTurnAtEnd) {
        // Puts the slack on the first note, so that the quick notes close the ornament. With A
        // 1024, d 100 and 5 notes the first lasts 624; without this mode it is the last one that
        // does.
        lengths[0] = A - d * (c - 1);
    } else {
        lengths[size_t(c - 1)] = A - d * (c - 1);
    }
    return lengths;
}

// Preference option bits of the Sampleon effects.
constexpr int16_t kPrefPercussionRollControllers = 0x80;
constexpr int16_t kPrefTrillControllers = 0x100;
constexpr int16_t kRollControllerA = 18;
constexpr int16_t kRollControllerB = 19;
constexpr int16_t kTrillController = 17;
constexpr int32_t kControllerLead = 32;
constexpr int32_t kControllerTail = 64;

void AddController(int16_t slot, int16_t measure, int32_t position, int16_t kind, int16_t value)
{
    ControllerEvent event;
    event.staffSlot = slot;
    event.measure = measure;
    event.position = position;
    event.kind = kind;
    event.value = value;
    InsertControllerEvent(Model(), &event, 0);
}

// The roll and trill controllers that Sampleon libraries answer to.
void SampleonControllers(const ModelNote& main, const StaffPlaybackAttributes& staff, const OrnamentPlan& plan)
{
    if (!SlotUsesSampleonLibrary(main.staffSlot))
        return;
    const int16_t options = RunSet().settings.optionBits;
    // The controllers are set a little before the note so that they are in force at its attack,
    // and set back a little before its end so that the following note does not start with them.
    const int32_t before = main.position - kControllerLead;
    const int32_t end = main.position + main.duration - kControllerTail;
    if ((options & kPrefPercussionRollControllers) && staff.IsDrums()) {
        int16_t a = 0;
        int16_t b = 0;
        if (staff.IsTimpani()) {
            a = 105;
            b = 20;
        } else if (main.key == 35 || main.key == 36) {
            a = 45;
            b = 24;
        } else if (main.key == 56 || main.key == 57) {
            a = 15;
            b = 18;
        } else if (main.key == 59 || main.key == 60) {
            a = 23;
            b = 28;
        } else {
            // Drums without values of their own keep the ones in force at the note. They are still
            // written, as the pair at the end sets both controllers to 10.
            a = int16_t(ControllerValueAt(main.staffSlot, main.measure, main.position, kRollControllerA));
            b = int16_t(ControllerValueAt(main.staffSlot, main.measure, main.position, kRollControllerB));
        }
        AddController(main.staffSlot, main.measure, before, kRollControllerA, a);
        AddController(main.staffSlot, main.measure, before, kRollControllerB, b);
        AddController(main.staffSlot, main.measure, end, kRollControllerA, 10);
        AddController(main.staffSlot, main.measure, end, kRollControllerB, 10);
    } else if (options & kPrefTrillControllers) {
        // Reached when the percussion branch does not apply. The trill value needs a sustaining
        // instrument, the stroke value a string instrument.
        if ((plan.mode & (kOrnamentPattern | kOrnamentTwoEntryTremolo)) && staff.IsSustaining()) {
            AddController(main.staffSlot, main.measure, before, kTrillController, 110);
            AddController(main.staffSlot, main.measure, end, kTrillController, 64);
        } else if ((plan.mode & kOrnamentStrokes) && staff.IsString()) {
            AddController(main.staffSlot, main.measure, before, kRollControllerB, 40);
            AddController(main.staffSlot, main.measure, end, kRollControllerB, 5);
        }
    }
}

int32_t RandomUpTo(int32_t most)
{
    // The upper bound is included: RandomUpTo(6) has seven outcomes.
    return NextRandom() % (most + 1);
}

// Rolls on drums and timpani: neighbouring samples, a wandering velocity
// and a loose start for every stroke. `strokes` holds the first model note
// of each stroke and `sizes` its notes.
void HumanisePercussionRoll(const std::vector<int32_t>& strokes, const std::vector<int32_t>& sizes,
                            const ModelNote& main, const StaffPlaybackAttributes& staff, const OrnamentPlan& plan,
                            int32_t level)
{
    const bool sampleon = SlotUsesSampleonLibrary(main.staffSlot);
    const int32_t c = int32_t(strokes.size());
    const bool timpani = staff.IsTimpani();
    bool halveSlope = false;
    double floor = 0;
    if (sampleon) {
        if (level > 55)
            floor = (level - 55) * 5 / 12;
        if (level <= 30)
            halveSlope = true;
        else if (level <= 64)
            floor = (level - 64) / 68 + 1;
    } else {
        // Louder rolls are lowered more: level 64 gives 36 * 30 / 73, or 14, and from 102 on the
        // value is 30. Below level 28 it is zero or negative, so subtracting it does not soften
        // the roll.
        floor = level < 102 ? (level - 28) * 30 / 73 : 30;
        if (staff.IsUnpitchedPercussion() && (RunStyleOptions() & kOptionExactDiddles))
            floor /= 2;
    }
    double walk = 0;
    int32_t segmentLeft = 0;
    double step = 0;
    bool down = true;
    for (int32_t n = 0; n < c; ++n) {
        // Leaves the struck note itself as it is, which is the stroke right after the grace
        // strokes. When that note is tied from the one before there is no fresh attack to protect,
        // so it is varied like the rest.
        if (n == plan.graceStrokes && !(main.noteFlags & kNoteTiedBack))
            continue;
        if (c > 5) {
            // The velocity wanders in segments of 3 to 9 strokes, first down, then up, and so on.
            // A slope of 12 over 4 strokes changes it by 3 a stroke, and the last segment is cut
            // to the strokes that remain.
            if (segmentLeft == 0) {
                segmentLeft = 3 + RandomUpTo(6);
                if (segmentLeft > c - n)
                    segmentLeft = c - n;
                double slope = 8 + RandomUpTo(8);
                if (halveSlope)
                    slope /= 2;
                step = (down ? -slope : slope) / segmentLeft;
                down = !down;
            }
            walk += step;
            --segmentLeft;
        }
        for (int32_t k = 0; k < sizes[size_t(n)]; ++k) {
            ModelNote& note = N(strokes[size_t(n)] + k);
            // Every second stroke plays a neighbouring sample, so that the same one is not heard
            // twice in a row. Paired keys point at each other: 35 goes up to 36, and 36 down to
            // 35.
            if (sampleon && n % 2 == 1) {
                if (timpani)
                    note.keyOffset = 24;
                else if (main.key == 35 || main.key == 56 || main.key == 59 || main.key == 89)
                    note.keyOffset = 1;
                else if (main.key == 36 || main.key == 57 || main.key == 60 || main.key == 90)
                    note.keyOffset = -1;
            }
            if (c > 5) {
                const int32_t noise = sampleon ? RandomUpTo(6) - 3 : RandomUpTo(14) - 7;
                double offset = walk + noise - floor;
                // Very soft rolls have little room below them, so a lowering is turned into a lift
                // of the same size.
                if (level < 30 && offset < 0)
                    offset = -offset;
                if (timpani)
                    offset /= 2.3;
                note.velocity = int16_t(note.velocity + std::lround(offset));
            } else {
                // Five strokes or fewer are too short for a wandering line; each is softened by 4
                // to 11 instead.
                note.velocity = int16_t(note.velocity - 4 - RandomUpTo(7));
            }
            note.startOffset = int16_t(note.startOffset + RandomUpTo(sampleon ? 18 : 30));
        }
    }
}

}  // namespace

char PatternLetter(const std::string& pattern, int32_t n)
{
    const int32_t size = int32_t(pattern.size());
    if (size == 0)
        return 'O';
    if (n < size)
        return pattern[size_t(n)];
    if (size == 1)
        return pattern[0];
    // Past its end the pattern goes on alternating its last two letters: OPOPO continues with P
    // for note 5 and O for note 6.
    return (n - size) % 2 == 0 ? pattern[size_t(size - 2)] : pattern[size_t(size - 1)];
}

OrnamentPitches OrnamentNeighbours(int32_t i, const OrnamentPlan& plan)
{
    OrnamentPitches p;
    const ModelNote& note = N(i);
    const int16_t keyCode = KeyCodeOf(note);
    const int16_t step = note.displacement;
    p.main = OrnamentPitch{step, note.alteration};
    // The main note's key is the centre from which the whole-tone limits and the third are
    // measured.
    const int32_t m = KeyOfStep(step, note.alteration, keyCode);
    const int16_t kU = int16_t(KeySignatureAlteration(step + 1, keyCode));
    const int16_t kL = int16_t(KeySignatureAlteration(step - 1, keyCode));
    const int16_t kM = int16_t(KeySignatureAlteration(step, keyCode));
    // The keys of the two neighbouring steps with nothing but the signature applied, to which the
    // relative alterations are added.
    const int32_t u0 = KeyOfStep(int16_t(step + 1), 0, keyCode);
    const int32_t l0 = KeyOfStep(int16_t(step - 1), 0, keyCode);
    int16_t nearU = kNoNeighbour;
    int16_t nearL = kNoNeighbour;
    NeighbourAlterations(i, 6, nearU, nearL);

    Neighbour upper = FromNearby(nearU);
    Neighbour lower = FromNearby(nearL);
    const bool turnText = (note.articulationFlags & kArticulationTurnText) != 0;
    if (plan.mode & kOrnamentTurn) {
        TurnNeighbours(i, kU, kL, nearU, nearL, int16_t(note.alteration + kM), upper, lower);
    } else {
        const Mark mark = FirstMark(i, turnText);
        if (mark != kNoMark) {
            // These two patterns use just the lower neighbour, so an accidental must belong to it;
            // with other patterns it goes to the upper one.
            const bool onLower = plan.pattern == "ONO" || plan.pattern == "ONONO";
            if (onLower)
                lower = FromAbsolute(kMarkAbsolute[mark], kL, FromMark(mark));
            else
                upper = FromAbsolute(kMarkAbsolute[mark], kU, FromMark(mark));
            // The tied continuation repeats the accidental.
            const int32_t tied = TiedNoteInNextEntry(i);
            // This changes the model during what is otherwise a lookup. Clearing the old mark bits
            // first makes repeated calls harmless, which matters because SampledOrnamentRequest
            // and WriteOutOrnament can both ask for the same note. FirstMark reads the bits when
            // the continuation's turn comes.
            if (Valid(tied))
                N(tied).articulationFlags = (N(tied).articulationFlags & ~kAllMarkBits) | kMarkBits[mark];
        }
    }
    // Never more than a whole tone away, measured on the key signature's
    // pitch when a raising (lowering) mark or nothing decided it.
    if (upper.decided == Decided::Open || upper.decided == Decided::Raising) {
        // With u0 three semitones above m and no alteration in the signature, the result is m + 2
        // - u0, or -1, which brings the neighbour back to a whole tone. Below that limit a raising
        // mark keeps its full effect.
        if (u0 > m + 2 + kU)
            upper.alteration = int16_t(m + 2 - u0);
    } else if (u0 + upper.alteration > m + 2) {
        upper.alteration = int16_t(m + 2 - u0);
    }
    // The same limit downwards, with lowering marks in the part of the raising ones.
    if (lower.decided == Decided::Open || lower.decided == Decided::Lowering) {
        if (l0 < m - 2 + kL)
            lower.alteration = int16_t(m - 2 - l0);
    } else if (l0 + lower.alteration < m - 2) {
        lower.alteration = int16_t(m - 2 - l0);
    }
    p.upper = OrnamentPitch{int16_t(step + 1), upper.alteration};
    p.lower = OrnamentPitch{int16_t(step - 1), lower.alteration};
    const int32_t third0 = KeyOfStep(int16_t(step + 2), 0, keyCode);
    // The alteration is worked out backwards, so that this note lies three semitones above the
    // main one in any key.
    p.third = OrnamentPitch{int16_t(step + 2), int16_t(m + 3 - third0)};
    p.below = OrnamentPitch{int16_t(step - 2), note.alteration};
    return p;
}

TrillTiming TrillNotes(int32_t i, const OrnamentPlan& plan, bool mayAccelerate)
{
    TrillTiming t;
    const int32_t actual = N(i).duration;
    int32_t d = plan.length;
    if (d <= 0 || actual <= 0)
        return t;
    // A note of 1024 with a wished length of 120 rounds 8.53 to 9 notes. Three is the least here,
    // so that even a short trill leaves the main note and returns.
    int32_t count = int32_t(std::lround(double(actual) / d));
    if (count < 3)
        count = 3;
    count = ParityCorrected(i, plan, count);
    // Recomputed from the corrected count, so the notes fit the written length instead of keeping
    // the wished one: 1024 over 10 notes gives 102.
    d = actual / count;
    if (mayAccelerate && count >= 9) {
        double b = AccelerationStart(Model().SlotInstrument(N(i).staffSlot));
        // The sum of the four leading notes: their factors fall evenly from b to 1, so 1.6, 1.4,
        // 1.2 and 1 add up to 5.2, which is 2 + 2 * 1.6.
        double total = d * (2 + 2 * b);
        // The slow start must take less than half of the note. A milder factor is tried once, and
        // if that is too long as well the even trill below is used.
        if (total >= actual / 2.0) {
            b = 1.3;
            total = d * (2 + 2 * b);
        }
        if (total < actual / 2.0) {
            for (int32_t n = 1; n <= 4; ++n)
                t.leading.push_back(int32_t(d * (b + (n - 1) * (1 - b) / 3)));
            int32_t used = 0;
            for (int32_t length : t.leading)
                used += length;
            const int32_t rest = actual - used;
            int32_t tail = int32_t(std::lround(double(rest) / d));
            // The parity depends on the whole trill, so the four leading notes are counted in for
            // the test and taken off again.
            tail = ParityCorrected(i, plan, tail + 4) - 4;
            if (tail < 1)
                tail = 1;
            t.count = tail + 4;
            t.length = rest / tail;
            return t;
        }
    }
    if (N(i).noteFlags & kNoteHeldChord) {
        // A held chord gets fewer and longer notes, 14 becoming 10. The division can upset the
        // ending, so one note may be added: 10 notes of OPOPO would end on P, and 11 end on O.
        count = count * 5 / 7;
        const bool endsOnMain = !plan.pattern.empty() && plan.pattern.back() == 'O';
        const bool odd = (count + PatternCount(plan)) % 2 != 0;
        if ((odd && endsOnMain) || (!odd && !endsOnMain))
            ++count;
    }
    const int32_t next = NextEntry(i);
    // Leaves room for grace notes that follow. Taking away two notes keeps the trill's last
    // letter.
    if (count > 4 && Valid(next) && SameVoice(i, next) && IsGrace(next))
        count -= 2;
    if (count < 1)
        count = 1;
    t.count = count;
    t.length = actual / count;
    return t;
}

namespace {

// The technique a sampled library plays instead of written-out notes: an
// unmeasured roll on timpani or on an unpitched drum the technique table
// has a roll for, or a half- or whole-tone trill on a single note the table
// has a trill for; 0 when the notes are to be written.
int16_t SampledOrnamentRequest(int32_t i, const OrnamentPlan& plan)
{
    const ModelNote& note = N(i);
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(note.staffSlot);
    if (plan.mode & kOrnamentUnmeasured) {
        // Timpani are looked up without a key, unpitched drums by the note's own key, since one
        // drum of a kit may have a roll and another not.
        const bool roll = (staff.IsTimpani() && FindBestTechnique(kCodeRoll, note.staffSlot, 0) >= 0) ||
                          (staff.IsUnpitchedPercussion() && FindBestTechnique(kCodeRoll, note.staffSlot, note.key) >= 0);
        return roll ? kRequestSampledRoll : 0;
    }
    // A sampled trill can stand for just the plain alternation with the upper note. Chords and
    // patterns with turns or other letters have to be written out.
    if (!(plan.mode & kOrnamentTrill) || note.chordSize > 1 || (plan.pattern != "OPOPO" && plan.pattern != "POPOPO"))
        return 0;
    const OrnamentPitches p = OrnamentNeighbours(i, plan);
    const int16_t keyCode = KeyCodeOf(note);
    // Measured in keys after accidentals, signature and limits are settled, so the same written
    // step can ask for either trill. Other distances are written out.
    const int32_t interval = KeyOfStep(p.upper.step, p.upper.alteration, keyCode) -
                             KeyOfStep(p.main.step, p.main.alteration, keyCode);
    if (interval == 1 && FindBestTechnique(kCodeHalfToneTrill, note.staffSlot, note.key) >= 0)
        return kRequestSampledHalfToneTrill;
    if (interval == 2 && FindBestTechnique(kCodeWholeToneTrill, note.staffSlot, note.key) >= 0)
        return kRequestSampledWholeToneTrill;
    return 0;
}

}  // namespace

// Returns how many notes were inserted into the model, and 0 when the ornament is left as it is or
// handed to a sampled technique. A caller that holds indices behind the main chord has to move
// them by that count, even when the document could not be changed.
int32_t WriteOutOrnament(const OrnamentPlan& given)
{
    OrnamentPlan plan = given;
    InterpretationModel& model = Model();
    const bool graceMode = (plan.mode & kOrnamentGraceOnBeat) != 0;
    const int32_t i = plan.note;
    if (!Valid(i) || plan.length <= 0)
        return 0;
    // The entry behind which the notes go: the main chord.
    const int32_t anchor = graceMode ? NextEntry(EntryHead(i)) : EntryHead(i);
    if (!Valid(anchor))
        return 0;
    // A copy, because the insertion moves notes and the muting changes flags, while the new notes
    // still need the original position, duration and flags.
    const ModelNote main = N(graceMode ? anchor : i);
    const StaffPlaybackAttributes& staff = model.SlotInstrument(main.staffSlot);
    const int32_t mainIndex = graceMode ? anchor : i;
    const int32_t s = main.position;
    const int32_t A = main.duration;
    const int32_t anchorLast = anchor + (N(anchor).chordSize > 0 ? N(anchor).chordSize : 1) - 1;
    if (!graceMode) {
        // A sampled technique plays the ornament: the note asks for it and
        // keeps sounding; nothing is written.
        if (const int16_t request = SampledOrnamentRequest(i, plan)) {
            InterpretationModel::AddArticulationCode(N(i), request);
            return 0;
        }
    }

    // What to write, entry by entry.
    std::vector<WrittenEntry> entries;
    std::vector<int32_t> muted;  // model notes muted in the document
    int32_t secondHead = 0;
    if (graceMode) {
        const int32_t graceHead = EntryHead(i);
        // The grace notes take plan.length from the front of the main note: with A 1024 and length
        // 128 the main chord starts 128 later and lasts 896. Both are written anew, so both are
        // muted.
        entries.push_back(WrittenEntry{s, plan.length, ChordNotes(graceHead)});
        entries.push_back(WrittenEntry{s + plan.length, A - plan.length, ChordNotes(anchor)});
        for (const WrittenNote& n : entries[0].notes)
            muted.push_back(n.source);
        for (const WrittenNote& n : entries[1].notes)
            muted.push_back(n.source);
    } else if (plan.mode & (kOrnamentStrokes | kOrnamentAlternation | kOrnamentTwoEntryTremolo)) {
        const std::vector<WrittenNote> chord = ChordNotes(anchor);
        std::vector<WrittenNote> second;
        if (plan.mode & kOrnamentTwoEntryTremolo) {
            secondHead = NextEntry(anchor);
            // The second chord must stand in the same measure, as a single measure's frame is
            // loaded and edited below.
            if (!Valid(secondHead) || N(secondHead).measure != main.measure)
                return 0;
            second = ChordNotes(secondHead);
        }
        if ((plan.mode & kOrnamentAlternation) && chord.size() < 2)
            return 0;
        const int32_t c = plan.count < kMaxInserted ? plan.count : kMaxInserted;
        for (int32_t n = 0; n < c; ++n) {
            WrittenEntry e{s + plan.length * n, plan.length, {}};
            // Alternation swaps between the first two notes of the chord, which is why smaller
            // chords were turned away above.
            if (plan.mode & kOrnamentAlternation)
                e.notes.push_back(chord[size_t(n % 2)]);
            else if ((plan.mode & kOrnamentTwoEntryTremolo) && n % 2 == 1)
                e.notes = second;
            else
                e.notes = chord;
            entries.push_back(e);
        }
        for (const WrittenNote& n : chord)
            muted.push_back(n.source);
        for (const WrittenNote& n : second)
            muted.push_back(n.source);
    } else {
        // Just a patterned trill that begins here may start slowly. One that continues a trill, or
        // follows a main note already written out, would otherwise slow down again in the middle
        // of the line.
        const bool mayAccelerate = plan.humanise && (RunSet().settings.optionBits & kPrefHumaniseRolls) &&
                                   !staff.IsDrums() && (plan.mode & (kOrnamentTrill | kOrnamentPattern)) ==
                                                           (kOrnamentTrill | kOrnamentPattern) &&
                                   !(plan.mode & kOrnamentStrokes) && !(main.noteFlags & kNoteTrillContinued) &&
                                   !(N(PrevMainNote(i)).noteFlags & kNoteRealised) && plan.pattern != "OQOQO";
        TrillTiming trill;
        int32_t c = PatternCount(plan);
        if (plan.mode & kOrnamentTrill) {
            trill = TrillNotes(i, plan, mayAccelerate);
            c = trill.count;
            // The trill's real note length replaces the wished one; PatternLengths and the test
            // for a long last note further down depend on it.
            plan.length = trill.length;
        }
        if (c <= 0 || plan.length <= 0)
            return 0;
        if (c > kMaxInserted)
            c = kMaxInserted;
        const OrnamentPitches pitches = OrnamentNeighbours(i, plan);
        const std::vector<int32_t> lengths = PatternLengths(plan, trill, A, c);
        int32_t start = s;
        for (int32_t n = 0; n < c; ++n) {
            const char letter = PatternLetter(plan.pattern, n);
            entries.push_back(WrittenEntry{start, lengths[size_t(n)], {WrittenNote{i, LetterPitch(pitches, letter), letter}}});
            start += lengths[size_t(n)];
        }
        muted.push_back(i);
    }
    // Grace strokes before a struck note are played by the written notes.
    for (int32_t g = EntryHead(anchor) - 1, k = 0; k < plan.graceStrokes && Valid(g) && IsGrace(g);
         ++k, g = EntryHead(g) - 1)
        muted.push_back(g);
    // One entry without length or notes calls off the whole ornament. This has to happen here,
    // while neither the model's list nor the document has grown.
    for (const WrittenEntry& e : entries) {
        if (e.length <= 0 || e.notes.empty())
            return 0;
    }
    // The model counts notes and the document's frame counts entries, so four strokes of a
    // three-note chord are 12 here but 4 there.
    int32_t total = 0;
    for (const WrittenEntry& e : entries)
        total += int32_t(e.notes.size());
    if (entries.empty() || total == 0)
        return 0;

    // The model first, so that a failure there leaves the document alone.
    if (!InsertBlankNotes(model, anchorLast, total))
        return 0;
    const int32_t first = anchorLast + 1;
    ShiftLayerSpans(first, total);
    StaffMeasureCell& cell = model.Cell(model.CellIndex(main.staffSlot, main.measure));
    // If the main chord closed its layer, the layer's span is stretched to take in the new notes.
    if (main.layer >= 0 && main.layer < kLayerCount && cell.layers[main.layer].last == anchorLast)
        cell.layers[main.layer].last += total;
    ShiftMarkPositions(first, total);
    auto shift = [&](int32_t& note) {
        if (note >= first)
            note += total;
    };
    // These indices were gathered before the insertion; the ones behind the main chord, such as
    // the second chord of a tremolo, have moved by total.
    for (int32_t& m : muted)
        shift(m);

    SampleonControllers(main, staff, plan);

    // The document: earlier written entries behind the main entry go, the
    // new ones come in, the main entry is muted.
    const int16_t anchorFrame = N(anchor).frameIndex;
    bool written = false;
    int32_t removed = 0;
    std::vector<int32_t> numbers(entries.size(), 0);
    if (stvabi::TGF* frame = LoadTGF(0, main.staffSlot, main.measure, main.layer, 1)) {
        stvabi::EXENTRY* list = FrameEntries(frame);
        // The frame is edited only if its entry at the model's index still has the number the
        // model knows. Otherwise the document stays as it is and written stays false.
        if (list && anchorFrame >= 0 && anchorFrame < frame->numEntries &&
            list[anchorFrame].entnum == N(anchor).entryNumber) {
            // Entries left from an earlier write-out are removed, unless the main note is already
            // marked as realised. The run ends at the first entry that lacks either of the two
            // bits.
            if (!(main.noteFlags & kNoteRealised)) {
                while (anchorFrame + 1 < frame->numEntries) {
                    const uint32_t ef = FrameEntries(frame)[anchorFrame + 1].ef;
                    if (!((ef & 0x08000000u) && (ef & 0x10000000u)))
                        break;
                    if (!DeleteEXENTRY(frame, int16_t(anchorFrame + 1), 1))
                        break;
                    // Counted because the frame indices of everything behind the main entry shift
                    // by the entries added less these.
                    ++removed;
                }
            }
            const int16_t clef = FrameEntries(frame)[anchorFrame].clef;
            if (InsertEXENTRY(frame, int16_t(anchorFrame + 1), int16_t(entries.size())) && FrameEntries(frame)) {
                // The entry list is fetched again after deleting and inserting instead of reusing
                // the earlier pointer, which may no longer be valid.
                stvabi::EXENTRY* all = FrameEntries(frame);
                for (size_t e = 0; e < entries.size(); ++e) {
                    stvabi::EXENTRY& x = all[size_t(anchorFrame) + 1 + e];
                    x = stvabi::EXENTRY{};
                    x.dura = int16_t(entries[e].length);
                    x.actdur = entries[e].length;
                    // The start within the measure; the sum of the lengths before it was already
                    // formed when the entries were planned.
                    x.elldur = entries[e].start;
                    x.ef = kWrittenEntryFlags;
                    x.xef = kWrittenEntryWord;
                    x.clef = clef;
                    x.numNotes = int16_t(entries[e].notes.size());
                    for (size_t k = 0; k < entries[e].notes.size(); ++k) {
                        x.notes[k].tcd = entries[e].notes[k].pitch.step;
                        x.notes[k].alteration = entries[e].notes[k].pitch.alteration;
                        x.notes[k].noteID = int16_t(k + 1);
                        x.notes[k].flag = kWrittenNoteFlag;
                    }
                }
                const bool clearFirstTie = staff.IsUnpitchedPercussion() && (plan.mode & kOrnamentStrokes) &&
                                           (RunStyleOptions() & kOptionExactDiddles);
                const int32_t after = int32_t(entries.size());
                for (size_t k = 0; k < muted.size(); ++k) {
                    const ModelNote& mn = N(muted[k]);
                    // The model still has the index from before the edit. With 4 entries added and
                    // 1 removed, an entry at index 6 behind the main one is now at 9.
                    int32_t index = mn.frameIndex;
                    if (index > anchorFrame)
                        index += after - removed;
                    if (index < 0 || index >= frame->numEntries)
                        continue;
                    stvabi::EXENTRY& x = all[index];
                    if (mn.chordIndex >= 0 && mn.chordIndex < stvabi::kNoteSlots) {
                        x.notes[mn.chordIndex].flag |= kMutedNoteFlags;
                        // The first muted note is the first one of the main chord, so just that
                        // note loses its tie.
                        if (clearFirstTie && k == 0)
                            x.notes[mn.chordIndex].flag &= ~kFirstNoteTie;
                    }
                    // The main entry launches the written ones as its second voice.
                    if (index == anchorFrame)
                        x.ef |= kMutedEntryFlags;
                }
                written = SaveTGF(frame) != 0;
            }
        }
        FreeTGF(frame);
    }
    // The numbers of the new entries are read from a freshly loaded frame once the save has gone
    // through. An entry that is not found keeps 0, and its notes are later treated as having no
    // entry.
    if (written) {
        if (stvabi::TGF* frame = LoadTGF(0, main.staffSlot, main.measure, main.layer, 1)) {
            const stvabi::EXENTRY* all = FrameEntries(frame);
            for (size_t e = 0; all && e < entries.size(); ++e) {
                const int32_t index = anchorFrame + 1 + int32_t(e);
                if (index < frame->numEntries)
                    numbers[e] = all[index].entnum;
            }
            FreeTGF(frame);
        }
    }

    // The model's notes, right behind the main chord.
    const int16_t keyCode = KeyCodeOf(main);
    const bool humaniseMallets = staff.IsMallets() && (plan.mode & kOrnamentAlternation) &&
                                 (RunSet().settings.optionBits & kPrefHumaniseRolls);
    // Close to the start of the first measure there is no room before the note, so the strokes
    // then stay on the beat.
    const bool strokesBeforeBeat = plan.graceStrokes > 0 &&
                                   !(main.measure == model.FirstMeasure() && s < kStrokesBeforeTheBeatFrom);
    const int32_t graceShift = plan.graceStrokes * plan.length;
    const int32_t next = first + total;
    const bool nextContinuesTrill = Valid(next) && SameVoice(mainIndex, next) &&
                                    (N(next).noteFlags & kNoteTrillContinued);
    const bool gracesFollow = (plan.mode & kOrnamentTrill) && Valid(next) && SameVoice(mainIndex, next) &&
                              GraceRunLength(next, false) >= 2;
    const uint32_t everyStrokeSameLength = kOrnamentStrokes | kOrnamentAlternation | kOrnamentTwoEntryTremolo;
    int32_t at = first;
    std::vector<int32_t> strokeNotes;
    std::vector<int32_t> strokeSizes;
    for (size_t e = 0; e < entries.size(); ++e) {
        const WrittenEntry& entry = entries[e];
        strokeNotes.push_back(at);
        strokeSizes.push_back(int32_t(entry.notes.size()));
        const bool last = e + 1 == entries.size();
        for (size_t k = 0; k < entry.notes.size(); ++k, ++at) {
            const WrittenNote& w = entry.notes[k];
            int32_t source = w.source;
            // Sources behind the insertion point have moved, while those up to the main chord have
            // not.
            shift(source);
            // Starts from the source note, so fields not set below, such as velocity and offsets,
            // are inherited from it.
            ModelNote note = N(source);
            note.index = at;
            note.noteId = int16_t(k + 1);
            note.entryNumber = numbers[e];
            note.frameIndex = int16_t(anchorFrame + 1 + int32_t(e));
            note.displacement = w.pitch.step;
            note.alteration = w.pitch.alteration;
            note.key = KeyOfStep(w.pitch.step, w.pitch.alteration, keyCode);
            note.keyOffset = 0;
            note.notatedDuration = entry.length;
            note.duration = entry.length;
            note.position = entry.start;
            note.chordSize = int16_t(entry.notes.size());
            note.chordIndex = int16_t(k);
            note.entryFlags2 = kWrittenEntryWord;
            uint32_t flags = (main.noteFlags | kNoteWritten | kNoteOrnamentPart) & ~kNoteRangeStart;
            // Just the first entry opens the range. The attack rules of the shaping pass treat
            // such a note as freshly struck.
            if (e == 0)
                flags |= kNoteRangeStart;
            // A tie of the main note can survive on the last written note alone, and not there
            // either for drums or when the next note goes on with the trill.
            if (!last || staff.IsDrums() || nextContinuesTrill)
                flags &= ~kTieFlags;
            if (!last)
                flags &= ~kNoteHeldChord;
            // A long closing note counts as the end of the range, which sends it to the slur rules
            // of the shaping pass instead of the ornament overlaps. With notes of 100, a last one
            // of 624 qualifies.
            if (last && entry.length > 2 * plan.length && !(plan.mode & everyStrokeSameLength))
                flags |= kNoteRangeEnd;
            note.noteFlags = flags;
            note.articulationFlags = main.articulationFlags;
            if (main.noteFlags & kNoteTrillLine)
                note.articulationFlags |= w.letter == 'O' ? kTrillMainPitch : kTrillAuxiliaryPitch;
            if (last && gracesFollow)
                note.endOffset = int16_t(kGraceEndOffset);
            // Strokes the library's triggered tremolo plays detached.
            if (plan.strokesShortened && (plan.mode & kOrnamentStrokes))
                note.endOffset = int16_t(note.endOffset - entry.length / 6);
            // The whole series moves earlier by the grace strokes, so the stroke after them falls
            // on the beat: two strokes of 128 shift it by 256. The strokes before the beat are
            // also softer.
            if (strokesBeforeBeat) {
                note.startOffset = int16_t(note.startOffset - graceShift);
                note.endOffset = int16_t(note.endOffset - graceShift);
                if (int32_t(e) < plan.graceStrokes)
                    note.velocity = int16_t(note.velocity - kGraceStrokeSoftening);
            }
            // A harp rolls the chord upwards over up to two thirds of the entry, with a small
            // random delay on top. In a four-note chord of length 256 the top note starts 256 * 3
            // * 2 / 12, or 128, later.
            if ((plan.mode & kOrnamentTwoEntryTremolo) && staff.IsHarp()) {
                note.startOffset = int16_t(note.startOffset + NextRandom() % 33 +
                                           entry.length * note.chordIndex * 2 / (3 * note.chordSize));
            }
            if (humaniseMallets && e > 0)
                note.velocity = int16_t(note.velocity - NextRandom() % 6);
            if (!written || note.entryNumber == 0)
                note.noteFlags &= ~kNoteWritten;  // no entry of its own to carry its data
            model.notes.items[size_t(at)] = note;
            // The main entry's detail value is copied to each new note that has an entry, under
            // that note's own number and chord index.
            if (written && main.detailValue != 0 && note.entryNumber != 0) {
                const int16_t words[4] = {note.noteId, note.chordIndex, main.detailValue, 0};
                SetEntryDetailWords(note.entryNumber, note.chordIndex, words);
            }
        }
    }
    // Runs after the loop, because it works on the finished notes in the model and needs the first
    // index and size of each stroke.
    if ((RunSet().settings.optionBits & kPrefHumaniseRolls) && staff.IsDrums() &&
        (plan.mode & (kOrnamentStrokes | kOrnamentAlternation)))
        HumanisePercussionRoll(strokeNotes, strokeSizes, main, staff, plan, SpanValueOfNote(mainIndex));
    // Without a saved document the main notes are not marked as realised. The count is still
    // returned, since the model has grown.
    if (!written)
        return total;
    // Notes behind the new ones have to follow the document's frame, where entries were both added
    // and removed.
    ShiftFrameIndices(first, int32_t(entries.size()) - removed, total);
    // The muted notes stay in the model, stripped of most flags; the realised mark also tells a
    // later run not to delete entries behind them.
    for (int32_t m : muted)
        N(m).noteFlags = (N(m).noteFlags & kRealisedKeep) | kNoteRealised;
    if (staff.IsUnpitchedPercussion() && (plan.mode & kOrnamentStrokes) && (RunStyleOptions() & kOptionExactDiddles) &&
        Valid(next) && SameVoice(mainIndex, next))
        SetNoteFrameFlags(next, kNoteTiedBack, true);
    return total;
}

}  // namespace kinetica
