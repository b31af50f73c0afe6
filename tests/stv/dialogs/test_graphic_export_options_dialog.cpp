// The page-graphics export options: the resolution limit of a page or an
// area, the page-number mark of a file name, the name an export starts
// from, and the dialog refusing a resolution, changing the name's
// extension with the kind and storing its choices on OK.
#include "stv/dialogs/graphic_export_options_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace graphic_export_options_test {

using scripted_dialogs::ScriptedDialogs;

// The larger side decides, and a smaller area allows a finer resolution: 792 points give 2900,
// while an area 1000 wide on the same page gives 9200. An area without extent counts as no area,
// and a page without size falls back to 1200.
TEST(GraphicExportLimit, ThePageOrTheAreaSetsTheFinestResolution)
{
    struct Case {
        const char* what;
        bool hasArea;
        ERECT area;
        float width;
        float height;
        int32_t limit;
    };
    const Case cases[] = {
        {"a letter page, 792 points high", false, {}, 612.0f, 792.0f, 2900},
        {"a page without size", false, {}, 0.0f, 0.0f, 1200},
        {"an area 1000 VVPU wide", true, ERECT(0, 500, 1000, 0), 612.0f, 792.0f, 9200},
        {"an area of side 0 takes the page rule", true, ERECT(10, 10, 10, 10), 612.0f, 792.0f, 2900},
        {"an empty area takes the page rule", true, ERECT(), 612.0f, 792.0f, 2900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphicExportResolutionLimit(c.hasArea ? &c.area : nullptr, c.width, c.height), c.limit) << c.what;
}

// The mark becomes a printf pattern, so page 7 of "Page##-a" is written as Page007-a.png. A run of
// any length makes one number, a later run stays as text, and an extension is added only to a name
// without a dot.
TEST(GraphicExportNames, TheFirstRunOfHashesBecomesTheThreeDigitPageNumber)
{
    // The extensions come from a table shared by the whole program, so it is reset before names
    // are compared with fixed ones.
    ResetFileKindExtensions();
    struct Case {
        const char* name;
        int32_t kind;
        const char* expanded;
        bool numbered;
    };
    const Case cases[] = {
        {"Page##-a", kExportKindPng, "Page%3.3d-a.png", true},
        {"Score#.tif", kExportKindTiff, "Score%3.3d.tif", true},
        {"Cover", kExportKindEps, "Cover.eps", false},
        {"Plain.", kExportKindJpeg, "Plain.", false},
        {"a#b#", kExportKindPng, "a%3.3db#.png", true},
    };
    for (const Case& c : cases) {
        // The function rewrites the string it is given, so each case works on a copy.
        std::string name = c.name;
        EXPECT_EQ(ExpandPageNumberMark(name, c.kind), c.numbered) << c.name;
        EXPECT_EQ(name, c.expanded) << c.name;
    }
}

TEST(GraphicExportNames, AnExportStartsFromTheDocumentsNameOrItsStoredName)
{
    ResetFileKindExtensions();
    EXPECT_EQ(DefaultGraphicExportName("C:\\Music\\Song.stv", nullptr, kExportKindTiff), "C:\\Music\\Song#.tif");
    // The stored name takes the place of the document's name in the same folder. Its own extension
    // is dropped before the mark and the new one are added, so no "Cover.png#.png" results.
    EXPECT_EQ(DefaultGraphicExportName("C:\\Music\\Song.stv", "Cover.png", kExportKindPng), "C:\\Music\\Cover#.png");
    // A path that does not end in .stv is kept whole here and serves as the folder.
    EXPECT_EQ(DefaultGraphicExportName("C:\\Music\\Song.mus", "Cover", kExportKindEps),
              "C:\\Music\\Song.mus\\Cover#.eps");
    // A name that is too long loses characters from its stem, not from its end: the mark and the
    // extension must survive, or the pages could not be numbered.
    const std::string longName = DefaultGraphicExportName(std::string(400, 'x'), nullptr, kExportKindJpeg);
    EXPECT_EQ(longName.size(), kGraphicExportNameRoom);
    EXPECT_EQ(longName.substr(longName.size() - 5), "#.jpg");
}

// The context holds pointers to the members kind, page and eps, so the dialog's results are read
// from the fixture after it closes. The page of 612 by 792 points sets the resolution limit to
// 2900.
class GraphicExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFileKindExtensions();
        // The message box log is shared between tests. Clearing it here lets a test compare the
        // count with an exact number.
        StvClearMessageBoxLog();
        context.kind = &kind;
        context.page = &page;
        context.eps = &eps;
        context.documentPath = "C:\\Music\\Song.stv";
        context.pageWidthPoints = 612.0f;
        context.pageHeightPoints = 792.0f;
        page.resolution = 300;
        page.firstPage = 0;
        page.lastPage = 0;
    }
    void TearDown() override { StvClearMessageBoxLog(); }
    static void SetResolution(HWND dialog, const char* text)
    {
        // Selecting -1 also empties the combo's edit field, so it has to come before the text is
        // set.
        SendDlgItemMessageA(dialog, kGraphicExportResolutionCombo, CB_SETCURSEL, WPARAM(-1), 0);
        SetDlgItemTextA(dialog, kGraphicExportResolutionCombo, text);
    }

    int32_t kind = kExportKindTiff;
    ExportSettings page;
    EPSExportSettings eps;
    GraphicExportDialogContext context;
};

// The dialog is tried with 3000, just over the limit, and with 0. Each OK must add one message box
// and leave the dialog open for another try.
TEST_F(GraphicExportDialog, AResolutionAboveTheLimitOrNoneKeepsTheDialogOpenWithItsMessage)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool stillOpen = false;
    dialogs.Then([&](HWND dialog) {
        SetResolution(dialog, "3000");
        ScriptedDialogs::Press(dialog, IDOK);
        SetResolution(dialog, "0");
        ScriptedDialogs::Press(dialog, IDOK);
        // Read before Cancel, since the window no longer exists after it.
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunGraphicExportOptionsDialog(nullptr, context));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::strstr(box.text, "2900"), nullptr) << box.text;
    EXPECT_TRUE(box.type & MB_ICONEXCLAMATION);
    EXPECT_EQ(page.resolution, 300) << "Cancel keeps the settings";
}

// Follows one name through the dialog: the document gives Song#.tif, the kind turns it into
// Song#.png, and OK stores Song%3.3d.png, so page 2 would become Song002.png.
TEST_F(GraphicExportDialog, OkStoresThePagesTheResolutionAndTheNumberedName)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownName;
    std::string nameAsPng;
    bool resolutionOnForPng = false;
    dialogs.Then([&](HWND dialog) {
        shownName = ScriptedDialogs::Text(dialog, kGraphicExportName);
        SetComboSel(dialog, kGraphicExportKindCombo, 3);
        // Windows sends CBN_SELCHANGE for a user's choice and not for one made by code, so the
        // notice that updates the name and the enabled items is sent by hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kGraphicExportKindCombo, CBN_SELCHANGE), 0);
        nameAsPng = ScriptedDialogs::Text(dialog, kGraphicExportName);
        resolutionOnForPng = IsDlgItemEnabled(dialog, kGraphicExportResolutionCombo) &&
                             !IsDlgItemEnabled(dialog, kGraphicExportEpsPreview);
        ScriptedDialogs::Press(dialog, kGraphicExportPageRange);
        SetDlgItemTextA(dialog, kGraphicExportFirstPage, "2");
        SetDlgItemTextA(dialog, kGraphicExportLastPage, "4");
        ScriptedDialogs::Press(dialog, kGraphicExportUseName);
        SetResolution(dialog, "600");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(RunGraphicExportOptionsDialog(nullptr, context));
    EXPECT_EQ(shownName, "C:\\Music\\Song#.tif");
    EXPECT_EQ(nameAsPng, "C:\\Music\\Song#.png");
    EXPECT_TRUE(resolutionOnForPng);
    EXPECT_EQ(kind, kExportKindPng);
    EXPECT_EQ(page.firstPage, 2);
    EXPECT_EQ(page.lastPage, 4);
    EXPECT_EQ(page.resolution, 600);
    EXPECT_STREQ(page.fileName, "C:\\Music\\Song%3.3d.png");
    EXPECT_EQ(page.numbered, 1);
    // 600 lies below the limit of 2900, so no message may appear.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

}  // namespace graphic_export_options_test
