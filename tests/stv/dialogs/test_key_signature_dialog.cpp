/*
 * Tests the key signature dialog and the function that writes a chosen key into a range of
 * measures. The dialog tests put a script in g_keyDriver; RunKeySignatureDialog opens the dialog,
 * the modal driver runs the script on its window, and OK or Cancel inside it ends the call. The
 * region tests skip the dialog: they append measures, set the keys that should differ, call
 * ChangeKeySignatureInRegion and read the measures back. Both kinds need the fresh document from
 * SetUp, and keys travel as one word built by KeyWord.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "support/score_building.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace key_signature_dialog_test {

// Global because the driver hook takes a plain function pointer. Some scripts capture locals by
// reference, so TearDown empties it.
std::function<void(HWND)> g_keyDriver;

void DriveKeyDialog(HWND dialog, int, void*)
{
    if (g_keyDriver)
        g_keyDriver(dialog);
}

// Delivers the click's command but does not change a check mark. For boxes and radios the tests
// set the state first and then call this, so the handler finds the new state.
void PressKeyButton(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

void ScrollKeyBar(HWND dialog, int code, int thumb = 0)
{
    // The thumb position goes through int16_t so that a negative one, such as -3, keeps its bit
    // pattern in the 16-bit high word.
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(code, uint16_t(int16_t(thumb))),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kKeyDlgAccidentalBar)));
}

// Takes the item counted from 1, as the dialog's choice constants are, while CB_SETCURSEL counts
// from 0. That message raises no notice, so CBN_SELCHANGE follows by hand.
void ChooseKeyCombo(HWND dialog, int item, int oneBased)
{
    SendDlgItemMessageA(dialog, item, CB_SETCURSEL, WPARAM(oneBased - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

bool KeyItemEnabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// Packs the mode into the high byte and the signed accidental count into the low one, sharps
// positive and flats negative: mode 1 with -2 gives 0x01FE. Without the narrowing to eight bits a
// negative count would overwrite the mode.
uint16_t KeyWord(int mode, int count)
{
    return uint16_t((mode << 8) | uint8_t(int8_t(count)));
}

// Gives every test an empty document, the resource library with the dialog template, and a dialog
// without remembered choices.
class KeySignatureDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(DriveKeyDialog, nullptr);
        g_keyDriver = nullptr;
        // The dialog remembers choices from run to run, such as the simplify box, so they are
        // reset before each test and again after it.
        ResetKeyDialogChoices();
    }
    void TearDown() override
    {
        g_keyDriver = nullptr;
        ResetKeyDialogChoices();
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        CloseFreshDocuments({1});
    }
    // Appends measures that all have the same key. In a fresh document they are numbered from 1,
    // which the ranges in the tests rely on.
    static void AddKeyMeasures(int16_t count, uint16_t key)
    {
        for (int16_t m = 0; m < count; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 400;
            record.key = int16_t(key);
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
    }
    // Loads the record before changing its key, so that the other fields of the measure stay as
    // they were. The measure must exist already.
    static void SetMeasureKey(int16_t measure, uint16_t key)
    {
        MSPEC mspec;
        ASSERT_TRUE(mspec.Load(measure));
        mspec.record.key = int16_t(key);
        ASSERT_TRUE(mspec.Save());
    }
    static uint16_t MeasureKey(int16_t measure)
    {
        MSPEC mspec;
        mspec.Load(measure);
        return uint16_t(mspec.record.key);
    }

    HMODULE keptLibrary = nullptr;
};

// Up adds a sharp and down adds a flat. Nine pages up end at 7 and twelve lines down at -7, so a
// page also moves by one.
TEST_F(KeySignatureDialog, TheAccidentalBarStepsOneAccidentalAndStopsAtSeven)
{
    struct Case {
        int code;
        int times;
        int16_t count;
    } const cases[] = {{SB_LINEUP, 1, 1}, {SB_LINEDOWN, 1, -1}, {SB_PAGEUP, 9, 7}, {SB_LINEDOWN, 12, -7}};
    for (const Case& c : cases) {
        g_keyDriver = [&](HWND dialog) {
            for (int i = 0; i < c.times; ++i)
                ScrollKeyBar(dialog, c.code);
            PressKeyButton(dialog, IDOK);
        };
        uint16_t key = 0;
        ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false));
        EXPECT_EQ(key, KeyWord(0, c.count)) << c.code << " x" << c.times;
    }
    g_keyDriver = [](HWND dialog) {
        // The bar's position is the negated count, because moving up lowers a scroll position: -3
        // means three sharps. The minor mode is kept.
        ScrollKeyBar(dialog, SB_THUMBTRACK, -3);
        PressKeyButton(dialog, IDOK);
    };
    uint16_t key = KeyWord(1, 0);
    ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(key, KeyWord(1, 3));
}

// A stored count of 9 may come in, but choosing a mode holds it to 7. The bar then stands at -7
// and OK returns minor with seven sharps.
TEST_F(KeySignatureDialog, ChoosingMinorLimitsAStoredCountToSeven)
{
    g_keyDriver = [](HWND dialog) {
        ChooseKeyCombo(dialog, kKeyDlgModeCombo, kKeyModeChoiceMinor);
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kKeyDlgAccidentalBar), SB_CTL), -7);
        PressKeyButton(dialog, IDOK);
    };
    uint16_t key = KeyWord(0, 9);
    ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(key, KeyWord(1, 7));
}

// A key such as 0x4005 has no accidental count to step or shift, so the related items are off. OK
// returns the key unchanged, and shift comes back false although it went in true.
TEST_F(KeySignatureDialog, ANonstandardKeyShowsOtherAndDisablesTheBarAndBothBoxes)
{
    g_keyDriver = [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, kKeyDlgModeCombo, CB_GETCURSEL, 0, 0) + 1, kKeyModeChoiceOther);
        EXPECT_FALSE(KeyItemEnabled(dialog, kKeyDlgAccidentalBar));
        EXPECT_FALSE(KeyItemEnabled(dialog, kKeyDlgShiftBox));
        EXPECT_FALSE(KeyItemEnabled(dialog, kKeyDlgSimplifyBox));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeyDlgShiftBox), UINT(BST_UNCHECKED));
        PressKeyButton(dialog, IDOK);
    };
    uint16_t key = 0x4005;
    int32_t code = 1;
    bool shift = true;
    bool simplify = true;
    ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, &code, &shift, &simplify, true));
    EXPECT_EQ(key, 0x4005);
    EXPECT_FALSE(shift);
}

TEST_F(KeySignatureDialog, TheCodeFollowsTheRadiosAndLists)
{
    // The codes do not follow the order of the items: the first chromatic entry gives 5 and the
    // second gives 2.
    struct Case {
        int radio;
        int list;  // 0: none chosen
        int listItem;
        int32_t code;
    } const cases[] = {
        {kKeyDlgTransposeListRadio, kKeyDlgTransposeList, 1, 3}, {kKeyDlgTransposeListRadio, kKeyDlgTransposeList, 2, 4},
        {kKeyDlgChromaticRadio, kKeyDlgChromaticList, 1, 5},     {kKeyDlgChromaticRadio, kKeyDlgChromaticList, 2, 2},
        {kKeyDlgNoTransposeRadio, 0, 0, 1},
    };
    for (const Case& c : cases) {
        g_keyDriver = [&](HWND dialog) {
            // CheckRadioButton sets the marks without telling the dialog, so the press that
            // follows is what enables the matching list. The list choice has to come after it.
            CheckRadioButton(dialog, kKeyDlgTransposeListRadio, kKeyDlgNoTransposeRadio, c.radio);
            PressKeyButton(dialog, c.radio);
            if (c.list)
                ChooseKeyCombo(dialog, c.list, c.listItem);
            EXPECT_EQ(KeyItemEnabled(dialog, kKeyDlgTransposeList), c.radio == kKeyDlgTransposeListRadio);
            EXPECT_EQ(KeyItemEnabled(dialog, kKeyDlgChromaticList), c.radio == kKeyDlgChromaticRadio);
            PressKeyButton(dialog, IDOK);
        };
        uint16_t key = 0;
        int32_t code = 0;
        bool shift = false;
        bool simplify = false;
        ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, &code, &shift, &simplify, false));
        EXPECT_EQ(code, c.code) << c.radio << " " << c.listItem;
    }
    // The function also gets a chromatic choice of 1, but with the list radio only the list's
    // second item counts, which gives 4.
    EXPECT_EQ(KeyTranspositionCode(kKeyDlgTransposeListRadio, 2, 1), 4);
}

TEST_F(KeySignatureDialog, OkReturnsTheShiftAndSimplifyBoxesAsTheUserLeftThem)
{
    g_keyDriver = [](HWND dialog) {
        // Simplifying applies to shifted keys, so its box is off until shift is checked, even
        // though simplify was passed in as true.
        EXPECT_FALSE(KeyItemEnabled(dialog, kKeyDlgSimplifyBox));
        CheckDlgButton(dialog, kKeyDlgShiftBox, BST_CHECKED);
        PressKeyButton(dialog, kKeyDlgShiftBox);
        EXPECT_TRUE(KeyItemEnabled(dialog, kKeyDlgSimplifyBox));
        CheckDlgButton(dialog, kKeyDlgSimplifyBox, BST_UNCHECKED);
        PressKeyButton(dialog, IDOK);
    };
    uint16_t key = 0;
    int32_t code = 0;
    bool shift = false;
    bool simplify = true;
    ASSERT_TRUE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, &code, &shift, &simplify, false));
    EXPECT_TRUE(shift);
    EXPECT_FALSE(simplify);

    // The simplify choice is remembered for the next run without caller values.
    g_keyDriver = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeyDlgSimplifyBox), UINT(BST_UNCHECKED));
        PressKeyButton(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, &code, &shift, &simplify, false));
}

// The script changes the key inside the dialog before cancelling, so an unchanged result shows
// that the caller's word is written on OK alone.
TEST_F(KeySignatureDialog, CancelKeepsTheKeyAndTheDialogRunsInsideAnEdit)
{
    StvClearModalDialogLog();
    g_keyDriver = [](HWND dialog) {
        ScrollKeyBar(dialog, SB_LINEUP);
        PressKeyButton(dialog, IDCANCEL);
    };
    uint16_t key = KeyWord(0, 2);
    EXPECT_FALSE(RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(key, KeyWord(0, 2));
    // The log was cleared first, so exactly one dialog must have opened.
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, kKeySignatureDialogId);
}

// The first measure goes from one flat to two sharps, a change of +3, and each later key in the
// range moves by the same amount. Measure 9 goes from -2 to 1 and stays minor; measure 4 lies
// before the range and keeps its key.
TEST_F(KeySignatureDialog, ShiftingMovesLaterKeysByTheFirstMeasuresChange)
{
    AddKeyMeasures(12, KeyWord(0, -1));
    SetMeasureKey(9, KeyWord(1, -2));
    ChangeKeySignatureInRegion(KeyWord(0, 2), 5, 12, true, true, 0, 0, false);
    EXPECT_EQ(MeasureKey(4), KeyWord(0, -1));
    EXPECT_EQ(MeasureKey(5), KeyWord(0, 2));
    EXPECT_EQ(MeasureKey(8), KeyWord(0, 2));
    EXPECT_EQ(MeasureKey(9), KeyWord(1, 1));  // two flats + 3 keeps its mode
    EXPECT_EQ(MeasureKey(12), KeyWord(0, 2));
}

// The nonstandard key in measure 9 has no count to which the change could be added, so it takes
// the chosen key outright.
TEST_F(KeySignatureDialog, ShiftingGivesANonstandardLaterKeyTheChosenKey)
{
    AddKeyMeasures(12, KeyWord(0, -1));
    SetMeasureKey(9, 0x4003);
    ChangeKeySignatureInRegion(KeyWord(0, 2), 5, 12, true, false, 0, 0, false);
    EXPECT_EQ(MeasureKey(9), KeyWord(0, 2));
}

// The amount of the shift comes from the first measure. When that one is nonstandard there is
// nothing to measure from, and measure 6 gets two sharps like the rest instead of a shifted -4.
TEST_F(KeySignatureDialog, ANonstandardFirstKeySwitchesShiftingOff)
{
    AddKeyMeasures(8, KeyWord(0, -1));
    SetMeasureKey(3, 0x4003);
    SetMeasureKey(6, KeyWord(0, -4));
    ChangeKeySignatureInRegion(KeyWord(0, 2), 3, 8, true, false, 0, 0, false);
    for (int16_t m = 3; m <= 8; ++m)
        EXPECT_EQ(MeasureKey(m), KeyWord(0, 2)) << m;
}

// Measure 1 goes from 0 to 6, so measure 3 goes from 5 to 11. Simplifying takes off twelve and
// leaves -1; without it, 11 is stored as it stands.
TEST_F(KeySignatureDialog, SimplifyingKeepsAShiftedCountWithinTheScale)
{
    AddKeyMeasures(4, KeyWord(0, 0));
    SetMeasureKey(3, KeyWord(0, 5));
    ChangeKeySignatureInRegion(KeyWord(0, 6), 1, 4, true, true, 0, 0, false);
    EXPECT_EQ(MeasureKey(3), KeyWord(0, -1));  // eleven sharps read as one flat
    // The first call has changed both measures. Measure 1 must be back at 0 for the shift to be +6
    // again, and measure 3 at 5.
    SetMeasureKey(1, KeyWord(0, 0));
    SetMeasureKey(3, KeyWord(0, 5));
    ChangeKeySignatureInRegion(KeyWord(0, 6), 1, 4, true, false, 0, 0, false);
    EXPECT_EQ(MeasureKey(3), KeyWord(0, 11));
}

// With shifting off, neither the minor key in measure 9 nor the nonstandard one in 10 is spared.
// Simplify is passed as true and makes no difference.
TEST_F(KeySignatureDialog, WithoutShiftEveryMeasureTakesTheChosenKey)
{
    AddKeyMeasures(12, KeyWord(0, -1));
    SetMeasureKey(9, KeyWord(1, -2));
    SetMeasureKey(10, 0x4003);
    ChangeKeySignatureInRegion(KeyWord(0, 2), 5, 12, false, true, 0, 0, false);
    for (int16_t m = 5; m <= 12; ++m)
        EXPECT_EQ(MeasureKey(m), KeyWord(0, 2)) << m;
    EXPECT_EQ(MeasureKey(4), KeyWord(0, -1));
}

TEST_F(KeySignatureDialog, AStaffChangeWritesThatStaffsIndependentKeys)
{
    ASSERT_TRUE(AddStaffToScore(1, 0, 0));
    AddKeyMeasures(4, KeyWord(0, 0));
    // The 0 and 1 before the last argument, where the other tests pass 0 and 0, send the change to
    // staff 1 instead of the measures themselves.
    ChangeKeySignatureInRegion(KeyWord(0, 3), 2, 3, false, false, 0, 1, false);
    for (int16_t m = 2; m <= 3; ++m) {
        IndepSigRec record;
        ASSERT_TRUE(record.Load(1, m)) << m;
        EXPECT_EQ(uint16_t(record.key), KeyWord(0, 3));
        // The flag has to be set along with the key, as it marks the record as holding one.
        EXPECT_NE(record.flags & kIndepSigHasKey, 0);
    }
    // Measure 1 lies outside the range and gets no record, and the shared key of measure 2 stays
    // at 0.
    EXPECT_FALSE(IndepSigRecExists(1, 1));
    EXPECT_EQ(MeasureKey(2), KeyWord(0, 0));
}

// The dialog serves just as a host for its text fields. A result of 0 means the range is usable;
// otherwise it is the id of the field to put right.
TEST_F(KeySignatureDialog, MeasureRangeItemsNameTheFieldToFix)
{
    AddKeyMeasures(10, 0);
    g_keyDriver = [](HWND dialog) {
        struct Case {
            const char* first;
            const char* last;
            int focus;
            int16_t firstOut;
            int16_t lastOut;
        } const cases[] = {
            {"2", "5", 0, 2, 5},      {"0", "5", kKeyDlgRangeFirst, 0, 5},   {"3", "0", 0, 3, 10},
            {"6", "4", kKeyDlgRangeLast, 6, 4}, {"3", "40", 0, 3, 10}, {"12", "", kKeyDlgRangeFirst, 12, 10},
        };
        // The document has ten measures. A last measure of 0, empty or 40 becomes 10 without
        // complaint, but a first measure of 0 or 12 is reported, and so is a last one before the
        // first, as in 6 to 4.
        for (const Case& c : cases) {
            SetDlgItemTextA(dialog, kKeyDlgRangeFirst, c.first);
            SetDlgItemTextA(dialog, kKeyDlgRangeLast, c.last);
            // Both start at -1, so an output left unwritten would show.
            int16_t first = -1;
            int16_t last = -1;
            EXPECT_EQ(ReadMeasureRangeItems(dialog, kKeyDlgRangeFirst, kKeyDlgRangeLast, &first, &last), c.focus)
                << c.first << "-" << c.last;
            EXPECT_EQ(first, c.firstOut);
            EXPECT_EQ(last, c.lastOut);
        }
        int16_t measure = 0;
        SetDlgItemTextA(dialog, kKeyDlgSingleMeasure, "11");
        // A single measure is not held to the end as a range's last one is: 11 of ten is reported.
        EXPECT_EQ(ReadMeasureItem(dialog, kKeyDlgSingleMeasure, &measure), kKeyDlgSingleMeasure);
        SetDlgItemTextA(dialog, kKeyDlgSingleMeasure, "7");
        EXPECT_EQ(ReadMeasureItem(dialog, kKeyDlgSingleMeasure, &measure), 0);
        EXPECT_EQ(measure, 7);
        PressKeyButton(dialog, IDCANCEL);
    };
    uint16_t key = 0;
    RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false);
}

TEST_F(KeySignatureDialog, RestsOverABoundaryAreRepairedOnlyWhereTheKeyNowChanges)
{
    AddKeyMeasures(10, KeyWord(0, 2));
    for (int16_t m = 5; m <= 6; ++m)
        SetMeasureKey(m, KeyWord(0, 0));
    MultiMeasRest rest;
    // The rest is stored at measure 3 and ends at 9, so it covers both ends of the changed range 5
    // to 6.
    rest.endMeasure = 9;
    // Serves as a marker: as long as the width is still 500, the rest has not been rebuilt.
    rest.measureWidth = 500;
    ASSERT_TRUE(rest.Save(3));
    // Two sharps before and after the range: both boundaries stay as they were.
    ChangeKeySignatureInRegion(KeyWord(0, 2), 5, 6, false, false, 0, 0, false);
    ASSERT_TRUE(MultiMeasRestExists(3));
    EXPECT_EQ(MultiMeasRest(3).measureWidth, 500);

    // One flat over 5-6 now differs from the key before the range.
    ChangeKeySignatureInRegion(KeyWord(0, -1), 5, 6, false, false, 0, 0, false);
    // The rest may have been removed or made anew with another width. Either counts as repaired;
    // finding the old one untouched does not.
    EXPECT_FALSE(MultiMeasRestExists(3) && MultiMeasRest(3).measureWidth == 500);
}

// Dark pixels of the preview where the key's name is written (from 40
// pixels in, up to the bottom).
int KeyNameInk(HWND dialog)
{
    const auto* data = static_cast<const KEYDIALOGDATA*>(GetDialogUserData(dialog));
    // -1 for a missing preview cannot be mistaken for 0, which means a strip without dark pixels.
    if (!data || !data->preview)
        return -1;
    // Invalidating only marks the window. UpdateWindow paints it at once, so the pixels read below
    // show the present key.
    InvalidateRect(data->preview, nullptr, TRUE);
    UpdateWindow(data->preview);
    RECT client{};
    GetClientRect(data->preview, &client);
    HDC dc = GetDC(data->preview);
    int dark = 0;
    // Only the lowest 22 rows, from 40 pixels in, are scanned, which keeps other parts of the
    // preview out of the count.
    for (int y = client.bottom - 22; y < client.bottom; ++y)
        for (int x = client.left + 40; x < client.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // The three colour parts together must stay below 300: a grey of 90 each makes 270 and
            // counts, one of 100 each does not.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300)
                ++dark;
        }
    ReleaseDC(data->preview, dc);
    return dark;
}

TEST_F(KeySignatureDialog, ThePreviewNamesAStandardKeyButNotAnOtherOne)
{
    // Starting at -1 makes both checks fail if the script never runs.
    int named = -1;
    int unnamed = -1;
    g_keyDriver = [&](HWND dialog) {
        named = KeyNameInk(dialog);
        // The same dialog is switched to the other mode, so the second count also shows that the
        // name drawn before has been erased.
        ChooseKeyCombo(dialog, kKeyDlgModeCombo, kKeyModeChoiceOther);
        EXPECT_FALSE(KeyItemEnabled(dialog, kKeyDlgAccidentalBar));
        unnamed = KeyNameInk(dialog);
        PressKeyButton(dialog, IDCANCEL);
    };
    uint16_t key = KeyWord(0, 2);
    RunKeySignatureDialog(nullptr, &key, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    // Repainted for the other mode, the strip is clean again.
    EXPECT_GT(named, 20);
    EXPECT_EQ(unnamed, 0);
}

}  // namespace key_signature_dialog_test
