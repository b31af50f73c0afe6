// The enclosure designer edits its record live and puts it back on Cancel;
// its preview's handles move the offsets and margins under the margin rules,
// a drag beside the handles only pans, and a tiny item keeps the three
// handles apart.
#include "stv/dialogs/enclosure_designer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "stv/dialogs/repeat_dialogs.h"
#include "velmar/records/enclosure.h"
#include "velmar/layout/layout_document.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/handle_size.h"
#include "win32/windows.h"

namespace enclosure_designer_test {

namespace {

// Drives the enclosure designer from inside its own modal run and watches the stored record
// change. A test usually saves a starting record with SaveStart, puts its actions in g_driver and
// calls RunEnclosureDesigner, which brings up the dialog and so reaches the lambda through Drive.
// The lambda works the fields and the preview's handles, then ends the dialog. Because edits are
// saved as they happen, Stored is compared both while the dialog runs and after it closes. BoxItem
// stands in for the enclosed item and gives the preview a box of known size.
std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

// An item of the given half size around the point, nothing drawn.
class BoxItem : public ENCLCALLBACK {
public:
    explicit BoxItem(int32_t half) : half(half) {}
    // Page y grows upwards, so the top is y + half: a half size of 100 at (0, 0) gives left -100,
    // top 100, right 100, bottom -100. A half size of 0 gives a box without extent.
    bool Update(int32_t x, int32_t y, ERECT* out) override
    {
        ++calls;
        lastX = x;
        lastY = y;
        *out = ERECT(x - half, y + half, x + half, y - half);
        return true;
    }
    int32_t half = 0;
    // Counts the requests for the box, which shows whether the preview asked for the item at all.
    int32_t calls = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

constexpr uint16_t kId = 7;

}  // namespace

class EnclosureDesigner : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // The library handle is a global shared with other code, so the previous value is kept and
        // put back in TearDown after this one is freed.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        // The lambda refers to locals of the finished test, so it must not stay behind for a later
        // dialog.
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Loads afresh on each call, so the result is what is saved at that moment and not a copy held
    // by the dialog.
    static Enclosure Stored()
    {
        Enclosure e;
        e.Load(kTextExprEnclosureTag, kId);
        return e;
    }
    // Offsets of 3 and -4 tell the axes apart. The margins start equal at 20, which satisfies
    // either margin rule; a rule of 0 sets neither.
    static void SaveStart(uint16_t rule)
    {
        Enclosure e;
        e.xAdd = 3;
        e.yAdd = -4;
        e.xMargin = 20;
        e.yMargin = 20;
        e.lineWidth = 128;
        e.flag = uint16_t(1 | rule);
        ASSERT_TRUE(e.Save(kTextExprEnclosureTag, kId));
    }
    // The preview, item 10, carries the pointer to the designer's data in its user word. It is of
    // use only while the dialog is open, so tests copy out what they need later.
    static EnclosureDesignerData* DataOf(HWND dialog)
    {
        return static_cast<EnclosureDesignerData*>(GetWindowUserWord(GetDlgItem(dialog, 10)));
    }
    // A drag in the preview from `from` by (dx, dy) pixels in one move.
    static void Drag(HWND dialog, POINT from, int32_t dx, int32_t dy)
    {
        HWND preview = GetDlgItem(dialog, 10);
        // The move and the release are queued before the press is sent. SendMessage does not
        // return until the press has been handled, so a drag tracked inside that handler finds
        // both waiting; posted afterwards, they would come too late for it.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + dx, from.y + dy));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(from.x + dx, from.y + dy));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    }
    // Handle points are kept without the pan, so the origin is added to get the preview pixel to
    // press. After a pan by (11, 7) the same handle is found 11 pixels further right and 7 further
    // down.
    static POINT HandlePoint(EnclosureDesignerData* data, int32_t role)
    {
        for (int32_t i = 0; i < data->handles.GetCount(); ++i) {
            const SELECTIONS* h = data->handles.GetAt(i);
            if (h->keyLow == role)
                return POINT{h->point.x + data->originX, h->point.y + data->originY};
        }
        ADD_FAILURE() << "no handle " << role;
        return POINT{0, 0};
    }
    // Rounds to the nearest unit, halves away from zero: 5 pixels at 1.5 units each are 7.5, which
    // gives 8.
    static int32_t Pixels(double perPixel, int32_t px) { return int32_t(std::lround(px * perPixel)); }

    HMODULE keptLibrary = nullptr;
};

TEST_F(EnclosureDesigner, CancelAfterChangesRestoresTheRecordByteForByte)
{
    SaveStart(kEnclosureEqualSides);
    const Enclosure before = Stored();
    BoxItem item(100);
    g_driver = [&](HWND dialog) {
        SetDlgItemTextA(dialog, 15, "2");  // the offset, changed live
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(15, EN_CHANGE), 0);
        // Setting the selection by message does not notify the parent, so CBN_SELCHANGE is sent
        // separately.
        SendDlgItemMessageA(dialog, 108, CB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(108, CBN_SELCHANGE), 0);
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        Drag(dialog, HandlePoint(data, kEnclosureHandleCentre), 5, -5);
        // Without this check the comparison after Cancel would also pass if nothing had ever been
        // saved.
        EXPECT_FALSE(Stored() == before) << "the record changes while the dialog runs";
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    const Enclosure after = Stored();
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
    EXPECT_GT(item.calls, 0) << "the preview drew the item";
}

TEST_F(EnclosureDesigner, ACancelledNewRecordIsRemovedAgain)
{
    // No SaveStart here: the record does not exist beforehand, so Cancel must leave none, not one
    // with default values.
    BoxItem item(100);
    g_driver = [&](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
    EXPECT_FALSE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    EXPECT_FALSE(Enclosure::Exists(kTextExprEnclosureTag, kId));
}

TEST_F(EnclosureDesigner, TheCentreHandleMovesTheOffsetsAndOkKeepsThem)
{
    SaveStart(0);
    BoxItem item(100);
    // Copied out of the dialog's data, because the expected offsets are worked out again after the
    // dialog has closed.
    double perX = 0, perY = 0;
    g_driver = [&](HWND dialog) {
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        perX = data->vvpuPerPixelX;
        perY = data->vvpuPerPixelY;
        // Above half a unit per pixel, the 6 pixel drag comes to at least 3 units, so an offset
        // that stayed put cannot pass.
        EXPECT_GT(perX, 0.5);
        EXPECT_GT(perY, 0.5);
        Drag(dialog, HandlePoint(data, kEnclosureHandleCentre), 6, -4);
        // Item 15 shows the horizontal offset, and it must already follow the drag before OK is
        // pressed.
        EXPECT_EQ(GetDlgItemMeasurementShort(dialog, 15, 0), 3 + Pixels(perX, 6));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    EXPECT_EQ(Stored().xAdd, 3 + Pixels(perX, 6));
    EXPECT_EQ(Stored().yAdd, -4 + Pixels(perY, 4)) << "up on the screen is up on the page";
}

TEST_F(EnclosureDesigner, EqualMarginsMoveTogether)
{
    SaveStart(kEnclosureEqualSides);
    BoxItem item(100);
    double perX = 0;
    g_driver = [&](HWND dialog) {
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        perX = data->vvpuPerPixelX;
        Drag(dialog, HandlePoint(data, kEnclosureHandleHorizontal), 8, 30);
        // Items 13 and 14 hold the two margins; under the equal rule a drag of one handle must
        // update both fields.
        EXPECT_EQ(GetDlgItemMeasurementShort(dialog, 13, 0), GetDlgItemMeasurementShort(dialog, 14, 0));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    EXPECT_EQ(Stored().xMargin, 20 + Pixels(perX, 8)) << "the horizontal handle ignores the vertical move";
    EXPECT_EQ(Stored().yMargin, Stored().xMargin);
    EXPECT_GT(Stored().xMargin, 20);
}

TEST_F(EnclosureDesigner, TheAtLeastRuleRefusesAHorizontalMarginBelowTheVertical)
{
    SaveStart(kEnclosureWidthAtLeastHeight);
    BoxItem item(100);
    g_driver = [&](HWND dialog) {
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        const Enclosure before = Stored();
        // The drag step is called directly instead of through Drag, since its return value tells
        // whether anything moved.
        EnclosureDragContext context;
        context.role = kEnclosureHandleHorizontal;
        context.data = data;
        // Both margins stand at 20, so any narrowing would take the horizontal one below the
        // vertical and is refused.
        EXPECT_FALSE(EnclosureHandleDragStep(-6, 0, &context)) << "nothing moved";
        // A refused step must leave the busy mark clear too, or it would still be set when the
        // next step comes.
        EXPECT_FALSE(data->busy);
        const Enclosure after = Stored();
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "nothing saved";
        EXPECT_FALSE(EnclosureHandleDragStep(0, 9, &context)) << "the horizontal handle has no vertical move";
        context.role = kEnclosureHandleVertical;
        // Up is negative in pixels, so this raises the vertical margin above 20, and the
        // horizontal one has to rise with it to keep the rule.
        EXPECT_TRUE(EnclosureHandleDragStep(0, -6, &context));
        EXPECT_GE(Stored().xMargin, Stored().yMargin) << "a taller margin widens the horizontal one";
        EXPECT_GT(Stored().yMargin, 20);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
}

TEST_F(EnclosureDesigner, ADragBesideTheHandlesOnlyPans)
{
    SaveStart(0);
    const Enclosure before = Stored();
    BoxItem item(400);
    g_driver = [&](HWND dialog) {
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        const POINT centre = HandlePoint(data, kEnclosureHandleCentre);
        const int32_t pointX = data->pointX;
        // The edge handles lie to the right of the centre and above it, so a press more than two
        // handle sizes to the left and below misses all three.
        Drag(dialog, POINT{centre.x - 2 * GetHandleWidth() - 3, centre.y + 2 * GetHandleHeight() + 3}, 11, 7);
        EXPECT_EQ(data->originX, 11);
        EXPECT_EQ(data->originY, 7);
        EXPECT_EQ(data->pointX, pointX) << "the item's page point stays";
        const POINT moved = HandlePoint(data, kEnclosureHandleCentre);
        EXPECT_EQ(moved.x, centre.x + 11) << "the handles follow the pan";
        EXPECT_EQ(moved.y, centre.y + 7);
        EXPECT_TRUE(data->handleStyle) << "square handles again after the drag";
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    // Panning changes only the view, so even after OK the record is the one saved at the start.
    const Enclosure after = Stored();
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

TEST_F(EnclosureDesigner, ATinyItemKeepsTheEdgeHandlesHalfAHandleFromTheCentre)
{
    SaveStart(0);
    // With no extent of its own, the item leaves only the margins to separate the handles, which
    // may be just a few pixels.
    BoxItem item(0);
    g_driver = [&](HWND dialog) {
        EnclosureDesignerData* data = DataOf(dialog);
        ASSERT_NE(data, nullptr);
        const POINT c = HandlePoint(data, kEnclosureHandleCentre);
        const POINT h = HandlePoint(data, kEnclosureHandleHorizontal);
        const POINT v = HandlePoint(data, kEnclosureHandleVertical);
        EXPECT_EQ(h.y, c.y);
        EXPECT_GE(h.x - c.x, GetHandleWidth() / 2);
        EXPECT_EQ(v.x, c.x);
        // Pixel y grows downwards, so the vertical handle above the centre has the smaller y.
        EXPECT_GE(c.y - v.y, GetHandleHeight() / 2);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
}

TEST_F(EnclosureDesigner, ButtonSeventeenShowsOnlyWhenAskedAndEndsTheDialog)
{
    SaveStart(0);
    BoxItem item(50);
    g_driver = [&](HWND dialog) {
        // With a null last argument the dialog has no button 17; passing a pointer brings the
        // button in and receives whether it ended the dialog.
        EXPECT_EQ(GetDlgItem(dialog, 17), nullptr);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, nullptr));
    bool ended17 = false;
    g_driver = [&](HWND dialog) {
        EXPECT_NE(GetDlgItem(dialog, 17), nullptr);
        SendMessageA(dialog, WM_COMMAND, 17, 0);
    };
    // Ending with button 17 counts as acceptance, so the call returns true as for OK and only the
    // flag tells the two apart.
    EXPECT_TRUE(RunEnclosureDesigner(nullptr, kTextExprEnclosureTag, kId, &item, &ended17));
    EXPECT_TRUE(ended17);
}

}  // namespace enclosure_designer_test
