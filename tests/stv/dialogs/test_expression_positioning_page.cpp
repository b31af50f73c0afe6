// The positioning page of the expression designer, run in a sheet of its
// own: the placement shown and stored into both definitions, the warning for
// a used definition (only on a change, once accepted per page, never with the
// setting off), a declined warning keeping the page, the category's
// placement taken over and the controls greyed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fret_dialog_fixture.h"
#include "mfc/afxdlgs.h"
#include "stv/dialogs/category_designer.h"
#include "stv/dialogs/expression_positioning_page.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"

namespace expression_positioning_page_test {

using namespace fret_dialog_fixture;

// SetUp gives the text definition this id and UseDefinitionInScore stores an assignment naming it,
// so the two must agree for the definition to count as used.
constexpr uint16_t kPlacedExpression = 5;
constexpr int16_t kPlacedCategory = 4;
// A blank page to leave the positioning page for.
constexpr UINT kBlankPageTemplate = 39990;

// A real click: a check box changes its state and tells the page.
void PressButtonForPositionTest(HWND dialog, int item)
{
    SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

// Asks for the page shown at the moment. After the sheet has switched pages an earlier answer no
// longer applies, so a step that switches calls this again instead of keeping the handle.
HWND PositionPageOf(HWND sheet)
{
    return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// `position` counts from one, as GetComboSel reports it, while CB_SETCURSEL counts from zero: item
// 6 is sent as 5. CB_SETCURSEL raises no CBN_SELCHANGE of its own, so the page would not react
// without the Notify.
void ChoosePositionCombo(HWND page, int combo, int position)
{
    SendMessageA(GetDlgItem(page, combo), CB_SETCURSEL, WPARAM(position - 1), 0);
    Notify(page, combo, CBN_SELCHANGE);
}

// A sheet holding the positioning page (first) and a blank page.
struct PositionSheetRun {
    // The definitions are members rather than locals of Run, so a test can read what the page
    // stored after the sheet is gone.
    TextExpression text;
    ShapeExpression shape;
    uint8_t kind = 1;
    INT_PTR result = 0;

    // Blocks until the sheet closes. The step under STV_PROPERTY_SHEET_TEMPLATE works the sheet
    // from inside DoModal, so it has to be registered before this is called, and it has to close
    // the sheet itself.
    void Run()
    {
        SCMeasureExpressionPositioningPage page;
        page.SetExpression(&text, &shape, &kind);
        SCStvPropertyPage blank(kBlankPageTemplate);
        CPropertySheet sheet("Expression", nullptr, 0);
        // The order sets the page numbers the tests send with PSM_SETCURSEL: 0 is the positioning
        // page, 1 the blank one.
        sheet.AddPage(&page);
        sheet.AddPage(&blank);
        result = sheet.DoModal();
    }
};

// Prepares one text definition with a known placement, a category with a different one, a fixed
// measurement unit and a private settings file. The unit, the settings path and the blank template
// are global, so TearDown undoes them before the base class cleans up.
class ExpressionPositioningPage : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        StvRegisterDialogTemplate(nullptr, int(kBlankPageTemplate), "DIALOG 10 40 100 100 Blank\nSTYLE 0x40000000\n");
        keptUnit = GetMeasurementUnit();
        // With the unit fixed, field values read in kUnitCurrent can be compared with the plain
        // numbers stored in the placement, such as 12 and -24.
        SetMeasurementUnit(kUnitVvpu);
        // The process id in the name keeps test processes that run at the same time off each
        // other's settings file.
        std::snprintf(iniPath, sizeof iniPath, "%s/stv_positioning_%d.ini", ::testing::TempDir().c_str(),
                      int(getpid()));
        std::remove(iniPath);
        // Saved before the length check below: if that check fails, TearDown still runs and copies
        // savedIni back, so it must already hold the old path.
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        // Strictly less, because the copy that follows moves one byte more than the length, the
        // closing zero.
        ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);

        // Each of the six values differs from the definition's own placement set below
        // (justification 2 against 0, horizontal offset 30 against 12, entry offset -40 against
        // 0), so a test can tell which of the two a control is showing.
        MarkingCategory category;
        category.SetCategoryType(kMarkingCategoryExpressiveText);
        category.SetJustification(2);
        category.SetHorzAlign(9);
        category.SetHorzOffset(30);
        category.SetVertAlign(5);
        category.SetVertOffsetEntry(-40);
        category.SetVertOffsetBaseline(0);
        ASSERT_EQ(category.Save(kPlacedCategory), kPlacedCategory);
        // The miscellaneous category is saved under its own type number, which is what the test
        // for such a definition puts into its category word.
        MarkingCategory misc;
        misc.SetCategoryType(kMarkingCategoryMiscellaneous);
        ASSERT_EQ(misc.Save(kMarkingCategoryMiscellaneous), kMarkingCategoryMiscellaneous);

        run.text.id = kPlacedExpression;
        run.text.category = kPlacedCategory;
        ExprPlacement placement;
        // Modes are not combo positions: horizontal mode 3 and vertical mode 2 both show as item 1
        // of their combos.
        placement.horizontalMode = 3;
        placement.textAlignment = 0;
        placement.horizontalOffset = 12;
        placement.verticalMode = 2;
        placement.verticalOffset = -24;
        placement.entryOffset = 0;
        SetPlacement(run.text, placement);
        run.shape.id = 0;
    }
    void TearDown() override
    {
        // A null text for the same id takes back the template registered in SetUp.
        StvRegisterDialogTemplate(nullptr, int(kBlankPageTemplate), nullptr);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::remove(iniPath);
        SetMeasurementUnit(keptUnit);
        FretDialogDocument::TearDown();
    }
    // Stores one assignment naming the text definition, which is what makes the page treat it as
    // used. A failed ASSERT here leaves only this helper, not the test that called it.
    static void UseDefinitionInScore()
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(kPlacedExpression);
        assign.staffAssign = 1;
        ASSERT_GE(assign.SaveNew(3), 0);
    }
    // Counts over the whole modal dialog log since it was last cleared, skipping records of other
    // templates. A test that runs several sheets must clear the log between them to get a count
    // per sheet.
    int WarningsShown() const
    {
        int count = 0;
        for (int i = 0; i < StvModalDialogLogCount(); ++i) {
            StvModalDialogRecord record{};
            if (StvGetModalDialogLog(i, &record) && record.templateId == int(kExpressionAlignmentWarningTemplate))
                ++count;
        }
        return count;
    }

    PositionSheetRun run;
    MeasurementUnit keptUnit = kUnitInches;
    char iniPath[512] = "";
    char savedIni[sizeof ProgramIniPath] = "";
};

TEST_F(ExpressionPositioningPage, ThePageShowsThePlacementAndStoresItIntoBothDefinitions)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PositionPageOf(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(GetDlgItemMeasurementLong(page, kPositionHorzOffsetField, kUnitCurrent), 12);
        EXPECT_EQ(GetDlgItemMeasurementLong(page, kPositionBaselineOffsetField, kUnitCurrent), -24);
        EXPECT_EQ(GetComboSel(page, kPositionJustifyCombo), 1);
        EXPECT_EQ(GetComboSel(page, kPositionHorzCombo), 1) << "mode 3 is item 1";
        EXPECT_EQ(GetComboSel(page, kPositionVertCombo), 1) << "mode 2 is item 1";
        EXPECT_EQ(ItemText(page, kPositionUseCategoryCheck), "Use the placement of Expressive Text");
        EXPECT_TRUE(ItemShown(page, kPositionStaffOffsetLabel));
        // The entry offset field stays hidden under vertical mode 2 and appears once mode 5 is
        // chosen, so the choice has to come before the value is typed.
        EXPECT_FALSE(ItemShown(page, kPositionEntryOffsetField));
        ChoosePositionCombo(page, kPositionVertCombo, 6);  // mode 5: above the entry
        EXPECT_TRUE(ItemShown(page, kPositionEntryOffsetField));
        SetDlgItemMeasurementLong(page, kPositionEntryOffsetField, -10, kUnitCurrent);
        // Item 3 is stored as alignment 2, since the stored alignment counts from zero.
        ChoosePositionCombo(page, kPositionJustifyCombo, 3);
        PressButtonForPositionTest(page, kPositionBreakRestCheck);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.result, IDOK);
    // The casts give both pointers one type, which a braced list in a range loop needs.
    for (const ExprDefWords* definition : {static_cast<ExprDefWords*>(&run.text), static_cast<ExprDefWords*>(&run.shape)}) {
        const ExprPlacement placement = GetPlacement(*definition);
        EXPECT_EQ(placement.verticalMode, 5);
        EXPECT_EQ(placement.entryOffset, -10);
        EXPECT_EQ(placement.textAlignment, 2);
        // This offset was never touched in the sheet. The shape began without it, so finding 12
        // there shows that the whole placement is written to both definitions, not just the edited
        // fields.
        EXPECT_EQ(placement.horizontalOffset, 12);
    }
    // The two definition types have their own flag constants for breaking a multimeasure rest, so
    // each is tested with its own.
    EXPECT_NE(run.text.flag & kTextExprBreaksMultiRest, 0);
    EXPECT_NE(run.shape.flag & kShapeExprBreaksMultiRest, 0);
    EXPECT_EQ(WarningsShown(), 0) << "the definition is not used";
}

TEST_F(ExpressionPositioningPage, AUsedDefinitionWarnsOnlyWhenAFieldChangedAndTheSettingIsOn)
{
    UseDefinitionInScore();
    struct Case {
        const char* what;
        bool changeEntryOffset;
        bool settingOn;
        int warnings;
    } const cases[] = {
        {"entry offset alone", true, true, 1},
        {"nothing changed", false, true, 0},
        {"setting off", true, false, 0},
    };
    for (const Case& c : cases) {
        // Without this the warning of the first case would still be counted in the two that
        // follow.
        StvClearModalDialogLog();
        SetSettingInt(kSettingShowExpressionWarning, c.settingOn ? 1 : 0);
        // Capturing the case by reference is fine because the sheet runs and closes within the
        // same turn of the loop.
        FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [&c](HWND sheet) {
            if (c.changeEntryOffset)
                SetDlgItemMeasurementLong(PositionPageOf(sheet), kPositionEntryOffsetField, 7, kUnitCurrent);
            Click(sheet, IDOK);
        };
        FretDialogSteps()[kExpressionAlignmentWarningTemplate] = [](HWND warning) { Click(warning, IDOK); };
        // A fresh run for each case: the 7 stored by the first case would otherwise be the
        // starting value of the next. The copied text keeps its id, so it still counts as used.
        PositionSheetRun local;
        local.text = run.text;
        local.Run();
        EXPECT_EQ(local.result, IDOK) << c.what;
        EXPECT_EQ(WarningsShown(), c.warnings) << c.what;
        // The edit is stored both when the warning was accepted and when the setting kept it from
        // appearing; only the untouched case stays at 0.
        EXPECT_EQ(GetPlacement(local.text).entryOffset, c.changeEntryOffset ? 7 : 0) << c.what;
    }
}

TEST_F(ExpressionPositioningPage, DecliningKeepsThePageAndWritesOnlyTheBreakBits)
{
    UseDefinitionInScore();
    FretDialogSteps()[kExpressionAlignmentWarningTemplate] = [](HWND warning) { Click(warning, IDCANCEL); };
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PositionPageOf(sheet);
        SetDlgItemMeasurementLong(page, kPositionHorzOffsetField, 99, kUnitCurrent);
        PressButtonForPositionTest(page, kPositionBreakRestCheck);
        // The first of two warnings. Leaving for page 1 is refused, which the sheet reports by
        // returning FALSE, and the changed offset stays unsaved.
        EXPECT_FALSE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0)) << "declined: the page stays";
        EXPECT_EQ(PositionPageOf(sheet), page);
        // OK must pass the same check as a page change, so this raises the second warning and the
        // sheet stays open. The Cancel below closes it without asking, which leaves the count at
        // 2.
        Click(sheet, IDOK);
        EXPECT_TRUE(IsWindow(sheet)) << "OK is refused too";
        EXPECT_EQ(GetDlgItemMeasurementLong(page, kPositionHorzOffsetField, kUnitCurrent), 99) << "the edit stays in the page";
        Click(sheet, IDCANCEL);
    };
    run.Run();
    EXPECT_EQ(run.result, IDCANCEL);
    // The definition still has the offset from SetUp; the 99 lived only in the page's field.
    EXPECT_EQ(GetPlacement(run.text).horizontalOffset, 12);
    EXPECT_NE(run.text.flag & kTextExprBreaksMultiRest, 0) << "the break bit is written either way";
    EXPECT_EQ(WarningsShown(), 2) << "a declined warning comes again";
}

TEST_F(ExpressionPositioningPage, AnAcceptedWarningIsNotAskedAgainOnTheSamePage)
{
    UseDefinitionInScore();
    FretDialogSteps()[kExpressionAlignmentWarningTemplate] = [](HWND warning) {
        // The box is ticked before OK, so accepting the warning also stores the setting as 0.
        PressButtonForPositionTest(warning, kAlignmentWarningDontShowCheck);
        Click(warning, IDOK);
    };
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        SetDlgItemMeasurementLong(PositionPageOf(sheet), kPositionHorzOffsetField, 40, kUnitCurrent);
        // Changing 12 to 40 raises the one warning; its step accepts it, so this switch succeeds.
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 1, 0));
        EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 0, 0));
        // A second change, from 40 to 50. The warning has been accepted and its setting is 0 by
        // now, so OK stores 50 without asking.
        SetDlgItemMeasurementLong(PositionPageOf(sheet), kPositionHorzOffsetField, 50, kUnitCurrent);
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(WarningsShown(), 1);
    EXPECT_EQ(GetPlacement(run.text).horizontalOffset, 50);
    EXPECT_EQ(GetSettingInt(kSettingShowExpressionWarning, 1), 0) << "the box turned the warning off";
}

TEST_F(ExpressionPositioningPage, UsingTheCategoryPlacementCopiesItAndGreysTheControls)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PositionPageOf(sheet);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kPositionHorzCombo)));
        // The controls take the category's values at once, before OK: the offsets become 30 and
        // -40, justification 2 shows as item 3 and horizontal mode 9 as item 2.
        PressButtonForPositionTest(page, kPositionUseCategoryCheck);
        EXPECT_EQ(GetDlgItemMeasurementLong(page, kPositionHorzOffsetField, kUnitCurrent), 30);
        EXPECT_EQ(GetDlgItemMeasurementLong(page, kPositionEntryOffsetField, kUnitCurrent), -40);
        EXPECT_EQ(GetComboSel(page, kPositionJustifyCombo), 3);
        EXPECT_EQ(GetComboSel(page, kPositionHorzCombo), 2) << "mode 9 is item 2";
        for (int item : {kPositionJustifyCombo, kPositionHorzCombo, kPositionHorzOffsetField, kPositionVertCombo,
                         kPositionEntryOffsetField, kPositionBaselineOffsetField, kPositionBreakRestCheck,
                         kPositionLabelA, kPositionEntryOffsetLabel})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, item))) << item;
        Click(sheet, IDOK);
    };
    run.Run();
    // The word holds the category number and this flag together, so the flag is tested with a mask
    // instead of comparing the whole value.
    EXPECT_NE(run.text.category & kExprCategoryPlacement, 0);
    EXPECT_NE(run.shape.category & kExprCategoryPlacement, 0);
    EXPECT_EQ(GetPlacement(run.shape).horizontalMode, 9);
}

TEST_F(ExpressionPositioningPage, AMiscellaneousDefinitionCannotFollowItsCategory)
{
    // The flag is set beforehand on purpose: the page has to show the box hidden and unchecked,
    // and OK has to clear the flag from the stored word.
    run.text.category = kMarkingCategoryMiscellaneous | kExprCategoryPlacement;
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = PositionPageOf(sheet);
        EXPECT_FALSE(ItemShown(page, kPositionUseCategoryCheck));
        EXPECT_EQ(IsDlgButtonChecked(page, kPositionUseCategoryCheck), UINT(BST_UNCHECKED));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kPositionHorzCombo)));
        Click(sheet, IDOK);
    };
    run.Run();
    EXPECT_EQ(run.text.category & kExprCategoryPlacement, 0);
}

// Run makes a new page object each time, so the last chosen item has to be remembered outside the
// page. The first sheet is cancelled, which shows that the choice is remembered even when nothing
// is stored.
TEST_F(ExpressionPositioningPage, AnAlignmentTheComboCannotShowOpensOnTheLastChosenItem)
{
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        ChoosePositionCombo(PositionPageOf(sheet), kPositionJustifyCombo, 2);
        Click(sheet, IDCANCEL);
    };
    run.Run();
    ExprPlacement odd = GetPlacement(run.text);
    // Alignment 5 has no item in the combo, so the second sheet falls back on item 2, chosen in
    // the first one.
    odd.textAlignment = 5;
    SetPlacement(run.text, odd);
    FretDialogSteps()[STV_PROPERTY_SHEET_TEMPLATE] = [](HWND sheet) {
        EXPECT_EQ(GetComboSel(PositionPageOf(sheet), kPositionJustifyCombo), 2);
        Click(sheet, IDCANCEL);
    };
    run.Run();
}

}  // namespace expression_positioning_page_test
