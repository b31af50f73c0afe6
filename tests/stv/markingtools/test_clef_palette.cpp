// The clef palette's cells on a dialog, the metatool-key switch, the clef
// preview's value and the mid-measure clef dialog's position units.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cmath>

#include "../../velmar/measuredraw/music_font_document.h"
#include "../measuretools/measure_tool_document.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"
#include "screen/screen.h"
#include "scripted_dialogs.h"
#include "support/scoped_environment.h"
#include "support/xvfb_server.h"
#include "stv/dialogs/clef_change_dialog.h"
#include "stv/markingtools/clef_dialogs.h"
#include "stv/markingtools/clef_palette.h"
#include "velmar/expressions/metatools.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace clef_palette_test {

namespace {

// Cell i of the palette is the control with id 5 + i, so a click on cell 3 reaches the dialog as
// command 8. The ids stay clear of IDOK, which is 1.
constexpr int32_t kFirstCell = 5;

// A bare STATIC window plays the dialog. It has no dialog procedure that would act on commands, so
// whatever the palette posts stays in the queue until Drain takes it.
class ClefPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDisplayControlClass(nullptr);
        dialog = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // Init fills the block but makes no windows. A test that needs cells on the dialog calls
        // Attach itself.
        ClefPalette::Init(&palette);
    }
    void TearDown() override
    {
        // The queue is emptied while the handle is still valid as a filter for PeekMessageA.
        Drain();
        DestroyWindow(dialog);
    }
    // The commands the dialog was posted, in order.
    std::vector<WPARAM> Drain()
    {
        // This sees posted messages alone: a command delivered with SendMessage would go straight
        // to the window procedure and never show up here. Messages other than WM_COMMAND are
        // removed and dropped, and a second call in a row returns an empty list.
        std::vector<WPARAM> commands;
        MSG msg;
        while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND)
                commands.push_back(msg.wParam);
        return commands;
    }
    // Null until Attach has created the controls.
    HWND Cell(int16_t i) const { return GetDlgItem(dialog, kFirstCell + i); }

    HWND dialog = nullptr;
    ClefPaletteBlock palette;
};

}  // namespace

TEST_F(ClefPaletteTest, ABlockStartsWithTheDocumentsDefinitionsAndClef0)
{
    EXPECT_EQ(palette.selected, 0);
    EXPECT_EQ(palette.firstItem, 0);
    EXPECT_TRUE(palette.doubleClickConfirms);
    for (int16_t i = 0; i < kClefPaletteCells; ++i) {
        EXPECT_EQ(palette.cells[i].index, i);
        // Each cell points back at the block that holds it, so a plain copy of a block after Init
        // would have cells that still point at the old one.
        EXPECT_EQ(palette.cells[i].palette, &palette);
        EXPECT_TRUE(ClefDefsEqual(palette.cells[i].definition, *GetClefDef(i))) << i;
    }
}

TEST_F(ClefPaletteTest, AClickSelectsTheCellAndTellsTheDialog)
{
    // Attach creates one child control per cell, numbered from the first id, and highlights the
    // cell that is already selected, here 0.
    ClefPalette::Attach(&palette, dialog, kFirstCell, true);
    for (int16_t i = 0; i < kClefPaletteCells; ++i)
        ASSERT_NE(Cell(i), nullptr) << i;
    EXPECT_TRUE(palette.cells[0].highlighted);
    // Both messages are sent, so the cell has handled them by the time the checks run. What it
    // tells the dialog is posted and has to be drained.
    SendMessageA(Cell(3), WM_LBUTTONDOWN, 0, 0);
    SendMessageA(Cell(3), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(palette.selected, 3);
    EXPECT_TRUE(palette.cells[3].highlighted);
    EXPECT_FALSE(palette.cells[0].highlighted);
    // The button's release must give the mouse capture back, or later mouse input would keep going
    // to this cell.
    EXPECT_EQ(GetCapture(), nullptr);
    const std::vector<WPARAM> commands = Drain();
    ASSERT_EQ(commands.size(), 1u);
    // The whole wParam is compared, not just its low word, so the notification code in the high
    // word must be 0. The expected value is 5 + 3 = 8.
    EXPECT_EQ(commands[0], WPARAM(kFirstCell + 3));
}

TEST_F(ClefPaletteTest, ADoubleClickConfirmsOnlyWithTheFlag)
{
    // Each pass builds its own block and host, so a selection or a posted command from the first
    // pass cannot leak into the second.
    for (const bool confirms : {false, true}) {
        ClefPaletteBlock block;
        ClefPalette::Init(&block);
        HWND host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        // Init leaves doubleClickConfirms true, so the pass with false also shows that the
        // argument given here replaces that value.
        ClefPalette::Attach(&block, host, kFirstCell, confirms);
        HWND cell = GetDlgItem(host, kFirstCell + 6);
        SendMessageA(cell, WM_LBUTTONDOWN, 0, 0);
        // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of
        // another WM_LBUTTONDOWN.
        SendMessageA(cell, WM_LBUTTONDBLCLK, 0, 0);
        EXPECT_EQ(block.selected, 6) << confirms;
        bool ok = false;
        MSG msg;
        // The queue may also hold the selection command, 5 + 6 = 11, so the loop looks for IDOK
        // among all commands instead of counting them.
        while (PeekMessageA(&msg, host, 0, 0, PM_REMOVE))
            if (msg.message == WM_COMMAND && LOWORD(msg.wParam) == IDOK)
                ok = true;
        EXPECT_EQ(ok, confirms);
        // No button release was sent, so the cell may still hold the capture. It is let go before
        // the host is destroyed.
        if (GetCapture())
            ReleaseCapture();
        DestroyWindow(host);
    }
}

TEST_F(ClefPaletteTest, TheMetatoolKeySwitchAnswersItsPreviousValue)
{
    // The setter returns the value it replaces. The first call saves the state found, the second
    // must answer the true just set, and the third must answer false while it puts the saved state
    // back for other tests.
    const bool kept = SetShowClefMetatoolKeys(true);
    EXPECT_TRUE(SetShowClefMetatoolKeys(false));
    EXPECT_FALSE(SetShowClefMetatoolKeys(kept));
    EXPECT_EQ(GetShowClefMetatoolKeys(), kept);
}

TEST_F(ClefPaletteTest, ThePreviewAnswersItsClefOr0xFFFFWithoutData)
{
    // Three ways to have no data give the same answer: a control that does not exist, a null
    // dialog, and a control created without data.
    EXPECT_EQ(ClefPreview::Get(dialog, 40), kNoClefPreview);
    EXPECT_EQ(ClefPreview::Get(nullptr, 40), kNoClefPreview);
    CreateDispControl(dialog, 41, nullptr, nullptr);
    EXPECT_EQ(ClefPreview::Get(dialog, 41), kNoClefPreview);
    ASSERT_NE(ClefPreview::Attach(dialog, 40, 3), nullptr);
    EXPECT_EQ(ClefPreview::Get(dialog, 40), 3);
    // Clef 0 is a real value, so a caller must compare with kNoClefPreview and not test for zero.
    ClefPreview::Set(dialog, 40, 0);
    EXPECT_EQ(ClefPreview::Get(dialog, 40), 0);
}

TEST(ClefDialogSize, ASizeOf0OrLessBecomesTheDefault)
{
    // Zero and negative sizes are replaced by the default, while a positive size such as 90 passes
    // through unchanged.
    EXPECT_EQ(ClefSizeFromDialog(0), kDefaultClefChangePercent);
    EXPECT_EQ(ClefSizeFromDialog(-4), kDefaultClefChangePercent);
    EXPECT_EQ(ClefSizeFromDialog(90), 90);
}

// An empty subclass gives these tests a suite name of their own while they use the base fixture's
// document.
class ClefPositionUnits : public measure_tool_document::MeasureToolDocument {};

TEST_F(ClefPositionUnits, BeatsToVduAndBackKeepThePosition)
{
    for (const int32_t vdu : {0, 512, 1024, 1536, 3000}) {
        const double beats = ClefPositionToUnit(vdu, kClefPositionBeats, 1, 2);
        const int32_t back = ClefPositionFromUnit(beats, kClefPositionBeats, 1, 2);
        // The way through beats ends in a rounding to a whole number, so one unit of difference is
        // allowed.
        EXPECT_NEAR(back, vdu, 1) << vdu;
        // In its own unit the position must survive exactly. The check starts from back and not
        // from vdu, so the rounding allowed above is not counted again.
        EXPECT_EQ(ClefPositionFromUnit(ClefPositionToUnit(back, kClefPositionVdu, 1, 2), kClefPositionVdu, 1, 2),
                  back);
    }
    EXPECT_NEAR(ClefPositionToUnit(1024, kClefPositionBeats, 1, 2), 2.0, 1e-6);
}

namespace {

using scripted_dialogs::ScriptedDialogs;

// The dark pixels of a window's surface inside the rectangle.
int DarkPixels(HWND window, const RECT& area)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    // -1 means the window has no surface, which keeps it apart from a surface without dark pixels,
    // which gives 0.
    if (!pixels)
        return -1;
    int dark = 0;
    // The rectangle is clipped to the surface, so a band that reaches past the window reads no
    // memory outside it. An empty rectangle counts 0.
    for (int y = std::max<int>(0, area.top); y < std::min<int>(height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(width, area.right); ++x) {
            // The stride is in bytes, so the row is found on the byte pointer before the cast to
            // 32-bit pixels.
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
            // A pixel is dark when its two lowest bytes are both below 0x80. The third colour byte
            // is not looked at, so 0x00FF0000 counts as dark.
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

int DarkPixels(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return DarkPixels(window, client);
}

}  // namespace

namespace {

// The Change Clef dialog opened on clef 0 for measure 1.
void OpenClefChangeDialog()
{
    // The dialog writes its answers into these locals and they are dropped, since the tests look
    // at the open dialog. A caller queues its script with Then beforehand, and that script must
    // press a button to end the dialog.
    int16_t clef = 0;
    int16_t start = 1;
    int16_t end = 1;
    int16_t number = 0;
    int32_t mode = 1;
    int32_t placement = 0;
    bool atStart = true;
    DoClefChangeDialog(nullptr, &clef, false, &start, &end, &mode, &placement, &number, &atStart);
}

}  // namespace

// The palette drawn in the music font, as the program draws it.
class ClefCellPainting : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        // The record goes to the current document, so the base class has to set that document up
        // first. TearDown runs the other way round and forgets the font before the document goes.
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
    }
    void TearDown() override
    {
        ForgetDocumentFont(kMusicFontDocumentFont);
        MusicFontDocument::TearDown();
    }
};

TEST_F(ClefCellPainting, EveryCellOfTheChangeClefDialogPaintsItsClefAndItsKeyWhenAsked)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The key is saved before the dialog opens, so cell 2 has a letter to write when it paints.
    ASSERT_TRUE(METACLEF(2).Save('T'));
    std::vector<int> ink;
    int lines = -1;
    int keyCorner = -1;  // the ink of the key's band
    int plainCorner = -1;
    dialogs.Then([&](HWND dialog) {
        for (int i = 0; i < kClefPaletteCells; ++i) {
            HWND cell = GetDlgItem(dialog, kClefChangeFirstCell + i);
            // Painting is forced at once, because the count reads the surface and would otherwise
            // see whatever was there before.
            RedrawWindowNow(cell, true);
            ink.push_back(DarkPixels(cell));
        }
        // The same cell without a glyph: the staff lines alone.
        HWND first = GetDlgItem(dialog, kClefChangeFirstCell + 1);
        // The window's user word holds the cell's data, so a change to the definition here shows
        // in the next redraw.
        auto* cell = static_cast<ClefPaletteCell*>(GetWindowUserWord(first));
        if (cell) {
            const ClefDef kept = cell->definition;
            cell->definition.clefChar = 0;
            // The flag word can mark a clef as a shape. Clearing it along with the character
            // leaves nothing to draw over the staff.
            cell->definition.flag = 0;
            RedrawWindowNow(first, true);
            lines = DarkPixels(first);
            // The definition is put back before the dialog goes on. The cell is not redrawn, which
            // does no harm here since its ink was counted above.
            cell->definition = kept;
        }
        HWND tenor = GetDlgItem(dialog, kClefChangeFirstCell + 2);
        RECT client{};
        GetClientRect(tenor, &client);
        // The band is worked out once, as if the key were shown, so both counts cover the same
        // pixels even though the layout without a key has an empty band.
        const RECT band = ClefCellLayout(client, true).key;
        keyCorner = DarkPixels(tenor, band);
        SetShowClefMetatoolKeys(false);
        RedrawWindowNow(tenor, true);
        plainCorner = DarkPixels(tenor, band);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    OpenClefChangeDialog();
    // The key belongs to this test and is removed once the dialog is closed, so that later tests
    // do not find it.
    DeleteClefMetatool('T');
    // This fails if the script never ran, and it guards the indexing in the loop below.
    ASSERT_EQ(ink.size(), size_t(kClefPaletteCells));
    ASSERT_GT(lines, 0);
    // The staff lines alone are the floor. The 10 extra pixels keep a small difference in drawing
    // from passing as a clef.
    for (int i = 0; i < kClefPaletteCells; ++i)
        EXPECT_GT(ink[size_t(i)], lines + 10) << "cell " << i << " shows a clef";
    EXPECT_GT(keyCorner, plainCorner) << "the metatool key is written in its band";
}

TEST(ClefCellLayout, TheKeyTakesABandUnderThePictureAcrossTheCell)
{
    struct Case {
        RECT client;
        bool withKey;
        RECT picture;
        RECT key;
    };
    // The cases agree with a key height of 18 or half the cell, whichever is less. A client from
    // 20 to 108 puts the border at 108 - 18 = 90, so the places follow the client's own origin. A
    // height of 20 splits into 10 and 10.
    const Case cases[] = {
        // The dialogs' cells: 18 pixels of key under a picture of 78.
        {{0, 0, 48, 96}, true, {0, 0, 48, 78}, {0, 78, 48, 96}},
        {{0, 0, 48, 96}, false, {0, 0, 48, 96}, {0, 96, 48, 96}},
        {{10, 20, 58, 108}, true, {10, 20, 58, 90}, {10, 90, 58, 108}},
        // A low cell keeps half of itself for the picture; an empty one
        // gives nothing to either.
        {{0, 0, 48, 20}, true, {0, 0, 48, 10}, {0, 10, 48, 20}},
        {{0, 0, 48, 0}, true, {0, 0, 48, 0}, {0, 0, 48, 0}},
    };
    for (const Case& c : cases) {
        const ClefCellPlaces places = ClefCellLayout(c.client, c.withKey);
        // RECT is a plain struct without a comparison operator, so the four sides are compared by
        // hand.
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        EXPECT_TRUE(same(places.picture, c.picture)) << c.client.bottom << " key " << c.withKey;
        EXPECT_TRUE(same(places.key, c.key)) << c.client.bottom << " key " << c.withKey;
        // Equal values are right here: a RECT's bottom is exclusive, so the picture ends on the
        // row above the key's first.
        EXPECT_LE(places.picture.bottom, places.key.top) << "the two do not overlap";
    }
}

TEST_F(ClefCellPainting, EachCellsKeyStandsClearOfItsWholePicture)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Each clef a key of its own, the letters from A on.
    for (int16_t i = 0; i < kClefPaletteCells; ++i)
        ASSERT_TRUE(METACLEF(i).Save(uint16_t('A' + i))) << i;
    // Every count starts at -1, so a measurement that was never taken differs from one that found
    // no ink.
    struct Seen {
        int keyInk = -1;           // the key's band, the key shown
        int bandWithoutKey = -1;   // the same band once the clef has no key
        int pictureWithKey = -1;   // the picture's place, the key shown
        int pictureAlone = -1;     // the same place once the clef has no key
        int pictureEdges = -1;     // the picture's top and bottom rows
    };
    std::vector<Seen> seen;
    dialogs.Then([&](HWND dialog) {
        for (int16_t i = 0; i < kClefPaletteCells; ++i) {
            HWND cell = GetDlgItem(dialog, kClefChangeFirstCell + i);
            RECT client{};
            GetClientRect(cell, &client);
            const ClefCellPlaces places = ClefCellLayout(client, true);
            // Inside the selected cell's frame.
            const RECT picture{places.picture.left + 1, places.picture.top + 1, places.picture.right - 1,
                               places.picture.bottom};
            Seen s;
            RedrawWindowNow(cell, true);
            s.keyInk = DarkPixels(cell, places.key);
            s.pictureWithKey = DarkPixels(cell, picture);
            // Each strip is one row high, and the last row is bottom - 1. Ink in either row would
            // mean that the glyph touches the edge and may be cut off there.
            s.pictureEdges = DarkPixels(cell, RECT{picture.left, picture.top, picture.right, picture.top + 1}) +
                             DarkPixels(cell, RECT{picture.left, picture.bottom - 1, picture.right, picture.bottom});
            // The same cell with no key to write: what the picture alone
            // covers.
            DeleteClefMetatool(uint16_t('A' + i));
            // The clef might still have another key. In that case both counts stay at -1 and the
            // check of pictureAlone below reports it, instead of a comparison with a wrong
            // picture.
            if (FindClefMetatool(i, 0) == 0) {
                RedrawWindowNow(cell, true);
                s.pictureAlone = DarkPixels(cell, picture);
                s.bandWithoutKey = DarkPixels(cell, places.key);
            }
            seen.push_back(s);
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    OpenClefChangeDialog();
    // The script has already deleted these keys if it ran. Doing it again covers a dialog that
    // never got that far.
    for (int16_t i = 0; i < kClefPaletteCells; ++i)
        DeleteClefMetatool(uint16_t('A' + i));
    ASSERT_EQ(seen.size(), size_t(kClefPaletteCells));
    for (int i = 0; i < kClefPaletteCells; ++i) {
        const Seen& s = seen[size_t(i)];
        EXPECT_GT(s.keyInk, 0) << "cell " << i << " writes its key";
        EXPECT_GT(s.pictureWithKey, 0) << "cell " << i;
        EXPECT_EQ(s.pictureEdges, 0) << "cell " << i << " draws its clef whole, clear of the picture's edges";
        ASSERT_GE(s.pictureAlone, 0) << "cell " << i << " still had a key";
        // The same ink with and without the key shows that the letter added nothing to the
        // picture's place.
        EXPECT_EQ(s.pictureWithKey, s.pictureAlone) << "cell " << i << ": its key is written over its picture";
        // With the key gone, any ink left in the band must come from the picture.
        EXPECT_EQ(s.bandWithoutKey, 0) << "cell " << i << ": its picture reaches into the key's band";
    }
}

// The dark pixels of a captured picture inside the rectangle.
int DarkPixelsOf(const StvScreenImage& picture, const RECT& area)
{
    // This is the same darkness test as for a window's surface, applied to a captured image. The
    // rectangle is in the image's own coordinates, not the screen's.
    int dark = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x)
            dark += (picture.At(x, y) & 0xFF) < 0x80 && ((picture.At(x, y) >> 8) & 0xFF) < 0x80 ? 1 : 0;
    return dark;
}

TEST_F(ClefCellPainting, OnAnXScreenTheChangeClefDialogShowsEightDrawnClefs)
{
    if (!stvtest::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    constexpr int kScreenWaitMs = 30000;
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    // Both variables must be set before the screen starts. They are declared after the server, so
    // they are restored before the server object is destroyed.
    ScopedEnvironment display("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    // A screen that an earlier test started in this process may be of another kind, and then there
    // is nothing to look at here.
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int lines = -1;
    std::vector<int> shownInk;
    int looks = 0;
    dialogs.Then([&](HWND dialog) {
        // The staff lines alone: a cell drawn once without its glyph.
        HWND probe = GetDlgItem(dialog, kClefChangeFirstCell + 1);
        auto* cell = static_cast<ClefPaletteCell*>(GetWindowUserWord(probe));
        if (cell) {
            const ClefDef kept = cell->definition;
            cell->definition.clefChar = 0;
            cell->definition.flag = 0;
            RedrawWindowNow(probe, true);
            lines = DarkPixels(probe);
            cell->definition = kept;
            // This time the cell is drawn again with its clef, because the capture below must show
            // a clef in every cell, this one included.
            RedrawWindowNow(probe, true);
        }
        RECT window{};
        GetWindowRect(dialog, &window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        // The X server shows windows in its own time, so one capture could come too early. The
        // loop handles events, updates the screen and captures again until every cell has enough
        // ink or the 30 seconds are over.
        while (std::chrono::steady_clock::now() < deadline) {
            ++looks;
            screen->ProcessEvents();
            StvUpdateScreen();
            StvScreenImage captured;
            if (screen->Capture(dialog, &captured) && captured.width > 0) {
                std::vector<int> ink;
                for (int i = 0; i < kClefPaletteCells; ++i) {
                    RECT place{};
                    GetWindowRect(GetDlgItem(dialog, kClefChangeFirstCell + i), &place);
                    // GetWindowRect answers in screen coordinates, while the capture starts at the
                    // dialog's corner. With the dialog at (100, 50), a cell at (130, 90) is found
                    // at (30, 40) in the picture.
                    place = RECT{place.left - window.left, place.top - window.top, place.right - window.left,
                                 place.bottom - window.top};
                    ink.push_back(DarkPixelsOf(captured, place));
                }
                // The latest counts are kept even when they fall short, so a timeout fails with
                // the real numbers of each cell and not with an empty list.
                shownInk = ink;
                // Without a valid staff count the comparison would mean nothing, so the loop does
                // not end early on it.
                if (lines > 0 && *std::min_element(ink.begin(), ink.end()) > lines + 10)
                    break;
            }
            // Waits for the next event from the X server, but 50 ms at most, so the loop neither
            // spins nor hangs when no event comes.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 50);
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    OpenClefChangeDialog();
    StvUpdateScreen();
    // The screen is stopped while the server is still running, since the server object lives until
    // the end of the test.
    StvStopScreen();
    ASSERT_GT(lines, 0);
    ASSERT_EQ(shownInk.size(), size_t(kClefPaletteCells)) << "the dialog was never captured";
    for (int i = 0; i < kClefPaletteCells; ++i)
        EXPECT_GT(shownInk[size_t(i)], lines + 10) << "cell " << i << " after " << looks << " looks";
}

TEST_F(ClefPositionUnits, TheMidMeasureDialogEditsTheEntryInBothUnits)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    CLEFENUM entry;
    entry.clef = 1;
    entry.clefVdu = 1024;
    entry.yOffset = 6;
    entry.percent = 90;
    entry.offset = -45;
    entry.flags = kClefEntryChangeOption;
    entry.SetShowMode(2);
    std::string inBeats, inVdu, backInBeats;
    bool movable = false, always = false;
    dialogs.Then([&](HWND dialog) {
        inBeats = ScriptedDialogs::Text(dialog, kMidClefPosition);
        movable = IsDlgItemChecked(dialog, kMidClefMovable);
        always = IsDlgItemChecked(dialog, kMidClefShowChanged + 2);
        // Setting a combo box from code sends no CBN_SELCHANGE, so the message a user's choice
        // would cause is sent by hand. That message makes the dialog convert the position text.
        auto chooseUnit = [&](int unit) {
            SetComboSel(dialog, kMidClefUnit, unit);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMidClefUnit, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kMidClefUnit)));
        };
        chooseUnit(kClefPositionVdu);
        inVdu = ScriptedDialogs::Text(dialog, kMidClefPosition);
        chooseUnit(kClefPositionBeats);
        backInBeats = ScriptedDialogs::Text(dialog, kMidClefPosition);
        chooseUnit(kClefPositionVdu);
        // The unit was just switched away from beats, so this text is taken as 2048 units and not
        // as beat 2048.
        SetDlgItemTextA(dialog, kMidClefPosition, "2048");
        SetDlgItemTextA(dialog, kMidClefSize, "0");
        ScriptedDialogs::Check(dialog, kMidClefMovable, false);
        ScriptedDialogs::Check(dialog, kMidClefOption, true);
        // The old choice is unchecked and the new one checked one by one, so the result does not
        // rest on the buttons clearing each other.
        ScriptedDialogs::Check(dialog, kMidClefShowChanged + 2, false);
        ScriptedDialogs::Check(dialog, kMidClefShowChanged + 1, true);
        ScriptedDialogs::ClickCell(dialog, kMidClefFirstCell + 3);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // It starts as true so that the check below proves OK writes false to it.
    bool asChange = true;
    ASSERT_TRUE(EditMidMeasureClefEntry(&entry, &asChange, 1, 2));
    EXPECT_EQ(inBeats, "2") << "beat 2 of the measure";
    EXPECT_EQ(inVdu, "1024");
    EXPECT_EQ(backInBeats, "2");
    EXPECT_TRUE(movable);
    EXPECT_TRUE(always);
    EXPECT_FALSE(asChange);
    EXPECT_EQ(entry.clef, 3);
    EXPECT_EQ(entry.clefVdu, 2048);
    EXPECT_EQ(entry.percent, kDefaultClefChangePercent) << "a size of 0 is stored as 75";
    // The script touches neither offset, and both must come back as they went in.
    EXPECT_EQ(entry.yOffset, 6);
    EXPECT_EQ(entry.offset, -45);
    // The whole word is compared, so any further bit left over from the earlier state fails the
    // test.
    EXPECT_EQ(entry.flags, uint16_t(kClefEntryShownAtStart | kClefEntryHidden));

    // The clef-change button hands the entry on; Cancel changes nothing.
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, kMidClefAsChange); });
    ASSERT_TRUE(EditMidMeasureClefEntry(&entry, &asChange, 1, 2));
    // The first run left this false, so true here comes from the clef-change button. The function
    // also returns true, as it does for OK, and the caller needs this flag to tell the two apart.
    EXPECT_TRUE(asChange);
    EXPECT_EQ(entry.clefVdu, 2048);
    const CLEFENUM kept = entry;
    dialogs.Then([](HWND dialog) {
        // The edit is typed before Cancel, so the checks show that a changed field is thrown away
        // and not merely that nothing was entered.
        SetDlgItemTextA(dialog, kMidClefPosition, "3");
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(EditMidMeasureClefEntry(&entry, &asChange, 1, 2));
    EXPECT_EQ(entry.clefVdu, kept.clefVdu);
}

TEST(ClefDefEditor, ShowsReadsAndEnablesByTheDefinitionsForm)
{
    HWND host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // The editor finds its controls by id on whatever window it is given, so a plain host with
    // these children is enough and no dialog template is needed.
    const struct {
        int id;
        const char* kind;
        DWORD style;
    } items[] = {
        {kClefDefCharacterLabel, "STATIC", 0},   {kClefDefCharacter, "EDIT", 0},
        {kClefDefMiddleC, "EDIT", 0},            {kClefDefBaseline, "EDIT", 0},
        {kClefDefFineOffset, "EDIT", 0},         {kClefDefDocumentFont, "BUTTON", BS_AUTOCHECKBOX},
        {kClefDefFontButton, "BUTTON", 0},       {kClefDefEditShape, "BUTTON", 0},
        {kClefDefShapeId, "EDIT", 0},            {kClefDefSelectShape, "BUTTON", 0},
        {kClefDefAsCharacter, "BUTTON", BS_AUTORADIOBUTTON}, {kClefDefAsShape, "BUTTON", BS_AUTORADIOBUTTON},
        {kClefDefResetOne, "BUTTON", 0},         {kClefDefResetAll, "BUTTON", 0},
    };
    for (const auto& item : items)
        ASSERT_NE(CreateWindowExA(0, item.kind, "", WS_CHILD | WS_VISIBLE | item.style, 0, 0, 40, 20, host,
                                  reinterpret_cast<HMENU>(intptr_t(item.id)), nullptr, nullptr),
                  nullptr)
            << item.id;
    // The definitions are reset before the editor is made, so it starts from the defaults and both
    // reset buttons have nothing to do.
    ResetClefDefinitions();
    ClefDefEditor editor(host);
    editor.current = 3;
    editor.ShowCurrent();
    EXPECT_TRUE(IsDlgItemChecked(host, kClefDefAsCharacter));
    EXPECT_FALSE(IsDlgItemChecked(host, kClefDefAsShape));
    EXPECT_TRUE(IsDlgItemChecked(host, kClefDefDocumentFont)) << "the own-font flag shows inverted";
    // ShowCurrent fills the fields, and the enabled states are brought up to date by this separate
    // call. It is repeated below after each change to the definition or to current.
    editor.UpdateButtons();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, kClefDefResetOne))) << "nothing differs yet";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, kClefDefResetAll)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefCharacter)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, kClefDefSelectShape)));

    SetDlgItemTextA(host, kClefDefMiddleC, "-9");
    SetDlgItemTextA(host, kClefDefBaseline, "-4");
    SetDlgItemTextA(host, kClefDefShapeId, "12");
    // Text typed into the fields reaches working[3] through this call, which stores it under the
    // index in current.
    editor.ReadCurrent();
    EXPECT_EQ(editor.working[3].adjust, -9);
    EXPECT_EQ(editor.working[3].clefYdisp, -4);
    EXPECT_EQ(editor.working[3].shapeID, 12);
    // The shape bit is set in the working copy itself, without the radio button. UpdateButtons
    // then has to follow the definition: shape controls on, character field off.
    editor.working[3].flag = uint16_t(editor.working[3].flag | kClefDefShape);
    editor.UpdateButtons();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefResetOne)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefResetAll)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefSelectShape)));
    // The shape id 12 read above counts here too, since the button needs a shape to edit.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefEditShape))) << "a shape clef with a shape";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, kClefDefCharacter)));
    // Only the index changes, and the edits to clef 3 stay in the working copy. Reset-one follows
    // the current clef, while reset-all looks at every definition.
    editor.current = 0;
    editor.UpdateButtons();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, kClefDefResetOne))) << "clef 0 is the document's";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(host, kClefDefResetAll))) << "clef 3 still differs";
    DestroyWindow(host);
}

}  // namespace clef_palette_test
