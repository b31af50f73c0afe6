// The upgrade of a freshly read document: the refusal of broken betas, which
// conversions run for a file's versions, the option values they leave, the
// status-bar display around them and the integrity-checked header flag.
#include "velmar/docfile/document_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/shell/app_globals.h"
#include "stv/shell/status_bar.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

constexpr uint16_t kOptionCmper = 0xFFFE;
constexpr uint32_t kCurrent = 0x1000021E;

class DocumentUpgrade : public ::testing::Test {
protected:
    static constexpr int16_t kDocument = 1;

    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        savedMain = MainWindowHandle;
        MainWindowHandle = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                           nullptr, nullptr, nullptr);
        ASSERT_NE(MainWindowHandle, nullptr);
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(kDocument);
        GetDocumentList().ClearDocument(kDocument);
        savedRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        savedProgress.Save();
        SetStatusProgressRange(0);
    }
    void TearDown() override
    {
        savedProgress.Restore();
        SetStatusText(0, static_cast<const char*>(nullptr));
        DestroyWindow(MainWindowHandle);
        MainWindowHandle = savedMain;
        StvClearMessageBoxLog();
        UndoRecordingState = savedRecording;
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        FreeResourceLibrary();
    }

    static DocumentFileHeader Header(uint32_t file, uint32_t savedData, uint32_t program, const char* code = "STV")
    {
        DocumentFileHeader header;
        header.stamps[1].fileVersion = file;
        header.stamps[1].versionWord = savedData;
        header.stamps[1].applicationVersion = program;
        std::memcpy(header.stamps[1].applicationCode, code, std::strlen(code));
        std::memcpy(header.stamps[0].platformCode, "WIN", 3);
        std::memcpy(header.stamps[1].platformCode, "WIN", 3);
        return header;
    }

    int32_t Upgrade(DocumentFileHeader* header, bool showNotice = false)
    {
        return UpgradeDocument(nullptr, file, header, 2, 0, "from a test", false, showNotice, false);
    }

    // The notice of an older file opens over the main window and is closed
    // again, giving the window back, when the conversion ends.
    static void ExpectMainWindowGivenBack() { EXPECT_TRUE(IsWindowEnabled(MainWindowHandle)); }

    static int16_t OptionWord(uint16_t tag, int word)
    {
        int16_t words[6] = {};
        LoadOtherRecord(tag, kOptionCmper, 0, words, nullptr);
        return words[word];
    }

    VELMARFILE file{"C:\\scores\\old.stv"};
    int32_t savedRecording = 0;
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
    const Case cases[] = {
        {0x0C000223, -10}, {0x0C000224, -10}, {0x0C008224, -10}, {0x0C000226, -10},
        {0x0C000222, 0},   {0x0C000227, 0},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        DocumentFileHeader header = Header(0x0C000224, 0x0C000224, c.program);
        EXPECT_EQ(Upgrade(&header), c.status) << std::hex << c.program;
        EXPECT_FALSE(IsUpgradeInProgress());
        if (c.status == 0) {
            EXPECT_EQ(StvMessageBoxLogCount(), 0) << std::hex << c.program;
            continue;
        }
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << std::hex << c.program;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        EXPECT_STREQ(box.text, kRefusedBetaMessage);
        EXPECT_STREQ(kRefusedBetaMessage,
                     "Files saved in Stavio beta versions 2k7.b35 through 2k7.b38 cannot be opened in 2k7.b39 or "
                     "later.");
        EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONSTOP));
        EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 0) << "nothing converted";
        EXPECT_EQ(GetStatusProgressRange(), 0);
    }
}

TEST_F(DocumentUpgrade, ACurrentFileRunsNoConversionAndLeavesTheStatusBarAlone)
{
    DocumentFileHeader header = Header(kCurrent, kCurrent, 0x10000402);
    SetStatusText(0, "before");
    EXPECT_EQ(Upgrade(&header, true), 0);
    EXPECT_EQ(GetStatusProgressRange(), 0);
    EXPECT_STREQ(GetStatusBarText(), "before");
    EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 0);
    EXPECT_EQ(CountOtherIncidents(23, kOptionCmper), 0);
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
        EXPECT_EQ(Upgrade(c.withHeader ? &header : nullptr), 0) << c.what;
        EXPECT_EQ(OptionWord(20, 0), c.option20Word0) << c.what;
        EXPECT_EQ(OptionWord(23, 4), c.option23Word4) << c.what;
    }
}

TEST_F(DocumentUpgrade, OptionRowsCreateMissingOptionsAndChangeOnlyPresentOnesWhereAsked)
{
    // 3.5.0.8: option 17 is set whether or not it existed; option 26 only when present.
    DocumentFileHeader header = Header(0x03500008, 0x03500008, 0x03500008);
    ASSERT_EQ(Upgrade(&header), 0);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(17, kOptionCmper, 0, words, nullptr));
    EXPECT_EQ(words[2], 18);
    EXPECT_EQ(words[3], 18);
    EXPECT_FALSE(OtherRecordExists(26, kOptionCmper, 0));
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
    EXPECT_EQ(uint16_t(OptionWord(55, 1)), 0x00B8);
    EXPECT_EQ(OptionWord(23, 5), 0);
}

TEST_F(DocumentUpgrade, OptionArray38IsKeptWholeAndCutToItsLength)
{
    int16_t block[6] = {};
    for (int16_t incident = 0; incident < 25; ++incident) {
        for (int16_t i = 0; i < 6; ++i)
            block[i] = int16_t(incident * 10 + i);
        CreateOtherRecord(38, kOptionCmper, block);
    }
    DocumentFileHeader header = Header(0x0F000000, 0x0F000000, 0x0F000000);
    ASSERT_EQ(Upgrade(&header), 0);
    EXPECT_EQ(CountOtherIncidents(38, kOptionCmper), 23);
    ASSERT_TRUE(LoadOtherRecord(38, kOptionCmper, 21, block, nullptr));
    EXPECT_EQ(block[5], 215);
    ASSERT_TRUE(LoadOtherRecord(38, kOptionCmper, 22, block, nullptr));
    EXPECT_EQ(block[2], 222) << "the last six bytes of the array are kept";
    EXPECT_EQ(block[3], 0) << "and the rest of the incident is padding";
}

TEST_F(DocumentUpgrade, TempoRecordsStopAtTheFirstThatDoesNotRise)
{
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
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_NE(std::string(box.text).find("Page Format for Score"), std::string::npos);
}

TEST_F(DocumentUpgrade, TheStatusBarAndTheMainWindowAreGivenBackAfterTheConversion)
{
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
        EXPECT_EQ(header.flags[0] & 0x02, c.after) << c.code << " " << std::hex << c.program;
    }
}
