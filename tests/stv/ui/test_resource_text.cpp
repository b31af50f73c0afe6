/*
 * Checks how placeholders for the program's name and version are expanded in byte and wide
 * strings, how text is replaced repeatedly, and how file paths are put into a dialog item. The
 * fixture loads the resource library before a placeholder test and frees it afterwards, while the
 * path test registers a dialog template of its own and removes nothing but that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unicode/unistr.h>

#include "velmar/docfile/graphic_file_open.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/resource_text.h"
#include "velmar/util/resource_text_wide.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace resource_text_test {

class ProgramNamePlaceholders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override { FreeResourceLibrary(); }
    // The size told to ExpandAppMacros can be smaller than the real buffer, which is how a result
    // that does not fit is tried; it must not exceed 256. Told 8, "x$APP$" fits but "Stavio
    // Vistel" needs 14 bytes with its terminator, so the text keeps even its marker.
    static std::string Expanded(const char* text, int size = 256)
    {
        char buffer[256] = "";
        std::strncpy(buffer, text, sizeof buffer - 1);
        ExpandAppMacros(buffer, size);
        return buffer;
    }
};

TEST_F(ProgramNamePlaceholders, MarkedTextsLoseTheirMarkerAndNameTheProgram)
{
    struct Case {
        const char* text;
        const char* expanded;
    } const cases[] = {
        {"no marker here", "no marker here"},
        {"x$APP$ starts", "Stavio Vistel starts"},
        {"$$APP$ starts", "Stavio Vistel starts"},
        {"$$VERSION$", "1.0"},
        {"$plain", "plain"},
        {"", ""},
        {"\xC9$APP$", "\xC9$APP$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expanded(c.text), c.expanded) << c.text;
    // A result too long for the buffer leaves the text as it was.
    EXPECT_EQ(Expanded("x$APP$", 8), "x$APP$");

    icu::UnicodeString wide(u"x$APP$ \u00E9");
    ExpandAppMacrosW(wide);
    EXPECT_EQ(wide, icu::UnicodeString(u"Stavio Vistel \u00E9"));
    icu::UnicodeString unmarked(u"ab$APP$");
    ExpandAppMacrosW(unmarked);
    EXPECT_EQ(unmarked, icu::UnicodeString(u"ab$APP$"));
}

TEST_F(ProgramNamePlaceholders, ReplacingSearchesAgainFromTheStart)
{
    std::string text = "aXXbXX";
    ReplaceAllInString(text, "XX", "-");
    EXPECT_EQ(text, "a-b-");
    // Replacing the "ab" in "aab" gives "ab", which a new search from the start finds again,
    // leaving "b". A single pass would stop at "ab".
    std::string folded = "aab";
    ReplaceAllInString(folded, "ab", "b");
    EXPECT_EQ(folded, "b");
}

TEST(FilePathFields, TheItemShowsThePathOfAnEngineFileOrAPlacedGraphicsFile)
{
    StvRegisterDialogTemplate(nullptr, 61941, "DIALOG 0 0 300 100 Paths\n10 EDIT 0x50810080 10 10 280 24 \"\"\n");
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(61941), nullptr,
                                     [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                     0);
    ASSERT_NE(dialog, nullptr);
    auto shown = [&] {
        // Larger than the 259 characters the item may hold, so a cut seen below was made when the
        // path was set and not by this read.
        char text[300] = "";
        GetDlgItemTextA(dialog, 10, text, int(sizeof text));
        return std::string(text);
    };
    VELMARFILE file;
    file.SetPathFrom("/scores/Cambrel Etude.STM");
    SetDlgItemFilePath(dialog, 10, file);
    EXPECT_EQ(shown(), "/scores/Cambrel Etude.STM");
    XFile graphic(std::string("/pictures/cambrel-logo.png"));
    SetDlgItemXFilePath(dialog, 10, &graphic);
    EXPECT_EQ(shown(), "/pictures/cambrel-logo.png");
    // A null file empties the item; the path of the previous graphic must not stay visible.
    SetDlgItemXFilePath(dialog, 10, nullptr);
    EXPECT_EQ(shown(), "");
    // A path longer than the item's 259 characters is cut, never overrun.
    const std::string longPath = "/" + std::string(400, 'p');
    XFile longGraphic(longPath);
    SetDlgItemXFilePath(dialog, 10, &longGraphic);
    EXPECT_LE(shown().size(), 259u);
    DestroyWindow(dialog);
    StvRegisterDialogTemplate(nullptr, 61941, nullptr);
}

}  // namespace resource_text_test
