// The marking category designer: the category list and its selection, the
// placement tables and position pictures, the font tabs, saving the edited
// copy when the selection moves, new, rename and delete, the staff list, and
// one undoable edit per run that Cancel undoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fret_dialog_fixture.h"
#include "stv/dialogs/category_designer.h"
#include "stv/parts/staff_list_setup_dialog.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "stv/ui/symbol_preview.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"

namespace category_designer_test {

using namespace fret_dialog_fixture;

constexpr int16_t kDesignerTextFont = 2;
constexpr int16_t kDesignerMusicFont = 3;
// These are the highest category ids the fixture stores; the test of the New button relies on that
// when it expects 27.
constexpr int16_t kLoudWordsId = 25;
constexpr int16_t kSoftWordsId = 26;
constexpr uint16_t kLoudExpression = 1;
constexpr uint16_t kSoftExpression = 2;

// Stores a category with just the fonts named in fontFlags; a null name leaves the name unset. The
// placement is the same for each: horizontal mode 3 and vertical mode 2 are item 1 of their
// combos, which the picture test takes as its starting point. The ASSERT ends this helper only,
// not the test that called it.
void StoreDesignerCategory(int16_t id, int16_t type, const char* name, uint16_t fontFlags, bool user)
{
    MarkingCategory category;
    category.SetCategoryType(type);
    if (name)
        category.SetName(name);
    if (fontFlags & kMarkingCategoryHasTextFont)
        category.SetTextFont(FONTSPEC{kDesignerTextFont, 12, 0});
    if (fontFlags & kMarkingCategoryHasMusicFont)
        category.SetMusicFont(FONTSPEC{kDesignerMusicFont, 24, 0});
    if (fontFlags & kMarkingCategoryHasNumberFont)
        category.SetNumberFont(FONTSPEC{kDesignerTextFont, 10, 0x01});
    category.SetJustification(0);
    category.SetHorzAlign(3);
    category.SetHorzOffset(0);
    category.SetVertAlign(2);
    category.SetUserCreated(user);
    ASSERT_EQ(category.Save(id), id);
}

// A text expression of the category that follows its placement.
void StoreDesignerExpression(uint16_t id, int16_t category)
{
    TextExprDef definition;
    // The category id and the placement flag share one field, so the id has to be read back
    // through GetExprCategoryID and not compared with the field directly.
    definition.category = uint16_t(category) | kExprCategoryPlacement;
    definition.measXadjust = 0;
    ASSERT_TRUE(definition.Save(id));
}

// Answers -1 when the expression cannot be loaded, so a lost expression is not mistaken for one in
// some category.
int16_t ExpressionCategory(uint16_t id)
{
    TextExprDef definition;
    return definition.Load(id) ? GetExprCategoryID(definition) : int16_t(-1);
}

// Loads afresh on each call, so a test sees what is stored at that moment and not the copy being
// edited in the dialog. The result of Load is not checked; ask for an id that is known to exist.
MarkingCategoryRecord StoredRecord(int16_t id)
{
    MarkingCategoryRecord record;
    record.Load(id);
    return record;
}

std::string StoredName(int16_t id)
{
    MarkingCategory category;
    return category.Load(id) ? category.GetName().GetText() : "none";
}

void SelectDesignerListIndex(HWND dialog, int index)
{
    // LB_SETCURSEL changes the selection without notifying the parent, so LBN_SELCHANGE has to be
    // sent as well. Without it the dialog would go on editing the former category.
    SendMessageA(GetDlgItem(dialog, kCategoryListItem), LB_SETCURSEL, WPARAM(index), 0);
    Notify(dialog, kCategoryListItem, LBN_SELCHANGE);
}

// Looks for the id in the item data rather than for the name, so it still finds a category after a
// rename. The answer counts from 0, and -1 means that the category is not listed.
int DesignerListIndexOf(HWND dialog, int16_t id)
{
    HWND list = GetDlgItem(dialog, kCategoryListItem);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == id)
            return i;
    return -1;
}

void SelectDesignerCategory(HWND dialog, int16_t id)
{
    const int index = DesignerListIndexOf(dialog, id);
    // A failed ASSERT returns from this helper with the selection unchanged; the caller's steps
    // carry on with the category selected before.
    ASSERT_GE(index, 0) << "category " << id << " is listed";
    SelectDesignerListIndex(dialog, index);
}

int16_t SelectedDesignerId(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kCategoryListItem);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers a negative value when nothing is selected; asking for the data of that
    // index would give no usable id.
    return index < 0 ? int16_t(-1) : int16_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0));
}

// Positions count from 1 as in the placement tables, while CB_SETCURSEL counts from 0; position 0
// therefore clears the selection. The combo sends no notification of its own for this message, so
// the one in code is sent by hand. The font and size combos are driven with CBN_SELENDOK instead
// of the default.
void ChooseDesignerComboItem(HWND dialog, int combo, int position, int code = CBN_SELCHANGE)
{
    SendMessageA(GetDlgItem(dialog, combo), CB_SETCURSEL, WPARAM(position - 1), 0);
    Notify(dialog, combo, code);
}

std::vector<std::string> DesignerTabTexts(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, kCategoryFontTabs);
    std::vector<std::string> out;
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA tab{};
        // The tab control copies the text into the caller's buffer, so the mask, the pointer and
        // the buffer size must all be set before the message is sent.
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = int(sizeof text);
        SendMessageA(tabs, TCM_GETITEMA, WPARAM(i), LPARAM(&tab));
        out.push_back(text);
    }
    return out;
}

// The text the font preview draws; empty when the item is no preview.
std::string CategoryPreviewText(HWND dialog)
{
    const SymbolPreview* preview = GetSymbolPreview(GetDlgItem(dialog, kCategoryFontPreview));
    return preview ? preview->text : std::string();
}

void ChooseDesignerTab(HWND dialog, int index)
{
    HWND tabs = GetDlgItem(dialog, kCategoryFontTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(index), 0);
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is built here with the
    // control, its id and the code, as the tab control would after a click.
    NMHDR header{tabs, UINT_PTR(kCategoryFontTabs), TCN_SELCHANGE};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(kCategoryFontTabs), LPARAM(&header));
}

// Runs through the ids of the horizontal and vertical pictures in one go, so the result is in
// ascending order: the horizontal picture comes before the vertical one in the expected lists.
std::vector<int> ShownPictures(HWND dialog)
{
    std::vector<int> shown;
    for (int picture = kFirstHorzPositionPicture; picture <= kLastVertPositionPicture; ++picture)
        if (ItemShown(dialog, picture))
            shown.push_back(picture);
    return shown;
}

class CategoryDesignerDialog : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        keptUnit = GetMeasurementUnit();
        // With a fixed unit, the numbers typed into the measurement fields do not depend on the
        // unit in use before the test: 48 in the offset field is expected as 48 in the record.
        SetMeasurementUnit(kUnitVvpu);
        DefineFont(kDesignerTextFont, "Lindenholt");
        DefineFont(kDesignerMusicFont, "Cambrel");
        // The first three categories are stored as built in, with no name of their own and user
        // set to false. The two after them are user categories of the expressive text type, so
        // that type has both a built-in category and others that can be deleted in its favour.
        StoreDesignerCategory(kMarkingCategoryDynamics, kMarkingCategoryDynamics, nullptr,
                              kMarkingCategoryHasTextFont | kMarkingCategoryHasMusicFont, false);
        StoreDesignerCategory(kMarkingCategoryExpressiveText, kMarkingCategoryExpressiveText, nullptr,
                              kMarkingCategoryHasTextFont | kMarkingCategoryHasMusicFont |
                                  kMarkingCategoryHasNumberFont,
                              false);
        StoreDesignerCategory(kMarkingCategoryRehearsalMarks, kMarkingCategoryRehearsalMarks, nullptr,
                              kMarkingCategoryHasMusicFont, false);
        StoreDesignerCategory(kLoudWordsId, kMarkingCategoryExpressiveText, "Loud Words", kMarkingCategoryHasTextFont,
                              true);
        StoreDesignerCategory(kSoftWordsId, kMarkingCategoryExpressiveText, "Soft Words", kMarkingCategoryHasTextFont,
                              true);
        StoreDesignerExpression(kLoudExpression, kLoudWordsId);
        StoreDesignerExpression(kSoftExpression, kSoftWordsId);
        // Comes last, so that the categories and expressions stored above do not count among the
        // new undo steps a test looks at.
        MarkUndoHistory();
    }
    void TearDown() override
    {
        // The unit is a global setting, so it is put back for whatever test runs next.
        SetMeasurementUnit(keptUnit);
        FretDialogDocument::TearDown();
    }
    MeasurementUnit keptUnit = kUnitInches;
};

TEST(CategoryDesignerTables, PlacementCombosMapItemsToModes)
{
    // The array index is the combo item less one and the value is the stored mode. Later tests
    // depend on these pairs: horizontal item 8 gives mode 0, vertical item 9 gives mode 8.
    const int16_t horizontal[14] = {3, 9, 13, 10, 11, 12, 14, 0, 1, 2, 7, 4, 5, 6};
    for (int item = 1; item <= 14; ++item)
        EXPECT_EQ(HorzPlacementItemValue(item), horizontal[item - 1]) << "horizontal item " << item;
    const int16_t vertical[10] = {2, 3, 0, 1, 4, 5, 6, 7, 8, 9};
    for (int item = 1; item <= 10; ++item)
        EXPECT_EQ(VertPlacementItemValue(item), vertical[item - 1]) << "vertical item " << item;
    // The horizontal pictures come in blocks of 14, one block per justification: 2501 + 1 * 14 + 4
    // = 2519 for justification 2, item 5. The vertical ones follow directly, at 2542 plus the
    // item, so item 10 gives 2552.
    EXPECT_EQ(CategoryHorzPictureId(2, 5), 2519);
    EXPECT_EQ(CategoryHorzPictureId(1, 1), 2501);
    EXPECT_EQ(CategoryHorzPictureId(3, 14), 2542);
    EXPECT_EQ(CategoryVertPictureId(10), 2552);
    EXPECT_EQ(FontTabToFontKind(0), kMarkingCategoryTextFontKind);
    EXPECT_EQ(FontTabToFontKind(2), kMarkingCategoryNumberFontKind);
}

TEST_F(CategoryDesignerDialog, ACopyIsNamedWithTheSuffixOnceAndFitsTheName)
{
    char suffix[32] = "";
    LoadResString(kCategoryCopySuffixText, suffix, int(sizeof suffix));
    // With an empty suffix the first two cases would be the same and would say nothing about
    // adding it once.
    ASSERT_GT(std::string(suffix).size(), 0u);
    // The long name is cut by the length of the suffix plus one before the suffix is added, so the
    // result has 61 characters whatever the suffix is.
    const std::string longName(62, 'x');
    struct Case {
        std::string name;
        std::string expected;
    } const cases[] = {
        {"Loud Words", std::string("Loud Words") + suffix},
        {std::string("Loud Words") + suffix, std::string("Loud Words") + suffix},
        {longName, longName.substr(0, longName.size() - std::string(suffix).size() - 1) + suffix},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeCategoryCopyName(c.name.c_str()).GetText(), c.expected) << c.name;
}

TEST_F(CategoryDesignerDialog, TheListHoldsEveryCategoryAndUserCategoriesMayBeRenamedOrDeleted)
{
    // The steps are filed under the template of the dialog they drive and must be set before
    // RunCategoryDesigner, because they run while that call is still in progress.
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kCategoryListItem);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
        // The categories are expected in ascending order of id, which puts "Loud Words", id 25, at
        // index 3.
        const int16_t ids[] = {1, 4, 6, 25, 26};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0), ids[i]);
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, 3, LPARAM(text));
        EXPECT_STREQ(text, "Loud Words");
        EXPECT_EQ(SelectedDesignerId(dialog), 1) << "the first category is shown first";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCategoryDeleteButton)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCategoryRenameButton)));
        SelectDesignerCategory(dialog, kLoudWordsId);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kCategoryDeleteButton)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kCategoryRenameButton)));
        EXPECT_FALSE(ItemShown(dialog, kCategoryBreakRestCheck)) << "the category leaves the break alone";
        EXPECT_FALSE(ItemShown(dialog, kCategoryStaffListCombo));
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    EXPECT_EQ(LastResultOf(kCategoryDesignerTemplate), IDOK);
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kCategoryDesignerUndoId}) << "kept even when empty";
}

TEST_F(CategoryDesignerDialog, PositionPicturesFollowThePlacementCombos)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        // The first category is selected on opening, and its stored modes 3 and 2 lead to item 1
        // in both placement combos, hence pictures 2501 and 2543. Exactly one picture of each kind
        // may be visible.
        EXPECT_EQ(ShownPictures(dialog), (std::vector<int>{2501, 2543})) << "left, horizontal item 1, vertical 1";
        ChooseDesignerComboItem(dialog, kCategoryJustifyCombo, 2);
        ChooseDesignerComboItem(dialog, kCategoryHorzCombo, 5);
        ChooseDesignerComboItem(dialog, kCategoryVertCombo, 10);
        EXPECT_EQ(ShownPictures(dialog), (std::vector<int>{2519, 2552}));
        Click(dialog, IDCANCEL);
    };
    RunCategoryDesigner();
}

TEST_F(CategoryDesignerDialog, TheVerticalModeShowsTheOffsetFieldsItUses)
{
    // The baseline offset field serves two purposes: with mode 8 it appears beside its own label,
    // with mode 2 beside the staff offset label. The hidden lists therefore matter as much as the
    // shown ones, since both labels at once would be ambiguous.
    struct Case {
        int item;  // of the vertical combo
        std::vector<int> shown;
        std::vector<int> hidden;
    } const cases[] = {
        // value 8
        {9,
         {kCategoryEntryOffsetField, kCategoryEntryOffsetLabel, kCategoryBaselineOffsetField,
          kCategoryBaselineOffsetLabel},
         {kCategoryStaffOffsetLabel}},
        // value 2
        {1,
         {kCategoryBaselineOffsetField, kCategoryStaffOffsetLabel},
         {kCategoryEntryOffsetField, kCategoryEntryOffsetLabel, kCategoryBaselineOffsetLabel}},
        // value 5
        {6,
         {kCategoryEntryOffsetField, kCategoryEntryOffsetLabel},
         {kCategoryBaselineOffsetField, kCategoryBaselineOffsetLabel, kCategoryStaffOffsetLabel}},
    };
    for (const Case& c : cases) {
        FretDialogSteps()[kCategoryDesignerTemplate] = [&c](HWND dialog) {
            ChooseDesignerComboItem(dialog, kCategoryVertCombo, c.item);
            for (int item : c.shown)
                EXPECT_TRUE(ItemShown(dialog, item)) << "vertical item " << c.item << ", item " << item;
            for (int item : c.hidden)
                EXPECT_FALSE(ItemShown(dialog, item)) << "vertical item " << c.item << ", item " << item;
            // Cancel drops the changed mode, so the next case starts from the same stored
            // category.
            Click(dialog, IDCANCEL);
        };
        RunCategoryDesigner();
    }
}

TEST_F(CategoryDesignerDialog, AnEditedCategoryIsSavedWhenTheSelectionMovesAndReachesItsExpressions)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kLoudWordsId);
        SetDlgItemMeasurementLong(dialog, kCategoryHorzOffsetField, 48, kUnitCurrent);
        // Item 8 stands for mode 0, so both the record and the expression must change from their
        // former alignment to 0.
        ChooseDesignerComboItem(dialog, kCategoryHorzCombo, 8);  // start of measure
        EXPECT_EQ(StoredRecord(kLoudWordsId).horzOffset, 0) << "not saved before the selection moves";
        // Moving the selection is what stores the edited copy. The record must be complete at this
        // point, and the expressions that follow the category must have been updated too, before
        // OK is pressed.
        SelectDesignerCategory(dialog, kSoftWordsId);
        EXPECT_EQ(StoredRecord(kLoudWordsId).horzOffset, 48);
        EXPECT_EQ(StoredRecord(kLoudWordsId).horzAlign, 0);
        TextExprDef definition;
        EXPECT_TRUE(definition.Load(kLoudExpression));
        EXPECT_EQ(GetPlacement(definition).horizontalOffset, 48) << "the expression follows its category";
        EXPECT_EQ(GetPlacement(definition).horizontalMode, 0);
        Click(dialog, IDOK);
    };
    // Taken before the dialog runs. The soft category is the one selected when OK is pressed, so
    // this comparison shows that leaving an unedited category does not alter its record.
    const MarkingCategoryRecord softBefore = StoredRecord(kSoftWordsId);
    RunCategoryDesigner();
    EXPECT_EQ(StoredRecord(kLoudWordsId).horzOffset, 48);
    EXPECT_TRUE(MarkingCategoryRecordsEqual(StoredRecord(kSoftWordsId), softBefore)) << "unchanged, not rewritten";
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kCategoryDesignerUndoId});
}

TEST_F(CategoryDesignerDialog, ACategoryWithoutPlacementDoesNotTakeTheOneShownBefore)
{
    // No placement setter is called here, so the category is stored without the placement flag.
    MarkingCategory technique;
    technique.SetCategoryType(kMarkingCategoryTechniqueText);
    technique.SetTextFont(FONTSPEC{kDesignerTextFont, 12, 0});
    ASSERT_EQ(technique.Save(kMarkingCategoryTechniqueText), kMarkingCategoryTechniqueText);
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        // The 77 is typed while the dynamics category is selected, so the field still holds a
        // foreign value when the category without placement is shown. Going back to dynamics then
        // gives the dialog the occasion to save; neither the 77 nor the placement flag may end up
        // in the technique record.
        SetDlgItemMeasurementLong(dialog, kCategoryHorzOffsetField, 77, kUnitCurrent);
        SelectDesignerCategory(dialog, kMarkingCategoryTechniqueText);
        EXPECT_EQ(StoredRecord(kMarkingCategoryDynamics).horzOffset, 77);
        SelectDesignerCategory(dialog, kMarkingCategoryDynamics);
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    const MarkingCategoryRecord record = StoredRecord(kMarkingCategoryTechniqueText);
    EXPECT_EQ(record.flags & kMarkingCategoryHasPlacement, 0);
    EXPECT_EQ(record.horzOffset, 0);
}

TEST_F(CategoryDesignerDialog, AMusicOnlyCategoryShowsOneTabWithItsMusicFont)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kMarkingCategoryExpressiveText);
        EXPECT_EQ(DesignerTabTexts(dialog), (std::vector<std::string>{"Text font", "Music font", "Number font"}));
        // The number font was stored with the text font's id, size 10 and effect 0x01, so this tab
        // must show that name, "10" and a checked bold box.
        ChooseDesignerTab(dialog, 2);
        EXPECT_EQ(CategoryPreviewText(dialog), "Lindenholt");
        EXPECT_EQ(ItemText(dialog, kCategorySizeCombo), "10");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCategoryBoldCheck), UINT(BST_CHECKED));
        SelectDesignerCategory(dialog, kMarkingCategoryRehearsalMarks);
        EXPECT_EQ(DesignerTabTexts(dialog), std::vector<std::string>{"Music font"});
        // Tab 2 was selected before and no longer exists, so the selection has to fall back to 0.
        // FontTabToFontKind answers the text font for 0, so with a single tab the index alone does
        // not tell which font is being edited.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kCategoryFontTabs), TCM_GETCURSEL, 0, 0), 0);
        // The only tab is the music font's, so its font is the one shown and edited.
        EXPECT_EQ(CategoryPreviewText(dialog), "Cambrel");
        ASSERT_NE(GetSymbolPreview(GetDlgItem(dialog, kCategoryFontPreview)), nullptr);
        EXPECT_EQ(GetSymbolPreview(GetDlgItem(dialog, kCategoryFontPreview))->font.size, 24)
            << "the name is drawn in the font itself";
        EXPECT_EQ(ItemText(dialog, kCategoryFontCombo), "Cambrel");
        EXPECT_EQ(ItemText(dialog, kCategorySizeCombo), "24");
        // CheckDlgButton sets the box without notifying the dialog; the Click after it makes the
        // dialog take over the new state.
        CheckDlgButton(dialog, kCategoryItalicCheck, BST_CHECKED);
        Click(dialog, kCategoryItalicCheck);
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    const MarkingCategoryRecord record = StoredRecord(kMarkingCategoryRehearsalMarks);
    // The stored font is an array of id, size and effects, in the order of the values given to
    // FONTSPEC, so index 2 holds the effect bits.
    EXPECT_EQ(record.musicFont[2], 0x02) << "italic reached the music font";
    EXPECT_EQ(record.flags & kMarkingCategoryHasTextFont, 0) << "the text font stays unset";
}

TEST_F(CategoryDesignerDialog, TheNumberTabEditsTheNumberFontOnly)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kMarkingCategoryExpressiveText);
        ChooseDesignerTab(dialog, 2);
        ChooseDesignerComboItem(dialog, kCategorySizeCombo, 9, CBN_SELENDOK);  // 36
        // CB_FINDSTRINGEXACT with -1 searches from the top and answers an index from 0, while the
        // helper wants a position from 1, hence the + 1. A font that is not found gives position
        // 0, which clears the combo.
        ChooseDesignerComboItem(dialog, kCategoryFontCombo,
                                int(SendMessageA(GetDlgItem(dialog, kCategoryFontCombo), CB_FINDSTRINGEXACT,
                                                 WPARAM(-1), LPARAM("Cambrel"))) + 1,
                                CBN_SELENDOK);
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    const MarkingCategoryRecord record = StoredRecord(kMarkingCategoryExpressiveText);
    EXPECT_EQ(record.numberFont[0], kDesignerMusicFont);
    EXPECT_EQ(record.numberFont[1], 36);
    // The text font must still have its id 2 and size 12; a change written to the wrong font kind
    // would show here.
    EXPECT_EQ(record.textFont[0], kDesignerTextFont);
    EXPECT_EQ(record.textFont[1], 12);
}

TEST_F(CategoryDesignerDialog, DeletingMovesTheExpressionsToTheDefaultCategoryOfItsType)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kSoftWordsId);
        Click(dialog, kCategoryDeleteButton);
        EXPECT_EQ(SelectedDesignerId(dialog), kLoudWordsId) << "the item above is selected";
        EXPECT_EQ(DesignerListIndexOf(dialog, kSoftWordsId), -1);
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    EXPECT_FALSE(MarkingCategoryExists(kSoftWordsId));
    // The soft expression goes to the built-in category of the same type. The loud one, in another
    // category of that type, must stay where it is.
    EXPECT_EQ(ExpressionCategory(kSoftExpression), kMarkingCategoryExpressiveText);
    EXPECT_EQ(ExpressionCategory(kLoudExpression), kLoudWordsId);
}

TEST_F(CategoryDesignerDialog, CancelAfterARenameAndADeleteRestoresBoth)
{
    // The rename dialog opens from within the designer's own steps: the Click on the rename button
    // does not return until these inner steps have closed it. Both sets must be in place before
    // the designer runs.
    FretDialogSteps()[kNewCategoryTemplate] = [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kNewCategoryNameField), "Soft Words");
        SetDlgItemTextA(dialog, kNewCategoryNameField, "Quiet Words");
        Click(dialog, IDOK);
    };
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kSoftWordsId);
        Click(dialog, kCategoryRenameButton);
        // The new name is stored at once, not on OK, so Cancel has something real to undo.
        EXPECT_EQ(StoredName(kSoftWordsId), "Quiet Words");
        EXPECT_EQ(SelectedDesignerId(dialog), kSoftWordsId);
        SelectDesignerCategory(dialog, kLoudWordsId);
        Click(dialog, kCategoryDeleteButton);
        EXPECT_EQ(ExpressionCategory(kLoudExpression), kMarkingCategoryExpressiveText);
        Click(dialog, IDCANCEL);
    };
    RunCategoryDesigner();
    EXPECT_EQ(StoredName(kSoftWordsId), "Soft Words");
    EXPECT_EQ(StoredName(kLoudWordsId), "Loud Words");
    EXPECT_EQ(ExpressionCategory(kLoudExpression), kLoudWordsId);
    // Cancel has to take back the rename, the delete and the moved expression together and leave
    // no step behind in the undo history.
    EXPECT_TRUE(NewUndoSteps().empty());
}

TEST_F(CategoryDesignerDialog, RenamingABuiltInCategoryDoesNothing)
{
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        Click(dialog, kCategoryRenameButton);  // category 1 is selected
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    // The result -99 is the answer for a dialog that has not run, so the rename ended before it
    // asked for a name.
    EXPECT_EQ(LastResultOf(kNewCategoryTemplate), -99) << "no name was asked for";
}

TEST_F(CategoryDesignerDialog, ANewCategoryCopiesTheSelectedOneUnderTheNextFreeId)
{
    FretDialogSteps()[kNewCategoryTemplate] = [](HWND dialog) {
        char suffix[32] = "";
        LoadResString(kCategoryCopySuffixText, suffix, int(sizeof suffix));
        EXPECT_EQ(ItemText(dialog, kNewCategoryNameField), std::string("Loud Words") + suffix);
        SetDlgItemTextA(dialog, kNewCategoryNameField, "");  // empty: the proposal stays
        Click(dialog, IDOK);
    };
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kLoudWordsId);
        Click(dialog, kCategoryNewButton);
        // The new id is one above the highest stored, 26 + 1, although 2, 3 and 5 are unused as
        // well.
        EXPECT_EQ(SelectedDesignerId(dialog), 27);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kCategoryDeleteButton)));
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    MarkingCategory created;
    ASSERT_TRUE(created.Load(27));
    // The copy takes over the type of its source but must be marked as made by the user, or it
    // could not be renamed or deleted later.
    EXPECT_TRUE(created.UserCreated());
    EXPECT_EQ(created.GetCategoryType(), kMarkingCategoryExpressiveText);
    char suffix[32] = "";
    LoadResString(kCategoryCopySuffixText, suffix, int(sizeof suffix));
    EXPECT_EQ(std::string(created.GetName().GetText()), std::string("Loud Words") + suffix);
}

TEST_F(CategoryDesignerDialog, TheBreakBoxIsShownForCategoriesThatSetIt)
{
    MarkingCategory category(kLoudWordsId);
    // Setting the value, even to false, is what makes the category one that decides about the
    // break. The box must then appear, unchecked; a category that has never set it hides the box.
    category.SetBreakMultimeasureRest(false);
    ASSERT_EQ(category.Save(0), kLoudWordsId);
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kLoudWordsId);
        EXPECT_TRUE(ItemShown(dialog, kCategoryBreakRestCheck));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCategoryBreakRestCheck), UINT(BST_UNCHECKED));
        CheckDlgButton(dialog, kCategoryBreakRestCheck, BST_CHECKED);
        Click(dialog, kCategoryBreakRestCheck);
        Click(dialog, IDOK);
    };
    RunCategoryDesigner();
    EXPECT_NE(StoredRecord(kLoudWordsId).flags & kMarkingCategoryBreaksMultiRest, 0);
}

TEST_F(CategoryDesignerDialog, ChoosingAStaffListGroupsTheCategorysAssignments)
{
    MarkingCategory category(kLoudWordsId);
    category.SetStaffList(1);
    ASSERT_EQ(category.Save(0), kLoudWordsId);
    MEASEXPRASSIGN assign;
    // The assignment reaches the category through its expression: it names the loud expression,
    // which belongs to the loud words category. That link is how a change of the category's staff
    // list finds it.
    assign.dynumber = int16_t(kLoudExpression);
    assign.staffAssign = 1;
    ASSERT_GE(assign.SaveNew(2), 0);
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kLoudWordsId);
        EXPECT_TRUE(ItemShown(dialog, kCategoryStaffListCombo));
        EXPECT_EQ(GetComboSel(dialog, kCategoryStaffListCombo), 1);
        ChooseDesignerComboItem(dialog, kCategoryStaffListCombo, 3);
        // Read while the dialog is still open: choosing the list rewrites the assignments at once,
        // without waiting for OK or for the selection to move.
        MEASEXPRASSIGN stored;
        ASSERT_TRUE(stored.Load(2, 0));
        EXPECT_EQ(stored.staffList, 3);
        EXPECT_EQ(stored.staffGroup, 1);
        Click(dialog, IDCANCEL);
    };
    RunCategoryDesigner();
    MEASEXPRASSIGN restored;
    ASSERT_TRUE(restored.Load(2, 0));
    // Cancel must return the assignment to no list and no group, and the category to list 1, so
    // the changes to both kinds of record belong to the same undoable edit.
    EXPECT_EQ(restored.staffList, 0);
    EXPECT_EQ(restored.staffGroup, 0);
    EXPECT_EQ(StoredRecord(kLoudWordsId).staffList, 1);
}

TEST_F(CategoryDesignerDialog, TheStaffListSetupAnswersTheListToSelect)
{
    MarkingCategory category(kLoudWordsId);
    category.SetStaffList(2);
    ASSERT_EQ(category.Save(0), kLoudWordsId);
    // These steps drive the staff list setup, which the button opens on top of the designer. The
    // list chosen there, 5, must come back as the selection of the designer's own combo, in place
    // of the stored 2.
    FretDialogSteps()[57134] = [](HWND dialog) {
        EXPECT_EQ(GetComboSel(dialog, kStaffListSetupListCombo), 2) << "opens on the category's list";
        SetComboSel(dialog, kStaffListSetupListCombo, 5);
        Notify(dialog, kStaffListSetupListCombo, CBN_SELCHANGE);
        Click(dialog, IDOK);
    };
    FretDialogSteps()[kCategoryDesignerTemplate] = [](HWND dialog) {
        SelectDesignerCategory(dialog, kLoudWordsId);
        Click(dialog, kCategoryStaffListSetupButton);
        EXPECT_EQ(GetComboSel(dialog, kCategoryStaffListCombo), 5);
        EXPECT_EQ(ComboTexts(dialog, kCategoryStaffListCombo).size(), 8u);
        Click(dialog, IDCANCEL);
    };
    RunCategoryDesigner();
}

}  // namespace category_designer_test
