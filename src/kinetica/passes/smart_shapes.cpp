/*
 * Finds the smart shapes listed for the region's measures, decodes their records and turns them
 * into marks, swell spans and note flags in the shared interpretation model.
 * InterpretRegionSmartShapes walks the measure lists and hands new shape numbers to
 * InterpretSmartShape, which loads the record. InterpretSmartShapeRecord then normalises the type,
 * clips the shape to the region and gives a partly filled MarkEvent to the handler for its kind.
 * The handlers look notes up in the model, so the notes must be there first. Line meanings are
 * kept in the model's definition list and shared by later shapes.
 */
#include "kinetica/passes/smart_shapes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/falls.h"
#include "kinetica/passes/phrases.h"
#include "kinetica/passes/terms.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagShape = Tag4('O', 8, 'S', 'x');
constexpr uint32_t kTagMeasureShapes = Tag4('o', 't', 'S', 'x');
constexpr int32_t kShapeRecordSize = int32_t(kSmartShapeRecordSize);
constexpr int32_t kMeasureFlagWord = 10;
constexpr uint16_t kMeasureHasShapes = 0x2000;
constexpr int32_t kLongestMeasureShapeList = 512;

// Pitch effects of a shape drawn from a note back to itself.
constexpr int32_t kDrawnBeforeNote = -40;
// Both limits take effect at a height difference of 13: this one is tested with >= and
// kBendOutRise with >.
constexpr int32_t kBendInRise = 13;
constexpr int32_t kBendOutRise = 12;

// Hairpin starts snap to a note this close, just after its attack.
constexpr int32_t kHairpinSnapReach = 256;
constexpr int32_t kHairpinAfterAttack = 192;

// Note and articulation bits the later passes read.
constexpr uint32_t kGlissandoStartNote = 0x20000;
constexpr uint32_t kGlissandoEndNote = 0x40000;
constexpr uint32_t kSameMomentGlissando = 0x4;
// The bend bits go into articulationFlags and the glissando start and end bits into noteFlags, so
// the value 0x20000 can serve in both without a clash.
constexpr uint32_t kBendStart = 0x10000;
constexpr uint32_t kBendEnd = 0x20000;
constexpr uint32_t kBendSingle = 0x40000;
constexpr uint32_t kLineDampedNotes = 0x4000;
// The two arpeggio masks share 0x400000 and differ in the low bit: 8 for up, 4 for down.
constexpr uint32_t kLineArpeggioUpNotes = 0x400008;
constexpr uint32_t kLineArpeggioDownNotes = 0x400004;
constexpr uint16_t kMarkShapeNotes = 0x4;
constexpr uint16_t kMarkPocoWord = 0x80;
constexpr uint16_t kMarkMoltoWord = 0x100;

// Span flags of swells.
constexpr int32_t kSwellRising = 0x2000000;
constexpr int32_t kSwellFalling = 0x4000000;
constexpr int32_t kSwellEndFromNext = 0x8000000;
constexpr int32_t kSwellPoco = 0x80000;
constexpr int32_t kSwellMolto = 0x40000;

// Term categories and match options of the text lines.
constexpr int16_t kTermDamped = 12;
constexpr int16_t kTermArpeggioUp = 25;
constexpr int16_t kTermArpeggioDown = 26;
constexpr uint32_t kPedalWords = 0x7D000;
constexpr uint32_t kSymbolWords = 0x1007D000;
constexpr uint32_t kTrillWords = 0x1002D000;
constexpr uint32_t kExactTrillWords = 0x1000D000;
constexpr uint32_t kGradualWords = 0x17D000;

// One end of a shape as the record gives it. The staff is a staff id, not a slot, and an entry of
// 0 or below counts as no entry named.
struct ShapeEnd {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int16_t entry = 0;
};

// The decoded record. The handlers need it beside the MarkEvent, because the mark has no room for
// the horizontal offsets, the entry numbers or the line number.
struct Shape {
    int16_t type = 0;
    uint32_t flags = 0;
    ShapeEnd left;
    ShapeEnd right;
    int16_t line = 0;

    bool OnEntries() const { return (flags & kShapeOnEntries) != 0; }
};

// Copies the bytes instead of casting the pointer, since the fields are not all aligned: the flags
// start at byte 2 and the left position at byte 10.
int32_t Long(const uint8_t* bytes, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// Staff, measure, position and the two offsets lie together in 12 bytes from `at`, but the entry
// number is stored apart from them, hence the second offset.
ShapeEnd EndAt(const uint8_t* record, int32_t at, int32_t entryAt)
{
    ShapeEnd end;
    end.staff = RecordWord(record, at);
    end.measure = RecordWord(record, at + 2);
    end.position = Long(record, at + 4);
    end.horizontal = RecordWord(record, at + 8);
    end.vertical = RecordWord(record, at + 10);
    end.entry = RecordWord(record, entryAt);
    return end;
}

// Reads up to byte 81 without checking a length, so the caller must have made sure of a full
// record.
void ReadShape(const uint8_t* record, Shape& shape)
{
    shape.type = RecordWord(record, 0);
    shape.flags = uint32_t(Long(record, 2));
    shape.left = EndAt(record, 6, 76);
    shape.right = EndAt(record, 36, 78);
    shape.line = RecordWord(record, 80);
}

// Folds the document's type numbers into the kinds the handlers know: 0 and 1 become 15, 8 becomes
// 16 and 26 becomes 25. A raw 15 or 16 is not in the list and gives 0, the value for a shape
// playback ignores; those two numbers stand for slurs only after this step.
int16_t NormalisedKind(int16_t type)
{
    switch (type) {
    case 0:
    case 1:
        return kShapeSlur;
    case 8:
        return kShapeSlurAlternative;
    case 26:
        return kShapeGlissando;
    case kShapeDiminuendo:
    case kShapeCrescendo:
    case kShapeTrillLine:
    case kShapeShakeLine:
    case kShapeGlissando:
    case kShapeBend:
    case kShapeBendAlternative:
    case kShapeCustomLine:
        return type;
    default:
        return 0;
    }
}

// Decides by kind whether a shape is worth reading. Hairpins, trill lines and custom lines may
// hang at a free position, while slurs, glissandos and bends need the entry flag because they work
// on notes.
bool GoesOn(int16_t kind, const Shape& shape)
{
    switch (kind) {
    case kShapeDiminuendo:
    case kShapeCrescendo:
    case kShapeTrillLine:
    case kShapeShakeLine:
    case kShapeCustomLine:
        return true;
    case kShapeGlissando: {
        if (!shape.OnEntries())
            return false;
        // A copy is passed because the match may write its result into the number it is given, as
        // ReadLineMeaning relies on.
        int16_t line = shape.line;
        return ShapeTextMatchesTerm(&line, 0, kTermShapeRecord);
    }
    case 0:
        return false;
    default:
        return shape.OnEntries();
    }
}

// Does no bounds check. Lookups here return 0 for "no note", so callers must rule out 0 before
// they come here.
ModelNote& NoteAt(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// The test against 1 keeps slot 0 out whatever the region's first slot is; GrandStaffPartner and
// Hairpin use 0 for "no partner".
bool InRegion(int16_t slot)
{
    const InterpretationModel& model = Model();
    return slot >= 1 && slot >= model.FirstSlot() && slot <= model.LastSlot();
}

// The first note of the sounding, non-grace entry of the staff measure
// that has the entry number (when it is above 0) or else starts at the
// position; 0 when none.
int32_t EntryOfCell(int16_t slot, int16_t measure, int32_t position, int32_t entry)
{
    const int32_t count = Model().notes.count;
    // Layers are tried in order, so when two layers have an entry at the same position the lower
    // layer wins.
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        const int32_t first = LayerFirstNote(slot, measure, layer);
        const int32_t last = LayerLastNote(slot, measure, layer);
        if (first <= 0)
            continue;
        for (int32_t j = first; j <= last && j < count; ++j) {
            const ModelNote& n = NoteAt(j);
            // With an entry number the position plays no part. Chord index 0 then picks one note
            // to stand for the whole chord.
            const bool here = entry > 0 ? n.entryNumber == entry : n.position == position;
            if (here && n.chordIndex == 0 && IsSounding(j) && !IsGrace(j))
                return j;
        }
    }
    return 0;
}

// The note an end of the shape is attached to: by its entry number when
// the end names one in its staff measure, else by its position.
int32_t NoteOfEnd(int16_t slot, int16_t measure, int32_t position, int16_t entry)
{
    // The fallback also serves an end that was clipped to the region's first measure: its entry
    // belongs to an earlier measure and is not found there, so a note at position 0 is taken
    // instead.
    if (entry > 0) {
        if (const int32_t found = EntryOfCell(slot, measure, position, entry))
            return found;
    }
    return EntryOfCell(slot, measure, position, 0);
}

// The pitch effect of a line drawn from a note back to itself, by how far
// its right end lies below its left end; `lateRise` names the rise at the
// end of the note.
uint32_t SameNoteEffect(const Shape& shape, uint32_t lateRise)
{
    // Positive when the right end is lower, since vertical offsets grow upwards. A left end at 0
    // and a right end at -20 give 20, which is a fall when neither end is drawn before the note.
    // Differences from -12 to 12 count as level and give no effect.
    const int32_t d = int32_t(shape.left.vertical) - shape.right.vertical;
    // One end lying more than 40 to the left of its note is enough to treat the line as leading
    // into the note instead of out of it.
    if (shape.left.horizontal < kDrawnBeforeNote || shape.right.horizontal < kDrawnBeforeNote) {
        if (d >= kBendInRise)
            return kArticulationBendDown;
        if (d <= -kBendInRise)
            return kArticulationScoop;
        return 0;
    }
    if (d > kBendOutRise)
        return kArticulationFall;
    if (d < -kBendOutRise)
        return lateRise;
    return 0;
}

// The neighbouring staff of a grand staff in the line's direction; 0 when
// the staff is no keyboard staff or has no partner that way.
int16_t GrandStaffPartner(int16_t slot, int16_t vertical)
{
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(slot);
    if (!staff.IsKeyboardLike() || staff.IsOrgan() || vertical == 0)
        return 0;
    // Slot numbers grow down the score, so a shape below its staff belongs with the next slot and
    // one above it with the previous slot.
    const int16_t partner = int16_t(vertical < 0 ? slot + 1 : slot - 1);
    return InRegion(partner) ? partner : 0;
}

// Gives the swell to the staff of the mark and, on a keyboard staff, to the neighbour on the side
// where the shape is drawn, so that both hands swell together. It reads the mark's position, so
// any snapping has to be done before the call.
void AddSwell(const MarkEvent& mark, int32_t flags)
{
    InterpretationModel& model = Model();
    AddSpanOnce(model, mark.staffSlot, mark.measure, mark.position, mark.endMeasure, mark.endPosition, flags);
    const int16_t partner = GrandStaffPartner(mark.staffSlot, mark.value4);
    if (partner)
        AddSpanOnce(model, partner, mark.measure, mark.position, mark.endMeasure, mark.endPosition, flags);
}

// Moves the start to a nearby note before anything is stored, so that the swell span and the mark
// agree on where the hairpin begins.
void Hairpin(MarkEvent& mark, int16_t kind)
{
    InterpretationModel& model = Model();
    const int16_t slot = mark.staffSlot;
    bool snapped = false;
    if (!IsCellEmpty(mark.measure, slot)) {
        const int32_t nearest = NearestNotePosition(mark.measure, slot, mark.position);
        if (nearest - mark.position <= kHairpinSnapReach && mark.position - nearest <= kHairpinSnapReach) {
            // A hairpin at 1000 near a note at 1024 is 24 away, within reach, and starts at 1024 +
            // 192 = 1216.
            mark.position = nearest + kHairpinAfterAttack;
            snapped = true;
        }
    }
    const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
    // The other staff of the brace is tried only when the hairpin's own staff had no note within
    // reach. Here the start lands exactly on the neighbour's note, without the 192 added above.
    if (!snapped && staff.IsKeyboardLike() && !staff.IsOrgan()) {
        int16_t partner = 0;
        if (mark.value4 < 0 && staff.IsBraceFirst())
            partner = int16_t(slot + 1);
        else if (mark.value4 > 0 && staff.IsBraceLast())
            partner = int16_t(slot - 1);
        // A partner still at 0 fails InRegion, so a staff in the middle of a brace, or a hairpin
        // on the outer side, is left where it was.
        if (InRegion(partner) && !IsCellEmpty(mark.measure, partner)) {
            const int32_t nearest = NearestNotePosition(mark.measure, partner, mark.position);
            if (nearest - mark.position <= kHairpinSnapReach && mark.position - nearest <= kHairpinSnapReach)
                mark.position = nearest;
        }
    }
    AddSwell(mark, kind == kShapeDiminuendo ? kSwellFalling : kSwellRising);
    InsertMark(model, mark);
}

// A slur between two staves is only recorded as a mark. One within a staff acts on its notes
// directly and leaves no mark, so FindMarkByKey will not know it afterwards.
void Slur(MarkEvent& mark, const Shape& shape)
{
    if (!shape.OnEntries() || mark.staffSlot != mark.value1) {
        InsertMark(Model(), mark);
        return;
    }
    // The entry argument is 0 on purpose of the lookup: slur ends are matched by position alone,
    // even when the record names entries.
    const int32_t first = NoteOfEnd(mark.staffSlot, mark.measure, mark.position, 0);
    const int32_t last = NoteOfEnd(mark.staffSlot, mark.endMeasure, mark.endPosition, 0);
    if (first == 0 || last == 0)
        return;
    if (first != last) {
        MarkRange(first, last);
        return;
    }
    // SameNoteEffect gives 0 for a nearly level line, and the note then stays as it was.
    NoteAt(first).articulationFlags |= SameNoteEffect(shape, kArticulationDoit);
}

// The right end is looked up on its own staff slot, so a glissando may cross staves. Both notes
// must be found or nothing is stored.
void Glissando(MarkEvent& mark, const Shape& shape)
{
    const int32_t a = NoteOfEnd(mark.staffSlot, mark.measure, mark.position, shape.left.entry);
    const int32_t b = NoteOfEnd(mark.value1, mark.endMeasure, mark.endPosition, shape.right.entry);
    if (a == 0 || b == 0)
        return;
    if (a == b) {
        NoteAt(a).articulationFlags |= SameNoteEffect(shape, kArticulationLateDoit);
        return;
    }
    InterpretationModel& model = Model();
    ModelNote& start = NoteAt(a);
    ModelNote& end = NoteAt(b);
    // Two different notes that start together have no time to slide between them. They get a flag
    // of their own, and the mark keeps its measure positions.
    if (start.measure == end.measure && start.position == end.position) {
        start.articulationFlags |= kSameMomentGlissando;
        end.articulationFlags |= kSameMomentGlissando;
        InsertMark(model, mark);
        return;
    }
    start.noteFlags |= kGlissandoStartNote;
    end.noteFlags |= kGlissandoEndNote;
    mark.flags |= kMarkShapeNotes;
    mark.measure = start.measure;
    // From here the two position fields hold note indices, not times. kMarkHoldsNoteIndices tells
    // readers which it is, so it must be set whenever these fields are replaced, and the indices
    // hold only while the note list keeps its order.
    mark.position = a;
    mark.endMeasure = end.measure;
    mark.endPosition = b;
    mark.passWord |= kMarkHoldsNoteIndices;
    InsertMark(model, mark);
}

// Unlike a glissando, a bend needs both notes on one staff slot.
void Bend(MarkEvent& mark, const Shape& shape)
{
    const int32_t a = NoteOfEnd(mark.staffSlot, mark.measure, mark.position, shape.left.entry);
    const int32_t b = NoteOfEnd(mark.value1, mark.endMeasure, mark.endPosition, shape.right.entry);
    if (a == 0 || b == 0 || NoteAt(a).staffSlot != NoteAt(b).staffSlot)
        return;
    const ModelNote& start = NoteAt(a);
    const ModelNote& end = NoteAt(b);
    // The end note must be in the start note's measure or on the very start of the next: from
    // measure 5, a note at position 0 of measure 6 is accepted, one at 512 of measure 6 is not.
    const bool close =
        end.measure == start.measure || (end.measure == start.measure + 1 && end.position == 0);
    if (!close)
        return;
    if (a == b) {
        NoteAt(a).articulationFlags |= kBendSingle;
    } else {
        NoteAt(a).articulationFlags |= kBendStart;
        NoteAt(b).articulationFlags |= kBendEnd;
    }
    InsertMark(Model(), mark);
}

// What a line definition's text means, read once per run.
struct LineMeaning {
    // 999 also serves as a stored answer, so a line without a known term is remembered as such.
    int16_t kind = kLineNoTerm;
    uint16_t markFlags = 0;
    int32_t spanFlags = 0;
};

struct LineRow {
    int16_t category;
    uint32_t options;
    int16_t kind;
};

// The first row that matches wins, so the order decides for a text that would fit several terms.
constexpr LineRow kLineRows[] = {
    {kTermPedalDown, kPedalWords, kLinePedal},
    {kTermDamped, kPedalWords, kLineDamped},
    {kTermArpeggioUp, kSymbolWords, kLineArpeggioUp},
    {kTermArpeggioDown, kSymbolWords, kLineArpeggioDown},
    {13, kTrillWords, 53},
    {14, kTrillWords, 54},
    {15, kExactTrillWords, 55},
    {16, kTrillWords, 56},
    {17, kTrillWords, 58},
    {18, kExactTrillWords, 57},
    {kTermCrescendo, kGradualWords, kLineCrescendo},
    {kTermDiminuendo, kGradualWords, kLineDiminuendo},
    {kTermRitardando, kGradualWords, kLineRitardando},
    {kTermAccelerando, kGradualWords, kLineAccelerando},
};

// The staff slot matters for one row alone: pedal words count only on a keyboard-like staff.
LineMeaning ReadLineMeaning(int16_t line, int16_t slot)
{
    LineMeaning meaning;
    const bool keyboard = Model().SlotInstrument(slot).IsKeyboardLike();
    for (const LineRow& row : kLineRows) {
        if (row.kind == kLinePedal && !keyboard)
            continue;
        // A fresh copy for each row, because a match may overwrite it: -2 afterwards means poco
        // and -1 molto.
        int16_t number = line;
        if (!ShapeTextMatchesTerm(&number, row.category, row.options))
            continue;
        meaning.kind = row.kind;
        const bool poco = number == -2;
        const bool molto = number == -1;
        switch (row.kind) {
        case kLinePedal:
            meaning.markFlags = kMarkShapeNotes;
            break;
        case kLineAccelerando:
        case kLineRitardando:
            // Tempo lines carry poco and molto in the mark's flags, while dynamic lines carry them
            // in the span's flags, since a swell is stored as a span.
            meaning.markFlags = uint16_t(kMarkShapeNotes | (poco ? kMarkPocoWord : 0) | (molto ? kMarkMoltoWord : 0));
            break;
        case kLineCrescendo:
        case kLineDiminuendo:
            meaning.spanFlags = (row.kind == kLineCrescendo ? kSwellRising : kSwellFalling) |
                                (poco ? kSwellPoco : 0) | (molto ? kSwellMolto : 0);
            break;
        default:
            break;
        }
        return meaning;
    }
    return meaning;
}

// Looks the line up in the definition list first and reads its text only when it is not there,
// storing the answer for the next shape that uses the same line.
LineMeaning LineMeaningOf(int16_t line, int16_t slot)
{
    const int32_t cached = FindDefinitionById(line, kDefinitionLine);
    if (cached >= 0) {
        const MarkEvent d = CopyDefinitionAt(cached);
        // The stored flags carry kDefinitionLine as well, which must not reach the mark: a poco
        // ritardando is stored as 0x8084 and comes back as 0x84.
        return {d.kind, uint16_t(d.flags & ~kDefinitionLine), d.passWord};
    }
    const LineMeaning meaning = ReadLineMeaning(line, slot);
    MarkEvent entry;
    entry.id = line;
    entry.kind = meaning.kind;
    entry.flags = uint16_t(meaning.markFlags | kDefinitionLine);
    entry.passWord = meaning.spanFlags;
    AddDefinition(entry);
    return meaning;
}

// Replaces the mark's kind with the meaning of the line's text. Damping, arpeggio and trill lines
// also flag the notes beneath them and dynamic lines add a swell, whereas pedal and tempo lines
// leave just the mark. A text with no known term leaves nothing.
void CustomLine(MarkEvent& mark, const Shape& shape)
{
    const LineMeaning meaning = LineMeaningOf(shape.line, mark.staffSlot);
    if (meaning.kind == kLineNoTerm)
        return;
    mark.kind = meaning.kind;
    mark.flags |= meaning.markFlags;
    switch (meaning.kind) {
    case kLineDamped:
        MarkNotesUnder(mark, kLineDampedNotes);
        break;
    case kLineArpeggioUp:
        MarkNotesUnder(mark, kLineArpeggioUpNotes);
        break;
    case kLineArpeggioDown:
        MarkNotesUnder(mark, kLineArpeggioDownNotes);
        break;
    case kLineCrescendo:
        // Crescendo words, unlike a drawn hairpin, also set kSwellEndFromNext, and their start is
        // not snapped to a note.
        AddSwell(mark, meaning.spanFlags | kSwellEndFromNext | kSwellRising);
        break;
    case kLineDiminuendo:
        AddSwell(mark, meaning.spanFlags | kSwellFalling);
        break;
    default:
        // The lines whose text names a trill form (53 to 58).
        if (meaning.kind >= 53 && meaning.kind <= 58)
            MarkTrillLineNotes(mark);
        break;
    }
    InsertMark(Model(), mark);
}

}  // namespace

bool InterpretSmartShape(int16_t shapeId)
{
    if (shapeId == 0 || FindMarkByKey(shapeId) != 0)
        return false;
    // The buffer starts as zeros and is passed on at its full size, so bytes the load does not
    // fill read as 0.
    uint8_t record[kShapeRecordSize] = {};
    uint32_t size = sizeof record;
    OtherKey key{shapeId, 0, {}};
    if (!LoadRecord(kTagShape, &key, record, &size))
        return false;
    return InterpretSmartShapeRecord(shapeId, record, sizeof record);
}

// Repeats the checks on number and key because it can be called directly with a record. True means
// that a handler was run, not that it stored something: a slur whose notes are missing also gives
// true.
bool InterpretSmartShapeRecord(int16_t shapeId, const uint8_t* record, size_t size)
{
    InterpretationModel& model = Model();
    if (shapeId == 0 || !record || size < size_t(kShapeRecordSize) || FindMarkByKey(shapeId) != 0)
        return false;
    Shape shape;
    ReadShape(record, shape);
    // Drops a shape that lies wholly after or wholly before the region; one that merely overlaps
    // it is clipped below.
    if (shape.left.measure > model.LastMeasure() || shape.right.measure < model.FirstMeasure())
        return false;
    const int16_t kind = NormalisedKind(shape.type);
    if (!GoesOn(kind, shape))
        return false;

    MarkEvent mark;
    mark.kind = kind;
    mark.id = shapeId;
    mark.key = shapeId;
    // Only the low 16 bits fit, so kShapeOnEntries is lost here and has to be asked of the Shape.
    mark.flags = uint16_t(shape.flags & 0xFFFF);
    mark.staffSlot = model.SlotOfStaffId(shape.left.staff);
    mark.measure = shape.left.measure;
    mark.position = shape.left.position;
    // value1 carries the right end's slot and value4 the height of the left end; Slur, Glissando,
    // Bend and AddSwell depend on these.
    mark.value1 = model.SlotOfStaffId(shape.right.staff);
    mark.endMeasure = shape.right.measure;
    mark.endPosition = shape.right.position;
    mark.value4 = shape.left.vertical;
    // In a region of measures 5 to 8, a shape from measure 3 to 9 becomes one from the start of 5
    // to the end of 8.
    if (mark.measure < model.FirstMeasure()) {
        mark.measure = model.FirstMeasure();
        mark.position = 0;
    }
    if (mark.endMeasure > model.LastMeasure()) {
        mark.endMeasure = model.LastMeasure();
        mark.endPosition = model.MeasureLength(mark.endMeasure);
    }
    if (!InRegion(mark.staffSlot) || !InRegion(mark.value1))
        return false;
    // Positions come from the document: inside their measures.
    mark.position = std::clamp(mark.position, 0, model.MeasureLength(mark.measure));
    mark.endPosition = std::clamp(mark.endPosition, 0, model.MeasureLength(mark.endMeasure));
    // A free shape over an empty staff measure is taken to belong to the staff it was drawn
    // towards: at slot 4 with a positive height it goes to slot 3.
    if (!shape.OnEntries() && IsCellEmpty(mark.measure, mark.staffSlot) && shape.left.vertical != 0) {
        const int16_t moved = int16_t(shape.left.vertical > 0 ? mark.staffSlot - 1 : mark.staffSlot + 1);
        if (InRegion(moved)) {
            // Must come before staffSlot changes, as it compares with the old slot. A shape on one
            // staff moves whole; one between staves moves its left end only.
            if (mark.value1 == mark.staffSlot)
                mark.value1 = moved;
            mark.staffSlot = moved;
        }
    }

    switch (kind) {
    case kShapeDiminuendo:
    case kShapeCrescendo:
        Hairpin(mark, kind);
        break;
    case kShapeSlur:
    case kShapeSlurAlternative:
        Slur(mark, shape);
        break;
    case kShapeShakeLine:
        // The length is measured after clipping, so a long shake line cut down to 768 or less at
        // the region's edge is treated as a trill line too.
        if (model.MeasureSpan(mark.measure, mark.position, mark.endMeasure, mark.endPosition) <= kShortestShakeLine)
            mark.kind = kShapeTrillLine;
        MarkTrillLineNotes(mark);
        InsertMark(model, mark);
        break;
    case kShapeTrillLine:
        MarkTrillLineNotes(mark);
        InsertMark(model, mark);
        break;
    case kShapeGlissando:
        Glissando(mark, shape);
        break;
    case kShapeBend:
    case kShapeBendAlternative:
        Bend(mark, shape);
        break;
    case kShapeCustomLine:
        CustomLine(mark, shape);
        break;
    default:
        return false;
    }
    return true;
}

void InterpretRegionSmartShapes()
{
    const InterpretationModel& model = Model();
    // A shape over several measures is listed in each of them.
    std::vector<bool> seen(size_t(1) << 16, false);
    // The test against 1 ends the loop at once when the region's first measure is 0.
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        uint8_t spec[26] = {};
        if (!LoadMeasureSpec(m, spec) || !(uint16_t(RecordWord(spec, kMeasureFlagWord)) & kMeasureHasShapes))
            continue;
        // The list ends at the first missing record or zero shape number; the limit of 512 stops
        // one that has neither.
        for (int16_t incident = 0; incident < kLongestMeasureShapeList; ++incident) {
            OtherKey key{m, incident, {}};
            uint8_t item[12] = {};
            uint32_t size = sizeof item;
            if (!LoadRecord(kTagMeasureShapes, &key, item, &size))
                break;
            const int16_t shape = RecordWord(item, 0);
            if (shape == 0)
                break;
            // The cast maps negative shape numbers to the upper half of the table, so -1 uses
            // element 65535.
            if (seen[uint16_t(shape)])
                continue;
            // Set before the shape is read, so one that is skipped or leaves no mark, such as a
            // slur within a staff, is still not loaded again from the next measure.
            seen[uint16_t(shape)] = true;
            InterpretSmartShape(shape);
        }
    }
}

}  // namespace kinetica
