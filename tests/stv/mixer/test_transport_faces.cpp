// The playback bar's buttons as they are painted: in the drawn interface
// style each button shows its own slice of the face strip its state picks
// (a dark sign when enabled, a grey one when disabled); in the plain style
// each shows its plain picture at its picture's size; the bar is at least
// as high as a line of the font it was created with.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/ui/interface_style.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/beat_units.h"
#include "velmar/util/app_globals.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "support/screen_surface.h"

namespace transport_faces_test {

// The colours of the faces the resource pictures hold.
constexpr uint32_t kFrame = 0x606060;
// Pixels are counted by exact equality, so these values must match the resource pictures to the
// bit.
constexpr uint32_t kInk = 0x282828;
constexpr uint32_t kDisabledInk = 0xA0A0A0;
constexpr uint32_t kPlainInk = 0x000000;

// The buttons with one fixed sign each. The tempo button is tested apart, because its face changes
// with the beat unit.
constexpr UINT kSevenButtons[] = {kTransportGoToStart, kTransportRewind,      kTransportStop,    kTransportPlay,
                                  kTransportPause,     kTransportFastForward, kTransportGoToEnd};

// Puts a playback bar on a hidden host window over a document with one measure. Each test picks
// the style through CreateInStyle, then reads the buttons back as pixels.
class TransportButtonFaces : public UndoEditDocument {
protected:
    void SetUp() override
    {
        // The document comes first, because the measure below is appended to its list; TearDown
        // closes it last.
        UndoEditDocument::SetUp();
        host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 800, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(parent.Attach(host));
        MeasSpecData record;
        // Four beats of 1024 units, a measure of 4096.
        record.beats = 4;
        record.divBeat = 1024;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        ResetPlaybackTransportOptions();
        AfxSetResourceHandle(ResourceLibraryHandle);
    }
    void TearDown() override
    {
        // The bar is a child of the host, so it goes before the host is detached and destroyed.
        bar.DestroyWindow();
        parent.Detach();
        DestroyWindow(host);
        // The style override and the transport options outlive the bar, so both are reset for the
        // tests that follow.
        OverrideToolBarSize(nullptr);
        ResetPlaybackTransportOptions();
        AfxSetResourceHandle(nullptr);
        UndoEditDocument::TearDown();
    }
    void CreateInStyle(int32_t kind, HFONT font = nullptr)
    {
        const ToolBarSize style{kind == kPlainFacesStyleKind ? 0 : 1, kind};
        // Set before Create, so that the bar is built in the style under test.
        OverrideToolBarSize(&style);
        ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_TOP, font));
    }
    // What the button shows after a paint of its own.
    static std::vector<uint32_t> Painted(HWND button)
    {
        RECT client{};
        GetClientRect(button, &client);
        // Invalidating and then updating makes the button paint before the call returns, so the
        // picture read next shows its present state and not an earlier one.
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        return WindowPicture(button, int(client.right), int(client.bottom), 0xFFFFFF);
    }
    static int CountOf(const std::vector<uint32_t>& picture, uint32_t colour)
    {
        int count = 0;
        for (uint32_t pixel : picture)
            count += pixel == colour ? 1 : 0;
        return count;
    }

    HWND host = nullptr;
    CWnd parent;
    SCPlaybackControls bar;
};

TEST_F(TransportButtonFaces, EachButtonShowsItsOwnSliceInTheInkOfItsState)
{
    CreateInStyle(9);
    EXPECT_EQ(bar.GetStyleKind(), 9);
    // A set of whole pictures: equal faces fall together, so its size is the number of different
    // ones.
    std::set<std::vector<uint32_t>> faces;
    for (const UINT id : kSevenButtons) {
        SCOPED_TRACE(id);
        HWND button = bar.Control(id);
        ASSERT_NE(button, nullptr);
        TransportFaceSlice slice;
        ASSERT_TRUE(GetTransportFaceSlice(id, true, &slice));
        RECT client{};
        GetClientRect(button, &client);
        EXPECT_EQ(client.right, slice.width);
        EXPECT_EQ(client.bottom, slice.height);
        const std::vector<uint32_t> picture = Painted(button);
        EXPECT_EQ(picture.front(), kFrame) << "the face's frame at the top left";
        // Asked of the window and not assumed, because a stopped bar has both kinds: Play is
        // enabled while Stop and Pause are not.
        const bool enabled = IsWindowEnabled(button) != FALSE;
        // More than ten pixels counts as a sign. The other ink must be missing entirely, so a face
        // mixing the two states fails.
        EXPECT_GT(CountOf(picture, enabled ? kInk : kDisabledInk), 10) << "the sign in its state's ink";
        EXPECT_EQ(CountOf(picture, enabled ? kDisabledInk : kInk), 0);
        faces.insert(picture);
    }
    EXPECT_EQ(faces.size(), std::size(kSevenButtons)) << "no two buttons show the same face";
}

TEST_F(TransportButtonFaces, StopAndPauseTurnFromGreyToDarkWhenPlayingBegins)
{
    CreateInStyle(9);
    HWND stop = bar.Control(kTransportStop);
    HWND pause = bar.Control(kTransportPause);
    HWND play = bar.Control(kTransportPlay);
    EXPECT_GT(CountOf(Painted(stop), kDisabledInk), 10);
    EXPECT_GT(CountOf(Painted(pause), kDisabledInk), 10);
    EXPECT_GT(CountOf(Painted(play), kInk), 10);
    // Only the bar is told that playing began; this alone must swap the inks of all three buttons.
    bar.SetPlayingState(true);
    EXPECT_GT(CountOf(Painted(stop), kInk), 10);
    EXPECT_GT(CountOf(Painted(pause), kInk), 10);
    EXPECT_GT(CountOf(Painted(play), kDisabledInk), 10);
    EXPECT_EQ(CountOf(Painted(play), kInk), 0);
}

// The tempo button shows the cell of its beat unit: the picture follows the
// unit the document plays in, and a disabled button shows it in grey ink.
TEST_F(TransportButtonFaces, TheTempoButtonShowsItsBeatUnitsCellInTheInkOfItsState)
{
    CreateInStyle(9);
    HWND tempo = bar.Control(kTransportTempoButton);
    ASSERT_NE(tempo, nullptr);
    TransportFaceSlice slice;
    ASSERT_TRUE(GetTransportFaceSlice(kTransportTempoButton, true, &slice));
    RECT client{};
    GetClientRect(tempo, &client);
    EXPECT_EQ(client.right, slice.width);
    EXPECT_EQ(client.bottom, slice.height);
    // The beat unit is a setting outside the bar, so it is kept here and put back after the loop.
    const int32_t keptBeatUnit = GetPlaybackTempoBeatUnit();
    std::set<std::vector<uint32_t>> faces;
    for (const int32_t item : {29101, 29103, 29104, 29107}) {
        SCOPED_TRACE(item);
        SetPlaybackTempoBeatUnit(BeatUnitControlIdToDuration(item));
        // Setting the unit is not enough for this test: the bar is refreshed so that the button
        // takes up the new unit before it is painted.
        bar.RefreshFromDocument();
        const std::vector<uint32_t> picture = Painted(tempo);
        EXPECT_EQ(picture.front(), kFrame) << "the face's frame at the top left";
        EXPECT_GT(CountOf(picture, kInk), 10) << "the note in dark ink";
        EXPECT_EQ(CountOf(picture, kDisabledInk), 0);
        faces.insert(picture);
    }
    SetPlaybackTempoBeatUnit(keptBeatUnit);
    EXPECT_EQ(faces.size(), 4u) << "each beat unit has a face of its own";
    // Only the inks are counted from here on, so it does not matter which unit's cell is showing.
    EnableWindow(tempo, FALSE);
    const std::vector<uint32_t> disabled = Painted(tempo);
    EXPECT_GT(CountOf(disabled, kDisabledInk), 10);
    EXPECT_EQ(CountOf(disabled, kInk), 0);
}

TEST_F(TransportButtonFaces, ThePlainStyleShowsEachPlainPictureAtItsSize)
{
    CreateInStyle(kPlainFacesStyleKind);
    EXPECT_EQ(bar.GetStyleKind(), kPlainFacesStyleKind);
    for (const UINT id : kSevenButtons) {
        SCOPED_TRACE(id);
        HWND button = bar.Control(id);
        ASSERT_NE(button, nullptr);
        const SCTransportButton* transport = bar.TransportButton(id);
        ASSERT_NE(transport, nullptr);
        BITMAP info{};
        ASSERT_NE(transport->GetImage(), nullptr) << "the plain picture is in the resources";
        ASSERT_TRUE(GetObjectA(transport->GetImage(), sizeof info, &info));
        EXPECT_EQ(info.bmHeight, 20);
        RECT client{};
        GetClientRect(button, &client);
        // The expected width is taken from the picture itself: the button is 8 wider, so a picture
        // 24 wide would need a client area of 32. The height gets no margin.
        EXPECT_EQ(client.right, info.bmWidth + 8);
        EXPECT_EQ(client.bottom, 20);
        EXPECT_GT(CountOf(Painted(button), kPlainInk), 10) << "the picture's sign";
    }
    // The plain style with the default flag keeps the tempo button 9913.
    EXPECT_NE(bar.Control(kTransportTempoButton), nullptr);
    EXPECT_EQ(bar.Control(kTransportTempoButtonClassic), nullptr);
}

TEST_F(TransportButtonFaces, TheBarIsAtLeastALineOfItsCreationFontHigh)
{
    // A negative height asks for the character height without internal leading, so the line can be
    // taller than 60. That is why tmHeight is measured below.
    HFONT font = CreateFontA(-60, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(host);
    HGDIOBJ kept = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SelectObject(dc, kept);
    ReleaseDC(host, dc);
    // Guards the test's premise: with a shorter line the controls could decide the height and the
    // next check would prove nothing about the font.
    ASSERT_GT(metrics.tmHeight, 40) << "taller than any control of the bar";
    CreateInStyle(9, font);
    // A line of 70, for example, must give a bar of 72.
    EXPECT_EQ(bar.CalcThickness(), int(metrics.tmHeight) + 2);
    DeleteObject(font);
}

TEST_F(TransportButtonFaces, WithoutAFontTheBarIsItsTallestControlAndAMargin)
{
    CreateInStyle(9);
    RECT start{};
    GetWindowRect(bar.Control(kTransportGoToStart), &start);
    // The tallest of the buttons, the fields and the pass list, + 6.
    EXPECT_GE(bar.CalcThickness(), int(start.bottom - start.top) + 6);
    EXPECT_LT(bar.CalcThickness(), 40);
}

}  // namespace transport_faces_test
