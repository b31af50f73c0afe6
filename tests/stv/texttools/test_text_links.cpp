// Links of texts: only web and mail addresses and existing documents that
// are not programs go to the desktop's opener; anything else is refused with
// a message. Ctrl+click on a linked text opens the link and neither selects
// nor drags the text.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "text_tool_fixture.h"
#include "stv/texttools/text_link_target.h"
#include "velmar/db/record_access_text.h"
#include "velmar/text/raw_text.h"
#include "win32/shellapi.h"

namespace text_links_test {

using namespace text_tool_fixture;

namespace {

// Each test works with real files in its own folder, since a link to a document is judged by what
// is on the disk. What would reach the desktop or the user is caught in two logs, one for the
// shell and one for message boxes, and the tests count their entries to tell an opened link from a
// refused one.
class TextLinks : public TextToolMessages {
protected:
    void SetUp() override
    {
        TextToolMessages::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the folder is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(MakeFolder("text_links"));
        // Both logs outlive a test, and the checks count from zero.
        StvClearShellExecuteLog();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        // Removing a file the test never made simply fails, so one list serves all the tests. A
        // new file name used with MakeFile belongs in it.
        for (const char* name : {"notes.txt", "tool.sh", "app.desktop"})
            std::remove((folder + "/" + name).c_str());
        // Drops answers no message box asked for, so they cannot answer a box in a later test.
        StvClearMessageBoxScript();
        TextToolMessages::TearDown();
    }
    std::string MakeFile(const char* name, mode_t mode) const
    {
        const std::string path = folder + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the content is written
        // before the mode changes.
        std::ofstream(path) << "text\n";
        // Set explicitly because a newly created file gets its mode from the process's umask and
        // has no execute bits.
        chmod(path.c_str(), mode);
        return path;
    }
    // The page text made by MakePageText linked to the address.
    static void LinkPageText(const char* address)
    {
        // A link takes two texts: the address is stored under a number of its own, and the block's
        // text starts with a command naming that number. With number 5 the block reads
        // ^url(5)Largo.
        const uint16_t number = GetFreeTextNumber(kTextBlockTextTag);
        ASSERT_TRUE(SaveText(kTextBlockTextTag, number, address));
        PageTextAssign assign;
        ASSERT_TRUE(assign.Load(1, 0));
        TEXTBLOCK block(uint16_t(assign.GetTextBlockID()));
        ASSERT_NE(block.textID, 0);
        const std::string text = "^url(" + std::to_string(number) + ")Largo";
        ASSERT_TRUE(SaveText(kTextBlockTextTag, block.textID, text.c_str()));
        // The block's text was replaced under the same number, so raw text kept from before must
        // be dropped or the link would not be seen.
        InvalidateRawText(kTextBlockTextTag, block.textID);
    }
    // Without a handle the point is -1,-1, so a missing text shows up as a failed check and not as
    // a null pointer read.
    POINT HandlePoint() const
    {
        const SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
        return handle ? handle->point : POINT{-1, -1};
    }
};

}  // namespace

TEST_F(TextLinks, OnlyWebAndMailAddressesAndDocumentsThatAreNotProgramsAreOpened)
{
    const std::string document = MakeFile("notes.txt", 0644);
    const std::string program = MakeFile("tool.sh", 0755);
    // This file has no execute bits and is still refused, so the mode alone does not decide;
    // tool.sh is the case where the bits do.
    const std::string entry = MakeFile("app.desktop", 0644);
    struct Case {
        std::string target;
        bool safe;
    };
    // The scheme is compared without regard to case. Folders, missing files, bare program names,
    // other schemes, an address with a line break inside and a scheme with nothing after it are
    // refused. The last row is a good address refused for the blanks around it, so callers must
    // trim before they ask.
    const Case cases[] = {
        {"http://example.org/score", true},
        {"HTTPS://example.org/a?b=1", true},
        {"mailto:composer@example.org", true},
        {document, true},
        {program, false},
        {entry, false},
        {folder, false},
        {folder + "/missing.txt", false},
        {"/bin/sh", false},
        {"xterm", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://example.org/\nrm", false},
        {"http://", false},
        {"", false},
        {"  https://example.org/padded \r\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeLinkTarget(c.target), c.safe) << c.target;
    }
    EXPECT_TRUE(IsSafeLinkTarget(TrimLinkTarget("  https://example.org/padded \r\n")))
        << "a stored link loses the blanks around it first";
}

TEST_F(TextLinks, CtrlClickOpensTheLinkAndLeavesTheTextWhereItIs)
{
    MakePageText();
    LinkPageText("https://example.org/score");
    // The handles are built anew so that they match the text that now carries the link.
    RebuildTextSelections(false);
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(TextItemHasLink(handle, true, false));
    EXPECT_FALSE(TextItemHasLink(handle, false, false)) << "nothing is looked at without the check";
    const PageTextAssign before(1, 0);

    const POINT at = HandlePoint();
    // The button goes down with Ctrl held and the mouse then moves 30 pixels, so a press that
    // wrongly started a drag would show in xdisp.
    Click(at, {POINT{at.x + 30, at.y}}, true);
    // One entry: the move after the press does not open the link a second time.
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord record;
    ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
    EXPECT_STREQ(record.file, "https://example.org/score");
    const PageTextAssign after(1, 0);
    EXPECT_EQ(after.xdisp, before.xdisp) << "the text was not dragged";
    EXPECT_FALSE(FindPageTextSelection(1, 1, 0)->marked) << "nor selected";
}

TEST_F(TextLinks, ALinkToAProgramIsRefusedWithAMessageAndNothingStarts)
{
    MakePageText();
    const std::string program = MakeFile("tool.sh", 0755);
    LinkPageText(program.c_str());
    RebuildTextSelections(false);
    // The answer is queued before the click, because the message box comes up while the click is
    // being handled.
    StvPushMessageBoxAnswer(IDOK);
    const POINT at = HandlePoint();
    Click(at, {}, true);
    EXPECT_EQ(StvShellExecuteLogCount(), 0) << "nothing was handed to the shell";
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("not opened"), std::string::npos) << box.text;
    // The message names the refused target, so the user can see what the link pointed to.
    EXPECT_NE(std::string(box.text).find(program), std::string::npos) << box.text;

    // A text without a link: Ctrl+click selects it as a click does.
    MakePageText();
    // The second page text is at inci 1 and has no url command, so even with the check asked for
    // there is no link.
    EXPECT_FALSE(TextItemHasLink(FindPageTextSelection(1, 1, 1), true, false));
}

TEST_F(TextLinks, WithCtrlHeldTheLinkCursorShowsOverALinkedTextAndGoesWithTheNextMove)
{
    MakePageText();
    LinkPageText("mailto:composer@example.org");
    RebuildTextSelections(false);
    POINT at = HandlePoint();
    // The tool reads Ctrl from the key state and not from the message, which carries only a point.
    // The checks up to the release are EXPECTs, so a failure cannot leave the key held for the
    // next test.
    StvSetAsyncKeyState(VK_CONTROL, TRUE);
    EXPECT_TRUE(TextToolProc(53, reinterpret_cast<LPARAM>(&at)));
    EXPECT_TRUE(IsTextLinkCursorShown());
    StvSetAsyncKeyState(VK_CONTROL, FALSE);
    // The same point again without Ctrl: the cursor is decided anew with each move, not when the
    // mouse leaves the text.
    EXPECT_TRUE(TextToolProc(53, reinterpret_cast<LPARAM>(&at)));
    EXPECT_FALSE(IsTextLinkCursorShown()) << "without Ctrl a move over the text is a plain move";
    EXPECT_EQ(StvShellExecuteLogCount(), 0) << "hovering opens nothing";
}

}  // namespace text_links_test
