// The articulation definition dialog on a document built in code: the
// defaults of a new definition, the stacking rewrite of the assignments,
// stepping that saves before Cancel, the playback guess, horizontal
// centring, the offsets dialog, and a person's path with posted clicks and a
// picture of the dialog's surface.
#include "stv/dialogs/articulation_definition_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace articulation_dialog_test {

// Definitions keep a font id in one byte.
constexpr int16_t kTestFont = 77;
constexpr int32_t kEntryA = 0x00010001;
constexpr int32_t kEntryB = 0x00010002;
constexpr int32_t kEntryC = 0x00020001;

// What the person does in the dialog of the current Run. It points at Run's own parameter, so it
// may be followed only while that Run is executing; the next Run sets it anew.
std::function<void(HWND)>* g_person = nullptr;

// Called for each modal dialog that opens. The definition dialog goes to the person's function,
// and another dialog opened from it gets a posted OK so that it closes by itself instead of
// blocking the test.
void Driver(HWND dialog, int templateId, void*)
{
    if (templateId == kArticDefinitionDialog && g_person)
        (*g_person)(dialog);
    else
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Gives each test a document with a known font and a known unit. The default font and the
// measurement unit are program-wide, so the fixture keeps the old values and puts them back.
class ArticulationDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        // The font is filed under the current document's number, so this comes after the base
        // class set-up.
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTestFont, 0x2001, 0, "DejaVu Sans"));
        keptFont = DefaultFonts[kArticDefaultFontEntry];
        // A new definition takes its font from this entry. The first test expects exactly this id
        // and the size 36 in the definition it creates.
        DefaultFonts[kArticDefaultFontEntry] = FONTSPEC{kTestFont, 36, 0};
        keptUnit = GetMeasurementUnit();
        // With this unit the numbers in the fields are the stored ones: 60 typed as a distance is
        // saved as 60.
        SetMeasurementUnit(kUnitVvpu);
    }
    void TearDown() override
    {
        // The driver goes first, so no dialog can reach a person's function that no longer exists.
        // The base class is torn down last, in the reverse order of SetUp.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        SetMeasurementUnit(keptUnit);
        DefaultFonts[kArticDefaultFontEntry] = keptFont;
        FreeResourceLibrary();
        UndoEditDocument::TearDown();
    }

    // A definition whose values differ from the defaults: the flipped symbol is not the main one,
    // and the distance is 30 where a new definition gets 24. A test can therefore tell a loaded
    // definition from a fresh one.
    static ArticDef MakeDef(uint16_t flag = 0)
    {
        ArticDef def;
        def.efxSymbolMain = 0x3E;
        // The size sits in the high byte and the font id in the low one: (36 << 8) | 77 is 9293.
        // An id above 255 would spill into the size.
        def.sizeFontMain = uint16_t((36 << 8) | kTestFont);
        def.efxSymbolFlipped = 0x3C;
        def.sizeFontFlipped = def.sizeFontMain;
        def.defVertPos = 30;
        def.flag = flag;
        return def;
    }
    // Attaches a definition to an entry and returns the index from Create. Later reads need both
    // the entry and this index.
    static int16_t Assign(int32_t entry, int16_t def, int16_t noteadd = 0)
    {
        ArticAssign assign;
        assign.imrkdef = def;
        assign.noteadd = noteadd;
        return assign.Create(entry);
    }
    // Opens the dialog on *id and lets the person act in it. The result is true after OK and false
    // after Cancel; *id goes in as the definition to show and comes back as the one on screen only
    // after OK.
    bool Run(int16_t* id, std::function<void(HWND)> person)
    {
        g_person = &person;
        StvSetModalDialogDriver(Driver, nullptr);
        return RunArticulationDefinitionDialog(nullptr, id);
    }
    // Sends the command straight to the dialog, without going through the button. It returns when
    // the dialog has handled it, so the next line can read the effect. BM_CLICK, used in the last
    // test, takes the way through the button.
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }

    FONTSPEC keptFont{};
    MeasurementUnit keptUnit = kUnitVvpu;
};

TEST_F(ArticulationDialog, IdZeroShowsTheFirstUnusedIdWithTheDefaultSymbolAndDistance)
{
    // Ids 1 and 2 are taken, so the first unused one is 3. That is also the upper end of the spin
    // range checked below.
    ASSERT_TRUE(MakeDef().Save(1));
    ASSERT_TRUE(MakeDef().Save(2));
    int16_t id = 0;
    int16_t shownId = 0;
    int16_t distance = 0;
    int spinMinimum = 0, spinMaximum = 0;
    const bool ok = Run(&id, [&](HWND dialog) {
        // The values are copied out here because the controls exist only while the dialog runs.
        shownId = GetDlgItemShort(dialog, kArticIdItem);
        distance = GetDlgItemMeasurementShort(dialog, kArticDistanceItem, kUnitVvpu);
        // UDM_GETRANGE32 writes the two limits through the pointers passed in wParam and lParam.
        SendMessageA(GetDlgItem(dialog, kArticSpinItem), UDM_GETRANGE32, WPARAM(&spinMinimum), LPARAM(&spinMaximum));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(shownId, 3);
    EXPECT_EQ(distance, 24);
    EXPECT_EQ(spinMinimum, 1);
    EXPECT_EQ(spinMaximum, 3);
    EXPECT_EQ(id, 3) << "the id on screen is written back";
    ArticDef made;
    ASSERT_TRUE(made.Load(3));
    EXPECT_EQ(made.GetMainSymbol(), 0x3E);
    // A new definition uses the main symbol for the flipped one as well, unlike MakeDef, which
    // gives 0x3C.
    EXPECT_EQ(made.GetFlippedSymbol(), 0x3E);
    EXPECT_EQ(made.GetMainFont().fontId, kTestFont);
    EXPECT_EQ(made.GetMainFont().size, 36);
    EXPECT_EQ(made.defVertPos, 24);
}

TEST_F(ArticulationDialog, AStackingChangeRewritesTheAssignmentsAndNoChangeWritesNothing)
{
    ASSERT_TRUE(MakeDef().Save(1));
    ASSERT_TRUE(MakeDef().Save(2));
    const int16_t a = Assign(kEntryA, 1, 40);
    // Belongs to definition 2, so it shows that the rewrite is limited to the assignments of the
    // definition being edited.
    const int16_t other = Assign(kEntryB, 2, 40);
    const int16_t c = Assign(kEntryC, 1, 50);
    int16_t id = 1;
    ASSERT_TRUE(Run(&id, [&](HWND dialog) {
        Click(dialog, kArticStackingCheck);
        SetComboSel(dialog, kArticStackingCombo, 2);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    // Mode 2 puts 24 into posadder whatever noteadd was: the assignments with 40 and with 50 get
    // the same value.
    EXPECT_EQ(ArticAssign(kEntryA, a).posadder, 24);
    EXPECT_EQ(ArticAssign(kEntryA, a).lonoadd, 0);
    EXPECT_EQ(ArticAssign(kEntryC, c).posadder, 24);
    EXPECT_EQ(ArticAssign(kEntryB, other).posadder, 0) << "another definition's assignment";
    EXPECT_EQ(GetStackingMode(ArticDef(1)), kArticStackingMode2);

    // Mode 1: the fifth field follows the fourth.
    ASSERT_TRUE(Run(&id, [&](HWND dialog) {
        SetComboSel(dialog, kArticStackingCombo, 1);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(ArticAssign(kEntryA, a).posadder, 0);
    // In mode 1 lonoadd follows noteadd, less 24: 40 gives 16 here and 50 gives 26 on the next
    // line. posadder, filled by mode 2 before, has gone back to 0.
    EXPECT_EQ(ArticAssign(kEntryA, a).lonoadd, 16);
    EXPECT_EQ(ArticAssign(kEntryC, c).lonoadd, 26);

    // Without a change nothing is written: a hand-made offset stays.
    ArticAssign marked(kEntryA, a);
    // The rewrite for mode 1 would give 16 here, so 99 can survive only if the dialog leaves the
    // assignment alone.
    marked.lonoadd = 99;
    ASSERT_TRUE(marked.SaveForPart(kEntryA, a, false));
    const ArticDef before(1);
    ASSERT_TRUE(Run(&id, [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); }));
    EXPECT_EQ(ArticAssign(kEntryA, a).lonoadd, 99);
    EXPECT_TRUE(ArticDefsEqual(ArticDef(1), before));
}

// Collects the hints of the view updates. It is global because the hook that fills it captures
// nothing.
std::vector<uint32_t> g_viewUpdates;
bool g_editShapes = false;

// Stands in for the shape chooser. With g_editShapes set it reports an edit and then answers as
// Cancel does; without it, it makes a plain choice and answers OK. That separates the redraw
// caused by an edit from the one caused by a choice.
bool EditingShapeChooser(HWND, int32_t, int32_t, uint16_t pair[2])
{
    if (g_editShapes)
        NoteShapesEdited();
    pair[0] = 5;
    return !g_editShapes;  // an edit, then Cancel
}

TEST_F(ArticulationDialog, ShapesEditedInTheChooserRedrawEveryViewEvenOnCancel)
{
    ASSERT_TRUE(MakeDef().Save(1));
    const ViewServices* kept = &GetViewServices();
    // A copy with one hook replaced, so the other services keep working. The copy is a local of
    // this test, therefore the kept pointer has to be set again before the test ends.
    ViewServices views = *kept;
    views.updateDocumentViews = [](uint32_t hint) { g_viewUpdates.push_back(hint); };
    SetViewServices(&views);
    SetShapeSelectChooser(EditingShapeChooser);
    std::vector<uint32_t> afterPlainChoice, afterEdit;
    int16_t id = 1;
    Run(&id, [&](HWND dialog) {
        // Marks the shape radio, so that the Select button leads to the shape chooser.
        CheckRadioButton(dialog, kArticMainShapeRadio, kArticMainCharRadio, kArticMainShapeRadio);
        // Drops the updates that came from opening the dialog, leaving only what the next click
        // causes.
        g_viewUpdates.clear();
        g_editShapes = false;
        Click(dialog, kArticMainSelectItem);
        afterPlainChoice = g_viewUpdates;
        g_editShapes = true;
        Click(dialog, kArticMainSelectItem);
        afterEdit = g_viewUpdates;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SetShapeSelectChooser(nullptr);
    // Both the chooser and the services outlive this test unless they are put back, so this
    // happens before the ASSERT that could leave it early.
    SetViewServices(kept);
    EXPECT_TRUE(afterPlainChoice.empty()) << "a choice alone redraws only the preview";
    ASSERT_EQ(afterEdit.size(), 1u);
    EXPECT_NE(afterEdit[0] & 0x8000u, 0u) << "every document's views";
}

TEST(ShapeSelection, TheEditedFlagFollowsTheChooserAndANestedRunKeepsTheOuterNote)
{
    // The mode argument steers this chooser. Mode 0 only chooses; mode 1 runs a second selection
    // inside the first and notes an edit after it; mode 2 would note an edit without nesting.
    SetShapeSelectChooser([](HWND, int32_t, int32_t mode, uint16_t pair[2]) {
        if (mode == 1) {
            uint16_t inner[2] = {0, 0};
            // Starts as true so that the check below proves the inner run wrote false itself. The
            // same trick is used for the outer flag.
            bool innerEdited = true;
            DoShapeSelectDialog(nullptr, 0, 0, inner, &innerEdited);
            EXPECT_FALSE(innerEdited);
        }
        if (mode >= 1)
            NoteShapesEdited();
        pair[0] = 9;
        return true;
    });
    uint16_t pair[2] = {3, 214};
    bool edited = true;
    EXPECT_TRUE(DoShapeSelectDialog(nullptr, 0, 0, pair, &edited));
    EXPECT_FALSE(edited);
    EXPECT_EQ(pair[0], 9);
    // The chooser wrote only the first number, so the second one comes back as it went in.
    EXPECT_EQ(pair[1], 214);
    EXPECT_TRUE(DoShapeSelectDialog(nullptr, 0, 1, pair, &edited));
    EXPECT_TRUE(edited);
    SetShapeSelectChooser(nullptr);
    EXPECT_FALSE(DoShapeSelectDialog(nullptr, 0, 2, pair, &edited)) << "no chooser: cancelled";
    // The flag was true from the run before, so a cancelled run without a chooser also has to
    // clear it.
    EXPECT_FALSE(edited);
}

TEST_F(ArticulationDialog, SteppingSavesTheDefinitionOnScreenAndCancelKeepsThatSave)
{
    ASSERT_TRUE(MakeDef().Save(1));
    ASSERT_TRUE(MakeDef().Save(2));
    int16_t id = 1;
    int16_t shownAfterStep = 0;
    int16_t shownAfterRefusal = 0;
    const bool ok = Run(&id, [&](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kArticDistanceItem, 60, kUnitVvpu);
        HWND spin = GetDlgItem(dialog, kArticSpinItem);
        // The key is sent, not posted, so the step is finished when the id is read on the next
        // line.
        SendMessageA(spin, WM_KEYDOWN, VK_UP, 0);
        shownAfterStep = GetDlgItemShort(dialog, kArticIdItem);
        SendMessageA(spin, WM_KEYDOWN, VK_UP, 0);  // 3 holds no definition: refused
        shownAfterRefusal = GetDlgItemShort(dialog, kArticIdItem);
        // Typed on definition 2, which is still on screen after the refused step. Cancel has to
        // drop it, so definition 2 keeps 30.
        SetDlgItemMeasurementShort(dialog, kArticDistanceItem, 90, kUnitVvpu);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(shownAfterStep, 2);
    EXPECT_EQ(shownAfterRefusal, 2);
    EXPECT_EQ(ArticDef(1).defVertPos, 60) << "the step saved the definition on screen";
    EXPECT_EQ(ArticDef(2).defVertPos, 30) << "Cancel saves nothing more";
    // Definition 2 was on screen at the end, but Cancel does not write the shown id back.
    EXPECT_EQ(id, 1);
}

TEST_F(ArticulationDialog, ThePlaybackKindIsGuessedFromTheValuesAndTheirPercentFlags)
{
    // Each pair holds the value for the top and the bottom note. The percent flag decides what 100
    // means: with it 100 % changes nothing and the guess is 1, without it 100 is a real change and
    // the guess is 3. One moved note of the pair is enough, as "start moved" shows.
    struct Case {
        const char* name;
        uint16_t flag2;
        int16_t start[2], duration[2], amount[2];
        int16_t kind;
    } cases[] = {
        {"all zero", 0, {0, 0}, {0, 0}, {0, 0}, 1},
        {"duration 100 % with percent", kArticDefDurationPercent, {0, 0}, {100, 100}, {0, 0}, 1},
        {"duration 100 without percent", 0, {0, 0}, {100, 100}, {0, 0}, 3},
        {"start moved", 0, {0, 12}, {0, 0}, {0, 0}, 2},
        {"amount 100 % with percent", kArticDefAmountPercent, {0, 0}, {0, 0}, {100, 100}, 1},
        {"amount raised", 0, {0, 0}, {0, 0}, {10, 10}, 4},
    };
    for (const Case& c : cases) {
        ArticDef def;
        def.flag2 = c.flag2;
        def.startTopNote = c.start[0];
        def.startBotNote = c.start[1];
        def.durTopNote = c.duration[0];
        def.durBotNote = c.duration[1];
        def.ampTopNote = c.amount[0];
        def.ampBotNote = c.amount[1];
        EXPECT_EQ(GuessPlaybackKind(def), c.kind) << c.name;
    }
    // The same guess seen through the dialog: a stored definition with 100 % durations opens with
    // entry 1 of the playback list.
    ArticDef def = MakeDef();
    def.flag2 = kArticDefDurationPercent;
    def.durTopNote = def.durBotNote = 100;
    ASSERT_TRUE(def.Save(1));
    int16_t id = 1;
    int shownKind = 0;
    ASSERT_TRUE(Run(&id, [&](HWND dialog) {
        shownKind = GetComboSel(dialog, kArticPlaybackCombo);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(shownKind, 1);
}

TEST_F(ArticulationDialog, PositioningModesMapToTheirFlagBits)
{
    // Each mode must survive being written to the flag bits and read back. Only mode 1 leaves the
    // automatic placement bit clear.
    for (int mode = 1; mode <= 6; ++mode) {
        ArticDef def;
        SetPositioningMode(def, mode);
        EXPECT_EQ(GetPositioningMode(def), mode);
        EXPECT_EQ((def.flag & kArticDefAutoPlace) != 0, mode > 1);
    }
    ArticDef def;
    SetPositioningMode(def, 2);
    // Pins the actual bits of mode 2. The round trip above would still pass if setter and getter
    // changed together, but saved documents would then be read differently.
    EXPECT_EQ(def.flag & 0x000F, 0x000C);
}

TEST_F(ArticulationDialog, CentringHorizontallyMovesEveryAssignmentOnce)
{
    ASSERT_TRUE(MakeDef().Save(1));
    const int16_t a = Assign(kEntryA, 1);
    const int16_t c = Assign(kEntryC, 1);
    int16_t id = 1;
    ASSERT_TRUE(Run(&id, [&](HWND dialog) {
        Click(dialog, kArticCentreHorizontallyCheck);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    // The width of the symbol as the screen context measures it.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    int32_t width = 0;
    // Character widths can be asked only between BeginOutputToDC and EndOutput, and the font has
    // to be set inside that pair.
    ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false));
    SetDrawFont(MakeDef().GetMainFont());
    width = int32_t(std::lround(GlobalGState.GetCurrentContext()->GetCharWidth(0x3E)));
    GlobalGState.EndOutput();
    ReleaseDC(window, dc);
    DestroyWindow(window);
    ASSERT_GT(width, 0);
    // Half of what 24 leaves beside the symbol. A width of 10 gives 7; a width of 31 gives -3,
    // since integer division rounds toward zero, and the symbol moves left.
    EXPECT_EQ(ArticAssign(kEntryA, a).posadd, (24 - width) / 2);
    EXPECT_EQ(ArticAssign(kEntryC, c).posadd, (24 - width) / 2);
    EXPECT_TRUE(ArticDef(1).flag & kArticDefCentredHorizontally);

    // Saving again with the box still checked moves nothing.
    ArticAssign moved(kEntryA, a);
    // A position set by hand after the centring. The box stays checked in the next run, and only
    // turning it on may move assignments, so 5 has to remain.
    moved.posadd = 5;
    ASSERT_TRUE(moved.SaveForPart(kEntryA, a, false));
    bool checked = false;
    ASSERT_TRUE(Run(&id, [&](HWND dialog) {
        checked = IsDlgButtonChecked(dialog, kArticCentreHorizontallyCheck) == BST_CHECKED;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_TRUE(checked);
    EXPECT_EQ(ArticAssign(kEntryA, a).posadd, 5);
}

TEST_F(ArticulationDialog, TheOffsetsDialogStoresOnOkOnly)
{
    int16_t offsets[4] = {1, 2, 3, 4};
    // Replaces the fixture's driver for this dialog. The function captures nothing because the
    // driver is a plain function pointer. Item 3 holds the first offset and item 4 the second.
    StvSetModalDialogDriver(
        [](HWND dialog, int, void*) {
            SetDlgItemMeasurementShort(dialog, 3, 48, kUnitVvpu);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        nullptr);
    EXPECT_TRUE(RunArticulationOffsetsDialog(nullptr, &offsets[0], &offsets[1], &offsets[2], &offsets[3]));
    EXPECT_EQ(offsets[0], 48);
    // The untouched fields are stored as they were shown, so the fourth offset is still 4.
    EXPECT_EQ(offsets[3], 4);
    StvSetModalDialogDriver(
        [](HWND dialog, int, void*) {
            SetDlgItemMeasurementShort(dialog, 4, 99, kUnitVvpu);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        },
        nullptr);
    EXPECT_FALSE(RunArticulationOffsetsDialog(nullptr, &offsets[0], &offsets[1], &offsets[2], &offsets[3]));
    // 99 was typed into the second field, but Cancel leaves the caller's numbers alone.
    EXPECT_EQ(offsets[1], 2);
}

// The picture of the dialog's surface, taken while it runs.
struct Picture {
    // Rows follow each other without padding, so the pixel at x, y is at y * width + x.
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Relative to the dialog's client area, like the pixels.
    RECT preview{};
    bool painted = false;
};

// Paints the dialog into a bitmap in memory, writes that as a PNG and copies the pixels, so that
// the checks can run after the dialog has closed.
void TakePicture(HWND dialog, const char* path, Picture& picture)
{
    RECT client{};
    GetClientRect(dialog, &client);
    HDC windowDc = GetDC(dialog);
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    picture.painted = StvPaintWindowPicture(dialog, dc) != FALSE;
    StvGdiWritePng(dc, path);
    int stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &picture.height, &stride);
    // Copied row by row because the stride, counted in bytes, may be larger than the visible row.
    // Without a surface the pointer is null and the picture stays empty.
    for (int y = 0; pixels && y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
        picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
    }
    GetWindowRect(GetDlgItem(dialog, kArticMainPreviewItem), &picture.preview);
    // Treats the rectangle as two points and turns them from screen into client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&picture.preview), 2);
    // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, windowDc);
}

// The box of the dark pixels inside the rectangle, in its own coordinates.
RECT InkInside(const Picture& picture, const RECT& r)
{
    // Starts inside out, so the first dark pixel sets all four sides. If there is none, left stays
    // greater than right, and that is how the caller recognises an empty preview.
    RECT box{r.right, r.bottom, -1, -1};
    // One pixel is left out along each side, so a border line of the preview is not taken for ink.
    for (int y = int(r.top) + 1; y < int(r.bottom) - 1 && y < picture.height; ++y)
        for (int x = int(r.left) + 1; x < int(r.right) - 1 && x < picture.width; ++x) {
            const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            // Dark means that the three colour bytes add up to less than 384, an average below
            // 128: 200, 100 and 50 make 350 and count.
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80) {
                box.left = std::min<LONG>(box.left, x - r.left);
                box.top = std::min<LONG>(box.top, y - r.top);
                box.right = std::max<LONG>(box.right, x - r.left);
                box.bottom = std::max<LONG>(box.bottom, y - r.top);
            }
        }
    return box;
}

TEST_F(ArticulationDialog, APersonTurnsStackingToModeTwoWithClicksAndTheSurfaceShowsTheSymbol)
{
    ASSERT_TRUE(MakeDef().Save(1));
    ASSERT_TRUE(MakeDef().Save(2));
    const int16_t first = Assign(kEntryA, 1, 40);
    const int16_t second = Assign(kEntryB, 1, 40);
    const int16_t third = Assign(kEntryC, 1, 40);
    // On the same entry as the third assignment but of definition 2, so the rewrite has to choose
    // by definition and not by entry.
    const int16_t foreign = Assign(kEntryC, 2, 40);
    const char* path = "articulation_definition_dialog.png";
    // Removes the picture of an earlier run, so the file read at the end can only come from this
    // one.
    std::remove(path);
    Picture picture;
    int16_t id = 1;
    const bool ok = Run(&id, [&](HWND dialog) {
        // Taken before the clicks, while the dialog still shows the definition as it was opened.
        TakePicture(dialog, path, picture);
        // These messages are posted, so they wait in the queue until the dialog's own loop fetches
        // them in this order: check the box, move the list one entry down, press OK.
        PostMessageA(GetDlgItem(dialog, kArticStackingCheck), BM_CLICK, 0, 0);
        SetFocus(GetDlgItem(dialog, kArticStackingCombo));
        PostMessageA(GetDlgItem(dialog, kArticStackingCombo), WM_KEYDOWN, VK_DOWN, 1);
        PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ok);
    for (int16_t index : {first, second})
        EXPECT_EQ(ArticAssign(index == first ? kEntryA : kEntryB, index).posadder, 24);
    EXPECT_EQ(ArticAssign(kEntryC, third).posadder, 24);
    EXPECT_EQ(ArticAssign(kEntryC, foreign).posadder, 0);
    EXPECT_EQ(GetStackingMode(ArticDef(1)), kArticStackingMode2);

    // Preview 8: the symbol starts a quarter of the width in, its baseline
    // on the vertical centre.
    ASSERT_TRUE(picture.painted);
    const RECT& preview = picture.preview;
    const int width = int(preview.right - preview.left);
    const int height = int(preview.bottom - preview.top);
    const RECT ink = InkInside(picture, preview);
    ASSERT_LE(ink.left, ink.right) << "the main symbol is drawn";
    // With a preview 80 wide the ink has to begin between 19 and 26. The room to the right allows
    // for the blank space a glyph has before its ink.
    EXPECT_GE(ink.left, width / 4 - 1);
    EXPECT_LE(ink.left, width / 4 + 6);
    // The lowest ink may be up to 3 pixels off the middle, for rounding and for a glyph that does
    // not end exactly on its baseline.
    EXPECT_LE(std::abs(int(ink.bottom) - height / 2), 3);
    EXPECT_LT(ink.top, height / 2);
    std::ifstream png(path, std::ios::binary);
    ASSERT_TRUE(png.good());
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    // A PNG file starts with eight fixed bytes, of which the second to fourth spell the name.
    EXPECT_EQ(signature.substr(1, 3), "PNG");
}

}  // namespace articulation_dialog_test
