// The time signature dialog and the composite time signature dialog: the
// beats bar on a composite top, the symbol choice against the document's
// common-time option, the range group, cancel, and the composite texts
// parsed, stored and shown again.
#include "stv/pagetools/timesig_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/timesig_preview.h"
#include "stv/dialogs/timesig_scroll_dialog.h"
#include "stv/pagetools/composite_timesig_dialog.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/measuredraw/music_font_document.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace timesig_dialogs_test {

// Gets the template id along with the window, since these tests open several forms: simple,
// metatool and composite.
std::function<void(HWND, int)> g_driver;

void Drive(HWND dialog, int id, void*)
{
    if (g_driver)
        g_driver(dialog, id);
}

// Plays one scroll bar action. The code goes in the low word and the thumb position in the high
// word, and the bar's window tells the dialog which of its bars moved.
void Scroll(HWND dialog, int bar, int code, int thumb = 0)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(GetDlgItem(dialog, bar)));
}

// Sends the click notification without touching the state of a check box, so a test that wants a
// box changed must set its state first.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

// The change notification is sent as well, so the dialog parses and stores the text right away and
// the lists can be counted between two fields.
void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), 0);
}

std::string FieldText(HWND dialog, int item)
{
    // Filled with zeros, so an item that can't be read gives an empty string.
    char text[256] = {};
    GetDlgItemTextA(dialog, item, text, int(sizeof(text)));
    return text;
}

// How many upper (lower) composite lists the document holds.
int CountUpperLists()
{
    int count = 0;
    CompositeTimeUpperElement elements[kCompositeUpperMaxElements];
    // Ids 1 to 199 are tried one by one, and a load that gives at least one element counts as a
    // list. Comparing the counts around a dialog shows whether a working list was left behind or
    // one of the caller's was lost.
    for (uint16_t id = 1; id < 200; ++id)
        if (LoadCompositeTimeUpper(id, elements, kCompositeUpperMaxElements) > 0)
            ++count;
    return count;
}

int CountLowerLists()
{
    int count = 0;
    CompositeTimeLowerElement elements[kCompositeLowerMaxElements];
    for (uint16_t id = 1; id < 200; ++id)
        if (LoadCompositeTimeLower(id, elements, kCompositeLowerMaxElements) > 0)
            ++count;
    return count;
}

// Adds the resource library and the dialog driver to a document with a music font, and keeps the
// global options that the tests or the dialog change.
class TimeSigDialogs : public MusicFontDocument {
protected:
    void SetUp() override
    {
        // The base fixture sets up first and is torn down last, so the document is there for as
        // long as the dialog state is.
        MusicFontDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
        keptCommon = AbbreviateCommonTime;
        keptCut = AbbreviateCutTime;
        // Kept because the dialog itself turns this on when it closes, even in a test that never
        // sets it.
        keptRebar = rebarWhenTimeSigChanged;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        AbbreviateCommonTime = keptCommon;
        AbbreviateCutTime = keptCut;
        rebarWhenTimeSigChanged = keptRebar;
        MusicFontDocument::TearDown();
    }

private:
    HMODULE keptLibrary = nullptr;
    bool keptCommon = true;
    bool keptCut = true;
    bool keptRebar = true;
};

// The count of upper lists tells the story: 1 for the caller, 2 once the dialog has its copy, 1
// after the bar drops that copy, 0 after OK replaces the caller's composite top by plain beats.
TEST_F(TimeSigDialogs, TheBeatsBarOnACompositeTopFirstMakesFourBeatsAndDeletesTheWorkingList)
{
    TIMESIG actual;
    actual.SetPreset(int16_t(TimeSigPreset::kTwoPlusThreeEight));
    ASSERT_TRUE(actual.IsCompositeTop());
    ASSERT_EQ(CountUpperLists(), 1);
    g_driver = [](HWND dialog, int id) {
        EXPECT_EQ(id, kTimeSigDialogId);
        EXPECT_EQ(CountUpperLists(), 2) << "the dialog works on a copy with lists of its own";
        Scroll(dialog, kTimeSigBeatsBar, SB_LINEDOWN);
        EXPECT_EQ(CountUpperLists(), 1);
        // The first step on a composite top goes to 4 beats; it does not count on from the 2+3
        // that stood there.
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kTimeSigBeatsBar), SB_CTL), 4);
        Click(dialog, IDOK);
    };
    // Turned off beforehand, so that the check after the dialog can see it being turned on.
    rebarWhenTimeSigChanged = false;
    ASSERT_TRUE(RunTimeSigDialog(nullptr, 0, &actual, nullptr, nullptr));
    EXPECT_FALSE(actual.IsCompositeTop());
    EXPECT_EQ(actual.beats, 4);
    EXPECT_EQ(CountUpperLists(), 0) << "the caller's old list is deleted on OK";
    EXPECT_TRUE(rebarWhenTimeSigChanged) << "closing the dialog turns rebarring back on";
}

TEST_F(TimeSigDialogs, UncheckingTheSymbolForFourFourLeavesActualWithItAndDisplayedWithout)
{
    // With this option on, 4/4 shows the symbol by default, so unchecking the box is a real
    // departure from the default.
    AbbreviateCommonTime = true;
    TIMESIG actual;
    actual.Set(4, 1024, false, false);
    actual.SetAbbreviationFromOptions();
    ASSERT_TRUE(actual.flags & kTimeSigSymbol);
    // Both values start out equal. Passing a displayed value is also what gives the dialog its
    // symbol box; without one the item does not exist.
    TIMESIG displayed = actual;
    g_driver = [](HWND dialog, int) {
        ASSERT_NE(GetDlgItem(dialog, kTimeSigDlgSymbolBox), nullptr);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kTimeSigDlgSymbolBox), UINT(BST_CHECKED));
        // The state is changed before the click is sent, because Click only notifies the dialog,
        // which then reads the box.
        CheckDlgButton(dialog, kTimeSigDlgSymbolBox, BST_UNCHECKED);
        Click(dialog, kTimeSigDlgSymbolBox);
        Click(dialog, IDOK);
    };
    ASSERT_TRUE(RunTimeSigDialog(nullptr, 0, &actual, &displayed, nullptr));
    EXPECT_TRUE(actual.flags & kTimeSigSymbol);
    EXPECT_FALSE(displayed.flags & kTimeSigSymbol);
    EXPECT_TRUE(actual.NotEqual(displayed)) << "the measure stores a separate displayed value";
}

TEST_F(TimeSigDialogs, TheRangeGroupShowsTheRegionAndIsDisabledWithoutOne)
{
    TIMESIG actual;
    actual.Set(3, 1024, false, false);
    // A region inside measure 5 alone, so its start and end measures agree and both can be checked
    // against 5 after OK.
    EREGION region;
    region.SetIUList(0);
    region.SetStart(1, 5, 0);
    region.SetEnd(1, 5, 0x7FFFFFFF);
    g_driver = [](HWND dialog, int) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kTimeSigDlgToEndRadio), UINT(BST_CHECKED));
        EXPECT_EQ(FieldText(dialog, kTimeSigDlgToEndStart), "5");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgToEndStart)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgRangeStart)));
        EXPECT_EQ(GetDlgItem(dialog, kTimeSigDlgSymbolBox), nullptr) << "no displayed value, no symbol choice";
        EXPECT_EQ(GetDlgItem(dialog, kTimeSigDlgSpareA), nullptr);
        // Choosing the other radio swaps which start field is enabled, so the two ways of giving a
        // range can't be filled in together.
        Click(dialog, kTimeSigDlgRangeRadio);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgRangeStart)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgToEndStart)));
        Click(dialog, IDOK);
    };
    // The dialog gets a copy, since OK writes the chosen range back into the region passed in.
    EREGION out = region;
    ASSERT_TRUE(RunTimeSigDialog(nullptr, 0, &actual, nullptr, &out));
    EXPECT_EQ(out.GetStartMeas(), 5);
    EXPECT_EQ(out.GetEndMeas(), 5);

    // Without a region the range controls stay disabled, while the dialog can still be opened and
    // closed.
    g_driver = [](HWND dialog, int) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgRangeRadio)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTimeSigDlgToEndStart)));
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunTimeSigDialog(nullptr, 0, &actual, nullptr, nullptr));
}

TEST_F(TimeSigDialogs, TheMetatoolTitleOpensTheMetatoolForm)
{
    TIMESIG actual;
    actual.Set(3, 1024, false, false);
    // Starts at 0, so the test also fails if no dialog opens.
    int seen = 0;
    g_driver = [&seen](HWND dialog, int id) {
        seen = id;
        Click(dialog, IDCANCEL);
    };
    // The title id selects the form: this one opens the metatool template, where 0 opened the
    // ordinary one.
    EXPECT_FALSE(RunTimeSigDialog(nullptr, kTimeSigMetatoolTitleId, &actual, nullptr, nullptr));
    EXPECT_EQ(seen, kTimeSigMetatoolDialogId);
}

TEST_F(TimeSigDialogs, CancelLeavesEveryValueAndDeletesTheWorkingLists)
{
    TIMESIG actual;
    actual.SetPreset(int16_t(TimeSigPreset::kThreePlusTwoEight));
    const TIMESIG kept = actual;
    TIMESIG displayed;
    displayed.Set(5, 512, false, false);
    g_driver = [](HWND dialog, int) {
        // Something is changed before Cancel, so a dialog that wrote straight into the caller's
        // values would be caught.
        Scroll(dialog, kTimeSigBeatUnitBar, SB_LINEDOWN);
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunTimeSigDialog(nullptr, 0, &actual, &displayed, nullptr));
    EXPECT_EQ(actual.beats, kept.beats);
    EXPECT_EQ(actual.flags, kept.flags);
    EXPECT_EQ(displayed.beats, 5);
    EXPECT_EQ(CountUpperLists(), 1) << "only the caller's list is left";
}

TEST_F(TimeSigDialogs, CompositeUpperTextsStoreTwentiethsAndShowAgain)
{
    struct Case {
        const char* text;
        int16_t beats;
        int32_t numerator;
        const char* shown;
    };
    // The fraction is kept in 120ths, rounded to the nearest: 0.5 gives 60, 0.333 gives 39.96 and
    // so 40, which is shown as 40/120 = 1.333333. Cut to six digits, 0.123456 x 120 = 14.8 becomes
    // 15 and shows as 0.125. A whole part above 100 is taken as 100.
    const Case cases[] = {
        {"2.5", 2, 60, "2.5"},
        {"1.333", 1, 40, "1.333333"},
        // Only the first six fraction digits count.
        {"0.12345678", 0, 15, "0.125"},
        // Leading zeros of the millionths are kept.
        {"3.05", 3, 6, "3.05"},
        {"250", 100, 0, "100"},
        {"7.", 7, 0, "7"},
    };
    for (const Case& c : cases) {
        CompositeTimeSig groups;
        // A null field counts as empty, so the text under test makes the one group there is.
        const char* fields[kCompositeFieldCount] = {c.text, nullptr, nullptr, nullptr, nullptr};
        ParseCompositeUpperFields(fields, &groups);
        CompositeTimeUpperElement element{};
        ASSERT_TRUE(groups.GetUpperElement(0, 0, &element)) << c.text;
        EXPECT_EQ(element.main, c.beats) << c.text;
        // The numerator sits above the low 8 bits and the denominator in them, so 2.5 holds 60 in
        // the upper part. For a whole number the numerator is 0 and the denominator is not
        // checked.
        EXPECT_EQ(element.fraction >> 8, c.numerator) << c.text;
        if (c.numerator != 0) {
            EXPECT_EQ(element.fraction & 0xFF, kCompositeFractionDenominator) << c.text;
        }
        char shown[256];
        FormatCompositeUpperGroup(groups, 0, shown, sizeof(shown));
        EXPECT_STREQ(shown, c.shown) << c.text;
    }
}

TEST_F(TimeSigDialogs, CompositeFieldsMakeGroupsAndStopAtTheFirstThatDoesNotFit)
{
    CompositeTimeSig groups;
    // Spaces around the numbers are ignored. The "x" in the third field ends the reading, so the
    // valid 4 after it makes no group and the count stays at 2.
    const char* upper[kCompositeFieldCount] = {"3+2", " 2 + 2 +3", "x", "4", nullptr};
    ParseCompositeUpperFields(upper, &groups);
    EXPECT_EQ(groups.CountUpperGroups(), 2);
    EXPECT_EQ(groups.CountUpperElements(1), 3);
    char shown[256];
    FormatCompositeUpperGroup(groups, 1, shown, sizeof(shown));
    EXPECT_STREQ(shown, "2+2+3");

    // An empty field ends the reading just as a bad one does: the 16 behind it is not taken. The
    // same object holds upper and lower groups side by side.
    const char* lower[kCompositeFieldCount] = {"5", "8+4", "", "16", nullptr};
    ParseCompositeLowerFields(lower, &groups);
    EXPECT_EQ(groups.CountLowerGroups(), 2);
    CompositeTimeLowerElement element{};
    ASSERT_TRUE(groups.GetLowerElement(0, 0, &element));
    // 4096 / 5 is 819, and the next plain note value below it is 512, an eighth.
    EXPECT_EQ(element.main, 512) << "4096 / 5 rounded down to a plain value";
    FormatCompositeLowerGroup(groups, 1, shown, sizeof(shown));
    EXPECT_STREQ(shown, "8+4");
}

TEST_F(TimeSigDialogs, TypingASingleFourOverFourGivesSimpleFourFourAndRemovesTheLists)
{
    TIMESIG value;
    value.SetPreset(int16_t(TimeSigPreset::kTwoPlusThreeEight));
    g_driver = [](HWND dialog, int id) {
        EXPECT_EQ(id, kCompositeTimeSigDialogId);
        EXPECT_EQ(FieldText(dialog, kCompositeDlgFirstUpper), "2+3");
        EXPECT_EQ(FieldText(dialog, kCompositeDlgFirstLower), "8");
        // A sum in a bottom field makes a lower list while the dialog is still open. Emptying the
        // field again must remove it, or the count at the end would not be 0.
        Type(dialog, kCompositeDlgFirstLower + 2, "4+8");
        EXPECT_EQ(CountLowerLists(), 1) << "a composite bottom is stored as it is typed";
        Type(dialog, kCompositeDlgFirstLower + 2, "");
        Type(dialog, kCompositeDlgFirstUpper, "4");
        Type(dialog, kCompositeDlgFirstLower, "4");
        Click(dialog, IDOK);
    };
    ASSERT_TRUE(RunCompositeTimeSigDialog(nullptr, &value));
    EXPECT_FALSE(value.IsComposite());
    EXPECT_EQ(value.beats, 4);
    // A bottom of 4 becomes 4096 / 4 = 1024, the length of a quarter note.
    EXPECT_EQ(value.beatDuration, 1024);
    EXPECT_EQ(CountUpperLists(), 0);
    EXPECT_EQ(CountLowerLists(), 0);
}

TEST_F(TimeSigDialogs, CompositeTextsEndInTheValueOnOkAndCancelDeletesTheWorkingLists)
{
    TIMESIG value;
    value.Set(4, 1024, false, false);
    g_driver = [](HWND dialog, int) {
        Type(dialog, kCompositeDlgFirstUpper, "2.5");
        Type(dialog, kCompositeDlgFirstLower, "4");
        // The list exists as soon as the text is typed, before OK, which is why Cancel has a list
        // to delete.
        EXPECT_EQ(CountUpperLists(), 1);
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunCompositeTimeSigDialog(nullptr, &value));
    EXPECT_FALSE(value.IsComposite());
    EXPECT_EQ(CountUpperLists(), 0);

    g_driver = [](HWND dialog, int) {
        // Just the top is typed here, and that is enough to make the value composite on OK.
        Type(dialog, kCompositeDlgFirstUpper, "2.5");
        Click(dialog, IDOK);
    };
    ASSERT_TRUE(RunCompositeTimeSigDialog(nullptr, &value));
    // Must hold before the groups are loaded, as they are read back through the list that the
    // value refers to.
    ASSERT_TRUE(value.IsCompositeTop());
    CompositeTimeSig groups;
    ASSERT_TRUE(groups.LoadFor(value));
    CompositeTimeUpperElement element{};
    ASSERT_TRUE(groups.GetUpperElement(0, 0, &element));
    EXPECT_EQ(element.main, 2);
    EXPECT_EQ(element.fraction >> 8, 60);
    char shown[256];
    FormatCompositeUpperGroup(groups, 0, shown, sizeof(shown));
    EXPECT_STREQ(shown, "2.5");
}

TEST_F(TimeSigDialogs, TheAbbreviationDiffersFromTheDefaultOnlyForPlainFourFourAndTwoTwo)
{
    // The two options are set apart on purpose: 4/4 should have the symbol and 2/2 should not, so
    // each can differ from its default in the opposite direction.
    AbbreviateCommonTime = true;
    AbbreviateCutTime = false;
    TIMESIG value;
    value.Set(4, 1024, false, false);
    // Set leaves the symbol off although the option asks for it, so the value differs until
    // SetAbbreviationFromOptions puts the symbol on.
    EXPECT_TRUE(value.AbbreviationDiffersFromDefault());
    value.SetAbbreviationFromOptions();
    EXPECT_FALSE(value.AbbreviationDiffersFromDefault());
    // Setting a new value also drops the symbol that 4/4 had just received; had it stayed, 2/2
    // would differ from its option.
    value.Set(2, 2048, false, false);
    EXPECT_FALSE(value.AbbreviationDiffersFromDefault());
    value.flags = kTimeSigSymbol;
    EXPECT_TRUE(value.AbbreviationDiffersFromDefault());
    value.Set(3, 1024, false, false);
    // For 3/4 there is no default abbreviation to compare with, so even a symbol flag set by hand
    // does not count as a difference.
    value.flags = kTimeSigSymbol;
    EXPECT_FALSE(value.AbbreviationDiffersFromDefault());
}

}  // namespace timesig_dialogs_test
