// The mixer's fader: where the thumb sits for a value, what its tooltip
// reads, and a drag driven by mouse messages that is one undo step, closed
// at button-up, at a lost capture or when the fader goes.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace bit_slider_test {
namespace {

// Drives a fader with window messages and checks its thumb position, its tooltip, and how a drag
// reaches the model and the undo history. The base fixture supplies the history and the open-step
// depth that the tests read; this one adds a parent window for the faders. A fader must be created
// and initialised through Make before it gets messages. The master fader writes into the
// instrument list model, where the tests read the value back.
class Fader : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        WNDCLASSA record{};
        record.lpfnWndProc = DefWindowProcA;
        record.lpszClassName = "StvFaderTestParent";
        // The class stays registered after the first test in a process, so later calls fail and
        // CreateWindowExA uses the class already there.
        RegisterClassA(&record);
        parent_ = CreateWindowExA(0, "StvFaderTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
        AfxSetResourceHandle(ResourceLibraryHandle);
    }
    void TearDown() override
    {
        AfxSetResourceHandle(nullptr);
        host_.Detach();
        DestroyWindow(parent_);
        UndoEditDocument::TearDown();
    }
    bool Make(CBitSlider& fader, int32_t type, int32_t maximum = 127)
    {
        return fader.Create(&host_, 10, 10) &&
               fader.Init(61041, 61042, &host_, 0, maximum, 0, (1u << 16) | uint32_t(type));
    }
    static void Send(CBitSlider& fader, UINT message, int x, int y)
    {
        // Moves carry no MK_LBUTTON, so a drag must go by the fader's own state and not by the
        // button flag.
        SendMessageA(fader.GetSafeHwnd(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(Fader, AVerticalThumbSitsAtFourForTheMaximumAndAtTheTravelForZero)
{
    CBitSlider fader;
    ASSERT_TRUE(Make(fader, kMixerRowVolumeFader));
    // Track 113 high, thumb 9: 99 pixels of span over 127 values.
    EXPECT_EQ(fader.Travel(), 103);
    struct Case {
        int32_t value, offset;
    };
    // For 64 the thumb is 64 * 99 / 127 = 49.9 pixels above 103, which gives 53. Values beyond
    // either end sit at that end's offset.
    const Case cases[] = {{127, 4}, {0, 103}, {64, 53}, {200, 4}, {-5, 103}};
    for (const Case& c : cases) {
        fader.SetPosition(c.value, false);
        EXPECT_EQ(fader.Offset(), c.offset) << c.value;
    }
}

TEST_F(Fader, TheTooltipReadsDecibelsOnAnAudioRowAndTheValueOtherwise)
{
    CBitSlider fader;
    ASSERT_TRUE(Make(fader, kMixerRowVolumeFader, 215));
    struct Case {
        int32_t rowKind, value;
        const char* text;
    };
    // Zero has no finite level in decibels, hence "-inf", and 6.02 dB is twice the amplitude of 0
    // dB. Row kind 0 shows the plain number, even for zero.
    const Case cases[] = {{1, 0, "-inf dB"}, {1, 152, "0 dB"}, {1, 215, "6.02 dB"}, {0, 100, "100"}, {0, 0, "0"}};
    for (const Case& c : cases) {
        fader.rowKind = c.rowKind;
        fader.SetPosition(c.value, false);
        EXPECT_EQ(fader.TooltipText(), c.text) << c.value;
    }
}

TEST_F(Fader, AnInactiveFaderTakesNoInput)
{
    CBitSlider fader;
    ASSERT_TRUE(Make(fader, kMixerMasterFader));
    fader.SetValue(40, 1);
    fader.SetValue(40, -1);
    Send(fader, WM_LBUTTONDOWN, 5, 50);
    EXPECT_FALSE(fader.Dragging());
    SendMessageA(fader.GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(fader.Value(), 40);
    fader.SetValue(40, 1);
    // The same key that did nothing above now moves the value by ten, so it was the -1 state that
    // blocked it.
    SendMessageA(fader.GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(fader.Value(), 50);
    EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 50);
}

TEST_F(Fader, AWholeDragIsOneUndoStepThatEndsAtButtonUpOrALostCaptureOrTheFadersEnd)
{
    enum class End { ButtonUp, CaptureLost, Destroyed };
    for (End end : {End::ButtonUp, End::CaptureLost, End::Destroyed}) {
        auto* fader = new CBitSlider;
        ASSERT_TRUE(Make(*fader, kMixerMasterFader));
        GetInstrumentListModel().SetMasterVolume(0);
        fader->ShowValue();
        ASSERT_EQ(fader->Offset(), 103);
        // Taken after the model was reset to 0, so that change cannot count as the drag's step.
        const size_t before = History().size();
        // The press lands on the thumb's offset for value 0. Moving on to y 53 covers 50 of the 99
        // pixels: 50 * 127 / 99 = 64.1, so the value becomes 64.
        Send(*fader, WM_LBUTTONDOWN, 5, 103);
        EXPECT_TRUE(fader->Dragging());
        EXPECT_EQ(GetCapture(), fader->GetSafeHwnd());
        EXPECT_EQ(Depth(), 1) << "the drag's step is open";
        Send(*fader, WM_MOUSEMOVE, 5, 80);
        Send(*fader, WM_MOUSEMOVE, 5, 53);
        EXPECT_EQ(fader->Value(), 64);
        EXPECT_EQ(GetInstrumentListModel().GetMasterVolume(), 64) << "the model follows the drag";
        switch (end) {
        case End::ButtonUp:
            Send(*fader, WM_LBUTTONUP, 5, 53);
            break;
        case End::CaptureLost:
            ReleaseCapture();
            break;
        case End::Destroyed:
            break;
        }
        if (end == End::Destroyed) {
            // Deleted in mid-drag, so the fader's end alone has to close the step and release the
            // capture. The null set next makes the later delete do nothing.
            delete fader;
            fader = nullptr;
        } else {
            EXPECT_FALSE(fader->Dragging());
        }
        EXPECT_EQ(Depth(), 0) << "the step is closed";
        EXPECT_EQ(History().size(), before + 1) << "one step for the whole drag";
        EXPECT_EQ(GetCapture(), nullptr) << "the capture is given back";
        delete fader;
    }
}

}  // namespace
}  // namespace bit_slider_test
