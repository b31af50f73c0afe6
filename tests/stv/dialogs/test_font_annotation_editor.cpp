/*
 * Works the font annotation editor without a user. The plain tests set values on a
 * FontAnnotationEditor directly and check zoom limits, drag limits and hit cursors. The dialog
 * tests open the whole editor through RunFontAnnotationEditor; a function placed in g_fanDriver
 * beforehand types, presses and finally closes it from inside the modal call. Results are then
 * read from the kept editor state, the annotation list and the .fan files in a temporary folder.
 * That state is global, so the fixture saves it, sets known values and puts it back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "stv/dialogs/font_annotation_editor.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"
#include "win32/windows.h"

namespace font_annotation_editor_test {

namespace fs = std::filesystem;

constexpr int16_t kFanTestFont = 3;
constexpr int16_t kFanOtherFont = 4;

std::function<void(HWND)> g_fanDriver;

// Stays installed for the whole test while g_fanDriver changes, so one test can open the editor
// twice with different steps.
void DriveFanDialog(HWND dialog, int, void*)
{
    if (g_fanDriver)
        g_fanDriver(dialog);
}

// Stands in for the font dialog: changes only the font id and answers as if the user had accepted.
bool ChooseFanOtherFont(HWND, int16_t* fontId, int16_t*, uint16_t*, int32_t)
{
    *fontId = kFanOtherFont;
    return true;
}

// Read when ChooseFanPath is called, not when it is installed, so a test can give Save As and Open
// different files.
std::string g_fanChosenPath;

bool ChooseFanPath(HWND, VELMARFILE* file, int32_t, int32_t)
{
    *file = VELMARFILE(g_fanChosenPath.c_str());
    return true;
}

// Sends the dialog the message a click would cause. The control itself gets no click, so the
// editor has to act on the message alone.
void FanPress(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

std::string FanText(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// Whether a column of the preview holds anything but white.
bool FanColumnHasInk(HWND preview, int x)
{
    RECT client{};
    GetClientRect(preview, &client);
    HDC dc = GetDC(preview);
    bool ink = false;
    // The mask drops the top byte of the colour. GetPixel answers 0xFFFFFFFF for a point it cannot
    // read, which the mask turns into white, so such a point does not count as ink. The loop stops
    // at the first mark.
    for (int y = 0; y < client.bottom && !ink; ++y)
        ink = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    ReleaseDC(preview, dc);
    return ink;
}

// Gives every dialog test two fonts, an annotation for the first whose file does not exist yet,
// and an editor that opens on that font. Whether the file exists afterwards is how the tests see
// whether the editor saved.
class FontAnnotationEditorDialog : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::path(testing::TempDir()) / "stv_faned_XXXXXX").string();
        // mkdtemp writes the real name over the X's in the string, so root can be taken from it
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The list is copied before it is emptied; TearDown assigns the copy back.
        keptList = GetFontAnnotations();
        GetFontAnnotations().SetCount(0);
        keptKept = GetFontAnnotationEditorKept();
        keptMusicFont = DefaultFonts[0];
        DefaultFonts[0] = FONTSPEC{9, 24, 0};
        DefineFont(kFanTestFont, "Cambrel");
        DefineFont(kFanOtherFont, "Harbel");
        FontAnnotation stored("Cambrel");
        stored.SetFile(VELMARFILE((root / "Cambrel.fan").string().c_str()));
        GetFontAnnotations().AddOrReplace(stored);
        // Starts from default editor state, then sets the font. Size, zoom, character and the
        // display switches would otherwise come from whichever editor closed last.
        GetFontAnnotationEditorKept() = FontAnnotationEditorKept();
        GetFontAnnotationEditorKept().fontId = kFanTestFont;
        StvSetModalDialogDriver(DriveFanDialog, nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        g_fanDriver = nullptr;
    }
    void TearDown() override
    {
        g_fanDriver = nullptr;
        SetFontDialogChooser(nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        GetFontAnnotationEditorKept() = keptKept;
        GetFontAnnotations().Assign(keptList);
        DefaultFonts[0] = keptMusicFont;
        ForgetDocumentFonts(kDocument);
        // This overload reports a failure in the error code instead of throwing, so the rest of
        // TearDown still runs.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }
    // Stores the font's record and then its name under the same id, and last makes the font cache
    // forget the id, so that a lookup finds the new name rather than an earlier one.
    static void DefineFont(int16_t font, const char* name)
    {
        FONTINFO info;
        SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        ForgetDocumentFont(font);
    }

    // As a member this is built before SetUp and destroyed after TearDown, so it spans all the
    // drawing the test does.
    GraphicsStateGuard graphics;
    fs::path root;
    FontAnnotationList keptList;
    FontAnnotationEditorKept keptKept;
    FONTSPEC keptMusicFont{};
};

TEST(FontAnnotationEditorValues, ZoomStaysBetweenOneHundredAndThirtyTwoHundred)
{
    FontAnnotationEditor editor;
    struct Case {
        int16_t from;
        int32_t asked;
        int16_t zoom;
    } const cases[] = {{1600, 3200, 3200}, {3200, 6400, 3200}, {150, 75, 100}, {200, 100, 100}, {100, 50, 100}};
    // Starting from 3200, asking for 6400 stays at 3200; from 150, asking for 75 gives 100, the
    // lower limit, rather than refusing.
    for (const Case& c : cases) {
        editor.zoom = c.from;
        editor.SetZoom(c.asked);
        EXPECT_EQ(editor.zoom, c.zoom) << c.from;
    }
    // The cursor tells whether a full doubling or halving fits: 1600 doubles to 3200 exactly but
    // 1601 would pass it, and 200 halves to 100 but 150 would give 75.
    EXPECT_EQ(FontAnnotationZoomCursor(1600, true), kFanCursorZoomIn);
    EXPECT_EQ(FontAnnotationZoomCursor(1601, true), kFanCursorNoZoom);
    EXPECT_EQ(FontAnnotationZoomCursor(200, false), kFanCursorZoomOut);
    EXPECT_EQ(FontAnnotationZoomCursor(150, false), kFanCursorNoZoom);
}

TEST(FontAnnotationEditorValues, DraggedEdgesStopAtTheOppositeEdge)
{
    FontAnnotationEditor editor;
    // Entry() answers for the current character, so this is set before the reference is taken. The
    // reference then shows each drag's effect.
    editor.character = 65;
    editor.boxLeft = 0;
    editor.boxRight = 672;
    editor.boxTop = 3000;
    editor.boxBottom = -1000;
    FontCharAnnotation& entry = editor.Entry();

    editor.dragHorizontal = kFanLeftEdge;
    // The box is 672 wide, so the left edge stops after moving 672 of the 5000 asked.
    editor.DragBy(5000, 0);
    EXPECT_EQ(entry.leftAdjust, 672);
    editor.dragHorizontal = kFanRightEdge;
    // Stops at -672, the full box width, although the left edge has been moved to 672: the limit
    // is the box's own opposite edge, not the adjusted one.
    editor.DragBy(-5000, 0);
    EXPECT_EQ(entry.rightAdjust, -672);
    // Drags add to the stored adjustment: -672 + 64 gives -608.
    editor.DragBy(64, 0);
    EXPECT_EQ(entry.rightAdjust, -608);

    editor.dragHorizontal = kFanNone;
    editor.dragVertical = kFanTopEdge;
    // Screen distances grow downwards and box values upwards, so the sign turns. The box is 3000 -
    // (-1000) = 4000 high, and the top edge stops at -4000.
    editor.DragBy(0, 9000);  // down the screen
    EXPECT_EQ(entry.topAdjust, -4000);
    editor.dragVertical = kFanBottomEdge;
    editor.DragBy(0, -9000);
    EXPECT_EQ(entry.bottomAdjust, 4000);
    editor.dragVertical = kFanHorizontalLine;
    editor.dragHorizontal = kFanVerticalLine;
    // One drag can move both lines: 128 to the right is stored as it is, 64 down as -64.
    editor.DragBy(128, 64);
    EXPECT_EQ(entry.verticalOffset, -64);
    EXPECT_EQ(entry.horizontalOffset, 128);
}

TEST(FontAnnotationEditorValues, HitCursorsFollowTheTable)
{
    // Hits on matching edges (1,1 and 2,2) share a cursor, as do the crossed ones (1,2 and 2,1). A
    // 4 paired with another hit gives 32646, a horizontal hit alone 32644, and no hit gives 0.
    struct Case {
        int32_t h, v;
        uint32_t cursor;
    } const cases[] = {{1, 1, 32642}, {1, 2, 32643}, {1, 4, 32646}, {1, 0, 32644}, {2, 1, 32643}, {2, 2, 32642},
                       {2, 4, 32646}, {2, 0, 32644}, {4, 1, 32646}, {4, 0, 32644}, {0, 2, 32645}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FontAnnotationHitCursor(c.h, c.v), c.cursor) << c.h << " " << c.v;
    EXPECT_NE(LoadCursorA(nullptr, MAKEINTRESOURCEA(32645)), nullptr);
}

TEST_F(FontAnnotationEditorDialog, TypingPastTheLastCharacterShowsTheLast)
{
    g_fanDriver = [](HWND dialog) {
        // 38 is the character the default editor state starts with.
        EXPECT_EQ(FanText(dialog, 11), "38");
        SetDlgItemTextA(dialog, 11, "300");
        EXPECT_EQ(FanText(dialog, 11), "255");
        // An edit that Cancel must drop: the .fan file is not created, while the character number
        // is still kept for the next opening.
        SetDlgItemTextA(dialog, 22, "-64");
        FanPress(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunFontAnnotationEditor(nullptr));
    EXPECT_EQ(GetFontAnnotationEditorKept().character, 255);
    EXPECT_FALSE(fs::exists(root / "Cambrel.fan"));
}

TEST_F(FontAnnotationEditorDialog, TheSpinArrowsStepTheCharacter)
{
    g_fanDriver = [](HWND dialog) {
        HWND arrows = GetDlgItem(dialog, 12);
        const LPARAM spin = reinterpret_cast<LPARAM>(arrows);
        SendMessageA(arrows, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(FanText(dialog, 11), "39");
        // Jumps straight to the last character: the low word holds the scroll code, the high word
        // the position, and the last argument says which arrows sent it. The next step up then has
        // to stay at 255, and one down gives 254.
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(kSpinThumbPosition, 255), spin);
        SendMessageA(arrows, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(FanText(dialog, 11), "255");
        SendMessageA(arrows, WM_KEYDOWN, VK_DOWN, 0);
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    EXPECT_EQ(GetFontAnnotationEditorKept().character, 254);
}

TEST_F(FontAnnotationEditorDialog, ZoomButtonsDoubleAndHalveInTheList)
{
    GetFontAnnotationEditorKept().zoom = 1600;
    g_fanDriver = [](HWND dialog) {
        EXPECT_EQ(GetComboNumber(dialog, 8), 1600);
        FanPress(dialog, 34);
        EXPECT_EQ(GetComboNumber(dialog, 8), 3200);
        // Already at the largest zoom, so a second press changes nothing.
        FanPress(dialog, 34);
        EXPECT_EQ(GetComboNumber(dialog, 8), 3200);
        // 150 cannot be reached by doubling or halving from here, so it is put into the list. The
        // selection is made by code and the dialog is told by hand; halving then gives 100 instead
        // of 75.
        SelectOrInsertComboNumber(dialog, 8, 150);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(8, CBN_SELCHANGE), 0);
        FanPress(dialog, 35);
        EXPECT_EQ(GetComboNumber(dialog, 8), 100);
        // The zoom trackers of the preview: shift with the right button
        // zooms in when released, shift and ctrl zoom out.
        HWND preview = GetDlgItem(dialog, 5);
        SendMessageA(preview, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(40, 40));
        // The preview holds the mouse between press and release, so the zoom still happens if the
        // button comes up outside it.
        EXPECT_EQ(GetCapture(), preview);
        SendMessageA(preview, WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(40, 40));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetComboNumber(dialog, 8), 200);
        SendMessageA(preview, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(40, 40));
        SendMessageA(preview, WM_RBUTTONUP, MK_SHIFT | MK_CONTROL, MAKELPARAM(40, 40));
        EXPECT_EQ(GetComboNumber(dialog, 8), 100);
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    EXPECT_EQ(GetFontAnnotationEditorKept().zoom, 100);
}

TEST_F(FontAnnotationEditorDialog, OkSavesAChangedAnnotationWithoutAsking)
{
    g_fanDriver = [](HWND dialog) {
        // The character comes first: the two values typed next go to the entry of character 65,
        // not 38.
        SetDlgItemTextA(dialog, 11, "65");
        SetDlgItemTextA(dialog, 22, "128");
        SetDlgItemTextA(dialog, 17, "-32");
        FanPress(dialog, IDOK);
    };
    EXPECT_TRUE(RunFontAnnotationEditor(nullptr));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    ASSERT_TRUE(fs::exists(root / "Cambrel.fan"));
    // Read into a fresh annotation, so the values can only have come from the file.
    FontAnnotation reread;
    reread.SetFile(VELMARFILE((root / "Cambrel.fan").string().c_str()));
    ASSERT_EQ(reread.Read(), 0);
    EXPECT_EQ(reread.entries[65].topAdjust, 128);
    EXPECT_EQ(reread.entries[65].horizontalOffset, -32);
    FontAnnotation listed;
    // OK must update the list in memory as well as the file, since later lookups go through the
    // list.
    GetFontAnnotations().LoadForFont(kFanTestFont, &listed);
    EXPECT_EQ(listed.entries[65].topAdjust, 128);

    // Unchanged: nothing is written again.
    fs::remove(root / "Cambrel.fan");
    g_fanDriver = [](HWND dialog) { FanPress(dialog, IDOK); };
    EXPECT_TRUE(RunFontAnnotationEditor(nullptr));
    EXPECT_FALSE(fs::exists(root / "Cambrel.fan"));
}

TEST_F(FontAnnotationEditorDialog, ChoosingAnotherFontAsksFirst)
{
    SetFontDialogChooser(ChooseFanOtherFont);
    // The answer is queued before the editor opens, because the question comes up inside the press
    // that chooses the font.
    StvPushMessageBoxAnswer(IDNO);
    g_fanDriver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 24, "7");
        FanPress(dialog, 13);
        // The field now shows the other font, which has no adjustments; the 7 was dropped with the
        // answer No, as the missing file confirms below.
        EXPECT_EQ(FanText(dialog, 24), "0");
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(0, &box);
    EXPECT_NE(std::strstr(box.text, "Cambrel"), nullptr) << box.text;
    EXPECT_FALSE(fs::exists(root / "Cambrel.fan"));
    // The chosen font is kept even though the editor was closed with Cancel.
    EXPECT_EQ(GetFontAnnotationEditorKept().fontId, kFanOtherFont);
}

TEST_F(FontAnnotationEditorDialog, PreviewDrawsTheCellAndLinesAcrossTheWindow)
{
    g_fanDriver = [](HWND dialog) {
        HWND preview = GetDlgItem(dialog, 5);
        ASSERT_NE(preview, nullptr);
        // Painted at once, because the pixels are read straight from the window on the next line.
        RedrawWindowNow(preview, true);
        EXPECT_TRUE(FanColumnHasInk(preview, 2));
        // Column 2 lies at the left edge of the preview. With both the cell and the lines off it
        // must be white; the lines alone then mark it again, which shows that they cross the whole
        // window.
        FanPress(dialog, 37);
        FanPress(dialog, 39);
        EXPECT_FALSE(FanColumnHasInk(preview, 2));
        FanPress(dialog, 39);
        EXPECT_TRUE(FanColumnHasInk(preview, 2));
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    EXPECT_FALSE(GetFontAnnotationEditorKept().showCell);
    EXPECT_TRUE(GetFontAnnotationEditorKept().showLines);
}

TEST_F(FontAnnotationEditorDialog, DraggingTheVerticalLineMovesItsValue)
{
    g_fanDriver = [](HWND dialog) {
        FanPress(dialog, 37);  // cell off
        FanPress(dialog, 38);  // box off: only the reference lines are left
        HWND preview = GetDlgItem(dialog, 5);
        RECT client{};
        GetClientRect(preview, &client);
        // Find the vertical line by the cursor the pointer gets over it.
        int lineX = -1;
        for (int x = 0; x < client.right && lineX < 0; ++x) {
            // Cleared before each move, so that a cursor left from an earlier position is not
            // taken for a hit.
            SetCursor(nullptr);
            SendMessageA(preview, WM_MOUSEMOVE, 0, MAKELPARAM(x, 4));
            if (StvCursorId(GetCursor()) == 32644)
                lineX = x + 2;
        }
        ASSERT_GE(lineX, 0);
        EXPECT_EQ(FanText(dialog, 17), "0");
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lineX, 4));
        SendMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(lineX + 10, 4));
        // How far ten pixels move the value depends on the zoom, so only the direction is checked
        // here, and below that the release changes nothing more.
        const int32_t moved = GetDlgItemLong(dialog, 17);
        EXPECT_GT(moved, 0);
        SendMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(lineX + 10, 4));
        EXPECT_EQ(GetDlgItemLong(dialog, 17), moved);
        EXPECT_EQ(GetCapture(), nullptr);
        // A press away from every line starts nothing.
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lineX + 40, client.bottom - 3));
        EXPECT_EQ(GetCapture(), nullptr);
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
}

TEST_F(FontAnnotationEditorDialog, ClearSaveSaveAsAndOpenWorkOnTheWorkingAnnotation)
{
    VelmarFileServices services;
    services.saveFileDialog = ChooseFanPath;
    services.openFileDialog = ChooseFanPath;
    // Installed for the whole program. The fixture does not restore them, so the test itself puts
    // default services back once the editor has closed.
    SetVelmarFileServices(services);
    g_fanChosenPath = (root / "Copy.fan").string();
    g_fanDriver = [this](HWND dialog) {
        SetDlgItemTextA(dialog, 26, "90");
        SetDlgItemTextA(dialog, 28, "-45");
        FanPress(dialog, 29);  // clear the character
        EXPECT_EQ(FanText(dialog, 26), "0");
        EXPECT_EQ(FanText(dialog, 28), "0");
        SetDlgItemTextA(dialog, 26, "90");
        FanPress(dialog, 32);  // save to its own file
        EXPECT_TRUE(fs::exists(root / "Cambrel.fan"));
        // Goes into Copy.fan only. Opening Cambrel.fan again must therefore show 90, the value at
        // the earlier save.
        SetDlgItemTextA(dialog, 26, "33");
        FanPress(dialog, 33);  // save as another file
        EXPECT_TRUE(fs::exists(root / "Copy.fan"));
        // Opening the first file again shows what it holds.
        g_fanChosenPath = (root / "Cambrel.fan").string();
        FanPress(dialog, 31);
        EXPECT_EQ(FanText(dialog, 26), "90");
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    SetVelmarFileServices(VelmarFileServices());
    FontAnnotation copy;
    copy.SetFile(VELMARFILE((root / "Copy.fan").string().c_str()));
    ASSERT_EQ(copy.Read(), 0);
    // The character was never changed, so the edits belong to entry 38. The copy still carries the
    // font's name, not the name of its file.
    EXPECT_EQ(copy.entries[38].rightAdjust, 33);
    EXPECT_STREQ(copy.GetName(), "Cambrel");
}

TEST_F(FontAnnotationEditorDialog, ReopensAtItsLastSize)
{
    int32_t grownWidth = 0;
    g_fanDriver = [&](HWND dialog) {
        // A reference, because the editor fills in its smallest sizes only while it is open.
        const FontAnnotationEditorKept& kept = GetFontAnnotationEditorKept();
        RECT preview{};
        GetWindowRect(GetDlgItem(dialog, 5), &preview);
        // The message carries the client size. Its extra 100 goes entirely to the preview, and is
        // also what the stored window width must exceed the smallest window width by.
        SendMessageA(dialog, WM_SIZE, 0, MAKELPARAM(kept.minClientWidth + 100, kept.minClientHeight + 40));
        RECT grown{};
        GetWindowRect(GetDlgItem(dialog, 5), &grown);
        EXPECT_EQ(grown.right - grown.left, preview.right - preview.left + 100);
        grownWidth = kept.minWindowWidth + 100;
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    EXPECT_EQ(GetFontAnnotationEditorKept().storedWidth, grownWidth);
    int32_t reopenedWidth = 0;
    // A second opening with no resizing, so its width can only come from the kept state.
    g_fanDriver = [&](HWND dialog) {
        RECT window{};
        GetWindowRect(dialog, &window);
        reopenedWidth = window.right - window.left;
        FanPress(dialog, IDCANCEL);
    };
    RunFontAnnotationEditor(nullptr);
    EXPECT_EQ(reopenedWidth, grownWidth);
}

}  // namespace font_annotation_editor_test
