// The instrument list window's layout and contents: whole rows at any
// height, the columns of each view across the list, the mapping of list rows
// to staves and their entries, the users of each instrument and the texts
// of the cells; and the message of a value out of its range.
#include "stv/mixer/instrument_list_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../../support/screen_surface.h"
#include "../../velmar/mixer/mixer_model_document.h"
#include "mfc/afxwin.h"
#include "stv/mixer/instrument_dialog.h"
#include "stv/mixer/instrument_table.h"
#include "stv/mixer/range_error.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace instrument_list_window_test {

namespace {

// A window with the measurements its template would give.
class MeasuredList : public UInstrumentListWindow {
public:
    // The layout tests make no window, so the template's three measurements are set by hand here.
    // The exact heights those tests expect are added up from them: two margins of 8, 64 for the
    // buttons and 20 for the headers.
    MeasuredList()
    {
        margin = 8;
        headerHeight = 20;
        buttonAreaHeight = 64;
    }
};

// Expected texts are read from the string resources instead of being spelled out, so the tests
// hold whatever wording the resources carry. The fixtures load the resource library before they
// call this.
std::string String(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

// One expected column: its index and its left and right edge in list pixels. The right edge of a
// column is the left edge of the next one.
struct Extent {
    int32_t column;
    int16_t left;
    int16_t right;
};

// Checks both directions: each listed column has exactly the given edges, and a column left out of
// the list must be invisible. A column that a view places by mistake therefore fails here without
// being named. The array is taken by reference with its full size, so a shorter one does not
// compile.
void ExpectColumns(const InstrumentListColumn (&columns)[kInstrumentListColumnCount],
                   std::initializer_list<Extent> extents, const char* what)
{
    bool placed[kInstrumentListColumnCount] = {};
    for (const Extent& e : extents) {
        EXPECT_EQ(columns[e.column].left, e.left) << what << " column " << e.column;
        EXPECT_EQ(columns[e.column].right, e.right) << what << " column " << e.column;
        placed[e.column] = true;
    }
    for (int32_t c = 0; c < kInstrumentListColumnCount; ++c) {
        if (!placed[c]) {
            EXPECT_FALSE(columns[c].IsVisible()) << what << " column " << c;
        }
    }
}

}  // namespace

// Tries heights from 0 to 900 in steps of 7, so the remainders against the row height vary. The
// list part must be a multiple of the row height, and the window part must add the same fixed
// surroundings at each height.
TEST(InstrumentListLayout, AnyWindowHeightLeavesWholeRowsAndNeverFewerThanFour)
{
    MeasuredList window;
    const InstrumentListMetrics& m = window.GetMetrics();
    // The remainders below divide by the row height, so the test stops here if the metrics were
    // not measured.
    ASSERT_GT(m.rowHeight, 2);
    EXPECT_EQ(m.minimumListHeight, 4 * m.rowHeight);
    // What the window needs besides the list: both margins, the button area, the header, the
    // list's frame and a gap of 3 pixels between the list and the buttons. That comes to 103 plus
    // the frame.
    const int32_t fixed = 2 * 8 + 64 + 20 + m.verticalFrame + 3;
    for (int32_t requested = 0; requested <= 900; requested += 7) {
        const int32_t list = window.ListHeightFor(requested);
        EXPECT_EQ(list % m.rowHeight, 0) << requested;
        EXPECT_GE(list, 4 * m.rowHeight) << requested;
        const int32_t height = window.WindowHeightFor(requested);
        EXPECT_EQ(height, list + fixed) << requested;
        // Fitting must be idempotent. If a fitted height were fitted to something else, the window
        // would change again each time its own size was applied.
        EXPECT_EQ(window.WindowHeightFor(height), height) << "a fitted height stays " << requested;
        // Rounding down holds only from four rows upward; below that the minimum wins and the
        // result may exceed the request. With rows of 16 and no frame, a request of 203 leaves 100
        // for the list, so 96 is used: the height is 199, and one more row would pass 203.
        if (requested >= fixed + 4 * m.rowHeight) {
            EXPECT_LE(height, requested) << "rounded down";
            EXPECT_GT(height + m.rowHeight, requested) << "by less than a row";
        }
    }
}

// Some columns keep their width and the others share what is left. In the staff view columns 1, 2
// and 5 take 24 each and 4, 6, 10 and 11 take 56 each, 296 of the 500 pixels; columns 0, 3 and 9
// share the remaining 204 as 45, 45 and 114. With several channels, column 7 takes 56 more and the
// same three share 148 as 31, 31 and 86.
TEST(InstrumentListLayout, EachViewPlacesItsColumnsAcrossTheList)
{
    InstrumentListColumn columns[kInstrumentListColumnCount];
    UInstrumentListWindow::LayOutColumns(kInstrumentListStaffView, false, 500, columns);
    ExpectColumns(columns,
                  {{0, 0, 45}, {1, 45, 69}, {2, 69, 93}, {10, 93, 149}, {11, 149, 205}, {3, 205, 250},
                   {4, 250, 306}, {5, 306, 330}, {6, 330, 386}, {9, 386, 500}},
                  "staff view");
    UInstrumentListWindow::LayOutColumns(kInstrumentListStaffView, true, 500, columns);
    ExpectColumns(columns,
                  {{7, 0, 56}, {0, 56, 87}, {1, 87, 111}, {2, 111, 135}, {10, 135, 191}, {11, 191, 247},
                   {3, 247, 278}, {4, 278, 334}, {5, 334, 358}, {6, 358, 414}, {9, 414, 500}},
                  "multi-channel staff view");
    UInstrumentListWindow::LayOutColumns(kInstrumentListInstrumentView, false, 500, columns);
    // Here column 0 comes last and takes the rest up to 500. Column 16 lies on the same pixels as
    // column 3, so the columns of this view do not all stand side by side.
    ExpectColumns(columns,
                  {{3, 0, 51}, {4, 51, 107}, {5, 107, 131}, {6, 131, 187}, {9, 187, 238}, {0, 238, 500},
                   {16, 0, 51}},
                  "instrument view");
    // The same array is laid out again after the instrument view, so a column that only that view
    // places must be taken out. Stale edges would leave it visible in the staff view.
    UInstrumentListWindow::LayOutColumns(kInstrumentListStaffView, false, 500, columns);
    EXPECT_FALSE(columns[kListColumnRecordInput].IsVisible()) << "back from the instrument view";
    EXPECT_EQ(columns[kListColumnMute].right, 69);
}

// The mapping is plain arithmetic on the row count and the expanded flags, so neither a created
// window nor an instrument table is needed. An expanded staff adds six entry rows below its own:
// three staves with the first expanded give 3 + 6 = 9 list rows.
TEST(InstrumentListViewRows, ListRowsMapToStavesAndTheirEntries)
{
    UInstrumentListWindow window;
    window.SetRows(3, nullptr);
    EXPECT_EQ(window.CountStaffViewRows(), 3);
    window.SetExpanded(0, true);
    EXPECT_EQ(window.CountStaffViewRows(), 9);
    struct Case {
        int32_t listRow;
        int16_t modelRow;
        int16_t entry;
    };
    // Entry -1 stands for the staff's own row. With staff row 0 expanded, list row 0 is the staff,
    // rows 1 to 6 are its entries 0 to 5, and the next staff starts at row 7.
    const Case cases[] = {{0, 0, -1}, {1, 0, 0}, {3, 0, 2}, {6, 0, 5}, {7, 1, -1}, {8, 2, -1}};
    for (const Case& c : cases) {
        // -9 is neither a row nor an entry nor the -1 of a staff row, so a mapping that leaves its
        // outputs unwritten is caught.
        int16_t row = -9;
        int16_t entry = -9;
        window.StaffViewRowToModel(c.listRow, &row, &entry);
        EXPECT_EQ(row, c.modelRow) << c.listRow;
        EXPECT_EQ(entry, c.entry) << c.listRow;
    }
    // One row for staff 0 and its six entries come before model row 1, hence 7.
    EXPECT_EQ(window.ModelRowToStaffViewRow(1), 7);
    EXPECT_EQ(window.ModelRowToStaffViewRow(2), 8);
    window.SetExpanded(2, true);
    EXPECT_EQ(window.CountStaffViewRows(), 15);
    // Setting the rows again, even to the same count, drops the expanded flags. Code that rebuilds
    // the list must not expect a staff to stay open.
    window.SetRows(3, nullptr);
    EXPECT_FALSE(window.IsExpanded(0)) << "every build starts collapsed";
}

// Values are hundredths of a decibel: -1250 reads -12.5 with its trailing zero dropped. -14400 is
// the lowest value with a number, and -14401 already reads -inf. The case of -5 guards the sign,
// which is lost if the whole part, 0, is written on its own.
TEST(InstrumentListCells, AudioVolumesShowInDecibels)
{
    struct Case {
        int16_t value;
        const char* text;
    };
    const Case cases[] = {{-32768, "-inf"}, {-14401, "-inf"}, {-14400, "-144"}, {-1250, "-12.5"},
                          {602, "6.02"},    {0, "0"},         {-5, "-0.05"}};
    for (const Case& c : cases) {
        char text[16] = {};
        UInstrumentListWindow::FormatAudioVolume(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

// A stored document of three model rows: row 0 is staff 1, row 1 is staff 2 and row 2 is the audio
// track on staff 9. The tests address rows by these indexes. The window here is never created;
// only its texts and counts are asked for, with an instrument table made separately.
class InstrumentListContents : public mixer_model_test::MixerModelDocument {
protected:
    void SetUp() override
    {
        MixerModelDocument::SetUp();
        // Needed before any String() call and before the cell texts, which take their labels from
        // the resources.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // Staff 1 plays instrument 0 throughout, staff 2 alternates 0 and 1,
        // staff 9 is an audio track; instrument 2 has no user.
        AddSlot(1, kInstSlotStaff);
        AddSlot(2, kInstSlotStaff);
        AddSlot(9, kInstSlotNonStaff);
        NameStaff(1, "Cornet");
        NameStaff(2, "Tuba");
        NameStaff(9, "Ambience");
        StoreInstrument(0, 4, "Brass");
        StoreInstrument(1, 6, "Low brass");
        StoreInstrument(2, 9, "Spare");
        StoreStaffSpec(1, {0});
        // The two instruments repeat over the staff's six entries: entries 0, 2 and 4 play
        // instrument 0, and entries 1, 3 and 5 play instrument 1. The user counts in the tests
        // follow from this.
        StoreStaffSpec(2, {0, 1});
        SC_AudioPlaySpec track;
        track.volume = -1250;
        track.pan = 10;
        ASSERT_TRUE(track.Save(9));
        // The rebuild comes after all the records are stored, since the model's rows are made from
        // them here; the window then takes its row count from the model.
        ASSERT_TRUE(Model().Rebuild(0));
        ASSERT_EQ(Model().GetRowCount(), 3);
        table = InstrumentTable::Create(parent, 901);
        ASSERT_NE(table, nullptr);
        window.SetRows(Model().GetRowCount(), table);
    }
    void TearDown() override
    {
        // The window lets go of the table before the table is deleted, and the table's own
        // teardown runs while the parent window still exists. Keep this order.
        window.SetRows(0, nullptr);
        if (table) {
            table->Destroy();
            delete table;
        }
        DestroyWindow(parent);
        MixerModelDocument::TearDown();
    }
    // Asks for a cell as the staff view writes it. Entry -1 is the staff's own row, 0 to 5 are its
    // entries; italic, when given, receives whether the text is drawn slanted.
    std::string Cell(int16_t row, int16_t entry, int32_t column, bool* italic = nullptr) const
    {
        char text[128] = {};
        window.GetStaffCellText(row, entry, column, text, sizeof text, italic);
        return text;
    }
    // Tests name instruments by their number in the score, while the table is addressed by
    // position. The position is looked up each time instead of assuming that the two agree.
    int32_t IndexOf(int16_t instrument) const { return table->IndexOf(instrument); }

    HWND parent = nullptr;
    InstrumentTable* table = nullptr;
    UInstrumentListWindow window;
};

TEST_F(InstrumentListContents, AStaffOfOneInstrumentShowsItsNameChannelBankAndProgram)
{
    // Starts as true so that the check below proves the flag was cleared, not merely left alone.
    // The mixed test starts it as false for the same reason.
    bool italic = true;
    EXPECT_EQ(Cell(0, -1, kListColumnName), "Cornet");
    EXPECT_EQ(Cell(0, -1, kListColumnInstrument, &italic), "Brass");
    EXPECT_FALSE(italic);
    EXPECT_EQ(Cell(0, -1, kListColumnChannel), "5") << "channel 4 shows one higher";
    EXPECT_EQ(Cell(0, -1, kListColumnBank), String(kNoValueString)) << "a plain program change";
    // Programs, like channels, are stored from 0 and shown from 1. The patch name string is 8000
    // plus the stored program, so program 0 gives 8000 itself.
    EXPECT_EQ(Cell(0, -1, kListColumnProgram), "1");
    EXPECT_EQ(Cell(0, -1, kListColumnPatchName), String(8000));
    EXPECT_EQ(Cell(0, 2, kListColumnName), String(kEntryLabelFirstString + 2));
    EXPECT_EQ(Cell(1, 1, kListColumnInstrument), "Low brass") << "an entry shows its own instrument";
    EXPECT_EQ(Cell(1, 1, kListColumnChannel), "7");
}

// Staff 2 has no single instrument, so the cells that depend on one show a mixed text rather than
// the values of its first entry. Only the staff's own row is affected; its entries keep their own
// texts.
TEST_F(InstrumentListContents, AStaffOfMixedInstrumentsShowsTheMixedTextsAndItalics)
{
    bool italic = false;
    EXPECT_EQ(Cell(1, -1, kListColumnInstrument, &italic), String(kMixedInstrumentString));
    EXPECT_TRUE(italic);
    for (int32_t column : {kListColumnChannel, kListColumnBank, kListColumnProgram, kListColumnPatchName,
                           kListColumnVolume, kListColumnPan}) {
        EXPECT_EQ(Cell(1, -1, column), String(kMixedValueString)) << column;
    }
}

// An audio row takes its volume from the track's own spec: -1250 hundredths show as -12.5. The
// instrument and channel cells stay empty, which differs from the mixed and no-value texts of
// staff rows.
TEST_F(InstrumentListContents, AnAudioRowShowsItsVolumeInDecibelsAndNoInstrument)
{
    EXPECT_EQ(Cell(2, -1, kListColumnName), "Ambience");
    EXPECT_EQ(Cell(2, -1, kListColumnVolume), "-12.5");
    EXPECT_EQ(Cell(2, -1, kListColumnPan), "10");
    EXPECT_EQ(Cell(2, -1, kListColumnInstrument), "");
    EXPECT_EQ(Cell(2, -1, kListColumnChannel), "");
}

// A staff of one instrument counts as a single user, a mixed staff as one user per entry.
// Instrument 0 has staff 1 and entries 0, 2 and 4 of staff 2, so 1 + 3 = 4; instrument 1 has the
// other three entries.
TEST_F(InstrumentListContents, UsersAreCountedPerStaffOrPerEntryAndFoundInScoreOrder)
{
    window.CountUsers();
    EXPECT_EQ(table->GetUsers(IndexOf(0)), 4) << "staff 1 once, three entries of staff 2";
    EXPECT_EQ(table->GetUsers(IndexOf(1)), 3);
    EXPECT_EQ(table->GetUsers(IndexOf(2)), 0);
    struct Case {
        int16_t instrument;
        int32_t k;
        bool found;
        int16_t row;
        int16_t entry;
    };
    // For instrument 0, user 0 is the whole of staff 1, reported as entry -1, and users 1, 2 and 3
    // are entries 0, 2 and 4 of staff 2. User 4 is one past the end and must not be found; neither
    // is user 0 of an instrument without users.
    const Case cases[] = {{0, 0, true, 0, -1}, {0, 1, true, 1, 0}, {0, 3, true, 1, 4}, {0, 4, false, 0, 0},
                          {1, 0, true, 1, 1},  {1, 2, true, 1, 5}, {2, 0, false, 0, 0}};
    for (const Case& c : cases) {
        int16_t row = -9;
        int16_t entry = -9;
        EXPECT_EQ(window.FindUser(IndexOf(c.instrument), c.k, &row, &entry), c.found) << c.instrument << " " << c.k;
        // The outputs are compared only when a user was found; nothing is promised about them
        // otherwise.
        if (c.found) {
            EXPECT_EQ(row, c.row) << c.instrument << " " << c.k;
            EXPECT_EQ(entry, c.entry) << c.instrument << " " << c.k;
        }
    }
}

// Staff 2 is stored again with instrument 0 alone, which takes instrument 1 from three users to
// none. Counting the users again must also close its expanded row, or the list would keep lines
// for users that are gone.
TEST_F(InstrumentListContents, AnExpandedInstrumentLeftWithOneUserCollapses)
{
    window.CountUsers();
    table->SetExpanded(IndexOf(1), true);
    const int32_t expandedRows = table->CountRows();
    StoreStaffSpec(2, {0});
    // The stored spec reaches the counts in two steps: the rebuild reads it into the model, then
    // CountUsers reads the model.
    ASSERT_TRUE(Model().Rebuild(0));
    window.CountUsers();
    EXPECT_EQ(table->GetUsers(IndexOf(1)), 0);
    EXPECT_FALSE(table->IsExpanded(IndexOf(1)));
    EXPECT_LT(table->CountRows(), expandedRows) << "no lines for users it no longer has";
}

// Adds a second window, this one created from its template and shown, with its own instrument
// table. It is the listener of the model, so changes made through Model() reach it as notices.
// Tests from here on act on this window; the inherited one is only used for texts and counts.
class InstrumentListOnScreen : public InstrumentListContents {
protected:
    void SetUp() override
    {
        InstrumentListContents::SetUp();
        ASSERT_TRUE(shown.Create());
        ASSERT_NE(shown.GetWindow(), nullptr);
        ASSERT_TRUE(shown.Build());
        SetInstrumentListListener(&shown);
        shown.ShowWindow(SW_SHOW);
        // Paints at once, so that the pixels can be read without a message loop.
        UpdateWindow(shown.GetList());
    }
    void TearDown() override
    {
        // The listener is removed first: the document is torn down next, and the window itself
        // lives on as a member until after that.
        SetInstrumentListListener(nullptr);
        InstrumentListContents::TearDown();
    }
    // The centre of a cell of the list, in list client pixels.
    POINT Centre(int32_t listRow, int32_t column) const
    {
        const RECT cell = shown.CellRect(listRow, column);
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    uint32_t ListPixel(POINT at, int dx = 0, int dy = 0) const
    {
        return WindowPixel(shown.GetList(), at.x + dx, at.y + dy, 0xDEADBE);
    }

    UInstrumentListWindow shown;
};

TEST_F(InstrumentListOnScreen, TheListShowsOneRowPerModelRowWithItsLinesAndIcons)
{
    EXPECT_EQ(SendMessageA(shown.GetList(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(shown.GetList(), LB_GETITEMHEIGHT, 0, 0), shown.GetMetrics().rowHeight);
    const POINT mute = Centre(0, kListColumnMute);
    EXPECT_EQ(ListPixel(mute), 0xFFFFFFu) << "an audible staff: the empty square";
    const RECT muteCell = shown.CellRect(0, kListColumnMute);
    // The icon is 11 pixels wide and centred, so its left edge is half of left + right - 11. In a
    // cell from 45 to 69 that is pixel 51.
    EXPECT_EQ(ListPixel(POINT{(muteCell.left + muteCell.right - 11) / 2, mute.y}), 0x000000u)
        << "its black edge, the 11-pixel icon centred in the cell";
    const InstrumentListColumn& solo = shown.GetColumn(kListColumnSolo);
    // The line that separates two columns is the last pixel of the column on the left, one before
    // the next column's left edge.
    EXPECT_EQ(ListPixel(POINT{solo.left - 1, mute.y}), 0x808080u) << "the gray column line";
    const RECT nameCell = shown.CellRect(0, kListColumnName);
    EXPECT_EQ(ListPixel(POINT{nameCell.left + shown.GetMetrics().expandBoxWidth / 2, nameCell.top}),
              0x808080u)
        << "the expand arrow's frame";
    // Looks for the first pixel that is not white, to avoid depending on the font. It starts after
    // the indent, which keeps the expand arrow out, and leaves out the cell's last pixel row.
    bool ink = false;
    for (int x = nameCell.left + shown.GetMetrics().nameIndent; x < nameCell.right && !ink; ++x)
        for (int y = nameCell.top; y < nameCell.bottom - 1 && !ink; ++y)
            ink = ListPixel(POINT{x, y}) != 0xFFFFFFu;
    EXPECT_TRUE(ink) << "the staff's name is written";
}

// The mute is set on the model and the window is not called. UpdateWindow paints only what has
// been invalidated, so the square turns black only if the notice reached the window and marked the
// cell.
TEST_F(InstrumentListOnScreen, AMuteNoticeOfTheModelRepaintsThatCell)
{
    Model().SetRowMuted(1, true);
    UpdateWindow(shown.GetList());
    EXPECT_EQ(ListPixel(Centre(1, kListColumnMute)), 0x000000u) << "the filled square";
    EXPECT_EQ(ListPixel(Centre(0, kListColumnMute)), 0xFFFFFFu) << "the other staff stays audible";
    EXPECT_EQ(ListPixel(Centre(1, kListColumnSolo)), 0xFFFFFFu);
}

// Height 0 checks the minimum of four rows; the other heights check the rounding. After each
// change the button area must sit 3 pixels below the list, the same gap that is part of the fixed
// height.
TEST_F(InstrumentListOnScreen, ResizingKeepsWholeRowsAndTheCloseCommandOnlyHides)
{
    HWND window = shown.GetWindow();
    RECT frame{};
    GetWindowRect(window, &frame);
    const int32_t row = shown.GetMetrics().rowHeight;
    for (int32_t height : {0, 200, 377, 451, 610}) {
        SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left, height, SWP_NOZORDER);
        RECT list{};
        GetClientRect(shown.GetList(), &list);
        EXPECT_EQ(list.bottom % row, 0) << height;
        EXPECT_GE(list.bottom, 4 * row) << height;
        RECT area{};
        RECT listRect{};
        GetDlgItemClientRect(window, kInstrumentListButtonArea, &area);
        GetDlgItemClientRect(window, kInstrumentListBox, &listRect);
        EXPECT_EQ(area.top, listRect.bottom + 3) << "the buttons follow the list " << height;
    }
    // 0xF060 is SC_CLOSE, the system menu's close command. The window must survive it, since it is
    // shown again later with its contents; only its visibility and the shown flag change.
    SendMessageA(window, WM_SYSCOMMAND, 0xF060, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(shown.IsVisible());
    EXPECT_FALSE(UInstrumentListWindow::IsShownFlagSet());
}

TEST_F(InstrumentListOnScreen, TheButtonsMuteAllAndSwitchToTheInstrumentView)
{
    HWND window = shown.GetWindow();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 105))) << "no cell is being edited";
    // The button's own style bit is read, because IsWindowVisible would also depend on the windows
    // around it.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(window, 106), GWL_STYLE) & WS_VISIBLE, 0) << "hidden at every build";
    EXPECT_EQ(IsDlgButtonChecked(window, 108), UINT(BST_CHECKED));
    // The commands are sent as the buttons would send them: 101 mutes the staves, 102 makes them
    // audible again, and 108 and 109 choose the staff and instrument views.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), LPARAM(GetDlgItem(window, 101)));
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateMuted);
    EXPECT_EQ(Model().GetRowMuteState(1), kMuteStateMuted);
    UpdateWindow(shown.GetList());
    EXPECT_EQ(ListPixel(Centre(0, kListColumnMute)), 0x000000u);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), LPARAM(GetDlgItem(window, 102)));
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateAudible);

    SendMessageA(window, WM_COMMAND, MAKEWPARAM(109, BN_CLICKED), LPARAM(GetDlgItem(window, 109)));
    EXPECT_EQ(shown.GetView(), kInstrumentListInstrumentView);
    EXPECT_EQ(IsDlgButtonChecked(window, 109), UINT(BST_CHECKED));
    // In the instrument view the rows come from the instrument table, so the list's count is
    // compared with the table and no longer with the model's rows.
    EXPECT_EQ(SendMessageA(shown.GetList(), LB_GETCOUNT, 0, 0), shown.GetInstruments()->CountRows());
    EXPECT_FALSE(shown.GetColumn(kListColumnMute).IsVisible());
    RECT header{};
    RECT list{};
    GetDlgItemClientRect(window, kInstrumentListFirstHeader + kListColumnName, &header);
    GetDlgItemClientRect(window, kInstrumentListBox, &list);
    EXPECT_EQ(header.right, list.right) << "the users' header reaches the list's right edge";
    EXPECT_EQ(header.left, list.left + shown.GetColumn(kListColumnName).left);

    // A pixel just inside the top right corner of the cell: white before the selection and black
    // after it, while the same height in the channel column stays white.
    const RECT nameCell = shown.CellRect(0, kListColumnInstrument);
    const POINT blank{nameCell.right - 2, nameCell.top + 2};
    EXPECT_EQ(ListPixel(blank), 0xFFFFFFu);
    SendMessageA(shown.GetList(), LB_SETCURSEL, 0, 0);
    InvalidateRect(shown.GetList(), nullptr, FALSE);
    UpdateWindow(shown.GetList());
    EXPECT_EQ(ListPixel(blank), 0x000000u) << "the selected instrument's name cell is inverted";
    EXPECT_EQ(ListPixel(POINT{shown.GetColumn(kListColumnChannel).right - 2, blank.y}), 0xFFFFFFu)
        << "only that cell";
}


// Digits beyond the hundredths are cut, not rounded: 1.159 gives 115 and -12.345 gives -1234.
// Anything below -144, a lone minus or a minus with the start of "inf" gives -32768, the value for
// silence. 6.02 is the highest accepted text.
TEST(InstrumentListTyping, DecibelTextsReadAsHundredthsCutTowardZero)
{
    struct Case {
        const char* text;
        bool accepted;
        int16_t value;
    };
    const Case cases[] = {
        {"-i", true, -32768},    {"-Inf", true, -32768},  {"-", true, -32768},   {"-200", true, -32768},
        {"6.02", true, 602},     {"1.159", true, 115},    {"-12.345", true, -1234}, {"0", true, 0},
        {"-144", true, -14400},  {"6.03", false, 0},      {"1000", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 1, which is none of the expected values, so an accepted text that writes no
        // value fails.
        int16_t value = 1;
        EXPECT_EQ(UInstrumentListWindow::ReadDecibelText(c.text, &value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Message boxes go to a log shared by the whole process, so it is emptied after the windows are
// built and again at the end. Each test then sees only the messages it caused.
class InstrumentListEditing : public InstrumentListOnScreen {
protected:
    void SetUp() override
    {
        InstrumentListOnScreen::SetUp();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        StvClearMessageBoxLog();
        InstrumentListOnScreen::TearDown();
    }
    // Types a text into a fresh edit of the cell and ends the edit as a
    // click elsewhere would; answers whether the edit ended.
    bool Type(int32_t listRow, int32_t column, const char* text)
    {
        // When an edit is still open, the row and column are ignored and the text goes into the
        // open field. After a refused text, a test must either type into the same cell or end the
        // edit before it turns to another.
        if (!shown.IsEditing()) {
            EXPECT_TRUE(shown.BeginEdit(listRow, column)) << listRow << " " << column;
        }
        SetWindowTextA(shown.GetEditField(), text);
        // The first argument says whether an invalid text may be dropped to end the edit, the
        // second whether the text is applied. With false and true a refused text leaves the field
        // open, and the answer is false.
        return shown.EndEdit(false, true);
    }
    // Reading a message also empties the log, so a second call gives an empty text unless a new
    // box was shown. Tests rely on this to prove that no message appeared.
    static std::string LastMessage()
    {
        StvMessageBoxRecord box{};
        const int count = StvMessageBoxLogCount();
        if (count == 0 || !StvGetMessageBoxLog(count - 1, &box))
            return "";
        StvClearMessageBoxLog();
        return box.text;
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(shown.GetWindow(), id)) != FALSE; }
};

TEST_F(InstrumentListEditing, AnAudioVolumeTakesDecibelsAndRefusesMoreThanSixPointZeroTwo)
{
    ASSERT_TRUE(shown.BeginEdit(2, kListColumnVolume));
    char text[32] = {};
    GetWindowTextA(shown.GetEditField(), text, sizeof text);
    EXPECT_STREQ(text, "-12.5") << "the field starts with the shown value";
    // The first text goes into the edit opened above. The later ones open a new edit whenever the
    // previous one ended, and 6.03 leaves its own open.
    EXPECT_TRUE(Type(2, kListColumnVolume, "-i"));
    EXPECT_EQ(Model().GetRowVolume(2), -32768);
    EXPECT_TRUE(Type(2, kListColumnVolume, "1.159"));
    EXPECT_EQ(Model().GetRowVolume(2), 115);
    EXPECT_FALSE(Type(2, kListColumnVolume, "6.03"));
    EXPECT_EQ(LastMessage(), String(7317));
    EXPECT_TRUE(shown.IsEditing()) << "kept open for correction";
    EXPECT_EQ(Model().GetRowVolume(2), 115);
    EXPECT_TRUE(shown.EndEdit(true, true)) << "an invalid text is dropped on request";
    EXPECT_FALSE(shown.IsEditing());
    EXPECT_EQ(Model().GetRowVolume(2), 115);
}

TEST_F(InstrumentListEditing, AChannelOutsideOneTo128ShowsTheRangeAndKeepsTheFieldOpen)
{
    // The expected message is built from the same resource format the window uses, with the limits
    // as texts. Both refused values, one below the range and one above it, must give the same
    // message.
    char expected[256] = {};
    std::snprintf(expected, sizeof expected, String(kRangeMessageString).c_str(),
                  String(kRangeChannelLabelString).c_str(), "1", "128");
    for (const char* refused : {"0", "129"}) {
        EXPECT_FALSE(Type(0, kListColumnChannel, refused)) << refused;
        EXPECT_EQ(LastMessage(), expected) << refused;
        EXPECT_TRUE(shown.IsEditing()) << refused;
        EXPECT_NE(shown.GetEditField(), nullptr);
    }
    EXPECT_EQ(Model().GetInstrumentChannel(0), 4);
    EXPECT_TRUE(Type(0, kListColumnChannel, "12"));
    EXPECT_EQ(Model().GetInstrumentChannel(0), 11) << "typed from 1, kept from 0";
}

// Names are compared without regard to case, and an empty name has a message of its own. The
// instrument's own name is left out of the comparison; otherwise changing only its letters would
// be refused. The name is kept as typed.
TEST_F(InstrumentListEditing, ARenameToAnotherInstrumentsNameInOtherLettersIsRefused)
{
    EXPECT_FALSE(Type(0, kListColumnInstrument, "LOW BRASS"));
    EXPECT_EQ(LastMessage(), String(7283));
    EXPECT_FALSE(Type(0, kListColumnInstrument, ""));
    EXPECT_EQ(LastMessage(), String(7282));
    EXPECT_TRUE(Type(0, kListColumnInstrument, "BRASS")) << "its own name in other letters";
    EXPECT_EQ(LastMessage(), "");
    char name[kInstrumentNameBytes] = {};
    shown.GetInstruments()->GetName(shown.GetInstruments()->IndexOf(0), name);
    EXPECT_STREQ(name, "BRASS");
}

TEST_F(InstrumentListEditing, TypedProgramsAndControllersGoToTheInstrumentAndItsChannel)
{
    EXPECT_TRUE(Type(0, kListColumnProgram, "20"));
    PatchSpec patch{};
    Model().GetInstrumentPatch(0, &patch);
    // Typed from 1 and kept from 0, so 20 is stored as 19 and 129 is refused.
    EXPECT_EQ(patch.GetProgram(), 19);
    EXPECT_FALSE(Type(0, kListColumnProgram, "129"));
    EXPECT_EQ(LastMessage(), String(7281));
    // Drops the refused program. Without this the next Type would find the field still open and
    // put the volume's 80 into the program cell.
    shown.EndEdit(true, false);
    EXPECT_TRUE(Type(0, kListColumnVolume, "80"));
    // The volume belongs to the channel, not to the staff: row 0 plays instrument 0 on channel 4,
    // and that is where the typed value arrives.
    EXPECT_EQ(Model().GetChannelVolume(4), 80);
    EXPECT_FALSE(Type(0, kListColumnPan, "128"));
    EXPECT_NE(LastMessage().find("127"), std::string::npos);
    shown.EndEdit(true, false);
    EXPECT_FALSE(shown.BeginEdit(1, kListColumnVolume)) << "a staff of mixed instruments has no one channel";
    EXPECT_FALSE(shown.BeginEdit(2, kListColumnInstrument)) << "an audio row has no instrument";
}

// A button's command first tries to end the open edit. While the text is refused the command is
// not carried out at all; once the text is valid, the same click applies the edit, 3 becoming
// channel 2, and then mutes.
TEST_F(InstrumentListEditing, ARefusedTextDropsTheCommandThatWouldEndIt)
{
    EXPECT_FALSE(Type(0, kListColumnChannel, "0"));
    // Called only to empty the log of the refusal's message.
    LastMessage();
    HWND window = shown.GetWindow();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), LPARAM(GetDlgItem(window, 101)));
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateAudible) << "the command was dropped";
    EXPECT_TRUE(shown.IsEditing());
    SetWindowTextA(shown.GetEditField(), "3");
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), LPARAM(GetDlgItem(window, 101)));
    EXPECT_FALSE(shown.IsEditing());
    EXPECT_EQ(Model().GetInstrumentChannel(0), 2);
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateMuted);
}

// Button 105 needs both an edited cell that leads to an instrument and stopped playback; button
// 110 only needs the playback stopped. The edit itself survives a change of the playback state, so
// 105 comes back when it stops.
TEST_F(InstrumentListEditing, TheButtonsFollowTheEditedCellAndThePlayback)
{
    EXPECT_FALSE(Enabled(105));
    EXPECT_TRUE(Enabled(110));
    ASSERT_TRUE(shown.BeginEdit(0, kListColumnChannel));
    EXPECT_TRUE(Enabled(105)) << "an instrument cell of a staff row";
    shown.SetPlaying(true);
    EXPECT_FALSE(Enabled(105));
    EXPECT_FALSE(Enabled(110));
    shown.SetPlaying(false);
    EXPECT_TRUE(Enabled(105));
    EXPECT_TRUE(shown.EndEdit(true, false));
    EXPECT_FALSE(Enabled(105));
    EXPECT_EQ(Model().GetInstrumentChannel(0), 4) << "an edit ended without applying changes nothing";
}

TEST_F(InstrumentListEditing, ClicksToggleMuteExpandStavesAndStartTyping)
{
    HWND list = shown.GetList();
    auto click = [&](int32_t row, int32_t column, int dx = 0) {
        const POINT at = Centre(row, column);
        SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x + dx, at.y));
    };
    click(0, kListColumnMute);
    EXPECT_EQ(Model().GetRowMuteState(0), kMuteStateMuted);
    UpdateWindow(list);
    EXPECT_EQ(ListPixel(Centre(0, kListColumnMute)), 0x000000u);

    click(2, kListColumnInstrument);
    EXPECT_FALSE(shown.IsEditing()) << "an audio row's instrument cell does nothing";
    click(2, kListColumnVolume);
    EXPECT_TRUE(shown.IsEditing()) << "an audio row's volume is typed";
    EXPECT_EQ(shown.GetEditColumn(), kListColumnVolume);
    EXPECT_EQ(GetFocus(), shown.GetEditField());

    // The middle of the expand box at the left of the name cell. A click there closes the open
    // volume edit and still expands the staff in the same step; a second click collapses it.
    const RECT name = shown.CellRect(0, kListColumnName);
    const int32_t boxCentre = name.left + shown.GetMetrics().expandBoxWidth / 2;
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(boxCentre, (name.top + name.bottom) / 2));
    EXPECT_FALSE(shown.IsEditing()) << "the click ended the edit";
    EXPECT_TRUE(shown.IsExpanded(0));
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3 + kEntriesPerStaffRow);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(boxCentre, (name.top + name.bottom) / 2));
    EXPECT_FALSE(shown.IsExpanded(0));
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
}

// Playback does not block typing as a whole: the channel cell ignores the click, while the program
// cell opens its field as usual.
TEST_F(InstrumentListEditing, WhilePlayingTheChannelCellIgnoresClicksAndTheProgramIsTyped)
{
    shown.SetPlaying(true);
    HWND list = shown.GetList();
    POINT at = Centre(0, kListColumnChannel);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(shown.IsEditing());
    at = Centre(0, kListColumnProgram);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(shown.IsEditing());
    EXPECT_EQ(shown.GetEditColumn(), kListColumnProgram);
}

namespace {

// What the running test wants done with the instrument dialog. The dialog driver is a plain
// function without captures, so the step has to be kept where that function can reach it.
std::function<void(HWND)> g_instrumentDialogStep;

// Called for a modal dialog in place of a person. Without a step it cancels, so a test that sets
// none never waits in a dialog's loop and changes nothing.
void DriveInstrumentDialog(HWND dialog, int, void*)
{
    if (g_instrumentDialogStep)
        g_instrumentDialogStep(dialog);
    else
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

}  // namespace

// Drives the instrument dialog from code. The module that MFC takes resources from is set to the
// resource library while a test runs, and the previous one is put back.
class InstrumentListDialogs : public InstrumentListEditing {
protected:
    void SetUp() override
    {
        InstrumentListEditing::SetUp();
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveInstrumentDialog, nullptr);
    }
    void TearDown() override
    {
        // The driver goes before the step is cleared. The steps refer to local variables of the
        // test body, which no longer exist here, so none may run from now on.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_instrumentDialogStep = nullptr;
        AfxSetResourceHandle(keptResources);
        InstrumentListEditing::TearDown();
    }
    // Sends the command directly, whether or not the button is enabled. A test can therefore check
    // that the command itself refuses to act, not just that its button is gray.
    void Command(int id)
    {
        HWND window = shown.GetWindow();
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(window, id)));
    }
    HINSTANCE keptResources = nullptr;
};

// The step changes both the name and the channel, and OK must write both: 8 in the dialog is
// channel 7 in the model. The edit is dropped before the dialog opens, so the unsaved field cannot
// overwrite the new channel.
TEST_F(InstrumentListDialogs, TheInstrumentButtonOpensTheEditedRowsInstrumentAndWritesItBack)
{
    std::string shownName;
    g_instrumentDialogStep = [&](HWND dialog) {
        char text[32] = {};
        GetDlgItemTextA(dialog, kInstrumentDialogName, text, sizeof text);
        shownName = text;
        SetDlgItemTextA(dialog, kInstrumentDialogName, "Bright brass");
        SetDlgItemTextA(dialog, kInstrumentDialogChannel, "8");
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    };
    ASSERT_TRUE(shown.BeginEdit(0, kListColumnChannel));
    Command(105);
    EXPECT_EQ(shownName, "Brass");
    EXPECT_FALSE(shown.IsEditing()) << "the edit was dropped first";
    EXPECT_EQ(Model().GetInstrumentChannel(0), 7);
    char name[kInstrumentNameBytes] = {};
    shown.GetInstruments()->GetName(shown.GetInstruments()->IndexOf(0), name);
    EXPECT_STREQ(name, "Bright brass");
}

TEST_F(InstrumentListDialogs, NewMakesAnInstrumentWithTheNumberedDefaultName)
{
    std::string shownName;
    g_instrumentDialogStep = [&](HWND dialog) {
        char text[32] = {};
        GetDlgItemTextA(dialog, kInstrumentDialogName, text, sizeof text);
        shownName = text;
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    };
    SendMessageA(shown.GetWindow(), WM_COMMAND, MAKEWPARAM(109, BN_CLICKED), 0);
    const int32_t before = shown.GetInstruments()->Count();
    Command(106);
    // The number is the count after the addition: with three instruments the proposed name ends in
    // 4.
    EXPECT_EQ(shownName, String(7271) + std::to_string(before + 1));
    EXPECT_EQ(shown.GetInstruments()->Count(), before + 1);
    EXPECT_EQ(SendMessageA(shown.GetList(), LB_GETCOUNT, 0, 0), shown.GetInstruments()->CountRows());

    // "spare" differs from the stored "Spare" only in case, so OK must be refused. The negative
    // result says that no instrument was made.
    g_instrumentDialogStep = [](HWND dialog) {
        SetDlgItemTextA(dialog, kInstrumentDialogName, "spare");
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    };
    EXPECT_LT(shown.NewInstrument(), 0);
    EXPECT_EQ(LastMessage(), String(7283)) << "a used name makes nothing";
    EXPECT_EQ(shown.GetInstruments()->Count(), before + 1);
    shown.SetPlaying(true);
    Command(106);
    EXPECT_EQ(shown.GetInstruments()->Count(), before + 1) << "nothing while playing";
}

TEST_F(InstrumentListDialogs, DeletingAnInstrumentTakesItOutOfEveryStaffInOneUndoableStep)
{
    SendMessageA(shown.GetWindow(), WM_COMMAND, MAKEWPARAM(109, BN_CLICKED), 0);
    const int32_t index = shown.GetInstruments()->IndexOf(0);
    // The edit decides which instrument the button deletes, and it is opened by list row, so the
    // table's position is turned into a row first.
    const int32_t row = shown.GetInstruments()->FirstRowOf(index);
    ASSERT_TRUE(shown.BeginEdit(row, kListColumnInstrument));
    // Marks the history here, so that HistoryIds lists just the steps made by the delete. Exactly
    // one is expected although the instrument and the specs of both staves change.
    MarkHistory();
    Command(107);
    EXPECT_EQ(shown.GetInstruments()->IndexOf(0), -1);
    // -1 means no instrument. Staff 1 loses its only one and staff 2 loses it in its even entries,
    // while entry 1 keeps instrument 1.
    EXPECT_EQ(Model().GetRowInstrument(0), -1);
    EXPECT_EQ(Model().GetEntryInstrument(1, 0), -1);
    EXPECT_EQ(Model().GetEntryInstrument(1, 1), 1) << "the other instrument stays";
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kDeleteInstrumentUndoId});
    EXPECT_EQ(SendMessageA(shown.GetList(), LB_GETCOUNT, 0, 0), shown.GetInstruments()->CountRows());
    EXPECT_TRUE(shown.IsEditing()) << "the next instrument's name is being typed";
}

TEST_F(InstrumentListDialogs, ABankClickOrAControlClickOpensTheRowsInstrument)
{
    int opened = 0;
    g_instrumentDialogStep = [&](HWND dialog) {
        ++opened;
        // Each dialog is counted and cancelled, so the count shows which clicks opened one and the
        // last check shows that nothing was written.
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
    };
    HWND list = shown.GetList();
    POINT at = Centre(0, kListColumnBank);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(opened, 1);
    at = Centre(0, kListColumnChannel);
    SendMessageA(list, WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(shown.IsEditing()) << "a control click does not type";
    at = Centre(1, kListColumnBank);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(opened, 2) << "a staff of mixed instruments has none to open";
    EXPECT_EQ(Model().GetInstrumentChannel(0), 4) << "cancelled: nothing changes";
}

// Popup menus are answered from a script and logged. The script is cleared before and after each
// test, so an unused answer cannot choose an item in another test's menu, and a MIDI binding a
// test attached is taken off again.
class InstrumentListChoosers : public InstrumentListDialogs {
protected:
    void SetUp() override
    {
        InstrumentListDialogs::SetUp();
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        StvClearPopupMenuScript();
        StvMidiBinding::Detach();
        InstrumentListDialogs::TearDown();
    }
    void Click(UINT message, int32_t row, int32_t column, WPARAM keys = 0)
    {
        const POINT at = Centre(row, column);
        SendMessageA(shown.GetList(), message, keys, MAKELPARAM(at.x, at.y));
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, which comes only from a person's choice. The notice is
    // therefore sent by hand, to the list, because the combo is its child.
    void Choose(int item)
    {
        HWND combo = shown.GetInstruments()->GetCombo();
        SendMessageA(combo, CB_SETCURSEL, WPARAM(item), 0);
        SendMessageA(shown.GetList(), WM_COMMAND, MAKEWPARAM(kInstrumentListNamesCombo, CBN_SELCHANGE),
                     LPARAM(combo));
    }
    // Gives the items of the menu shown last, submenu items included; their depth tells them
    // apart. Empty if no menu was shown.
    static std::vector<StvPopupMenuLogItem> ShownItems()
    {
        std::vector<StvPopupMenuLogItem> items;
        StvPopupMenuRecord record{};
        const int last = StvPopupMenuLogCount() - 1;
        if (last < 0 || !StvGetPopupMenuLog(last, &record))
            return items;
        for (int i = 0; i < record.itemCount; ++i) {
            StvPopupMenuLogItem item{};
            if (StvGetPopupMenuLogItem(last, i, &item))
                items.push_back(item);
        }
        return items;
    }
};

// The chooser's items 0 and 1 are fixed: a new instrument and no instrument. The table's
// instruments follow, so an instrument's item is its index plus 2. Index 0 is item 2.
TEST_F(InstrumentListChoosers, TheInstrumentChooserStartsAtTheRowsInstrumentAndGivesTheChosenOne)
{
    HWND combo = shown.GetInstruments()->GetCombo();
    Click(WM_LBUTTONDOWN, 0, kListColumnInstrument);
    EXPECT_EQ(shown.GetPopup(), combo);
    EXPECT_TRUE(shown.IsEditing());
    EXPECT_TRUE(IsWindowVisible(combo));
    // IndexOf asks the fixture's own table while the combo belongs to the shown window's table.
    // The two agree because both were made from the same stored instruments.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), IndexOf(0) + 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << "dropped down at once";
    RECT placed{};
    GetDlgItemClientRect(shown.GetList(), kInstrumentListNamesCombo, &placed);
    const RECT cell = shown.CellRect(0, kListColumnInstrument);
    EXPECT_EQ(placed.left, cell.left);
    EXPECT_EQ(placed.right - placed.left, cell.right - cell.left);

    MarkHistory();
    Choose(IndexOf(1) + 2);
    EXPECT_EQ(Model().GetRowInstrument(0), 1);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kChooseInstrumentUndoId});
    // The chooser is still open after the first choice, so a second one can follow without another
    // click.
    Choose(1);
    EXPECT_EQ(Model().GetRowInstrument(0), -1) << "item 1 is no instrument";
    Click(WM_LBUTTONDOWN, 0, kListColumnMute);
    EXPECT_FALSE(IsWindowVisible(combo)) << "the next click hides the chooser";
    EXPECT_EQ(shown.GetPopup(), nullptr);

    Click(WM_LBUTTONDOWN, 1, kListColumnInstrument);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << "a staff of mixed instruments starts at item 0";
    Click(WM_LBUTTONDOWN, 0, kListColumnMute);
    Click(WM_LBUTTONDOWN, 0, kListColumnInstrument);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "a staff without an instrument starts at item 1";
}

// Item 0 opens the dialog; on OK the new instrument goes to the row and is selected in the chooser
// at its index plus 2. Staff 1 is then its only user. If the dialog is cancelled, the row keeps
// the instrument it had.
TEST_F(InstrumentListChoosers, ChoosingTheFirstItemMakesAnInstrumentAndSelectsItInTheChooserAndTheRow)
{
    g_instrumentDialogStep = [](HWND dialog) {
        SetDlgItemTextA(dialog, kInstrumentDialogName, "Alto horn");
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    };
    const int32_t before = shown.GetInstruments()->Count();
    Click(WM_LBUTTONDOWN, 0, kListColumnInstrument);
    Choose(0);
    ASSERT_EQ(shown.GetInstruments()->Count(), before + 1);
    const int16_t made = Model().GetRowInstrument(0);
    const int32_t index = shown.GetInstruments()->IndexOf(made);
    ASSERT_GE(index, 0);
    char name[kInstrumentNameBytes] = {};
    shown.GetInstruments()->GetName(index, name);
    EXPECT_STREQ(name, "Alto horn");
    EXPECT_EQ(SendMessageA(shown.GetInstruments()->GetCombo(), CB_GETCURSEL, 0, 0), index + 2);
    EXPECT_EQ(shown.GetInstruments()->GetUsers(index), 1) << "the users are counted again";

    g_instrumentDialogStep = nullptr;
    Choose(0);
    EXPECT_EQ(Model().GetRowInstrument(0), made) << "a cancelled dialog changes nothing";
    EXPECT_EQ(shown.GetInstruments()->Count(), before + 1);
}

TEST_F(InstrumentListChoosers, ThePatchMenuShowsFourColumnsOf32ProgramsAndSetsTheChosenOne)
{
    // The answer is an item's command, which is the program plus 1: 41 chooses program 40. No
    // second answer is pushed, so the later menu counts as dismissed.
    StvPushPopupMenuAnswer(41);
    Click(WM_LBUTTONDOWN, 0, kListColumnPatchName);
    const std::vector<StvPopupMenuLogItem> items = ShownItems();
    ASSERT_EQ(items.size(), 128u);
    for (int q = 0; q < 128; ++q) {
        const StvPopupMenuLogItem& item = items[size_t(q)];
        EXPECT_EQ(item.command, UINT(q + 1)) << q;
        // A break before programs 32, 64 and 96 makes four columns of 32.
        EXPECT_EQ((item.state & MF_MENUBREAK) != 0, q == 32 || q == 64 || q == 96) << q;
        EXPECT_EQ((item.state & MF_CHECKED) != 0, q == 0) << "the current program " << q;
    }
    char expected[256] = {};
    // The item text joins the number shown from 1 with the patch name, string 8000 plus the
    // program: 41 and string 8040.
    std::snprintf(expected, sizeof expected, String(8128).c_str(), 41, String(8040).c_str());
    EXPECT_STREQ(items[40].text, expected);
    PatchSpec patch{};
    Model().GetInstrumentPatch(0, &patch);
    EXPECT_EQ(patch.GetProgram(), 40);

    Click(WM_LBUTTONDOWN, 0, kListColumnPatchName);
    Model().GetInstrumentPatch(0, &patch);
    EXPECT_EQ(patch.GetProgram(), 40) << "a dismissed menu changes nothing";
    const int shownMenus = StvPopupMenuLogCount();
    Click(WM_LBUTTONDOWN, 1, kListColumnPatchName);
    EXPECT_EQ(StvPopupMenuLogCount(), shownMenus) << "no menu for a staff of mixed instruments";
}

// Two made-up devices: "Silent" has no channels and must appear grayed without a submenu, "Synth"
// has three. The menu comes out flat as the two devices followed by the three channels at depth 1,
// five items in all.
TEST_F(InstrumentListChoosers, TheDeviceMenuListsEachDevicesChannelsAndADeviceWithoutChannelsDisabled)
{
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvCountMIDIDevices = []() -> int32_t { return 2; };
    procs.StvGetMIDIDeviceInfo = [](int32_t index, MIDIDEVICEINFO* out) -> int32_t {
        std::strcpy(out->portName, index == 0 ? "Silent" : "Synth");
        out->baseChannel = int16_t(index == 0 ? -1 : 0);
        // One bit per channel counted from the base channel: 0x0031 has bits 0, 4 and 5 set, which
        // with base 0 are the items numbered 1, 5 and 6.
        out->filled = int16_t(index == 0 ? 0 : 0x0031);  // channels 1, 5 and 6
        return 1;
    };
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    StvPushPopupMenuAnswer(6);
    Click(WM_RBUTTONDOWN, 0, kListColumnChannel);
    const std::vector<StvPopupMenuLogItem> items = ShownItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_STREQ(items[0].text, "Silent");
    EXPECT_NE(items[0].state & MF_GRAYED, 0u);
    EXPECT_STREQ(items[1].text, "Synth");
    // The log holds the menu as it was shown, before the answer took effect. The check is
    // therefore on Synth-5, the old channel 4, although the answer 6 has moved the instrument to
    // channel 5 by now.
    EXPECT_NE(items[1].state & MF_CHECKED, 0u) << "it holds the instrument's channel 5";
    const struct {
        const char* text;
        UINT command;
        bool checked;
    } channels[] = {{"Synth-1", 1, false}, {"Synth-5", 5, true}, {"Synth-6", 6, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(items[2 + i].text, channels[i].text);
        EXPECT_EQ(items[2 + i].depth, 1);
        EXPECT_EQ(items[2 + i].command, channels[i].command);
        EXPECT_EQ((items[2 + i].state & MF_CHECKED) != 0, channels[i].checked) << channels[i].text;
    }
    EXPECT_EQ(Model().GetInstrumentChannel(0), 5);
    EXPECT_FALSE(shown.IsEditing()) << "the right button never types";
    Click(WM_RBUTTONDOWN, 0, kListColumnChannel);
    EXPECT_EQ(Model().GetInstrumentChannel(0), 5) << "dismissed";
}

TEST_F(InstrumentListChoosers, ASliderSetsItsChannelsValueAndThePatchComboTheEditedProgram)
{
    ASSERT_TRUE(shown.OpenSlider(0, kListColumnVolumeSlider, 0, 0));
    HWND slider = shown.GetPopup();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(GetDlgCtrlID(slider), kVolumeSliderId);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 127);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), Model().GetRowVolume(0)) << "starts at the row's value";
    // TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL that a drag would
    // send follows by hand. The value goes to channel 4, the channel of the row's instrument, as
    // one undo step.
    SendMessageA(slider, TBM_SETPOS, TRUE, 90);
    MarkHistory();
    SendMessageA(shown.GetList(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 90), LPARAM(slider));
    EXPECT_EQ(Model().GetChannelVolume(4), 90);
    EXPECT_EQ(HistoryIds(), std::vector<int32_t>{kVolumeSliderUndoId});
    EXPECT_TRUE(shown.EndEdit(false, true));
    EXPECT_FALSE(IsWindowVisible(slider));
    EXPECT_FALSE(shown.OpenSlider(1, kListColumnPanSlider, 0, 0)) << "a staff of mixed instruments has no channel";

    // The patch combo belongs to an open program edit and stays hidden until it is needed. Its
    // items are the programs from 0 without leading extras, so item 56 is program 56, unlike the
    // instrument chooser with its offset of 2.
    ASSERT_TRUE(shown.BeginEdit(0, kListColumnProgram));
    HWND patches = shown.GetPatchCombo();
    ASSERT_NE(patches, nullptr);
    EXPECT_FALSE(IsWindowVisible(patches));
    SendMessageA(patches, CB_SETCURSEL, 56, 0);
    SendMessageA(shown.GetList(), WM_COMMAND, MAKEWPARAM(kInstrumentListPatchCombo, CBN_SELCHANGE), LPARAM(patches));
    PatchSpec patch{};
    Model().GetInstrumentPatch(0, &patch);
    EXPECT_EQ(patch.GetProgram(), 56);
}

// Points the program's settings file into a folder of its own, so the tests start without stored
// settings and leave the user's file alone. The path is a global array; it is saved whole and put
// back before the folder is removed.
class InstrumentListSettings : public InstrumentListContents {
protected:
    void SetUp() override
    {
        InstrumentListContents::SetUp();
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        std::string pattern = (std::filesystem::temp_directory_path() / "stv-instrument-list-XXXXXX").string();
        // mkdtemp writes the final name into the string it is given, so root is taken from the
        // pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
    }
    void TearDown() override
    {
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        InstrumentListContents::TearDown();
    }

    char savedIni[sizeof ProgramIniPath] = {};
    std::filesystem::path root;
};

TEST_F(InstrumentListSettings, TheWindowKeepsItsPlaceAndShownFlagAcrossRuns)
{
    RECT placed{};
    {
        UInstrumentListWindow first;
        ASSERT_TRUE(first.Create());
        EXPECT_FALSE(UInstrumentListWindow::IsShownFlagSet()) << "hidden by default";
        SetWindowPos(first.GetWindow(), nullptr, 40, 50, 700, 420, SWP_NOZORDER);
        // The rectangle is read back because the window fits its height to whole rows, so the 420
        // asked for need not be the height it gets. The width stays 700, which makes the right
        // edge 740.
        GetWindowRect(first.GetWindow(), &placed);
        first.Show(true);
    }
    char text[64] = {};
    GetSettingString(kInstrumentListPositionSetting, "", text, sizeof text);
    char expected[64] = {};
    std::snprintf(expected, sizeof expected, "%d %d %d %d", int(placed.left), int(placed.top), int(placed.right),
                  int(placed.bottom));
    EXPECT_STREQ(text, expected);
    // The default is the opposite of the expected value, so the check passes only if the setting
    // was really written. The last check of the next test uses 1 as its default in the same way.
    EXPECT_EQ(GetSettingInt(kInstrumentListShowSetting, 0), 1);

    UInstrumentListWindow second;
    ASSERT_TRUE(second.Create());
    EXPECT_TRUE(UInstrumentListWindow::IsShownFlagSet());
    RECT restored{};
    GetWindowRect(second.GetWindow(), &restored);
    EXPECT_EQ(restored.left, placed.left);
    EXPECT_EQ(restored.top, placed.top);
    EXPECT_FALSE(second.IsVisible()) << "the shell shows it, not its creation";
    second.Show(false);
}

// Two ways of hiding are kept apart. Losing the last document hides the window and empties its
// list but keeps the remembered choice, so the next document brings it back; the toggle command is
// a choice and clears the flag.
TEST_F(InstrumentListSettings, TheWindowRememberedAsShownReturnsWithTheFirstViewAndHidesWithTheLastDocument)
{
    ShowRememberedInstrumentList();
    EXPECT_EQ(GetInstrumentList(), nullptr) << "not remembered as shown";
    ASSERT_TRUE(SetSettingInt(kInstrumentListShowSetting, 1));
    ShowRememberedInstrumentList();
    UInstrumentListWindow* shown = GetInstrumentList();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(GetInstrumentListListener(), shown) << "it hears the model";
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(SendMessageA(shown->GetList(), LB_GETCOUNT, 0, 0), 3);

    HideInstrumentListWithoutDocument();
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_EQ(SendMessageA(shown->GetList(), LB_GETCOUNT, 0, 0), 0) << "nothing of the closed document is kept";
    EXPECT_TRUE(UInstrumentListWindow::IsShownFlagSet()) << "the choice stays";
    ShowRememberedInstrumentList();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(SendMessageA(shown->GetList(), LB_GETCOUNT, 0, 0), 3);

    ToggleInstrumentList();
    EXPECT_FALSE(IsInstrumentListShown());
    EXPECT_FALSE(UInstrumentListWindow::IsShownFlagSet());
    // Closing deletes the window, so the pointer taken above must not be used any more. Both the
    // window and the model's listener must be null afterwards, or the next notice would go to a
    // deleted window.
    CloseInstrumentList();
    EXPECT_EQ(GetInstrumentList(), nullptr);
    EXPECT_EQ(GetInstrumentListListener(), nullptr);
    EXPECT_EQ(GetSettingInt(kInstrumentListShowSetting, 1), 0) << "written when it closes";
}

class RangeMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        StvClearMessageBoxLog();
    }
    void TearDown() override { StvClearMessageBoxLog(); }
    // Expects exactly one box, so a message shown twice fails as well, and then empties the log
    // for the next call in the same test.
    static std::string Shown()
    {
        StvMessageBoxRecord box{};
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_TRUE(StvGetMessageBoxLog(0, &box));
        StvClearMessageBoxLog();
        return box.text;
    }
};

TEST_F(RangeMessage, NamesTheValueAndItsLimits)
{
    char expected[256] = {};
    std::snprintf(expected, sizeof expected, String(kRangeMessageString).c_str(),
                  String(kRangeChannelLabelString).c_str(), "1", "128");
    ShowRangeError(nullptr, 1, 128, kRangeChannelLabelString);
    EXPECT_EQ(Shown(), expected);
    std::snprintf(expected, sizeof expected, String(kRangeMessageString).c_str(),
                  String(kRangeValueLabelString).c_str(), "-5", "5");
    // Label 0 is no string of its own but stands for the general label for a value. The negative
    // limit also checks that the sign reaches the text.
    ShowRangeError(nullptr, -5, 5, 0);
    EXPECT_EQ(Shown(), expected) << "label 0 is a plain value";
}

}  // namespace instrument_list_window_test
