// The work entries, layout and the document options hand up: installed in
// every program that links the engine, routed to the layers that own it,
// and harmless where a hook is missing.
#include <gtest/gtest.h>

#include <utility>

#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/midifile/notatable_piece.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/records/timesig.h"

namespace entry_layout_hooks_test {

namespace {

// Each hook is set when the engine is linked: the installer is kept by the
// engine's link, not by whatever else a program happens to call.
TEST(EntryLayoutHooks, EveryHookIsInstalledInAProgramThatLinksTheEngine)
{
    const EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    const std::pair<const char*, bool> installed[] = {
        {"tieRemoved", hooks.tieRemoved != nullptr},
        {"clearHandleSelections", hooks.clearHandleSelections != nullptr},
        {"findPageObjectPlacement", hooks.findPageObjectPlacement != nullptr},
        {"drawnEntryVDUs", hooks.drawnEntryVDUs != nullptr},
        {"drawnMeasureWidth", hooks.drawnMeasureWidth != nullptr},
        {"screenPixelsPerInch", hooks.screenPixelsPerInch != nullptr},
        {"updateLyricSmartShapes", hooks.updateLyricSmartShapes != nullptr},
        {"updateAllExprAssigns", hooks.updateAllExprAssigns != nullptr},
        {"restoreHiddenStavesInSystems", hooks.restoreHiddenStavesInSystems != nullptr},
        {"beginBusyProgress", hooks.beginBusyProgress != nullptr},
        {"updateBusyProgress", hooks.updateBusyProgress != nullptr},
        {"endBusyProgress", hooks.endBusyProgress != nullptr},
        {"firstNotatablePiece", hooks.firstNotatablePiece != nullptr},
        {"saveGridAndGuides", hooks.saveGridAndGuides != nullptr},
        {"resetGridAndGuides", hooks.resetGridAndGuides != nullptr},
        {"loadGridAndGuides", hooks.loadGridAndGuides != nullptr},
        {"resetRawTextCache", hooks.resetRawTextCache != nullptr},
        {"takeLibraryLayoutFieldsFromDocument", hooks.takeLibraryLayoutFieldsFromDocument != nullptr},
        {"playbackClockResolution", hooks.playbackClockResolution != nullptr},
    };
    for (const auto& [name, set] : installed)
        EXPECT_TRUE(set) << name;
}

// Through the hooks the lower layers get the owners' answers.
TEST(EntryLayoutHooks, TheLowerLayersGetTheOwnersAnswers)
{
    EXPECT_EQ(PlaybackClockResolution(), StvMidiBinding::StvResoMIDI());

    TIMESIG common;
    TIMESIG::SetDefault(&common);
    const struct {
        int32_t start, end;
        bool dots;
        int restMode;
    } spans[] = {
        {0, 4096, true, 0},    // the whole measure
        {512, 4096, true, 0},  // from off the first beat
        {1024, 3584, false, 1},
        {256, 768, true, 1},
    };
    for (const auto& span : spans)
        EXPECT_EQ(NotatablePieceOfSpan(span.start, span.end, 4096, common, span.dots, span.restMode),
                  FirstNotatablePiece(span.start, span.end, 4096, common, span.dots, span.restMode))
            << span.start << ".." << span.end;
}

// A program without the layers above (hooks cleared) edits on: nothing is
// reported stale, a long edit is never broken off, nothing is drawn or
// placed, and the clock runs at the rate without a driver.
TEST(EntryLayoutHooks, WithoutTheHooksTheCallsDoNothingAndAnswerTheQuietValues)
{
    EntryLayoutHooks& hooks = GetEntryLayoutHooks();
    const EntryLayoutHooks saved = hooks;
    hooks = EntryLayoutHooks{};

    RemoveTieReport(1, 2, 3, 1, 4, 5);
    ClearHandleSelections(true);
    UpdateExpressionCopiesForStaffLists();
    SaveGridAndGuidesOptions();
    ResetGridAndGuidesOptions();
    LoadGridAndGuidesOptions();
    ResetRawTextPositions();
    TakeLibraryLayoutFieldsFromDocument();
    int32_t x = 11, y = 12;
    EXPECT_FALSE(FindPagePlacement(1, &x, &y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    int32_t width = 500;
    EXPECT_FALSE(GetDrawnMeasureWidth(1, 1, &width));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(GetScreenPixelsPerInch(), 0);
    EXPECT_FALSE(UpdateLyricExtensionsAndHyphens(true, true, 0, false, false));
    EXPECT_EQ(RestoreHiddenStavesOfSystems(1, 0, true, 1, 1), 0);
    BeginBusyProgress(nullptr, nullptr, 10);
    EXPECT_TRUE(UpdateBusyProgress(nullptr, 0, 1, 1, 1, 0));
    EndBusyProgress(nullptr, true);
    TIMESIG common;
    TIMESIG::SetDefault(&common);
    EXPECT_EQ(NotatablePieceOfSpan(0, 1024, 4096, common, true, 0), 0);
    EXPECT_EQ(PlaybackClockResolution(), 1000u);

    hooks = saved;
}

}  // namespace

}  // namespace entry_layout_hooks_test
