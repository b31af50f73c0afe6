// The measure-number region panel over an editor's regions: the rows of the
// list, selecting past the end, what the fields read back into the region,
// the part half that follows the score, and the justification bits.
#include <gtest/gtest.h>

#include <string>

#include "stv/dialogs/meas_num_region_panel.h"
#include "velmar/db/undo_edit_document.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace meas_num_region_panel_test {

namespace {

constexpr int kPanelTemplate = 64901;

// Every item of the panel, as a host dialog would hold them.
const char kPanelText[] =
    "DIALOG 0 0 600 400 Regions\n"
    "37 LISTBOX 0x50000000 0 0 200 200 \"\"\n"
    "54 SysTabControl32 0x50000000 210 0 300 20 \"\"\n"
    "6 EDIT 0x50810080 0 210 40 20 \"\"\n"
    "8 EDIT 0x50810080 0 230 40 20 \"\"\n"
    "10 EDIT 0x50810080 0 250 40 20 \"\"\n"
    "12 EDIT 0x50810080 0 270 40 20 \"\"\n"
    "14 EDIT 0x50810080 0 290 40 20 \"\"\n"
    "16 EDIT 0x50810080 0 310 40 20 \"\"\n"
    "17 COMBOBOX 0x50210003 50 210 40 20 \"\"\n"
    "18 COMBOBOX 0x50210003 50 230 40 20 \"\"\n"
    "24 COMBOBOX 0x50210003 50 250 40 20 \"\"\n"
    "40 COMBOBOX 0x50210003 50 270 40 20 \"\"\n"
    "19 STATIC 0x50000000 100 210 100 20 \"\"\n"
    "23 STATIC 0x50000000 100 230 100 20 \"\"\n"
    "58 STATIC 0x50000000 100 250 100 20 \"\"\n"
    "25 BUTTON 0x50010003 200 210 20 20 \"\"\n"
    "26 BUTTON 0x50010003 200 230 20 20 \"\"\n"
    "30 BUTTON 0x50010003 200 250 20 20 \"\"\n"
    "31 BUTTON 0x50010003 200 270 20 20 \"\"\n"
    "38 BUTTON 0x50010003 200 290 20 20 \"\"\n"
    "39 BUTTON 0x50010003 200 310 20 20 \"\"\n"
    "47 BUTTON 0x50010003 200 330 20 20 \"\"\n"
    "51 BUTTON 0x50010003 230 210 20 20 \"\"\n"
    "53 BUTTON 0x50010003 230 230 20 20 \"\"\n"
    "55 BUTTON 0x50010003 230 250 20 20 \"\"\n"
    "61 BUTTON 0x50010003 230 270 20 20 \"\"\n"
    "62 BUTTON 0x50010003 230 290 20 20 \"\"\n"
    "27 EDIT 0x50810080 260 210 20 20 \"\"\n"
    "29 EDIT 0x50810080 260 230 20 20 \"\"\n"
    "44 EDIT 0x50810080 260 250 40 20 \"\"\n"
    "46 EDIT 0x50810080 260 270 40 20 \"\"\n"
    "20 STATIC 0x50000000 300 210 20 20 \"\"\n"
    "32 STATIC 0x50000000 300 230 20 20 \"\"\n";

// FALSE tells the dialog manager that the message was not handled, so default processing applies.
// Notices from the controls therefore have no effect, and the tests call the panel's methods
// themselves.
INT_PTR CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The end is the measure after the last one covered: a region made with 5 and 9 covers measures 5
// to 8. The defaults go in first, so that they cannot overwrite the two measures.
MeasNumbRegion UsedRegion(int16_t start, int16_t end)
{
    MeasNumbRegion region;
    region.SetDefaults();
    region.startMeas = start;
    region.endMeas = end;
    return region;
}

bool Shown(HWND panel, int item)
{
    // The item's own style bit is read because IsWindowVisible also asks whether the parent
    // windows are visible. The answer then does not depend on the panel itself being on screen.
    return (GetWindowLongA(GetDlgItem(panel, item), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::string ItemText(HWND panel, int item)
{
    // The buffer starts zeroed, so an item without text gives an empty string. Text longer than 63
    // characters is cut.
    char text[64] = {};
    GetDlgItemTextA(panel, item, text, int(sizeof text));
    return text;
}

class RegionPanel : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The library is loaded only if an earlier test has not already done so; the handle is
        // shared by the whole program.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        StvRegisterDialogTemplate(nullptr, kPanelTemplate, kPanelText);
        // The template is looked up by the same null module and number it was registered with just
        // before. If either differed, no panel would be created.
        panel = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPanelTemplate), nullptr, PanelProc, 0);
        ASSERT_NE(panel, nullptr);
        // The combo boxes need entries before a region is shown, since selecting an index past the
        // last entry leaves a combo box with no selection. Eight placeholder entries allow indexes
        // 0 to 7.
        for (int combo : {kRegionPanelStyle, kRegionPanelStartEnclosure, kRegionPanelJustification,
                          kRegionPanelMultipleEnclosure}) {
            for (const char* text : {"a", "b", "c", "d", "e", "f", "g", "h"})
                SendDlgItemMessageA(panel, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, and then there may be no panel
        // to destroy. The window goes before the document does.
        if (panel)
            DestroyWindow(panel);
        UndoEditDocument::TearDown();
    }
    HWND panel = nullptr;
    // The regions live in this editor. A test appends to it, the panel built over it shows and
    // changes them, and the test reads the result back with GetRegion.
    MeasNumbRegionListEditor editor;
};

}  // namespace

TEST_F(RegionPanel, ThreeUsedRegionsGiveRowsOneToThreeAndIndexSevenSelectsTheLast)
{
    ASSERT_TRUE(editor.AppendRegion(UsedRegion(1, 5)));
    ASSERT_TRUE(editor.AppendRegion(UsedRegion(5, 9)));
    ASSERT_TRUE(editor.AppendRegion(UsedRegion(9, 20)));
    MeasNumbRegionPanel regions(editor);
    // The index counts from 0, so 5 lies beyond the three regions. Filling the list has to bring
    // it down to 2.
    regions.current = 5;
    regions.FillRegionList(panel);
    ASSERT_EQ(SendDlgItemMessageA(panel, kRegionPanelList, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(regions.current, 2) << "lowered to the last row";
    for (int row = 0; row < 3; ++row) {
        char text[128] = {};
        SendDlgItemMessageA(panel, kRegionPanelList, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
        // Searching backward from position 0 can match only at the very start, so this checks that
        // the row begins with its number: row 0 with \"1:\", row 2 with \"3:\".
        EXPECT_EQ(std::string(text).rfind(std::to_string(row + 1) + ":", 0), 0u) << text;
    }
    char second[128] = {};
    SendDlgItemMessageA(panel, kRegionPanelList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(second));
    EXPECT_NE(std::string(second).find("5 to 8"), std::string::npos) << second;

    regions.ShowCurrentRegion(panel);
    // An index past the end selects the last region and does not clear the selection. The number
    // field then shows index 2 as 3, and the stored end of 20 appears as last measure 19.
    regions.SelectRegion(panel, 7);
    EXPECT_EQ(regions.current, 2);
    EXPECT_EQ(ItemText(panel, kRegionPanelNumber), "3");
    EXPECT_EQ(SendDlgItemMessageA(panel, kRegionPanelList, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ItemText(panel, kRegionPanelStart), "9");
    EXPECT_EQ(ItemText(panel, kRegionPanelLast), "19");
    EXPECT_EQ(regions.shown, 1);
}

TEST_F(RegionPanel, ALastMeasureOfZeroKeepsTheStoredEndAndASpaceIsNoEnclosureCharacter)
{
    MeasNumbRegion region = UsedRegion(3, 12);
    region.scoreData.leftMmBracketChar = '[';
    ASSERT_TRUE(editor.AppendRegion(region));
    MeasNumbRegionPanel regions(editor);
    regions.ShowCurrentRegion(panel);
    EXPECT_EQ(ItemText(panel, kRegionPanelLeftChar), "[");
    // Zero is not a measure number, so it must leave the stored end alone. Adding one to it, as
    // for other entries, would store 1 and put the end before the start at 3.
    SetDlgItemTextA(panel, kRegionPanelLast, "0");
    SetDlgItemTextA(panel, kRegionPanelLeftChar, " ");
    SetDlgItemTextA(panel, kRegionPanelRightChar, "]");
    SetDlgItemTextA(panel, kRegionPanelPrefix, "m.");
    SetDlgItemTextA(panel, kRegionPanelCount, "1");
    // Nothing typed so far has reached the region. This call copies the fields into the editor,
    // which is why the region is fetched again before it is checked.
    regions.ReadCurrentRegion(panel);
    MeasNumbRegion stored;
    ASSERT_TRUE(editor.GetRegion(0, &stored));
    EXPECT_EQ(stored.endMeas, 12);
    EXPECT_EQ(stored.scoreData.leftMmBracketChar, 0);
    EXPECT_EQ(stored.scoreData.rightMmBracketChar, ']');
    EXPECT_STREQ(stored.prefix, "m.");
    EXPECT_EQ(stored.offset, 0) << "a count below 2 stores 0";

    SetDlgItemTextA(panel, kRegionPanelLast, "15");
    regions.ReadCurrentRegion(panel);
    ASSERT_TRUE(editor.GetRegion(0, &stored));
    // Together with the zero case this fixes both paths: 15 is stored as 16, while 0 leaves 12 in
    // place.
    EXPECT_EQ(stored.endMeas, 16) << "stored one past the last measure";
}

TEST_F(RegionPanel, ThePartHalfOfARegionThatUsesTheScoresSettingsIsGrey)
{
    MeasNumbRegion region = UsedRegion(1, 10);
    // The bit is added to the default flags, so the region's other settings stay as SetDefaults
    // left them.
    region.flag = uint16_t(region.flag | kMeasNumbPartsUseScore);
    ASSERT_TRUE(editor.AppendRegion(region));
    MeasNumbRegionPanel regions(editor);
    // With editScore at 0 the panel shows the part half, and with 1 the score half. Only the part
    // half can be greyed by the flag that makes parts follow the score.
    regions.editScore = 0;
    regions.ShowCurrentRegion(panel);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, kRegionPanelAtSystemStart)));
    EXPECT_TRUE(Shown(panel, kRegionPanelPartsUseScore));
    // The prefix belongs to the region as a whole and not to either half, so it stays open to
    // editing while the part fields are grey.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, kRegionPanelPrefix)));
    // The same window is shown again with only the half changed, so the control that was greyed
    // has to be enabled again and the part-only box hidden.
    regions.editScore = 1;
    regions.ShowCurrentRegion(panel);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, kRegionPanelAtSystemStart)));
    EXPECT_FALSE(Shown(panel, kRegionPanelPartsUseScore));
}

TEST(MeasNumbJustification, EachKindSetsItsOwnBitsAndOtherKindsChangeNothing)
{
    constexpr uint16_t low = kMeasNumbJustifyLow;
    constexpr uint16_t high = kMeasNumbJustifyHigh;
    struct Case {
        int32_t kind;
        uint16_t before;
        uint16_t after;
    };
    // Kind 0 clears both bits and leaves the unrelated 0x0001. Kinds 1 and 2 start from each
    // other's bit, so the old one must be cleared as the new one is set. Kinds 3 and -1 are out of
    // range and leave the flags as they were.
    for (const Case& c : {Case{0, uint16_t(low | high | 0x0001), 0x0001}, Case{1, low, high}, Case{2, high, low},
                          Case{3, uint16_t(low | high), uint16_t(low | high)}, Case{-1, low, low}}) {
        MeasNumbRegion region;
        region.flag = c.before;
        SetMeasNumbJustification(region, c.kind);
        EXPECT_EQ(region.flag, c.after) << c.kind;
    }
}

TEST(MeasNumbJustification, SettingAJustificationLeavesTheStyleAndPassedOverBitsAsTheyWere)
{
    // None of the stored patterns may contain a justification bit, because the flags are compared
    // with the pattern after those two bits are masked out. A pattern that held one would fail for
    // each kind.
    constexpr uint16_t keptBits = kMeasNumbPartsUseScore | kMeasNumbPassedOver | kMeasNumbStyleRepeated |
                                  kMeasNumbStyleBijective | kMeasNumbStyleFromOne;
    for (const uint16_t stored : {uint16_t(0), uint16_t(kMeasNumbPassedOver), uint16_t(kMeasNumbStyleRepeated),
                                  uint16_t(kMeasNumbPassedOver | kMeasNumbStyleRepeated), keptBits,
                                  uint16_t(0xFF00 | keptBits)}) {
        for (const int32_t kind : {0, 1, 2, 0}) {
            MeasNumbRegion region;
            region.SetDefaults();
            region.flag = stored;
            region.startChar = 'A';
            region.base = 26;
            // The style is read before the justification is set, which gives each flag pattern its
            // own reference value without naming the style it stands for.
            const int32_t style = region.GetNumberingStyle();
            SetMeasNumbJustification(region, kind);
            EXPECT_EQ(region.flag & uint16_t(~(kMeasNumbJustifyLow | kMeasNumbJustifyHigh)), stored)
                << std::hex << stored << " kind " << kind;
            // The kind must also read back unchanged, so the setter and the getter agree on which
            // bits belong to which kind whatever other bits are set.
            EXPECT_EQ(GetMeasNumbJustification(region), kind);
            EXPECT_EQ(region.GetNumberingStyle(), style);
        }
    }
}

TEST_F(RegionPanel, AStoredRegionKeepsItsJustificationBesideAPassedOverStyle)
{
    MeasNumbRegion region;
    region.SetDefaults();
    region.flag = uint16_t(kMeasNumbPassedOver | kMeasNumbStyleRepeated);
    // The justification is set after the flags are assigned. The other way round, the assignment
    // would wipe its bits.
    SetMeasNumbJustification(region, 2);
    ASSERT_TRUE(region.Save(0));
    MeasNumbRegion back;
    ASSERT_TRUE(back.Load(0));
    EXPECT_EQ(back.GetJustification(), 2);
    EXPECT_EQ(back.flag & (kMeasNumbPassedOver | kMeasNumbStyleRepeated),
              kMeasNumbPassedOver | kMeasNumbStyleRepeated);
    // Passed over, the region still counts only when every region is asked for.
    MeasNumbRegion found;
    // The region was saved under number 0, so 0 here means it was found and -1 means that none
    // was. A test for nonzero would confuse the two.
    EXPECT_EQ(found.FindForMeasure(1, false), -1);
    EXPECT_EQ(found.FindForMeasure(1, true), 0);
}

}  // namespace meas_num_region_panel_test
