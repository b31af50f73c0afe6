// The frame dialog on a text the text tool marked: OK stores the frame in
// the text's block as one step, Cancel and a text no longer stored change
// nothing, and while a text is typed into there is no marked text to frame.
#include "text_tool_fixture.h"

#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/staff_style_list_dialog.h"
#include "stv/texttools/text_frame_command.h"
#include "velmar/db/undo_edit.h"
#include "velmar/dialogs/dialog_items.h"

namespace text_frame_command_test {

using namespace text_tool_fixture;
using scripted_dialogs::ScriptedDialogs;

class TextFrameCommand : public TextToolMessages {
protected:
    // The page text "Largo" alone marked; its handle.
    SELECTIONS* MarkedLargo()
    {
        MakePageText();
        SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
        if (handle)
            DoTextContextCommand(kContextSelectText, handle);
        return MarkedTextHandle();
    }
    static TEXTBLOCK BlockOf(const SELECTIONS& handle)
    {
        const PageTextAssign assign(handle.keyHigh, int16_t(handle.keyLow));
        return TEXTBLOCK(uint16_t(assign.GetTextBlockID()));
    }
    static std::string UndoText()
    {
        char text[200] = {};
        GetUndoMenuText(text, sizeof text, 0);
        return text;
    }
    // The dialogs answered from the test's steps (cancelled without one).
    ScriptedDialogs dialogs;
};

TEST_F(TextFrameCommand, OkStoresTheFrameInTheTextsBlockAsOneStep)
{
    ASSERT_TRUE(dialogs.Loaded());
    SELECTIONS* handle = MarkedLargo();
    ASSERT_NE(handle, nullptr);
    const TEXTBLOCK before = BlockOf(*handle);
    dialogs.Then([](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kTextFrameXField, 40, 0);
        // A click on the box turns it round.
        const bool drawn = IsDlgButtonChecked(dialog, kTextFrameDrawnCheck) == BST_CHECKED;
        CheckDlgButton(dialog, kTextFrameDrawnCheck, drawn ? BST_UNCHECKED : BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTextFrameDrawnCheck, BN_CLICKED), 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditFrameOfTextHandle(handle));
    EXPECT_EQ(dialogs.shown, std::vector<int>{kTextFrameDialog});
    const TEXTBLOCK after = BlockOf(*MarkedTextHandle());
    EXPECT_EQ(after.xadd, 40);
    EXPECT_NE(after.flag & kTextBlockFrameDrawn, before.flag & kTextBlockFrameDrawn);
    EXPECT_EQ(after.textID, before.textID) << "the text stays";
    EXPECT_NE(UndoText().find("Text Frame"), std::string::npos) << UndoText();
}

TEST_F(TextFrameCommand, CancelAndAGoneTextChangeNothing)
{
    ASSERT_TRUE(dialogs.Loaded());
    SELECTIONS* handle = MarkedLargo();
    ASSERT_NE(handle, nullptr);
    const TEXTBLOCK before = BlockOf(*handle);
    const std::string undo = UndoText();
    dialogs.Then([](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kTextFrameXField, 40, 0);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(EditFrameOfTextHandle(handle));
    EXPECT_EQ(BlockOf(*handle).xadd, before.xadd);
    EXPECT_EQ(UndoText(), undo) << "no step is left";

    SELECTIONS gone = *handle;
    gone.keyLow = 7;
    EXPECT_FALSE(EditFrameOfTextHandle(&gone));
    EXPECT_FALSE(EditFrameOfTextHandle(nullptr));
    EXPECT_EQ(dialogs.shown.size(), 1u) << "no dialog for a text that is not there";
}

TEST_F(TextFrameCommand, ATextBeingTypedIntoOrNoneMarkedLeavesNothingToFrame)
{
    ASSERT_NE(MarkedLargo(), nullptr);
    DoTextContextCommand(kContextEditText, FindPageTextSelection(1, 1, 0));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(MarkedTextHandle(), nullptr);
    ASSERT_TRUE(EndTextEditSession(true));
    UnmarkAllSelections();
    EXPECT_EQ(MarkedTextHandle(), nullptr);
}

}  // namespace text_frame_command_test
