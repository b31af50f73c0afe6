// The text tool's messages on a painted page: Enter opens only a marked
// text, an open text takes every key (Delete, Enter and the arrows edit it
// and leave the items alone), a double click makes a page or measure text
// as the attachment preference and Shift say, Undo steps the edited text
// back before the session gives up, and the Edit menu follows the
// selection inside the text.
#include <gtest/gtest.h>

#include <string>

#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/tool_messages.h"
#include "support/graphics_state_guard.h"
#include "support/page_view_window.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/layout/mspec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/text/text_block.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace text_tool_test {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr int32_t kKeyDown = 14;
constexpr int32_t kMenuCommand = 20;
constexpr int32_t kMouseDown = 24;
constexpr int32_t kUndo = 56;
constexpr int32_t kActivate = 13;
constexpr int32_t kDeactivate = 12;

class TextToolMessages : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{4096, {{0}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTextFont, 0x2001, 0, "DejaVu Sans"));
        keptFont = DefaultFonts[8];
        DefaultFonts[8] = FONTSPEC{kTextFont, 12, 0};
        keptPreference = TextAttachmentPreference();
        ASSERT_TRUE(Paint());
        ASSERT_TRUE(TextToolProc(kActivate, 0));
    }
    void TearDown() override
    {
        TextToolProc(kDeactivate, 0);
        TextAttachmentPreference() = keptPreference;
        SetSelectionList(previousList);
        DefaultFonts[8] = keptFont;
        PageViewWindowTest::TearDown();
    }
    // A double click through the tool, released where it was pressed.
    void DoubleClick(POINT at, bool shift = false)
    {
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        click.doubleClick = 1;
        click.shift = shift ? 1 : 0;
        TextToolProc(kMouseDown, reinterpret_cast<LPARAM>(&click));
        MSG msg;
        while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
    }
    static bool Key(uint32_t code, bool shift = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.shift = shift ? 1 : 0;
        return TextToolProc(kKeyDown, reinterpret_cast<LPARAM>(&key));
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Key(uint8_t(*c));
    }
    static std::string SessionText() { return GetTextEditSession() ? GetTextEditSession()->GetTextString() : ""; }
    // A page text "Largo" on page 1, committed, its handle unmarked.
    void MakePageText()
    {
        DoubleClick(OnPage());
        ASSERT_NE(GetTextEditSession(), nullptr);
        Type("Largo");
        ASSERT_TRUE(EndTextEditSession(true));
        UnmarkAllSelections();
    }
    POINT OnPage() const { return POINT{300, 40}; }
    // The middle of the first measure's staff.
    POINT OnStaff() const
    {
        IMTRACKER cell;
        RECT area{0, 0, 0, 0};
        if (trackers.FindStaffTracker(1, 2, &cell) < 0 || !GetTrackerDeviceRect(cell, &area))
            return POINT{-1, -1};
        return POINT{(area.left + area.right) / 2, area.top - 30};
    }

    static constexpr int16_t kTextFont = 31012;
    FONTSPEC keptFont{};
    bool keptPreference = false;
    GraphicsStateGuard guard;
};

constexpr uint32_t kEnter = 13;
constexpr uint32_t kDelete = kVirtualKeyCodeBit | 0x2E;
constexpr uint32_t kLeft = kVirtualKeyCodeBit | 0x25;

}  // namespace

TEST_F(TextToolMessages, EnterOpensOnlyAMarkedTextAndShiftEnterDoesNotEditIt)
{
    MakePageText();
    EXPECT_TRUE(Key(kEnter)) << "nothing marked: answered";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "and nothing opened";

    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    handle->marked = true;
    EXPECT_TRUE(Key(kEnter, true));
    EXPECT_EQ(GetTextEditSession(), nullptr) << "Shift+Enter is not an edit of the text";

    EXPECT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(SessionText(), "Largo");
    EXPECT_FALSE(GetTextEditSession()->isNew);
}

TEST_F(TextToolMessages, WithATextOpenDeleteEnterAndArrowsEditTheTextOnly)
{
    MakePageText();
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    handle->marked = true;
    ASSERT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr);
    GetTextEditSession()->SetSelection(5, 5, true, 0);
    EXPECT_TRUE(Key(kLeft));
    EXPECT_TRUE(Key(kLeft));
    EXPECT_TRUE(Key(kDelete));
    EXPECT_EQ(SessionText(), "Laro") << "the arrows moved the caret, Delete took a letter";
    EXPECT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr) << "Enter stays in the text";
    EXPECT_EQ(GetTextEditSession()->GetCount(), 5) << "a line break";
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign assign;
    EXPECT_TRUE(assign.Load(1, 0)) << "the text item is still there";
    EXPECT_FALSE(PageTextAssign().Load(1, 1));
}

TEST_F(TextToolMessages, ADoubleClickMakesAPageOrAMeasureTextAsThePreferenceAndShiftSay)
{
    const POINT staff = OnStaff();
    ASSERT_GE(staff.x, 0) << "the staff is on screen";
    struct Case {
        bool preference;
        bool shift;
        POINT at;
        bool measureText;
    };
    const Case cases[] = {
        {false, false, staff, false},
        {false, true, staff, true},
        {true, false, staff, true},
        {true, true, staff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << " shift " << c.shift);
        TextAttachmentPreference() = c.preference;
        DoubleClick(c.at, c.shift);
        EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(session->isNew);
        EXPECT_EQ(session->pageText != 0, !c.measureText);
        Type("x");
        ASSERT_TRUE(EndTextEditSession(false));
        EXPECT_EQ(CountOtherIncidents(kPageTextAssignTag, 1) > 0, !c.measureText);
        // Each case on an empty page again.
        ASSERT_TRUE(UndoToLevel(0));
        RebuildTextSelections(false);
    }
}

TEST_F(TextToolMessages, UndoStepsTheEditedTextBackBeforeTheSessionEnds)
{
    DoubleClick(OnPage());
    ASSERT_NE(GetTextEditSession(), nullptr);
    Type("ab");
    Key(kLeft);
    Key(kDelete);
    ASSERT_EQ(SessionText(), "a");
    const uint32_t afterTyping = GetTextEditSession()->GetImage(1).level;
    EXPECT_TRUE(TextToolProc(kUndo, LPARAM(afterTyping)));
    ASSERT_NE(GetTextEditSession(), nullptr) << "the text had a step to undo";
    EXPECT_EQ(SessionText(), "ab");
    const uint32_t first = GetTextEditSession()->GetImage(0).level;
    EXPECT_TRUE(TextToolProc(kUndo, LPARAM(first)));
    EXPECT_EQ(SessionText(), "");
    EXPECT_FALSE(TextToolProc(kUndo, LPARAM(GetUndoLevel()))) << "nothing left in the text";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "so the session ends";
}

TEST_F(TextToolMessages, TheEditMenuFollowsTheSelectionInsideTheText)
{
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10504));
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10515));
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10507));
    DoubleClick(OnPage());
    ASSERT_NE(GetTextEditSession(), nullptr);
    Type("Presto");
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10505)) << "no selection yet";
    TM_MENU_DATA selectAll(10515, false);
    EXPECT_TRUE(TextToolProc(kMenuCommand, reinterpret_cast<LPARAM>(&selectAll)));
    EXPECT_EQ(GetTextEditSession()->GetSelectionEnd(), 6);
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10504));
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10505));
}

TEST_F(TextToolMessages, SelectAllWithoutATextMarksEveryHandle)
{
    MakePageText();
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    UnmarkAllSelections();
    TM_MENU_DATA selectAll(10515, false);
    EXPECT_TRUE(TextToolProc(kMenuCommand, reinterpret_cast<LPARAM>(&selectAll)));
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind, true), 2);
}

TEST_F(TextToolMessages, ContextCommandsSelectOrEditAStoredTextAndIgnoreAGoneOne)
{
    MakePageText();
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    MarkAllSelections(false);
    SELECTIONS* second = FindPageTextSelection(1, 1, 1);
    ASSERT_NE(second, nullptr);

    DoTextContextCommand(kContextSelectText, second);
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind, true), 1) << "only the text chosen";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "selected, not edited";

    DoTextContextCommand(kContextEditText, FindPageTextSelection(1, 1, 1));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(SessionText(), "Grave");
    ASSERT_TRUE(EndTextEditSession(true));

    // A handle whose text was taken away meanwhile.
    SELECTIONS gone = *FindPageTextSelection(1, 1, 1);
    gone.keyLow = 7;
    DoTextContextCommand(kContextEditText, &gone);
    EXPECT_EQ(GetTextEditSession(), nullptr);
}

}  // namespace text_tool_test
