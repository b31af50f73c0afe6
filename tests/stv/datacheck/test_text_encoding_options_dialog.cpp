// The diagnostic table of fonts and code pages: each font's definition by
// platform and character set, and the installed code pages after the fonts.
#include "stv/datacheck/text_encoding_options_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/shell/debug_menu.h"
#include "win32/commctrl.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/font_table.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/windows.h"

namespace text_encoding_options_dialog_test {

namespace {

// The steps of the running test, called with the dialog's window while DoModal is still waiting.
// An empty function leaves the dialog alone.
std::function<void(HWND)> Driver;

void DriveDialog(HWND dialog, int, void*)
{
    if (Driver)
        Driver(dialog);
}

// Runs a test on a record document with the resource library as the source of dialog templates,
// and hands each modal dialog to Driver.
class EncodingOptions : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DriveDialog, nullptr);
    }
    void TearDown() override
    {
        // The hook goes first, then the steps: these hold references to the test's local
        // variables, which are gone by now.
        StvSetModalDialogDriver(nullptr, nullptr);
        Driver = nullptr;
        AfxSetResourceHandle(keptResources);
        RecordAccessDocument::TearDown();
    }
    // A font definition is two records under one number: the FONTINFO with the encoding, and the
    // name as a string.
    static void Define(int16_t font, const char* name, uint16_t encoding)
    {
        FONTINFO info;
        info.encoding = encoding;
        info.Save(font);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }

private:
    HINSTANCE keptResources = nullptr;
};

std::string Cell(UDlgTable& table, int16_t row, int16_t column)
{
    Tutorix::CharString text;
    table.GetCellText({row, column}, text);
    return text.GetText();
}

}  // namespace

// The top hex digit of the encoding is the platform and the other three are the character set:
// 0x1020 is platform 1, Mac, with set 0x020. A number without a name is shown after a question
// mark, so 0x3005 gives "?3" and "?5".
TEST(FontEncodingNames, PlatformAndCharacterSetByName)
{
    const struct {
        uint16_t encoding;
        const char* platform;
        const char* charset;
    } cases[] = {
        {0x1000, "Mac", "smRoman"},        {0x1020, "Mac", "smUninterp"}, {0x1FFF, "Mac", "smUninterpVelmar"},
        {0x1007, "Mac", "?7"},             {0x2000, "Win", "ANSI_CHARSET"}, {0x2001, "Win", "DEFAULT_CHARSET"},
        {0x2002, "Win", "SYMBOL_CHARSET"}, {0x2003, "Win", "?3"},          {0x3005, "?3", "?5"},
    };
    for (const auto& c : cases) {
        FONTINFO info;
        info.encoding = c.encoding;
        EXPECT_EQ(FormatFontPlatform(info), c.platform) << c.encoding;
        EXPECT_EQ(FormatFontCharset(info), c.charset) << c.encoding;
    }
}

TEST(FontEncodingNames, TheInstalledCodePagesIncludeMacRomanAndTheWindowsPage)
{
    const std::vector<std::string> pages = InstalledCodePageTexts();
    const auto has = [&pages](const std::string& start) {
        for (const std::string& page : pages) {
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a prefix test. The comma in the searched text keeps 1252 from matching a longer
            // page number.
            if (page.rfind(start, 0) == 0)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has("Code Page = 10000, (1,")) << pages.size();
    EXPECT_TRUE(has("Code Page = 1252, (1,"));
}

TEST_F(EncodingOptions, TheTableListsEachFontThenTheCodePages)
{
    Define(0, "Roman", 0x1000);
    Define(1, "Arial", 0x2003);
    SCCharEncodeOptionsDialog dialog;
    std::vector<std::vector<std::string>> rows;
    int count = 0;
    // The cells are copied out while the dialog is open, and IDOK then ends DoModal; the checks
    // follow once it has returned.
    Driver = [&](HWND window) {
        UDlgTable& table = dialog.GetTable();
        count = table.GetRowCount();
        for (int16_t row = 0; row < 2; ++row)
            rows.push_back({Cell(table, row, 0), Cell(table, row, 1), Cell(table, row, 2), Cell(table, row, 5),
                            Cell(table, row, 6)});
        // With two fonts defined, rows 0 and 1 are theirs and row 2 is the first code page.
        rows.push_back({Cell(table, 2, 0)});
        SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
    };
    dialog.DoModal();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Roman", "Mac", "smRoman", "Mac", "smRoman"}));
    // Columns 1 and 2 follow the font's own encoding, here 0x2003, while columns 5 and 6 read Mac
    // and smRoman for both fonts.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Arial", "Win", "?3", "Mac", "smRoman"}));
    EXPECT_EQ(rows[2][0].rfind("Code Page = ", 0), 0u) << rows[2][0];
    EXPECT_EQ(count, 2 + int(InstalledCodePageTexts().size()));
}

TEST_F(EncodingOptions, TheDeveloperMenuOpensTheTableOverTheFontsAndCodePages)
{
    Define(0, "Roman", 0x1000);
    // Starts at -1, which no list can count, so a menu command that opens no dialog fails the
    // check below.
    int listed = -1;
    std::string first;
    Driver = [&](HWND window) {
        // The menu command creates the dialog itself, so the test has no table object to ask and
        // reads the list control through messages.
        HWND list = GetDlgItem(window, 1225);
        listed = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        char text[64] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = int(sizeof text);
        // The row is passed as the message's WPARAM, here 0, and the column in the item's
        // iSubItem; the text is written into the buffer the item points to.
        SendMessageA(list, LVM_GETITEMTEXTA, 0, LPARAM(&item));
        first = text;
        SendMessageA(window, WM_COMMAND, WPARAM(IDOK), 0);
    };
    EXPECT_TRUE(DoDebugMenuCommand(kDebugTextEncodings));
    EXPECT_EQ(listed, 1 + int(InstalledCodePageTexts().size()));
    EXPECT_EQ(first, "Roman");
}

}  // namespace text_encoding_options_dialog_test
