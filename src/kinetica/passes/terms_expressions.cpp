/*
 * Walks the document's expression records in measure order and turns each into something playable
 * in the shared model: note flags, marks, level spans or tempo events. A record becomes a Placed,
 * its definition is classified once into a cached MarkEvent, and after an optional shift onto a
 * note Apply acts on the pair by the entry's kind. Starting tempo, starting levels, attached texts
 * and smart shapes follow the loop, because the first two only fill gaps the expressions left.
 * Definitions and expressions may also be saved back to the document or deleted along the way, so
 * a run can change its own input.
 */
#include "kinetica/passes/terms_expressions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/curves.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/text_utils.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/passes/smart_shapes.h"
#include "kinetica/passes/terms.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/record_maps.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagScoreExpression = Tag4('S', 'O', 'D', 'Y');
constexpr uint32_t kTagTextExpression = Tag4('S', 'O', 'D', 'T');
constexpr uint32_t kTagShapeExpression = Tag4('O', 3, 'D', 'O');
constexpr uint32_t kTagExpressionText = Tag4('t', 'x', 'x', 'p');
constexpr uint32_t kTagMeasureText = Tag4('d', 't', 'm', 't');
constexpr uint32_t kTagTextBlockText = Tag4('t', 'x', 'b', 'l');
// Byte offsets into a text-expression record. They are the same bytes DefinitionEntry reads into
// value1 and value3, so a change here must be matched there.
constexpr int32_t kDefinitionValue = 4;
constexpr int32_t kDefinitionFlag = 10;
// A playback type held in the low byte of the definition flags. DefinitionEntry reads 2 as a plain
// dynamic, unless the converted bit sends the definition to its text.
constexpr uint16_t kDefinitionVelocity = 2;
constexpr int16_t kFortePianoLevel = 49;
constexpr int16_t kFortePianissimoLevel = 36;
constexpr int16_t kControllerVolume = 7;
constexpr uint32_t kArticulationVolumeMark = 0x80000000u;
constexpr uint32_t kScoreExpressionVersion = 0x0E000000;
constexpr uint32_t kTextExpressionVersion = 0x09000000;
constexpr int32_t kRetrievingScoreItems = 7;

// ScoreExpression flags.
constexpr uint16_t kExpressionWrittenHere = 0x8000;
constexpr uint16_t kExpressionIsShape = 0x2000;
// Either bit makes the record's stored position count. With neither set the mark sits at position
// 0 of its measure, whatever the position word holds.
constexpr uint16_t kExpressionPositioned = 0x200 | 0x400;
constexpr uint16_t kExpressionPositionedFree = 0x400;
// How far back a mark may be moved onto its note.
constexpr int32_t kAlignReach = 256;
// Definition flags.
constexpr uint16_t kDefinitionConverted = 0x100;
constexpr uint16_t kDefinitionNoFermata = 0x800;
constexpr uint16_t kDefinitionRunsShape = 0x2000;

// Note and articulation bits the marks leave.
constexpr uint32_t kNoteNonArpeggio = 0x10;
constexpr uint32_t kNoteSforzando = 0x100000;
constexpr uint32_t kNoteFortePiano = 0x200000;
constexpr uint32_t kNoteFortePianissimo = 0x400000;
constexpr uint32_t kTurnPresent = 0x80000;
constexpr int16_t kSnapPizzicatoRequest = 3842;
constexpr int32_t kCellGrandPause = 0x2000000;
constexpr int32_t kSpanCrescendoStart = 0x0A000000;
constexpr int32_t kSpanDiminuendoStart = 0x0C000000;
constexpr int32_t kSpanMolto = 0x40000;
constexpr int32_t kSpanPoco = 0x80000;
// Level kinds occupy the low five bits of a span's flags. AddStartingLevels masks with 0x1F to
// find them, so a new kind must stay within those bits to be noticed there.
constexpr int16_t kLevelVelocity = 1;
constexpr int16_t kLevelModulation = 2;
constexpr int16_t kLevelVolume = 0x10;
constexpr uint16_t kTempoFromScore = 0x11;
// Four staff spaces below the staff's top line.
constexpr int32_t kBelowUpperStaff = -96;

// One dictionary test and its outcome. Category and options go to MatchTerm, code and subCode name
// the result, and shift is added to the mark's position, so -2 places the mark two units before
// the written point.
struct Row {
    int16_t category;
    uint32_t options;
    int16_t code;
    int16_t subCode;
    int32_t shift;
};

// Adds up to exact, no spaces, no stops, no brackets, no gradual words and intensity.
// ClassifyTermText also compares a row's options with this very value to decide whether to look
// for "poco" or "molto", so a row given a different mask loses its intensity even if the intensity
// bit stays set.
constexpr uint32_t kTempoWords = 0x17C000;
// Exact match after dropping spaces, stops and brackets; kMuteWords below adds the removal of
// symbols (0x80000).
constexpr uint32_t kExactWords = 0x3C000;
constexpr uint32_t kMuteWords = 0xBC000;

// The categories in the order they are tried; the first match decides.
constexpr Row kRows[] = {
    {3, kTempoWords, kTermCodeCrescendo, 0, 0},
    {4, kTempoWords, kTermCodeDiminuendo, 0, 0},
    {1, kTempoWords, kTermCodeAccelerando, 0, 0},
    {2, kTempoWords, kTermCodeRitardando, 0, 0},
    {24, kExactWords, kTermCodeATempo, 0, 0},
    {9, 0x1003C000, kTermCodeFermata, 0, 0},
    {6, 0x10004000, kTermCodeSforzando, 0, 0},
    {7, 0x10004000, kTermCodeFortePiano, 0, 0},
    {8, 0x10004000, kTermCodeFortePianissimo, 0, 0},
    {19, 0x38000, kTermCodeTechnique, 50, 0},
    {20, 0x38000, kTermCodeTechnique, 51, 0},
    {46, kExactWords, kTermCodeTechnique, 60, -2},
    {47, kExactWords, kTermCodeTechnique, 61, -2},
    {34, kMuteWords, kTermCodeTechnique, 101, 0},
    {36, 0x7C000, kTermCodeTechnique, 106, 0},
    {41, 0xFC000, kTermCodeTechnique, 102, 0},
    {42, kMuteWords, kTermCodeTechnique, 103, 0},
    {43, kMuteWords, kTermCodeTechnique, 104, 0},
    {44, kMuteWords, kTermCodeTechnique, 105, 0},
    {37, kExactWords, kTermCodeTechnique, 300, 0},
    {38, kExactWords, kTermCodeTechnique, 302, 0},
    {39, kExactWords, kTermCodeTechnique, 301, 0},
    {40, kExactWords, kTermCodeTechnique, 107, 0},
    {35, 0x20030000, kTermCodeSnapPizzicato, 0, 0},
    {10, kExactWords, kTermCodePedalDown, 0, 0},
    {11, kExactWords, kTermCodePedalUp, 0, 0},
    {5, kExactWords, kTermCodeGrandPause, 0, 0},
    {21, kExactWords, kTermCodeNonArpeggio, 0, 0},
    {30, 0x10808000, kTermCodeTurn, 0, 0},
};

int16_t Word(const uint8_t* bytes, int32_t offset)
{
    return RecordWord(bytes, offset);
}

// One measure expression as the scan reads it.
struct Placed {
    int16_t measure = 0;
    int16_t slot = 0;  // 0: all staves
    int32_t position = 0;
    int16_t vertOff = 0;
    int16_t staffList = 0;  // 0: no list
};

// Gates the changes to score items that need the user's consent. The forte-piano conversion is
// saved without it.
bool AdjustmentsAllowed()
{
    return (PrefSets().listOptions & kListAllowTemporaryAdjustments) != 0;
}

// A forte-piano word becomes a key-velocity dynamic of its own level, so
// that the document plays the falling level even without this plug-in; a
// forte-pianissimo word only with the user's leave to adjust score items.
// The converted bit keeps it classified by its text in later runs.
void GiveFortePianoLevel(std::vector<uint8_t>& record, OtherKey& key, MarkEvent* entry)
{
    const bool piano = entry->kind == kTermCodeFortePiano;
    // Adds to the existing flag bits instead of replacing them: a flag word of 0 becomes 0x0102.
    const auto flag = uint16_t(uint16_t(entry->value3) | kDefinitionConverted | kDefinitionVelocity);
    const int16_t level = piano ? kFortePianoLevel : kFortePianissimoLevel;
    // A second run finds the same flag and level already stored and skips the save, so the
    // document is written once and not on every run.
    const bool changed = flag != uint16_t(entry->value3) || level != entry->value1;
    // The entry takes the new values before the early return, so the level acts in this run even
    // when the record may not be written.
    entry->value3 = int16_t(flag);
    entry->value1 = level;
    if (!changed || (!piano && !AdjustmentsAllowed()))
        return;
    std::memcpy(record.data() + kDefinitionValue, &level, 2);
    std::memcpy(record.data() + kDefinitionFlag, &flag, 2);
    SaveRecord(kTagTextExpression, &key, record.data(), uint32_t(record.size()), kTextExpressionVersion);
}

// A definition's cache entry: created, loaded and classified on first use.
int32_t DefinitionEntry(int16_t number, bool shape, uint32_t options)
{
    const uint16_t kind = shape ? kDefinitionShape : kDefinitionText;
    // The kind is part of the lookup because text and shape definitions are told apart only by it;
    // number 5 can exist as both.
    const int32_t found = FindDefinitionById(number, kind);
    if (found >= 0)
        return found;
    MarkEvent entry;
    entry.id = number;
    entry.flags = kind;
    OtherKey key{number, 0, {}};
    int16_t type = 0;
    if (shape) {
        // A shape has no words to classify. Type 0 becomes the no-term kind, which still acts on
        // the staff in Apply, and any other type is ignored. A failed load is not cached, so it is
        // tried again at the next expression using it.
        uint8_t record[34] = {};
        uint32_t size = sizeof record;
        if (!LoadRecord(kTagShapeExpression, &key, record, &size))
            return -1;
        entry.value1 = Word(record, 0);
        entry.value2 = Word(record, 2);
        entry.passWord = Word(record, 4);
        entry.value3 = Word(record, 6);
        type = int16_t(entry.value3 & 0xFF);
        entry.kind = type == 0 ? kTermCodeNoTerm : kTermCodeIgnored;
        // AddDefinition's result is one more than the new entry's index; taking one off gives the
        // same index that FindDefinitionById returns for later uses.
        return AddDefinition(entry) - 1;
    }
    // A first load with no buffer only asks for the size, and anything above 0x10000 bytes is
    // refused. The buffer is then made at least 36 bytes and zero-filled, so the fixed-offset
    // reads below stay inside it even for a short record.
    uint32_t size = 0;
    if (!LoadRecord(kTagTextExpression, &key, nullptr, &size, kTextExpressionVersion) || size > 0x10000)
        return -1;
    std::vector<uint8_t> record(size < 36 ? 36 : size, 0);
    uint32_t n = uint32_t(record.size());
    if (!LoadRecord(kTagTextExpression, &key, record.data(), &n, kTextExpressionVersion))
        return -1;
    entry.value1 = Word(record.data(), 4);
    entry.value2 = Word(record.data(), 6);
    entry.passWord = Word(record.data(), 8);
    const auto flag = uint16_t(Word(record.data(), 10));
    entry.value3 = int16_t(flag);
    entry.value4 = KeyWordForEntry(record.data());
    if ((flag & 0xFF) != 0 && (flag & kDefinitionRunsShape)) {
        // Played by a shape of the host's: a tempo mark may be read by its
        // words instead, with leave to adjust; any other is left to the host.
        if ((flag & 0xFF) != 1 || !(options & kOptionHairpins) || !AdjustmentsAllowed()) {
            entry.kind = kTermCodeIgnored;
            return AddDefinition(entry) - 1;
        }
        // Only the low byte is cleared: 0x2001 becomes 0x2000. With a type of 0 the next run skips
        // this branch and goes straight to reading the words, so the save happens once.
        const auto plain = uint16_t(flag & ~0xFFu);
        std::memcpy(record.data() + kDefinitionFlag, &plain, 2);
        SaveRecord(kTagTextExpression, &key, record.data(), uint32_t(record.size()), kTextExpressionVersion);
        entry.value3 = int16_t(plain);
    }
    // The converted bit overrides the stored type. A flag of 0x0102 would otherwise read as type
    // 2, a plain dynamic, and the forte-piano meaning of its text would be lost on the second run.
    type = (uint16_t(entry.value3) & kDefinitionConverted) ? 0 : int16_t(uint16_t(entry.value3) & 0xFF);
    // Controllers 1 and 7 are folded into the dynamic type here, while value3 keeps 176 in its low
    // byte. AddDynamicLevel relies on that to tell a controller level from a velocity level.
    if (type == 176 && (entry.value2 == 1 || entry.value2 == kControllerVolume))
        type = 2;
    // Carries the folded type, not the raw one. AlignToItsNote uses it to choose which marks may
    // move, and the scan clamps negative positions only when it is 0.
    entry.commandValue = type;
    // Only these types are read by their words; type 17 has its own fallback in ClassifyTermText
    // when no term matches.
    if (type == 0 || type == 16 || type == 17) {
        KnString text;
        TextBlockText(Word(record.data(), 0), &text, kTagExpressionText);
        const TermClass c = ClassifyTermText(text, type);
        entry.kind = c.code;
        entry.techniqueCode = c.subCode;
        entry.flags = uint16_t(entry.flags | c.kindBits);
        entry.value5 = int16_t(c.positionShift);
        if (c.code == kTermCodeFortePiano || c.code == kTermCodeFortePianissimo)
            GiveFortePianoLevel(record, key, &entry);
    } else if (type == 1) {
        entry.kind = kTermCodeTempo;
    } else if (type == 2) {
        entry.kind = kTermCodeDynamic;
    } else {
        entry.kind = kTermCodeIgnored;
    }
    return AddDefinition(entry) - 1;
}

// The action is a plain function pointer, so callers pass one of the per-slot functions and
// everything it needs must travel in the Placed and the definition. Slot 0 fans out over the
// region; the s >= 1 test makes the loop do nothing when the region's first slot is not positive.
void ForEachSlot(const Placed& p, void (*action)(const Placed&, int16_t, const MarkEvent&), const MarkEvent& d)
{
    const InterpretationModel& model = Model();
    if (p.slot != 0) {
        action(p, p.slot, d);
        return;
    }
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s)
        action(p, s, d);
}

// Members of a staff list that stand for slots of the region rather than
// for one instrument.
constexpr int16_t kListEverySlot = int16_t(0xFFFD);
// Read as signed words, the three special members are -3 for every slot, -2 for the last and -1
// for the first. They must be tested before a member is looked up as a staff id.
constexpr int16_t kListLastSlot = int16_t(0xFFFE);
constexpr int16_t kListFirstSlot = int16_t(0xFFFF);
constexpr int32_t kStaffListItems = 171;

// The action for each slot of the region that the expression's staff list
// names; a slot named twice is acted on once.
void ForEachListedSlot(const Placed& p, void (*action)(const Placed&, int16_t, const MarkEvent&), const MarkEvent& d)
{
    const InterpretationModel& model = Model();
    std::vector<WordChainItem> items(kStaffListItems);
    const int32_t count = ReadWordChain(p.staffList, items.data(), kStaffListItems);
    std::vector<bool> done(size_t(model.LastSlot() + 1), false);
    const auto once = [&](int16_t s) {
        // The range tests come before done[] is read, since the slot is its index and the vector
        // ends at LastSlot. They also drop staves that lie outside the region.
        if (s < model.FirstSlot() || s > model.LastSlot() || s <= 0 || done[size_t(s)])
            return;
        done[size_t(s)] = true;
        action(p, s, d);
    };
    for (int32_t i = 0; i < count; ++i) {
        for (const int16_t member : items[size_t(i)].words) {
            if (member == 0)
                continue;
            if (member == kListEverySlot) {
                for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s)
                    once(s);
            } else if (member == kListLastSlot) {
                once(model.LastSlot());
            } else if (member == kListFirstSlot) {
                once(model.FirstSlot());
            } else {
                once(model.SlotOfStaffId(member));
            }
        }
    }
}

// A sustaining instrument takes the accent on the entry's first note only;
// any other instrument on every note of the chord.
void MarkEntryNotes(int16_t measure, int16_t slot, int32_t position, uint32_t bits)
{
    // Index 0 or less means no entry was found. A chord's notes are contiguous from its head: with
    // head 10 and a chord size of 3, notes 10 to 12 get the bits, but only note 10 on a sustaining
    // instrument.
    const int32_t head = NearestEntryAt(measure, slot, position, false);
    if (head <= 0)
        return;
    ModelNote& first = Model().notes.items[size_t(head)];
    const int32_t size = Model().SlotInstrument(slot).IsSustaining() ? 1 : first.chordSize;
    for (int32_t j = head; j < head + size && j < Model().notes.count; ++j)
        Model().notes.items[size_t(j)].noteFlags |= bits;
}

// A dynamic level; the level passes read a mark's level as its target.
void AddLevelSpan(int16_t measure, int16_t slot, int32_t position, int16_t level, int32_t kind, int16_t extra)
{
    // A negative place means there is no span to write to, so the target is set only on a valid
    // index.
    const int32_t place = AddSpan(Model(), measure, slot, position, level, kind, extra);
    if (place >= 0)
        Model().spans.items[size_t(place)].target = level;
}

// Expects a crescendo or diminuendo entry, as any kind other than crescendo is taken for a
// diminuendo. Intensity is merged into the start flags: a "poco" diminuendo gives 0x0C000000 +
// 0x80000 = 0x0C080000.
void AddCrescendoStart(const Placed& p, int16_t slot, const MarkEvent& d)
{
    int32_t flags = d.kind == kTermCodeCrescendo ? kSpanCrescendoStart : kSpanDiminuendoStart;
    if (d.flags & kDefinitionMolto)
        flags |= kSpanMolto;
    if (d.flags & kDefinitionPoco)
        flags |= kSpanPoco;
    AddSpan(Model(), p.measure, slot, p.position, d.kind, flags, 0);
}

// Works on a copy, so one definition can serve several slots. value5 holds the table row's shift:
// a mark at 512 whose row says -2 lands at 510, and one at 0 lands at -2. Pedal marks use this
// path too, with a shift of 0.
void AddTechniqueMark(const Placed& p, int16_t slot, const MarkEvent& d)
{
    MarkEvent mark = d;
    mark.staffSlot = slot;
    mark.measure = p.measure;
    mark.position = p.position + d.value5;
    mark.referencePosition = -1;
    InsertMark(Model(), mark);
}

// Reads the raw type from value3, because commandValue has already been folded to 2 for
// controllers. Controller 1 gives a modulation level, any other controller reaching here a volume
// level.
void AddDynamicLevel(const Placed& p, int16_t slot, const MarkEvent& d)
{
    int16_t level = kLevelVelocity;
    const auto flag = uint16_t(d.value3);
    if ((flag & 0xFF) == 176)
        level = d.value2 == 1 ? kLevelModulation : kLevelVolume;
    AddLevelSpan(p.measure, slot, p.position, d.value1, level, 0);
}

// Note-flag bit 0 from the measure on, in every layer of the staff.
void SetInterpreted(int16_t slot, int16_t measure, bool on)
{
    // Each call overwrites the bit up to the last measure, so the later mark wins. Off at measure
    // 5 and on again at measure 9 leaves the bit clear in measures 5 to 8 only, which works
    // because expressions arrive in measure order.
    InterpretationModel& model = Model();
    // Counted in 32 bits, so that a chunk ending at measure 32767 ends.
    for (int32_t at = measure; at <= model.LastMeasure(); ++at) {
        const int16_t m = int16_t(at);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            const int32_t first = LayerFirstNote(slot, m, layer);
            const int32_t last = LayerLastNote(slot, m, layer);
            for (int32_t j = first; j > 0 && j <= last && j < model.notes.count; ++j) {
                uint32_t& flags = model.notes.items[size_t(j)].noteFlags;
                flags = on ? (flags | kNoteWritten) : (flags & ~kNoteWritten);
            }
        }
    }
}

// Returns 0 for a character that is not an accidental, so the result can be merged without a test.
uint32_t UpperTurnBit(char c)
{
    if (IsNaturalChar(c))
        return 0x80;
    if (IsSharpChar(c))
        return 0x20;
    if (IsFlatChar(c))
        return 0x40;
    if (IsDoubleSharpChar(c))
        return 0x800;
    if (IsDoubleFlatChar(c))
        return 0x2000;
    return 0;
}

// The pairs, upper then lower, are natural 0x80 and 0x100, sharp 0x20 and 0x200, flat 0x40 and
// 0x400, double sharp 0x800 and 0x1000, double flat 0x2000 and 0x4000. No value occurs twice, so
// TurnBits can merge both sides into one word.
uint32_t LowerTurnBit(char c)
{
    // The lower neighbour's bits sit one place above the upper's (the
    // natural's and the double accidentals' one further).
    if (IsNaturalChar(c))
        return 0x100;
    if (IsSharpChar(c))
        return 0x200;
    if (IsFlatChar(c))
        return 0x400;
    if (IsDoubleSharpChar(c))
        return 0x1000;
    if (IsDoubleFlatChar(c))
        return 0x4000;
    return 0;
}

// The side depends on where the accidental stands relative to the turn symbol. Accidental then
// symbol is the upper neighbour, symbol then accidental the lower; of three characters the first
// and third are read and the middle one is not checked. Sharp, turn, flat gives 0x80000 + 0x20 +
// 0x400 = 0x80420. Any other length leaves just the turn itself. Spaces go first because they
// would upset the count.
uint32_t TurnBits(KnString text)
{
    text.ReplaceAll(" ", "", kReplaceDoReplace);
    const char* t = text.CStr();
    uint32_t bits = kTurnPresent;
    if (text.Length() == 2) {
        if (IsTurnSymbolChar(t[0]))
            bits |= LowerTurnBit(t[1]);
        else
            bits |= UpperTurnBit(t[0]);
    } else if (text.Length() == 3) {
        bits |= UpperTurnBit(t[0]) | LowerTurnBit(t[2]);
    }
    return bits;
}

// The cached entry keeps no text, so the words are fetched again by definition number. If the
// record cannot be loaded the text stays empty, and the turn is then marked without accidentals.
KnString DefinitionText(int16_t number)
{
    OtherKey key{number, 0, {}};
    uint8_t head[36] = {};
    uint32_t size = sizeof head;
    KnString text;
    if (LoadRecord(kTagTextExpression, &key, head, &size, kTextExpressionVersion))
        TextBlockText(Word(head, 0), &text, kTagExpressionText);
    return StripCaretCommands(text);
}

// The other staff of a keyboard's grand staff that an expression placed
// far below the upper staff, or above the lower one, also acts on; 0 when
// none.
int16_t GrandStaffPartner(const Placed& p, const MarkEvent& d)
{
    const InterpretationModel& model = Model();
    if (p.slot == 0)
        return 0;
    const StaffPlaybackAttributes& staff = model.SlotInstrument(p.slot);
    if (!staff.IsKeyboardLike())
        return 0;
    // Joins the expression's own offset with the definition's. An offset of -80 and a definition
    // value of -30 give -110, below -96, so the next slot is returned. A middle staff of a brace
    // can pass either test, depending on the height. The slot bounds keep the partner inside the
    // region.
    const int32_t height = p.vertOff + d.value4;
    if (!staff.IsBraceLast() && p.slot != model.LastSlot() && height < kBelowUpperStaff)
        return int16_t(p.slot + 1);
    if (!staff.IsBraceFirst() && p.slot > model.FirstSlot() && height > 0)
        return int16_t(p.slot - 1);
    return 0;
}

// With the user's leave, a tempo or dynamic mark written just before the
// note it belongs to is moved onto that note (less a rushed beat's timing),
// so that it takes effect on the note and not a moment early; the record is
// saved back positioned.
void AlignToItsNote(OtherKey& key, uint8_t (&record)[24], Placed* p, const MarkEvent& d)
{
    const InterpretationModel& model = Model();
    const int16_t type = d.commandValue;
    const auto flag = uint16_t(Word(record, 10));
    // A tempo mark moves only if its record already carries the free-position bit; a dynamic needs
    // no such bit. All other types keep their written place.
    if (!AdjustmentsAllowed() || (type != 1 && type != 2) || (type == 1 && !(flag & kExpressionPositionedFree)))
        return;
    if (p->measure < model.FirstMeasure() || p->measure > model.LastMeasure())
        return;
    if (p->measure == 1 && PlaybackPrefsFlag())
        return;
    const int16_t written = Word(record, 2);
    int32_t position = written;
    // A copy, so that an all-staves mark can be measured against the first slot while the caller's
    // Placed keeps slot 0 and still acts on all staves.
    Placed at = *p;
    at.slot = p->slot != 0 ? p->slot : model.FirstSlot();
    if (at.slot >= model.FirstSlot() && at.slot <= model.LastSlot()) {
        const int16_t partner = GrandStaffPartner(at, d);
        // If the mark's height makes it act on the other staff of the grand staff, that staff's
        // note decides the position.
        const int32_t head = partner != 0 ? NearestEntryAt(p->measure, partner, written, false)
                                          : NearestEntryAt(p->measure, at.slot, written, true);
        if (head > 0)
            position = model.notes.items[size_t(head)].position;
        // Only a negative timing offset counts, since a delayed beat needs no earlier mark.
        // Volume-controller marks stay out of this adjustment.
        if (d.value2 != kControllerVolume) {
            const int16_t offset = BeatTimingOffset(p->measure, written, RunCurveSettings());
            if (offset < 0)
                position += offset;
        }
    }
    // Only a move to an earlier point within 256 units is taken. Written at 600 with the note at
    // 512, the mark moves to 512; with the note at 300 the distance is 300 and it stays at 600. A
    // note after the mark leaves it where it is.
    int16_t moved = written;
    if (position < written && written - position < kAlignReach)
        moved = int16_t(position);
    uint16_t newFlag = uint16_t(flag | kExpressionPositionedFree);
    if (position == 0 && d.value2 == kControllerVolume)
        newFlag = uint16_t(flag ^ kExpressionPositionedFree);
    std::memcpy(record + 2, &moved, 2);
    std::memcpy(record + 10, &newFlag, 2);
    // The parameter is a reference to an array, so sizeof gives the full 24 bytes; declared as a
    // pointer it would save only a pointer's worth.
    SaveRecord(kTagScoreExpression, &key, record, sizeof record, kScoreExpressionVersion);
    // Apply reads the Placed and not the record, so the new position has to be carried over here.
    p->position = (newFlag & kExpressionPositioned) ? moved : 0;
    if (p->position < 0 && d.commandValue == 0)
        p->position = 0;
}

void Apply(const Placed& p, const MarkEvent& d, uint32_t options)
{
    InterpretationModel& model = Model();
    const int16_t slot = p.slot != 0 ? p.slot : model.FirstSlot();
    const bool hairpinsOrTempo = options & (kOptionHairpins | kOptionTempoChanges);
    switch (d.kind) {
    case kTermCodeTurn:
        if (options & kOptionOrnaments) {
            const int32_t head = NearestEntryAt(p.measure, slot, p.position, false);
            // The nearest note takes the turn. Its accidentals come from the definition's text,
            // read again only at this point.
            if (head > 0)
                model.notes.items[size_t(head)].articulationFlags |= TurnBits(DefinitionText(d.id));
        }
        break;
    case kTermCodeGrandPause:
        // Marked only when the measure is empty of notes, so the words written over a measure with
        // music have no effect.
        if ((options & kOptionFermatas) && MeasureHasNoNotes(p.measure))
            model.MarkMeasure(p.measure, kCellGrandPause);
        break;
    case kTermCodeFermata:
        if ((options & kOptionFermatas) && !(uint16_t(d.value3) & kDefinitionNoFermata))
            MarkNoteNearest(p.measure, slot, p.position);
        break;
    case kTermCodeSforzando:
    case kTermCodeFortePiano:
    case kTermCodeFortePianissimo: {
        const uint32_t bit = d.kind == kTermCodeSforzando
                                 ? kNoteSforzando
                                 : (d.kind == kTermCodeFortePiano ? kNoteFortePiano : kNoteFortePianissimo);
        // The partner staff is marked at the position of the note found here, not at the mark's
        // own position, so both staves are hit at the same moment even when the mark is written
        // slightly off. Without such a note the partner gets no bits.
        const int32_t head = NearestEntryAt(p.measure, slot, p.position, false);
        MarkEntryNotes(p.measure, slot, p.position, bit);
        const int16_t partner = GrandStaffPartner(p, d);
        if (partner != 0 && head > 0)
            MarkEntryNotes(p.measure, partner, model.notes.items[size_t(head)].position, bit);
        // A sforzando is only an accent on its notes and leaves no level. The other two also set a
        // level, 49 or 36, which GiveFortePianoLevel put into value1.
        if (d.kind != kTermCodeSforzando) {
            AddLevelSpan(p.measure, slot, p.position, d.value1, kLevelVelocity, 101);
            if (partner != 0)
                AddLevelSpan(p.measure, partner, p.position, d.value1, kLevelVelocity, 0);
        }
        break;
    }
    case kTermCodeTechnique:
        ForEachSlot(p, AddTechniqueMark, d);
        break;
    case kTermCodePedalDown:
    case kTermCodePedalUp:
        if ((options & kOptionPedalMarkings) && p.slot != 0 && model.SlotInstrument(p.slot).IsKeyboardLike())
            AddTechniqueMark(p, p.slot, d);
        break;
    case kTermCodeSnapPizzicato: {
        const int32_t head = NearestEntryAt(p.measure, slot, p.position, false);
        if (head > 0)
            InterpretationModel::AddArticulationCode(model.notes.items[size_t(head)], kSnapPizzicatoRequest);
        break;
    }
    case kTermCodeNonArpeggio: {
        const int32_t head = NearestEntryAt(p.measure, slot, p.position, false);
        if (head > 0)
            model.notes.items[size_t(head)].noteFlags |= kNoteNonArpeggio;
        break;
    }
    case kTermCodeInterpretationOff:
    case kTermCodeNoTerm:
        // Both kinds need a named staff. Text that matched no term sets the bit from this measure
        // on, and the off kind clears it.
        if (p.slot != 0)
            SetInterpreted(p.slot, p.measure, d.kind == kTermCodeNoTerm);
        break;
    case kTermCodeAccelerando:
    case kTermCodeRitardando:
    case kTermCodeATempo:
        // Either option is enough. The mark is built fresh with only its intensity bits and placed
        // on the first slot, since a tempo change belongs to no single staff. A negative position
        // becomes 1, while 0 stays 0.
        if (hairpinsOrTempo) {
            MarkEvent mark;
            mark.kind = d.kind;
            mark.id = d.id;
            mark.flags = uint16_t(d.flags & (kDefinitionPoco | kDefinitionMolto));
            mark.staffSlot = model.FirstSlot();
            mark.measure = p.measure;
            mark.position = p.position < 0 ? 1 : p.position;
            InsertMark(model, mark);
        }
        break;
    case kTermCodeCrescendo:
    case kTermCodeDiminuendo:
        if (hairpinsOrTempo) {
            // The staff list counts only for a mark without a staff of its own. The partner below
            // can arise only for a named staff, as GrandStaffPartner returns 0 for slot 0.
            if (p.slot == 0 && p.staffList != 0)
                ForEachListedSlot(p, AddCrescendoStart, d);
            else
                ForEachSlot(p, AddCrescendoStart, d);
            if (const int16_t partner = GrandStaffPartner(p, d); partner != 0)
                AddCrescendoStart(p, partner, d);
        }
        break;
    case kTermCodeTempo:
        // Drops counts of 10 or less and units below 128. The unit is compared as unsigned so that
        // a large value stored in the signed word does not look negative.
        if (d.value1 > 10 && uint16_t(d.value2) >= 128) {
            TempoEvent event;
            event.measure = p.measure;
            event.position = p.position;
            event.tempoCount = d.value1;
            event.beatUnit = d.value2;
            event.staffSlot = model.FirstSlot();
            event.kind = kTempoChange;
            event.flags = kTempoFromScore;
            InsertTempoEvent(model, event);
        }
        break;
    case kTermCodeDynamic:
        if ((uint16_t(d.value3) & 0xFF) == 176 && d.value2 == kControllerVolume) {
            // The note the volume change starts on, for the hairpin pass.
            const int32_t head = NearestEntryAt(p.measure, slot, p.position, false);
            if (head > 0)
                model.notes.items[size_t(head)].articulationFlags |= kArticulationVolumeMark;
        }
        if (p.slot != 0) {
            AddDynamicLevel(p, p.slot, d);
            if (const int16_t partner = GrandStaffPartner(p, d); partner != 0)
                AddDynamicLevel(p, partner, d);
        } else if (p.staffList != 0)
            ForEachSlot(p, AddDynamicLevel, d);
        break;
    default:
        break;
    }
}

// The document's starting tempo; a document without one (a count or
// unit of 0) starts at 120 eighths a minute, written as such.
TempoEvent StartingTempo()
{
    TempoEvent event = StartingTempoEvent();
    // The product divided by 512 is the tempo in eighths: 60 beats of unit 1024 give 120.
    // Whole-number division means a tiny product such as 1 times 256 also yields 0 and takes the
    // default. The 64-bit product cannot overflow.
    if (int64_t(event.tempoCount) * event.beatUnit / 512 == 0) {
        event.tempoCount = kDefaultEighthsPerMinute;
        event.beatUnit = 512;
    }
    return event;
}

// Solo, tutti and a few technique words in the text blocks attached to
// measures become technique marks of their staff.
void DetectSoloTexts()
{
    // The same results as in kRows, for fewer categories; the mute rows here do not ask for
    // symbols to be dropped. The first match ends the search, so a text block gives at most one
    // mark.
    static constexpr Row kTextRows[] = {
        {19, 0x38000, kTermCodeTechnique, 50, 0},   {20, 0x38000, kTermCodeTechnique, 51, 0},
        {46, kExactWords, kTermCodeTechnique, 60, -2}, {47, kExactWords, kTermCodeTechnique, 61, -2},
        {34, kExactWords, kTermCodeTechnique, 101, 0}, {36, kExactWords, kTermCodeTechnique, 106, 0},
        {41, kExactWords, kTermCodeTechnique, 102, 0},
    };
    InterpretationModel& model = Model();
    DetailKey key{};
    uint8_t record[10] = {};
    while (NextRecord(kTagMeasureText, &key, record, sizeof record)) {
        const int16_t slot = InstToSlot(key.cmper1, 0);
        // InstToSlot's answer is checked before use, so text on a staff outside the region is
        // skipped; the measure gets the same test next.
        if (slot < model.FirstSlot() || slot > model.LastSlot() || slot <= 0)
            continue;
        if (key.cmper2 < model.FirstMeasure() || key.cmper2 > model.LastMeasure())
            continue;
        KnString text;
        if (!TextBlockText(Word(record, 0), &text, kTagTextBlockText))
            continue;
        for (const Row& row : kTextRows) {
            KnString work(text);
            if (!MatchTerm(work, row.category, row.options))
                continue;
            MarkEvent mark;
            mark.kind = kTermCodeTechnique;
            mark.flags = kDefinitionTechnique;
            mark.techniqueCode = row.subCode;
            mark.staffSlot = slot;
            mark.measure = key.cmper2;
            mark.position = Word(record, 2) + row.shift;
            InsertMark(model, mark);
            break;
        }
    }
}

// Every staff without a level at the start of measure 1 starts at the
// document's level.
void AddStartingLevels()
{
    InterpretationModel& model = Model();
    const int16_t level = DocumentOptionWord();
    // A document without a starting level leaves its staves at their base
    // volume rather than silencing them.
    if (level <= 0)
        return;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        bool has = false;
        for (int32_t i = 0; i < model.spans.count && !has; ++i) {
            const SpanEvent& span = model.spans.items[size_t(i)];
            // Only a span with a level kind counts. A hairpin start such as 0x0A000000 has none of
            // the low five bits, so a staff opening with just a hairpin still receives the
            // starting level.
            has = span.staffSlot == s && span.measure == 1 && span.position == 0 && (span.flags & 0x1F) != 0;
        }
        if (!has)
            AddLevelSpan(1, s, 0, level, kLevelVelocity, 0);
    }
}

}  // namespace

TermClass ClassifyTermText(const KnString& text, int16_t playbackType)
{
    TermClass c;
    // The set's own texts come first: a custom-text technique is a
    // technique mark of its own code.
    const int16_t custom = FindCustomTextTechnique(RunSet(), text);
    // The index found is added to a base code, so each custom text keeps a technique code of its
    // own: index 2 gives kCodeCustomText + 2.
    if (custom >= 0) {
        c.code = kTermCodeTechnique;
        c.subCode = int16_t(kCodeCustomText + custom);
        c.kindBits = kDefinitionTechnique;
        return c;
    }
    for (const Row& row : kRows) {
        // MatchTerm rewrites the text it is given, so every row needs a fresh copy; reusing one
        // would test later rows against altered words.
        KnString work(text);
        if (!MatchTerm(work, row.category, row.options))
            continue;
        c.code = row.code;
        c.subCode = row.subCode;
        c.positionShift = row.shift;
        if (row.code == kTermCodeTechnique)
            c.kindBits = kDefinitionTechnique;
        // After a match the working copy holds "poco" or "molto" in place of the words if an
        // intensity word was found. This is the only trace of it, so it must be read before the
        // copy goes out of scope.
        if (row.options == kTempoWords) {
            if (work.Equals("poco"))
                c.kindBits = kDefinitionPoco;
            else if (work.Equals("molto"))
                c.kindBits = kDefinitionMolto;
        }
        return c;
    }
    // Reached only when no row matched, so a type 17 definition whose text is a known term still
    // acts as that term.
    if (playbackType == 17) {
        c.code = kTermCodeInterpretationOff;
        return c;
    }
    KnString work(text);
    c.code = MatchTerm(work, 22, kExactWords) ? kTermCodeInterpretationOff : kTermCodeNoTerm;
    return c;
}

bool InterpretExpressionsAndTempo(uint32_t options)
{
    InterpretationModel& model = Model();
    SetProgressStep(kRetrievingScoreItems);
    OtherKey key{};
    // The words used, by byte offset: 0 definition number, 2 position, 6 vertical offset, 8 staff,
    // 10 flags and 14 staff list.
    uint8_t record[24] = {};
    bool reread = false;
    for (;;) {
        // After a deletion the same key may already hold the following record, and stepping on
        // would skip it. The key is therefore loaded again first; if nothing is there, the normal
        // step forward takes over.
        if (reread) {
            uint32_t size = sizeof record;
            reread = LoadRecord(kTagScoreExpression, &key, record, &size, kScoreExpressionVersion) != 0;
        }
        if (!reread && !NextRecord(kTagScoreExpression, &key, record, sizeof record, kScoreExpressionVersion))
            break;
        // Cleared before any continue below, or one record would be loaded again and again.
        reread = false;
        const int16_t measure = key.cmper;
        const int16_t number = Word(record, 0);
        if (measure == 0 || number == 0)
            continue;
        // Ends the whole scan, which is right only because the records come in rising measure
        // order.
        if (measure > model.LastMeasure())
            break;
        int16_t staff = Word(record, 8);
        if (staff == -1)
            staff = 1;
        Placed p;
        p.measure = measure;
        // Staff 0 leaves the slot at 0, meaning all staves. A staff the model does not know is
        // dropped here, so it cannot be mistaken for that case.
        if (staff != 0) {
            p.slot = model.SlotOfStaffId(staff);
            if (p.slot <= 0)
                continue;
        }
        const auto flag = uint16_t(Word(record, 10));
        if (measure >= model.FirstMeasure() && (flag & kExpressionWrittenHere)) {
            // An earlier run's own: gone, and the next one takes its place.
            DeleteEData(kTagScoreExpression, &key, kScoreExpressionVersion);
            reread = true;
            continue;
        }
        const int32_t entry = DefinitionEntry(number, (flag & kExpressionIsShape) != 0, options);
        if (entry < 0)
            continue;
        const MarkEvent d = CopyDefinitionAt(entry);
        // Before the region only tempo marks matter, since the last of them is still in force when
        // the region begins. Other kinds would look for notes the region does not hold.
        if (measure < model.FirstMeasure() && d.kind != kTermCodeTempo)
            continue;
        p.position = (flag & kExpressionPositioned) ? Word(record, 2) : 0;
        if (p.position < 0 && d.commandValue == 0)
            p.position = 0;
        p.vertOff = Word(record, 6);
        p.staffList = Word(record, 14);
        // Must come before Apply, which places its marks and looks up notes by the position this
        // may change.
        AlignToItsNote(key, record, &p, d);
        Apply(p, d, options);
    }
    // A run is one chunk: the progress shares are whole.
    if (!ProgressTick(20) || !ProgressTick(30))
        return false;
    // The starting tempo is added only if nothing stands at the very start: a first tempo event in
    // measure 3 gets one before it, while one at measure 1, position 0 does not.
    if (model.tempos.count == 0 || PointBefore(1, 0, model.tempos.items[0].measure, model.tempos.items[0].position))
        InsertTempoEvent(model, StartingTempo());
    // Has to follow the scan, as it looks for levels the expressions set and fills in only the
    // staves that have none.
    AddStartingLevels();
    if (options & kOptionSoloDetection)
        DetectSoloTexts();
    InterpretRegionSmartShapes();
    return ProgressTick(50);
}

bool ExpressionsPass()
{
    return InterpretExpressionsAndTempo(State().style.Options());
}

void InstallExpressionsPass()
{
    // The pass reaches this code only through the hook, so this must be called before a run that
    // is to interpret expressions.
    SetPassHook(Pass::InterpretExpressionsAndTempo, ExpressionsPass);
}

}  // namespace kinetica
