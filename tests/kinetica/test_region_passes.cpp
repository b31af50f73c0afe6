/*
 * Runs the passes that work over a whole region of a small score and checks what they leave in the
 * model's lists, in note and cell flags, and in the document records of a fake host. A test builds
 * notes with a ModelBuilder, stores raw records in the fake host, calls a pass, and then searches
 * the tempo, controller, span or mark list for the result. Model, State, RunSet and the fake host
 * are shared by the whole process, so the fixtures reset what they use before a test and clear the
 * model's lists after it. Positions and lengths are in units of 1024 to a quarter note, which
 * makes a full measure here 4096.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/curves.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/passes/region_passes.h"
#include "kinetica/passes/terms_expressions.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "model_building.h"
#include "win32/winuser.h"

namespace test_region_passes {

using kinetica::Model;
using kinetica::Tag4;
using model_building::ModelBuilder;

constexpr uint32_t kTempoTag = Tag4('o', 't', 'A', 'C');
constexpr uint32_t kMidiTag = Tag4('d', 't', 'M', 'E');
constexpr uint32_t kMeasureSpecTag = Tag4('S', 'O', 'M', 'S');
constexpr uint32_t kExpressionTag = Tag4('S', 'O', 'D', 'Y');

// The point's flags without the tempo routine's own bit.
uint16_t KindValue(const kinetica::TempoEvent& event)
{
    return uint16_t(event.flags & ~kinetica::kTempoMetronome);
}

// The bytes of the struct are stored as they lie in memory, so the layout of TempoRecord is itself
// part of what these tests rely on.
void PutTempo(int16_t measure, int16_t incident, const kinetica::TempoRecord& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    fake_sx_host::PutRecord(kTempoTag, fake_sx_host::OtherKey(measure, incident), bytes);
}

void PutMidi(int16_t staff, int16_t measure, int16_t incident, int32_t position, uint16_t status, int16_t data1,
             int16_t data2)
{
    // Ten bytes: the position in 0 to 3, then the status, data1 and data2 as 16-bit words at 4, 6
    // and 8. The status is wider than a MIDI status byte, which leaves room for flags such as the
    // 0x8000 in 0x80B0.
    std::vector<uint8_t> bytes(10, 0);
    std::memcpy(bytes.data(), &position, 4);
    std::memcpy(bytes.data() + 4, &status, 2);
    std::memcpy(bytes.data() + 6, &data1, 2);
    std::memcpy(bytes.data() + 8, &data2, 2);
    fake_sx_host::PutRecord(kMidiTag, fake_sx_host::DetailKey(staff, measure, incident), bytes);
}

// A measure record whose barline-and-repeat byte is `barByte`.
void PutBarline(int16_t measure, uint8_t barByte)
{
    std::vector<uint8_t> spec(26, 0);
    spec[10] = barByte;
    fake_sx_host::PutRecord(kMeasureSpecTag, fake_sx_host::OtherKey(measure, 0), spec);
}

int32_t CountRecords(uint32_t tag)
{
    int32_t n = 0;
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        if (key.first == tag)
            ++n;
    }
    return n;
}

// The builder is a member, so it is constructed before SetUp runs and its cells exist by the time
// the staff numbers are written. Its two staves and three measures match the numbers given to the
// fake host's Reset; change both together.
class RegionPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 3);
        for (int16_t s = 1; s <= 2; ++s)
            builder.Cell(s, 1).staff.staffNumber = s;
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        kinetica::State().preferences = kinetica::RunPreferences{};
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        Clear();
    }
    void TearDown() override { Clear(); }
    // Runs before and after each test. The passes append to these lists, so leftovers would upset
    // the exact counts, and a cached definition could outlive the record it was read from.
    static void Clear()
    {
        Model().ResetMarks();
        Model().ResetTempoList();
        Model().ResetControllerList();
        Model().ResetSpanList();
        Model().ResetDefinitionCache();
    }
    // Tests keep the index the builder returns and look the note up again after a pass, instead of
    // holding a reference across it.
    kinetica::ModelNote& Note(int32_t i) { return Model().notes.items[size_t(i)]; }
    // Returns copies in list order, so results taken before a later pass or reset stay valid.
    std::vector<kinetica::TempoEvent> TemposIn(int16_t measure)
    {
        std::vector<kinetica::TempoEvent> found;
        for (int32_t i = 0; i < Model().tempos.count; ++i) {
            if (Model().tempos.items[size_t(i)].measure == measure)
                found.push_back(Model().tempos.items[size_t(i)]);
        }
        return found;
    }

    ModelBuilder builder{2, 3};
};

TEST_F(RegionPasses, UserTempoRecordsBecomeTempoPointsOfTheirKind)
{
    // Measure 1: one record; measure 2: two of the user's and one the
    // program wrote itself; measure 3: one in tempo counts.
    PutTempo(1, 0, {0, 67109, 1000, 0});
    // Of the three records here, the one with 0x8000 in its last field is passed over, which
    // leaves two points. Two are enough to change the kind to kPointUserTempoMany and to mark the
    // measure's cell; the single record in measure 1 does neither.
    PutTempo(2, 0, {0, 50000, 1000, 0});
    PutTempo(2, 1, {1024, 40000, 1000, 0});
    PutTempo(2, 2, {2048, 30000, 1000, 0x8000});
    PutTempo(3, 0, {0, 1000, 1000, 1});
    kinetica::IncorporateUserTempo();

    const auto first = TemposIn(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(KindValue(first[0]), kinetica::kPointUserTempo);
    EXPECT_EQ(first[0].tempoCount, 120);
    EXPECT_EQ(builder.Cell(1, 1).cellFlags & kinetica::kCellUserTempo, 0);

    const auto second = TemposIn(2);
    ASSERT_EQ(second.size(), 2u);
    for (const auto& event : second) {
        EXPECT_EQ(KindValue(event), kinetica::kPointUserTempoMany);
    }
    EXPECT_EQ(second[1].position, 1024);
    EXPECT_NE(builder.Cell(1, 2).cellFlags & kinetica::kCellUserTempo, 0);
    EXPECT_TRUE(TemposIn(3).empty());
}

TEST_F(RegionPasses, UserTempoPositionsPastTheirMeasureStayInsideIt)
{
    // This position is only 16 below overflow of a 32-bit integer, so adding to it before limiting
    // it would wrap round. It must come out as 4096, the end of the measure, and the -500 below as
    // 0, its start.
    PutTempo(2, 0, {0x7FFFFFF0, 50000, 1000, 0});
    PutTempo(3, 0, {-500, 50000, 1000, 0});
    kinetica::IncorporateUserTempo();
    ASSERT_EQ(TemposIn(2).size(), 1u);
    EXPECT_EQ(TemposIn(2)[0].position, 4096);
    ASSERT_EQ(TemposIn(3).size(), 1u);
    EXPECT_EQ(TemposIn(3)[0].position, 0);
}

TEST_F(RegionPasses, UserControllersAreCopiedAndCountedPerStaffMeasure)
{
    kinetica::State().preferences.continuousMode = kinetica::kModeIncorporate;
    PutMidi(1, 1, 0, 0, 0xB0, 7, 90);
    PutMidi(1, 1, 1, 2048, 0xB0, 7, 70);
    // Five records go in and four raw events are expected. The cell of staff 1, measure 1 is
    // marked because it holds several events; staff 2, measure 2 holds one and stays unmarked.
    PutMidi(1, 1, 2, 1024, 0x80B0, 7, 20);  // hidden
    PutMidi(2, 2, 0, 512, 0xB0, 1, 50);
    PutMidi(2, 3, 0, 0, 0xE0, 0, 64);
    kinetica::IncorporateUserControllers();

    int32_t raw = 0;
    for (int32_t i = 0; i < Model().controllers.count; ++i) {
        const kinetica::ControllerEvent& e = Model().controllers.items[size_t(i)];
        EXPECT_EQ(e.kind, kinetica::kControllerRaw);
        ++raw;
    }
    EXPECT_EQ(raw, 4);
    EXPECT_NE(builder.Cell(1, 1).cellFlags & kinetica::kCellUserControllers, 0);
    EXPECT_EQ(builder.Cell(2, 2).cellFlags & kinetica::kCellUserControllers, 0);
    // The event with controller number 1 and value 50 also yields a span at its own staff, measure
    // and position, with the value as its code. Controller 7 and the pitch bend yield none.
    ASSERT_EQ(Model().spans.count, 1);
    const kinetica::SpanEvent& level = Model().spans.items[0];
    EXPECT_EQ(level.staffSlot, 2);
    EXPECT_EQ(level.measure, 2);
    EXPECT_EQ(level.position, 512);
    EXPECT_EQ(level.code, 50);
    EXPECT_EQ(level.flags, 16);
}

TEST_F(RegionPasses, InFirstModeOnlyTheMeasureAfterTheRegionIsRead)
{
    kinetica::State().preferences.continuousMode = 1;
    // The event lies in measure 1, inside a region that ends with measure 3, so mode 1 must pass
    // it over for both lists.
    PutMidi(1, 1, 0, 0, 0xB0, 7, 90);
    kinetica::IncorporateUserControllers();
    EXPECT_EQ(Model().controllers.count, 0);
    EXPECT_EQ(Model().spans.count, 0);
}

TEST_F(RegionPasses, PitchBendRangesGoToEveryStaffUnlessVirtualInstrumentsPlay)
{
    kinetica::RunSet().settings.pitchBendRange = 7;
    builder.Cell(2, 1).staff.deviceName = "sampleon";
    kinetica::SendPitchBendRanges();
    ASSERT_EQ(Model().controllers.count, 4) << "the Sampleon staff gets none";
    // The four events form a sequence whose order is carried by the rising positions 3, 3, 4, 5.
    // The configured range of 7 travels in the third, behind the two at position 3.
    const int16_t kinds[] = {11, 12, 13, 14};
    const int16_t values[] = {0, 0, 7, 0};
    const int32_t positions[] = {3, 3, 4, 5};
    for (int32_t i = 0; i < 4; ++i) {
        const kinetica::ControllerEvent& e = Model().controllers.items[size_t(i)];
        EXPECT_EQ(e.kind, kinds[i]);
        EXPECT_EQ(e.value, values[i]);
        EXPECT_EQ(e.position, positions[i]);
        EXPECT_EQ(e.staffSlot, 1);
        EXPECT_EQ(e.measure, 1);
    }

    // The four events of the first call would otherwise still be in the list and hide that the
    // second call adds nothing.
    Model().ResetControllerList();
    std::vector<uint8_t> virtualInstruments(12, 0);
    virtualInstruments[0] = 1;
    fake_sx_host::PutRecord(Tag4('o', 't', 'V', 'I'), fake_sx_host::OtherKey(0, 0), virtualInstruments);
    kinetica::SendPitchBendRanges();
    EXPECT_EQ(Model().controllers.count, 0);
}

TEST_F(RegionPasses, AFermataAndACaesuraInOneMeasureAreBothFound)
{
    const int32_t held = builder.Note(1, 0, 1024, 60, kinetica::kNoteFermata);
    builder.Note(1, 1024, 1024, 62);
    // Both holds sit on one staff, the fermata at 0 and the caesura, code 34, at 2048. The scan
    // must go on after the first: the held chord gets its flag, while the caesura only pulls in
    // the end of its note.
    const int32_t caesura = builder.Note(1, 2048, 1024, 64);
    Note(caesura).articulationCodes[0] = 34;
    kinetica::InterpretFermatas();
    EXPECT_NE(Note(held).noteFlags & kinetica::kNoteChordHeld, 0u);
    EXPECT_LT(Note(caesura).endOffset, 0) << "shortened before the caesura";
    EXPECT_GE(TemposIn(1).size(), 2u) << "the tempo slows into both holds";
}

TEST_F(RegionPasses, AFermataOnANoteOfNoLengthStillLetsTheScanGoOn)
{
    // A length of 0 means the end of this note is also its start, so a scan that moved on by note
    // length alone would stay where it is.
    const int32_t held = builder.Note(1, 0, 0, 60, kinetica::kNoteFermata);
    const int32_t breath = builder.Note(1, 1024, 1024, 62);
    // Fills the first seven code slots so that 133 can only stand in the eighth and last one. A
    // loop that stopped one slot early would leave endOffset at 0 or above.
    for (int16_t k = 0; k < 7; ++k)
        Note(breath).articulationCodes[k] = int16_t(k + 1);
    Note(breath).articulationCodes[7] = 133;
    kinetica::InterpretFermatas();
    EXPECT_NE(Note(held).noteFlags & kinetica::kNoteChordHeld, 0u);
    EXPECT_LT(Note(breath).endOffset, 0) << "the eighth code is read";
}

TEST_F(RegionPasses, ABreathOnOneOfTwoPlayingStavesOnlyShortensItsNote)
{
    const int32_t breath = builder.Note(1, 0, 2048, 60);
    Note(breath).articulationCodes[0] = 44;
    // Staff 2 sounds through the whole measure. Slowing the tempo for the breath would stretch
    // that note too, so the breath may only shorten its own note and the tempo list stays empty.
    builder.Entry(2, 1, 0, 0, 4096, {48});
    kinetica::InterpretFermatas();
    EXPECT_LT(Note(breath).endOffset, 0);
    EXPECT_EQ(Model().tempos.count, 0);
}

TEST_F(RegionPasses, AGrandPauseSlowsItsMeasureAndRestoresTheTempoAfterIt)
{
    builder.Note(1, 0, 4096, 60);
    const int32_t held = builder.Note(2, 0, 4096, 62, kinetica::kNoteFermata);
    // The mark has to be on the measure before the pass runs, because it is what makes the pass
    // treat measure 2 as a pause. The tempo then drops from 120 to 120 * 2 / 3 = 80 and is set
    // back to 120 in measure 3.
    Model().MarkMeasure(2, 0x2000000);
    kinetica::InterpretFermatas();
    const auto during = TemposIn(2);
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].tempoCount, 80) << "two thirds of the default";
    const auto after = TemposIn(3);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].tempoCount, 120);
    EXPECT_EQ(KindValue(after[0]), kinetica::kPointRestated);
    EXPECT_EQ(Note(held).noteFlags & kinetica::kNoteChordHeld, 0u) << "the pause, not the fermata, holds it";
}

TEST_F(RegionPasses, AFinalBarMarksItsMeasureAndHoldsTheLastChord)
{
    PutBarline(3, 0x50);
    builder.Note(2, 0, 4096, 60);
    // This note ends at 0 + 4096, right at the final bar, and is held. The one on the lower staff
    // ends at 2048, half a measure earlier, and must not be.
    const int32_t last = builder.Note(3, 0, 4096, 60);
    const int32_t lower = builder.Entry(2, 3, 0, 0, 2048, {48});
    kinetica::InterpretFinalBars();
    EXPECT_NE(builder.Cell(1, 3).cellFlags & kinetica::kCellFinalBar, 0);
    EXPECT_NE(Note(last).noteFlags & kinetica::kNoteChordHeld, 0u);
    EXPECT_EQ(Note(lower).noteFlags & kinetica::kNoteChordHeld, 0u) << "ends before the bar";
    EXPECT_FALSE(TemposIn(3).empty()) << "slows into the final bar";
}

TEST_F(RegionPasses, AForwardRepeatRestatesTheTempoInForce)
{
    // No tempo has been set, so the tempo in force is the default of 120. It is written out again
    // at position 0 of the repeated measure and nowhere in measure 1.
    PutBarline(2, 0x08);
    kinetica::RestateTempoAtRepeats();
    const auto points = TemposIn(2);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].position, 0);
    EXPECT_EQ(points[0].tempoCount, 120);
    EXPECT_EQ(KindValue(points[0]), kinetica::kPointRestated);
    EXPECT_TRUE(TemposIn(1).empty());
}

TEST_F(RegionPasses, ASixteenthAfterADottedEighthAlignsWithATripletAgainstIt)
{
    builder.Entry(1, 1, 0, 0, 768, {60});
    const int32_t sixteenth = builder.Entry(1, 1, 0, 768, 256, {62});
    const int32_t lone = builder.Entry(1, 2, 0, 0, 768, {60});
    const int32_t loneSixteenth = builder.Entry(1, 2, 0, 768, 256, {62});
    int32_t position = 0;
    // The lengths add up to 341 + 342 + 341 = 1024, the same beat as 768 + 256. The last triplet
    // note starts at 683 and the sixteenth at 768, which is the clash the pass settles. Measure 2
    // has the same dotted rhythm with no triplet against it and must stay as written.
    for (int32_t length : {341, 342, 341}) {
        const int32_t j = builder.Entry(2, 1, 0, position, length, {48});
        Note(j).articulationFlags |= 0x40000000u;
        position += length;
    }
    kinetica::AlignDottedRhythms();
    EXPECT_EQ(Note(sixteenth).noteFlags & 0x300u, kinetica::kNoteAlignedToTriplet);
    EXPECT_EQ(Note(loneSixteenth).noteFlags & 0x300u, 0u);
    (void)lone;

    // The two bits of 0x300 hold the outcome. They are cleared so that the second run, now with
    // the option for longer dotted rhythms, is judged on what it sets itself.
    Note(sixteenth).noteFlags &= ~0x300u;
    kinetica::State().style.SetOptions(kinetica::kOptionDottedRhythmsLonger);
    kinetica::AlignDottedRhythms();
    EXPECT_EQ(Note(sixteenth).noteFlags & 0x300u, kinetica::kNoteAlignedLonger);
}

TEST_F(RegionPasses, StaleMutesAreClearedInTheModelAndTheDocument)
{
    builder.Note(1, 0, 1024, 60);
    const int32_t stale = builder.Note(1, 1024, 1024, 62);
    Note(stale).noteFlags &= ~kinetica::kNoteWritten;
    Note(stale).articulationFlags |= 0x80000000u;
    // The two entries stand at 0 and 1024 like the two notes of the model, so the stale second
    // note has its counterpart at index 1. Only that entry carries 0x400, the bit the pass has to
    // remove; the 0x1 beside it must survive, and the frame is saved once.
    auto& frame = fake_sx_host::Get().frames[{1, 1, 0}];
    frame.entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 1024, {2})};
    frame.entries[1].xef = 0x400 | 0x1;
    kinetica::ClearStaleMutes();
    EXPECT_EQ(Note(stale).articulationFlags & 0x80000000u, 0u);
    EXPECT_EQ(fake_sx_host::Get().framesSaved, 1);
    const auto& stored = fake_sx_host::Get().frames[{1, 1, 0}];
    EXPECT_EQ(stored.entries[1].xef, 0x1);
}

TEST_F(RegionPasses, AChannelCommandIsPlacedOncePerChannelAndPoint)
{
    // As a 16-bit value 0x8003 is negative, and such a channel places nothing. Channel 3 is then
    // placed once although it is asked for twice; only the last argument of 1 gets a second record
    // at the same point.
    kinetica::InsertChannelCommand(1, 2, 0, int16_t(0x8003), 0, 0);
    EXPECT_EQ(CountRecords(kExpressionTag), 0);
    kinetica::InsertChannelCommand(1, 2, 0, 3, 0, 0);
    kinetica::InsertChannelCommand(1, 2, 0, 3, 0, 0);
    EXPECT_EQ(CountRecords(kExpressionTag), 1);
    kinetica::InsertChannelCommand(1, 2, 0, 3, 0, 1);
    EXPECT_EQ(CountRecords(kExpressionTag), 2) << "forced";
    ASSERT_GE(Model().marks.count, 2);
    EXPECT_EQ(Model().marks.items[1].kind, 89);
    EXPECT_EQ(Model().marks.items[1].value1, 3);
}

TEST_F(RegionPasses, AProgramCommandBeforeTheFirstNoteSitsAtPositionTwo)
{
    // A position of -1 stands for a place before the first note. The record keeps its position in
    // bytes 2 and 3, and it has to read 2 there, not -1.
    kinetica::InsertProgramCommand(1, 1, -1, 41, 0);
    ASSERT_EQ(CountRecords(kExpressionTag), 1);
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        if (key.first != kExpressionTag)
            continue;
        int16_t position = 0;
        std::memcpy(&position, bytes.data() + 2, 2);
        EXPECT_EQ(position, 2);
    }
}

// A dynamic definition of the score (played as key velocity at `level`)
// with its text.
void PutDynamicDefinition(int16_t number, const std::string& text, int16_t level)
{
    // The text starts at byte 34 while the record is 36 bytes plus the text, so two zero bytes
    // always follow it as a terminator. The level is the third word, at byte 4.
    std::vector<uint8_t> record(36 + text.size(), 0);
    const int16_t words[] = {number, 0, level, 0, 0, 2};
    std::memcpy(record.data(), words, sizeof words);
    std::memcpy(record.data() + 34, text.data(), text.size());
    fake_sx_host::PutRecord(Tag4('S', 'O', 'D', 'T'), fake_sx_host::OtherKey(number, 0), record);
}

// The definition placed on a staff at a position of a measure.
void PlaceExpression(int16_t measure, int16_t incident, int16_t number, int16_t position, int16_t staff)
{
    std::vector<uint8_t> record(24, 0);
    // Word 5 is 0x200 without the 0x8000 bit, which is how ExpressionsOfTheRun tells these score
    // expressions from the ones a pass has placed.
    const int16_t words[] = {number, position, 0, 0, staff, 0x200};
    std::memcpy(record.data(), words, sizeof words);
    fake_sx_host::PutRecord(kExpressionTag, fake_sx_host::OtherKey(measure, incident), record);
}

struct PlacedRecord {
    int16_t measure;
    int16_t definition;
    int16_t position;
    int16_t offset;
    int16_t staff;
};

// The expressions the run placed itself.
std::vector<PlacedRecord> ExpressionsOfTheRun()
{
    std::vector<PlacedRecord> found;
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        // The copy below takes twelve bytes, so a shorter record must be skipped first. The
        // measure is not in the record at all; it comes from the first two bytes of the key.
        if (key.first != kExpressionTag || bytes.size() < 12)
            continue;
        int16_t words[6] = {};
        std::memcpy(words, bytes.data(), sizeof words);
        int16_t measure = 0;
        std::memcpy(&measure, key.second.data(), 2);
        if (uint16_t(words[5]) & 0x8000)
            found.push_back({measure, words[0], words[1], words[3], words[4]});
    }
    return found;
}

// The dynamic levels of a staff slot at a point.
std::vector<int16_t> LevelsAt(int16_t slot, int16_t measure, int32_t position)
{
    std::vector<int16_t> levels;
    for (int32_t i = 0; i < Model().spans.count; ++i) {
        const kinetica::SpanEvent& span = Model().spans.items[size_t(i)];
        // A span counts as a dynamic level only if one of its low four flag bits is set. A span
        // with flags 16, such as the one made from a user's controller, gives 16 & 0xF = 0 and is
        // left out.
        if (span.staffSlot == slot && span.measure == measure && span.position == position && (span.flags & 0xF))
            levels.push_back(span.code);
    }
    return levels;
}

// A violin soloist over a piano's two staves, dynamics read by the term
// pass from the score.
class SoloWithPiano : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(3, 3);
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        kinetica::State().preferences = kinetica::RunPreferences{};
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        for (int16_t s = 1; s <= 3; ++s)
            builder.Cell(s, 1).staff.staffNumber = s;
        builder.Cell(1, 1).staff.instrumentBits = 0x115A;
        builder.Cell(1, 1).staff.attributeFlags = kinetica::kStaffSolo;
        for (int16_t s = 2; s <= 3; ++s) {
            builder.Cell(s, 1).staff.instrumentBits = kinetica::kWordPiano;
            builder.Cell(s, 1).staff.attributeFlags = kinetica::kStaffKeyboardLike;
        }
        Model().ResetSpanList();
        // The cache is emptied before the two definitions are stored, so that f is read as 96 and
        // p as 40 from the new records and not from an earlier test's.
        Model().ResetDefinitionCache();
        Model().ResetMarks();
        PutDynamicDefinition(1, "f", 96);
        PutDynamicDefinition(2, "p", 40);
    }
    void TearDown() override
    {
        Model().ResetSpanList();
        Model().ResetDefinitionCache();
        Model().ResetMarks();
    }
    // The order matters: the first pass turns the placed expressions into spans, and the second
    // compares the solo's spans with the piano's. A failed ASSERT_TRUE leaves only this function,
    // and the calling test goes on to its own checks.
    static void Interpret()
    {
        ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kinetica::kOptionHairpins));
        kinetica::FollowSoloDynamics();
    }

    ModelBuilder builder{3, 3};
};

TEST_F(SoloWithPiano, ThePianoTakesTheSolosDynamicWhereItPlaysAnother)
{
    PlaceExpression(1, 0, 2, 0, 2);     // the piano starts p
    PlaceExpression(2, 0, 1, 1024, 1);  // the violin plays f later
    Interpret();
    // At measure 2 the piano is still at 40 from its p while the violin goes to 96, so one copy of
    // definition 1 is due. It is written for the upper staff alone, with its position shifted by
    // the beat timing, but both piano slots get the level at the unshifted 1024.
    const std::vector<PlacedRecord> copies = ExpressionsOfTheRun();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].measure, 2);
    EXPECT_EQ(copies[0].definition, 1);
    EXPECT_EQ(copies[0].position, 1024 + kinetica::BeatTimingOffset(2, 1024, kinetica::RunCurveSettings()));
    EXPECT_EQ(copies[0].offset, -144) << "below the piano's upper staff";
    EXPECT_EQ(copies[0].staff, 2);
    for (int16_t slot : {2, 3}) {
        EXPECT_EQ(LevelsAt(slot, 2, 1024), std::vector<int16_t>{96}) << slot;
        int32_t index = 0;
        EXPECT_EQ(kinetica::SpanValueAt(3, slot, 0, index), 96) << slot << ": and it lasts";
    }
}

TEST_F(SoloWithPiano, ADynamicThePianoPlaysAlreadyIsNotCopied)
{
    PlaceExpression(2, 0, 1, 1024, 1);
    // The upper staff has its own f at the very point where the solo has one, so no record is
    // written. The left hand has no marking and still has to reach 96.
    PlaceExpression(2, 1, 1, 1024, 2);
    Interpret();
    EXPECT_TRUE(ExpressionsOfTheRun().empty());
    int32_t index = 0;
    EXPECT_EQ(kinetica::SpanValueAt(2, 3, 1024, index), 96) << "the left hand follows as well";
}

TEST_F(SoloWithPiano, OnlyASoloOverTwoKeyboardStavesIsFollowed)
{
    struct Case {
        const char* what;
        int16_t slots;
        bool solo;
        bool keyboardBelow;
    };
    // Each row breaks one condition and keeps the others, so a failure points to the condition
    // that was not checked.
    const Case cases[] = {
        {"no soloist", 3, false, true},
        {"no keyboard below", 3, true, false},
        {"two staves", 2, true, true},
        {"one staff", 1, true, true},
    };
    for (const Case& c : cases) {
        // Takes away the expressions of the previous row, placed and copied alike, but leaves the
        // definitions, which have to be read again once the cache is reset.
        std::erase_if(fake_sx_host::Get().records, [](const auto& r) { return r.first.first == kExpressionTag; });
        Model().ResetSpanList();
        Model().ResetDefinitionCache();
        // Only the end of the work region moves. The model keeps its three staves, so with 2 here
        // the third exists but lies outside the region.
        Model().workRegion.end.slot = c.slots;
        builder.Cell(1, 1).staff.attributeFlags = c.solo ? kinetica::kStaffSolo : 0;
        builder.Cell(3, 1).staff.attributeFlags = c.keyboardBelow ? kinetica::kStaffKeyboardLike : 0;
        PlaceExpression(2, 0, 1, 1024, 1);
        Interpret();
        EXPECT_TRUE(ExpressionsOfTheRun().empty()) << c.what;
        // With one staff this loop does not run, and the check for copied records stands alone.
        for (int16_t slot = 2; slot <= c.slots; ++slot) {
            EXPECT_TRUE(LevelsAt(slot, 2, 1024).empty()) << c.what;
        }
    }
}

// Staff numbers are 16 bits: 32767 is the last staff a score can have. The
// search for a triplet against a dotted rhythm looks at every staff up to
// it and ends.
TEST_F(RegionPasses, ATripletOnTheLastStaffAScoreCanHaveIsFoundAndTheSearchEnds)
{
    // A 16-bit loop counter tested with "up to and including 32767" would wrap to -32768 and never
    // end. The first run finds no triplet and so has to look through all the staves; the second
    // must reach the last one to find it there.
    constexpr int16_t kLast = 0x7FFF;
    model_building::ModelBuilder fresh(kLast, 1);
    fresh.Entry(1, 1, 0, 0, 768, {60});
    const int32_t sixteenth = fresh.Entry(1, 1, 0, 768, 256, {62});
    kinetica::AlignDottedRhythms();
    EXPECT_EQ(Note(sixteenth).noteFlags & 0x300u, 0u) << "no triplet anywhere";
    int32_t position = 0;
    for (int32_t length : {341, 342, 341}) {
        const int32_t j = fresh.Entry(kLast, 1, 0, position, length, {48});
        Note(j).articulationFlags |= 0x40000000u;
        position += length;
    }
    kinetica::AlignDottedRhythms();
    EXPECT_EQ(Note(sixteenth).noteFlags & 0x300u, kinetica::kNoteAlignedToTriplet);
}

}  // namespace test_region_passes
