// The grids and guides, lines and curves and layer pages driven by messages
// in their sheet: a spacing or count of 0 keeps the old values and one
// spacing sets both; rulers are shown, never hidden; the resolution held to
// 1..128 and its preset buttons; a float changed by less than 2^-23 opens
// no edit; the layer shown switches keeping the edits made, and OK saves
// all four layers as one step. The plain layer editor and the layer switch.
#include <gtest/gtest.h>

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

void Choose(HWND page, int combo, int position)
{
    SetComboSel(page, combo, position);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, combo)));
}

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
    GridSettingsBlock& b = GridAndGuides::Get().settings;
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
    b.guideFlags = kGuideFlagShowZone;
    b.gridLineStyle = 1;
    ASSERT_TRUE(SaveDocumentOptions());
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
        Choose(window, kGridStyleCombo, 2);
        PressOk(sheet);
    });
    EXPECT_FALSE(page.IsChanged());
    EXPECT_EQ(History().size(), before);
}

struct ResolutionCase {
    const char* typed;
    int checkedButton;
    int16_t stored;
};

TEST_F(GridLineLayerPages, TheResolutionIsHeldToItsLimitsAndShowsItsPreset)
{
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
            checked = Checked(window, c.checkedButton);
            PressOk(sheet);
        });
        EXPECT_TRUE(checked);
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
    EXPECT_TRUE(page.IsChanged());
}

TEST_F(GridLineLayerPages, AFloatChangedByLessThanItsToleranceOpensNoEdit)
{
    const size_t before = History().size();
    SCLinesAndCurves page;
    const float stored = page.m_record.value6;
    page.m_record.value6 = stored + 5.0e-8f;
    page.m_changed = 1;
    page.OnOK();
    EXPECT_EQ(History().size(), before);
    EXPECT_FALSE(page.IsChanged());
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
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kStaffLineWidthField, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kStaffLineWidthField)));
        PressOk(sheet);
    });
    EXPECT_EQ(DocStaffLineWidth, width * 2);
    EXPECT_EQ(LoadOptionWord(OptionWordAt{72, 0, 5}), width * 2);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(DocStaffLineWidth, width);
}

constexpr uint16_t kBit7 = 0x0080, kBit10 = 0x0400, kBit11 = 0x0800, kBit8 = 0x0100, kBit14 = 0x4000,
                   kBit0 = 0x0001;

TEST_F(GridLineLayerPages, SwitchingTheLayerKeepsTheEditsAndOkSavesAllFour)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs p(layer);
        p.flag = 0;
        p.restOffset = int16_t(layer);
        p.Save(layer);
    }
    SetCurrentLayer(0);
    const size_t before = History().size();
    SCLayerOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kLayerBit11Check);
        Choose(window, kLayerChoiceCombo, 3);
        Click(window, kLayerBit9Check);
        Type(window, kLayerRestOffsetField, "-6");
        Choose(window, kLayerChoiceCombo, 1);
        PressOk(sheet);
    });
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_NE(LayerPrefs(0).flag & kBit11, 0);
    EXPECT_NE(LayerPrefs(2).flag & 0x0200, 0);
    EXPECT_EQ(LayerPrefs(2).restOffset, -6);
    EXPECT_EQ(LayerPrefs(1).restOffset, 1);
    EXPECT_EQ(LayerPrefs(3).restOffset, 3);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(LayerPrefs(2).restOffset, 2);
}

TEST_F(GridLineLayerPages, ALayerWithoutBit11LosesBits10And7AndKeepsDisabledChecks)
{
    LayerPrefs p(0);
    p.flag = kBit10 | kBit7 | kBit14 | kBit0;  // bits 11 and 8 clear
    p.Save(0);
    SetCurrentLayer(0);
    SCLayerOptionsPage page;
    EXPECT_EQ(page.m_prefs[0].flag & (kBit10 | kBit7), 0);
    bool enabled14 = true;
    RunPage(page, [&](HWND sheet, HWND window) {
        enabled14 = IsWindowEnabled(GetDlgItem(window, kLayerBit14Check)) != FALSE;
        Click(window, kLayerBit13Check);
        PressOk(sheet);
    });
    EXPECT_FALSE(enabled14);
    const uint16_t flag = LayerPrefs(0).flag;
    EXPECT_EQ(flag & (kBit10 | kBit7), 0);
    EXPECT_EQ(flag & kBit8, 0);
    // Shown disabled without bit 8, the two boxes still read back unchecked
    // (they were never shown checked).
    EXPECT_EQ(flag & (kBit14 | kBit0), 0);
}

TEST_F(GridLineLayerPages, ThePlainEditorAlwaysSetsBit12)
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
        CheckDlgButton(window, kLayerBit1Check, BST_CHECKED);
        editor.Show(window, 1);
        editor.Apply(window);
        PressCancel(sheet);
    });
    EXPECT_EQ(LayerPrefs(0).flag, 0x1000 | 0x0002);
    EXPECT_EQ(LayerPrefs(1).flag & 0x1000, 0x1000);
    EXPECT_EQ(LayerPrefs(2).flag, 0);
}

TEST_F(GridLineLayerPages, TheEditingLayerIsHeldToTheFourLayers)
{
    struct Case {
        int16_t asked;
        int16_t current;
    };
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
