// The selection grid as a running dialog: the grid window paints its cells
// into its own surface, mouse and keys reach it through its window
// procedure, the buttons follow the selection, and the launchers of the
// character and articulation grids answer what was chosen.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/symbol_grids.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/tools/articulation_tool.h"
#include "screen/screen.h"
#include "support/page_ink.h"
#include "support/scoped_environment.h"
#include "support/xvfb_server.h"
#include "support/screen_surface.h"
#include "velmar/expressions/metatools.h"
#include "velmar/records/articulation_def.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/settings/settings_access.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/windows.h"

namespace select_dialog_window_test {

// WindowPixel values are compared as red, green, blue from the high byte down, the reverse of the
// byte order in a COLORREF.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGridLine = 0xC1DFE9;

// A grid over a fixed list, run as a real dialog.
class WindowGrid : public SelectDialog {
public:
    explicit WindowGrid(int32_t count, uint16_t selected)
        : SelectDialog(nullptr, 0, 0, SelectionDialogItem{selected, 7}, false), count(count)
    {
    }
    // Identifiers run from 1, so the item at index i has identifier i + 1; the tests below rely on
    // that. A count of 0 leaves the list empty and answers false.
    bool BuildItemList() override
    {
        for (int32_t i = 1; i <= count; ++i)
            items.Add(SelectionDialogItem{uint16_t(i), 7});
        return count > 0;
    }
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    int32_t GetRecordKind() const override { return 7; }
    bool DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell) override
    {
        if (item.id == kNoSelectionItem)
            return false;
        DrawNumberLabel(dc, item.id, cell);
        return true;
    }
    int32_t count;
};

// The script of the current test, called while the modal dialog is up. Scripts capture the test's
// locals by reference, so one must not outlive its test; the fixtures clear it in TearDown.
std::function<void(HWND)> g_driver;
// Set by a script that ended the dialog through a posted message.
bool g_endedByScript = false;

// Called for each modal dialog that opens, including those opened from inside a script. Only the
// two grid templates run the script, so a nested question cannot start it again.
void RunDriver(HWND dialog, int templateId, void*)
{
    // A question the grid asks on its way is answered with Cancel.
    if (templateId != kSelectDialogTemplate && templateId != kSymbolSelectTemplate) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    // Reset before each run, or a flag left by an earlier dialog would keep this one from being
    // cancelled below.
    g_endedByScript = false;
    if (g_driver)
        g_driver(dialog);
    // Whatever the script left open ends here.
    if (!g_endedByScript && IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Delivers what the windows posted.
void DeliverPosted()
{
    // Takes messages until the queue is empty and never waits, so it returns at once when nothing
    // was posted.
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Changes one key in the thread's keyboard state and keeps the others. The high bit, 0x80, is what
// marks a key as down.
void HoldKey(int key, bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// The centre of a cell in grid window coordinates, packed as a mouse message carries it: x in the
// low word, y in the high word.
LPARAM PointOf(const SelectDialog& grid, int32_t index)
{
    RECT cell{};
    EXPECT_TRUE(grid.GetCellRect(index, &cell));
    return MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// The resource library for the templates and titles, and the driver.
class GridDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(RunDriver, nullptr);
    }
    void TearDown() override
    {
        // The script goes first because it refers to locals of a test that has ended. Both keys
        // are released in case an assertion left a script while one was held, which would change
        // the clicks of the next test.
        g_driver = nullptr;
        HoldKey(VK_SHIFT, false);
        HoldKey(VK_CONTROL, false);
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    HMODULE keptLibrary = nullptr;
};

TEST_F(GridDialog, TheGridWindowPaintsItsCellsLinesAndTheInvertedSelection)
{
    // Item 3 is selected at the start and sits at index 2, which is why that cell is the one
    // expected to be inverted.
    WindowGrid grid(30, 3);
    g_driver = [&](HWND dialog) {
        HWND window = grid.GetGridWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetDlgItem(dialog, kSelectGrid), window);
        // Paints at once instead of waiting for the message loop, so that the pixel reads below
        // see a finished grid.
        UpdateWindow(window);
        RECT first{}, selected{}, last{};
        ASSERT_TRUE(grid.GetCellRect(0, &first));
        ASSERT_TRUE(grid.GetCellRect(2, &selected));
        ASSERT_TRUE(grid.GetCellRect(29, &last));
        // Three pixels in from the bottom right corner stays clear of the number label, which is
        // drawn at the top left. The grid lines lie just outside the cell, at its right and bottom
        // coordinates.
        EXPECT_EQ(WindowPixel(window, first.right - 3, first.bottom - 3), kWhite) << "a cell is white";
        EXPECT_EQ(WindowPixel(window, first.right, (first.top + first.bottom) / 2), kGridLine);
        EXPECT_EQ(WindowPixel(window, (first.left + first.right) / 2, first.bottom), kGridLine);
        EXPECT_EQ(WindowPixel(window, selected.right - 3, selected.bottom - 3), 0u) << "the selection is inverted";
        // The number label in its own colour at the cell's top-left corner.
        int labelInk = 0;
        for (int y = first.top; y < first.top + grid.GetLabelHeight(); ++y)
            for (int x = first.left; x < first.left + 12; ++x)
                labelInk += WindowPixel(window, x, y) != kWhite ? 1 : 0;
        EXPECT_GT(labelInk, 3);
        // Half a cell to the right of item 30 is the place of a 31st cell, which must stay blank.
        EXPECT_EQ(WindowPixel(window, last.right + grid.GetCellWidth() / 2, (last.top + last.bottom) / 2), kWhite)
            << "nothing past the last item";
        EXPECT_TRUE(Enabled(dialog, kSelectOk));
        EXPECT_FALSE(Enabled(dialog, kSelectScrollBar)) << "30 items fit one page";
    };
    // The script presses no button, so RunDriver cancels the dialog and Run answers false.
    EXPECT_FALSE(grid.Run());
}

// A grid that answers its own background brush, made afresh each time.
class TintedGrid : public WindowGrid {
public:
    using WindowGrid::WindowGrid;
    static constexpr COLORREF kTint = RGB(30, 140, 90);
    // Answers only the request for the dialog's background brush; 0 lets every other message take
    // its usual way. A new brush is made for each request and its handle kept, so the test can
    // check later what became of it.
    INT_PTR PreFilterMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_CTLCOLORDLG)
            return 0;
        brushes.push_back(CreateSolidBrush(kTint));
        return reinterpret_cast<INT_PTR>(brushes.back());
    }
    std::vector<HBRUSH> brushes;
};

TEST_F(GridDialog, TheDialogPaintsAndErasesItsBackgroundInTheBrushItAnswers)
{
    constexpr uint32_t kFace = 0xF0F0F0;
    // The same colour as kTint in pixel order: 30, 140 and 90 are 1E, 8C and 5A.
    constexpr uint32_t kTinted = 0x1E8C5A;
    // Points of the dialog's client area that no control covers.
    const std::vector<POINT> bare{{4, 4}, {200, 231}, {360, 250}, {415, 286}};
    for (const bool tinted : {false, true}) {
        SCOPED_TRACE(tinted ? "the dialog's own brush" : "the face colour by default");
        const uint32_t expected = tinted ? kTinted : kFace;
        TintedGrid tintedGrid(30, 3);
        WindowGrid plainGrid(30, 3);
        // The cast gives both branches one type, so the script can use either grid through the
        // base class. Only the chosen grid is run.
        SelectDialog& grid = tinted ? static_cast<SelectDialog&>(tintedGrid) : plainGrid;
        g_driver = [&](HWND dialog) {
            // FALSE asks for no erase along with the repaint. Erasing is tested by its own message
            // further down.
            InvalidateRect(dialog, nullptr, FALSE);
            UpdateWindow(dialog);
            for (const POINT& p : bare)
                EXPECT_EQ(WindowPixel(dialog, p.x, p.y, 0), expected) << p.x << "," << p.y;
            // The grid keeps its own white cells.
            HWND window = grid.GetGridWindow();
            UpdateWindow(window);
            RECT first{};
            ASSERT_TRUE(grid.GetCellRect(0, &first));
            EXPECT_EQ(WindowPixel(window, first.right - 3, first.bottom - 3), kWhite);

            // Erasing fills the device it is given.
            MemorySurface surface(60, 40);
            // The device travels in wParam, so erasing can be aimed at a memory surface instead of
            // the window. At 60 by 40 pixels, (59, 39) is the last pixel, which shows that the
            // fill reaches the far corner.
            SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc), 0);
            EXPECT_EQ(surface.Pixel(5, 5), expected);
            EXPECT_EQ(surface.Pixel(59, 39), expected);
        };
        EXPECT_FALSE(grid.Run());
        if (tinted) {
            // Painting and erasing each ask for a brush, so at least two must have been made.
            // GetObjectType answers 0 for a handle that no longer names an object.
            EXPECT_GE(tintedGrid.brushes.size(), 2u);
            for (HBRUSH brush : tintedGrid.brushes)
                EXPECT_EQ(GetObjectType(brush), 0u) << "each brush is deleted after its fill";
        }
    }
}

TEST_F(GridDialog, MouseAndKeysThroughTheWindowsChooseAndADoubleClickEndsWithOk)
{
    WindowGrid grid(200, 1);
    g_driver = [&](HWND dialog) {
        HWND window = grid.GetGridWindow();
        // With twelve columns, 200 items need 200 / 12 + 1 = 17 rows. Nine are visible, so the
        // last scroll position is 8.
        ASSERT_EQ(grid.GetMaximumScroll(), 200 / 12 + 1 - 9);
        EXPECT_TRUE(Enabled(dialog, kSelectScrollBar));
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointOf(grid, 5));
        EXPECT_EQ(grid.GetSelection().id, 6);
        // Shift-click back to the start: the range, the anchor stays current.
        HoldKey(VK_SHIFT, true);
        // The held key and the flag in the message are set together, as in a real Shift-click.
        // From the anchor at index 5 back to 2 the range holds cells 2, 3, 4 and 5, which makes
        // four.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointOf(grid, 2));
        HoldKey(VK_SHIFT, false);
        EXPECT_EQ(grid.CountSelected(false), 4);
        EXPECT_EQ(grid.GetCurrentIndex(), 5);
        EXPECT_FALSE(Enabled(dialog, kSelectOk)) << "OK needs one item";
        EXPECT_FALSE(Enabled(dialog, kSelectEdit));
        // Ctrl-click on a selected cell leaves the selection item.
        HoldKey(VK_CONTROL, true);
        // Index 3 lies within the range but is not the anchor, so taking it out leaves the
        // selection item, identifier 6, as it was.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, PointOf(grid, 3));
        HoldKey(VK_CONTROL, false);
        EXPECT_FALSE(grid.IsSelected(3));
        EXPECT_EQ(grid.GetSelection().id, 6);
        // Keys sent to the grid reach the dialog.
        SendMessageA(window, WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(grid.GetCurrentIndex(), 199);
        EXPECT_EQ(grid.GetScrollPosition(), grid.GetMaximumScroll());
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kSelectScrollBar), SB_CTL), grid.GetMaximumScroll());
        // Home goes to index 0, Down adds a row of twelve and Right adds one, which gives 13.
        SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(grid.GetCurrentIndex(), 13);
        EXPECT_TRUE(Enabled(dialog, kSelectOk));
        // The grid is back at its top rows here, and with a maximum of 8 one page down already
        // reaches the end.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
        EXPECT_EQ(grid.GetScrollPosition(), grid.GetMaximumScroll());
        // Index 9 * 12 + 4 = 112 is in row 9, which the nine rows from position 0 do not show but
        // those from position 8 do. The page down must therefore come before the click.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointOf(grid, 9 * 12 + 4));
        SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, PointOf(grid, 9 * 12 + 4));
        // The double click ends the dialog through a posted message, so the queue has to be
        // emptied before the script returns. The flag then tells RunDriver that no Cancel is
        // needed.
        DeliverPosted();
        g_endedByScript = true;
    };
    EXPECT_TRUE(grid.Run());
    EXPECT_EQ(grid.GetSelection().id, 9 * 12 + 4 + 1);
}

TEST_F(GridDialog, ACommandWithShiftHeldAndSizingBelowTheFirstSizeAreRefused)
{
    WindowGrid grid(5, 2);
    g_driver = [&](HWND dialog) {
        HoldKey(VK_SHIFT, true);
        // OK with Shift down must do nothing. The same command without the key closes the dialog
        // at the end of the script.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        HoldKey(VK_SHIFT, false);
        ASSERT_TRUE(IsWindow(dialog)) << "the dialog is still open";
        RECT frame{};
        GetWindowRect(dialog, &frame);
        // WM_SIZING hands over a rectangle the dialog may change. The 50 by 40 proposal must come
        // back at the current frame size with an answer of 1, while the larger one below is left
        // alone with 0.
        RECT proposed{frame.left, frame.top, frame.left + 50, frame.top + 40};
        EXPECT_EQ(SendMessageA(dialog, WM_SIZING, 8, reinterpret_cast<LPARAM>(&proposed)), 1);
        EXPECT_EQ(proposed.right - proposed.left, frame.right - frame.left);
        EXPECT_EQ(proposed.bottom - proposed.top, frame.bottom - frame.top);
        RECT larger{frame.left, frame.top, frame.right + 40, frame.bottom + 30};
        EXPECT_EQ(SendMessageA(dialog, WM_SIZING, 8, reinterpret_cast<LPARAM>(&larger)), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_endedByScript = true;
    };
    EXPECT_TRUE(grid.Run());
    EXPECT_EQ(grid.GetSelection().id, 2);
}

TEST_F(GridDialog, AnEmptyListDisablesTheBarOkAndEdit)
{
    // BuildItemList answers false for this count, yet the dialog still opens and the script runs.
    WindowGrid grid(0, 1);
    g_driver = [&](HWND dialog) {
        UpdateWindow(grid.GetGridWindow());
        // An ink box whose right edge is -1 means that no ink was found at all.
        EXPECT_EQ(WindowInkBox(grid.GetGridWindow()).right, -1) << "no cell is drawn";
        EXPECT_FALSE(Enabled(dialog, kSelectOk));
        EXPECT_FALSE(Enabled(dialog, kSelectEdit));
        EXPECT_FALSE(Enabled(dialog, kSelectScrollBar));
        // End must not turn an empty list into index 0 or -2; the current index stays at -1,
        // meaning no item.
        SendMessageA(grid.GetGridWindow(), WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(grid.GetCurrentIndex(), -1);
    };
    EXPECT_FALSE(grid.Run());
}

// A grid whose editor makes a new item with an identifier already there.
class EditingGrid : public WindowGrid {
public:
    using WindowGrid::WindowGrid;
    // Counts each call, refused ones too. The new item gets identifier 3 before the answer is
    // given, so it collides with one already in the list.
    bool EditItem(SelectionDialogItem* item, bool isNew) override
    {
        ++edits;
        if (isNew)
            item->id = 3;
        return answer;
    }
    // The items come from list here, so the count passed to the constructor has no say in what the
    // grid shows.
    bool BuildItemList() override
    {
        for (const uint16_t id : list)
            items.Add(SelectionDialogItem{id, 7});
        return true;
    }
    std::vector<uint16_t> list{1, 2, 3, 4};
    bool answer = true;
    int edits = 0;
};

TEST_F(GridDialog, NewPutsTheEditedItemBeforeAnEqualOneAndEditMarksTheDialogChanged)
{
    EditingGrid grid(4, 1);
    g_driver = [&](HWND dialog) {
        // The list 1, 2, 3, 4 becomes 1, 2, 3, 3, 4. Index 2 is the new item and the old 3 moves
        // to index 3, so the position tells the two apart.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectNew, BN_CLICKED), 0);
        ASSERT_EQ(grid.GetItemCount(), 5);
        EXPECT_EQ(grid.GetCurrentIndex(), 2) << "the new item goes before the equal one";
        EXPECT_EQ(grid.CountSelected(false), 1);
        EXPECT_FALSE(grid.WasChanged());
        grid.answer = false;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectEdit, BN_CLICKED), 0);
        EXPECT_FALSE(grid.WasChanged()) << "a cancelled editor changes nothing";
        grid.answer = true;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectEdit, BN_CLICKED), 0);
        EXPECT_TRUE(grid.WasChanged());
        // One call came from New, one from the refused Edit and one from the accepted Edit.
        EXPECT_EQ(grid.edits, 3);
        EXPECT_EQ(grid.GetItemCount(), 5);
    };
    EXPECT_FALSE(grid.Run());
    EXPECT_TRUE(grid.WasChanged()) << "an edit stays made when the dialog is cancelled";
}

// The character and articulation grids in a document with the music font.
class PickerDialog : public MusicFontDocument {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the font is added to the document it prepares. The
        // font cache entry uses CurrentDocumentNumber and gives the font the name the dialog shows
        // later.
        MusicFontDocument::SetUp();
        // Every run starts from the grids' first zoom level and place.
        for (const uint16_t key : {603, 604, 621, 622})
            SetSettingString(MakeSettingID(kSettingsSectionSettings, key), nullptr);
        AddMusicFontToFontTable(kMusicFontDocumentFont);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(RunDriver, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the base fixture closes down last.
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        MusicFontDocument::TearDown();
    }
    HMODULE keptLibrary = nullptr;
};

TEST_F(PickerDialog, TheCharacterGridOfTheMusicFontSavedAsAPngAndAClickChoosesACode)
{
    std::string png;
    uint32_t expected = 0;
    g_driver = [&](HWND dialog) {
        HWND window = GetDlgItem(dialog, kSelectGrid);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetDlgItem(dialog, kSelectDelete), nullptr);
        char font[64] = {};
        GetDlgItemTextA(dialog, kSymbolSelectFontName, font, sizeof font);
        EXPECT_STREQ(font, "Cambrel");
        UpdateWindow(window);
        // mkstemp reserves a unique name. The file is then renamed to end in .png, and the image
        // is written over it.
        char path[] = "/tmp/symbol_grid_XXXXXX";
        const int file = mkstemp(path);
        ASSERT_GE(file, 0);
        close(file);
        png = std::string(path) + ".png";
        std::rename(path, png.c_str());
        HDC dc = GetDC(window);
        EXPECT_TRUE(StvGdiWritePng(dc, png.c_str()));
        ReleaseDC(window, dc);
        // One row down and one to the right of the first code.
        auto* grid = static_cast<SymbolSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        // Down adds one row and Right one cell, which gives index columns + 1. The grid starts at
        // code 0, so the index is also the code.
        expected = uint32_t(grid->GetColumns() + 1);
        SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_endedByScript = true;
    };
    uint32_t character = 0;
    const bool ok = DoSymbolSelectDialogFont(nullptr, &character, kMusicFontDocumentFont, 24, 0);
    // An assertion that fails inside the script leaves only the script. The empty path shows here
    // that no picture was written.
    ASSERT_FALSE(png.empty());
    const PageImage image = ReadPngPage(png);
    std::remove(png.c_str());
    ASSERT_GT(image.width, 100);
    ASSERT_GT(image.height, 100);
    int lines = 0, white = 0, label = 0, dark = 0;
    for (const uint32_t pixel : image.pixels) {
        lines += pixel == kGridLine ? 1 : 0;
        white += pixel == kWhite ? 1 : 0;
        // The labels' blue-grey, or its blend with white.
        const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
        // Blue must lead both red and green by more than 10. The grid line colour is 193, 223,
        // 233, where blue leads green by exactly 10, so lines are not counted as labels.
        label += (b > r + 10 && b > g + 10 && r < 200) ? 1 : 0;
        dark += PageGrey(pixel) < 60 ? 1 : 0;
    }
    EXPECT_GT(white, int(image.pixels.size()) / 2) << "the cells are white";
    EXPECT_GT(lines, image.width) << "grid lines between the cells";
    EXPECT_GT(label, 50) << "number labels";
    EXPECT_GT(dark, 200) << "music characters";
    EXPECT_TRUE(ok);
    EXPECT_EQ(character, expected);
}

TEST_F(PickerDialog, TheSymbolGridNeverHoldsMoreThan256CellsAndAClickChoosesTheCode)
{
    g_driver = [&](HWND dialog) {
        auto* grid = static_cast<SymbolSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        // The last row may be partly empty, so the product can pass 256 by less than one row or
        // column of cells. With 7 rows, 37 columns are needed for 256 codes, and 7 * 37 = 259
        // stays under 256 + 7.
        EXPECT_LE(grid->GetRows() * grid->GetColumns(), 256 + grid->GetRows());
        EXPECT_GE(grid->GetRows(), 1);
        EXPECT_GE(grid->GetColumns(), 1);
        EXPECT_GT(grid->GetCellWidth(), grid->GetLabelWidth());
        // The second cell of the first visible row. Starting from the scroll position keeps the
        // click on screen even if the grid opened scrolled to the starting character.
        const int32_t target = grid->GetScrollPosition() * grid->GetColumns() + 1;
        SendMessageA(grid->GetGridWindow(), WM_LBUTTONDOWN, MK_LBUTTON, PointOf(*grid, target));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_endedByScript = true;
    };
    uint8_t character = 200;
    EXPECT_TRUE(DoSymbolSelectDialog(nullptr, &character, FONTSPEC{kMusicFontDocumentFont, 24, 0}));
    EXPECT_NE(character, 200);
}

// An articulation drawn as a character of the music font; both display bits
// set shows the flipped character alone.
void SaveArticulation(uint16_t id, uint8_t main, uint8_t flipped, uint16_t flags)
{
    ArticDef definition;
    definition.efxSymbolMain = main;
    definition.efxSymbolFlipped = flipped;
    // Font and size share one word, the font in the low byte and the size 24 in the high byte.
    definition.sizeFontMain = uint16_t(kMusicFontDocumentFont | (24 << 8));
    definition.sizeFontFlipped = definition.sizeFontMain;
    definition.flag = flags;
    ASSERT_TRUE(definition.Save(id));
}

uint16_t ArticOfMetatool(uint16_t key)
{
    // A key without a metatool gives 0, which cannot be mistaken for a definition because the
    // tests number those from 1.
    METAARTIC metatool;
    return metatool.Load(key) ? uint16_t(metatool.words[0]) : 0;
}

// The rows of a cell's column band that hold ink below its number label.
int InkRowsBelowLabel(HWND window, const RECT& cell, int labelHeight, int* lowest)
{
    int rows = 0;
    *lowest = -1;
    // Starts below the label and keeps a pixel away from the borders, so neither counts as ink.
    // Since y grows downward, the last row noted is the lowest; -1 remains when the cell is blank.
    // An inverted cell would count in nearly every row, so the cell must not be selected.
    for (int y = cell.top + labelHeight + 1; y < cell.bottom - 1; ++y) {
        bool ink = false;
        for (int x = cell.left + 1; x < cell.right - 1 && !ink; ++x)
            ink = WindowPixel(window, x, y) != kWhite && WindowPixel(window, x, y) != kGridLine;
        if (ink) {
            ++rows;
            *lowest = y;
        }
    }
    return rows;
}

TEST_F(PickerDialog, ArticulationsAreDrawnMovedWithTheirMetatoolsDeletedAndDuplicated)
{
    SaveArticulation(1, 62, 0, 0);             // an accent, main symbol alone
    // The two bits together are 0x6000. The flag also serves as this definition's mark once its
    // number has changed.
    SaveArticulation(2, 46, 46, 0x2000 | 0x4000);  // a staccato dot, flipped alone
    constexpr uint16_t kFirstKey = 'A';
    constexpr uint16_t kSecondKey = 'S';
    ASSERT_TRUE(METAARTIC(1).Save(kFirstKey));
    ASSERT_TRUE(METAARTIC(2).Save(kSecondKey));
    // The launcher gets the item to start from and writes the choice back into it. The flag below
    // starts as true, so false at the end proves that it was written.
    SelectionDialogItem item{2, kArticDefTag};
    bool changed = true;
    g_driver = [&](HWND dialog) {
        auto* grid = static_cast<ArticSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemCount(), 2);
        EXPECT_EQ(grid->GetCurrentIndex(), 1);
        HWND window = grid->GetGridWindow();
        UpdateWindow(window);
        RECT first{}, second{};
        ASSERT_TRUE(grid->GetCellRect(0, &first));
        ASSERT_TRUE(grid->GetCellRect(1, &second));
        int lowest = -1;
        EXPECT_GT(InkRowsBelowLabel(window, first, grid->GetLabelHeight(), &lowest), 3) << "the accent";
        // The selected cell is inverted: read it plain after selecting the
        // first.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointOf(*grid, 0));
        UpdateWindow(window);
        EXPECT_GT(InkRowsBelowLabel(window, second, grid->GetLabelHeight(), &lowest), 0) << "the dot";
        EXPECT_GT(lowest, (second.top + second.bottom) / 2) << "the flipped dot alone sits at two thirds";

        // The second moves toward the start; the metatools follow it.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointOf(*grid, 1));
        // The two definitions change places: the dot becomes number 1 and the accent number 2.
        // Each metatool must be rewritten to the new number, or its key would apply the other
        // articulation.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectMoveTowardStart, BN_CLICKED), 0);
        EXPECT_EQ(ArticDef(1).flag, 0x6000);
        EXPECT_EQ(ArticOfMetatool(kSecondKey), 1);
        EXPECT_EQ(ArticOfMetatool(kFirstKey), 2);
        EXPECT_EQ(grid->GetCurrentIndex(), 0);
        EXPECT_FALSE(Enabled(dialog, kSelectMoveTowardStart));

        // Deleting it takes its metatool; the other's follows its definition
        // down.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectDelete, BN_CLICKED), 0);
        ASSERT_EQ(grid->GetItemCount(), 1);
        EXPECT_EQ(ArticDef(1).flag, 0);
        EXPECT_FALSE(ArticDefExists(2));
        EXPECT_EQ(ArticOfMetatool(kSecondKey), 0);
        EXPECT_EQ(ArticOfMetatool(kFirstKey), 1);

        // A duplicate comes after it and is the selection.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSelectDuplicate, BN_CLICKED), 0);
        ASSERT_EQ(grid->GetItemCount(), 2);
        EXPECT_EQ(grid->GetSelection().id, 2);
        EXPECT_TRUE(grid->IsSelected(1));
        EXPECT_FALSE(grid->IsSelected(0));
        // Character 62 is the accent's, so the second definition really is a copy of the remaining
        // one.
        EXPECT_EQ(ArticDef(2).efxSymbolMain, 62);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_endedByScript = true;
    };
    EXPECT_TRUE(DoArticSelectDialog(nullptr, &item, &changed, false));
    EXPECT_EQ(item.id, 2);
    EXPECT_EQ(item.tag, kArticDefTag);
    EXPECT_FALSE(changed) << "nothing was edited";
}

TEST_F(PickerDialog, TheArticulationToolsPickerRunsTheGridWhenNoChooserAnswers)
{
    SaveArticulation(1, 62, 0, 0);
    SaveArticulation(2, 46, 46, 0);
    g_driver = [&](HWND dialog) {
        auto* grid = static_cast<ArticSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetCurrentIndex(), 0);
        // Single selection: Shift adds nothing to a click.
        HoldKey(VK_SHIFT, true);
        // The click at index 1 must replace the selection at index 0. A grid that allowed ranges
        // would have two cells selected here.
        SendMessageA(grid->GetGridWindow(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointOf(*grid, 1));
        HoldKey(VK_SHIFT, false);
        EXPECT_EQ(grid->CountSelected(false), 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_endedByScript = true;
    };
    int16_t chosen = 0;
    bool changed = true;
    // This form takes a starting number and returns the choice through a pointer. Both results
    // start with values that differ from the expected ones, so the checks show that the launcher
    // wrote them.
    EXPECT_TRUE(DoArticSelectDialog(nullptr, 1, &chosen, &changed));
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(changed);
}

TEST_F(PickerDialog, TheZoomLevelAndWindowPlaceAreKeptClampedIntoTheRange)
{
    const SettingID zoomSetting = MakeSettingID(kSettingsSectionSettings, 603);
    const SettingID placeSetting = MakeSettingID(kSettingsSectionSettings, 604);
    // Level 9 is above the range. The grid must open at 4, and the setting must hold 4 after the
    // run.
    ASSERT_TRUE(SetSettingInt(zoomSetting, 9));
    SaveArticulation(1, 62, 0, 0);
    RECT placed{};
    g_driver = [&](HWND dialog) {
        auto* grid = static_cast<ArticSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetZoom(), 4) << "the largest level of the range";
        EXPECT_EQ(grid->GetRows(), 8);
        EXPECT_FALSE(Enabled(dialog, kSelectZoomIn));
        EXPECT_TRUE(Enabled(dialog, kSelectZoomOut));
        // SWP_NOSIZE makes the two zeros for width and height count for nothing, so the dialog
        // only moves. Its real frame is read back afterwards for the comparison with the stored
        // place.
        SetWindowPos(dialog, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(dialog, &placed);
    };
    SelectionDialogItem item{1, kArticDefTag};
    // The script only moves the window and RunDriver then cancels it, so zoom and place must be
    // stored without an OK.
    EXPECT_FALSE(DoArticSelectDialog(nullptr, &item, nullptr, true));
    EXPECT_EQ(GetSettingInt(zoomSetting, 0), 4);
    char text[64] = {};
    GetSettingString(placeSetting, "", text, sizeof text);
    int left = 0, top = 0;
    ASSERT_EQ(std::sscanf(text, "%d %d", &left, &top), 2) << text;
    EXPECT_EQ(left, placed.left);
    EXPECT_EQ(top, placed.top);
    // The next run opens where this one was left.
    g_driver = [&](HWND dialog) {
        RECT frame{};
        GetWindowRect(dialog, &frame);
        EXPECT_EQ(frame.left, placed.left);
        EXPECT_EQ(frame.top, placed.top);
    };
    // Uses the place stored by the first run, so the order of the two runs matters.
    EXPECT_FALSE(DoArticSelectDialog(nullptr, &item, nullptr, true));
}

TEST_F(PickerDialog, OnAnXScreenTheCharacterGridOpensInAWindowOfItsOwn)
{
    if (!stvtest::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    constexpr int kScreenWaitMs = 30000;
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    // Both variables must be set before the screen is started, and they last to the end of the
    // test. The server is declared before them and so is destroyed after them.
    ScopedEnvironment display("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    // A screen that another test in this process already started without a display cannot serve
    // here, so the test is skipped instead of failing.
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    // The counts live outside the script. If the deadline passes without enough ink they keep
    // their last values, and the checks at the end fail.
    int lineInk = 0;
    int darkInk = 0;
    g_driver = [&](HWND dialog) {
        HWND window = GetDlgItem(dialog, kSelectGrid);
        RECT frame{}, place{};
        GetWindowRect(dialog, &frame);
        GetWindowRect(window, &place);
        // The capture covers the whole dialog, so the grid's screen rectangle is shifted by the
        // frame's origin to become an area within the picture.
        const RECT area{place.left - frame.left, place.top - frame.top, place.right - frame.left,
                        place.bottom - frame.top};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // Each round handles waiting events, brings the screen up to date and only then
            // captures. The window may not be drawn in the first rounds, so the loop goes on until
            // both colours pass their thresholds.
            screen->ProcessEvents();
            StvUpdateScreen();
            StvScreenImage captured;
            if (screen->Capture(dialog, &captured) && captured.width > 0) {
                lineInk = captured.CountColour(area, kGridLine);
                darkInk = captured.CountColour(area, 0x000000);
                if (lineInk > 200 && darkInk > 50)
                    break;
            }
            // Sleeps until the screen has an event, but at most 50 ms, so the loop does not spin
            // and still tries again when nothing arrives.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 50);
        }
    };
    uint8_t character = 65;
    EXPECT_FALSE(DoSymbolSelectDialog(nullptr, &character, FONTSPEC{kMusicFontDocumentFont, 24, 0}));
    StvUpdateScreen();
    // The screen is stopped while the server is still running; the server itself goes only when
    // the test's scope ends.
    StvStopScreen();
    EXPECT_GT(lineInk, 200) << "the grid lines are on the screen";
    EXPECT_GT(darkInk, 50) << "the characters and the selected cell are on the screen";
    EXPECT_EQ(character, 65) << "Cancel keeps the character";
}

}  // namespace select_dialog_window_test
