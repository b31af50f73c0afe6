// The wait-for-key dialog: a key pressed on the dialog or on a button is
// recorded as a virtual key; Escape cancels, any other key ends with OK.
#include <gtest/gtest.h>

#include "stv/dialogs/wait_for_key_dialog.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace wait_for_key_dialog_test {

namespace {

UINT g_key = 0;
bool g_onButton = false;
char g_prompt[128] = {};

// StvSetModalDialogDriver installs this for a running dialog. The user pointer is null here, so
// the test passes its input through g_key and g_onButton, which must be set before DoModal.
void PressKey(HWND dialog, int templateId, void*)
{
    if (templateId != int(kWaitForKeyTemplate))
        return;
    // The prompt is read before the key is sent, because the key ends the dialog.
    GetDlgItemTextA(dialog, kWaitForKeyPrompt, g_prompt, int(sizeof g_prompt));
    HWND target = g_onButton ? GetDlgItem(dialog, IDOK) : dialog;
    SendMessageA(target, WM_KEYDOWN, WPARAM(g_key), 0);
}

class WaitForKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(PressKey, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        AfxSetResourceHandle(nullptr);
    }
};

}  // namespace

TEST_F(WaitForKey, EscapeOnAButtonCancelsThoughTheKeyIsRecorded)
{
    g_key = VK_ESCAPE;
    g_onButton = true;
    SCSimpleWaitforKeyDlg dialog(5491);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling does not clear the result: the key is stored with kVirtualKeyCodeBit set on top
    // of the plain virtual key code, even though DoModal returns IDCANCEL.
    EXPECT_EQ(dialog.key.keyCode, uint32_t(VK_ESCAPE) | kVirtualKeyCodeBit);
    EXPECT_STREQ(g_prompt, "Replace Fonts") << "the prompt string is shown";
}

TEST_F(WaitForKey, AnyOtherKeyEndsWithOk)
{
    // Both targets must behave alike, since a focused button receives the key message instead of
    // the dialog.
    for (bool onButton : {false, true}) {
        g_key = 'K';
        g_onButton = onButton;
        SCSimpleWaitforKeyDlg dialog(5491);
        EXPECT_EQ(dialog.DoModal(), IDOK) << onButton;
        EXPECT_EQ(dialog.key.keyCode, uint32_t('K') | kVirtualKeyCodeBit);
        EXPECT_EQ(dialog.key.control, 0);
    }
}

}  // namespace wait_for_key_dialog_test
