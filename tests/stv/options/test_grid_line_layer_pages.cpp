// The grids and guides, lines and curves and layer pages driven by messages
// in their sheet: a spacing or count of 0 keeps the old values and one
// spacing sets both; rulers are shown, never hidden; the resolution held to
// 1..128 and its preset buttons; a float changed by less than 2^-23 opens
// no edit; the layer shown switches keeping the edits made, and OK saves
// all four layers as one step. The plain layer editor and the layer switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "option_page_sheet.h"
#include "stv/dialogs/editing_layer_switch.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/grids_guides_page.h"
#include "stv/options/layer_options_page.h"
#include "stv/options/lines_curves_page.h"
#include "stv/options/option_record_words.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/dialogs/dialog_items.h"

namespace grid_line_layer_pages_test {
namespace {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::PressCancel;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

using GridLineLayerPages = option_page_sheet::OptionPageSheet;

// Setting a combo's selection from code sends no CBN_SELCHANGE, so the notification is sent by
// hand; without it the page would never learn of the choice. Positions count from 1: position 3 of
// the layer combo is layer 2.
void Choose(HWND page, int combo, int position)
{
    SetComboSel(page, combo, position);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, combo)));
}

// The high word comes first. It is widened to unsigned before the shift, since a high word of
// 0x8000 or more would otherwise be shifted into the sign bit of an int. {0, 1280} gives 1280 and
// {1, 0} gives 65536.
int32_t Join(const uint16_t words[2]) { return int32_t((uint32_t(words[0]) << 16) | words[1]); }

TEST_F(GridLineLayerPages, ZeroSpacingOrCountKeepsTheOldValuesAndOneSpacingSetsBoth)
{
    struct Case {
        const char* spacing;
        const char* count;
        int32_t spacing1;
        int32_t spacing2;
        int16_t countA;
        int16_t countB;
    };
    // A reference to the live settings, not a copy, so the values loaded again after OK are read
    // through the same name.
    GridSettingsBlock& b = GridAndGuides::Get().settings;
    // A spacing is stored as 64 times the figure typed. "12" turns 1280 and 1920 both into 768,
    // and "4" turns the counts 3 and 5 both into 4; "0" must leave all four as they were. The two
    // old values differ on purpose of the check: a page that copied one over the other would show.
    for (const Case& c : {Case{"0", "0", 64 * 20, 64 * 30, 3, 5}, Case{"12", "4", 64 * 12, 64 * 12, 4, 4}}) {
        SCOPED_TRACE(c.spacing);
        b.horizontalSpacing[0] = 0;
        b.horizontalSpacing[1] = 64 * 20;
        b.verticalSpacing[0] = 0;
        b.verticalSpacing[1] = 64 * 30;
        b.gridIntervalA = 3;
        b.gridIntervalB = 5;
        ASSERT_TRUE(SaveDocumentOptions());
        SCGridsAndGuidesPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kGridSpacingField, c.spacing);
            Type(window, kGridCountField, c.count);
            Click(window, kGridShowCheck);
            PressOk(sheet);
        });
        // Loading again drops what the page left in memory, so the expectations below test what
        // was saved.
        LoadDocumentOptions();
        EXPECT_EQ(Join(b.horizontalSpacing), c.spacing1);
        EXPECT_EQ(Join(b.verticalSpacing), c.spacing2);
        EXPECT_EQ(b.gridIntervalA, c.countA);
        EXPECT_EQ(b.gridIntervalB, c.countB);
    }
}

TEST_F(GridLineLayerPages, TheGridPageStoresItsSwitchesAndStylesAsOneStep)
{
    GridSettingsBlock& b = GridAndGuides::Get().settings;
    // A bit that none of the clicks below concerns. A page that wrote the whole flag word instead
    // of its own bit would lose it.
    b.guideFlags = kGuideFlagShowZone;
    b.gridLineStyle = 1;
    ASSERT_TRUE(SaveDocumentOptions());
    // Counted after the set-up has been saved, so that only the step made by OK is measured.
    const size_t before = History().size();
    SCGridsAndGuidesPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kGuideSnapCheck);
        Click(window, kGridSnapCheck);
        Choose(window, kGridStyleCombo, 3);
        Type(window, kGridDistanceField, "5");
        PressOk(sheet);
    });
    EXPECT_EQ(History().size(), before + 1);
    LoadDocumentOptions();
    EXPECT_EQ(b.guideFlags, kGuideFlagShowZone | kGuideFlagSnap) << "the other bits kept";
    EXPECT_EQ(b.snapToGrid, 1);
    EXPECT_EQ(b.gridLineStyle, 3);
    EXPECT_EQ(Join(b.snapDistance), 5 * 64);
    // One undo must take back every change of the page, and no load follows it: the live settings
    // themselves have to be put back.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(b.gridLineStyle, 1);
    EXPECT_EQ(b.guideFlags, kGuideFlagShowZone);
}

TEST_F(GridLineLayerPages, ChoosingTheStoredStyleAgainMarksNothing)
{
    GridAndGuides::Get().settings.gridLineStyle = 2;
    ASSERT_TRUE(SaveDocumentOptions());
    const size_t before = History().size();
    SCGridsAndGuidesPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // The page does get a CBN_SELCHANGE here although the style is the stored one, so it has
        // to compare the value and not take the message itself as a change.
        Choose(window, kGridStyleCombo, 2);
        PressOk(sheet);
    });
    EXPECT_FALSE(page.IsChanged());
    EXPECT_EQ(History().size(), before);
}

// The button is the one expected while the page is still open, the stored value the one expected
// after OK.
struct ResolutionCase {
    const char* typed;
    int checkedButton;
    int16_t stored;
};

TEST_F(GridLineLayerPages, TheResolutionIsHeldToItsLimitsAndShowsItsPreset)
{
    // The button shown is that of the smallest preset not below the held value: 1 shows 16, 20
    // shows 32 and 33 shows 64. Above the largest preset the 64 button stays, as for 500, which is
    // held to 128.
    for (const ResolutionCase& c : {ResolutionCase{"0", kCurvePreset16Radio, 1},
                                    ResolutionCase{"500", kCurvePreset64Radio, 128},
                                    ResolutionCase{"20", kCurvePreset32Radio, 20},
                                    ResolutionCase{"33", kCurvePreset64Radio, 33},
                                    ResolutionCase{"-5", kCurvePreset16Radio, 1}}) {
        SCOPED_TRACE(c.typed);
        SCLinesAndCurves page;
        bool checked = false;
        RunPage(page, [&](HWND sheet, HWND window) {
            Type(window, kCurveResolutionField, c.typed);
            // Read before OK is pressed, while the page's window still exists; the result is kept
            // outside the lambda for the check.
            checked = Checked(window, c.checkedButton);
            PressOk(sheet);
        });
        EXPECT_TRUE(checked);
        // Tested once as OK left it in memory and once more after a load, so that both the live
        // value and the saved one must be held to the limits.
        EXPECT_EQ(GetCurveResolution(), c.stored);
        LoadDocumentOptions();
        EXPECT_EQ(GetCurveResolution(), c.stored);
    }
}

TEST_F(GridLineLayerPages, APresetAlreadyInTheFieldMarksNothing)
{
    SetCurveResolution(32);
    ASSERT_TRUE(SaveDocumentOptions());
    SCLinesAndCurves page;
    // Starts as true so that the test fails if the steps below are never run.
    bool changedAfterSame = true;
    std::string after;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kCurvePreset32Radio);
        changedAfterSame = page.IsChanged();
        Click(window, kCurvePreset64Radio);
        after = Text(window, kCurveResolutionField);
        PressCancel(sheet);
    });
    EXPECT_FALSE(changedAfterSame);
    EXPECT_EQ(after, "64");
    // The click on 64 marked the page, and Cancel leaves that mark on.
    EXPECT_TRUE(page.IsChanged());
}

TEST_F(GridLineLayerPages, AFloatChangedByLessThanItsToleranceOpensNoEdit)
{
    const size_t before = History().size();
    SCLinesAndCurves page;
    const float stored = page.m_record.value6;
    // 5.0e-8 is below 2^-23, about 1.19e-7, so this counts as no change even though the page is
    // marked as changed on the next line. OnOK is called directly, without a sheet or window.
    page.m_record.value6 = stored + 5.0e-8f;
    page.m_changed = 1;
    page.OnOK();
    EXPECT_EQ(History().size(), before);
    EXPECT_FALSE(page.IsChanged());
    // The changed mark is off by now and is not set again, yet this OnOK must open an edit: the
    // comparison of the values decides, not the mark.
    page.m_record.value6 = stored + 0.5f;
    page.OnOK();
    EXPECT_EQ(History().size(), before + 1);
}

TEST_F(GridLineLayerPages, TheStaffLineWidthReachesTheDrawingWidthAndUndoes)
{
    const int16_t width = DocStaffLineWidth;
    SCLinesAndCurves page;
    RunPage(page, [&](HWND sheet, HWND window) {
        SetDlgItemMeasurementFixed(window, kStaffLineWidthField, width * 2, GetMeasurementUnit());
        // The page takes the field's new value on EN_CHANGE, so the message is sent explicitly
        // after the field is filled.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kStaffLineWidthField, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kStaffLineWidthField)));
        PressOk(sheet);
    });
    EXPECT_EQ(DocStaffLineWidth, width * 2);
    // The width lives both in the global and in this stored option word; a save that updated just
    // one of them would fail one of these two checks.
    EXPECT_EQ(LoadOptionWord(OptionWordAt{72, 0, 5}), width * 2);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocStaffLineWidth, width);
}


TEST_F(GridLineLayerPages, SwitchingTheLayerKeepsTheEditsAndOkSavesAllFour)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs p(layer);
        p.flag = 0;
        // Each layer starts with its own number as rest offset, so a value saved into the wrong
        // layer shows: layers 1 and 3 must still hold 1 and 3 at the end.
        p.restOffset = int16_t(layer);
        p.Save(layer);
    }
    // The page opens on the current layer, so the first click below belongs to layer 0.
    SetCurrentLayer(0);
    const size_t before = History().size();
    SCLayerOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kLayerFreezeStemsCheck);
        Choose(window, kLayerChoiceCombo, 3);
        Click(window, kLayerFloatingRestsCheck);
        Type(window, kLayerRestOffsetField, "-6");
        // Leaves layer 2 before OK. Its -6 is no longer in the fields then, so it must have been
        // taken over when the layer was switched.
        Choose(window, kLayerChoiceCombo, 1);
        PressOk(sheet);
    });
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_NE(LayerPrefs(0).flag & kLayerFreezeStems, 0);
    EXPECT_NE(LayerPrefs(2).flag & kLayerFloatingRests, 0);
    EXPECT_EQ(LayerPrefs(2).restOffset, -6);
    EXPECT_EQ(LayerPrefs(1).restOffset, 1);
    EXPECT_EQ(LayerPrefs(3).restOffset, 3);
    // The four layers were saved as one step, so a single undo brings layer 2 back from -6 to 2.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(LayerPrefs(2).restOffset, 2);
}

TEST_F(GridLineLayerPages, ALayerWithoutFrozenStemsLosesTheirDirectionAndTiesAndKeepsDisabledChecks)
{
    LayerPrefs p(0);
    // The stem direction and the ties are set without kLayerFreezeStems, and the last two flags
    // without kLayerOnlyWithOtherLayers, the flags they depend on.
    p.flag = kLayerFrozenStemUp | kLayerFreezeTies | kLayerSkipUnlessAsked | kLayerRestsOpposite;
    p.Save(0);
    SetCurrentLayer(0);
    SCLayerOptionsPage page;
    // Already cleared when the page is constructed, before any window exists.
    EXPECT_EQ(page.m_prefs[0].flag & (kLayerFrozenStemUp | kLayerFreezeTies), 0);
    bool skipEnabled = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        skipEnabled = IsWindowEnabled(GetDlgItem(window, kLayerSkipAloneCheck)) != FALSE;
        // An unrelated box is clicked so that OK has a change to save; the layer's whole flag word
        // is then written from the boxes.
        Click(window, kLayerSpacedCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(skipEnabled);
    const uint16_t flag = LayerPrefs(0).flag;
    EXPECT_EQ(flag & (kLayerFrozenStemUp | kLayerFreezeTies), 0);
    EXPECT_EQ(flag & kLayerOnlyWithOtherLayers, 0);
    // Shown disabled without "only where other layers have music", its two boxes still read back unchecked
    // (they were never shown checked).
    EXPECT_EQ(flag & (kLayerSkipUnlessAsked | kLayerRestsOpposite), 0);
}

// Each box of the page, its label and the flag of the layer's options it
// sets: what the drawing (frozen stems and ties, floating rests, the
// other-layers test), spacing, playback and the display of layers read.
struct LayerBoxCase {
    int item;
    const char* label;
    uint16_t flag;
};
// Rows are matched by item, so their order is free. A box added to the page needs a row here, or
// the size check in the test below fails.
const LayerBoxCase kLayerBoxCases[] = {
    {kLayerFreezeStemsCheck, "Freeze stems", kLayerFreezeStems},
    {kLayerFreezeTiesCheck, "Freeze ties too", kLayerFreezeTies},
    {kLayerFloatingRestsCheck, "Adjust floating rests by", kLayerFloatingRests},
    {kLayerOnlyWithOthersCheck, "Only where other layers have music", kLayerOnlyWithOtherLayers},
    {kLayerSkipAloneCheck, "Not where this layer is laid out alone", kLayerSkipUnlessAsked},
    {kLayerRestsOppositeCheck, "Rests opposite other layers", kLayerRestsOpposite},
    {kLayerHideCheck, "Hide when not current", kLayerHiddenWhenNotCurrent},
    {kLayerPlaysCheck, "Play back this layer", kLayerPrefsPlays},
    {kLayerSpacedCheck, "Space this layer with the others", kLayerTakesPart},
};

TEST_F(GridLineLayerPages, EachLayerBoxSetsTheFlagItsLabelNamesAndNoOther)
{
    const auto boxes = LayerOptionBoxes();
    ASSERT_EQ(boxes.size(), std::size(kLayerBoxCases));
    for (const LayerBoxCase& c : kLayerBoxCases) {
        const auto found = std::find_if(boxes.begin(), boxes.end(),
                                        [&](const LayerOptionBox& box) { return box.item == c.item; });
        // Must stop the test here, since the next line reads through the iterator.
        ASSERT_NE(found, boxes.end()) << c.label;
        EXPECT_EQ(found->flag, c.flag) << c.label;
    }
    // Frozen stems and the other-layers test on, so that every box takes
    // clicks; the stem direction (up) stays as it is.
    const uint16_t start = kLayerFreezeStems | kLayerFrozenStemUp | kLayerOnlyWithOtherLayers;
    for (const LayerBoxCase& c : kLayerBoxCases) {
        SCOPED_TRACE(c.label);
        LayerPrefs p(1);
        // Written anew for each box, so that no click carries over into the next case.
        p.flag = start;
        p.restOffset = 4;
        p.Save(1);
        SetCurrentLayer(1);
        SCLayerOptionsPage page;
        std::string label;
        RunPage(page, [&](HWND sheet, HWND window) {
            label = Text(window, c.item);
            Click(window, c.item);
            PressOk(sheet);
        });
        EXPECT_EQ(label, c.label);
        const LayerPrefs stored(1);
        // Exclusive or, because a click toggles: a box that was off gains its bit, while "Freeze
        // stems" and "Only where other layers have music" start on and lose theirs. Unfreezing the
        // stems leaves the direction bit in the stored flag; it goes when a page is next
        // constructed from it.
        EXPECT_EQ(stored.flag, uint16_t(start ^ c.flag)) << "only its own flag moved";
        EXPECT_EQ(stored.restOffset, 4);
    }
    // The current layer is global, so it is put back for the tests that follow.
    SetCurrentLayer(0);
}

TEST_F(GridLineLayerPages, ThePlainEditorAlwaysPlaysItsLayers)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs p(layer);
        p.flag = 0;
        p.Save(layer);
    }
    SCLayerOptionsPage page;  // the page's template carries the editor's items
    RunPage(page, [&](HWND sheet, HWND window) {
        PlainLayerEditor editor;
        editor.Init(window);
        EXPECT_EQ(editor.shown, 0);
        // CheckDlgButton sends no message to the page or the editor, so the editor has to read the
        // box itself when it leaves the layer.
        CheckDlgButton(window, kLayerHideCheck, BST_CHECKED);
        // Showing layer 1 first takes over the boxes of layer 0, which is how the hide flag set
        // above reaches layer 0 in Apply.
        editor.Show(window, 1);
        editor.Apply(window);
        // The page is cancelled, so whatever is stored comes from the editor's Apply.
        PressCancel(sheet);
    });
    EXPECT_EQ(LayerPrefs(0).flag, kLayerPrefsPlays | kLayerHiddenWhenNotCurrent);
    EXPECT_EQ(LayerPrefs(1).flag & kLayerPrefsPlays, kLayerPrefsPlays);
    // Layer 2 was never shown, so it does not gain the playback flag.
    EXPECT_EQ(LayerPrefs(2).flag, 0);
}

TEST_F(GridLineLayerPages, TheEditingLayerIsHeldToTheFourLayers)
{
    struct Case {
        int16_t asked;
        int16_t current;
    };
    // Starts on a layer that no case expects, so a call that did nothing fails at once. 7 is held
    // to 3, the last layer, and -2 to 0.
    SetCurrentLayer(1);
    for (const Case& c : {Case{7, 3}, Case{-2, 0}, Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.asked);
        ChangeEditingLayer(c.asked);
        EXPECT_EQ(GetCurrentLayer(), c.current);
    }
    SetCurrentLayer(0);
}

TEST_F(GridLineLayerPages, TheSheetListsTheNewPages)
{
    bool grid = false, layer = false, lines = false;
    // Looks for each template anywhere in the list; the order of the pages and the presence of
    // others do not matter.
    for (const auto& page : MakeDocumentOptionPages()) {
        grid = grid || page->GetTemplateId() == kGridsGuidesPageTemplate;
        layer = layer || page->GetTemplateId() == kLayerOptionsPageTemplate;
        lines = lines || page->GetTemplateId() == kLinesCurvesPageTemplate;
    }
    EXPECT_TRUE(grid);
    EXPECT_TRUE(layer);
    EXPECT_TRUE(lines);
}

}  // namespace
}  // namespace grid_line_layer_pages_test
