// The ossia frame dialog over the three records of an ossia: what it shows
// and reads back, the attachment in scroll and page view, the show checks
// and the hidden-item bits, the barline radios, and a bracket list made
// from the dialog taking the first free id.
#include "stv/dialogs/ossia_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "../measuretools/measure_tool_document.h"
#include "stv/dialogs/bracket_list_dialog.h"
#include "stv/markingtools/clef_palette.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/ossia_records.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace ossia_dialog_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using scripted_dialogs::ScriptedDialogs;

// Runs the ossia dialog, and the bracket list editor it opens, from scripts and compares the
// records before and after. The fixture fills the music, header and bounds records; a test queues
// one script for each dialog it expects, in the order they open, and then calls Run. Run passes
// the records and the attach flag by pointer, so what OK stored is read from the fixture's
// members. What a script sees in the window is copied to locals, because the dialog is gone when
// Run returns.
bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// Reads the staff number kept as item data, since it differs from the position: staff 2 is at
// position 1. With nothing selected both messages give CB_ERR, which is -1.
LRESULT SelectedStaff(HWND dialog)
{
    HWND staves = GetDlgItem(dialog, kOssiaSourceStaff);
    return SendMessageA(staves, CB_GETITEMDATA, SendMessageA(staves, CB_GETCURSEL, 0, 0), 0);
}

// Gives each test the same three records, with values that differ from one another, so that a
// field shown or stored in the wrong place is noticed.
class OssiaDialog : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // The unit is a global setting, so it is read before it is replaced and put back in
        // TearDown. In the unit chosen here a stored margin of 24 is shown as "24".
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        // Scroll view is the starting point; the page view test switches over by itself.
        SetWindowViewMode(frame, kScrollViewMode);
        music.qinst = 2;
        music.qmeasure = 3;
        header.clef = 1;
        header.key = 2;
        // 0x50 is 80, the barline kind of radio 25.
        header.SetBarline(0x50);
        bounds.topAdd = 24;
        bounds.leftAdd = -12;
        bounds.rightAdd = 6;
        bounds.centerPull = 3;
    }
    void TearDown() override
    {
        SetMeasurementUnit(keptUnit);
        MeasureToolDocument::TearDown();
    }

    // The 4 is the measure the dialog shows for the attachment, not the source measure in the
    // music record. The attach flag goes in as the present choice and comes back as the new one;
    // the result is true only for OK.
    bool Run(bool choiceAllowed, bool* attach, int16_t page = 1)
    {
        return RunOssiaDialog(nullptr, &music, &header, &bounds, page, 4, choiceAllowed, attach);
    }

    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
    MeasurementUnit keptUnit = kUnitInches;
};

}  // namespace

TEST(OssiaBarlineRadios, EachBarlineKindHasItsRadioAndAnyOtherKindIsTheNoneRadio)
{
    struct Case {
        uint16_t kind;
        int radio;
    };
    // The radios do not follow the order of the kinds: 48 is radio 27, but 80 is radio 25. A
    // switch to plain arithmetic would break the table.
    for (const Case c : {Case{16, 23}, Case{32, 24}, Case{48, 27}, Case{64, 26}, Case{80, 25}, Case{96, 29},
                         Case{0, 28}}) {
        EXPECT_EQ(OssiaBarlineRadio(c.kind), c.radio) << c.kind;
        EXPECT_EQ(OssiaBarlineOfRadio(c.radio), c.kind) << c.radio;
    }
    // These kinds have no radio and fall back to 28. The way back is not the same, since radio 28
    // gives kind 0.
    EXPECT_EQ(OssiaBarlineRadio(0xE0), 28);
    EXPECT_EQ(OssiaBarlineRadio(0x70), 28);
}

TEST_F(OssiaDialog, ShowsTheThreeRecordsAndOkStoresWhatWasChanged)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    LRESULT staff = -1;
    std::string measure, shown, percent, top, pull, listId;
    bool finalChecked = false, clefShown = false;
    dialogs.Then([&](HWND dialog) {
        staff = SelectedStaff(dialog);
        measure = ScriptedDialogs::Text(dialog, kOssiaSourceMeasure);
        shown = ScriptedDialogs::Text(dialog, kOssiaMeasureShown);
        percent = ScriptedDialogs::Text(dialog, kOssiaPercent);
        top = ScriptedDialogs::Text(dialog, kOssiaTopMargin);
        pull = ScriptedDialogs::Text(dialog, kOssiaCenterPull);
        listId = ScriptedDialogs::Text(dialog, kOssiaShapeListId);
        finalChecked = IsDlgItemChecked(dialog, 25);
        clefShown = ClefPreview::Get(dialog, kOssiaClefDisplay) == 1;
        // Position 0 is staff 1, which is why qinst is expected to become 1. The script sends no
        // selection notice, only the new position.
        SendDlgItemMessageA(dialog, kOssiaSourceStaff, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, kOssiaSourceMeasure, "5");
        SetDlgItemTextA(dialog, kOssiaPercent, "75");
        SetDlgItemTextA(dialog, kOssiaLeftMargin, "30");
        ScriptedDialogs::Press(dialog, 26);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The fixture starts in scroll view, where the frame is tied to the measure, so true is the
    // matching value to pass in.
    bool attach = true;
    ASSERT_TRUE(Run(false, &attach));
    EXPECT_EQ(staff, 2);
    EXPECT_EQ(measure, "3");
    EXPECT_EQ(shown, "4");
    EXPECT_EQ(percent, "100") << "a stored size of 0 is the full size";
    EXPECT_EQ(top, "24");
    EXPECT_EQ(pull, "3");
    EXPECT_EQ(listId, "0");
    EXPECT_TRUE(finalChecked);
    EXPECT_TRUE(clefShown);
    EXPECT_EQ(music.qinst, 1);
    EXPECT_EQ(music.qmeasure, 5);
    EXPECT_EQ(music.percent, 75);
    EXPECT_EQ(bounds.leftAdd, 30);
    // The top margin, clef and key were not touched by the script and have to come through OK
    // unchanged.
    EXPECT_EQ(bounds.topAdd, 24);
    EXPECT_EQ(header.GetBarline(), 64) << "radio 26 is the thick barline";
    EXPECT_EQ(header.clef, 1);
    EXPECT_EQ(header.key, 2);
}

TEST_F(OssiaDialog, CancelLeavesEveryRecordAsItWas)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        SetDlgItemTextA(dialog, kOssiaPercent, "50");
        ScriptedDialogs::Check(dialog, kOssiaShowClef, false);
        ScriptedDialogs::Press(dialog, 23);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    // The script is only queued so far and runs inside Run, so these copies still hold the records
    // as SetUp left them.
    const OssiaMusic keptMusic = music;
    const OssiaHeader keptHeader = header;
    bool attach = true;
    // The script changed a number, a check and a radio, so a dialog that wrote to the records
    // before OK would be caught.
    EXPECT_FALSE(Run(true, &attach));
    EXPECT_EQ(music.percent, keptMusic.percent);
    EXPECT_EQ(music.flag, keptMusic.flag);
    EXPECT_EQ(header.flag, keptHeader.flag);
}

TEST_F(OssiaDialog, InScrollViewTheFrameAlwaysComesBackAttachedToTheMeasure)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool pageOffered = true, pageFieldOffered = true, measureChecked = false;
    dialogs.Then([&](HWND dialog) {
        pageOffered = Enabled(dialog, kOssiaAttachPage);
        pageFieldOffered = Enabled(dialog, kOssiaPageShown);
        measureChecked = IsDlgItemChecked(dialog, kOssiaAttachMeasure);
        // Even a page radio checked behind the dialog's back does not count.
        ScriptedDialogs::Check(dialog, kOssiaAttachMeasure, false);
        ScriptedDialogs::Check(dialog, kOssiaAttachPage, true);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Each Run uses up one queued script, so this one answers the second dialog.
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDCANCEL); });
    bool attach = false;
    ASSERT_TRUE(Run(true, &attach));
    EXPECT_FALSE(pageOffered);
    EXPECT_FALSE(pageFieldOffered);
    EXPECT_TRUE(measureChecked);
    EXPECT_TRUE(attach);
    // Set back to false, so that the true expected after Cancel can come only from the second
    // dialog.
    attach = false;
    EXPECT_FALSE(Run(true, &attach));
    EXPECT_TRUE(attach) << "a cancelled dialog hands the attachment back as well";
}

TEST_F(OssiaDialog, InPageViewTheAttachmentIsOfferedOnlyWhenTheChoiceIsAllowed)
{
    SetWindowViewMode(frame, kPageViewMode);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    struct Seen {
        // The values in the push_back below are given by position, so the order of these members
        // has to match.
        bool measure, measureField, page, pageField, pageChecked;
    };
    std::vector<Seen> seen;
    auto look = [&](bool choosePage) {
        // choosePage is captured by value because the script runs later, inside Run, when the
        // parameter of look no longer exists. The list of results is a local of the test and can
        // be captured by reference.
        dialogs.Then([&, choosePage](HWND dialog) {
            seen.push_back(Seen{Enabled(dialog, kOssiaAttachMeasure), Enabled(dialog, kOssiaMeasureShown),
                                Enabled(dialog, kOssiaAttachPage), Enabled(dialog, kOssiaPageShown),
                                IsDlgItemChecked(dialog, kOssiaAttachPage)});
            if (choosePage) {
                ScriptedDialogs::Check(dialog, kOssiaAttachMeasure, false);
                ScriptedDialogs::Check(dialog, kOssiaAttachPage, true);
            }
            ScriptedDialogs::Press(dialog, IDOK);
        });
    };
    // Three scripts for three runs: the first picks the page, the other two only look and press
    // OK.
    look(true);
    look(false);
    look(false);
    bool attach = true;
    ASSERT_TRUE(Run(true, &attach));
    EXPECT_FALSE(attach) << "the page was chosen";
    // attach is still false from the first run, so this dialog opens on a page frame; before the
    // third run it is set to true to open on a measure frame.
    ASSERT_TRUE(Run(false, &attach));
    EXPECT_FALSE(attach);
    attach = true;
    ASSERT_TRUE(Run(false, &attach));
    EXPECT_TRUE(attach);
    // Must hold before the entries are indexed, because a dialog that did not open would leave the
    // vector too short.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].measure && seen[0].page && seen[0].measureField && seen[0].pageField);
    EXPECT_FALSE(seen[0].pageChecked);
    EXPECT_TRUE(seen[1].pageChecked);
    EXPECT_FALSE(seen[1].measure) << "a page frame keeps its page";
    EXPECT_FALSE(seen[1].measureField);
    EXPECT_TRUE(seen[1].page);
    EXPECT_FALSE(seen[2].page) << "a measure frame keeps its measure";
    EXPECT_FALSE(seen[2].pageField);
    EXPECT_TRUE(seen[2].measure);
}

TEST_F(OssiaDialog, UncheckedShowChecksSetOnlyTheHiddenItemBits)
{
    struct Case {
        uint16_t stored;
        bool showAll;
        uint16_t result;
    };
    // The hidden bits are the seven of 0x7F00. Clearing the checks turns 0x80A5 into 0xFFA5;
    // setting them turns 0xFFFF into 0x80FF, so the top bit and the low byte stay as stored.
    for (const Case c : {Case{0x80A5, false, 0xFFA5}, Case{0x7F5A, true, 0x005A}, Case{0xFFFF, true, 0x80FF}}) {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        // Stays -1 if the script does not run, which matches none of the expected counts.
        int shownChecked = -1;
        dialogs.Then([&](HWND dialog) {
            shownChecked = 0;
            // The stored state is counted before the check is changed, one item at a time.
            for (int item : {32, 33, 34, 35, 36, 37, 38}) {
                shownChecked += IsDlgItemChecked(dialog, item) ? 1 : 0;
                ScriptedDialogs::Check(dialog, item, c.showAll);
            }
            ScriptedDialogs::Press(dialog, IDOK);
        });
        music.flag = c.stored;
        bool attach = true;
        ASSERT_TRUE(Run(false, &attach));
        EXPECT_EQ(music.flag, c.result) << std::hex << c.stored;
        // A set bit means a clear check: 0x80A5 has none of the seven bits and shows 7 checks,
        // 0x7F5A has them all and shows 0.
        EXPECT_EQ(shownChecked, 7 - __builtin_popcount(c.stored & 0x7F00u)) << std::hex << c.stored;
    }
}

TEST_F(OssiaDialog, AHiddenClefOrKeyLeavesItsCheckClearAndTheOthersChecked)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<int> checked;
    dialogs.Then([&](HWND dialog) {
        for (int item = 32; item <= 38; ++item)
            if (IsDlgItemChecked(dialog, item))
                checked.push_back(item);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    music.flag = uint16_t(kOssiaMusicNoClef | kOssiaMusicNoKeySig);
    bool attach = true;
    Run(false, &attach);
    // Items 36 and 38 are the two left out. The dialog is cancelled, so only what it showed
    // matters here.
    EXPECT_EQ(checked, (std::vector<int>{32, 33, 34, 35, 37}));
}

TEST_F(OssiaDialog, ABracketListMadeFromTheDialogTakesTheFirstFreeIdAndShowsIt)
{
    // List 1 is taken already.
    BRACKETREC taken;
    taken.style = 2;
    ASSERT_TRUE(SaveDetailRecord(kShapeListTag, 1, 0, 0, &taken));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownId;
    // Pressing the edit button opens the bracket editor and returns only when that has closed, so
    // the id read next is the new one. The editor's script is queued second because its dialog
    // opens second.
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kOssiaEditShapeList);
        shownId = ScriptedDialogs::Text(dialog, kOssiaShapeListId);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    bool attach = true;
    ASSERT_TRUE(Run(false, &attach));
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kOssiaDialogId, kBracketListDialogId}));
    EXPECT_EQ(shownId, "2");
    // The header had no list before, id 0, and list 1 is taken, so the new list gets id 2.
    EXPECT_EQ(header.group, 2);
    BRACKETREC made;
    // Bracket 0 exists in list 2 and bracket 1 does not, so exactly one bracket was made.
    ASSERT_TRUE(LoadDetailRecord(kShapeListTag, 2, 0, 0, &made, nullptr));
    EXPECT_NE(made.style, 0) << "the editor's new bracket";
    EXPECT_FALSE(DetailRecordExists(kShapeListTag, 2, 0, 1));
}

TEST_F(OssiaDialog, AShortenedBracketListLeavesNoStoredBracketBehind)
{
    BRACKETREC three[3];
    // The brackets are stored at 0, 1 and 2 of list 5. After the deletion two are left, and saving
    // only those two over the old ones would leave a third stored.
    for (int16_t i = 0; i < 3; ++i) {
        three[i].style = int16_t(i + 1);
        ASSERT_TRUE(SaveDetailRecord(kShapeListTag, 5, 0, i, &three[i]));
    }
    header.group = 5;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kOssiaEditShapeList);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The editor opens on bracket 1: deleting it leaves two.
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, 21);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    bool attach = true;
    ASSERT_TRUE(Run(false, &attach));
    // An existing list keeps its id; a new one is taken only when the header has none.
    EXPECT_EQ(header.group, 5);
    // Counts the stored records and not what the editor showed, so a leftover bracket would make
    // it 3.
    EXPECT_EQ(CountDetailIncidents(kShapeListTag, 5, 0), 2);
}

}  // namespace ossia_dialog_test
