/*
 * Runs ApplyCurrentStyle from end to end against the fake host, with hooks on single passes to
 * record which were reached, in what order and over what region. A run reads the style and
 * preferences and may ask about shared MIDI channels; past that question it clears earlier tempo
 * and MIDI data, loads, interprets and writes, and it empties the model at the end. Hooks, plug-in
 * state and the Escape key are shared by the whole process, so the fixture sets them up and takes
 * hooks and key back. Resetting the fake host leaves that plug-in state alone, which lets a test
 * check what survives between two runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kinetica/fake_sx_host.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/kn_file.h"
#include "win32/winuser.h"

namespace test_interpretation_run {

using kinetica::Tag4;

// What the load hook saw of the model.
struct Seen {
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int32_t noteCapacity = 0;
    int32_t loads = 0;
};
// Filled while the run is under way, because the model is emptied before ApplyCurrentStyle
// returns.
Seen g_seen;

bool RecordLoad()
{
    const kinetica::InterpretationModel& model = kinetica::Model();
    g_seen.firstSlot = model.FirstSlot();
    g_seen.lastSlot = model.LastSlot();
    g_seen.firstMeasure = model.FirstMeasure();
    g_seen.lastMeasure = model.LastMeasure();
    g_seen.noteCapacity = model.notes.Capacity();
    ++g_seen.loads;
    return true;
}

// 1 stands for the fermata pass, 2 for the writing pass.
std::vector<int> g_passOrder;

bool RecordFermatas()
{
    g_passOrder.push_back(1);
    return true;
}

bool RecordWriter()
{
    g_passOrder.push_back(2);
    return true;
}

void AllSustaining(int16_t, kinetica::StaffPlaybackAttributes& out)
{
    // Marks whichever staff is asked about as sustaining; without this bit on the first staff the
    // question about shared channels is not raised.
    out.instrumentBits |= kinetica::kInstrumentSustaining;
}

class InterpretationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen = Seen{};
        g_passOrder.clear();
        // Stands in for the pass that loads the score; the two tests with 32767 measures and
        // staves set it back to null so that entries are read.
        kinetica::SetPassHook(kinetica::Pass::LoadScore, RecordLoad);
        kinetica::SetStaffAttributesReader(nullptr);
        // A ticked message box clears a permission bit and changes the preferences, so both have
        // to be renewed or one test's answer would silence the question in the next.
        kinetica::State().messagePermissions = 0xFFFF;
        kinetica::State().preferences = kinetica::RunPreferences{};
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
    }
    void TearDown() override
    {
        // Goes over the whole range and not just the hook set in SetUp, since tests add hooks of
        // their own.
        for (int p = 0; p < int(kinetica::Pass::Count); ++p)
            kinetica::SetPassHook(kinetica::Pass(p), nullptr);
        kinetica::SetStaffAttributesReader(nullptr);
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
    }

    // A score with staves sharing channel 0 and entries everywhere.
    static fake_sx_host::Host& SharedChannelScore()
    {
        // This renews the host but not kinetica::State, so a second call within a test acts as
        // another run in the same session, with the earlier answers still in force.
        fake_sx_host::Host& host = fake_sx_host::Reset(2, 2);
        fake_sx_host::PutStyleRecord(2, 0);
        fake_sx_host::SetStaffChannel(1, 0);
        fake_sx_host::SetStaffChannel(2, 0);
        for (int16_t m = 1; m <= 2; ++m) {
            host.frameHolders[{m, 1}] = {1, 0, 0, 0};
            host.frameHolders[{m, 2}] = {2, 0, 0, 0};
        }
        kinetica::SetStaffAttributesReader(AllSustaining);
        return host;
    }
};

void SetPlaybackEnd(int16_t measure)
{
    std::vector<uint8_t> record(12, 0);
    // The playback end is a 16-bit measure number at offset 4.
    std::memcpy(record.data() + 4, &measure, 2);
    fake_sx_host::PutRecord(Tag4('o', 't', '3', '7'), fake_sx_host::OtherKey(-2, 0), record);
}

TEST_F(InterpretationRun, ASelectionIsStillInterpretedOverTheWholeScoreToThePlaybackEnd)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(3, 8);
    fake_sx_host::PutStyleRecord(2, 0);
    host.selection.start = stvabi::MusicPoint{0, 2, 3, 0};
    host.selection.end = stvabi::MusicPoint{0, 2, 4, 0};
    SetPlaybackEnd(6);
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(g_seen.loads, 1);
    EXPECT_EQ(g_seen.firstSlot, 1);
    EXPECT_EQ(g_seen.lastSlot, 3);
    EXPECT_EQ(g_seen.firstMeasure, 1);
    // The score has 8 measures; the playback end of 6 cuts the region short, while the selection
    // does not.
    EXPECT_EQ(g_seen.lastMeasure, 6);
    EXPECT_EQ(g_seen.noteCapacity, 2048);
    EXPECT_EQ(kinetica::Model().CellCount(), 1) << "emptied at the end";
}

TEST_F(InterpretationRun, APlaybackEndOutsideTheScoreGoesToTheLastMeasure)
{
    // A playback end past the score and one below measure 1 are treated alike, as no limit. 0x7FFF
    // is also what PlaybackEndMeasure answers when there is no record.
    for (int16_t end : {int16_t(0x7FFF), int16_t(20), int16_t(0)}) {
        fake_sx_host::Reset(1, 8);
        fake_sx_host::PutStyleRecord(2, 0);
        SetPlaybackEnd(end);
        kinetica::ApplyCurrentStyle();
        EXPECT_EQ(g_seen.lastMeasure, 8) << end;
    }
}

TEST_F(InterpretationRun, ProgressShowsOneHundredAndStaysThere)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    kinetica::State().progressWindow = reinterpret_cast<HWND>(uintptr_t(0x7000 + 106));
    EXPECT_TRUE(kinetica::ProgressTick(0));
    // Amounts add up on a scale of 1000, so ten times 100 is 100 percent. The 50 and 300 that
    // follow are capped: nothing new is drawn and the opacity stays at its end value.
    for (int i = 0; i < 10; ++i)
        kinetica::ProgressTick(100);
    ASSERT_FALSE(host.numbers.empty());
    EXPECT_EQ(host.numbers.back(), std::make_pair(1081, 100));
    const size_t shown = host.numbers.size();
    kinetica::ProgressTick(50);
    kinetica::ProgressTick(300);
    EXPECT_EQ(host.numbers.size(), shown) << "no redraw while the percentage stays";
    EXPECT_FLOAT_EQ(kinetica::State().progressOpacity, 0.40f);
    // The fixture does not clear this handle, so a later test would inherit it.
    kinetica::State().progressWindow = nullptr;
}

TEST_F(InterpretationRun, OpacityRisesToTheMiddleAndFallsAgain)
{
    EXPECT_FLOAT_EQ(kinetica::ProgressOpacity(0), 0.40f);
    EXPECT_FLOAT_EQ(kinetica::ProgressOpacity(50), 0.90f);
    EXPECT_FLOAT_EQ(kinetica::ProgressOpacity(100), 0.40f);
    // A straight rise would give 0.65 here, so the curve climbs faster at the start than towards
    // the middle.
    EXPECT_FLOAT_EQ(kinetica::ProgressOpacity(25), 0.77f);
}

TEST_F(InterpretationRun, TheProgressWindowTakesItsOpacityAsAlpha)
{
    fake_sx_host::Reset(1, 1);
    // A real window is needed because the alpha is read back through the Windows call. It is
    // created without WS_VISIBLE and without WS_EX_LAYERED, so the ticks must both show it and
    // make it layered; GetLayeredWindowAttributes fails on a window that is not.
    HWND window = CreateWindowExA(0, "Static", "progress", WS_POPUP, 0, 0, 200, 80, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    kinetica::State().progressWindow = window;
    // Alpha is opacity times 255: 0.40 gives 102, and 0.90 gives 229.5, which becomes 229. The
    // amounts total 0, 500 and 1000, that is 0, 50 and 100 percent.
    const std::pair<float, int> steps[] = {{0, 102}, {500, 229}, {500, 102}};
    for (const auto& [amount, alpha] : steps) {
        kinetica::ProgressTick(amount);
        BYTE seen = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &seen, nullptr));
        EXPECT_EQ(seen, alpha) << amount;
    }
    EXPECT_TRUE(IsWindowVisible(window));
    kinetica::State().progressWindow = nullptr;
    DestroyWindow(window);
}

TEST_F(InterpretationRun, TheRunShowsItsProgressWindowAndClosesIt)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(2, 2);
    fake_sx_host::PutStyleRecord(2, 0);
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(fake_sx_host::CountLog("dialog:106"), 1);
    EXPECT_EQ(fake_sx_host::CountLog("endDialog:106"), 1);
    EXPECT_EQ(kinetica::State().progressWindow, nullptr);
    const bool stepShown = std::any_of(host.texts.begin(), host.texts.end(), [](const auto& t) {
        return t.first == 1082 && t.second == "Retrieving note data...";
    });
    EXPECT_TRUE(stepShown);
}

TEST_F(InterpretationRun, StylesZeroAndOneInterpretNothing)
{
    // These styles answer true without a load or a dialog: having nothing to interpret is not a
    // failure.
    for (int16_t style : {int16_t(0), int16_t(1)}) {
        fake_sx_host::Reset(1, 2);
        fake_sx_host::PutStyleRecord(style, 0);
        EXPECT_TRUE(kinetica::ApplyCurrentStyle());
        EXPECT_EQ(g_seen.loads, 0);
        EXPECT_EQ(fake_sx_host::CountLog("dialog:"), 0);
    }
}

TEST_F(InterpretationRun, EarlierTempoAndMidiDataOfTheRegionAreRemoved)
{
    fake_sx_host::Reset(2, 3);
    fake_sx_host::PutStyleRecord(2, 0);
    fake_sx_host::PutRecord(Tag4('o', 't', 'A', 'C'), fake_sx_host::OtherKey(2, 0), std::vector<uint8_t>(12, 1));
    fake_sx_host::PutRecord(Tag4('d', 't', 'M', 'E'), fake_sx_host::DetailKey(1, 3, 0), std::vector<uint8_t>(10, 1));
    // Staff 2 in measure 3: the program takes the measure first.
    fake_sx_host::PutRecord(Tag4('d', 't', 'M', 'E'), fake_sx_host::DetailKey(2, 3, 0), std::vector<uint8_t>(10, 1));
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    // Tempo data is deleted once per measure, 3 calls, and MIDI data once per staff and measure, 2
    // x 3 = 6, whether or not a record is there.
    EXPECT_EQ(fake_sx_host::CountLog("deleteTempo:"), 3);
    EXPECT_EQ(fake_sx_host::CountLog("deleteMidi:"), 6);
    EXPECT_FALSE(fake_sx_host::HasRecord(Tag4('o', 't', 'A', 'C'), fake_sx_host::OtherKey(2, 0)));
    EXPECT_FALSE(fake_sx_host::HasRecord(Tag4('d', 't', 'M', 'E'), fake_sx_host::DetailKey(1, 3, 0)));
    // Swapped numbers would ask for staff 3 in measure 2 and leave this record behind.
    EXPECT_FALSE(fake_sx_host::HasRecord(Tag4('d', 't', 'M', 'E'), fake_sx_host::DetailKey(2, 3, 0)));
}

TEST_F(InterpretationRun, TempoModeNoEffectKeepsTheTempoRecordsAndSkipsTheTempoPasses)
{
    fake_sx_host::Reset(1, 3);
    fake_sx_host::PutStyleRecord(2, 0);
    std::vector<uint8_t> style = fake_sx_host::GetRecord(Tag4('O', 3, 'k', 'n'), fake_sx_host::OtherKey(1, 0));
    const uint32_t options = kinetica::kOptionFermatas;
    // The options are the first four bytes of the style record. Fermatas are switched on so that a
    // 1 absent from the pass order is due to the tempo mode and not to the option.
    std::memcpy(style.data(), &options, 4);
    fake_sx_host::PutRecord(Tag4('O', 3, 'k', 'n'), fake_sx_host::OtherKey(1, 0), style);
    kinetica::SetPassHook(kinetica::Pass::InterpretFermatas, RecordFermatas);
    kinetica::SetPassHook(kinetica::Pass::WritePerformanceData, RecordWriter);
    // The mode comes from the preference set the document carries.
    kinetica::PrefSet set;
    set.settings.tempoMode = kinetica::kModeNoEffect;
    kinetica::AttachPrefSetToDocument(set);
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(kinetica::State().preferences.tempoMode, kinetica::kModeNoEffect);
    EXPECT_EQ(fake_sx_host::CountLog("deleteTempo:"), 0);
    EXPECT_EQ(fake_sx_host::CountLog("deleteMidi:"), 3);
    EXPECT_EQ(g_passOrder, std::vector<int>{2});

    fake_sx_host::Reset(1, 3);
    // Reset dropped the style record and the attached set, so both have to be stored again before
    // the second run.
    fake_sx_host::PutRecord(Tag4('O', 3, 'k', 'n'), fake_sx_host::OtherKey(1, 0), style);
    g_passOrder.clear();
    set.settings.tempoMode = 1;
    kinetica::AttachPrefSetToDocument(set);
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    // The inner parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((g_passOrder), (std::vector<int>{1, 2}));
}

TEST_F(InterpretationRun, NoWithTheBoxTickedEndsTheRunAndIsNotAskedAgain)
{
    fake_sx_host::Host& host = SharedChannelScore();
    // 2 answers No and 3 answers Yes. Declining still returns true, and since the question comes
    // before any deletion, earlier performance data is left as it was.
    host.messageButton = 2;
    host.messageBoxTicked = true;
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(host.messagesShown, 1);
    EXPECT_EQ(g_seen.loads, 0);
    EXPECT_EQ(fake_sx_host::CountLog("deleteTempo:"), 0);
    EXPECT_TRUE(kinetica::State().preferences.listOptions & kinetica::kNeverShowMessages);
    EXPECT_EQ(kinetica::State().messagePermissions & 1, 0);
    const bool questionShown = std::any_of(host.texts.begin(), host.texts.end(), [](const auto& t) {
        return t.first == 1085 && t.second.find("sharing the same MIDI channel") != std::string::npos;
    });
    EXPECT_TRUE(questionShown);

    fake_sx_host::Host& again = SharedChannelScore();
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(again.messagesShown, 0);
    // A question that is no longer asked counts as Yes: the run goes on to the load although the
    // last answer given was No.
    EXPECT_EQ(g_seen.loads, 1);
}

TEST_F(InterpretationRun, NoWithTheBoxTickedIsKeptInThePreferenceSetFile)
{
    kinetica_tests::ScratchFolder folder;
    fake_sx_host::Host& host = SharedChannelScore();
    host.dataFolder = folder.Path();
    host.messageButton = 2;
    host.messageBoxTicked = true;
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(host.messagesShown, 1);
    const std::vector<uint8_t> bytes = kinetica_tests::FileBytes(folder / "Kinetica/KN.dat");
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[12], 0x30);

    // A later load of the library (its permissions anew) still does not ask.
    fake_sx_host::Host& again = SharedChannelScore();
    // The new host has to be pointed at the same folder again. With the permission bits restored
    // below, silence must come from the kept preference and not from the cleared bit.
    again.dataFolder = folder.Path();
    kinetica::State().messagePermissions = 0xFFFF;
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(again.messagesShown, 0);
    EXPECT_EQ(g_seen.loads, 1);
}

TEST_F(InterpretationRun, YesContinuesAndNoWithoutTheBoxAsksNextTime)
{
    fake_sx_host::Host& host = SharedChannelScore();
    host.messageButton = 3;
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(host.messagesShown, 1);
    EXPECT_EQ(g_seen.loads, 1);

    fake_sx_host::Host& no = SharedChannelScore();
    no.messageButton = 2;
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    // The load count is not cleared between the runs, so a 1 here means that the declined run
    // added none.
    EXPECT_EQ(g_seen.loads, 1);
    fake_sx_host::Host& third = SharedChannelScore();
    kinetica::ApplyCurrentStyle();
    EXPECT_EQ(third.messagesShown, 1);
}

TEST_F(InterpretationRun, AFirstStaffThatDoesNotSustainRaisesNoQuestion)
{
    fake_sx_host::Host& host = SharedChannelScore();
    // This has to follow SharedChannelScore, which installs the sustaining reader.
    kinetica::SetStaffAttributesReader(nullptr);
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(host.messagesShown, 0);
    EXPECT_EQ(g_seen.loads, 1);
}

TEST_F(InterpretationRun, EscapeCancelsTheRunAndEmptiesTheModel)
{
    fake_sx_host::Reset(2, 2);
    fake_sx_host::PutStyleRecord(2, 0);
    kinetica::SetPassHook(kinetica::Pass::WritePerformanceData, RecordWriter);
    // The key is down before the run starts, so the run stops ahead of the load and, unlike after
    // a No, answers false. An emptied model still counts its dummy cell and its reserved note,
    // hence the two ones below.
    StvSetAsyncKeyState(VK_ESCAPE, TRUE);
    EXPECT_FALSE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(g_seen.loads, 0);
    EXPECT_TRUE(g_passOrder.empty());
    EXPECT_EQ(kinetica::Model().CellCount(), 1);
    EXPECT_EQ(kinetica::Model().notes.count, 1);
}

TEST_F(InterpretationRun, AScoreWithoutStavesIsNotInterpreted)
{
    fake_sx_host::Reset(0, 2);
    fake_sx_host::PutStyleRecord(2, 0);
    EXPECT_FALSE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(g_seen.loads, 0);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// A run over such a score, with every interpretation option on, reads the
// notes of its last measure and ends.
TEST_F(InterpretationRun, AScoreOfThirtyTwoThousandSevenHundredAndSixtySevenMeasuresIsInterpretedToItsEnd)
{
    constexpr int16_t kLastMeasure = 0x7FFF;
    fake_sx_host::Host& host = fake_sx_host::Reset(1, kLastMeasure);
    fake_sx_host::PutStyleRecord(2, 0xFFFFFFFF);
    ASSERT_EQ(kinetica::ExtensionInit(nullptr, nullptr), 1);
    kinetica::SetPassHook(kinetica::Pass::LoadScore, nullptr);
    // Two listed values and no counter: an int16_t loop running up to and including 0x7FFF would
    // not end. Holders are keyed by measure and staff, frames by staff and measure. The other
    // measures have no notes.
    for (int16_t m : {int16_t(kLastMeasure - 1), kLastMeasure}) {
        host.frameHolders[{m, 1}] = {1, 0, 0, 0};
        host.frames[{1, m, 0}].entries = {fake_sx_host::Entry(0, 0, 2048, {0}), fake_sx_host::Entry(0, 2048, 2048, {2})};
    }
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    EXPECT_EQ(fake_sx_host::CountLog("deleteTempo:"), kLastMeasure) << "every measure's tempo records";
    for (const stvabi::EXENTRY& e : host.frames[{1, kLastMeasure, 0}].entries)
        EXPECT_NE(e.ef & kinetica::kEntrySeen, 0u) << "the last measure's notes were read";
    EXPECT_EQ(kinetica::Model().CellCount(), 1) << "emptied at the end";
}

// Staff numbers are 16 bits too: a score of 32767 staves is read and
// interpreted staff by staff, and the run ends.
TEST_F(InterpretationRun, AScoreOfThirtyTwoThousandSevenHundredAndSixtySevenStavesIsInterpretedToItsEnd)
{
    constexpr int16_t kLastStaff = 0x7FFF;
    fake_sx_host::Host& host = fake_sx_host::Reset(kLastStaff, 1);
    fake_sx_host::PutStyleRecord(2, 0xFFFFFFFF);
    ASSERT_EQ(kinetica::ExtensionInit(nullptr, nullptr), 1);
    kinetica::SetPassHook(kinetica::Pass::LoadScore, nullptr);
    // Notes at both ends of the staff range are enough to show that the run gets from the first
    // staff to the last; the staves between stay empty. Measure and staff again change places
    // between the two keys.
    for (int16_t staff : {int16_t(1), kLastStaff}) {
        host.frameHolders[{1, staff}] = {1, 0, 0, 0};
        host.frames[{staff, 1, 0}].entries = {fake_sx_host::Entry(0, 0, 2048, {0}), fake_sx_host::Entry(0, 2048, 2048, {2})};
    }
    EXPECT_TRUE(kinetica::ApplyCurrentStyle());
    for (const stvabi::EXENTRY& e : host.frames[{kLastStaff, 1, 0}].entries)
        EXPECT_NE(e.ef & kinetica::kEntrySeen, 0u) << "the last staff's notes were read";
    EXPECT_EQ(kinetica::Model().CellCount(), 1) << "emptied at the end";
}

}  // namespace test_interpretation_run
