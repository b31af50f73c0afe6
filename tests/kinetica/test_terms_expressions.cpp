#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/terms_expressions.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/preference_sets.h"
#include "model_building.h"
#include "win32/winuser.h"

namespace test_terms_expressions {

using kinetica::KnString;
using kinetica::Tag4;

constexpr uint32_t kScoreExpressionTag = Tag4('S', 'O', 'D', 'Y');
constexpr uint32_t kTextExpressionTag = Tag4('S', 'O', 'D', 'T');
constexpr uint32_t kTextBlockTag = Tag4('S', 'O', 'T', 'X');
constexpr uint32_t kExpressionTextTag = Tag4('t', 'x', 'x', 'p');
constexpr uint32_t kAllOptions = kinetica::kOptionHairpins | kinetica::kOptionTempoChanges |
                                 kinetica::kOptionFermatas | kinetica::kOptionPedalMarkings |
                                 kinetica::kOptionOrnaments;

struct ClassCase {
    const char* text;
    int16_t type;
    int16_t code;
    int16_t subCode;
    uint16_t kindBits;
};

class TermClassification : public ::testing::TestWithParam<ClassCase> {};

TEST_P(TermClassification, TriesTheCategoriesInOrder)
{
    const ClassCase& c = GetParam();
    const kinetica::TermClass found = kinetica::ClassifyTermText(KnString(c.text), c.type);
    EXPECT_EQ(found.code, c.code) << c.text;
    EXPECT_EQ(found.subCode, c.subCode) << c.text;
    EXPECT_EQ(found.kindBits, c.kindBits) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TermClassification,
    ::testing::Values(ClassCase{"poco a poco cresc.", 0, 65, 0, 0}, ClassCase{"molto rit.", 0, 64, 0, 0x100},
                      ClassCase{"cresc. molto", 0, 65, 0, 0x100}, ClassCase{"poco accel.", 0, 63, 0, 0x80},
                      ClassCase{"dim.", 0, 66, 0, 0}, ClassCase{"a tempo", 0, 73, 0, 0},
                      ClassCase{"tempo primo", 0, 79, 0, 0}, ClassCase{"U", 0, 68, 0, 0},
                      ClassCase{"sfz", 0, 74, 0, 0}, ClassCase{"SFZ", 0, 79, 0, 0}, ClassCase{"fp", 0, 75, 0, 0},
                      ClassCase{"solo", 0, 101, 50, 0x400}, ClassCase{"pizz.", 0, 101, 106, 0x400},
                      ClassCase{"ord.", 0, 101, 60, 0x400}, ClassCase{"con sord.", 0, 101, 102, 0x400},
                      ClassCase{"Ped.", 0, 70, 0, 0}, ClassCase{"G.P.", 0, 67, 0, 0},
                      ClassCase{"#T", 0, 52, 0, 0}, ClassCase{"knoff", 0, 78, 0, 0},
                      ClassCase{"dolce", 0, 79, 0, 0}, ClassCase{"dolce", 17, 78, 0, 0}));

class ExpressionScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 4);
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
        for (int16_t s = 1; s <= 2; ++s)
            builder_.Cell(s, 1).staff.staffNumber = s;
    }

    // A text definition with its text block and text.
    static void Definition(int16_t number, const std::string& text, uint16_t flag = 0, int16_t value = 0,
                           int16_t aux = 0)
    {
        std::vector<uint8_t> record(36 + text.size(), 0);
        const int16_t words[] = {number, 0, value, aux, 0, int16_t(flag)};
        std::memcpy(record.data(), words, sizeof words);
        std::memcpy(record.data() + 34, text.data(), text.size());
        fake_sx_host::PutRecord(kTextExpressionTag, fake_sx_host::OtherKey(number, 0), record);
        std::vector<uint8_t> block(26, 0);
        std::memcpy(block.data(), &number, 2);
        fake_sx_host::PutRecord(kTextBlockTag, fake_sx_host::OtherKey(number, 0), block);
        fake_sx_host::PutRecord(kExpressionTextTag, fake_sx_host::OtherKey(number, 0),
                                std::vector<uint8_t>(text.begin(), text.end()));
    }

    static void Place(int16_t measure, int16_t incident, int16_t number, int16_t position, int16_t staff,
                      uint16_t flag = 0x200)
    {
        std::vector<uint8_t> record(24, 0);
        const int16_t words[] = {number, position, 0, 0, staff, int16_t(flag)};
        std::memcpy(record.data(), words, sizeof words);
        fake_sx_host::PutRecord(kScoreExpressionTag, fake_sx_host::OtherKey(measure, incident), record);
    }

    // The spans with exactly these flags.
    static std::vector<kinetica::SpanEvent> Spans(int32_t flags)
    {
        const kinetica::InterpretationModel& model = kinetica::Model();
        std::vector<kinetica::SpanEvent> out;
        for (int32_t i = 0; i < model.spans.count; ++i) {
            if (model.spans.items[size_t(i)].flags == flags)
                out.push_back(model.spans.items[size_t(i)]);
        }
        return out;
    }

    model_building::ModelBuilder builder_{2, 4};
};

TEST_F(ExpressionScan, AnEarlierRunsMarkIsDeletedAndTheNextTakesItsPlace)
{
    Definition(1, "KN: tempo=80", 0x100 | 1, 80, 512);
    Definition(2, "rit.");
    Place(2, 0, 1, 0, 1, 0x8000 | 0x200);
    Place(2, 1, 2, 1024, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const std::vector<uint8_t> left = fake_sx_host::GetRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0));
    ASSERT_EQ(left.size(), 24u);
    EXPECT_EQ(left[0], 2);
    EXPECT_FALSE(fake_sx_host::HasRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 1)));
    const kinetica::InterpretationModel& model = kinetica::Model();
    ASSERT_EQ(model.marks.count, 2);
    EXPECT_EQ(model.marks.items[1].kind, kinetica::kTermCodeRitardando);
    EXPECT_EQ(model.marks.items[1].measure, 2);
    EXPECT_EQ(model.marks.items[1].position, 1024);
}

TEST_F(ExpressionScan, ATempoMarkGivesAFixedTempoAndMeasureOneGetsTheStartingTempo)
{
    Definition(3, "q = 96", 1, 96, 1024);
    Place(2, 0, 3, 512, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const kinetica::InterpretationModel& model = kinetica::Model();
    ASSERT_EQ(model.tempos.count, 2);
    EXPECT_EQ(model.tempos.items[0].measure, 1);
    EXPECT_EQ(model.tempos.items[0].position, 0);
    // The document names no starting tempo: it starts at 120 eighths.
    EXPECT_EQ(model.tempos.items[0].tempoCount, 120);
    EXPECT_EQ(model.tempos.items[0].beatUnit, 512);
    EXPECT_EQ(model.tempos.items[1].measure, 2);
    EXPECT_EQ(model.tempos.items[1].position, 512);
    EXPECT_EQ(model.tempos.items[1].tempoCount, 96);
    EXPECT_EQ(model.tempos.items[1].beatUnit, 1024);
    EXPECT_EQ(model.tempos.items[1].flags, 0x11);
}

TEST_F(ExpressionScan, AGrandPauseActsOnlyWhereNoStaffSounds)
{
    builder_.Entry(1, 2, 0, 0, 4096, {60});
    Definition(4, "G.P.");
    Place(2, 0, 4, 0, 0);
    Place(3, 0, 4, 0, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    EXPECT_FALSE(builder_.Cell(1, 2).cellFlags & 0x2000000);
    EXPECT_TRUE(builder_.Cell(1, 3).cellFlags & 0x2000000);
}

TEST_F(ExpressionScan, ASforzandoMarksTheWholeChord)
{
    const int32_t head = builder_.Entry(2, 1, 0, 1024, 1024, {48, 55, 64});
    Definition(5, "sfz");
    Place(1, 0, 5, 1000, 2);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    for (int32_t j = head; j < head + 3; ++j) {
        EXPECT_TRUE(kinetica::Model().notes.items[size_t(j)].noteFlags & 0x100000) << j;
    }
}

TEST_F(ExpressionScan, InterpretationOffHoldsUntilAnUnknownStaffText)
{
    const int32_t m2 = builder_.Entry(1, 2, 0, 0, 4096, {60});
    const int32_t m3 = builder_.Entry(1, 3, 0, 0, 4096, {62});
    const int32_t other = builder_.Entry(2, 2, 0, 0, 4096, {50});
    Definition(6, "knoff");
    Definition(7, "dolce");
    Place(2, 0, 6, 0, 1);
    Place(3, 0, 7, 0, 1);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const kinetica::InterpretationModel& model = kinetica::Model();
    EXPECT_FALSE(model.notes.items[size_t(m2)].noteFlags & 1);
    EXPECT_TRUE(model.notes.items[size_t(m3)].noteFlags & 1);
    EXPECT_TRUE(model.notes.items[size_t(other)].noteFlags & 1);
}

TEST_F(ExpressionScan, AnUnassignedCrescendoStartsOnEveryStaff)
{
    Definition(8, "molto cresc.");
    Place(3, 0, 8, 2048, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const std::vector<kinetica::SpanEvent> starts = Spans(0x0A000000 | 0x40000);
    ASSERT_EQ(starts.size(), 2u);
    for (const kinetica::SpanEvent& span : starts) {
        EXPECT_EQ(span.measure, 3);
        EXPECT_EQ(span.position, 2048);
    }
    EXPECT_NE(starts[0].staffSlot, starts[1].staffSlot);
}

TEST_F(ExpressionScan, EveryStaffStartsAtTheDocumentsLevelUnlessMarked)
{
    std::vector<uint8_t> level(12, 0);
    level[0] = 56;
    fake_sx_host::PutRecord(Tag4('o', 't', 'F', 'I'), fake_sx_host::OtherKey(10, 0), level);
    Definition(9, "KN: Vel=70", 2, 70);
    Place(1, 0, 9, 0, 2);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const std::vector<kinetica::SpanEvent> levels = Spans(1);
    ASSERT_EQ(levels.size(), 2u);
    for (const kinetica::SpanEvent& span : levels) {
        EXPECT_EQ(span.measure, 1);
        EXPECT_EQ(span.position, 0);
        EXPECT_EQ(span.code, span.staffSlot == 2 ? 70 : 56);
        EXPECT_EQ(span.target, span.code) << "the level passes read the target";
    }
}

TEST_F(ExpressionScan, ADocumentWithoutAStartingLevelLeavesUnmarkedStavesAtTheirBase)
{
    Definition(9, "KN: Vel=70", 2, 70);
    Place(1, 0, 9, 0, 2);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const std::vector<kinetica::SpanEvent> levels = Spans(1);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].staffSlot, 2);
}

TEST_F(ExpressionScan, ADynamicFarBelowAPianosUpperStaffActsOnBoth)
{
    builder_.Cell(1, 1).staff.AddAttributeFlags(kinetica::kStaffKeyboardLike | kinetica::kStaffBraceFirst);
    builder_.Cell(2, 1).staff.AddAttributeFlags(kinetica::kStaffKeyboardLike | kinetica::kStaffBraceLast);
    Definition(9, "KN: Vel=70", 2, 70);
    Place(2, 0, 9, 0, 1);
    std::vector<uint8_t> placed = fake_sx_host::GetRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0));
    for (int16_t height : {int16_t(-97), int16_t(-96)}) {
        kinetica::Model().ResetSpanList();
        kinetica::Model().ResetDefinitionCache();
        std::memcpy(placed.data() + 6, &height, 2);
        fake_sx_host::PutRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0), placed);
        ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
        int32_t slots = 0;
        for (const kinetica::SpanEvent& span : Spans(1)) {
            slots += span.measure == 2 && span.code == 70;
        }
        EXPECT_EQ(slots, height < -96 ? 2 : 1) << height;
    }
}

TEST_F(ExpressionScan, WithoutTheStyleOptionsTempoWordsAreLeftAlone)
{
    Definition(2, "rit.");
    Place(2, 0, 2, 0, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(0));
    EXPECT_EQ(kinetica::Model().marks.count, 1);
}

TEST_F(ExpressionScan, TextBlocksNamingASoloOrPizzicatoMarkTheirStaff)
{
    const auto text = [](int16_t staff, int16_t measure, int16_t block, int16_t position, const std::string& words) {
        std::vector<uint8_t> record(10, 0);
        std::memcpy(record.data(), &block, 2);
        std::memcpy(record.data() + 2, &position, 2);
        fake_sx_host::PutRecord(Tag4('d', 't', 'm', 't'), fake_sx_host::DetailKey(staff, measure, 0), record);
        std::vector<uint8_t> blockRecord(26, 0);
        std::memcpy(blockRecord.data(), &block, 2);
        fake_sx_host::PutRecord(kTextBlockTag, fake_sx_host::OtherKey(block, 0), blockRecord);
        fake_sx_host::PutRecord(Tag4('t', 'x', 'b', 'l'), fake_sx_host::OtherKey(block, 0),
                                std::vector<uint8_t>(words.begin(), words.end()));
    };
    text(1, 2, 20, 100, "Solo");
    text(2, 3, 21, 0, "pizz.");
    text(2, 4, 22, 0, "dolce");
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions | 0x08000000));
    const kinetica::InterpretationModel& model = kinetica::Model();
    ASSERT_EQ(model.marks.count, 3);
    EXPECT_EQ(model.marks.items[1].techniqueCode, 50);
    EXPECT_EQ(model.marks.items[1].staffSlot, 1);
    EXPECT_EQ(model.marks.items[1].position, 100);
    EXPECT_EQ(model.marks.items[2].techniqueCode, 106);
    EXPECT_EQ(model.marks.items[2].staffSlot, 2);
    kinetica::Model().ResetMarks();
    kinetica::Model().ResetDefinitionCache();
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    EXPECT_EQ(kinetica::Model().marks.count, 1) << "without the style's solo detection";
}

struct ListCase {
    std::vector<int16_t> members;
    std::vector<int16_t> slots;
};

class CrescendoStaffList : public ExpressionScan, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CrescendoStaffList, AnUnassignedCrescendoStartsOnTheStavesItsListNames)
{
    const ListCase& c = GetParam();
    for (size_t i = 0; i < c.members.size(); ++i) {
        std::vector<uint8_t> item(12, 0);
        std::memcpy(item.data(), &c.members[i], 2);
        fake_sx_host::PutRecord(Tag4('o', 't', 'D', 'C'), fake_sx_host::OtherKey(5, int16_t(i)), item);
    }
    Definition(8, "cresc.");
    Place(2, 0, 8, 512, 0);
    std::vector<uint8_t> placed = fake_sx_host::GetRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0));
    const int16_t list = 5;
    std::memcpy(placed.data() + 14, &list, 2);
    fake_sx_host::PutRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0), placed);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    std::vector<int16_t> slots;
    for (const kinetica::SpanEvent& span : Spans(0x0A000000)) {
        slots.push_back(span.staffSlot);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, c.slots);
}

INSTANTIATE_TEST_SUITE_P(Members, CrescendoStaffList,
                         ::testing::Values(ListCase{{int16_t(0xFFFD)}, {1, 2}}, ListCase{{int16_t(0xFFFE)}, {2}},
                                           ListCase{{int16_t(0xFFFF)}, {1}}, ListCase{{2}, {2}},
                                           ListCase{{1, 2, int16_t(0xFFFD)}, {1, 2}}, ListCase{{9}, {}},
                                           ListCase{{}, {}}));

struct AccentCase {
    const char* text;
    uint32_t instrumentBits;
    int32_t markedNotes;
};

class AccentOnChord : public ExpressionScan, public ::testing::WithParamInterface<AccentCase> {};

TEST_P(AccentOnChord, ASustainingInstrumentTakesItOnTheFirstNoteOnly)
{
    const AccentCase& c = GetParam();
    builder_.Cell(2, 1).staff.instrumentBits = c.instrumentBits;
    const int32_t head = builder_.Entry(2, 1, 0, 1024, 1024, {48, 55, 64});
    Definition(5, c.text);
    Place(1, 0, 5, 1000, 2);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    int32_t marked = 0;
    for (int32_t j = head; j < head + 3; ++j) {
        marked += (kinetica::Model().notes.items[size_t(j)].noteFlags & 0x700000) != 0;
    }
    EXPECT_EQ(marked, c.markedNotes) << c.text;
    EXPECT_TRUE(kinetica::Model().notes.items[size_t(head)].noteFlags & 0x700000) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Instruments, AccentOnChord,
                         ::testing::Values(AccentCase{"sfz", 0, 3}, AccentCase{"sfz", kinetica::kInstrumentSustaining, 1},
                                           AccentCase{"fp", 0, 3}, AccentCase{"fp", kinetica::kInstrumentSustaining, 1},
                                           AccentCase{"fpp", kinetica::kInstrumentSustaining, 1}));

struct BaselineCase {
    int16_t vertMeasAlign;
    int16_t measYadjust;
    int16_t above;  // baseline records; 0: none
    int16_t below;
    int32_t staves;
};

class DefinitionBaseline : public ExpressionScan, public ::testing::WithParamInterface<BaselineCase> {};

TEST_P(DefinitionBaseline, APianoDynamicsHeightCountsFromItsBaseline)
{
    const BaselineCase& c = GetParam();
    builder_.Cell(1, 1).staff.AddAttributeFlags(kinetica::kStaffKeyboardLike | kinetica::kStaffBraceFirst);
    builder_.Cell(2, 1).staff.AddAttributeFlags(kinetica::kStaffKeyboardLike | kinetica::kStaffBraceLast);
    Definition(9, "KN: Vel=70", 2, 70);
    std::vector<uint8_t> definition = fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(9, 0));
    std::memcpy(definition.data() + 24, &c.vertMeasAlign, 2);
    std::memcpy(definition.data() + 26, &c.measYadjust, 2);
    fake_sx_host::PutRecord(kTextExpressionTag, fake_sx_host::OtherKey(9, 0), definition);
    const auto baseline = [](char which, int16_t offset) {
        if (offset == 0) {
            return;
        }
        std::vector<uint8_t> record(4, 0);
        std::memcpy(record.data(), &offset, 2);
        fake_sx_host::PutRecord(Tag4('d', 't', 'X', which), fake_sx_host::DetailKey(-2, 0, 0), record);
    };
    baseline('A', c.above);
    baseline('B', c.below);
    Place(2, 0, 9, 0, 1);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    int32_t slots = 0;
    for (const kinetica::SpanEvent& span : Spans(1)) {
        slots += span.measure == 2 && span.code == 70;
    }
    EXPECT_EQ(slots, c.staves);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, DefinitionBaseline,
    ::testing::Values(BaselineCase{2, -97, 0, 0, 2}, BaselineCase{2, -96, 0, 0, 1}, BaselineCase{0, 0, -100, 0, 2},
                      BaselineCase{1, 0, 0, -100, 2}, BaselineCase{0, 0, 0, -100, 1}, BaselineCase{2, 0, -100, -100, 1},
                      BaselineCase{0, -50, -50, 0, 2}, BaselineCase{0, -48, -48, 0, 1}));

struct FortePianoCase {
    const char* text;
    bool allowAdjustments;
    int16_t level;
    bool saved;
};

class FortePianoDefinition : public ExpressionScan, public ::testing::WithParamInterface<FortePianoCase> {
protected:
    void TearDown() override { kinetica::PrefSets().listOptions = kinetica::kListAllowTemporaryAdjustments; }
};

TEST_P(FortePianoDefinition, BecomesAVelocityDynamicOfItsOwnLevel)
{
    const FortePianoCase& c = GetParam();
    kinetica::PrefSets().listOptions = c.allowAdjustments ? kinetica::kListAllowTemporaryAdjustments : 0;
    builder_.Entry(1, 2, 0, 0, 1024, {60});
    Definition(5, c.text, 0, 90);
    Place(2, 0, 5, 0, 1);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    int32_t levels = 0;
    for (const kinetica::SpanEvent& span : Spans(1)) {
        if (span.measure == 2) {
            EXPECT_EQ(span.code, c.level) << c.text;
            ++levels;
        }
    }
    EXPECT_EQ(levels, 1) << c.text;
    const std::vector<uint8_t> record = fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(5, 0));
    ASSERT_GE(record.size(), 12u);
    int16_t value = 0;
    uint16_t flag = 0;
    std::memcpy(&value, record.data() + 4, 2);
    std::memcpy(&flag, record.data() + 10, 2);
    EXPECT_EQ(value, c.saved ? c.level : 90) << c.text;
    EXPECT_EQ(flag, c.saved ? 0x102 : 0) << c.text;
    // The converted definition is read by its text again and keeps its meaning.
    kinetica::Model().ResetSpanList();
    kinetica::Model().ResetDefinitionCache();
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const int32_t entry = kinetica::FindDefinitionById(5, 8);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(kinetica::CopyDefinitionAt(entry).kind,
              c.level == 49 ? kinetica::kTermCodeFortePiano : kinetica::kTermCodeFortePianissimo)
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(Words, FortePianoDefinition,
                         ::testing::Values(FortePianoCase{"fp", true, 49, true}, FortePianoCase{"fp", false, 49, true},
                                           FortePianoCase{"fpp", true, 36, true},
                                           FortePianoCase{"fpp", false, 36, false}));

TEST_F(ExpressionScan, AVolumeControllerMarkFlagsItsNoteAndSetsAVolumeLevel)
{
    const int32_t head = builder_.Entry(2, 3, 0, 512, 1024, {60, 64});
    Definition(10, "KN: CC7=80", 176, 80, 7);
    Place(3, 0, 10, 500, 2);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const kinetica::InterpretationModel& model = kinetica::Model();
    EXPECT_TRUE(model.notes.items[size_t(head)].articulationFlags & 0x80000000u);
    EXPECT_FALSE(model.notes.items[size_t(head) + 1].articulationFlags & 0x80000000u);
    const std::vector<kinetica::SpanEvent> levels = Spans(0x10);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].staffSlot, 2);
    EXPECT_EQ(levels[0].measure, 3);
    EXPECT_EQ(levels[0].code, 80);
}

struct AlignCase {
    bool allowAdjustments;
    int16_t type;
    uint16_t placedFlag;
    int16_t written;
    int16_t moved;      // the record's position afterwards
    uint16_t flagAfter;
};

class MarkAlignment : public ExpressionScan, public ::testing::WithParamInterface<AlignCase> {
protected:
    void TearDown() override { kinetica::PrefSets().listOptions = kinetica::kListAllowTemporaryAdjustments; }
};

TEST_P(MarkAlignment, AMarkJustAfterItsNoteIsMovedOntoIt)
{
    const AlignCase& c = GetParam();
    kinetica::PrefSets().listOptions = c.allowAdjustments ? kinetica::kListAllowTemporaryAdjustments : 0;
    builder_.Entry(1, 2, 0, 1024, 1024, {60});
    if (c.type == 1) {
        Definition(3, "q = 96", 1, 96, 1024);
    } else {
        Definition(3, "KN: Vel=70", 2, 70);
    }
    Place(2, 0, 3, c.written, 1, c.placedFlag);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const std::vector<uint8_t> record = fake_sx_host::GetRecord(kScoreExpressionTag, fake_sx_host::OtherKey(2, 0));
    ASSERT_EQ(record.size(), 24u);
    int16_t position = 0;
    uint16_t flag = 0;
    std::memcpy(&position, record.data() + 2, 2);
    std::memcpy(&flag, record.data() + 10, 2);
    EXPECT_EQ(position, c.moved);
    EXPECT_EQ(flag, c.flagAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, MarkAlignment,
    ::testing::Values(AlignCase{true, 2, 0x200, 1100, 1024, 0x600}, AlignCase{true, 2, 0x200, 1400, 1400, 0x600},
                      AlignCase{true, 2, 0x200, 1000, 1000, 0x600}, AlignCase{false, 2, 0x200, 1100, 1100, 0x200},
                      AlignCase{true, 1, 0x200, 1100, 1100, 0x200}, AlignCase{true, 1, 0x400, 1100, 1024, 0x400}));

struct ShapePlayedCase {
    uint16_t flag;
    uint32_t options;
    bool allowAdjustments;
    int16_t code;
    uint16_t flagAfter;
};

class ShapePlayedDefinition : public ExpressionScan, public ::testing::WithParamInterface<ShapePlayedCase> {
protected:
    void TearDown() override { kinetica::PrefSets().listOptions = kinetica::kListAllowTemporaryAdjustments; }
};

TEST_P(ShapePlayedDefinition, ATempoMarkPlayedByAShapeIsReadByItsWordsOnlyWithLeave)
{
    const ShapePlayedCase& c = GetParam();
    kinetica::PrefSets().listOptions = c.allowAdjustments ? kinetica::kListAllowTemporaryAdjustments : 0;
    Definition(4, "rit.", c.flag, 4, 0);
    Place(2, 0, 4, 0, 0);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(c.options));
    const int32_t entry = kinetica::FindDefinitionById(4, 8);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(kinetica::CopyDefinitionAt(entry).kind, c.code);
    const std::vector<uint8_t> record = fake_sx_host::GetRecord(kTextExpressionTag, fake_sx_host::OtherKey(4, 0));
    uint16_t flag = 0;
    std::memcpy(&flag, record.data() + 10, 2);
    EXPECT_EQ(flag, c.flagAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, ShapePlayedDefinition,
    ::testing::Values(ShapePlayedCase{0x2001, kAllOptions, true, kinetica::kTermCodeRitardando, 0x2000},
                      ShapePlayedCase{0x2001, kAllOptions, false, kinetica::kTermCodeIgnored, 0x2001},
                      ShapePlayedCase{0x2001, kinetica::kOptionTempoChanges, true, kinetica::kTermCodeIgnored, 0x2001},
                      ShapePlayedCase{0x2002, kAllOptions, true, kinetica::kTermCodeIgnored, 0x2002},
                      ShapePlayedCase{0x2000, kAllOptions, true, kinetica::kTermCodeRitardando, 0x2000}));

TEST_F(ExpressionScan, EscStopsThePass)
{
    StvSetAsyncKeyState(VK_ESCAPE, TRUE);
    EXPECT_FALSE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    StvSetAsyncKeyState(VK_ESCAPE, FALSE);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
TEST_F(ExpressionScan, InterpretationOffReachesTheLastMeasureAScoreCanHave)
{
    constexpr int16_t kLast = 0x7FFF;
    fake_sx_host::Reset(2, kLast);
    model_building::ModelBuilder builder(2, kLast);
    for (int16_t s = 1; s <= 2; ++s)
        builder.Cell(s, 1).staff.staffNumber = s;
    const int32_t before = builder.Entry(1, int16_t(kLast - 1), 0, 0, 4096, {60});
    const int32_t last = builder.Entry(1, kLast, 0, 0, 4096, {62});
    Definition(6, "knoff");
    Definition(7, "dolce");
    Place(int16_t(kLast - 1), 0, 6, 0, 1);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    const kinetica::InterpretationModel& model = kinetica::Model();
    EXPECT_FALSE(model.notes.items[size_t(before)].noteFlags & 1);
    EXPECT_FALSE(model.notes.items[size_t(last)].noteFlags & 1);
    Place(kLast, 0, 7, 0, 1);
    ASSERT_TRUE(kinetica::InterpretExpressionsAndTempo(kAllOptions));
    EXPECT_TRUE(model.notes.items[size_t(last)].noteFlags & 1);
}

}  // namespace test_terms_expressions
