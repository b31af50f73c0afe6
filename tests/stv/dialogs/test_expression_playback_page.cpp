// The playback page of the expression designer, run in a sheet of its own:
// the type and beat-unit tables, the settings shown and stored into both
// definitions, the preset menu, text playback disabling the manual controls,
// the executable shape, and an untouched page leaving any playback type as it
// was.
#include <gtest/gtest.h>

#include "velmar/options/beat_units.h"

#include <vector>

#include "fret_dialog_fixture.h"
#include "mfc/afxdlgs.h"
#include "stv/dialogs/expression_playback_page.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"

namespace expression_playback_page_test {

using namespace fret_dialog_fixture;

// The sheet has one page, so the current page is the playback page. Its controls are children of
// this window, while OK and Cancel are clicked on the sheet itself.
HWND PlaybackPageOf(HWND sheet)
{
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// BM_CLICK acts like a mouse press: an automatic check box or radio button changes its own state
// and then notifies the page. CheckDlgButton, by contrast, sets the state without notifying.
void PressPlaybackButton(HWND page, int item)
{
    SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0);
}

// Holds the definitions outside the page, so a test can seed them before Run and read what was
// stored afterwards. Run builds a new page and sheet each time but leaves the definitions alone,
// so a second Run starts from what the first one stored.
struct PlaybackSheetRun {
    TextExpression text;
    ShapeExpression shape;
    uint8_t kind = 1;
    INT_PTR result = 0;

    void Run()
    {
        // The sheet keeps a pointer to the page, so the page is declared first and is destroyed
        // last.
        SCExpressionPlaybackPage page;
        page.SetExpression(&text, &shape, &kind, -1);
        CPropertySheet sheet("Expression", nullptr, 0);
        sheet.AddPage(&page);
        // DoModal returns only once the sheet has closed, so the dialog step that clicks its
        // buttons must be registered before Run.
        result = sheet.DoModal();
    }
};

ExprPlaybackSettings PlaybackOf(const ExprDefWords& definition)
{
    ExprPlaybackSettings settings;
    GetPlaybackInfo(definition, settings);
    return settings;
}

// The popup menu answers live outside the fixture, so they are cleared before and after each test.
// An answer left in the queue could otherwise be taken by a later test's menu.
class ExpressionPlaybackPage : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        StvClearPopupMenuScript();
        FretDialogDocument::TearDown();
    }
    PlaybackSheetRun run;
};

TEST(ExpressionPlaybackTables, TypesAndBeatUnitsMapToTheirItems)
{
    // The last two types have no item of their own and fall back to item 1. Item 1 maps back to
    // type 0, not to 99 or 9, so those two are left out of the round trip.
    const std::vector<std::pair<int32_t, int>> types = {
        {0, 1},   {1, 2},   {176, 3}, {2, 4},  {3, 5},   {5, 6},   {192, 7}, {19, 8},  {224, 9}, {208, 10},
        {6, 11},  {4, 12},  {7, 13},  {8, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {99, 1},  {9, 1},
    };
    for (const auto& [type, item] : types) {
        EXPECT_EQ(PlaybackTypeToItem(type), item) << "type " << type;
        if (type != 99 && type != 9) {
            EXPECT_EQ(ItemToPlaybackType(item), type) << "item " << item;
        }
    }
    // Durations between the exact units matter too: 5000 still gives item 1, and 383, one below
    // the 384 of item 9, drops to item 5.
    const std::vector<std::pair<int32_t, int>> durations = {
        {4096, 1}, {5000, 1}, {3072, 6}, {2048, 2}, {1536, 7}, {1024, 3},
        {768, 8},  {512, 4},  {384, 9},  {383, 5},  {0, 5},
    };
    for (const auto& [duration, item] : durations)
        EXPECT_EQ(DurationToBeatUnitIndex(duration), item) << "duration " << duration;
    // Items 1 to 5 halve from 4096 to 256, and items 6 to 9 are one and a half times 2048, 1024,
    // 512 and 256. The item order is therefore not the order of length.
    const int16_t byItem[] = {4096, 2048, 1024, 512, 256, 3072, 1536, 768, 384};
    for (int item = 1; item <= 9; ++item)
        EXPECT_EQ(BeatUnitIndexToDuration(item), byItem[item - 1]);
    // An item past the last one falls back to 1024, the same duration as item 3.
    EXPECT_EQ(BeatUnitIndexToDuration(10), 1024);
    EXPECT_EQ(PlaybackSecondValueOfItem(2), 25);
    EXPECT_EQ(PlaybackSecondValueOfItem(36), 20);
}

TEST_F(ExpressionPlaybackPage, AnAlternateUnitPlaybackOpensOnItsBeatUnitAndIsKept)
{
    // The flag word carries the playback type and option bits together. Type 1 shows as item 2 in
    // the type combo, and with the alternate unit bit set, 1536 in auxdata1 selects beat unit item
    // 7.
    run.text.flag = uint16_t(1 | kExprAlternateUnit);
    run.text.value = 64;
    run.text.auxdata1 = 1536;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PlaybackPageOf(sheet);
        EXPECT_EQ(IsDlgButtonChecked(page, kPlaybackOnCheck), UINT(BST_CHECKED));
        EXPECT_EQ(GetComboSel(page, kPlaybackTypeCombo), 2);
        EXPECT_EQ(GetComboSel(page, kPlaybackBeatUnitCombo), 7);
        EXPECT_EQ(GetDlgItemShort(page, kPlaybackValueField), 64);
        Click(sheet, IDOK);
    };
    run.Run();
    const ExprPlaybackSettings kept = PlaybackOf(run.text);
    EXPECT_EQ(kept.type, 1);
    EXPECT_EQ(kept.value, 64);
    EXPECT_EQ(kept.auxdata, 1536);
    EXPECT_EQ(kept.alternateUnit, 1);
}

TEST_F(ExpressionPlaybackPage, WithoutTheAlternateUnitTheBeatUnitIsAQuarter)
{
    run.text.flag = 1;
    // 4096 would select item 1 if it were read as a beat unit. Expecting item 3 proves that
    // auxdata1 is ignored while the alternate unit bit is clear.
    run.text.auxdata1 = 4096;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        EXPECT_EQ(GetComboSel(PlaybackPageOf(sheet), kPlaybackBeatUnitCombo), 3);
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

TEST_F(ExpressionPlaybackPage, APresetWritesItsDurationAndTheChangeIsStoredInBothDefinitions)
{
    run.text.flag = 1;
    // The answer is queued before Run because the menu opens inside the modal sheet, during the
    // click on the preset button.
    StvPushPopupMenuAnswer(kPlaybackPresetFiveEighths);
    // Static, so that the lambda can write it without a capture and the test can read it after the
    // sheet has closed.
    static int16_t shown = 0;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PlaybackPageOf(sheet);
        Click(page, kPlaybackPresetButton);
        EXPECT_EQ(GetDlgItemDisplayUnits(page, kPlaybackValueField), 1280) << "in the user's timing unit";
        // The value is stored as the number the field shows.
        shown = GetDlgItemShort(page, kPlaybackValueField);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(PlaybackOf(run.text).value, shown);
    EXPECT_EQ(PlaybackOf(run.shape).value, shown);
    // Only the text definition was given a type, so type 1 here came from the page's store.
    EXPECT_EQ(PlaybackOf(run.shape).type, 1);
}

TEST_F(ExpressionPlaybackPage, TextPlaybackDisablesTheManualControls)
{
    run.text.flag = 1;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PlaybackPageOf(sheet);
        // Checked before the switch, so that the disabled state below is shown to be its effect.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kPlaybackValueField)));
        // The box is checked first because this call sends no notification; the click that follows
        // makes the page react to the new state.
        CheckDlgButton(page, kPlaybackTextPlaybackCheck, BST_CHECKED);
        Click(page, kPlaybackTextPlaybackCheck);
        for (int item : {kPlaybackTypeCombo, kPlaybackControllerField, kPlaybackOnCheck, kPlaybackValueRadio,
                         kPlaybackExecShapeRadio, kPlaybackBeatUnitCombo, kPlaybackValueField, kPlaybackPatchEnableItem})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, item))) << item;
        EXPECT_EQ(IsDlgButtonChecked(page, kPlaybackOnCheck), UINT(BST_CHECKED)) << "24 stays checked";
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_NE(run.text.flag & 0x4000, 0) << "the text playback flag is stored";
}

TEST_F(ExpressionPlaybackPage, RunningAShapeWithoutAnIdStoresValueZero)
{
    run.text.flag = 1;
    // A value other than zero, so the zero expected at the end can't be a leftover.
    run.text.value = 77;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PlaybackPageOf(sheet);
        PressPlaybackButton(page, kPlaybackExecShapeRadio);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kPlaybackExecShapeField)));
        EXPECT_EQ(ItemText(page, kPlaybackExecShapeField), "");
        Click(sheet, IDOK);
    };
    run.Run();
    const ExprPlaybackSettings stored = PlaybackOf(run.text);
    EXPECT_EQ(stored.value, 0);
    EXPECT_EQ(stored.execShape, 1);
}

TEST_F(ExpressionPlaybackPage, AnExecutableShapeIsShownInBothFieldsAndStoredAgain)
{
    run.text.flag = uint16_t(1 | kExprRunsExecShape);
    // One stored value serves as both the playback value and the shape number, so 12 is expected
    // in both fields.
    run.text.value = 12;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PlaybackPageOf(sheet);
        EXPECT_EQ(GetDlgItemShort(page, kPlaybackValueField), 12);
        EXPECT_EQ(GetDlgItemShort(page, kPlaybackExecShapeField), 12);
        EXPECT_EQ(IsDlgButtonChecked(page, kPlaybackExecShapeRadio), UINT(BST_CHECKED));
        PressPlaybackButton(page, kPlaybackPassCheck);
        SetDlgItemShort(page, kPlaybackPassField, 2);
        Click(sheet, IDOK);
    };
    run.Run();
    const ExprPlaybackSettings stored = PlaybackOf(run.text);
    EXPECT_EQ(stored.value, 12);
    EXPECT_EQ(stored.execShape, 1);
    EXPECT_EQ(stored.pass, 2);
}

TEST_F(ExpressionPlaybackPage, AnUntouchedPageKeepsAnyPlaybackType)
{
    run.text.flag = 19;  // percussion map
    run.text.value = 3;
    run.text.auxdata1 = 55;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) { Click(sheet, IDOK); };
    run.Run();
    EXPECT_EQ(PlaybackOf(run.text).type, 19);
    // The type alone could survive while its extra data was lost, so auxdata1 is checked as well.
    EXPECT_EQ(run.text.auxdata1, 55) << "auxdata1 is not dropped";
    // Touched, the page stores what it can show: playback on, type 1.
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        // This step replaces the earlier one under the same key, and the definition still holds
        // type 19 when the sheet reopens. One press on the page is enough for OK to replace that
        // type.
        PressPlaybackButton(PlaybackPageOf(sheet), kPlaybackOnCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(PlaybackOf(run.text).type, 1);
}

}  // namespace expression_playback_page_test
