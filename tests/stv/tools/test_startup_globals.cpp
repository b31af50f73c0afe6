/*
 * Puts other values into the program's shared start-up objects, calls SetStartupGlobals and checks
 * that the start values are back. Where a test changes an object, it does so before the call,
 * since otherwise the check would also pass on an object that was not reset. Constructors are
 * checked apart from this, on local or temporary objects that the call does not touch.
 */
#include <gtest/gtest.h>

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/tools/startup_globals.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/graphics/print_job.h"
#include "velmar/playback/play_state.h"

namespace {

TEST(StartupGlobals, ThePostScriptContextStartsWithTheDefaultPenAndNoFile)
{
    const EGraphicsContextPostScript fresh;
    EXPECT_FLOAT_EQ(fresh.pen.width, 1.84375f);
    EXPECT_EQ(fresh.pen.mode, 0u);
    EXPECT_EQ(fresh.outputFile.handle, HANDLE(0));
    EXPECT_EQ(fresh.enabled, 1);

    // 5.0 differs from the constructor's 1.84375, so the width below can only come from the reset.
    PostScriptGraphicsContext.pen.width = 5.0f;
    SetStartupGlobals();
    EXPECT_FLOAT_EQ(PostScriptGraphicsContext.pen.width, 1.84375f);
    EXPECT_EQ(PostScriptGraphicsContext.outputFile.handle, HANDLE(0));
}

TEST(StartupGlobals, MeasureSpacingDistancesReadTheirStartValues)
{
    GetMeasSpacingOpts().SetFrontSpace(99);
    SetStartupGlobals();
    const MeasSpacingOpts& o = GetMeasSpacingOpts();
    EXPECT_EQ(o.GetFrontSpace(), 36);
    EXPECT_EQ(o.GetBackSpace(), 0);
    EXPECT_EQ(o.GetThirdSpace(), 24);
    // Listed to match expected[] by index, with ClefSpace3, ClefSpace4 and KeySpace4 after the
    // time spaces. Index 12 is FrontSpace (36) and index 15 is LastSpace (-12). A failure prints
    // the index, so both arrays must keep the same order.
    const int16_t words[] = {o.ClefSpace1, o.ClefSpace2, o.KeySpace1, o.KeySpace2, o.KeySpace3, o.TimeSpace1,
                             o.TimeSpace2, o.TimeSpace3, o.TimeSpace4, o.ClefSpace3, o.ClefSpace4, o.KeySpace4,
                             o.FrontSpace, o.BackSpace, o.ThirdSpace, o.LastSpace};
    const int16_t expected[] = {24, 0, 24, 0, 12, 24, 12, 24, 12, 0, 0, 0, 36, 0, 24, -12};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
}

TEST(StartupGlobals, SimpleEntryStartsOnTheEighthNoteAtTheFirstMeasure)
{
    // 2048 is four eighth notes of 512, and measure 7 is not the first, so neither value can pass
    // for a start value.
    GetSimpleEntryState().duration = 2048;
    GetSimpleEntryCaret().measure = 7;
    SetStartupGlobals();
    const SimpleEntryState& state = GetSimpleEntryState();
    EXPECT_NE(state.flags & kSimpleNoteDuration, 0u);
    EXPECT_EQ(state.duration, 512);
    EXPECT_EQ(state.lastDurationCommand, 33106);
    EXPECT_EQ(state.notationKind, 1);
    const SimpleEntryCaret& caret = GetSimpleEntryCaret();
    EXPECT_EQ(caret.staff, 1);
    EXPECT_EQ(caret.measure, 1);
    EXPECT_EQ(caret.position, 0);
    EXPECT_EQ(caret.verticalStep, 4);
    // These two start at -1, so merely filling the caret with zeros would not satisfy the test.
    EXPECT_EQ(caret.pendingFret, -1);
    EXPECT_EQ(caret.crosshairTracker, -1);
    EXPECT_EQ(caret.visible, 0);
    EXPECT_EQ(caret.active, 0);
}

TEST(StartupGlobals, TheSpacingOptionSetsHoldTheirFlagWords)
{
    const MusicSpacingOptions& factory = FactoryMusicSpacingOptions.options;
    EXPECT_EQ(factory.flags, 0x4A67);
    EXPECT_EQ(factory.byte, 0);
    EXPECT_EQ(FactoryMusicSpacingOptions.value1, 12);
    EXPECT_EQ(FactoryMusicSpacingOptions.value2, 84);
    EXPECT_EQ(FactoryMusicSpacingOptions.value3, 2);
    // The factory set above is read before the call, while the default set is cleared and must be
    // refilled. The two flag words differ in 0x0204: 0x4A67 against 0x4863.
    DefaultMusicSpacingOptions.flags = 0;
    SetStartupGlobals();
    EXPECT_EQ(DefaultMusicSpacingOptions.flags, 0x4863);
    EXPECT_EQ(DefaultMusicSpacingOptions.byte, 1);
    const int32_t words[] = {2, 360, 1800, 12, 48};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DefaultMusicSpacingOptions.words[i], words[i]);
    EXPECT_EQ(DefaultMusicSpacingOptions.duration, 1024);
    EXPECT_EQ(DefaultMusicSpacingOptions.width, 84);
    EXPECT_FLOAT_EQ(DefaultMusicSpacingOptions.ratio, 1.618f);

    // The kind and status arguments pick their bits.
    MusicSpacingFlagArgs args;
    // With the numeric arguments zero, the flag word comes from args alone. Bit 8 (0x100) is
    // missing from 0x8080 while bit8Off is true and present in 0x2100 once it is false.
    args.bit8Off = true;
    args.kind = 2;
    args.status = 0;
    EXPECT_EQ(MusicSpacingOptions(0, 0, 0, 0, 0, args, 0, 0, 0, 0.0f).flags, 0x8080);
    args.bit8Off = false;
    args.kind = 0;
    args.status = 2;
    EXPECT_EQ(MusicSpacingOptions(0, 0, 0, 0, 0, args, 0, 0, 0, 0.0f).flags, 0x2100);
}

TEST(StartupGlobals, ThePlayStateListsStartEmptyAndNoPrintJobIsUnderWay)
{
    // A non-empty list and two non-zero counters show that the call empties and clears them.
    GetPlayState().staffNumbers.SetCount(3);
    GetPlayState().soloCount = 2;
    PrintJobStatus.pagesDone = 4;
    SetStartupGlobals();
    const PlayState& play = GetPlayState();
    EXPECT_EQ(play.routes.GetCount(), 0);
    EXPECT_EQ(play.routeSwing.GetCount(), 0);
    EXPECT_EQ(play.channels.GetCount(), 0);
    EXPECT_EQ(play.staves.GetCount(), 0);
    EXPECT_EQ(play.staffNumbers.GetCount(), 0);
    EXPECT_EQ(play.specIndex.GetCount(), 0);
    EXPECT_EQ(play.staffSpecs.GetCount(), 0);
    EXPECT_EQ(play.audioSpecs.GetCount(), 0);
    EXPECT_EQ(play.soloCount, 0);
    EXPECT_EQ(PrintJobStatus.pagesDone, 0);
    EXPECT_EQ(PrintJobStatus.status, 0);
    EXPECT_EQ(PrintJobStatus.abortDialog, nullptr);
}

}  // namespace
