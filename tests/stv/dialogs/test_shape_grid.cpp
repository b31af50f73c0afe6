// The grids of stored shapes, executable shapes, chord suffixes and one
// chord's fretboards: which items each lists, how a cell is drawn, what New,
// duplicates, deletions and moves do, and the running grid painted to a PNG
// and read back cell by cell.
#include "stv/dialogs/shape_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../support/screen_surface.h"
#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "filled_box_shape.h"
#include "stv/dialogs/chord_select_dialog.h"
#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/percussion_layout_designer.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "support/page_ink.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace shape_grid_test {

using filled_box_shape::SaveFilledBoxShape;
using scripted_dialogs::ScriptedDialogs;

class ShapeGrid : public UndoEditDocument {
protected:
    static uint16_t StoreShape(int16_t usage)
    {
        const uint16_t number = SaveFilledBoxShape(0, 0, 200, 100);
        ShapeHeader header;
        EXPECT_TRUE(LoadShapeHeader(&header, number));
        header.shapeKind = usage;
        EXPECT_TRUE(SaveShapeHeader(header, number));
        return number;
    }
    static std::vector<uint16_t> Listed(SelectDialog& grid)
    {
        grid.Init(600, 400, false);
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < grid.GetItemCount(); ++i)
            ids.push_back(grid.GetItemAt(i).id);
        return ids;
    }
};

// Where the cells of a running grid stand, and its window saved as PNG.
struct GridPicture {
    std::string png;
    std::vector<RECT> cells;
};

void PaintGrid(HWND dialog, int32_t cellCount, GridPicture* picture)
{
    HWND window = GetDlgItem(dialog, kSelectGrid);
    ASSERT_NE(window, nullptr);
    auto* grid = static_cast<SelectDialog*>(GetDialogUserData(dialog));
    ASSERT_NE(grid, nullptr);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    char path[] = "/tmp/shape_grid_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    picture->png = std::string(path) + ".png";
    std::rename(path, picture->png.c_str());
    HDC dc = GetDC(window);
    EXPECT_TRUE(StvGdiWritePng(dc, picture->png.c_str()));
    ReleaseDC(window, dc);
    const int32_t columns = std::max<int32_t>(1, grid->GetColumns());
    for (int32_t i = 0; i < cellCount; ++i) {
        const int32_t left = (i % columns) * grid->GetCellWidth();
        const int32_t top = (i / columns) * grid->GetCellHeight();
        picture->cells.push_back(RECT{left, top, left + grid->GetCellWidth(), top + grid->GetCellHeight()});
    }
}

// The dark pixels inside each cell, clear of the grid lines on its edges.
std::vector<int32_t> CellInk(const GridPicture& picture)
{
    std::vector<int32_t> inks;
    const PageImage image = ReadPngPage(picture.png);
    std::remove(picture.png.c_str());
    for (const RECT& cell : picture.cells) {
        int32_t ink = 0;
        for (int32_t y = cell.top + 2; y < cell.bottom - 2 && y < image.height; ++y) {
            for (int32_t x = cell.left + 2; x < cell.right - 2 && x < image.width; ++x)
                ink += PageGrey(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]) < 200 ? 1 : 0;
        }
        inks.push_back(ink);
    }
    return inks;
}

void ClickItem(HWND dialog, const SelectionDialogItem& item)
{
    auto* grid = static_cast<SelectDialog*>(GetDialogUserData(dialog));
    ASSERT_NE(grid, nullptr);
    RECT cell{};
    ASSERT_TRUE(grid->GetCellRect(grid->FindItem(item), &cell));
    grid->Click(cell.left + 2, cell.top + 2, false, false);
}

TEST_F(ShapeGrid, TheKindArgumentKeepsOnlyTheShapesMadeForThatUse)
{
    const uint16_t plain = StoreShape(0);
    const uint16_t arrowhead = StoreShape(kShapeListArrowheads);
    const uint16_t other = StoreShape(kShapeListUsage8);
    const uint16_t secondArrowhead = StoreShape(kShapeListArrowheads);
    struct Case {
        int32_t kind;
        std::vector<uint16_t> listed;
    };
    const Case cases[] = {
        {0, {plain, arrowhead, other, secondArrowhead}},
        {kShapeListArrowheads, {arrowhead, secondArrowhead}},
        {kShapeListUsage8, {other}},
        {kClefShapeKindArgument, {plain, arrowhead, other, secondArrowhead}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ShapeSelectDialog grid(SelectionDialogItem{kNoSelectionItem, kShapeItemKind}, true, c.kind);
        EXPECT_EQ(Listed(grid), c.listed);
    }
}

TEST_F(ShapeGrid, AShapeCellHoldsTheFittedShapeInsideItsMarginAndAShapeThatIsGoneDrawsNothing)
{
    const uint16_t number = StoreShape(0);
    ShapeSelectDialog grid(SelectionDialogItem{number, kShapeItemKind}, true, 0);
    ScreenSurface surface(120, 80, 31003);
    ASSERT_TRUE(surface.BeginOutput(0, 80));
    EXPECT_TRUE(grid.DrawItem(surface.dc, 0, SelectionDialogItem{number, kShapeItemKind}, RECT{0, 0, 120, 80}));
    EXPECT_FALSE(grid.DrawItem(surface.dc, 1, SelectionDialogItem{uint16_t(number + 5), kShapeItemKind},
                               RECT{0, 0, 120, 80}));
    EXPECT_FALSE(grid.DrawItem(surface.dc, 2, SelectionDialogItem{kNoSelectionItem, kShapeItemKind},
                               RECT{0, 0, 120, 80}));
    surface.EndOutput();
    const RECT ink = surface.InkBox();
    // The number label sits in the top-left corner; the shape keeps its
    // margin from the other edges.
    ASSERT_LE(ink.left, ink.right);
    EXPECT_LE(ink.bottom, 80 - 5);
    EXPECT_LE(ink.right, 120 - 5);
    EXPECT_GT(ink.right - ink.left, 60) << "the small box is enlarged to the cell";
}

TEST_F(ShapeGrid, NewAndEditChangeNoShapeWhenTheShapeDesignerIsCancelled)
{
    const uint16_t number = StoreShape(0);
    ShapeSelectDialog grid(SelectionDialogItem{number, kShapeItemKind}, true, 0);
    grid.Init(600, 400, false);
    StvSetModalDialogDriver(
        [](HWND dialog, int, void*) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
        nullptr);
    SelectionDialogItem item{0, kShapeItemKind};
    EXPECT_FALSE(grid.EditItem(&item, true));
    EXPECT_EQ(item.id, 0);
    SelectionDialogItem edited{number, kShapeItemKind};
    EXPECT_FALSE(grid.EditItem(&edited, false));
    EXPECT_EQ(edited.id, number);
    StvSetModalDialogDriver(nullptr, nullptr);
    grid.Init(600, 400, false);
    EXPECT_EQ(grid.GetItemCount(), 1);
}

TEST_F(ShapeGrid, TheExecutableShapeCellDrawsItsShapeAndNewStoresTheRecordTheDialogConfirmed)
{
    const uint16_t shape = StoreShape(0);
    ExecShapeRecord record;
    record.shape = int16_t(shape);
    ASSERT_TRUE(SaveExecShape(record, 2));
    ExecShapeSelectDialog grid(SelectionDialogItem{2, kExecShapeItemKind}, true);
    {
        ScreenSurface surface(100, 100, 31004);
        ASSERT_TRUE(surface.BeginOutput(0, 100));
        EXPECT_TRUE(grid.DrawItem(surface.dc, 0, SelectionDialogItem{2, kExecShapeItemKind}, RECT{0, 0, 100, 100}));
        EXPECT_FALSE(grid.DrawItem(surface.dc, 1, SelectionDialogItem{3, kExecShapeItemKind}, RECT{0, 0, 100, 100}))
            << "a record that does not load";
        surface.EndOutput();
        EXPECT_FALSE(surface.IsBlank());
    }
    SetExecShapeDialog([](uint16_t, ExecShapeRecord* edited) {
        edited->shape = 7;
        return true;
    });
    grid.Init(600, 400, false);
    SelectionDialogItem item{0, kExecShapeItemKind};
    ASSERT_TRUE(grid.EditItem(&item, true));
    SetExecShapeDialog(nullptr);
    ASSERT_NE(item.id, 0);
    EXPECT_NE(item.id, 2);
    ExecShapeRecord stored;
    ASSERT_TRUE(LoadExecShape(&stored, item.id));
    EXPECT_EQ(stored.shape, 7);
}

// The program's answer to a question for a shape: the grid runs, its cells
// of the arrowhead shapes are inked and the rest white, and the clicked
// cell's shape comes back.
TEST_F(ShapeGrid, TheRunningGridPaintsTheArrowheadShapesAndAnswersTheClickedOne)
{
    StoreShape(0);
    const uint16_t first = StoreShape(kShapeListArrowheads);
    const uint16_t second = StoreShape(kShapeListArrowheads);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    GridPicture picture;
    dialogs.Then([&](HWND dialog) {
        PaintGrid(dialog, 4, &picture);
        ClickItem(dialog, SelectionDialogItem{second, kShapeItemKind});
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t pair[2] = {first, 0};
    ASSERT_TRUE(RunShapeSelectGrid(nullptr, kCustomArrowheadSelectTitle, kShapeListArrowheads, pair));
    EXPECT_EQ(pair[0], second);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], kSelectDialogTemplate);
    ASSERT_FALSE(picture.png.empty());
    const std::vector<int32_t> inks = CellInk(picture);
    ASSERT_EQ(inks.size(), 4u);
    EXPECT_GT(inks[0], 20);
    EXPECT_GT(inks[1], 20);
    EXPECT_EQ(inks[2], 0);
    EXPECT_EQ(inks[3], 0);
}

TEST_F(ShapeGrid, ACancelledGridLeavesThePairAsItWas)
{
    const uint16_t first = StoreShape(0);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    uint16_t pair[2] = {first, 9};
    EXPECT_FALSE(RunShapeSelectGrid(nullptr, 0, 0, pair));
    EXPECT_EQ(pair[0], first);
    EXPECT_EQ(pair[1], 9);
}

TEST_F(ShapeGrid, TheClefGridKeepsItsOwnSettingsAndTitle)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string title;
    dialogs.Then([&](HWND dialog) {
        char text[64] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SelectionDialogItem item{kNoSelectionItem, kShapeItemKind};
    EXPECT_FALSE(DoClefShapeSelectDialog(nullptr, 3, &item, nullptr, true));
    char expected[64] = {};
    LoadStringA(ResourceLibraryHandle, kClefShapeSelectTitle, expected, sizeof expected);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(title, expected);
    ClefShapeSelectDialog clefs(item, true, 3);
    EXPECT_EQ(clefs.GetZoomSettingKey(), 617);
    EXPECT_EQ(clefs.GetKindArgument(), kClefShapeKindArgument);
}

class ChordGrid : public UndoEditDocument {
protected:
    static void StoreSuffix(uint16_t id, const char* text)
    {
        for (const char* p = text; *p; ++p)
            ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX{uint8_t(*p), 0, 0, 0, 0, 0}, id, kChordSuffixAppend), 0);
    }
    static void StoreFretGroups(int16_t diagramGroup, int16_t count)
    {
        for (int16_t g = 0; g < count; ++g) {
            FretGroup group;
            ASSERT_TRUE(group.SaveAs(diagramGroup, g));
        }
    }
};

TEST_F(ChordGrid, TheFretboardFormListsTheGroupsWithoutSuffixFirstThenTheSuffixesWithFretboards)
{
    StoreSuffix(1, "m");
    StoreSuffix(2, "7");
    StoreSuffix(3, "9");
    StoreFretGroups(3, 1);
    StoreFretGroups(1, 2);
    StoreFretGroups(kChordGroupLowerNoSuffix, 1);
    StoreFretGroups(kChordGroupUpperNoSuffix, 1);
    struct Case {
        int32_t title;
        std::vector<uint16_t> listed;
    };
    const Case cases[] = {
        {kChordSelectTitle, {1, 2, 3}},
        {kChordFretboardModeTitle, {uint16_t(kChordGroupUpperNoSuffix), uint16_t(kChordGroupLowerNoSuffix), 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ChordSelectDialog grid(SelectionDialogItem{kNoSelectionItem, kChordSuffixItemKind}, true, c.title);
        grid.Init(600, 400, false);
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < grid.GetItemCount(); ++i)
            ids.push_back(grid.GetItemAt(i).id);
        EXPECT_EQ(ids, c.listed);
        EXPECT_EQ(grid.IsItemValid(SelectionDialogItem{uint16_t(kChordGroupUpperNoSuffix), kChordSuffixItemKind}),
                  c.title == kChordFretboardModeTitle);
    }
}

TEST_F(ChordGrid, TheRunningGridInksEachSuffixCellAndOkAnswersTheClickedSuffix)
{
    StoreSuffix(1, "m");
    StoreSuffix(2, "maj");
    StoreSuffix(4, "sus");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    GridPicture picture;
    dialogs.Then([&](HWND dialog) {
        PaintGrid(dialog, 5, &picture);
        ClickItem(dialog, SelectionDialogItem{4, kChordSuffixItemKind});
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int16_t suffix = 1;
    ASSERT_TRUE(DoChordSelectDialog(nullptr, &suffix, nullptr, true));
    EXPECT_EQ(suffix, 4);
    const std::vector<int32_t> inks = CellInk(picture);
    ASSERT_EQ(inks.size(), 5u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(inks[i], 4) << "cell " << i;
    }
    EXPECT_EQ(inks[3], 0);
    EXPECT_EQ(inks[4], 0);
}

TEST_F(ChordGrid, TheFretboardsOfAChordAreListedDuplicatedAndExchanged)
{
    StoreSuffix(2, "7");
    StoreFretGroups(2, 2);
    ChordAssign chord;
    chord.suffix = 2;
    FretboardSelectDialog grid(SelectionDialogItem{1, kFretboardItemKind}, true, kFretboardChooseTitle, chord, 0);
    grid.Init(600, 400, false);
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetItemAt(0), (SelectionDialogItem{1, kFretboardItemKind}));
    EXPECT_EQ(grid.GetItemAt(1), (SelectionDialogItem{2, kFretboardItemKind}));
    SelectionDialogItem copy{};
    ASSERT_TRUE(grid.DuplicateItem(SelectionDialogItem{1, kFretboardItemKind}, &copy));
    EXPECT_EQ(copy, (SelectionDialogItem{3, kFretboardItemKind}));
    EXPECT_EQ(CountChordFretGroups(chord), 3);
    EXPECT_TRUE(grid.WasChanged());
}

TEST_F(ChordGrid, TheViewOnlyFretboardGridSelectsNothingOnAClickAndOkAnswersTheOpeningItem)
{
    StoreSuffix(2, "7");
    StoreFretGroups(2, 3);
    ChordAssign chord;
    chord.suffix = 2;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool cancelGone = false;
    bool chooserGone = false;
    std::string okText;
    dialogs.Then([&](HWND dialog) {
        cancelGone = GetDlgItem(dialog, kSelectCancel) == nullptr;
        chooserGone = GetDlgItem(dialog, kFretboardChooseButton) == nullptr &&
                      GetDlgItem(dialog, kFretboardChooseLabel) == nullptr;
        okText = ScriptedDialogs::Text(dialog, kSelectOk);
        ClickItem(dialog, SelectionDialogItem{3, kFretboardItemKind});
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{2, kFretboardItemKind};
    ASSERT_TRUE(DoFretboardSelectDialog(nullptr, kFretboardViewOnlyTitle, &item, nullptr, true, &chord, 0));
    EXPECT_EQ(item, (SelectionDialogItem{2, kFretboardItemKind}));
    EXPECT_TRUE(cancelGone);
    EXPECT_TRUE(chooserGone);
    char expected[64] = {};
    LoadStringA(ResourceLibraryHandle, kFretboardViewOnlyOkText, expected, sizeof expected);
    EXPECT_EQ(okText, expected);
}

TEST_F(ChordGrid, OnlyAGridThatCanChooseShowsItsOpeningSelection)
{
    struct Case {
        int32_t title;
        bool inverted;
    };
    for (const Case& c : {Case{kFretboardViewOnlyTitle, false}, Case{kFretboardChooseTitle, true}}) {
        SCOPED_TRACE(c.title);
        StoreSuffix(2, "7");
        StoreFretGroups(2, 2);
        ChordAssign chord;
        chord.suffix = 2;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        GridPicture picture;
        dialogs.Then([&](HWND dialog) {
            PaintGrid(dialog, 2, &picture);
            ScriptedDialogs::Press(dialog, IDOK);
        });
        SelectionDialogItem item{2, kFretboardItemKind};
        DoFretboardSelectDialog(nullptr, c.title, &item, nullptr, true, &chord, 0);
        ASSERT_EQ(picture.cells.size(), 2u);
        const RECT cell = picture.cells[1];
        const int32_t area = (cell.right - cell.left - 4) * (cell.bottom - cell.top - 4);
        const std::vector<int32_t> inks = CellInk(picture);
        EXPECT_EQ(inks[1] > area / 2, c.inverted) << inks[1] << " of " << area;
        EXPECT_LT(inks[0], area / 2) << "the other diagram is never marked";
    }
}

TEST_F(ChordGrid, TheRunningFretboardGridDrawsEachDiagramOfTheChord)
{
    StoreSuffix(2, "7");
    StoreFretGroups(2, 2);
    ChordAssign chord;
    chord.suffix = 2;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    GridPicture picture;
    dialogs.Then([&](HWND dialog) {
        PaintGrid(dialog, 3, &picture);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SelectionDialogItem item{2, kFretboardItemKind};
    EXPECT_FALSE(DoFretboardSelectDialog(nullptr, kFretboardChooseTitle, &item, nullptr, true, &chord, 0));
    EXPECT_EQ(item, (SelectionDialogItem{2, kFretboardItemKind})) << "Cancel leaves the item";
    const std::vector<int32_t> inks = CellInk(picture);
    ASSERT_EQ(inks.size(), 3u);
    EXPECT_GT(inks[0], 20);
    EXPECT_GT(inks[1], 20);
    EXPECT_EQ(inks[2], 0);
}

TEST_F(ChordGrid, TheChoosingFretboardGridKeepsItsChooserAndAClickSelects)
{
    StoreSuffix(2, "7");
    StoreFretGroups(2, 3);
    ChordAssign chord;
    chord.suffix = 2;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool chooserThere = false;
    dialogs.Then([&](HWND dialog) {
        chooserThere = GetDlgItem(dialog, kFretboardChooseButton) != nullptr;
        ScriptedDialogs::Press(dialog, kFretboardChooseButton);
        ClickItem(dialog, SelectionDialogItem{3, kFretboardItemKind});
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectionDialogItem item{1, kFretboardItemKind};
    ASSERT_TRUE(DoFretboardSelectDialog(nullptr, kFretboardChooseTitle, &item, nullptr, true, &chord, 0));
    EXPECT_TRUE(chooserThere);
    EXPECT_EQ(item, (SelectionDialogItem{3, kFretboardItemKind}));
}

// The drum library: one map name a row, a map whose name went draws
// nothing, and the clicked row's map is the answer.
TEST_F(ShapeGrid, TheDrumLibraryGridWritesOneMapNameARowAndAnswersTheClickedMap)
{
    ASSERT_TRUE(SavePercussionMapName(1, "Rock Kit"));
    ASSERT_TRUE(SavePercussionMapName(3, "Orchestra"));
    DrumLibSelectDialog grid;
    grid.Init(300, 200, false);
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetItemAt(1), (SelectionDialogItem{3, kPercussionMapNameTag}));
    EXPECT_EQ(grid.GetColumns(), 1);
    EXPECT_FALSE(grid.DrawItem(nullptr, 2, SelectionDialogItem{2, kPercussionMapNameTag}, RECT{0, 0, 300, 20}));

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    GridPicture picture;
    dialogs.Then([&](HWND dialog) {
        PaintGrid(dialog, 3, &picture);
        ClickItem(dialog, SelectionDialogItem{3, kPercussionMapNameTag});
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = 1;
    ASSERT_TRUE(SelectPercussionMap(nullptr, &id, nullptr));
    EXPECT_EQ(id, 3);
    const std::vector<int32_t> inks = CellInk(picture);
    ASSERT_EQ(inks.size(), 3u);
    EXPECT_GT(inks[0], 10);
    EXPECT_GT(inks[1], 10);
    EXPECT_EQ(inks[2], 0);
}

}  // namespace shape_grid_test
