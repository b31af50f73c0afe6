// The mixer's buttons driven by messages: the model's values choose the
// state picture, the mouse lights the hover pictures, a right click does
// nothing, and an inactive button takes no press.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace bit_button_test {
namespace {

class MixerButton : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // MFC loads resources from the module set here, so the button pictures are looked up in
        // the resource library.
        AfxSetResourceHandle(ResourceLibraryHandle);
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
    }
    void TearDown() override
    {
        // The window is detached before it is destroyed, so host_ no longer holds the handle of a
        // dead window. The base fixture is taken down last, as it was set up first.
        host_.Detach();
        DestroyWindow(parent_);
        AfxSetResourceHandle(nullptr);
        UndoEditDocument::TearDown();
    }
    // The mute button's pictures: off, off lit, on, on lit, mixed, mixed
    // lit, inactive (the off picture), no pressed one.
    bool Make(CBitButton& button, int32_t type)
    {
        // A picture number of 0 is accepted and means that the state has no picture.
        const uint16_t faces[8] = {61015, 61016, 61017, 61018, 61013, 61014, 61015, 0};
        for (int32_t s = 0; s < 8; ++s)
            if (!button.SetStateBitmap(s, faces[s]))
                return false;
        // Init gets one packed word with the button type in its low 16 bits. It runs only if the
        // window was created.
        return button.Create(&host_, 5, 5) && button.Init(&host_, 0, (1u << 16) | uint32_t(type));
    }
    // The message is handled before this returns, so a test can read the state on its next line.
    static void Send(CBitButton& button, UINT message) { SendMessageA(button.GetSafeHwnd(), message, 0, 0); }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(MixerButton, TheModelsValueChoosesOffOnOrMixed)
{
    CBitButton button;
    ASSERT_TRUE(Make(button, kMixerAllMuteButton));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(button.GetBitmapSize(&width, &height));
    EXPECT_EQ(width, 22);
    EXPECT_EQ(height, 14);
    EXPECT_EQ(button.TooltipText(), "Mute");
    struct Case {
        int32_t value, state;
    };
    // Values 1, 4 and 6 choose on (2), 0 chooses off, and the others listed, -1 included, choose
    // mixed (4). The closing 0 shows that a button leaves the mixed state again.
    const Case cases[] = {{1, 2}, {0, 0}, {4, 2}, {6, 2}, {2, 4}, {5, 4}, {7, 4}, {3, 4}, {-1, 4}, {0, 0}};
    for (const Case& c : cases) {
        button.SetValue(c.value, -1);
        EXPECT_EQ(button.State(), c.state) << c.value;
    }
}

TEST_F(MixerButton, TheMouseLightsTheHoverPicturesAndLeavingPutsThemOut)
{
    CBitButton button;
    ASSERT_TRUE(Make(button, kMixerMuteButton));
    Send(button, WM_MOUSEMOVE);
    EXPECT_EQ(button.State(), 1);
    Send(button, WM_MOUSELEAVE);
    EXPECT_EQ(button.State(), 0);
    button.SetValue(1, -1);
    Send(button, WM_MOUSEMOVE);
    // The lit picture is the one after the resting picture: 0 becomes 1, and on goes from 2 to 3.
    EXPECT_EQ(button.State(), 3);
    Send(button, WM_MOUSELEAVE);
    EXPECT_EQ(button.State(), 2);
}

TEST_F(MixerButton, ARightClickOpensNoMenuAndChangesNothing)
{
    CBitButton button;
    ASSERT_TRUE(Make(button, kMixerAllMuteButton));
    // The model is shared, so its value is compared with the one before the click and not with a
    // fixed number.
    const int16_t before = GetInstrumentListModel().GetAllMuteState();
    Send(button, WM_RBUTTONDOWN);
    Send(button, WM_RBUTTONUP);
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(GetInstrumentListModel().GetAllMuteState(), before);
    // No mouse capture may be left behind by the right click.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MixerButton, AnInactiveButtonTakesNoPressAndAnUnboundRowButtonChangesNoRow)
{
    CBitButton button;
    ASSERT_TRUE(Make(button, kMixerMuteButton));
    // State 6 is the inactive picture, and a press and release must leave it in place.
    button.SetState(6);
    Send(button, WM_LBUTTONDOWN);
    Send(button, WM_LBUTTONUP);
    EXPECT_EQ(button.State(), 6);
    // Bound to no row, a press reaches no row of the model.
    button.SetState(0);
    Send(button, WM_LBUTTONDOWN);
    Send(button, WM_LBUTTONUP);
    EXPECT_EQ(button.State(), 0);
    // States run from 0 to 7. The picture number is one that Make uses with success, so the
    // refusal comes from the state index.
    EXPECT_FALSE(button.SetStateBitmap(8, 61015));
    EXPECT_FALSE(button.SetStateBitmap(-1, 61015));
}

}  // namespace
}  // namespace bit_button_test
