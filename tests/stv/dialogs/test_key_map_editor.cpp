/*
 * Runs the key map editor and the helpers that store key records, comparing what the dialog shows,
 * what its data holds and what the document keeps. EditKeyMap opens a modal dialog, and the
 * installed driver passes its window to the function in g_keyMapDriver, which scrolls, clicks and
 * closes it before EditKeyMap returns. A test therefore fills g_keyMapDriver first, reads live
 * editor data inside it, and checks returned values afterwards. The two numbering tests need
 * neither dialog nor document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/dialogs/key_map_editor.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace key_map_editor_test {

// Kept global because the modal driver is a plain function pointer and cannot carry a test's
// captures.
std::function<void(HWND)> g_keyMapDriver;

void DriveKeyMapEditor(HWND dialog, int, void*)
{
    // Calling an empty std::function throws, so a dialog opened without a script is passed over.
    if (g_keyMapDriver)
        g_keyMapDriver(dialog);
}

// Marks a step as diatonic. The bits below it hold the step's number among the diatonic ones, so D
// | 3 is the fourth.
constexpr uint32_t D = kKeyMapDiatonicBit;
// Mode 2 in the high byte and no accidentals in the low byte. Its records are stored under id 2.
constexpr uint16_t kModeTwoKey = 0x0200;

class KeyMapEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        // The program's library handle is global, so the old one is kept and put back in TearDown.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveKeyMapEditor, nullptr);
    }
    void TearDown() override
    {
        // The script and the driver are removed before the library is freed, so no later dialog
        // can reach a finished test's lambda.
        g_keyMapDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        CloseFreshDocuments({1});
    }
    // Refers to the open editor's own data, so changes made through it are seen by the editor. Use
    // it only while the dialog is open.
    static KeyMapEditorData& DataOf(HWND dialog) { return *static_cast<KeyMapEditorData*>(GetDialogUserData(dialog)); }
    // Sends the command straight to the dialog without touching the button, so the handler runs
    // even if the button is disabled or hidden.
    static void Press(HWND dialog, int item)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // Plays the bar's message to the dialog. The thumb position matters for SB_THUMBTRACK; the
    // other codes leave it 0.
    static void ScrollSteps(HWND dialog, int code, int thumb = 0)
    {
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, uint16_t(thumb)),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kKeyMapStepBar)));
    }
    static int ItemNumber(HWND dialog, int item)
    {
        BOOL ok = FALSE;
        return int(GetDlgItemInt(dialog, item, &ok, TRUE));
    }
    HMODULE keptLibrary = nullptr;
};

// Steps 0, 2, 4, 5, 7, 9 and 11 are diatonic and receive the numbers 0 to 6 in that order, while
// the chromatic steps between them use up no number.
TEST(KeyMapNumbering, DiatonicStepsAreCountedAndNumberedInOrder)
{
    uint32_t map[kKeyMapEditorItems] = {D, 0, D, 0, D, D, 0, D, 0, D, 0, D};
    // Filled with a value that is neither chromatic nor plain diatonic, to show that entries past
    // the count are reset to D without a number.
    for (int32_t i = 12; i < kKeyMapEditorItems; ++i)
        map[i] = 5;
    EXPECT_EQ(RenumberKeyMap(map, 12), 7);
    const std::vector<int> expected = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    for (int i = 0; i < 12; ++i) {
        if (expected[i] < 0)
            EXPECT_EQ(map[i] & D, 0u) << i;
        else
            EXPECT_EQ(map[i], D | uint32_t(expected[i])) << i;
    }
    for (int32_t i = 12; i < kKeyMapEditorItems; ++i)
        EXPECT_EQ(map[i], D) << i;
    EXPECT_EQ(RenumberKeyMap(map, 0), 0);
    // With a count of 0 every entry lies past the end, so even step 1, chromatic until now,
    // becomes plain diatonic.
    EXPECT_EQ(map[1], D);
}

// A nonlinear key such as 0x4005 is its own id. Other keys drop the low byte, the signed
// accidental count: 0x01FD is mode 1 with -3 and gives 1.
TEST(KeyMapNumbering, RecordsAreKeptUnderTheKeysModeId)
{
    EXPECT_EQ(KeyRecordsId(0x4005), 0x4005);
    EXPECT_EQ(KeyRecordsId(0x0203), 2);
    EXPECT_EQ(KeyRecordsId(0x01FD), 1);
}

TEST_F(KeyMapEditor, TheStepBarReachesAHundredCellsInFourRowsAndLoweringHidesWithoutChanging)
{
    g_keyMapDriver = [](HWND dialog) {
        KeyMapEditorData& data = DataOf(dialog);
        EXPECT_EQ(ItemNumber(dialog, kKeyMapStepCountItem), 12);
        EXPECT_EQ(ItemNumber(dialog, kKeyMapDiatonicCountItem), 7);
        ScrollSteps(dialog, SB_BOTTOM);
        EXPECT_EQ(data.stepCount, 100);
        EXPECT_EQ(ItemNumber(dialog, kKeyMapStepCountItem), 100);
        RECT first{};
        RECT last{};
        ASSERT_TRUE(GetKeyMapCellRect(data.grid, 0, &first));
        ASSERT_TRUE(GetKeyMapCellRect(data.grid, 99, &last));
        // The height of 18 is in dialog units, which depend on the font. MapDialogRect turns it
        // into the pixels that the cell rectangles use.
        RECT rowHeight{0, 0, 0, 18};
        MapDialogRect(dialog, &rowHeight);
        EXPECT_EQ(last.top - first.top, 3 * rowHeight.bottom);  // the fourth row
        EXPECT_FALSE(GetKeyMapCellRect(data.grid, 100, &last));

        // A click on cell 50 makes it chromatic.
        RECT cell{};
        ASSERT_TRUE(GetKeyMapCellRect(data.grid, 50, &cell));
        const POINT inside{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        // Confirms that the point hits cell 50 before the click, so a failure below concerns the
        // click and not the geometry.
        ASSERT_EQ(KeyMapCellAt(data, inside), 50);
        SendMessageA(data.grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
        EXPECT_EQ(data.map[50] & kKeyMapDiatonicBit, 0u);

        ScrollSteps(dialog, SB_THUMBTRACK, 20);
        EXPECT_EQ(data.stepCount, 20);
        // With 20 steps cell 50 is hidden, and the point that hit it before must now hit nothing.
        EXPECT_EQ(KeyMapCellAt(data, inside), -1);
        ScrollSteps(dialog, SB_PAGEDOWN);
        // A page is three steps here: 20 becomes 23.
        EXPECT_EQ(data.stepCount, 23);
        ScrollSteps(dialog, SB_TOP);
        EXPECT_EQ(data.stepCount, 1);
        ScrollSteps(dialog, SB_LINEUP);
        // One step is the least the bar allows, so another line up changes nothing.
        EXPECT_EQ(data.stepCount, 1);
        ScrollSteps(dialog, SB_BOTTOM);
        // Going down to 1 and back to 100 must not lose the click made on cell 50.
        EXPECT_EQ(data.map[50] & kKeyMapDiatonicBit, 0u);
        Press(dialog, IDCANCEL);
    };
    KeyFormat format;
    EXPECT_FALSE(EditKeyMap(kModeTwoKey, &format, nullptr));
    EXPECT_FALSE(OtherRecordExists(kKeyMapTag, 2, 0));
}

// Five steps are made diatonic and then 1 and 3 chromatic, leaving 0, 2 and 4. OK renumbers them
// as 0, 1 and 2 and reports three scale tones.
TEST_F(KeyMapEditor, OkStoresTheMapAndGivesBackTheCounts)
{
    g_keyMapDriver = [](HWND dialog) {
        KeyMapEditorData& data = DataOf(dialog);
        ScrollSteps(dialog, SB_THUMBTRACK, 5);
        Press(dialog, kKeyMapAllDiatonicItem);
        // Written directly into the live map, without the grid, so the numbers are stale until OK
        // renumbers them.
        data.map[1] = 0;
        data.map[3] = 0;
        Press(dialog, IDOK);
    };
    KeyFormat format;
    ASSERT_TRUE(EditKeyMap(kModeTwoKey, &format, nullptr));
    EXPECT_EQ(format.semiTones, 5);
    EXPECT_EQ(format.scaleTones, 3);
    uint32_t stored[8] = {};
    // 20 bytes are five 32-bit words, one for each step. The buffer is larger, so an overlong
    // record would show.
    EXPECT_EQ(LoadOtherArrayData(kKeyMapTag, 2, 0, stored, 20, nullptr), 20);
    EXPECT_EQ(stored[0], D | 0u);
    EXPECT_EQ(stored[1] & D, 0u);
    EXPECT_EQ(stored[2], D | 1u);
    EXPECT_EQ(stored[4], D | 2u);
}

// The stored six-step map is deleted as soon as the button is pressed, and Cancel does not bring
// it back. The editor then shows the built-in 12 steps with 7 diatonic, while a semitone count of
// 0 stands for no map of its own.
TEST_F(KeyMapEditor, TheDefaultButtonDeletesTheModesStoredMap)
{
    uint32_t words[6] = {D, 0, D, D, 0, D};
    ASSERT_GT(SaveOtherArrayData(kKeyMapTag, 2, 0, words, sizeof words, true), 0);
    ASSERT_TRUE(OtherRecordExists(kKeyMapTag, 2, 0));
    g_keyMapDriver = [](HWND dialog) {
        KeyMapEditorData& data = DataOf(dialog);
        Press(dialog, kKeyMapDefaultItem);
        EXPECT_EQ(data.format.semiTones, 0);
        EXPECT_EQ(data.stepCount, 12);
        EXPECT_EQ(ItemNumber(dialog, kKeyMapDiatonicCountItem), 7);
        EXPECT_FALSE(OtherRecordExists(kKeyMapTag, 2, 0));
        Press(dialog, IDCANCEL);
    };
    KeyFormat format;
    format.semiTones = 6;
    EXPECT_FALSE(EditKeyMap(kModeTwoKey, &format, nullptr));
    EXPECT_FALSE(OtherRecordExists(kKeyMapTag, 2, 0));
}

// Key 0x4007 is stored under its own value. Nothing was saved for mode 3, so loading its format
// reports false.
TEST_F(KeyMapEditor, TheKeyFormatIsSavedFreshUnderTheModeId)
{
    KeyFormat format;
    format.semiTones = 19;
    format.scaleTones = 11;
    ASSERT_TRUE(SaveKeyFormatOfKey(0x4007, format));
    KeyFormat loaded;
    ASSERT_TRUE(LoadKeyFormatOfKey(0x4007, &loaded));
    EXPECT_EQ(loaded.semiTones, 19);
    EXPECT_EQ(loaded.scaleTones, 11);
    EXPECT_FALSE(LoadKeyFormatOfKey(0x0300, &loaded));
}

TEST_F(KeyMapEditor, AccidentalTablesAreSavedAndMarkTheKeysOctaves)
{
    int16_t flats[3][kKeyClefCount] = {};
    int16_t sharps[3][kKeyClefCount] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kKeyClefCount; ++c) {
            // Sharps and flats get opposite signs.
            sharps[r][c] = int16_t(r + c);
            flats[r][c] = int16_t(-r - c);
        }
    SaveAccidentalAmounts(0x0200, 3, flats, sharps);
    EXPECT_TRUE(DetailRecordExists(kClefOctaveSharpsTag, 2, 4, 0));
    EXPECT_TRUE(DetailRecordExists(kClefOctaveFlatsTag, 2, 4, 0));
    KeyAttributes attributes;
    ASSERT_TRUE(attributes.Load(2, 0));
    // The tables alone are not enough: the key's attributes must carry the flag that says they
    // exist.
    EXPECT_NE(attributes.formatFlags & kKeyFormatHasClefOctaves, 0);

    // A nonlinear key keeps only the sharp side.
    SaveAccidentalAmounts(0x4002, 3, flats, sharps);
    EXPECT_TRUE(DetailRecordExists(kClefOctaveSharpsTag, 0x4002, 0, 0));
    EXPECT_FALSE(DetailRecordExists(kClefOctaveFlatsTag, 0x4002, 0, 0));

    const int16_t order[3] = {3, 0, 4};
    const int16_t amounts[3] = {1, 1, 2};
    SaveAccidentalOrder(0x0200, 2, order, amounts, order, amounts);
    // The 9s tell a stored zero from a word that was never filled.
    int16_t words[6] = {9, 9, 9, 9, 9, 9};
    // 8 bytes are four 16-bit words. A count of 2 still keeps the third order value, 4, and a zero
    // word follows it.
    EXPECT_EQ(LoadOtherArrayData(kAcciOrderSharpsTag, 2, 0, words, 8, nullptr), 8);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[2], 4);
    EXPECT_EQ(words[3], 0);
    EXPECT_TRUE(OtherRecordExists(kAcciAmountFlatsTag, 2, 0));
    SaveAccidentalOrder(0x4003, 2, order, amounts, order, amounts);
    EXPECT_TRUE(OtherRecordExists(kAcciOrderSharpsTag, 0x4003, 0));
    EXPECT_FALSE(OtherRecordExists(kAcciOrderFlatsTag, 0x4003, 0));
}

// Uses the open step grid dialog as a host window, since the enabling helpers need just a dialog
// with the right item ids.
TEST_F(KeyMapEditor, AttributeItemsFollowTheValuesAndTheKey)
{
    g_keyMapDriver = [](HWND dialog) {
        // Items 3 to 7 of the step grid dialog stand in for an editor's.
        for (int item = 3; item <= 7; ++item)
            CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, dialog, HMENU(INT_PTR(item)), nullptr, nullptr);
        const auto enabled = [dialog](int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; };
        EnableAccidentalAmountItems(dialog, 7, 7, 0x0200);
        EXPECT_TRUE(enabled(3));
        // The amount has reached its limit of 7, so item 4 is off. For the nonlinear key below,
        // both items are off whatever the amount.
        EXPECT_FALSE(enabled(4));
        EnableAccidentalAmountItems(dialog, 0, 7, 0x4002);
        EXPECT_FALSE(enabled(3));
        EXPECT_FALSE(enabled(4));
        EnableAccidentalOrderItems(dialog, 0, 1, 7, 0x4002);
        // At position 0 of 7 item 4 is off and item 5 on. At position 7 further down the two
        // change places.
        EXPECT_FALSE(enabled(4));
        EXPECT_TRUE(enabled(5));
        EXPECT_FALSE(enabled(6));
        EXPECT_TRUE(enabled(7));
        EnableAccidentalOrderItems(dialog, 7, 1, 7, 0x0200);
        EXPECT_TRUE(enabled(4));
        EXPECT_FALSE(enabled(5));
        EXPECT_TRUE(enabled(6));

        KeyAttributeState state;
        state.key = 0x0002;
        state.count = 2;
        // False means that the key was left alone: 2 is already the count, and 8 is beyond the
        // seven accidentals of a standard key.
        EXPECT_FALSE(ScrollKeyAttributeCount(dialog, state, 2));
        EXPECT_FALSE(ScrollKeyAttributeCount(dialog, state, 8));
        EXPECT_TRUE(ScrollKeyAttributeCount(dialog, state, -3));
        // -3 fills the low byte as 0xFD, and the mode in the high byte stays.
        EXPECT_EQ(state.key, 0x00FD);
        KeyAttributeState custom;
        custom.key = 0x0300;
        // Mode 3 is not held to seven accidentals, so 9 is accepted.
        EXPECT_TRUE(ScrollKeyAttributeCount(dialog, custom, 9));
        EXPECT_EQ(custom.key, 0x0309);
        Press(dialog, IDCANCEL);
    };
    KeyFormat format;
    EditKeyMap(kModeTwoKey, &format, nullptr);
}

}  // namespace key_map_editor_test
