// End to end with the text tool in the painted page view: a page text made
// by a double click on the paper, "Vivace" typed, made bold from the text
// menu, dragged 20 pixels to the right by its handle, saved and opened
// again. The window and a printed PDF are checked as a person would look at
// them: pdftotext finds the word, and the ink of both the window and the
// PDF's picture (pdftoppm) stands 20 pixels further right than before.
#include <algorithm>
#include <cstdio>

#include "text_tool_fixture.h"
#include "stv/texttools/text_menu.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/util/velmarfile.h"

namespace text_tool_end_to_end_test {

using namespace text_tool_fixture;

namespace {

constexpr int kTextTop = 20;
constexpr int kTextBottom = 80;

class TextToolEndToEnd : public TextToolMessages {
protected:
    void SetUp() override
    {
        TextToolMessages::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(MakeFolder("text_tool_e2e"));
    }
    void TearDown() override
    {
        for (const char* name : {"vivace.stv", "before.pdf", "after.pdf", "before.png", "after.png", "window.png"})
            std::remove((folder + "/" + name).c_str());
        TextToolMessages::TearDown();
    }
    // The leftmost column in the text's band that holds ink in `after` and
    // not in `bare`; -1 when none.
    int LeftmostNewInk(const std::vector<uint32_t>& bare, const std::vector<uint32_t>& after) const
    {
        for (int x = 0; x < kWidth; ++x)
            if (NewInk(bare, after, x, kTextTop, x, kTextBottom) > 0)
                return x;
        return -1;
    }
    // The leftmost dark column of a printed page within rows y0..y1.
    static int LeftmostInk(const PageImage& page, int y0, int y1)
    {
        for (int x = 0; x < page.width; ++x)
            for (int y = std::max(0, y0); y <= std::min(page.height - 1, y1); ++y)
                if (page.Dark(x, y))
                    return x;
        return -1;
    }
    PageImage PrintAndRead(const std::string& name)
    {
        const std::string pdf = folder + "/" + name + ".pdf";
        if (!PrintPagesToPdf(pdf, 1, 1))
            return PageImage{};
        words = CommandOutput("pdftotext -layout '" + pdf + "' -");
        if (CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/" + name + "' && echo ok")
                .empty())
            return PageImage{};
        return ReadPngPage(folder + "/" + name + ".png");
    }

    std::string words;
};

}  // namespace

TEST_F(TextToolEndToEnd, AVivaceMadeBoldAndDraggedIsSavedReopenedPaintedAndPrintedWhereItWasDropped)
{
    const std::vector<uint32_t> bare = Picture();
    DoubleClick(OnPage());
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    Type("Vivace");
    ASSERT_TRUE(Menu(10515));
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdBold, session, kTextToolFontKind));
    ASSERT_TRUE(EndTextEditSession(true));
    UnmarkAllSelections();
    PageTextAssign placed;
    ASSERT_TRUE(placed.Load(1, 0));

    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> before = Picture();
    const int leftBefore = LeftmostNewInk(bare, before);
    ASSERT_GE(leftBefore, 0) << "the text is on the window";
    // The page's picture before the drag, from the same printer.
    const PageImage printedBefore = PrintAndRead("before");
    ASSERT_GT(printedBefore.width, 0);
    EXPECT_NE(words.find("Vivace"), std::string::npos) << words;

    // Pressed on the text's handle, moved 20 pixels right and released.
    RebuildTextSelections(false);
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    const POINT grip = handle->point;
    Click(grip, {POINT{grip.x + 8, grip.y}, POINT{grip.x + 20, grip.y}});
    PageTextAssign dragged;
    ASSERT_TRUE(dragged.Load(1, 0));
    EXPECT_EQ(dragged.xdisp, placed.xdisp + 60) << "20 pixels at 100 % are 60 page units";
    EXPECT_EQ(dragged.ydisp, placed.ydisp);
    char undo[128] = {};
    GetUndoMenuText(undo, sizeof undo, 0);
    EXPECT_NE(std::string(undo).find("Move Texts"), std::string::npos) << undo;

    // Saved and opened again.
    const std::string path = folder + "/vivace.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "text tool score"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    PageTextAssign reopened;
    ASSERT_TRUE(reopened.Load(1, 0));
    EXPECT_EQ(reopened.xdisp, dragged.xdisp);
    const std::string text = TEXTBLOCK(uint16_t(reopened.GetTextBlockID())).GetRawText();
    EXPECT_NE(text.find("Vivace"), std::string::npos) << text;
    EXPECT_NE(text.find("fx(1)"), std::string::npos) << "the bold effect was kept: " << text;

    ASSERT_TRUE(Paint());
    EXPECT_TRUE(WritePng(folder + "/window.png"));
    const std::vector<uint32_t> after = Picture();
    const int leftAfter = LeftmostNewInk(bare, after);
    ASSERT_GE(leftAfter, 0);
    EXPECT_NEAR(leftAfter - leftBefore, 20, 2) << "the window shows the text where it was dropped";

    const PageImage printedAfter = PrintAndRead("after");
    ASSERT_GT(printedAfter.width, 0);
    EXPECT_NE(words.find("Vivace"), std::string::npos) << words;
    // The text's rows on paper: those that changed between the two prints.
    int top = -1, bottom = -1;
    for (int y = 0; y < std::min(printedBefore.height, printedAfter.height); ++y)
        for (int x = 0; x < std::min(printedBefore.width, printedAfter.width); ++x)
            if (printedBefore.Dark(x, y) != printedAfter.Dark(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    ASSERT_GE(top, 0) << "the drag shows on paper";
    EXPECT_NEAR(LeftmostInk(printedAfter, top, bottom) - LeftmostInk(printedBefore, top, bottom), 20, 2)
        << "the printed text stands 20 pixels further right";
}

}  // namespace text_tool_end_to_end_test
