// Plug-ins ask about the selection, slots, layers, keys, time signatures and
// the MIDI keys of notes, and move the view.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/entry/score_slots.h"
#include "stv/plugins/plugin_score_queries.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/services/view_services.h"
#include "velmar/layout/view_mode.h"
#include "velmar/view/current_selection.h"

namespace plugin_score_queries_test {

namespace {

// Calls the plug-in query functions directly on a small score and compares their answers and
// out-parameters with known values. The fixture builds the score anew for every test: staves 1 and
// 2 in the slots, three common-time measures and a fourth in 3/4, with the selection cleared.
// Out-parameters often start with marker values, so a test can tell a written zero from an
// untouched word. The current document number, the selection, the kept key and the view services
// are global state, which the fixture or the test itself puts back.
constexpr uint32_t kVersion = 0x0F000000;

class PlugInScoreQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(3);
        // Measure 4 lasts 3 x 1024 = 3072 against 4096 for the common-time measures, so a duration
        // query that ignored the measure number would be noticed.
        MeasSpecData threeFour;
        threeFour.beats = 3;
        threeFour.divBeat = 1024;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(threeFour, false), 0);
        ClearCurERegion();
    }
    void TearDown() override
    {
        // The kept key outlives the call that made it; without the release the next test would
        // start with the key left by this one.
        ReleasePlugInKeptKey();
        ClearCurERegion();
        CloseFreshDocuments({1});
    }
};

}  // namespace

TEST_F(PlugInScoreQueries, ThereAreAlwaysFourLayers)
{
    EXPECT_EQ(SX_GetMaxLayers(kVersion), 4);
    EXPECT_EQ(SX_GetMaxLayers(0), 4);
}

TEST_F(PlugInScoreQueries, AnEmptySelectionStillFillsBothRegionsAndAnswersFalse)
{
    STVREGION selection{{7, 7, 7, 7}, {7, 7, 7, 7}};
    STVREGION whole{};
    uint32_t window = 0xFFFFFFFF;
    EXPECT_EQ(SX_GetCurERegions(&window, &selection, &whole, kVersion), 0);
    EXPECT_EQ(selection.start.measure, 0);
    EXPECT_EQ(selection.end.measure, 0);
    EXPECT_EQ(whole.start.measure, 1);
    EXPECT_EQ(whole.end.measure, 4);
    EXPECT_NE(window, 0xFFFFFFFFu) << "the window word is written";
}

TEST_F(PlugInScoreQueries, TheRegionSetIsTheSelectionReadBack)
{
    // The second, third and fourth words are slot, measure and position, as the checks below read
    // them back: the start is slot 1, measure 2, and the end slot 2, measure 3, position 1024.
    const STVREGION region{{0, 1, 2, 0}, {0, 2, 3, 1024}};
    SX_SetCurERegion(&region, kVersion);
    STVREGION selection{};
    STVREGION whole{};
    ASSERT_EQ(SX_GetCurERegions(nullptr, &selection, &whole, kVersion), 1);
    EXPECT_EQ(selection.start.slot, 1);
    EXPECT_EQ(selection.start.measure, 2);
    EXPECT_EQ(selection.end.slot, 2);
    EXPECT_EQ(selection.end.measure, 3);
    EXPECT_EQ(selection.end.position, 1024);
}

TEST_F(PlugInScoreQueries, WithoutACurrentDocumentNothingIsWritten)
{
    // The number is put back before the checks, so a failing check cannot leave the later
    // tear-down without a current document.
    const int16_t kept = CurrentDocumentNumber;
    CurrentDocumentNumber = 0;
    STVREGION selection{{7, 7, 7, 7}, {7, 7, 7, 7}};
    uint32_t window = 5;
    const int16_t answer = SX_GetCurERegions(&window, &selection, nullptr, kVersion);
    CurrentDocumentNumber = kept;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(window, 5u);
    EXPECT_EQ(selection.start.measure, 7);
}

TEST_F(PlugInScoreQueries, SlotsAndStavesConvertBothWays)
{
    struct Case {
        int16_t slot;
        int16_t staff;
    };
    // Two slots exist, so 3 lies just past the last and 0 before the first; both answer staff 0
    // instead of failing.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{0, 0}}) {
        EXPECT_EQ(SX_SlotToInst(c.slot, 0, kVersion), c.staff) << "slot " << c.slot;
    }
    EXPECT_EQ(SX_InstToSlot(1, 0, kVersion), 1);
    EXPECT_EQ(SX_InstToSlot(2, 0, kVersion), 2);
    EXPECT_EQ(SX_InstToSlot(9, 0, kVersion), 0) << "a staff the list does not hold";
}

TEST_F(PlugInScoreQueries, MeasureDurationFollowsTheTimeSignatureInEffect)
{
    struct Case {
        int16_t staff;
        int16_t measure;
        int32_t duration;
    };
    // Staff 0 is accepted and gives the same lengths as a real staff: 4 x 1024 = 4096 in measure 1
    // and 3072 in measure 4. Measure 9 lies past the end of the score and answers 0.
    for (const Case c : {Case{0, 1, 4096}, Case{1, 3, 4096}, Case{2, 4, 3072}, Case{0, 4, 3072}, Case{1, 9, 0}}) {
        EXPECT_EQ(SX_GetMeasureDuration(c.staff, c.measure, kVersion), c.duration)
            << "staff " << c.staff << " measure " << c.measure;
    }
}

TEST_F(PlugInScoreQueries, TheKeySignatureOfAFreshMeasureIsCMajor)
{
    int16_t words[2] = {9, 9};
    EXPECT_EQ(SX_GetKeySig(1, 0, 0, words, kVersion), 0);
    EXPECT_EQ(SX_GetKeySig(2, 1, 1, nullptr, kVersion), 0);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0);
}

TEST_F(PlugInScoreQueries, NotesSoundTheirKeyAndTheKeptKeyChangesOnlyWithTheKeyCode)
{
    // The pitch counts from the tonic of the key: tcd 0 is 60 in key code 0 and 67 in key code 1,
    // and tcd 2 is the third step of the scale, 64.
    stvabi::EXNOTE note;
    note.tcd = 0;
    note.noteID = 1;
    note.flag = 0x80000000u;
    EXPECT_EQ(SX_NoteToMidi(&note, 0, kVersion), 60);
    // The address is remembered, not the contents, because an equal key built afresh would look
    // the same while still breaking the reuse.
    const KeySpec* first = GetPlugInKeptKey();
    ASSERT_NE(first, nullptr);
    note.tcd = 2;
    EXPECT_EQ(SX_NoteToMidi(&note, 0, kVersion), 64);
    EXPECT_EQ(GetPlugInKeptKey(), first) << "the same key code reuses the kept key";
    note.tcd = 0;
    EXPECT_EQ(SX_NoteToMidi(&note, 1, kVersion), 67) << "the tonic of one sharp";
    ASSERT_NE(GetPlugInKeptKey(), nullptr);
    EXPECT_EQ(GetPlugInKeptKey()->keyCode, 1);
    EXPECT_EQ(SX_NoteToMidi(nullptr, 0, kVersion), 0);
}

TEST_F(PlugInScoreQueries, ChordAnalysisAnswersZeroAndWritesNothing)
{
    const STVREGION region{{0, 1, 1, 0}, {0, 1, 1, 4096}};
    uint8_t chord[64] = {};
    chord[0] = 0x5A;
    int16_t flag = 7;
    for (const uint32_t version : {0x0A000000u, kVersion}) {
        EXPECT_EQ(SX_AnalyzeChord(&region, chord, &flag, version), 0);
    }
    EXPECT_EQ(SX_AnalyzeChord(nullptr, chord, &flag, kVersion), 0);
    EXPECT_EQ(SX_AnalyzeChord(&region, nullptr, &flag, kVersion), 0);
    EXPECT_EQ(chord[0], 0x5A);
    EXPECT_EQ(flag, 7);
}

namespace {

struct PageVisit {
    int32_t page;
    bool scroll;
};

// RecordPageVisit is a free function with no object to write to, so the visits go to this static
// list. It is shared by all cases, and the loop must clear it before each call.
std::vector<PageVisit>& PageVisits()
{
    static std::vector<PageVisit> visits;
    return visits;
}

int32_t RecordPageVisit(int32_t page, bool scroll)
{
    PageVisits().push_back(PageVisit{page, scroll});
    return 1;
}

}  // namespace

TEST_F(PlugInScoreQueries, PageViewGoesToTheMeasuresPageOnlyForMeasuresOfTheDocument)
{
    ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
    // The services in place come back however the test ends.
    struct Installed {
        // Members are initialised in the order they are declared, so kept has to stay ahead of
        // recording, which copies from it and then differs in goToPage alone.
        const ViewServices* kept = &GetViewServices();
        ViewServices recording = *kept;
        Installed()
        {
            recording.goToPage = RecordPageVisit;
            SetViewServices(&recording);
        }
        ~Installed() { SetViewServices(kept); }
    } installed;
    struct Case {
        int16_t measure;
        int16_t staff;
        size_t visits;  // 0: nothing happens
        bool scroll;
    };
    // The score has four measures, so 5 is the first number past the end, while 0 and -3 lie
    // before the start. Staff 0 and staff -1 name no particular staff, and the page is then shown
    // with scrolling.
    const Case cases[] = {
        {0, 0, 0, false}, {-3, 1, 0, false}, {5, 0, 0, false}, {5, 2, 0, false},
        {2, 0, 1, true},  {4, -1, 1, true},
        // A staff not on the screen: the page first, without scrolling.
        {3, 1, 1, false},
    };
    for (const Case& c : cases) {
        PageVisits().clear();
        SX_ScrollTo(c.measure, c.staff, kVersion);
        // A wrong count has to end the test here, since the next check reads the first visit and
        // the list might be empty.
        ASSERT_EQ(PageVisits().size(), c.visits) << "measure " << c.measure << " staff " << c.staff;
        if (c.visits) {
            EXPECT_EQ(PageVisits()[0].scroll, c.scroll) << "measure " << c.measure << " staff " << c.staff;
        }
    }
}

TEST_F(PlugInScoreQueries, OnlyShownLayersAreReportedShown)
{
    EXPECT_EQ(SX_GetShowLayer(0, kVersion), 1) << "the current layer is always shown";
    EXPECT_EQ(SX_GetShowLayer(7, kVersion), 0);
}

}  // namespace plugin_score_queries_test
