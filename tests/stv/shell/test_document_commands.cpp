// The document window's commands: the category designer command runs the
// designer from the menu and is always enabled; commands the document does
// not have are left to the window.
#include "stv/shell/document_commands.h"

#include <gtest/gtest.h>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/dialogs/category_designer.h"

namespace document_commands_test {

using namespace fret_dialog_fixture;

// Calls the document command functions directly with a null window handle, so no frame window has
// to exist. One test sends the designer's command as WM_COMMAND and again through the direct
// dispatcher, with a scripted dialog step that cancels it; the other opens a popup menu and checks
// which ids are claimed. A true return means the command or message was taken, false leaves it to
// the caller.
class DocumentWindowCommands : public FretDialogDocument {};

TEST_F(DocumentWindowCommands, TheCategoryDesignerCommandRunsTheDesignerWithoutParent)
{
    int runs = 0;
    // Starts non-null, so the null check below passes only if the step ran and stored what
    // GetParent gave.
    HWND parent = reinterpret_cast<HWND>(1);
    FretDialogSteps()[kCategoryDesignerTemplate] = [&](HWND dialog) {
        ++runs;
        parent = GetParent(dialog);
        Click(dialog, IDCANCEL);
    };
    LRESULT result = -1;
    EXPECT_TRUE(HandleDocumentWindowMessage(nullptr, WM_COMMAND, MAKEWPARAM(kCategoryDesignerCommand, 0), 0,
                                            &result));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(DispatchDocumentCommand(kCategoryDesignerCommand));
    EXPECT_EQ(runs, 2);
}

TEST_F(DocumentWindowCommands, AnOpeningMenuEnablesTheCommandAndOtherMessagesAreLeft)
{
    HMENU menu = CreatePopupMenu();
    // Both items start greyed, so the one found enabled afterwards was enabled by the handler, and
    // the other shows it was not touched.
    AppendMenuA(menu, MF_STRING | MF_GRAYED, kCategoryDesignerCommand, "Category Designer...");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 4711, "Other");
    LRESULT result = -1;
    EXPECT_TRUE(HandleDocumentWindowMessage(nullptr, WM_INITMENUPOPUP, WPARAM(menu), 0, &result));
    EXPECT_EQ(GetMenuState(menu, kCategoryDesignerCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(menu, 4711, MF_BYCOMMAND) & MF_GRAYED, 0u) << "not a document command";
    EXPECT_TRUE(IsDocumentCommandEnabled(kCategoryDesignerCommand));
    EXPECT_FALSE(IsDocumentCommandEnabled(4711));
    EXPECT_FALSE(DispatchDocumentCommand(4711));
    EXPECT_FALSE(HandleDocumentWindowMessage(nullptr, WM_COMMAND, MAKEWPARAM(4711, 0), 0, &result));
    // A control's notification is not a menu command.
    EXPECT_FALSE(HandleDocumentWindowMessage(nullptr, WM_COMMAND, MAKEWPARAM(kCategoryDesignerCommand, 0),
                                             LPARAM(menu), &result));
    DestroyMenu(menu);
}

}  // namespace document_commands_test
