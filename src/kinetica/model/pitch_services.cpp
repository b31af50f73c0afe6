/*
 * Holds helpers around three things: the shared random source, key and spelling arithmetic, and
 * the entries and records stored in the document. The spelling and frame functions check a note
 * index against the shared Model() and then take the key signature or frame position from that
 * note. Spelling rests on KeyOfStep, which leaves the MIDI key to the host, so the results agree
 * with the host's own pitches. Changes to the document follow a load, edit, save and free cycle on
 * one frame. StringHarmonicsPass combines both sides: it writes offsets, velocities and codes to
 * the model and marks the replaced note in the document.
 */
#include "kinetica/model/pitch_services.h"

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"

namespace kinetica {

namespace {

// Shared by SetRandomSource and NextRandom. It holds an empty function until a source is
// installed, and NextRandom takes empty to mean StandardRandom.
RandomSource& InstalledSource()
{
    static RandomSource source;
    return source;
}

int32_t StandardRandom()
{
    // One generator for the library's life, never seeded by the library.
    static std::minstd_rand generator;
    // The generator starts from its default seed, so each load of the library repeats the same
    // sequence. The remainder by 32768 brings a draw into 0 to 32767.
    return int32_t(generator() % uint32_t(kRandomMax + 1));
}

// The remainder that is never negative for a positive base: Mod(-1, 12) is 11, where % alone gives
// -1. Keys and steps below the reference depend on this when they index the tables.
int32_t Mod(int32_t value, int32_t base)
{
    const int32_t r = value % base;
    return r < 0 ? r + base : r;
}

// Place of each letter (C D E F G A B) in the order in which sharps and
// flats are added to a key signature.
constexpr int32_t kSharpOrder[7] = {2, 4, 6, 1, 3, 5, 7};
// The two rows mirror each other, a letter's places adding up to 8: F is the first sharp (1) and
// the last flat (7).
constexpr int32_t kFlatOrder[7] = {6, 4, 2, 7, 5, 3, 1};

// Half tones above a key's tonic spelled with sharps: (step, alteration).
constexpr int16_t kSharpSpelling[12][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0},
                                           {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}};

constexpr uint32_t kTagCustomNotehead = Tag4('E', 2, 'c', 'n');
constexpr uint8_t kHarmonicHeads[] = {79, 180, 225, 226};
constexpr int16_t kStringHarmonicCode = 3841;
constexpr int16_t kHarmonicSoftening = 8;
constexpr uint32_t kInstrumentStrings = 0x1000;
constexpr int16_t kHarpInstrument = 'S';

constexpr uint32_t kEntryNoteBit = 0x40000000;
constexpr uint32_t kEntryHasDetails = 0x400000;
constexpr uint32_t kEntrySoundReplaced = 0x02000000;
constexpr uint16_t kFlagWordSilent = 0x400;
constexpr uint32_t kNoteSoundReplaced = 0x400000 | 0x80;

// Index 0 is not a note: with a count of 5 the valid indexes are 1 to 4.
bool InModel(int32_t note)
{
    return note > 0 && note < Model().notes.count;
}

// Does no range check, so callers test InModel first. The reference points into the model's own
// list, and writing through it changes the model.
ModelNote& NoteAt(int32_t note)
{
    return Model().notes.items[size_t(note)];
}

int16_t KeyCodeOfNote(const ModelNote& note)
{
    return Model().CellKey(note.measure, note.staffSlot);
}

// The note's frame, loaded with all its entries; null when it has none.
stvabi::TGF* LoadNoteFrame(const ModelNote& note)
{
    // The caller owns the returned frame and must pass it to FreeTGF. An empty frame is freed
    // here, so a null result needs no clean-up.
    stvabi::TGF* frame = LoadTGF(0, note.staffSlot, note.measure, note.layer, 1);
    if (frame && (frame->numEntries <= 0 || !FrameEntries(frame))) {
        FreeTGF(frame);
        return nullptr;
    }
    return frame;
}

// Null for an index outside the frame. The pointer reaches into the frame and is of no use once
// the frame is freed.
stvabi::EXENTRY* FrameEntry(stvabi::TGF* frame, int32_t frameIndex)
{
    if (frameIndex < 0 || frameIndex >= frame->numEntries)
        return nullptr;
    return FrameEntries(frame) + frameIndex;
}

// Half tones to add to the lower of two notes, given the interval up to the touched one. A touch 5
// half tones up sounds 24 above the lower note, one 7 up sounds 19 above; an interval not listed
// adds nothing.
int32_t HarmonicKeyOffset(int32_t interval)
{
    switch (interval) {
    case 3: return 31;
    case 4:
    case 9:
    case 16: return 28;
    case 5: return 24;
    case 7: return 19;
    case 12: return 12;
    default: return 0;
    }
}

}  // namespace

void SetRandomSource(RandomSource source)
{
    InstalledSource() = std::move(source);
}

int32_t NextRandom()
{
    const RandomSource& source = InstalledSource();
    const int32_t r = source ? source() : StandardRandom();
    // An installed source may return any integer; the clamp keeps the promised range, on which
    // RandomOffset's bounds depend.
    return r < 0 ? 0 : (r > kRandomMax ? kRandomMax : r);
}

// The sign of `x` chooses the shape: 10 gives 0 to 10, while -10 gives -10 to 10, starting at -10
// for a draw of 0 and reaching 10 for 32767.
float RandomOffset(float x)
{
    const float r = float(NextRandom());
    if (x > 0)
        return x * r / float(kRandomMax);
    return x + r * -x * 2 / float(kRandomMax);
}

bool IsWhiteKey(int32_t key)
{
    switch (Mod(key, 12)) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10: return false;
    default: return true;
    }
}

int32_t KeySignatureAlteration(int32_t step, int16_t keyCode)
{
    // The low byte is a signed count of sharps or flats: 2 is two sharps, 255 is one flat. A high
    // byte of 1 means minor.
    const int32_t low = keyCode & 0xFF;
    const int32_t count = low < 8 ? low : low - 256;
    const bool minor = ((keyCode >> 8) & 0xFF) == 1;
    // Turns a step above the tonic into a letter, C being 0. Each sharp moves the tonic up a
    // fifth, which is four letters, and a minor tonic lies two letters below its major. With two
    // sharps, step 2 gives (2 + 8) mod 7 = 3, the letter F, which is first in the sharp order and
    // so is raised.
    const int32_t letter = Mod((minor ? step - 2 : step) + 4 * count, 7);
    if (count > 0)
        return count >= kSharpOrder[letter] ? 1 : 0;
    if (count < 0)
        return -count >= kFlatOrder[letter] ? -1 : 0;
    return 0;
}

// Counts `from` but not `to`. Whole octaves are taken out first, since any twelve neighbouring
// keys hold five black ones, and only the rest is walked. From 60 to 76 one octave comes out, the
// walk from 60 to 63 finds 61 and 63, and the result is 2 + 5 = 7.
int16_t BlackKeysBetween(int32_t from, int32_t to)
{
    const int32_t distance = to - from;
    const int32_t octaves = distance / 12;
    const int32_t target = to - 12 * octaves;
    int32_t black = 0;
    if (distance > 0) {
        for (int32_t k = from; k < target; ++k)
            black += IsWhiteKey(k) ? 0 : 1;
    } else {
        for (int32_t k = from; k > target; --k)
            black -= IsWhiteKey(k) ? 0 : 1;
    }
    const int32_t result = black + 5 * octaves;
    // A move that passes no black key, such as 64 to 65, reports 1.
    return int16_t(result == 0 ? 1 : result);
}

// Step 0 with alteration 0 gives the key of the tonic, which SpellKeyAway uses as its reference.
// Only the two fields set here describe the pitch to the host.
int16_t KeyOfStep(int16_t step, int16_t alteration, int16_t keyCode)
{
    stvabi::EXNOTE note;
    note.tcd = step;
    note.alteration = alteration;
    return NoteToMidi(&note, keyCode);
}

// Leaves both outputs as they were when the note is not in the model, so callers should set them
// beforehand. With `halfTones` 0 the written spelling is kept rather than respelled with sharps.
void SpellKeyAway(int32_t note, int32_t halfTones, int16_t& step, int16_t& alteration)
{
    if (!InModel(note))
        return;
    const ModelNote& n = NoteAt(note);
    step = n.displacement;
    alteration = n.alteration;
    if (halfTones == 0)
        return;
    const int32_t reference = KeyOfStep(0, 0, KeyCodeOfNote(n));
    const int32_t f = n.key + halfTones - reference;
    const int32_t inOctave = Mod(f, 12);
    // Taking `inOctave` off first makes the division exact below the tonic too. One half tone
    // under it, f = -1 gives inOctave 11 and octaves -1, hence step 6 - 7 = -1 without alteration.
    const int32_t octaves = (f - inOctave) / 12;
    step = int16_t(kSharpSpelling[inOctave][0] + 7 * octaves);
    alteration = kSharpSpelling[inOctave][1];
}

// Walks the scale one step at a time from the note's own step, which is itself not tried, and
// counts the steps that can be put on a black key. As in SpellKeyAway, an index outside the model
// leaves the outputs alone.
void NthBlackKeyStep(int32_t note, int32_t n, int16_t& step, int16_t& alteration)
{
    if (!InModel(note))
        return;
    const ModelNote& own = NoteAt(note);
    step = own.displacement;
    alteration = own.alteration;
    if (n == 0)
        return;
    const int16_t keyCode = own.staffSlot > 0 ? KeyCodeOfNote(own) : Model().CellKey(own.measure, 0);
    const int32_t low = keyCode & 0xFF;
    // Steps the signature leaves natural are raised in sharp keys and lowered in the others,
    // including the key without accidentals.
    const int16_t raise = (low > 0 && low < 8) ? 1 : -1;
    const int32_t wanted = n > 0 ? n : -n;
    const int32_t direction = n > 0 ? 1 : -1;
    int32_t counted = 0;
    for (int32_t s = step + direction; s < 128 && s > -128; s += direction) {
        // A step the signature already alters is tried as it stands. In C major, going up from
        // step 0, D flat and E flat count as the first two; step 3 lowered is the white key E and
        // is skipped, so the third is G flat at step 4.
        const int16_t alter = KeySignatureAlteration(s, keyCode) == 0 ? raise : 0;
        if (IsWhiteKey(KeyOfStep(int16_t(s), alter, keyCode)))
            continue;
        alteration = alter;
        if (++counted == wanted) {
            step = int16_t(s);
            return;
        }
    }
}

void MarkNoteInFrame(int32_t note, int32_t mode)
{
    if (!InModel(note) || NoteAt(note).entryNumber == 0)
        return;
    const ModelNote& n = NoteAt(note);
    stvabi::TGF* frame = LoadNoteFrame(n);
    if (!frame)
        return;
    if (mode == kFrameNoteReplaced) {
        stvabi::EXENTRY* entry = FrameEntry(frame, n.frameIndex);
        if (entry && n.chordIndex >= 0 && n.chordIndex < stvabi::kNoteSlots)
            entry->notes[n.chordIndex].flag |= kNoteSoundReplaced;
    } else if (mode == kFrameEntrySilenced) {
        if (stvabi::EXENTRY* entry = FrameEntry(frame, n.frameIndex)) {
            entry->xef |= kFlagWordSilent;
            entry->ef |= kEntrySoundReplaced;
        }
    } else if (mode > 1) {
        // Only the first note's frame is loaded, and the later indexes are looked up in that same
        // frame. The run must therefore stay within one staff, measure and layer. Chord notes
        // share an entry, so setting its bit again does no harm.
        for (int32_t i = note; i < note + mode && InModel(i); ++i) {
            if (stvabi::EXENTRY* entry = FrameEntry(frame, NoteAt(i).frameIndex))
                entry->xef |= kFlagWordSilent;
        }
    }
    SaveTGF(frame);
    FreeTGF(frame);
}

// Touches a single note of the chord: `clear` removes the bits of `mask`, otherwise they are
// added, and the note's other flags stay.
void SetNoteFrameFlags(int32_t note, uint32_t mask, bool clear)
{
    if (!InModel(note) || NoteAt(note).entryNumber == 0)
        return;
    const ModelNote& n = NoteAt(note);
    stvabi::TGF* frame = LoadNoteFrame(n);
    if (!frame)
        return;
    stvabi::EXENTRY* entry = FrameEntry(frame, n.frameIndex);
    if (entry && n.chordIndex >= 0 && n.chordIndex < stvabi::kNoteSlots) {
        if (clear)
            entry->notes[n.chordIndex].flag &= ~mask;
        else
            entry->notes[n.chordIndex].flag |= mask;
    }
    SaveTGF(frame);
    FreeTGF(frame);
}

bool HasHarmonicNotehead(int32_t note)
{
    if (!InModel(note))
        return false;
    const ModelNote& n = NoteAt(note);
    // Incidents are consecutive: the first missing one ends the list.
    for (int16_t incident = 0; incident < 0x7FFF; ++incident) {
        EntryDetailKey key{n.entryNumber, incident, 0};
        uint8_t record[20] = {};
        // Set anew on each turn because LoadRecord receives it by pointer.
        uint32_t size = sizeof record;
        if (!LoadRecord(kTagCustomNotehead, &key, record, &size))
            return false;
        int16_t noteId = 0;
        std::memcpy(&noteId, record, sizeof noteId);
        // An entry's records may belong to other notes of the chord. The first one carrying this
        // note's id settles the answer, whatever follows.
        if (noteId != n.noteId)
            continue;
        for (uint8_t head : kHarmonicHeads) {
            if (record[6] == head)
                return true;
        }
        return false;
    }
    return false;
}

void StringHarmonicsPass(uint32_t styleOptions)
{
    InterpretationModel& model = Model();
    for (int32_t i = 1; i < model.notes.count;) {
        ModelNote& first = model.notes.items[size_t(i)];
        // Each turn handles a whole chord and `i` always stands on its first note. A size below 1
        // counts as 1, as the loop would otherwise stand still.
        const int32_t size = first.chordSize > 0 ? first.chordSize : 1;
        const int32_t next = i + size;
        if (!(first.entryFlags & kEntryNoteBit)) {
            i = next;
            continue;
        }
        // Reset before the option is tested, so offsets from an earlier pass do not survive when
        // the option is off.
        first.keyOffset = 0;
        if (!(styleOptions & kOptionStringHarmonics)) {
            i = next;
            continue;
        }
        const StaffPlaybackAttributes& staff = model.SlotInstrument(first.staffSlot);
        if (staff.instrumentBits & kInstrumentStrings) {
            if (size == 1 && HasCode76Or111(i)) {
                InterpretationModel::AddArticulationCode(first, kStringHarmonicCode);
                first.velocity = int16_t(first.velocity - kHarmonicSoftening);
            } else if (size == 2 && next <= model.notes.count) {
                // Two notes form a harmonic when only the upper has a harmonic head. The lower
                // then sounds alone: with keys 55 and 60 the interval of 5 gives it an offset of
                // 24, and the upper is marked as replaced in the document.
                ModelNote& upper = model.notes.items[size_t(i + 1)];
                if ((upper.entryFlags & kEntryHasDetails) && !HasHarmonicNotehead(i) &&
                    HasHarmonicNotehead(i + 1)) {
                    first.keyOffset = int16_t(first.keyOffset + HarmonicKeyOffset(upper.key - first.key));
                    MarkNoteInFrame(i + 1, kFrameNoteReplaced);
                    first.velocity = int16_t(first.velocity - kHarmonicSoftening);
                    InterpretationModel::AddArticulationCode(first, kStringHarmonicCode);
                }
            }
        } else if (staff.InstrumentNumber() == kHarpInstrument && HasCode76Or111(i)) {
            first.velocity = int16_t(first.velocity - kHarmonicSoftening);
            first.keyOffset = int16_t(first.keyOffset + 12);
            InterpretationModel::AddArticulationCode(first, kStringHarmonicCode);
        }
        i = next;
    }
}

int32_t OrnamentSpeedForNote(int32_t note, const StaffPlaybackAttributes& staff, const OrnamentSpeeds& speeds)
{
    constexpr uint32_t kInstrumentUnpitched = 0x8000;
    constexpr int16_t kTimpani = 'A';
    double base = speeds.trillSpeed;
    double factor = 1;
    const int32_t key = Model().GetNote(note, false).key;
    // Low notes of sustaining instruments speak slower.
    if (staff.IsSustaining() && speeds.humanise) {
        // The factor rises evenly from 0.8 at key 36 to 1 at key 60, without a jump at either end.
        // Key 45 gives 0.875, so a speed of 800 becomes 700.
        if (key <= 36)
            factor = 0.8;
        else if (key < 60)
            factor = double(key - 60) / 120 + 1;
    }
    // Comes second on purpose: a matching device or library name replaces the factor found for low
    // notes instead of multiplying it.
    if (staff.InstrumentNumber() == kTimpani || (staff.instrumentBits & kInstrumentUnpitched)) {
        base = speeds.tremoloSpeed;
        if (staff.deviceName.Contains("sampleon") || staff.libraryName.Contains("sampleon"))
            factor = 1.25;
    }
    return int32_t(factor * base);
}

// Equal ends return early, before the division by their distance, and leave both densities unset.
bool IsAccompanimentRun(AccompanimentRun& run)
{
    if (run.lastNote == run.firstNote)
        return false;
    run.density1 = float(run.count1) / float(run.lastNote - run.firstNote);
    // The places strictly between the bounds: 0 and 6 leave 5, so a `count2` of 4 gives 0.8 and
    // just passes the second test.
    const int32_t spread = run.upperBound - run.lowerBound - 1;
    run.density2 = spread == 0 ? 0.0f : float(run.count2) / float(spread);
    const int32_t measureLength = Model().MeasureLength(Model().GetNote(run.lastNote, false).measure);
    if (run.density1 > 0.75f && int64_t(run.upperBound) * run.unit >= measureLength && run.unit <= 1024)
        return true;
    return run.density2 >= 0.8f && run.unit < 1024;
}

int16_t MeasureEndKind(int16_t measure, int16_t force)
{
    constexpr uint32_t kTagBackwardRepeat = Tag4('O', 2, 'B', 'R');
    constexpr uint32_t kTagTextRepeat = Tag4('S', 'O', 'R', 'U');
    constexpr uint8_t kFinalBarline = 5;
    constexpr uint8_t kBackwardRepeat = 0x4;
    constexpr uint8_t kTextRepeats = 0x1;
    constexpr uint32_t kJumpKind = 4;
    constexpr uint32_t kStopKind = 1;
    // The text repeat keeps its actuation word at 2 and its target at 4.
    constexpr size_t kTextRepeatTarget = 4;
    const InterpretationModel& model = Model();
    uint8_t spec[26] = {};
    if (!LoadMeasureSpec(measure, spec))
        return -1;
    const uint8_t flags = spec[10];
    // The playback options may treat the document's last measure as final.
    const bool final = (flags >> 4) == kFinalBarline ||
                       (DocumentOptionRecordWord('0', '9', 5) != 0 && measure == model.wholeDocument.end.measure);
    int16_t r = final ? 0 : -1;
    // A backward repeat counts only where the region or document ends, or when forced; elsewhere
    // the measure keeps the result of its barline. Its count replaces the 0 of a final bar, so a
    // final barline with a count of 3 gives 3.
    if ((flags & kBackwardRepeat) && (measure == model.LastMeasure() || final || force == 1)) {
        OtherKey key{measure, 0, {}};
        uint8_t record[16] = {};
        uint32_t size = sizeof record;
        int16_t count = 0;
        if (LoadRecord(kTagBackwardRepeat, &key, record, &size))
            std::memcpy(&count, record, sizeof count);
        r = count > 0 ? count : 0;
    }
    if (flags & kTextRepeats) {
        for (int16_t incident = 0; incident < 0x7FFF; ++incident) {
            OtherKey key{measure, incident, {}};
            uint8_t record[14] = {};
            uint32_t size = sizeof record;
            if (!LoadRecord(kTagTextRepeat, &key, record, &size))
                break;
            uint32_t word = 0;
            std::memcpy(&word, record + 10, sizeof word);
            const uint32_t kind = (word >> 4) & 0x7;
            // A jump wins over a repeat count already found and ends the search. A stop only turns
            // a result of 0 back into -1.
            if (kind == kJumpKind) {
                int16_t target = 0;
                std::memcpy(&target, record + kTextRepeatTarget, sizeof target);
                return target;
            }
            if (kind == kStopKind && r == 0)
                return -1;
        }
    }
    return r;
}

int32_t TempoOfRecord(const TempoRecord& record, int16_t measure)
{
    if (!(record.flag & 1)) {
        // The ratio is a 16.16 fraction: its product with 60000 needs 64
        // bits; halves round upwards.
        const int64_t scaled = int64_t(record.ratio) * 60000;
        // Doubling both sides and adding the divisor once rounds to the nearest: a ratio of 67109
        // gives 120.0002 and so 120.
        return int32_t((scaled * 2 + 33554432) / (2 * int64_t(33554432)));
    }
    const TempoEvent event = TempoAt(measure, record.eldur, false);
    // With flag bit 0 set, the ratio is in thousandths of the tempo in force. A count of 120 on a
    // unit of 1024 is 240 eighths, and a ratio of 500 makes it 120. A tempo that comes to zero is
    // taken as 120 eighths.
    int64_t eighths = int64_t(event.tempoCount) * event.beatUnit / 512;
    if (eighths == 0)
        eighths = 120;
    return int32_t(eighths * record.ratio / 1000);
}

TempoEvent StartingTempoEvent()
{
    TempoEvent event;
    event.measure = 1;
    event.position = 0;
    event.tempoCount = DocumentOptionRecordWord('3', '9', 3);
    event.beatUnit = DocumentOptionRecordWord('1', '3', 1);
    event.staffSlot = 0;
    event.kind = 1;
    event.flags = 0x11;
    return event;
}

// A field added to MarkEvent must be added here as well, or a change in it goes unnoticed.
bool RecordsDiffer54(const MarkEvent& a, const MarkEvent& b)
{
    // Field by field: the record's padding is not part of it.
    return a.index != b.index || a.kind != b.kind || a.id != b.id || a.key != b.key || a.value1 != b.value1 ||
           a.value2 != b.value2 || a.passWord != b.passWord || a.flags != b.flags || a.staffSlot != b.staffSlot ||
           a.measure != b.measure || a.position != b.position || a.value3 != b.value3 ||
           a.referencePosition != b.referencePosition || a.commandValue != b.commandValue ||
           a.commandParameter != b.commandParameter || a.value4 != b.value4 || a.value5 != b.value5 ||
           a.techniqueCode != b.techniqueCode || a.value6 != b.value6 || a.value7 != b.value7 ||
           a.endMeasure != b.endMeasure || a.endPosition != b.endPosition;
}

void Swap16(uint16_t& value)
{
    value = uint16_t(value << 8 | value >> 8);
}

// Exchanges the two 16-bit halves but keeps the bytes within them: 0x11223344 becomes 0x33441122,
// where Reverse32 gives 0x44332211.
void SwapWordHalves32(uint32_t& value)
{
    value = value << 16 | value >> 16;
}

void Reverse32(uint32_t& value)
{
    value = (value & 0xFF) << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}

// Swaps neighbouring pairs from `from` up to but not including `to`. The distance should be even:
// from 0 to 3 the last pair also touches byte 3.
void Swap16Run(uint8_t* buffer, int32_t from, int32_t to)
{
    if (!buffer)
        return;
    for (int32_t i = from < 0 ? 0 : from; i < to; i += 2)
        std::swap(buffer[i], buffer[i + 1]);
}

// Positions count from 1 and a zero byte weighs as 1, so added zeros still change the sum: 5, 0, 2
// gives 5 + 2 + 6 = 13. A null buffer gives 0.
double WeightedByteSum(const uint8_t* buffer, int32_t count)
{
    double sum = 0;
    for (int32_t i = 0; buffer && i < count; ++i)
        sum += double(buffer[i] == 0 ? 1 : buffer[i]) * double(i + 1);
    return sum;
}

// Old contents are dropped, not carried over. `sum` and the two words keep their former values
// until UpdateSum or the user sets them.
void WeightedBuffer::ResizeBuffer(int32_t length)
{
    std::vector<uint8_t>(size_t(length > 0 ? length : 0), 0).swap(bytes);
}

double WeightedBuffer::UpdateSum()
{
    sum = WeightedByteSum(bytes.data(), Length());
    return sum;
}

}  // namespace kinetica
