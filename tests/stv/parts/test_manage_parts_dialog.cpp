// Managing linked parts in the dialog, driven by messages: new parts go
// after the selected one and stop at the limit, deleting keeps a part
// selected while there is one, moves at the ends do nothing, staves and
// groups move between the score's tree and the part's, a new part's stored
// definition outlives Cancel, the long form is kept between openings, and OK
// writes the list as one edit that a break takes back whole.
#include "stv/parts/manage_parts_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "part_staves.h"
#include "stv/texttools/raw_text_dialogs.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/sc_tree_control.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/parts/part_voicing.h"

namespace manage_parts_dialog_test {

using namespace fret_dialog_fixture;

// Asks the list box itself for its rows, so the tests compare what the dialog shows rather than
// the list it keeps inside. An empty list box gives an empty vector.
std::vector<std::string> ListTexts(HWND dialog)
{
    std::vector<std::string> texts;
    HWND list = GetDlgItem(dialog, kManagePartsList);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so a row has to fit in 256 bytes with its terminating
        // null.
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        texts.push_back(text);
    }
    return texts;
}

// LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected; tests compare with -1 for
// that case.
int ListSelection(HWND dialog)
{
    return int(SendMessageA(GetDlgItem(dialog, kManagePartsList), LB_GETCURSEL, 0, 0));
}

void SelectPart(HWND dialog, int index)
{
    SendMessageA(GetDlgItem(dialog, kManagePartsList), LB_SETCURSEL, WPARAM(index), 0);
    // LB_SETCURSEL moves the highlight without telling the parent window. Without this
    // notification the dialog would go on working with the part selected before.
    Notify(dialog, kManagePartsList, LBN_SELCHANGE);
}

// "name" for an item without children, "name[a,b]" for one with them.
std::string TreeShape(HWND dialog, int item)
{
    // Walks two levels: the top items, and the direct children of each. A score tree holding staff
    // 1 and a group of staves 2 and 3 reads "Staff 1 G[Staff 2,Staff 3]" if the group's text is G.
    // Item texts contain spaces themselves, so the result is meant for comparing whole, not for
    // splitting at spaces.
    SCTreeControl tree(GetDlgItem(dialog, item));
    std::string shape;
    SCTreeControlItem top;
    int start = -1;
    while (tree.NextItem(top, start, false)) {
        char text[128] = "";
        tree.GetItemText(top, text, int(sizeof text));
        shape += std::string(shape.empty() ? "" : " ") + text;
        if (!tree.HasChildren(top))
            continue;
        shape += "[";
        // The child walk works on a copy of the item and its own start value, so the outer loop
        // still finds the next top item afterwards. The first step passes true to go down to the
        // first child; the later ones pass false to go on to its siblings.
        SCTreeControlItem child = top;
        int childStart = 0;
        bool first = true;
        for (bool more = tree.NextItem(child, childStart, true); more; more = tree.NextItem(child, childStart, false)) {
            tree.GetItemText(child, text, int(sizeof text));
            shape += std::string(first ? "" : ",") + text;
            first = false;
        }
        shape += "]";
    }
    return shape;
}

// Selects the top-level item of that text, as a click on it does.
void SelectTreeItem(HWND dialog, int item, const std::string& wanted)
{
    HWND window = GetDlgItem(dialog, item);
    SCTreeControl tree(window);
    SCTreeControlItem top;
    int start = -1;
    while (tree.NextItem(top, start, false)) {
        char text[128] = "";
        tree.GetItemText(top, text, int(sizeof text));
        // The whole text must match, and the first match wins. A group is therefore named by its
        // own text, without the bracketed children that TreeShape adds.
        if (wanted == text) {
            // Unlike a list box, a tree view notifies its parent when its caret item is changed by
            // message, so no separate notification follows here.
            SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(top.handle));
            return;
        }
    }
    // Marks the test as failed but does not stop it; the steps after it go on with the selection
    // that was there before.
    ADD_FAILURE() << "no item " << wanted;
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// FromHandlePermanent finds only window objects attached to a handle and makes no temporary one,
// so the cast reaches the very dialog object that Run holds on its stack. The pointer is good only
// until Run returns.
SCManagePartsDlg* Shown(HWND dialog)
{
    return dynamic_cast<SCManagePartsDlg*>(CWnd::FromHandlePermanent(dialog));
}

class ManageParts : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        // The flag outlives a single dialog, so a long form left by an earlier test would change
        // how the next one opens. It is cleared again in TearDown for tests outside this fixture.
        ManagePartsExpanded = false;
        // Three staves, the lower two a group.
        for (int16_t staff = 1; staff <= 3; ++staff)
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
        GroupSpec group;
        group.startInst = 2;
        group.endInst = 3;
        ASSERT_TRUE(group.Save(NewGroupId(), kScoreIUList));
        MSPEC measure;
        measure.ResetToDefaults();
        ASSERT_GT(measure.Append(), 0);
    }
    void TearDown() override
    {
        ManagePartsExpanded = false;
        FretDialogDocument::TearDown();
    }
    // A stored part named `name`, holding the staves.
    static int16_t MakePart(const char* name, std::vector<int16_t> staves)
    {
        // The stored parts are read first and the new one is appended, so the list handed on is
        // complete and parts keep the order in which they are made: Alpha, then Beta.
        std::vector<SCPartSpec> list;
        BuildPartSpecList(list, false);
        SCPartSpec spec;
        // The fatal ASSERT_ macros return without a value and do not compile in a function
        // returning int16_t, hence EXPECT_ here.
        EXPECT_TRUE(spec.partDef.CreateNew());
        EXPECT_TRUE(spec.partDef.SetPartName(name));
        for (int16_t staff : staves) {
            // Each staff gets a node of its own, so {2, 3} would give two separate staves. A group
            // is one node holding both, as the group test below checks.
            SCPartNode node;
            node.staves = {staff};
            spec.nodes.push_back(node);
        }
        list.push_back(spec);
        EXPECT_TRUE(ProcessPartSpecList(list, false, true, false));
        return spec.partDef.partID;
    }
    // DoModal returns only when the dialog has closed, so the steps must end it with OK or Cancel.
    // The value returned is the code it closed with, which tells an accepted list from a dropped
    // one.
    int Run(std::function<void(HWND)> steps)
    {
        FretDialogSteps()[kManagePartsTemplate] = std::move(steps);
        SCManagePartsDlg dialog;
        return int(dialog.DoModal());
    }
};

TEST_F(ManageParts, ANewPartGoesRightAfterTheSelectedOneAndOpensTheStaves)
{
    MakePart("Alpha", {1});
    MakePart("Beta", {2});
    Run([](HWND dialog) {
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_FALSE(IsDialogExpanded(dialog));
        SelectPart(dialog, 0);
        Click(dialog, kManagePartsNew);
        // The default name follows the part's ID, not its row: Alpha and Beta have IDs 1 and 2, so
        // the new part is "Part 3" although it stands second.
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Alpha", "Part 3", "Beta"}));
        EXPECT_EQ(ListSelection(dialog), 1);
        EXPECT_EQ(Shown(dialog)->GetSelectedPartIndex(), 1);
        EXPECT_TRUE(IsDialogExpanded(dialog)) << "a new part shows the staff trees";
        EXPECT_EQ(GetCurrentRecordPartID(), 3) << "the document shows the selected part";
        EXPECT_EQ(TreeShape(dialog, kManagePartsPartTree), "");
        Click(dialog, IDCANCEL);
    });
}

// New stores a definition at once, while staves added in the dialog wait in its list for OK.
// Cancel therefore leaves a record with an empty staff list.
TEST_F(ManageParts, CancelAfterANewPartKeepsItsDefinitionMarkedNewButDropsItsStaves)
{
    const int16_t alpha = MakePart("Alpha", {1});
    EXPECT_EQ(Run([](HWND dialog) {
                  Click(dialog, kManagePartsNew);
                  SelectTreeItem(dialog, kManagePartsScoreTree, "Staff 1");
                  Click(dialog, kManagePartsAddToPart);
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(GetCurrentRecordPartID(), SCORE_PART_ID) << "back to the part shown at the start";
    SCPartDefinition created;
    // IDs are handed out in sequence, so the part made by New has the one after Alpha's.
    ASSERT_TRUE(created.LoadPartDefinition(int16_t(alpha + 1)));
    EXPECT_TRUE(created.GetIsNewPart());
    EXPECT_TRUE(PartStaves(created.partID).empty());
    EXPECT_EQ(PartStaves(alpha), (std::vector<int16_t>{1}));
}

TEST_F(ManageParts, AtTheLimitOfPartsNewShowsTheLimitAndAddsNothing)
{
    // Bare definitions are enough to fill the list, with no staves and no layout. Positions count
    // from 1, so index 0 gets position 1.
    for (size_t i = 0; i < kMaxPartSpecs; ++i) {
        SCPartDefinition part;
        ASSERT_TRUE(part.CreateNew());
        part.position = uint16_t(i + 1);
        ASSERT_TRUE(part.Save());
    }
    StvClearMessageBoxLog();
    Run([](HWND dialog) {
        ASSERT_EQ(ListTexts(dialog).size(), kMaxPartSpecs);
        Click(dialog, kManagePartsNew);
        EXPECT_EQ(ListTexts(dialog).size(), kMaxPartSpecs);
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, "512"), nullptr) << box.text;
    // The loop used the IDs 1 to kMaxPartSpecs, so a part added past the limit would have taken
    // this one.
    EXPECT_FALSE(PartDefinitionExists(int16_t(kMaxPartSpecs + 1)));
}

TEST_F(ManageParts, DeletingTheLastPartSelectsTheNewLastAndTheOnlyOneLeavesTheScore)
{
    MakePart("Alpha", {1});
    MakePart("Beta", {2});
    Run([](HWND dialog) {
        // Row 1 is the last of two. Deleting it leaves no row at that index, so the selection has
        // to fall back to row 0.
        SelectPart(dialog, 1);
        Click(dialog, kManagePartsDelete);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Alpha"}));
        EXPECT_EQ(ListSelection(dialog), 0);
        EXPECT_TRUE(Enabled(dialog, kManagePartsDelete));
        Click(dialog, kManagePartsDelete);
        EXPECT_TRUE(ListTexts(dialog).empty());
        EXPECT_EQ(Shown(dialog)->GetSelectedPartIndex(), -1);
        // These commands act on a selected part, so with the list empty they must be disabled.
        for (int item : {kManagePartsDelete, kManagePartsRename, kManagePartsAddToPart, kManagePartsRemoveFromPart,
                         kManagePartsItemUp, kManagePartsItemDown}) {
            EXPECT_FALSE(Enabled(dialog, item)) << item;
        }
        EXPECT_EQ(GetCurrentRecordPartID(), SCORE_PART_ID);
        // With nothing selected a new part goes first, unselected, its
        // trees empty until it is chosen.
        Click(dialog, kManagePartsNew);
        EXPECT_EQ(ListTexts(dialog).size(), 1u);
        EXPECT_EQ(ListSelection(dialog), -1);
        EXPECT_EQ(TreeShape(dialog, kManagePartsScoreTree), "");
        SelectPart(dialog, 0);
        EXPECT_NE(TreeShape(dialog, kManagePartsScoreTree), "");
        Click(dialog, IDCANCEL);
    });
}

TEST_F(ManageParts, MovingAPartAtTheEndsOfTheListDoesNothing)
{
    MakePart("Alpha", {1});
    MakePart("Beta", {2});
    Run([](HWND dialog) {
        SelectPart(dialog, 0);
        Click(dialog, kManagePartsPartUp);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Alpha", "Beta"}));
        // The selection travels with the moved part: Alpha goes from row 0 to row 1 and stays
        // selected, so the next Down meets the end of the list.
        Click(dialog, kManagePartsPartDown);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Beta", "Alpha"}));
        EXPECT_EQ(ListSelection(dialog), 1);
        Click(dialog, kManagePartsPartDown);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Beta", "Alpha"}));
        EXPECT_EQ(Shown(dialog)->GetPartList()[0].partDef.GetPartName(true, false), "Beta");
        Click(dialog, IDOK);
    });
    // Read again from the document after the dialog is gone, so this checks what OK stored and not
    // what the dialog displayed.
    std::vector<SCPartSpec> order;
    BuildPartSpecList(order, true);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].partDef.GetPartName(true, false), "Beta") << "OK stores the new order";
}

TEST_F(ManageParts, AGroupAddedToAPartLeavesTheScoreTreeAndComesBackWhenRemoved)
{
    MakePart("Alpha", {1});
    Run([](HWND dialog) {
        const std::string score = TreeShape(dialog, kManagePartsScoreTree);
        EXPECT_EQ(TreeShape(dialog, kManagePartsPartTree), "Staff 1");
        // Alpha already holds staff 1, so the score's tree must offer just the group. The next
        // line relies on this: everything before the first bracket is then the group's text alone.
        ASSERT_EQ(score.find("Staff 1"), std::string::npos) << score;
        const std::string group = score.substr(0, score.find('['));
        SelectTreeItem(dialog, kManagePartsScoreTree, group);
        EXPECT_TRUE(Enabled(dialog, kManagePartsAddToPart));
        Click(dialog, kManagePartsAddToPart);
        EXPECT_EQ(TreeShape(dialog, kManagePartsScoreTree), "");
        EXPECT_EQ(TreeShape(dialog, kManagePartsPartTree), "Staff 1 " + score);
        // The reference points into the dialog's own list, so it is read here before further
        // clicks change that list; the later check fetches the list anew.
        const SCPartSpec& spec = Shown(dialog)->GetPartList()[0];
        ASSERT_EQ(spec.nodes.size(), 2u);
        EXPECT_EQ(spec.nodes[1].staves, (std::vector<int16_t>{2, 3}));
        EXPECT_TRUE(spec.partDef.GetPartIsModified());
        // The score's tree is rebuilt while the part's keeps the copy.
        SelectTreeItem(dialog, kManagePartsPartTree, "Staff 1");
        Click(dialog, kManagePartsItemDown);
        EXPECT_EQ(TreeShape(dialog, kManagePartsPartTree), score + " Staff 1");
        SelectTreeItem(dialog, kManagePartsPartTree, group);
        Click(dialog, kManagePartsRemoveFromPart);
        // Compared with the shape taken at the start, so the group must come back with its
        // children and not as loose staves.
        EXPECT_EQ(TreeShape(dialog, kManagePartsScoreTree), score);
        EXPECT_EQ(TreeShape(dialog, kManagePartsPartTree), "Staff 1");
        EXPECT_EQ(Shown(dialog)->GetPartList()[0].nodes.size(), 1u);
        Click(dialog, IDCANCEL);
    });
}

TEST_F(ManageParts, AStaffItemOffersItsVoicingAndAGroupDoesNot)
{
    MakePart("Alpha", {1});
    Run([](HWND dialog) {
        SelectTreeItem(dialog, kManagePartsPartTree, "Staff 1");
        EXPECT_EQ(Shown(dialog)->GetSelectedStaff(), 1);
        EXPECT_TRUE(Enabled(dialog, kManagePartsVoicingCheck));
        EXPECT_TRUE(Enabled(dialog, kManagePartsVoicingDialog));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kManagePartsVoicingCheck), BST_UNCHECKED);
        // The voicing dialog's OK turns voicing on for the staff.
        Click(dialog, kManagePartsVoicingDialog);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kManagePartsVoicingCheck), BST_CHECKED);
        // CheckDlgButton sets the mark without notifying the dialog; the click after it makes the
        // dialog take the new state over.
        CheckDlgButton(dialog, kManagePartsVoicingCheck, BST_UNCHECKED);
        Click(dialog, kManagePartsVoicingCheck);
        EXPECT_FALSE(PartVoicing(1).IsVoicingOn());
        const std::string score = TreeShape(dialog, kManagePartsScoreTree);
        SelectTreeItem(dialog, kManagePartsScoreTree, score.substr(0, score.find('[')));
        Click(dialog, kManagePartsAddToPart);
        EXPECT_EQ(Shown(dialog)->GetSelectedStaff(), 0) << "the added group is selected";
        EXPECT_FALSE(Enabled(dialog, kManagePartsVoicingCheck));
        Click(dialog, IDCANCEL);
    });
}

TEST_F(ManageParts, TheLongFormChosenInOneOpeningIsShownAtTheNext)
{
    Run([](HWND dialog) {
        EXPECT_FALSE(IsDialogExpanded(dialog));
        Click(dialog, kDialogExpandButton);
        EXPECT_TRUE(IsDialogExpanded(dialog));
        Click(dialog, IDCANCEL);
    });
    // The opening ended with Cancel, so the chosen form is remembered whichever way the dialog
    // closes, unlike changes to the parts' staves.
    EXPECT_TRUE(ManagePartsExpanded);
    Run([](HWND dialog) {
        EXPECT_TRUE(IsDialogExpanded(dialog));
        Click(dialog, kDialogShrinkButton);
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(ManagePartsExpanded);
}

TEST_F(ManageParts, OkGivesANewPartTheStavesAddedToIt)
{
    EXPECT_EQ(Run([](HWND dialog) {
                  Click(dialog, kManagePartsNew);
                  const std::string score = TreeShape(dialog, kManagePartsScoreTree);
                  EXPECT_EQ(score.substr(0, 7), "Staff 1");
                  SelectTreeItem(dialog, kManagePartsScoreTree, "Staff 1");
                  Click(dialog, kManagePartsAddToPart);
                  Click(dialog, IDOK);
              }),
              IDOK);
    // The walk starts from 0, the score, and GetNextPartID puts the ID it finds into the same
    // variable, here that of the first part.
    int16_t part = 0;
    ASSERT_TRUE(GetNextPartID(part));
    EXPECT_EQ(PartStaves(part), (std::vector<int16_t>{1}));
    SCPartDefinition written(part);
    // Writing the list clears the new mark that a cancelled part keeps, and gives the only part
    // position 1.
    EXPECT_FALSE(written.GetIsNewPart());
    EXPECT_EQ(written.position, 1);
    EXPECT_EQ(GetCurrentRecordPartID(), SCORE_PART_ID);
}

TEST_F(ManageParts, ABreakWhileTheListIsWrittenTakesBackEverythingWritten)
{
    const int16_t alpha = MakePart("Alpha", {1});
    SCManagePartsDlg* opened = nullptr;
    // Capturing locals by reference works because the steps run inside DoModal, before Run
    // returns.
    EXPECT_EQ(Run([&](HWND dialog) {
                  opened = Shown(dialog);
                  SelectPart(dialog, 0);
                  Click(dialog, kManagePartsNew);
                  SelectTreeItem(dialog, kManagePartsScoreTree, "Staff 1");
                  Click(dialog, kManagePartsAddToPart);
                  // The user presses Escape while the parts are laid out.
                  PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
                  // Escape was posted, not sent, so it is still waiting in the queue when OK
                  // starts to write. Sent, it would have been handled before this click.
                  Click(dialog, IDOK);
                  EXPECT_FALSE(opened->ListWasWritten());
              }),
              IDCANCEL)
        << "a list not written is no OK";
    SCPartDefinition first;
    ASSERT_TRUE(first.LoadPartDefinition(alpha));
    EXPECT_EQ(first.GetPartName(true, false), "Alpha");
    SCPartDefinition created;
    ASSERT_TRUE(created.LoadPartDefinition(int16_t(alpha + 1))) << "the new part keeps its stored definition";
    EXPECT_TRUE(created.GetIsNewPart());
    EXPECT_TRUE(PartStaves(created.partID).empty());
    EXPECT_EQ(PartStaves(alpha), (std::vector<int16_t>{1}));
}

TEST_F(ManageParts, GeneratingOverListedPartsAsksFirstAndNoKeepsTheList)
{
    MakePart("Alpha", {1});
    StvClearMessageBoxLog();
    Run([](HWND dialog) {
        SelectPart(dialog, 0);
        Click(dialog, kManagePartsNew);
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        StvPushMessageBoxAnswer(IDNO);
        Click(dialog, kManagePartsGenerate);
        EXPECT_EQ(ListTexts(dialog).size(), 2u) << "No changes nothing";
        StvPushMessageBoxAnswer(IDYES);
        Click(dialog, kManagePartsGenerate);
        // The list is read again from the document (the new part's stored
        // definition among it), every part marked new.
        const std::vector<SCPartSpec>& parts = Shown(dialog)->GetPartList();
        // Sorting a copy checks which parts are listed without depending on their order.
        std::vector<std::string> names = ListTexts(dialog);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Part 2"}));
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_TRUE(parts[0].partDef.GetIsNewPart());
        EXPECT_TRUE(parts[1].partDef.GetIsNewPart());
        EXPECT_EQ(ListSelection(dialog), 0);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
}

TEST_F(ManageParts, ARenamedPartShowsItsNewNameAtOnceAndKeepsItAfterOk)
{
    // Registered before Run, because Rename opens this editor while the steps of the outer dialog
    // are still under way. Both sets of steps sit in one table, each under its dialog's template
    // ID.
    FretDialogSteps()[kTextBlockDialogId] = [](HWND editorDialog) {
        HWND editor = GetDlgItem(editorDialog, kRawTextEditorItem);
        for (char c : std::string("Oboe"))
            SendMessageA(editor, WM_CHAR, WPARAM(uint8_t(c)), 0);
        Click(editorDialog, IDOK);
    };
    Run([](HWND dialog) {
        Click(dialog, kManagePartsNew);
        SelectTreeItem(dialog, kManagePartsScoreTree, "Staff 1");
        Click(dialog, kManagePartsAddToPart);
        Click(dialog, kManagePartsRename);
        // The typed text is the whole name: nothing of the default one is left beside it.
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"Oboe"}));
        EXPECT_EQ(ListSelection(dialog), 0);
        Click(dialog, IDOK);
    });
    int16_t part = 0;
    ASSERT_TRUE(GetNextPartID(part));
    EXPECT_EQ(SCPartDefinition(part).GetPartName(true, false), "Oboe");
}

}  // namespace manage_parts_dialog_test

