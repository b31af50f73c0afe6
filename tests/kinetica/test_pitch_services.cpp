/*
 * Checks the helper services for pitch spelling, random offsets, tempo conversion, byte order,
 * ornament speed and measure ends, together with the string harmonics pass. Two pieces of global
 * state feed them: the model, filled by a ModelBuilder, and a fake host that holds document
 * records and entry frames. Tests that use the host reset it first, then build the model and store
 * records or frames. Changes to frames are read back from the host's savedEntries, while changes
 * to notes are read from the model.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "model_building.h"

namespace test_pitch_services {

using model_building::ModelBuilder;
namespace kn = kinetica;

// Takes the index returned by the builder. The notes of a chord follow one another, so the index
// plus one is the chord's second note.
kn::ModelNote& NoteAt(int32_t i)
{
    return kn::Model().notes.items[size_t(i)];
}

// Installs a fixed sequence of random integers for one test.
class FixedRandom {
public:
    // The list must not be empty, because its size is the divisor that wraps the sequence round.
    explicit FixedRandom(std::vector<int32_t> values) : values_(std::move(values))
    {
        // The callback holds a pointer to this object, so the object has to stay in place while
        // the source is installed.
        kn::SetRandomSource([this] { return values_[next_++ % values_.size()]; });
    }
    // Passing null brings back the standard source, so the fixed sequence does not leak into later
    // tests.
    ~FixedRandom() { kn::SetRandomSource(nullptr); }

private:
    std::vector<int32_t> values_;
    size_t next_ = 0;
};

TEST(PitchServices, RandomOffsetsStayWithinTheirRange)
{
    // Values are used in call order. A range of 10 maps 0 to 0 and 32767 to 10, while a range of
    // -10 spreads to both sides and maps 0 to -10. A range of 0 gives 0 whatever the value.
    FixedRandom random({0, 32767, 0, 32767, 16384});
    EXPECT_FLOAT_EQ(kn::RandomOffset(10), 0);
    EXPECT_FLOAT_EQ(kn::RandomOffset(10), 10);
    EXPECT_FLOAT_EQ(kn::RandomOffset(-10), -10);
    EXPECT_FLOAT_EQ(kn::RandomOffset(-10), 10);
    EXPECT_FLOAT_EQ(kn::RandomOffset(0), 0);
}

TEST(PitchServices, TheStandardSourceGivesIntegersUpTo32767)
{
    kn::SetRandomSource(nullptr);
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t r = kn::NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kn::kRandomMax);
        const float offset = kn::RandomOffset(-5);
        ASSERT_GE(offset, -5);
        ASSERT_LE(offset, 5);
    }
}

TEST(PitchServices, KeySignaturesAlterTheirScaleSteps)
{
    // The low byte counts the sharps, with flats as 256 minus their number, and 0x100 marks a
    // minor key.
    constexpr int16_t kDMajor = 2;
    constexpr int16_t kBFlatMajor = 256 - 2;
    constexpr int16_t kEMinor = 0x100 | 1;
    struct Case {
        int16_t key;
        int32_t step;
        int32_t alteration;
    };
    // Steps count from the key's tonic, so in D major step 2 is F. Negative steps wrap by octaves
    // of seven: -5 + 7 = 2, again F.
    const Case cases[] = {
        {kDMajor, 2, 1},      // F sharp
        {kDMajor, 6, 1},      // C sharp
        {kDMajor, 3, 0},      // G
        {kBFlatMajor, 0, -1}, // B flat
        {kBFlatMajor, 3, -1}, // E flat
        {kBFlatMajor, 4, 0},  // F
        {kEMinor, 1, 1},      // F sharp
        {kEMinor, 0, 0},      // E
        {0, 3, 0},
        {kDMajor, -5, 1},     // F sharp an octave down
    };
    for (const Case& c : cases)
        EXPECT_EQ(kn::KeySignatureAlteration(c.step, c.key), c.alteration) << c.key << " step " << c.step;
}

TEST(PitchServices, BlackKeysAreCountedInTheDirectionOfTravel)
{
    struct Case {
        int32_t from;
        int32_t to;
        int16_t count;
    };
    // From 60 to 66 the count is 2, for 61 and 63: the target 66 is left out. From 60 to 60 it is
    // 1, not 0, so callers can't take zero to mean no movement.
    const Case cases[] = {{60, 72, 5}, {60, 61, 1}, {61, 60, -1}, {60, 48, -5}, {60, 66, 2}, {60, 60, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(kn::BlackKeysBetween(c.from, c.to), c.count) << c.from << " -> " << c.to;
    EXPECT_TRUE(kn::IsWhiteKey(60));
    // Key -2 belongs to the same pitch class as 10, a black key. The plain C++ remainder of -2 by
    // 12 would stay negative.
    EXPECT_FALSE(kn::IsWhiteKey(-2));
}

TEST(PitchServices, KeysAwayAreSpelledWithSharpsInTheNotesKey)
{
    fake_sx_host::Reset(1, 1);
    ModelBuilder build(1, 1);
    const int32_t note = build.Note(1, 0, 1024, 60);
    NoteAt(note).displacement = 0;
    struct Case {
        int32_t halfTones;
        int16_t step;
        int16_t alteration;
    };
    // Seven steps make an octave. From C, -13 half tones is an octave and one more step down to B,
    // so the step is -8 with no alteration, and 6 half tones is F sharp: step 3, raised by 1.
    const Case cases[] = {{-24, -14, 0}, {-13, -8, 0}, {1, 0, 1}, {6, 3, 1}, {12, 7, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        // 99 is no expected result, so an output that was left unwritten shows up.
        int16_t step = 99;
        int16_t alteration = 99;
        kn::SpellKeyAway(note, c.halfTones, step, alteration);
        EXPECT_EQ(step, c.step) << c.halfTones;
        EXPECT_EQ(alteration, c.alteration) << c.halfTones;
    }
}

TEST(PitchServices, TheNthBlackKeyIsFoundByItsStep)
{
    fake_sx_host::Reset(1, 1).noteToMidiByScale = true;
    ModelBuilder build(1, 1);
    const int32_t note = build.Note(1, 0, 1024, 60);
    NoteAt(note).displacement = 0;
    int16_t step = 0;
    int16_t alteration = 0;
    // The first black key above C is given as D flat: step 1, lowered by 1. The second below is A
    // flat, step -2. These come out as flats, where SpellKeyAway gives sharps.
    kn::NthBlackKeyStep(note, 1, step, alteration);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(alteration, -1);
    kn::NthBlackKeyStep(note, -2, step, alteration);
    EXPECT_EQ(step, -2);
    EXPECT_EQ(alteration, -1);
}

// Custom notehead records of an entry: (note id, music-font character).
void PutNoteheads(int32_t entry, std::vector<std::pair<int16_t, uint8_t>> heads)
{
    for (size_t i = 0; i < heads.size(); ++i) {
        fake_sx_host::Key key{};
        // The position in the list becomes part of the key, so several heads of one entry do not
        // overwrite each other.
        const int16_t incident = int16_t(i);
        std::memcpy(key.data(), &entry, 4);
        std::memcpy(key.data() + 4, &incident, 2);
        std::vector<uint8_t> record(20, 0);
        // The note id fills the first two bytes and the character is byte 6. The rest stays zero.
        std::memcpy(record.data(), &heads[i].first, 2);
        record[6] = heads[i].second;
        fake_sx_host::PutRecord(kn::Tag4('E', 2, 'c', 'n'), key, record);
    }
}

TEST(PitchServices, AViolinsArtificialHarmonicSoundsTwoOctavesUpAndSofter)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    ModelBuilder build(1, 1);
    build.Cell(1, 1).staff.instrumentBits = 0x1000;
    const int32_t lower = build.Entry(1, 1, 0, 0, 4096, {60, 65}, 0, 0x400000);
    const int32_t entry = NoteAt(lower).entryNumber;
    // The heads are listed in the opposite order to the notes, so they must be matched by note id
    // and not by position.
    PutNoteheads(entry, {{2, 226}, {1, 0}});
    stvabi::EXENTRY frameEntry{};
    // The entry number ties this frame entry to the model's chord, and the note ids 1 and 2 set
    // below tie its notes to the notehead records.
    frameEntry.entnum = entry;
    frameEntry.ef = 0x80000000 | 0x40000000 | 0x400000;
    frameEntry.numNotes = 2;
    for (int16_t k = 0; k < 2; ++k) {
        frameEntry.notes[k].noteID = int16_t(k + 1);
        frameEntry.notes[k].flag = 0x80000000;
    }
    host.frames[{1, 1, 0}].entries = {frameEntry};

    kn::StringHarmonicsPass(kn::kOptionStringHarmonics);

    // Keys 60 and 65 are a fourth apart, and a string touched a fourth above the stopped note
    // sounds two octaves higher. The lower note carries the result: 24 half tones up and 8 off the
    // velocity.
    EXPECT_EQ(NoteAt(lower).keyOffset, 24);
    EXPECT_EQ(NoteAt(lower).velocity, 64 - 8);
    EXPECT_TRUE(kn::HasCode3841(lower));
    EXPECT_EQ(NoteAt(lower + 1).velocity, 64);
    ASSERT_EQ(host.savedEntries.size(), 1u);
    // In the saved frame it is the upper note that is flagged, while the lower one has neither
    // bit.
    EXPECT_EQ(host.savedEntries[0].notes[1].flag & 0x400080u, 0x400080u);
    EXPECT_EQ(host.savedEntries[0].notes[0].flag & 0x400080u, 0u);
}

TEST(PitchServices, EntriesAreSilencedAndNotesFlaggedInTheirFrames)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    ModelBuilder build(1, 1);
    const int32_t first = build.Note(1, 0, 2048, 60);
    const int32_t second = build.Note(1, 2048, 2048, 62);
    std::vector<stvabi::EXENTRY> entries(2);
    for (stvabi::EXENTRY& e : entries) {
        e.ef = 0x80000000 | 0x40000000;
        e.numNotes = 1;
        e.notes[0].noteID = 1;
        e.notes[0].flag = 0x80000000;
    }
    // Both frame entries use note id 1, so the entry numbers are what tells them apart.
    entries[0].entnum = NoteAt(first).entryNumber;
    entries[1].entnum = NoteAt(second).entryNumber;
    host.frames[{1, 1, 0}].entries = entries;
    kn::MarkNoteInFrame(second, kn::kFrameEntrySilenced);
    // The frame is saved with both its entries, although only the second was marked.
    ASSERT_EQ(host.savedEntries.size(), 2u);
    EXPECT_EQ(host.savedEntries[1].xef & 0x400, 0x400);
    EXPECT_EQ(host.savedEntries[1].ef & 0x02000000u, 0x02000000u);
    EXPECT_EQ(host.savedEntries[0].xef & 0x400, 0);
    kn::MarkNoteInFrame(first, 2);
    EXPECT_EQ(host.savedEntries[0].xef & 0x400, 0x400);
    EXPECT_EQ(host.savedEntries[1].xef & 0x400, 0x400);
    EXPECT_EQ(host.savedEntries[1].ef & 0x02000000u, 0x02000000u) << "the frame keeps the earlier mark";
    kn::SetNoteFrameFlags(first, 0x400000, false);
    EXPECT_EQ(host.savedEntries[0].notes[0].flag & 0x400000u, 0x400000u);
    // Emptied so that any save made by the next call would be noticed.
    host.savedEntries.clear();
    // With entry number 0 the note has no frame entry to change, and the call returns without
    // saving.
    NoteAt(first).entryNumber = 0;
    kn::SetNoteFrameFlags(first, 0x400000, true);
    EXPECT_TRUE(host.savedEntries.empty());
}

TEST(PitchServices, HarmonicsSoundAsWrittenWithoutTheStyleOption)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    ModelBuilder build(1, 1);
    build.Cell(1, 1).staff.instrumentBits = 0x1000;
    const int32_t lower = build.Entry(1, 1, 0, 0, 4096, {60, 65}, 0, 0x400000);
    PutNoteheads(NoteAt(lower).entryNumber, {{2, 226}});
    // A leftover offset shows that the pass resets it to 0 even when the option is off, instead of
    // leaving the note alone.
    NoteAt(lower).keyOffset = 5;
    kn::StringHarmonicsPass(0);
    EXPECT_EQ(NoteAt(lower).keyOffset, 0);
    EXPECT_EQ(NoteAt(lower).velocity, 64);
    EXPECT_TRUE(host.savedEntries.empty());
}

TEST(PitchServices, AHarpHarmonicSoundsAnOctaveUp)
{
    fake_sx_host::Reset(1, 1);
    ModelBuilder build(1, 1);
    // Replaces only the low byte and keeps the staff's other instrument bits.
    build.Cell(1, 1).staff.instrumentBits = (build.Cell(1, 1).staff.instrumentBits & ~0xFFu) | 'S';
    const int32_t note = build.Note(1, 0, 4096, 55);
    NoteAt(note).articulationCodes[0] = 76;
    kn::StringHarmonicsPass(kn::kOptionStringHarmonics);
    EXPECT_EQ(NoteAt(note).keyOffset, 12);
    EXPECT_EQ(NoteAt(note).velocity, 64 - 8);
    // The mark 3841 goes into the next code slot, and code 76 was in slot 0.
    EXPECT_EQ(NoteAt(note).articulationCodes[1], 3841);
}

TEST(PitchServices, ATempoRecordsRatioConvertsWithoutOverflow)
{
    ModelBuilder build(1, 2);
    // 2.048 VDU per millisecond (a quarter at 120) in 16.16: its product
    // with 60000 is beyond 32 bits.
    kn::TempoRecord perMillisecond{0, 134218, 1000, 0};
    // 134218 / 65536 is 2.048 units per millisecond, or 122880 a minute. Divided by the 512 units
    // of an eighth, that gives 240 eighths a minute.
    EXPECT_EQ(kn::TempoOfRecord(perMillisecond, 1), 240);
    kn::TempoRecord halfway{0, 8388608, 1000, 0};
    // 8388608 / 65536 is 128, and 128 * 60000 / 512 = 15000.
    EXPECT_EQ(kn::TempoOfRecord(halfway, 1), 15000);
    kn::ModelArray<kn::TempoEvent>& tempos = kn::Model().tempos;
    tempos.items[0].measure = 1;
    tempos.items[0].tempoCount = 120;
    tempos.items[0].beatUnit = 1024;
    tempos.items[0].kind = 1;
    tempos.count = 1;
    kn::TempoRecord scaled{0, 1500, 0, 1};
    // Here 1500 stands for 1.5 times the tempo in force. The event of measure 1 still applies in
    // measure 2, and its 120 quarters are 240 eighths, so the result is 360.
    EXPECT_EQ(kn::TempoOfRecord(scaled, 2), 360);
}

TEST(PitchServices, TheStartingTempoComesFromTheTempoOptions)
{
    fake_sx_host::Reset(1, 1);
    std::vector<uint8_t> tempo(12, 0);
    tempo[6] = 96;
    fake_sx_host::PutRecord(kn::Tag4('o', 't', '3', '9'), fake_sx_host::OtherKey(-2, 0), tempo);
    std::vector<uint8_t> unit(12, 0);
    // The two bytes form 0x0400 with the low byte first, which is the beat unit of 1024 expected
    // below.
    unit[2] = 0x00;
    unit[3] = 0x04;
    fake_sx_host::PutRecord(kn::Tag4('o', 't', '1', '3'), fake_sx_host::OtherKey(-2, 0), unit);
    const kn::TempoEvent event = kn::StartingTempoEvent();
    EXPECT_EQ(event.measure, 1);
    EXPECT_EQ(event.tempoCount, 96);
    EXPECT_EQ(event.beatUnit, 1024);
    EXPECT_EQ(event.kind, 1);
    EXPECT_EQ(event.flags, 0x11);
}

TEST(PitchServices, ByteOrderRoutinesMoveTheRightBytes)
{
    uint16_t word = 0x1234;
    kn::Swap16(word);
    EXPECT_EQ(word, 0x3412);
    uint32_t halves = 0x11223344;
    // Only the halves change places: the bytes inside each half keep their order, unlike in
    // Reverse32.
    kn::SwapWordHalves32(halves);
    EXPECT_EQ(halves, 0x33441122u);
    uint32_t reversed = 0x11223344;
    kn::Reverse32(reversed);
    EXPECT_EQ(reversed, 0x44332211u);
    uint8_t run[6] = {1, 2, 3, 4, 5, 6};
    // The length is in bytes, so 4 swaps two words and leaves 5 and 6 alone.
    kn::Swap16Run(run, 0, 4);
    const uint8_t expected[6] = {2, 1, 4, 3, 5, 6};
    EXPECT_EQ(std::memcmp(run, expected, 6), 0);
    const uint8_t bytes[3] = {0, 2, 3};
    // Each byte is multiplied by its position counted from 1, and a zero counts as one: 1 * 1 + 2
    // * 2 + 3 * 3 = 14.
    EXPECT_DOUBLE_EQ(kn::WeightedByteSum(bytes, 3), 1 + 4 + 9);
}

TEST(PitchServices, AResizedBufferIsZeroFilledAndWeighsEachZeroAsOne)
{
    kn::WeightedBuffer buffer;
    EXPECT_EQ(buffer.word1, -1);
    EXPECT_EQ(buffer.word2, -1);
    buffer.ResizeBuffer(4);
    buffer.bytes[3] = 10;
    // The three zeros weigh 1, 2 and 3, and the 10 in fourth place adds 40.
    EXPECT_DOUBLE_EQ(buffer.UpdateSum(), 1 + 2 + 3 + 40);
    buffer.ResizeBuffer(2);
    EXPECT_EQ(buffer.Length(), 2);
    EXPECT_EQ(buffer.bytes[1], 0);
    EXPECT_DOUBLE_EQ(buffer.UpdateSum(), 3);
    // UpdateSum also stores its result in the buffer.
    EXPECT_DOUBLE_EQ(buffer.sum, 3);
    // A negative size is taken as zero and leaves an empty buffer.
    buffer.ResizeBuffer(-1);
    EXPECT_EQ(buffer.Length(), 0);
}

TEST(PitchServices, DenseFiguresFillingTheMeasureAreAccompaniment)
{
    ModelBuilder build(1, 1);
    for (int32_t p = 0; p < 4096; p += 512)
        build.Note(1, p, 512, 60);
    kn::AccompanimentRun run{1, 8, 4, 0, 1024, 6, 0, 0, 0};
    EXPECT_TRUE(kn::IsAccompanimentRun(run));
    // The check writes the density back into the run it is given: here 6 over 7, the distance
    // between 1 and 8.
    EXPECT_FLOAT_EQ(run.density1, 6.0f / 7.0f);
    run.upperBound = 3;
    EXPECT_FALSE(kn::IsAccompanimentRun(run));
    // The same run is reused, so values from the earlier calls stay in it unless they are set
    // again here.
    run.unit = 512;
    run.count2 = 2;
    run.lowerBound = 0;
    EXPECT_TRUE(kn::IsAccompanimentRun(run));
    EXPECT_FLOAT_EQ(run.density2, 1.0f);
    // With both ends equal the run covers no distance, and it is refused.
    kn::AccompanimentRun empty{5, 5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(kn::IsAccompanimentRun(empty));
}

TEST(PitchServices, OrnamentsOnLowSustainedNotesAreSlowerWhenHumanised)
{
    ModelBuilder build(1, 1);
    const int32_t low = build.Note(1, 0, 1024, 30);
    const int32_t middle = build.Note(1, 1024, 1024, 48);
    const int32_t high = build.Note(1, 2048, 2048, 72);
    kn::StaffPlaybackAttributes strings;
    strings.instrumentBits = kn::kInstrumentSustaining;
    const kn::OrnamentSpeeds humanised{1000, 1600, true};
    struct Case {
        int32_t note;
        int32_t speed;
    };
    // Out of a base speed of 1000, key 30 loses a fifth, key 48 a tenth and key 72 nothing.
    const Case cases[] = {{low, 800}, {middle, 900}, {high, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(kn::OrnamentSpeedForNote(c.note, strings, humanised), c.speed) << c.note;
    EXPECT_EQ(kn::OrnamentSpeedForNote(middle, strings, kn::OrnamentSpeeds{1000, 1600, false}), 1000);
    kn::StaffPlaybackAttributes timpani;
    timpani.instrumentBits = 'A';
    // This instrument takes the second speed, and the reduction that key 48 had above is not
    // applied to it.
    EXPECT_EQ(kn::OrnamentSpeedForNote(middle, timpani, humanised), 1600);
    timpani.libraryName = "staviosampleon";
    // The library name raises the speed by a quarter, from 1600 to 2000.
    EXPECT_EQ(kn::OrnamentSpeedForNote(middle, timpani, humanised), 2000);
}

TEST(PitchServices, SampleonStavesAreKnownByDeviceOrLibrary)
{
    ModelBuilder build(2, 1);
    // Only the second staff gets the device name. The first is the counter-check, both by slot and
    // by note.
    build.Cell(2, 1).staff.deviceName = "sampleongeneralmidi";
    const int32_t first = build.Entry(1, 1, 0, 0, 4096, {60});
    const int32_t second = build.Entry(2, 1, 0, 0, 4096, {60});
    EXPECT_FALSE(kn::SlotUsesSampleonLibrary(1));
    EXPECT_TRUE(kn::SlotUsesSampleonLibrary(2));
    EXPECT_FALSE(kn::NoteUsesSampleonLibrary(first));
    EXPECT_TRUE(kn::NoteUsesSampleonLibrary(second));
}

void PutMeasureFlags(int16_t measure, uint8_t flags)
{
    std::vector<uint8_t> spec(26, 0);
    // Byte 10 of the record holds the flags that the measure-end test varies.
    spec[10] = flags;
    fake_sx_host::PutRecord(kn::Tag4('S', 'O', 'M', 'S'), fake_sx_host::OtherKey(measure, 0), spec);
}

TEST(PitchServices, MeasureEndsAreReadFromBarlinesAndRepeats)
{
    fake_sx_host::Reset(1, 4);
    ModelBuilder build(1, 4);
    // Sets the document's last measure, which the final-measure check further down depends on.
    kn::Model().wholeDocument.end.measure = 4;
    PutMeasureFlags(1, 0);
    PutMeasureFlags(2, 0x50);
    PutMeasureFlags(3, 0x4);
    std::vector<uint8_t> repeat(16, 0);
    repeat[0] = 2;
    fake_sx_host::PutRecord(kn::Tag4('O', 2, 'B', 'R'), fake_sx_host::OtherKey(3, 0), repeat);
    PutMeasureFlags(4, 0x1);
    // A text repeat jumping to measure 9 on its first pass: the program
    // keeps the actuation word at 2 and the target at 4.
    std::vector<uint8_t> jump(14, 0);
    jump[2] = 1;
    jump[4] = 9;
    jump[10] = 4 << 4;
    fake_sx_host::PutRecord(kn::Tag4('S', 'O', 'R', 'U'), fake_sx_host::OtherKey(4, 0), jump);
    struct Case {
        int16_t measure;
        int16_t force;
        int16_t kind;
    };
    // Measure 3 reports its repeat's value 2 only when forced, and otherwise -1 like a plain
    // measure. Measure 4 returns the jump target 9. Measure 5 lies past the end and gives -1.
    const Case cases[] = {{1, 0, -1}, {2, 0, 0}, {3, 0, -1}, {3, 1, 2}, {4, 0, 9}, {5, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(kn::MeasureEndKind(c.measure, c.force), c.kind) << c.measure << " force " << c.force;
    std::vector<uint8_t> options(12, 0);
    options[10] = 1;
    fake_sx_host::PutRecord(kn::Tag4('o', 't', '0', '9'), fake_sx_host::OtherKey(-2, 0), options);
    // Stores the record of measure 4 again with its flags cleared. The last measure now yields 0
    // because of the option, while measure 1 still yields -1.
    PutMeasureFlags(4, 0);
    EXPECT_EQ(kn::MeasureEndKind(4, 0), 0);
    EXPECT_EQ(kn::MeasureEndKind(1, 0), -1);
}

TEST(PitchServices, MarksDifferWhenAnyFieldDoes)
{
    kn::MarkEvent a{};
    kn::MarkEvent b{};
    // Both marks start value-initialised, so the single field changed next must be what makes them
    // differ.
    EXPECT_FALSE(kn::RecordsDiffer54(a, b));
    b.endPosition = 1;
    EXPECT_TRUE(kn::RecordsDiffer54(a, b));
}

}  // namespace test_pitch_services
