// The upgrade of a freshly read document: the refusal of broken betas, which
// conversions run for a file's versions, the option values they leave, the
// status-bar display around them and the integrity-checked header flag.
#include "velmar/docload/document_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/util/app_globals.h"
#include "support/status_line_fake.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/options/tie_options.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"
#include "document_fixture.h"

namespace document_upgrade_test {

namespace {

// All option records in these tests are filed under this one key. The record tag (20, 23, 38 and
// so on) picks the option, and the incident number picks a six-word piece of it.
constexpr uint16_t kOptionCmper = 0xFFFE;
// A file stamped with this version needs no conversion. Tests pass it when they want to watch the
// checks around the conversions by themselves.
constexpr uint32_t kCurrent = 0x1000021E;

// The freshly read document, with a main window for the notice of an older
// file to open over and the status bar's progress kept aside. The upgrade
// runs with recording switched off rather than disabled.
class DocumentUpgrade : public document_fixture::ReadIntoDocumentTest {
protected:
    void SetUp() override
    {
        ReadIntoDocumentTest::SetUp();
        // A fatal assertion in the base class returns from that function alone, so the failure has
        // to be asked for here before more state is built on it.
        if (HasFatalFailure())
            return;
        savedMain = MainWindowHandle;
        MainWindowHandle = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                           nullptr, nullptr, nullptr);
        ASSERT_NE(MainWindowHandle, nullptr);
        UndoRecordingState = kUndoRecordingOff;
        // The progress state is saved before the range is cleared. The zero range then serves as a
        // known start, and a test that expects the bar to be left alone can check for it.
        savedProgress.Save();
        SetStatusProgressRange(0);
    }
    void TearDown() override
    {
        savedProgress.Restore();
        SetStatusText(0, static_cast<const char*>(nullptr));
        // The test window is reachable through the global handle alone, so it is destroyed before
        // the saved handle is put back. In the other order the call would hit the window that was
        // there before the test.
        DestroyWindow(MainWindowHandle);
        MainWindowHandle = savedMain;
        ReadIntoDocumentTest::TearDown();
    }

    // Builds a header whose versions and program code sit in the second stamp, while the first
    // gets just a platform code. The three version numbers are separate parameters because the
    // upgrade treats them differently: the refusal of betas and the integrity flag follow the
    // saving program, the conversions the file version.
    static DocumentFileHeader Header(uint32_t file, uint32_t savedData, uint32_t program, const char* code = "STV")
    {
        DocumentFileHeader header;
        header.stamps[1].fileVersion = file;
        header.stamps[1].versionWord = savedData;
        header.stamps[1].applicationVersion = program;
        // The code is copied without its closing zero, so it has to fit the field and relies on
        // the rest of the field already being zero in a new header.
        std::memcpy(header.stamps[1].applicationCode, code, std::strlen(code));
        std::memcpy(header.stamps[0].platformCode, "WIN", 3);
        std::memcpy(header.stamps[1].platformCode, "WIN", 3);
        return header;
    }

    // Runs the upgrade with every argument fixed except the header and the notice. A null header
    // is allowed and stands for the old single-file format, which has no version stamps to read.
    int32_t Upgrade(DocumentFileHeader* header, bool showNotice = false)
    {
        return UpgradeDocument(nullptr, file, header, 2, 0, "from a test", false, showNotice, false);
    }

    // The notice of an older file opens over the main window and is closed
    // again, giving the window back, when the conversion ends.
    static void ExpectMainWindowGivenBack() { EXPECT_TRUE(IsWindowEnabled(MainWindowHandle)); }

    // Reads one word, 0 to 5, from the first incident of an option. The result of the load is
    // dropped and the buffer starts at zero, so a test that must tell a missing option from a zero
    // word has to check for the record itself.
    static int16_t OptionWord(uint16_t tag, int word)
    {
        int16_t words[6] = {};
        LoadOtherRecord(tag, kOptionCmper, 0, words, nullptr);
        return words[word];
    }

    VELMARFILE file{"C:\\scores\\old.stv"};
    HWND savedMain = nullptr;
    StatusProgressState savedProgress;
};

}  // namespace

TEST_F(DocumentUpgrade, FilesOfTheFourBrokenBetasAreRefusedUntouched)
{
    struct Case {
        uint32_t program;
        int32_t status;
    };
    // The file version stays at 0x0C000224 for all six rows, so the saving program alone decides
    // the outcome. The accepted neighbours 0x0C000222 and 0x0C000227 pin both ends. 0x0C008224
    // lies far above 0x0C000227 as a number and is still refused, so one plain range check would
    // not pass.
    const Case cases[] = {
        {0x0C000223, -10}, {0x0C000224, -10}, {0x0C008224, -10}, {0x0C000226, -10},
        {0x0C000222, 0},   {0x0C000227, 0},
    };
    for (const Case& c : cases) {
        // Records and logged message boxes would otherwise carry over from the previous row and
        // upset the counts below.
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        DocumentFileHeader header = Header(0x0C000224, 0x0C000224, c.program);
        EXPECT_EQ(Upgrade(&header), c.status) << std::hex << c.program;
        // Checked before the two outcomes part, because a refusal leaves the upgrade early and
        // must still clear the in-progress state.
        EXPECT_FALSE(IsUpgradeInProgress());
        if (c.status == 0) {
            EXPECT_EQ(StvMessageBoxLogCount(), 0) << std::hex << c.program;
            continue;
        }
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << std::hex << c.program;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        EXPECT_STREQ(box.text, kRefusedBetaMessage);
        // The check above compares the box with the constant, which would still pass if the
        // constant's wording changed. This one pins the wording itself.
        EXPECT_STREQ(kRefusedBetaMessage,
                     "Files saved in Stavio beta versions 2k7.b35 through 2k7.b38 cannot be opened in 2k7.b39 or "
                     "later.");
        EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONSTOP));
        EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 0) << "nothing converted";
        EXPECT_EQ(GetStatusProgressRange(), 0);
    }
}

// The notice is asked for here, yet no conversion runs, so nothing may open, disable the main
// window or touch the status bar. The text set beforehand is a marker that any write to the bar
// would replace.
TEST_F(DocumentUpgrade, ACurrentFileRunsNoConversionAndLeavesTheStatusBarAlone)
{
    DocumentFileHeader header = Header(kCurrent, kCurrent, 0x10000402);
    SetStatusText(0, "before");
    EXPECT_EQ(Upgrade(&header, true), 0);
    EXPECT_EQ(GetStatusProgressRange(), 0);
    EXPECT_STREQ(GetStatusBarText(), "before");
    EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 0);
    EXPECT_EQ(CountOtherIncidents(23, kOptionCmper), 0);
    // -1 is the undecided state of a header built by the fixture. An old file with the same two
    // platform codes ends at 0, so the two values tell whether the decision was made.
    EXPECT_EQ(header.GetOptionFlag(), -1) << "the encoding decision is a conversion row";
    EXPECT_TRUE(IsWindowEnabled(MainWindowHandle));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(DocumentUpgrade, OldFilesEndWithTheLastValuesOfTheRowsThatSetThemTwice)
{
    struct Case {
        const char* what;
        bool withHeader;
        uint32_t file;
        int16_t option20Word0;
        int16_t option23Word4;
    };
    // Version numbers are packed so that they compare as plain integers: 0x03700202 comes directly
    // before 0x03700203. Rows on either side of a step catch a comparison that is off by one.
    const Case cases[] = {
        {"old single-file format", false, 0, 0, 183},
        {"3.0", true, 0x03000000, 0, 183},
        {"just below 3.7.2.3", true, 0x03700202, 0, 183},
        {"3.7.2.3", true, 0x03700203, 0, 183},
        {"3.7.2.C sets only option 23", true, 0x0370020C, 5, 183},
        {"just below 3.8.2.2", true, 0x03800201, 5, 183},
        {"3.8.2.2 leaves both alone", true, 0x03800202, 5, 7},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        const int16_t option20[6] = {5, 0, 0, 0, 0, 0};
        const int16_t option23[6] = {0, 0, 0, 0, 7, 0};
        CreateOtherRecord(20, kOptionCmper, option20);
        CreateOtherRecord(23, kOptionCmper, option23);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        // The first row passes no header at all, so its file version of 0 goes unused. It must end
        // like the oldest files that do have a header.
        EXPECT_EQ(Upgrade(c.withHeader ? &header : nullptr), 0) << c.what;
        EXPECT_EQ(OptionWord(20, 0), c.option20Word0) << c.what;
        EXPECT_EQ(OptionWord(23, 4), c.option23Word4) << c.what;
    }
}

TEST_F(DocumentUpgrade, OptionRowsCreateMissingOptionsAndChangeOnlyPresentOnesWhereAsked)
{
    // 3.5.0.8: option 17 is set whether or not it existed; option 26 only when present.
    DocumentFileHeader header = Header(0x03500008, 0x03500008, 0x03500008);
    // No option is created beforehand, so whatever is found afterwards was made by the upgrade.
    ASSERT_EQ(Upgrade(&header), 0);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(17, kOptionCmper, 0, words, nullptr));
    EXPECT_EQ(words[2], 18);
    EXPECT_EQ(words[3], 18);
    EXPECT_FALSE(OtherRecordExists(26, kOptionCmper, 0));
    // The buffer still holds the words of option 17, so the load has to succeed before the next
    // three checks mean anything.
    ASSERT_TRUE(LoadOtherRecord(41, kOptionCmper, 0, words, nullptr));
    EXPECT_EQ(words[3], 224);
    EXPECT_EQ(words[4], 128);
    EXPECT_EQ(words[5], 24);
}

TEST_F(DocumentUpgrade, OldOptionWordsFoldIntoTheFlagWordOfOption55)
{
    const int16_t option23[6] = {0, 0, 0, 0, 0, 9};
    const int16_t option36[6] = {0, 0, 0, 0, 0, 0};
    CreateOtherRecord(23, kOptionCmper, option23);
    CreateOtherRecord(36, kOptionCmper, option36);
    DocumentFileHeader header = Header(0x05000001, 0x05000001, 0x05000001);
    ASSERT_EQ(Upgrade(&header), 0);
    // 0x00B8 is 0x80 + 0x20 + 0x10 + 0x08, four flags set in one word. The cast compares it as an
    // unsigned bit pattern.
    EXPECT_EQ(uint16_t(OptionWord(55, 1)), 0x00B8);
    // Folding moves the word instead of copying it: the 9 put into option 23 is gone afterwards.
    EXPECT_EQ(OptionWord(23, 5), 0);
}

TEST_F(DocumentUpgrade, OptionArray38IsKeptWholeAndCutToItsLength)
{
    int16_t block[6] = {};
    // Each word holds ten times its incident plus its position, so a value names the place it came
    // from: 215 is word 5 of incident 21, and 222 is word 2 of incident 22.
    for (int16_t incident = 0; incident < 25; ++incident) {
        for (int16_t i = 0; i < 6; ++i)
            block[i] = int16_t(incident * 10 + i);
        CreateOtherRecord(38, kOptionCmper, block);
    }
    DocumentFileHeader header = Header(0x0F000000, 0x0F000000, 0x0F000000);
    ASSERT_EQ(Upgrade(&header), 0);
    // The array ends after 22 full incidents and three more words, 22 * 6 + 3 = 135 words or 270
    // bytes. That takes 23 incidents, so the last two of the 25 are dropped, and the 223 that
    // stood in word 3 of incident 22 becomes zero.
    EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 23);
    ASSERT_TRUE(LoadOtherRecord(38, kOptionCmper, 21, block, nullptr));
    EXPECT_EQ(block[5], 215);
    ASSERT_TRUE(LoadOtherRecord(38, kOptionCmper, 22, block, nullptr));
    EXPECT_EQ(block[2], 222) << "the last six bytes of the array are kept";
    EXPECT_EQ(block[3], 0) << "and the rest of the incident is padding";
}

TEST_F(DocumentUpgrade, TempoRecordsStopAtTheFirstThatDoesNotRise)
{
    // Repeated creation under one key adds incidents 0 to 3 in this order. 20 rises above 10 and
    // stays, 15 does not and ends the list. The 30 goes with it although it is above 20, so two
    // records are left.
    for (int16_t first : {10, 20, 15, 30}) {
        const int16_t words[6] = {first, 0, 0, 0, 0, 0};
        CreateOtherRecord(240, 3, words);
    }
    DocumentFileHeader header = Header(0x0D000100, 0x0D000100, 0x0D000100);
    ASSERT_EQ(Upgrade(&header), 0);
    EXPECT_EQ(CountOtherIncidents(240, 3), 2);
}

TEST_F(DocumentUpgrade, ABetaPageFormatIsReportedOnce)
{
    DocumentFileHeader header = Header(0x06000050, 0x06000050, 0x06000050);
    ASSERT_EQ(Upgrade(&header), 0);
    // The count shows that the notice is not repeated. Just a part of its text is looked for
    // below, which leaves the remaining wording free to change.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_NE(std::string(box.text).find("Page Format for Score"), std::string::npos);
}

TEST_F(DocumentUpgrade, TheStatusBarAndTheMainWindowAreGivenBackAfterTheConversion)
{
    // All three values differ from the cleared state the fixture sets up, so a conversion that
    // merely reset the bar at its end would fail here.
    SetStatusProgressRange(50);
    SetStatusProgressPos(7);
    SetStatusText(0, "reading");
    DocumentFileHeader header = Header(0x0A000000, 0x0A000000, 0x0A000000);
    ASSERT_EQ(Upgrade(&header, true), 0);
    ExpectMainWindowGivenBack();
    EXPECT_EQ(GetStatusProgressRange(), 50);
    EXPECT_EQ(GetStatusProgressPos(), 7);
    EXPECT_STREQ(GetStatusBarText(), "reading");
    EXPECT_FALSE(IsUpgradeInProgress());
}

TEST_F(DocumentUpgrade, OldFilesGetTheirTextEncodingDecided)
{
    DocumentFileHeader header = Header(0x07000000, 0x07000000, 0x07000000);
    ASSERT_EQ(Upgrade(&header), 0);
    EXPECT_EQ(header.GetOptionFlag(), 0) << "both stamps of this platform";
}

// The file version is current in all rows, so the flag is handled even when no conversion runs.
// Programs up to 0x06000109 get bit 0x02 set, with the program code matched in either letter case.
// At 0x06010000 the bit keeps whatever value it had, and a foreign code gets nothing even with an
// old version number.
TEST_F(DocumentUpgrade, IntegrityFlagDependsOnTheSavingProgram)
{
    struct Case {
        const char* code;
        uint32_t program;
        uint8_t before;
        uint8_t after;
    };
    const Case cases[] = {
        {"STV", 0x06000108, 0x00, 0x02}, {"stv", 0x05000000, 0x00, 0x02}, {"STV", 0x06000109, 0x00, 0x02},
        {"STV", 0x06010000, 0x00, 0x00}, {"STV", 0x06010000, 0x02, 0x02}, {"XYZ", 0x05000000, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        DocumentFileHeader header = Header(kCurrent, kCurrent, c.program, c.code);
        header.flags[0] = c.before;
        ASSERT_EQ(Upgrade(&header), 0);
        // The mask keeps the check to the one bit, so other flags in the same byte do not matter.
        EXPECT_EQ(header.flags[0] & 0x02, c.after) << c.code << " " << std::hex << c.program;
    }
}

namespace {

// A pair of these brackets one conversion step: the last version that is still converted and the
// first that is not.
struct ThresholdCase {
    const char* what;
    uint32_t file;
    bool converted;
};

}  // namespace

TEST_F(DocumentUpgrade, MultimeasureRestOptionsStartFromTheDefaultsOfANewRest)
{
    const ThresholdCase cases[] = {
        {"just below 3.5.0.A", 0x03500009, true},
        {"3.5.0.A keeps the old record", 0x0350000A, false},
    };
    for (const ThresholdCase& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // The three 7s mark words that must not survive. The conversion keeps 300 in word 0 and
        // moves -20 from word 4 to word 2 and 3 from word 5 to word 3.
        const int16_t old39[6] = {300, 7, 7, 7, -20, 3};
        CreateOtherRecord(39, kOptionCmper, old39);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;
        int16_t first[6] = {};
        int16_t second[6] = {};
        ASSERT_TRUE(LoadOtherRecord(39, kOptionCmper, 0, first, nullptr)) << c.what;
        if (!c.converted) {
            EXPECT_EQ(std::memcmp(first, old39, sizeof first), 0) << c.what;
            EXPECT_EQ(CountOtherIncidents(39, kOptionCmper), 1) << c.what;
            continue;
        }
        // The new layout needs more than six words, so the record grows from one incident to two.
        // The unconverted file keeps its single one byte for byte.
        ASSERT_EQ(CountOtherIncidents(39, kOptionCmper), 2) << c.what;
        ASSERT_TRUE(LoadOtherRecord(39, kOptionCmper, 1, second, nullptr));
        // Width, end measure, number offset and shape from the old record,
        // then the thresholds, spacing, offsets and flags of a new rest.
        const int16_t expectFirst[6] = {300, 0, -20, 3, 2, 9};
        const int16_t expectSecond[6] = {48, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(first, expectFirst, sizeof first), 0) << c.what;
        EXPECT_EQ(std::memcmp(second, expectSecond, sizeof second), 0) << c.what;
    }
}

TEST_F(DocumentUpgrade, KeySignatureCharactersComeFromOptions20And21OrANewDocumentsValues)
{
    struct Case {
        const char* what;
        uint32_t file;
        bool withOptions;
        bool built;
        int16_t option60[6];
    };
    // In the first row 111 is the last word of option 20, and 90, 91, 93, 92 are words 0, 1, 3 and
    // 2 of option 21. The last two are swapped on purpose, so copying option 21 straight across
    // would fail.
    const Case cases[] = {
        {"both options present", 0x03500205, true, true, {111, 90, 91, 93, 92, 0}},
        {"both options missing", 0x03500205, false, true, {110, 98, 35, 186, 220, 0}},
        {"3.5.2.6 builds nothing", 0x03500206, true, false, {}},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        if (c.withOptions) {
            const int16_t option20[6] = {0, 1, 2, 3, 4, 111};
            const int16_t option21[6] = {90, 91, 92, 93, 94, 95};
            CreateOtherRecord(20, kOptionCmper, option20);
            CreateOtherRecord(21, kOptionCmper, option21);
        }
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;
        int16_t words[6] = {};
        // The third row has both source options in place, so a missing option 60 is due to the
        // version and not to missing input.
        EXPECT_EQ(LoadOtherRecord(60, kOptionCmper, 0, words, nullptr), c.built) << c.what;
        if (c.built) {
            EXPECT_EQ(std::memcmp(words, c.option60, sizeof words), 0) << c.what;
        }
    }
}

TEST_F(DocumentUpgrade, DefaultFontEntry30TakesTheTextFontAtTenPoints)
{
    int16_t savedFont[2] = {};
    int16_t savedSize[2] = {};
    uint16_t savedEffects[2] = {};
    // The default fonts live outside the document that is cleared between rows, so both entries
    // used here are saved first and put back at the end.
    GetDefaultFontSpec(0, &savedFont[0], &savedSize[0], &savedEffects[0]);
    GetDefaultFontSpec(30, &savedFont[1], &savedSize[1], &savedEffects[1]);

    struct Case {
        const char* what;
        uint32_t file;
        int16_t font;
        int16_t size;
        uint16_t effects;
    };
    const Case cases[] = {
        {"just below 3.5.3.3", 0x03500302, 5, 10, 0},
        {"3.5.3.3 leaves the entry", 0x03500303, 9, 30, 3},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // Both entries are set again for each row, because the first conversion overwrites entry
        // 30. Its font 5 comes from entry 0, while the size 14 and effects 2 of that entry are not
        // taken over: the result is 10 and 0.
        SetDefaultFontSpec(0, 5, 14, 2);
        SetDefaultFontSpec(30, 9, 30, 3);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;
        int16_t font = 0;
        int16_t size = 0;
        uint16_t effects = 0;
        GetDefaultFontSpec(30, &font, &size, &effects);
        EXPECT_EQ(font, c.font) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
        EXPECT_EQ(effects, c.effects) << c.what;
    }

    SetDefaultFontSpec(0, savedFont[0], savedSize[0], savedEffects[0]);
    SetDefaultFontSpec(30, savedFont[1], savedSize[1], savedEffects[1]);
}

TEST_F(DocumentUpgrade, OldTieSettingsBecomeTheTieOptionRecords)
{
    // The conversion form and the tie options are globals that would outlast this test, so both
    // are captured here and written back after the loop.
    const int32_t savedForm = OldTieConversionForm;
    DocOptions98To100 savedGlobals;
    savedGlobals.CaptureFromGlobals();

    struct Case {
        const char* what;
        uint32_t file;
        bool converted;
    };
    const Case cases[] = {
        {"just below 3.8.2.6", 0x03800205, true},
        {"3.8.2.6 has its own tie options", 0x03800206, false},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // The form selects how the old words are turned into the new records. The expected numbers
        // below hold for form 0.
        OldTieConversionForm = 0;
        // w0 and w1 from option 36, w2 from 31, w3 from 29, w4-w9 from 64,
        // w10-w15 from 65, w16 from 49.
        const int16_t option36[6] = {1, 2, 3, 4, 20, 21};
        const int16_t option31[6] = {0, 0, 0, 0, 6, 0};
        const int16_t option29[6] = {0, 0, 0, 0, 0, 7};
        const int16_t option64[6] = {10, 11, 12, 13, 14, 15};
        const int16_t option65[6] = {30, 31, 32, 33, 34, 35};
        const int16_t option49[6] = {0, 0, 0, 0, 0, 1};
        CreateOtherRecord(36, kOptionCmper, option36);
        CreateOtherRecord(31, kOptionCmper, option31);
        CreateOtherRecord(29, kOptionCmper, option29);
        CreateOtherRecord(64, kOptionCmper, option64);
        CreateOtherRecord(65, kOptionCmper, option65);
        CreateOtherRecord(49, kOptionCmper, option49);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;

        if (!c.converted) {
            // Saving the options writes the tie options the document loaded:
            // the defaults, not a conversion (mixed stems rule 0, not 2).
            DocOptions98To100 kept;
            // Four incidents of six words make the 24 option words. Word 14 tells the two paths
            // apart, 0 here and 2 after a conversion, while the old 6 in option 31 shows that its
            // source words were not taken out.
            ASSERT_EQ(LoadOtherRecords(98, kOptionCmper, 0, 4, kept.options, nullptr), 4) << c.what;
            EXPECT_EQ(kept.options[14], 0) << c.what;
            EXPECT_EQ(kept.options[11], 3) << c.what;
            EXPECT_TRUE(OtherRecordExists(64, kOptionCmper, 0)) << c.what;
            EXPECT_EQ(OptionWord(31, 4), 6) << c.what;
            continue;
        }
        // Options 64 and 65 were taken whole; later steps store them anew
        // with their fixed values.
        EXPECT_EQ(OptionWord(64, 0), 0) << c.what;
        EXPECT_EQ(OptionWord(65, 1), 1536) << c.what;
        EXPECT_EQ(OptionWord(31, 4), 0) << "the words are taken out of their options";
        EXPECT_EQ(OptionWord(29, 5), 0);
        // Word 5 of option 49 was taken out too; the lyric step of a later
        // release then sets it: no syllable of this score needs a hyphen.
        EXPECT_EQ(OptionWord(49, 5), 1);
        EXPECT_EQ(CountOtherIncidents(98, kOptionCmper), 4);
        EXPECT_EQ(CountOtherIncidents(99, kOptionCmper), 4);
        EXPECT_EQ(CountOtherIncidents(100, kOptionCmper), 5);

        DocOptions98To100 stored;
        ASSERT_TRUE(LoadOtherRecords(98, kOptionCmper, 0, 4, stored.options, nullptr) == 4);
        // The buffers match whole incidents: 4 * 6 = 24 words for the offsets and 5 * 6 = 30 for
        // the contours.
        int16_t offsets[24] = {};
        ASSERT_EQ(LoadOtherRecords(99, kOptionCmper, 0, 4, offsets, nullptr), 4);
        int16_t contours[30] = {};
        ASSERT_EQ(LoadOtherRecords(100, kOptionCmper, 0, 5, contours, nullptr), 5);
        // The fixed-inset form: w = 20, 21, 6, 7, 10 .. 15, 30 .. 35, 1.
        EXPECT_EQ(stored.options[20], 0) << "inset mode";
        EXPECT_EQ(stored.options[1], -31) << "first thickness is -w11";
        EXPECT_EQ(stored.options[0], -33) << "second thickness is -w13";
        EXPECT_EQ(stored.options[9], 26) << "start piece end offset is w6 + 14";
        EXPECT_EQ(stored.options[14], 2) << "mixed stems rule";
        EXPECT_EQ(stored.options[22], 1) << "second halves use their own contour";
        // Placement type 0 is (w4, w2 + w5), type 3 (w6, -w2 - w7), type 8
        // takes type 0's x and keeps its own y.
        EXPECT_EQ(offsets[0], 10);
        // Offsets are stored as x and y pairs, so type n starts at word 2 * n. Type 0 has y = 6 +
        // 11 = 17, and type 3, at words 6 and 7, has x = 12 and y = -6 - 13 = -19.
        EXPECT_EQ(offsets[1], 17);
        EXPECT_EQ(offsets[6], 12);
        EXPECT_EQ(offsets[7], -19);
        EXPECT_EQ(offsets[16], 10);
        EXPECT_EQ(offsets[17], 6);
        // Contour 0 spans 48 with halved fixed heights; contour 3 spans 0 and
        // measures its insets from w15.
        EXPECT_EQ(contours[0], 48);
        // A contour takes seven words, which puts contour 3 at word 21. Four contours fill 28 of
        // the 30 words.
        EXPECT_EQ(contours[1], 512);
        EXPECT_EQ(contours[2], (20 + 30) / 2);
        EXPECT_EQ(contours[3], 14 - 10);
        EXPECT_EQ(contours[21], 0);
        EXPECT_EQ(contours[24], 35 - 10);
        EXPECT_EQ(contours[27], 35 + 12);
    }

    OldTieConversionForm = savedForm;
    savedGlobals.ApplyToGlobals();
}

TEST_F(DocumentUpgrade, FrameHoldersOutsideTheIntermediateLayoutAreDeleted)
{
    const ThresholdCase cases[] = {
        {"just below 5.0", 0x04FFFFFF, true},
        {"5.0 keeps every holder", 0x05000000, false},
    };
    for (const ThresholdCase& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        const int16_t blocks[10] = {3, 0, 11, 12, 13, 14, 0, 0, 0, 0};
        // The ten words fill two incidents of five. The single holder below is made from the same
        // array, so the holders do not differ in their leading words but in their keys and in
        // their number of incidents.
        CreateDetailRecords(1044, 1, 2, 2, blocks);
        CreateDetailRecord(1044, 1, 3, blocks);
        CreateDetailRecords(1044, 4, 2, 2, blocks);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;
        // The two-incident holders must survive in both rows, which guards against a conversion
        // that deletes more than it should.
        EXPECT_EQ(CountDetailIncidents(1044, 1, 2), 2) << c.what;
        EXPECT_EQ(CountDetailIncidents(1044, 4, 2), 2) << c.what;
        EXPECT_EQ(CountDetailIncidents(1044, 1, 3), c.converted ? 0 : 1) << c.what;
    }
}

TEST_F(DocumentUpgrade, CategoryStaffListsLoseTheirNamesAndTheDefaultOnesAreMade)
{
    const ThresholdCase cases[] = {
        {"just below 14.1.2.45", 0x0E010244, true},
        {"14.1.2.45 keeps the lists", 0x0E010245, false},
    };
    for (const ThresholdCase& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // Twelve characters are as long as the six words of an incident, so the name can be stored
        // as one. The unused characters are zero.
        const char name[12] = {'S', 't', 'r', 'i', 'n', 'g', 's'};
        const int16_t members[6] = {2, 5, 0, 0, 0, 0};
        // List 3 has a name and members, list 12 a name alone. Both names go in a converted file,
        // but the members of list 3 stay as they were.
        CreateOtherRecord(303, 3, name);
        CreateOtherRecord(306, 3, members);
        CreateOtherRecord(303, 12, name);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0) << c.what;
        EXPECT_EQ(OtherRecordExists(303, 3, 0), !c.converted) << c.what;
        EXPECT_EQ(OtherRecordExists(303, 12, 0), !c.converted) << c.what;
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(306, 3, 0, words, nullptr)) << c.what;
        EXPECT_EQ(words[0], 2) << "members are kept";
        EXPECT_EQ(words[1], 5);
        EXPECT_FALSE(OtherRecordExists(304, 3, 0)) << "a list with members is not a default one";
        // None of these lists exists before the upgrade, so finding one shows that it was made.
        // List 3 lies among them and is passed over because it already has members.
        for (uint16_t list : {1, 2, 4, 8}) {
            EXPECT_EQ(OtherRecordExists(306, list, 0), c.converted) << c.what << " list " << list;
            if (!c.converted)
                continue;
            ASSERT_TRUE(LoadOtherRecord(304, list, 0, words, nullptr));
            EXPECT_EQ(words[0], -1) << "the top staff";
            EXPECT_EQ(words[1], 0);
            EXPECT_FALSE(OtherRecordExists(303, list, 0)) << "category lists keep no name";
        }
        // Checked for both rows: the default lists stop before 9, whether or not the file is
        // converted.
        EXPECT_FALSE(OtherRecordExists(306, 9, 0));
    }
}

TEST_F(DocumentUpgrade, OlderFilesGetTheirDefaultCustomLinesNamedInTheOptions)
{
    struct Case {
        const char* what;
        uint32_t file;
        int16_t glissando, slide, customLine;
        bool lineOne;
    };
    // Lines are numbered as they are created in an empty document. The oldest file gets three,
    // numbered 1, 2 and 3 for glissando, slide and custom line. The second gets just the last of
    // these, which is therefore number 1, and the third gets none.
    const Case cases[] = {
        {"before custom lines", 0x04000300, 1, 2, 3, true},
        {"with custom lines, without the custom-line style", 0x05000000, 0, 0, 1, true},
        {"with the custom-line style", 0x08000101, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The checks below carry no text of their own, so the trace adds the row's description to
        // any failure.
        SCOPED_TRACE(c.what);
        GetDocumentList().ClearDocument(kDocument);
        DocumentFileHeader header = Header(c.file, c.file, c.file);
        ASSERT_EQ(Upgrade(&header), 0);
        EXPECT_EQ(OptionWord(106, 0), c.glissando);
        EXPECT_EQ(OptionWord(106, 1), c.slide);
        EXPECT_EQ(OptionWord(106, 2), 0) << "curved bends get theirs from the tool";
        EXPECT_EQ(OptionWord(106, 3), c.customLine);
        EXPECT_EQ(CustomLineExists(1), c.lineOne);
    }
}

}  // namespace document_upgrade_test
